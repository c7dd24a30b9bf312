// The memory-file tests run in a fresh temporary directory, since the files are opened by the
// typed name in the current directory.
#pragma once

#include <string>
#include <vector>

#include "core/channel_table.h"
#include "fixture.h"

namespace rp::test {

// A record with the fields the editor sets.
inline MemoryChannelRecord record(std::string channel, std::string frequency, std::string mode,
                                  std::string toneOn, std::string toneNumber, std::string offset,
                                  std::string notes) {
    MemoryChannelRecord r;
    r.channel = channel;
    r.frequency = frequency;
    r.mode = mode;
    r.toneOn = toneOn;
    r.toneNumber = toneNumber;
    r.offset = offset;
    r.notes = notes;
    return r;
}

class MemFileTest : public ProgramTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The file's bytes exactly.
    void writeFile(const std::string& name, const std::string& bytes);
    std::string readFile(const std::string& name);

    // Runs the memory-file menu on the keys scripted before; "returned" or "script" (still
    // waiting for a key).
    std::string runMenu();
    // Types a name, Enter, and the key for the acceptance question.
    void typeName(const std::string& name, const std::string& accept = "y");
    // Menu choice 1 of `name`, up to and including the key after " PRESS ANY KEY TO RESUME ".
    void scriptLoad(const std::string& name);

    // One channel at the channel prompt: its two digits, the frequency and Enter, the mode key
    // (1 FM ... 5 CW-N); for FM the offset and tone-encode keys and, with tone on, the two keys
    // of the tone number; then the notes and Enter.
    void typeChannel(const std::string& digits, const std::string& frequency, const std::string& modeKey,
                     const std::string& offset, const std::string& toneOn, const std::string& toneNumber,
                     const std::string& notes);
    // Channel 05: 146.94 FM, minus offset, tone 08, notes "club,repeater" (kRepeaterLine).
    void typeRepeater() { typeChannel("05", "146.94", "1", "2", "1", "08", "club,repeater"); }

    // Sets the radio's information reply and every field derived from it.
    void setInfo(const Info& info);

    std::string dir;

private:
    std::string oldDir_;
};

// The line typeRepeater() gives.
inline const std::string kRepeaterLine = "0, ,05,00146940000,4,0,1,08,2,club repeater\r\n";
// A line of a saved file for a slot without a channel.
inline const std::string kEmptyLine = "0, ,,000,,0,,,,\r\n";
// A saved file of thirty lines with `line` in slot `slot` and every other slot empty.
std::string fileWith(int slot, const std::string& line);
// The memory write a load sends for the line of an empty slot.
inline const std::string kEmptyWrite = "MW0 0000;\r";

}  // namespace rp::test
