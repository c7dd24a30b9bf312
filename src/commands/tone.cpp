// Placeholder: the tone table and tone commands come with the keyboard work.
#include "commands/commands.h"

namespace rp {

void LoadToneTable(Program&) {}

}  // namespace rp
