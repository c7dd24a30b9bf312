// A memory file of arbitrary contents: the field reader ends and never gives more than the
// file holds; the records are read into the channel table as the load reads them; and the
// table saved again reads back as it was wherever its fields are ones the editor can make.

#include "display/display.h"
#include "fuzz_rig.h"
#include "memfiles/memfiles.h"
#include "platform/textfile.h"

namespace {

using namespace rp;
using rp::fuzz::check;

void checkFieldReader(const std::string& text) {
    FieldReader reader(text);
    size_t fields = 0;
    size_t bytes = 0;
    while (auto f = reader.next()) {
        check(++fields <= text.size() + 1, "more fields than the data can hold");
        check(f->find('\x1a') == std::string::npos, "a field runs past the Ctrl-Z");
        bytes += f->size();
    }
    check(bytes <= text.size(), "the fields hold more than the data");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    checkFieldReader(text);

    // Read as the load reads it: a record a slot from slot 00, no further than the table.
    static fuzz::Rig rig;
    ProgramState& st = rig.prog->st;
    st = ProgramState{};
    FieldReader reader(text);
    rig.con.clear();
    DrawRadioPanel(*rig.prog);
    std::string panel;
    for (int row = 1; row <= 13; ++row) panel += rig.con.text(row);
    int slot = 0;
    while (!reader.atEnd() && slot < kChannelSlots) {
        MemoryChannelRecord& r = st.channelTable[static_cast<size_t>(slot)];
        ReadMemoryRecord(reader, r);
        check(!MemoryWriteOf(r).empty(), "no memory write for a record");
        r.frequency = FrequencyFieldOf(r.frequency);
        DrawChannelRow(*rig.prog, slot++);
    }
    std::string after;
    for (int row = 1; row <= 13; ++row) after += rig.con.text(row);
    check(after == panel, "a channel row ran over the panel");
    check(rig.con.text(24) == std::string(kCols, ' ') && rig.con.text(25) == std::string(kCols, ' '),
          "a channel row ran below the table");

    // Saved and read back.
    fuzz::enterWorkDir();
    const ChannelTable table = st.channelTable;
    SaveMemoryFile(*rig.prog, "back.str");
    const std::string saved = readFileBytes("back.str");
    FieldReader back(saved);
    for (size_t s = 0; s < 30; ++s) {
        MemoryChannelRecord b;
        ReadMemoryRecord(back, b);
        const MemoryChannelRecord& r = table[s];
        bool clean = true;
        for (const std::string* f : {&r.channel, &r.frequency, &r.mode, &r.toneOn, &r.toneNumber, &r.offset, &r.notes}) {
            clean = clean && fuzz::writtenAsIs(*f);
        }
        if (!clean) break;  // a field with a comma shifts every record after it
        check(b.splitDigit == "0" && b.blankField.empty() && b.spareDigit == "0", "the constants");
        check(b.channel == r.channel && b.mode == r.mode && b.toneOn == r.toneOn && b.toneNumber == r.toneNumber &&
                  b.offset == r.offset && b.notes == r.notes,
              "a saved record reads back differently");
        if (r.frequency.size() == 8 && (r.frequency[0] == '0' || r.frequency[0] == '1')) {
            check(FrequencyFieldOf(b.frequency) == r.frequency, "a saved frequency reads back differently");
        }
    }
    return 0;
}
