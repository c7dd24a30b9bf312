// Placeholder: memory programming comes with the memory-file work.
#include "memfiles/memfiles.h"

namespace rp {

void ProgramMemory(Program&) {}

}  // namespace rp
