// The fields written and read back, and the safe replacement's temporary files: those a save
// cut short left are removed, those a running program holds and every other name stay.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/textfile.h"

namespace rp::test {
namespace {

namespace fs = std::filesystem;

TEST(TextFields, CsvFieldsAreQuotedOnlyWhereTheyMustBe) {
    const struct {
        const char* text;
        const char* field;
    } cases[] = {
        {"SO-50", "SO-50"},           {"", ""},
        {"a,b", "\"a,b\""},           {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\nlines", "\"two\nlines\""}, {"cr\r", "\"cr\r\""},
    };
    for (const auto& c : cases) EXPECT_EQ(CsvField(c.text), c.field) << c.text;
}

// A typed text that would open a quoted field is written so that the reader gives it back as
// one field, and the fields after it as they were.
TEST(TextFields, AnOpeningQuoteBecomesAnApostropheAndTheFieldsAfterItStay) {
    const struct {
        const char* typed;
        const char* stored;
        bool changed;
    } cases[] = {
        {"\"club\" net", "'club\" net", true},
        {"   \"x", "   'x", true},
        {"net \"club\"", "net \"club\"", false},
        {"", "", false},
        {"   ", "   ", false},
    };
    for (const auto& c : cases) {
        std::string s = c.typed;
        EXPECT_EQ(OpenQuoteToApostrophe(s), c.changed) << c.typed;
        EXPECT_EQ(s, c.stored);
        FieldReader reader(s + ",next\r\n");
        std::vector<std::string> fields;
        while (auto f = reader.next()) fields.push_back(*f);
        ASSERT_EQ(fields.size(), 2u) << c.typed;
        EXPECT_EQ(fields[1], "next");
    }
}

class Temporaries : public ::testing::Test {
protected:
    void SetUp() override {
        char templ[] = "/tmp/rigpilot-textfile-XXXXXX";
        ASSERT_NE(::mkdtemp(templ), nullptr);
        dir = templ;
    }
    void TearDown() override {
        for (int fd : held) ::close(fd);
        fs::remove_all(dir);
    }
    void put(const std::string& name, const std::string& bytes = "part of a save\r\n") {
        std::ofstream(dir + "/" + name, std::ios::binary) << bytes;
    }
    // As a running save holds its temporary: open and locked.
    void hold(const std::string& name) {
        put(name);
        const int fd = ::open((dir + "/" + name).c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
        held.push_back(fd);
    }
    std::set<std::string> names() const {
        std::set<std::string> out;
        for (const auto& e : fs::directory_iterator(dir)) out.insert(e.path().filename());
        return out;
    }
    std::string dir;
    std::vector<int> held;
};

TEST_F(Temporaries, ASaveRemovesTheAbandonedTemporariesOfItsFileAndLeavesEverythingElse) {
    put("club.str", "old\r\n");
    put("club.str.rigpilot.tmpA1b2C3");  // cut short: nobody holds it
    put("club.str.rigpilot.tmpzzzzzz");
    hold("club.str.rigpilot.tmpHeLd01");  // another rigpilot saving the same file right now
    put("other.str.rigpilot.tmpQwErTy");  // abandoned, but of another file
    // Not ours: other programs' names, and names only like ours.
    const std::set<std::string> foreign = {"club.str.tmpA1b2C3", "club.str.rigpilot.tmpAB", "club.str.rigpilot.tmpA1b2C3~",
                                           "club.str.rigpilot.tmp-_!@#$", ".rigpilot.tmpA1b2C3x", "notes.txt"};
    for (const std::string& name : foreign) put(name);

    ASSERT_TRUE(replaceFile(dir + "/club.str", "new\r\n"));
    std::set<std::string> left = foreign;
    left.insert({"club.str", "club.str.rigpilot.tmpHeLd01", "other.str.rigpilot.tmpQwErTy"});
    EXPECT_EQ(names(), left);
    std::ifstream in(dir + "/club.str", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "new\r\n");

    // The whole directory, as at start-up: the other file's abandoned one goes too; the one
    // held stays until its holder lets go.
    EXPECT_EQ(removeAbandonedTemporaries(dir), 1);
    left.erase("other.str.rigpilot.tmpQwErTy");
    EXPECT_EQ(names(), left);
    ::close(held.back());
    held.pop_back();
    EXPECT_EQ(removeAbandonedTemporaries(dir, "club.str"), 1);
    left.erase("club.str.rigpilot.tmpHeLd01");
    EXPECT_EQ(names(), left);
}

// A symbolic link named like a temporary is not followed, and not removed: only regular files
// of ours are.
TEST_F(Temporaries, ALinkOrADirectoryNamedLikeATemporaryStays) {
    put("target");
    ASSERT_EQ(::symlink("target", (dir + "/club.str.rigpilot.tmpLiNk01").c_str()), 0);
    ASSERT_TRUE(fs::create_directory(dir + "/club.str.rigpilot.tmpDiR001"));
    EXPECT_EQ(removeAbandonedTemporaries(dir), 0);
    EXPECT_EQ(names(), (std::set<std::string>{"target", "club.str.rigpilot.tmpLiNk01", "club.str.rigpilot.tmpDiR001"}));
}

}  // namespace
}  // namespace rp::test
