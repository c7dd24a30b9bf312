// Where a save writes: through a symbolic link, and in a directory that may not be written.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "memfile_fixture.h"
#include "ordinary_user.h"

namespace rp::test {
namespace {

const std::string kOld = "0, ,01,00145000000,4,0,0,01,0,old\r\n";

std::set<std::string> namesIn(const std::string& directory) {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(directory)) names.insert(e.path().filename());
    return names;
}

TEST_F(MemFileTest, ASaveThroughASymbolicLinkReplacesTheFileItNamesAndKeepsTheLink) {
    ASSERT_EQ(::mkdir("store", 0755), 0);
    writeFile("store/club.str", kOld);
    ASSERT_EQ(::chmod("store/club.str", 0640), 0);
    ASSERT_EQ(::symlink("store/club.str", "club.str"), 0);
    ASSERT_EQ(::symlink("store/new.str", "new.str"), 0);  // names a file not made yet
    for (const std::string name : {"club", "new"}) {
        SCOPED_TRACE(name);
        con.type("2");
        typeName(name);
        typeRepeater();
        con.type("S");
        ASSERT_EQ(runMenu(), "returned");
        struct stat st {};
        ASSERT_EQ(::lstat((name + ".str").c_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode));
        EXPECT_EQ(readFile("store/" + name + ".str"), fileWith(5, kRepeaterLine));
    }
    struct stat st {};
    ASSERT_EQ(::stat("store/club.str", &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(namesIn("store"), (std::set<std::string>{"club.str", "new.str"}));
    EXPECT_EQ(namesIn("."), (std::set<std::string>{"store", "club.str", "new.str"}));
}

TEST_F(MemFileTest, InADirectoryThatMayNotBeWrittenAFileThatMayIsWrittenInPlace) {
    writeFile("edits.str", kOld);
    ASSERT_EQ(::chmod("edits.str", 0666), 0);
    struct stat before {};
    ASSERT_EQ(::stat("edits.str", &before), 0);
    ASSERT_EQ(::chmod(".", 0555), 0);
    // Channel 05 saved into the file that may be written, then a new file that cannot be made.
    con.type("2");
    typeName("edits");
    typeRepeater();
    con.type("S");
    con.type("2");
    typeName("new");
    con.type("S");
    // As root every directory may be written: the save runs as an ordinary user.
    const int result = asOrdinaryUser("", [&] {
        if (runMenu() != "returned") return 1;
        if (readFile("edits.str") != fileWith(5, kRepeaterLine)) return 2;
        con.beeps = 0;
        if (runMenu() != "returned") return 3;
        if (con.beeps != 3) return 4;  // name, acceptance, channel prompt: no message
        if (prog->st.lastSlot != 30) return 5;  // returned as after a save
        return 0;
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(readFile("edits.str"), fileWith(5, kRepeaterLine));
    struct stat after {};
    ASSERT_EQ(::stat("edits.str", &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);  // the same file, written where it stands
    EXPECT_EQ(after.st_mode & 07777, 0666u);
    EXPECT_EQ(namesIn("."), std::set<std::string>{"edits.str"});
}

}  // namespace
}  // namespace rp::test
