/*
 * Gives each memory-file test a working directory of its own and builds the key scripts and file
 * texts the tests use. SetUp changes into the new directory before it starts the program, and
 * TearDown changes back before deleting it. The typing helpers just queue keys, which are used up
 * when runMenu runs the menu, so a test scripts first and runs afterwards.
 */
#include "memfile_fixture.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/radio_status.h"
#include "memfiles/memfiles.h"

namespace rp::test {

void MemFileTest::SetUp() {
    char cwd[PATH_MAX];
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    oldDir_ = cwd;
    std::string tmpl = (std::filesystem::temp_directory_path() / "memfile_XXXXXX").string();
    // mkdtemp replaces the six X in place, so dir can be set only after this call.
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir = tmpl;
    ASSERT_EQ(::chdir(dir.c_str()), 0);
    startOnCom1();
}

void MemFileTest::TearDown() {
    ASSERT_EQ(::chdir(oldDir_.c_str()), 0);
    std::error_code ec;
    // Gives the owner full access again in case it was taken away, since remove_all could then
    // fail; ec receives the errors in place of an exception.
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(dir, ec);
}

void MemFileTest::writeFile(const std::string& name, const std::string& bytes) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string MemFileTest::readFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string MemFileTest::runMenu() {
    try {
        MemoryFileMenu(*prog);
        return "returned";
    } catch (ScriptEnded&) {
        return "script";
    }
}

void MemFileTest::typeName(const std::string& name, const std::string& accept) {
    con.typeText(name);
    con.type(keys::kEnter);
    con.type(accept);
}

void MemFileTest::scriptLoad(const std::string& name) {
    con.type("1");
    typeName(name);
    con.type(" ");
}

void MemFileTest::typeChannel(const std::string& digits, const std::string& frequency,
                              const std::string& modeKey, const std::string& offset,
                              const std::string& toneOn, const std::string& toneNumber,
                              const std::string& notes) {
    con.typeText(digits);
    con.typeText(frequency);
    con.type({keys::kEnter, modeKey});
    // Offset and tone are asked for FM alone. For the other modes these arguments are ignored,
    // since extra keys would end up in the notes.
    if (modeKey == "1") {
        con.type({offset, toneOn});
        if (toneOn == "1") con.typeText(toneNumber);
    }
    con.typeText(notes);
    con.type(keys::kEnter);
}

void MemFileTest::setInfo(const Info& info) {
    prog->st.status.lastInfoReply = info.text();
    deriveAllFields(prog->st.status);
}

std::string fileWith(int slot, const std::string& line) {
    std::string out;
    // A slot outside 0 to 29, such as -1, gives thirty empty lines.
    for (int i = 0; i < 30; ++i) out += i == slot ? line : kEmptyLine;
    return out;
}

}  // namespace rp::test
