// The subcommands that exchange memory files with CHIRP.
#pragma once

#include "app/cli.h"

namespace rp::cli {

// rigpilot import-chirp [--force] CSV NAME: a CHIRP CSV file as the memory file NAME.str.
int runImportChirp(const Parsed& args, std::FILE* out, std::FILE* err);
// rigpilot export-chirp [--offset-2m MHZ] [--offset-70cm MHZ] [--offset-23cm MHZ] FILE: a
// memory file as CHIRP CSV on standard output.
int runExportChirp(const Parsed& args, std::FILE* out, std::FILE* err);

}  // namespace rp::cli
