// Placeholder: model identification comes with the display work.
#include "commands/commands.h"

namespace rp {

void IdentifyModel(Program&, const std::string&) {}

}  // namespace rp
