// The error trap: the file-not-found and write-error screens with their continuation points,
// a file that cannot be opened, a save that may not write, and the other codes.
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "memfile_fixture.h"
#include "memfiles/error_trap.h"
#include "memfiles/memfiles.h"

namespace rp::test {
namespace {

const std::string kNotFound = " FILE NOT FOUND ERROR - PRESS ESC KEY TO RESUME ";
const std::string kWriteError = " WRITE ERROR - PRESS ESC KEY TO RESUME ";
const std::string kCannotOpen = " CANNOT OPEN FILE - PRESS ESC KEY TO RESUME ";

// The message stands on the prompt line in bright white on red, after `beeps` beeps in all.
void expectMessage(VirtualConsole& con, const std::string& message, int beeps) {
    EXPECT_EQ(con.text(13, 1, int(message.size())), message);
    EXPECT_EQ(con.at(13, 1).fg, 15);
    EXPECT_EQ(con.at(13, 1).bg, 4);
    EXPECT_EQ(con.beeps, beeps);
}

// Types keys that the message swallows, checking it is still there after each.
void typeSwallowed(VirtualConsole& con, const std::string& message) {
    for (const std::string& key : {std::string("x"), keys::kEnter, keys::F(1)}) {
        con.type(key);
        con.then([&con, message] { EXPECT_EQ(con.text(13, 1, int(message.size())), message); });
    }
}

TEST_F(MemFileTest, AMissingFileShowsItsMessageUntilEscapeThenAsksForTheNameAgain) {
    con.type("1");
    typeName("nosuch");
    con.then([&] { expectMessage(con, kNotFound, 4); });
    typeSwallowed(con, kNotFound);
    con.type(keys::kEscape);
    con.then([&] {
        EXPECT_EQ(con.text(12, 28, 29), "DATABASE FILE:" + std::string(15, ' '));
        EXPECT_EQ(con.text(13, 2, 48), "FILENAME  ( .str extension will be appended ) ? ");
    });
    typeName("again", keys::kEscape);
    EXPECT_EQ(runMenu(), "returned");
    EXPECT_TRUE(link.writes.empty());
    EXPECT_EQ(prog->st.trap, Trap::Program);
}

// Two bells sent back to back sound as one: the second follows a pause, and the first comes
// once the message has been drawn.
TEST_F(MemFileTest, TheTwoBeepsOfAMessageFollowItsDrawingAndAPauseApart) {
    struct Seen {
        int steps, beeps;
        bool drawn;
    };
    std::vector<Seen> seen;
    int flushesAtKey = 0;
    platform.onPause = [&](int steps) {
        seen.push_back({steps, con.beeps, con.flushes > flushesAtKey &&
                                              con.text(13, 1, int(kNotFound.size())) == kNotFound});
    };
    con.type("1");
    con.typeText("nosuch");
    con.type(keys::kEnter);
    con.then([&] { flushesAtKey = con.flushes; });  // nothing is drawn from here to the message
    con.type("y");
    con.then([&] { EXPECT_EQ(con.beeps, 4); });
    con.type(keys::kEscape);
    typeName("again", keys::kEscape);
    EXPECT_EQ(runMenu(), "returned");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].steps, 2000);  // 200 ms
    EXPECT_EQ(seen[0].beeps, 3);     // the name, the acceptance question, the first of the two
    EXPECT_TRUE(seen[0].drawn);
}

TEST_F(MemFileTest, AfterAMissingFileTheModifyGoesOnWithTheFileNamedNext) {
    writeFile("club.str", fileWith(5, kRepeaterLine));
    con.type("3");
    typeName("nosuch");
    con.type(keys::kEscape);
    typeName("club");
    con.type(" ");
    con.then([&] {
        EXPECT_EQ(con.text(13, 2, 71), "MODIFY MEMORY CHANNEL # (enter 2 digits  <S> to save  <ESC> to abort) ?");
    });
    con.type(keys::kEscape);
    EXPECT_EQ(runMenu(), "returned");
    EXPECT_EQ(link.writes.size(), 30u);
}

TEST_F(MemFileTest, AFileThatCannotBeOpenedIsNeitherReadNorSentAndEndsTheOperation) {
    ASSERT_EQ(::mkdir("dir.str", 0755), 0);
    for (const char* choice : {"1", "3"}) {
        SCOPED_TRACE(choice);
        con.beeps = 0;
        con.type(choice);
        typeName("dir");
        con.then([&] { expectMessage(con, kCannotOpen, 4); });
        typeSwallowed(con, kCannotOpen);
        con.type(keys::kEscape);
        // The modify does not go on to its channel prompt: the menu is left at once.
        EXPECT_EQ(runMenu(), "returned");
        EXPECT_TRUE(link.writes.empty());
        EXPECT_TRUE(con.scriptDone());
    }
}

TEST_F(MemFileTest, AWriteErrorShowsItsMessageThenTheMenuAgainWithTheEditsKept) {
    ASSERT_EQ(::symlink("/dev/full", "full.str"), 0);
    con.type("2");
    typeName("full");
    typeRepeater();
    con.type("S");
    con.then([&] { expectMessage(con, kWriteError, 12); });
    typeSwallowed(con, kWriteError);
    con.type(keys::kEscape);
    con.then([&] {
        EXPECT_EQ(con.text(13), kBlankLine);
        EXPECT_EQ(con.text(18, 28, 20), "(1) Load Memory File");
    });
    // The edits go into a new file under another name.
    con.type("2");
    typeName("other");
    con.type("S");
    EXPECT_EQ(runMenu(), "returned");
    EXPECT_EQ(readFile("other.str"), fileWith(5, kRepeaterLine));
    EXPECT_EQ(prog->st.lastSlot, 30);
}

TEST_F(MemFileTest, AFailingWriteLeavesTheOldFileAsItWas) {
    const std::string old = "0, ,01,00145000000,4,0,0,01,0,old\r\n";
    writeFile("old.str", old);
    // Files may not grow beyond 100 bytes: the thirty lines cannot be written.
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit small = saved;
    small.rlim_cur = 100;
    auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    con.type("2");
    typeName("old");
    con.type("S");
    con.then([&] { EXPECT_EQ(con.text(13, 1, int(kWriteError.size())), kWriteError); });
    con.type({keys::kEscape, "4"});
    const std::string how = runMenu();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(how, "returned");
    EXPECT_EQ(readFile("old.str"), old);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), 1);  // no leftovers
    EXPECT_NE(prog->st.lastSlot, 30);  // the create was abandoned
}

TEST_F(MemFileTest, ASaveThatMayNotWriteWritesNothingAndSaysNothing) {
    ASSERT_EQ(::mkdir("dir.str", 0755), 0);
    con.type("2");
    typeName("dir");
    con.type("S");
    EXPECT_EQ(runMenu(), "returned");
    EXPECT_EQ(con.beeps, 3);  // name, acceptance, channel prompt: no message
    EXPECT_TRUE(std::filesystem::is_empty("dir.str"));
    EXPECT_EQ(prog->st.lastSlot, 30);  // returned as after a save
}

TEST_F(MemFileTest, ASaveIntoAMissingDirectoryGoesOnAtTheLoadWhoseOwnErrorsAreCaughtToo) {
    // A socket cannot be opened as a file: the system says the device is not there, which
    // is a write error met in the load that the failed save goes on at.
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strcpy(addr.sun_path, "sock.str");
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    con.type("2");
    typeName("nodir/x");
    con.type("S");
    con.then([&] { expectMessage(con, kNotFound, 5); });
    con.type(keys::kEscape);
    con.then([&] { EXPECT_EQ(con.text(13, 2, 48), "FILENAME  ( .str extension will be appended ) ? "); });
    typeName("sock");
    con.then([&] { expectMessage(con, kWriteError, 9); });
    con.type(keys::kEscape);
    con.then([&] { EXPECT_EQ(con.text(18, 28, 20), "(1) Load Memory File"); });
    con.type("4");
    EXPECT_EQ(runMenu(), "returned");
    EXPECT_TRUE(con.scriptDone());
    ::close(sock);
}

TEST_F(MemFileTest, TheTrapRecoversTheLinkGoesToThePortScreenOrSkipsTheStep) {
    EXPECT_THROW(ErrorTrap(*prog, kBadArgument), LinkRecovery);
    con.type("C");
    EXPECT_THROW(ErrorTrap(*prog, kDeviceTimeout, "/dev/test-com1: timed out"), RestartRequested);
    EXPECT_NE(con.text(19).find("/dev/test-com1: timed out"), std::string::npos);
    con.clear();
    for (int code : {int(kOtherFileError), 9, 62}) {
        EXPECT_NO_THROW(ErrorTrap(*prog, code));
    }
    EXPECT_EQ(con.text(13), kBlankLine);
}

}  // namespace
}  // namespace rp::test
