// Placeholder: frequency entry comes with the keyboard work.
#include "commands/commands.h"

namespace rp {

void MemoryFrequencyPrompt(Program&, const std::string&, std::string&, std::string&) {}

}  // namespace rp
