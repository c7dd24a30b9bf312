// The memory-file database: menu, load, editor and the file-error screens.
#pragma once

#include "core/program.h"

namespace rp {

void MemoryFileMenu(Program& p);
// The P key: the memory writes of the radio's current channel.
void ProgramMemory(Program& p);

}  // namespace rp
