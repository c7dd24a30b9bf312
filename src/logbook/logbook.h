// Help pages, the logbook, the command shell and the date and time.
#pragma once

#include "core/program.h"

namespace rp {

void ShowHelpPage1(Program& p);
void ShowHelpPage2(Program& p);
void AddLogbookEntry(Program& p);
void AppendLogbook(Program& p);
void ViewEntryList(Program& p);
void DisplayLogbook(Program& p);
void ShowDateTime(Program& p);
void RunCommandShell(Program& p);

}  // namespace rp
