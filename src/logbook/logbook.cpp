// Placeholder: the logbook, the shell and the date and time come with the logbook work.
#include "logbook/logbook.h"

namespace rp {

void AddLogbookEntry(Program&) {}
void AppendLogbook(Program&) {}
void ViewEntryList(Program&) {}
void DisplayLogbook(Program&) {}
void ShowDateTime(Program&) {}
void RunCommandShell(Program&) {}

}  // namespace rp
