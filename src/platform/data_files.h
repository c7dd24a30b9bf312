// Where the program's data files live: the directories of the XDG base-directory rules and
// the program's own installed data, and the listing of a directory.
#pragma once

#include <string>
#include <vector>

namespace rp {

// $XDG_DATA_HOME, else $HOME/.local/share (user data: downloaded element sets).
std::string userDataHome();
// $XDG_CONFIG_HOME, else $HOME/.config (what the user corrects: the transponder table).
std::string userConfigHome();
// The data installed with the program: PREFIX/share/rigpilot beside PREFIX/bin/rigpilot; in
// the build tree, the build directory's copy (data/ beside the program).
std::vector<std::string> installedDataDirectories();

bool isRegularFile(const std::string& path);
// The regular files in `dir` whose names end in one of `suffixes`, sorted by name; false and
// `error` set (the system's reason) when the directory cannot be read.
bool listFiles(const std::string& dir, const std::vector<std::string>& suffixes, std::vector<std::string>& files,
               std::string& error);

}  // namespace rp
