// The logbook, the command shell and the date and time.
#pragma once

#include "core/program.h"
#include "logbook/logbook_file.h"

namespace rp {

// The number of entries made since start-up, which is also the number of the next one.
inline size_t EntryCount(const Program& p) { return p.st.entryList.size(); }
void AddLogbookEntry(Program& p);
void AppendLogbook(Program& p);
// The error trap's way back for the logbook: for a missing file or a failing device or disk,
// the message on the prompt line, Escape, and the prompt line blanked; true when it was shown.
// Other failures show nothing.
bool ShowLogbookFileError(Program& p, const FileError& e);
void ViewEntryList(Program& p);
void DisplayLogbook(Program& p);
void ShowDateTime(Program& p);
void RunCommandShell(Program& p);

}  // namespace rp
