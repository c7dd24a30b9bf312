// The memory-file tests run in a fresh temporary directory, since the files are opened by the
// typed name in the current directory.
#pragma once

#include <string>
#include <vector>

#include "fixture.h"

namespace rp::test {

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

    // Sets the radio's information reply and every field derived from it.
    void setInfo(const Info& info);

    std::string dir;

private:
    std::string oldDir_;
};

// A line of a saved file for a slot without a channel.
inline const std::string kEmptyLine = "0, ,,000,,0,,,,\r\n";
// A saved file of thirty lines with `line` in slot `slot` and every other slot empty.
std::string fileWith(int slot, const std::string& line);
// The memory write a load sends for the line of an empty slot.
inline const std::string kEmptyWrite = "MW0 0000;\r";

}  // namespace rp::test
