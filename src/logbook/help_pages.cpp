// Placeholder: the help pages come with the display work.
#include "logbook/logbook.h"

namespace rp {

void ShowHelpPage1(Program&) {}
void ShowHelpPage2(Program&) {}

}  // namespace rp
