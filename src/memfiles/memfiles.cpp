// Placeholder: the memory files come with the memory-file work.
#include "memfiles/memfiles.h"

namespace rp {

void MemoryFileMenu(Program&) {}

}  // namespace rp
