// The termios serial port, on a real pseudo-terminal.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "platform/errors.h"
#include "ordinary_user.h"
#include "platform/posix_serial.h"

namespace rp {
namespace {

using test::asOrdinaryUser;

// The radio's end of a pseudo-terminal; the program's end is `slavePath`.
struct Pty {
    // The slave can be opened only after grantpt and unlockpt. ptsname returns a buffer that a
    // later call may overwrite, so the name is copied into the string at once. Raw mode keeps echo
    // and line-end translation from changing the bytes the tests compare.
    Pty() {
        master = posix_openpt(O_RDWR | O_NOCTTY);
        EXPECT_GE(master, 0);
        grantpt(master);
        unlockpt(master);
        slavePath = ptsname(master);
        termios t{};
        tcgetattr(master, &t);
        cfmakeraw(&t);
        tcsetattr(master, TCSANOW, &t);
        // Keep the line up while the program's end opens and closes.
        keeper = ::open(slavePath.c_str(), O_RDWR | O_NOCTTY);
    }
    ~Pty() {
        if (keeper >= 0) ::close(keeper);
        if (master >= 0) ::close(master);
    }
    // Collects until `expect` bytes are in or the line has been quiet for 200 ms. The count is
    // checked after each chunk, so a larger chunk is returned whole. A test that waits for several
    // bytes must raise `expect` first: with the default of 1, the first chunk ends the loop even
    // if it holds only part of the text.
    std::string readAll() {
        std::string out;
        char buf[256];
        pollfd pfd{master, POLLIN, 0};
        while (::poll(&pfd, 1, 200) > 0) {
            ssize_t n = ::read(master, buf, sizeof buf);
            if (n <= 0) break;
            out.append(buf, static_cast<size_t>(n));
            if (out.size() >= expect) break;
        }
        return out;
    }
    int master = -1;
    int keeper = -1;
    size_t expect = 1;
    std::string slavePath;
};

// The device is chosen by the path given to open(), so the com1 in this text need not match it.
const char kWorking[] = "com1:4800,n,8,2,ds,cs,pe";

TEST(SerialPort, OpensAt4800Baud8N2RawAndSendsExactly) {
    Pty pty;
    PosixSerialPort port;
    port.open(pty.slavePath, kWorking);
    termios t{};
    // The settings are read back through the port's own descriptor, so the checks see what the
    // terminal driver holds, not what was parsed.
    ASSERT_EQ(tcgetattr(port.pollFd(), &t), 0);
    EXPECT_EQ(cfgetospeed(&t), B4800);
    EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_TRUE(t.c_cflag & CSTOPB);
    EXPECT_FALSE(t.c_cflag & PARENB);
    EXPECT_FALSE(t.c_cflag & CRTSCTS);
    EXPECT_TRUE(t.c_cflag & CLOCAL);
    EXPECT_FALSE(t.c_iflag & (IXON | IXOFF));
    EXPECT_FALSE(t.c_lflag & (ICANON | ECHO));
    port.write("sm;");
    pty.expect = 3;
    EXPECT_EQ(pty.readAll(), "sm;");  // three bytes, no line end
}

TEST(SerialPort, ReadsWhatIsWaiting) {
    Pty pty;
    PosixSerialPort port;
    port.open(pty.slavePath, kWorking);
    EXPECT_EQ(port.waiting(), 0);
    EXPECT_EQ(port.read(0), "");
    ASSERT_EQ(::write(pty.master, "BY1;", 4), 4);
    // Bytes written at the master may take a moment to reach the other end, so the test polls
    // before it counts them.
    pollfd pfd{port.pollFd(), POLLIN, 0};
    ASSERT_EQ(::poll(&pfd, 1, 1000), 1);
    EXPECT_EQ(port.waiting(), 4);
    EXPECT_EQ(port.read(4), "BY1;");
}

TEST(SerialPort, ASecondOpenOfTheSamePortFails) {
    Pty pty;
    PosixSerialPort first;
    PosixSerialPort second;
    first.open(pty.slavePath, kWorking);
    try {
        second.open(pty.slavePath, kWorking);
        FAIL() << "the second open succeeded";
    } catch (PortFailure& f) {
        EXPECT_NE(f.reason.find(pty.slavePath), std::string::npos);
    }
    // A refused open must leave the object closed but usable: the same `second` succeeds once
    // `first` has let go.
    EXPECT_FALSE(second.isOpen());
    first.close();
    EXPECT_NO_THROW(second.open(pty.slavePath, kWorking));
}

TEST(SerialPort, OpeningFailsAtOnceWithTheSystemsReason) {
    struct Case {
        std::string path;
        std::string reason;
    };
    // mkdtemp writes the chosen name over the six X's, so this must be a writable array and not a
    // string constant.
    char dir[] = "/tmp/rigpilot-serial-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string file = std::string(dir) + "/plain";
    ::close(::open(file.c_str(), O_CREAT | O_WRONLY, 0600));
    // A plain file can be opened, so it is refused with wording of the port's own; the other two
    // carry the system's error text. Each reason starts with the path.
    const Case cases[] = {
        {"/dev/rigpilot-no-such-port", "/dev/rigpilot-no-such-port: No such file or directory"},
        {file, file + ": not a serial port"},
        {dir, std::string(dir) + ": Is a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        PosixSerialPort port;
        try {
            port.open(c.path, "com2:4800,n,8,2,ds");
            FAIL() << "opened";
        } catch (PortFailure& f) {
            EXPECT_EQ(f.reason, c.reason);
        }
        EXPECT_FALSE(port.isOpen());
    }
    ::unlink(file.c_str());
    ::rmdir(dir);
}

TEST(SerialPort, APortWithoutPermissionFailsWithTheReason) {
    // Root passes over file mode bits, so the refusal shows only for another user, and switching
    // to one takes root.
    if (geteuid() != 0) GTEST_SKIP() << "needs root to open the port as another user";
    Pty pty;
    ASSERT_EQ(::chmod(pty.slavePath.c_str(), 0600), 0);
    // The result is 0 for the expected refusal, 1 for an open that succeeded and 2 for a refusal
    // with another reason.
    const int result = asOrdinaryUser("", [&] {
        PosixSerialPort port;
        try {
            port.open(pty.slavePath, kWorking);
        } catch (PortFailure& f) {
            return f.reason == pty.slavePath + ": Permission denied" ? 0 : 2;
        }
        return 1;
    });
    EXPECT_EQ(result, 0);
}

TEST(SerialPort, AnOrdinaryUserCanOpenThePortAgainAfterClosingIt) {
    Pty pty;
    // Exclusive mode left behind by the first open would refuse the second.
    const int result = asOrdinaryUser(pty.slavePath, [&] {
        PosixSerialPort port;
        try {
            port.open(pty.slavePath, "com1:4800,n,8,2,ds");
            port.close();
            port.open(pty.slavePath, kWorking);
        } catch (PortFailure&) {
            return 1;
        }
        return 0;
    });
    EXPECT_EQ(result, 0);
}

TEST(SerialPort, BytesLeftFromAnEarlierOpenAreDropped) {
    Pty pty;
    ASSERT_EQ(::write(pty.master, "stale;", 6), 6);
    // Gives the six bytes time to reach the input queue before open(); any that came in later
    // would be counted as new.
    usleep(20000);
    PosixSerialPort port;
    port.open(pty.slavePath, kWorking);
    EXPECT_EQ(port.waiting(), 0);
}

TEST(SerialPort, AHungUpLineIsAFailureNotAnEmptyRead) {
    Pty pty;
    PosixSerialPort port;
    port.open(pty.slavePath, kWorking);
    ::close(pty.keeper);
    // The -1 keeps ~Pty from closing the number again, when it might belong to another descriptor.
    pty.keeper = -1;
    ::close(pty.master);  // the adapter is unplugged
    pty.master = -1;
    // A count of 0 would look just like a quiet line, and the loss of the device would go
    // unnoticed.
    EXPECT_THROW(port.waiting(), PortFailure);
}

TEST(SerialPort, ReadingAPortThatIsNotOpenFails) {
    PosixSerialPort port;
    // Even a request for no bytes throws on a closed port, while on an open one read(0) gives an
    // empty string.
    EXPECT_THROW(port.read(0), PortFailure);
}

TEST(SerialPort, OptionTexts) {
    LineOptions probe = parseLineOptions("com1:4800,n,8,2,ds");
    EXPECT_EQ(probe.baud, 4800);
    EXPECT_EQ(probe.parity, 'n');
    EXPECT_EQ(probe.dataBits, 8);
    EXPECT_EQ(probe.stopBits, 2);
    EXPECT_TRUE(probe.waitForCts);
    EXPECT_FALSE(probe.parityCheck);
    // With ds alone the port waits for CTS; the added cs turns that off, and pe turns the parity
    // check on.
    LineOptions work = parseLineOptions(kWorking);
    EXPECT_FALSE(work.waitForCts);
    EXPECT_TRUE(work.parityCheck);
    // A speed of 4801 is refused, not rounded to 4800, and a name with no options after it fails
    // too.
    EXPECT_THROW(parseLineOptions("com1:4801,n,8,2"), PortFailure);
    EXPECT_THROW(parseLineOptions("com1"), PortFailure);
}

}  // namespace
}  // namespace rp
