/*
 * Runs the programs under test as child processes and lets a gtest fixture drive and watch them. A
 * test's temporary directory ties the parts together: rigsim links its pseudo-terminal there and
 * writes its logs there, and the shell line in tmux leaves rigpilot's exit status there. Keys go
 * in through tmux send-keys, and results come back as captured screens or as those files, read
 * afresh at each poll. waitFor is the loop under the other wait functions. The simulator has to be
 * up before rigpilot starts, which start() sees to.
 */
#include "harness.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace e2e {

namespace {

// The pointers borrow the strings' own buffers, so `argv` must outlive the result and stay
// unchanged. The closing null is what execv needs to find the end.
std::vector<char*> cArgs(const std::vector<std::string>& argv) {
    std::vector<char*> out;
    for (const auto& a : argv) out.push_back(const_cast<char*>(a.c_str()));
    out.push_back(nullptr);
    return out;
}

// Nothing is special to the shell inside single quotes except the quote itself, which is written
// by closing, escaping and reopening: it's becomes 'it'\''s'. An empty string gives '', still one
// word.
std::string shellQuote(const std::string& s) {
    std::string out = "'";
    for (char c : s) {
        if (c == '\'') {
            out += "'\\''";
        } else {
            out += c;
        }
    }
    return out + "'";
}

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace

// Standard error is thrown away. `status` gets the exit code, 127 if the program could not be
// executed, or -1 if a signal ended it; when no pipe can be made it is left untouched.
std::string run(const std::vector<std::string>& argv, int* status) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return "";
    pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeFds[1], 1);
        int devnull = open("/dev/null", O_WRONLY);
        if (devnull >= 0) dup2(devnull, 2);
        close(pipeFds[0]);
        close(pipeFds[1]);
        auto args = cArgs(argv);
        execv(args[0], args.data());
        _exit(127);
    }
    // The parent's copy of the write end must go before the loop: while it is open, read never
    // reports the end of the output.
    close(pipeFds[1]);
    std::string out;
    char buf[4096];
    ssize_t n;
    while ((n = read(pipeFds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
    close(pipeFds[0]);
    int st = 0;
    // Reaped only after the pipe is drained. Waiting first would deadlock with a child blocked on
    // a full pipe.
    waitpid(pid, &st, 0);
    if (status) *status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return out;
}

// Only standard output goes through a pipe. Standard error goes to a temporary file, so a child
// that writes much to both streams cannot block on the one not being read. Status 126 means `cwd`
// could not be entered, 127 that the program could not be executed; -1 also stands when the set-up
// failed before the fork.
Ran runCommand(const std::vector<std::string>& argv, const std::string& cwd,
               const std::vector<std::string>& extraEnv) {
    Ran ran;
    char errPath[] = "/tmp/rigpilot-e2e-stderr-XXXXXX";
    int errFd = mkstemp(errPath);
    if (errFd < 0) return ran;
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return ran;
    pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeFds[1], 1);
        dup2(errFd, 2);
        int devnull = open("/dev/null", O_RDONLY);
        if (devnull >= 0) dup2(devnull, 0);
        close(pipeFds[0]);
        close(pipeFds[1]);
        if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
        for (const auto& e : extraEnv) {
            // Split at the first "=", so "A=b=c" sets A to "b=c", while "TERM" alone is removed.
            const auto eq = e.find('=');
            if (eq == std::string::npos) {
                unsetenv(e.c_str());
            } else {
                setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
            }
        }
        auto args = cArgs(argv);
        execv(args[0], args.data());
        _exit(127);
    }
    close(pipeFds[1]);
    char buf[4096];
    ssize_t n;
    while ((n = read(pipeFds[0], buf, sizeof buf)) > 0) ran.out.append(buf, static_cast<size_t>(n));
    close(pipeFds[0]);
    int st = 0;
    waitpid(pid, &st, 0);
    ran.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    close(errFd);
    ran.err = readFile(errPath);
    unlink(errPath);
    return ran;
}

// The port is left zero, so bind lets the kernel choose one, and getsockname writes the choice
// back into `a`.
int freePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    return ntohs(a.sin_port);
}

// A file that is missing or cannot be opened reads as empty. The pollers rely on this: exitStatus
// takes it for "not ended yet", and simLog for "nothing received".
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void Session::SetUp() {
    char tmpl[] = "/tmp/rigpilot-e2e-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    // The process id and mkdtemp's six random characters give each test a tmux server of its own:
    // /tmp/rigpilot-e2e-Ab12Cd in process 4711 gives rp-e2e-4711-Ab12Cd.
    socket = "rp-e2e-" + std::to_string(getpid()) + "-" + dir.substr(dir.size() - 6);
}

void Session::TearDown() {
    tmux({"kill-server"});
    killSim();
    if (!HasFailure()) {
        run({"/bin/rm", "-rf", dir});
    } else {
        std::fprintf(stderr, "left for inspection: %s\n", dir.c_str());
    }
}

// The empty configuration file keeps the user's tmux settings out of the tests. A tmux command
// that fails is not reported here; it shows as missing output, so callers must cope with an empty
// list.
std::vector<std::string> Session::tmux(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {TMUX_BIN, "-L", socket, "-f", "/dev/null"};
    argv.insert(argv.end(), args.begin(), args.end());
    std::string out = run(argv);
    std::vector<std::string> lines;
    std::stringstream ss(out);
    std::string line;
    while (std::getline(ss, line)) lines.push_back(line);
    return lines;
}

std::string Session::quote(const std::string& s) { return shellQuote(s); }

void Session::start(const std::vector<std::string>& simOptions, const std::string& env,
                    const std::string& args) {
    startSim(simOptions);
    // These assignments become operands of the env command in runInTerminal, where the last one of
    // a name wins, so `env` can replace RIGPILOT_COM1. `env` and `args` go in unquoted; words with
    // special characters need quote().
    runInTerminal("RIGPILOT_COM1=" + shellQuote(dir + "/com1") + " " + env + " " + RIGPILOT_BIN + " " + args);
}

void Session::startSim(const std::vector<std::string>& simOptions) {
    std::vector<std::string> argv = {RIGSIM_BIN, "--link", dir + "/com1", "--log", dir + "/sim.log",
                                     "--raw-log", dir + "/raw.log"};
    argv.insert(argv.end(), simOptions.begin(), simOptions.end());
    // Executed without a shell between, so simPid is rigsim itself and signals sent to it reach
    // the simulator.
    simPid = fork();
    if (simPid == 0) {
        int out = open((dir + "/rigsim.out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, 1);
        dup2(out, 2);
        setsid();
        auto args = cArgs(argv);
        execv(args[0], args.data());
        _exit(127);
    }
    ASSERT_TRUE(waitFor("rigsim's pseudo-terminal", [&] {
        struct stat st {};
        // stat follows the symbolic link, so a link whose pseudo-terminal does not exist does not
        // count.
        return stat((dir + "/com1").c_str(), &st) == 0;
    }));
}

void Session::runInTerminal(const std::string& command) {
    // The status is written to exit.tmp and renamed last, so once `exit` is there it is complete
    // and so is `stty`. The echo must come directly after the command, or $? would be another's.
    // The final sleep keeps the pane alive, so the last screen can still be captured.
    const std::string line = "cd " + shellQuote(dir) + " && env TERM=tmux-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 " +
                             command + "; echo $? > " + shellQuote(dir + "/exit.tmp") + "; stty -a > " +
                             shellQuote(dir + "/stty") + "; mv " + shellQuote(dir + "/exit.tmp") + " " +
                             shellQuote(dir + "/exit") + "; sleep 600";
    tmux({"new-session", "-d", "-x", "80", "-y", "25", line});
    tmux({"set-option", "-g", "status", "off"});
    ASSERT_TRUE(waitScreen("Which Comport is your IF-232C connected to ?"));
}

void Session::startOnCom1(const std::vector<std::string>& simOptions) {
    start(simOptions);
    key("1");
    // Equality with the whole raw log, not a search in it: a byte too many makes this time out
    // just as a missing one does.
    ASSERT_TRUE(waitFor("the start-up commands", [&] { return simRaw() == kStartupBytes; }));
}

void Session::keys(const std::vector<std::string>& names) {
    for (const auto& n : names) {
        tmux({"send-keys", n});
        // The dispatcher throws away keys typed while it works on the previous one (its pause
        // after a key is 200 ms).
        sleepMs(350);
    }
}

void Session::type(const std::string& text, int gapMs) {
    // Keys at a steady pace: the time tmux takes to send one is part of the gap. A character
    // of several UTF-8 bytes goes as one key, and "\r" as Enter.
    auto next = std::chrono::steady_clock::now();
    for (size_t i = 0; i < text.size();) {
        // UTF-8 continuation bytes have the form 10xxxxxx, so they are gathered to their first
        // byte: for C3 A9, n becomes 2 and both go as one key.
        size_t n = 1;
        while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80) ++n;
        if (text[i] == '\r') {
            tmux({"send-keys", "Enter"});
        } else {
            tmux({"send-keys", "-l", text.substr(i, n)});
        }
        i += n;
        // Counted from the previous deadline, not from now, so delays do not add up: with a gap of
        // 60 ms and 15 ms spent in tmux, the sleep is 45 ms.
        next += std::chrono::milliseconds(gapMs);
        std::this_thread::sleep_until(next);
    }
}

void Session::trackOnSatellitePage(const std::string& name) {
    ASSERT_TRUE(waitRow(15, " SATELLITES"));
    // The trailing space stops a name from matching a longer one that begins with it: "AO-7" does
    // not match "AO-73".
    const std::string chosen = ">  " + name + " ";
    for (int i = 0; i < 20; ++i) {
        bool found = false;
        for (int r = 16; r <= 20; ++r) found = found || row(r).rfind(chosen, 0) == 0;
        if (found) break;
        key("PageDown");
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // The loop gives up silently after 20 pages; this is what fails the test if the satellite was
    // never chosen.
    ASSERT_TRUE(waitScreen(chosen));
    key("Enter");
}

// Each prompt is awaited before its text is typed, since keys sent early may be thrown away.
// Nothing is awaited after the last Enter, so the caller must wait for the effect it needs.
void Session::enterContact(const std::string& call, const std::string& report, const std::string& note) {
    key("M-e");
    ASSERT_TRUE(waitRow(13, " ENTER CALLSIGN : "));
    type(call);
    key("Enter");
    ASSERT_TRUE(waitRow(13, " Signal Report (RST): "));
    type(report);
    key("Enter");
    ASSERT_TRUE(waitRow(13, " NOTES (60 chars max): "));
    type(note);
    key("Enter");
}

std::string Session::cursor() {
    const auto lines = tmux({"display-message", "-p", "#{cursor_flag} #{cursor_x},#{cursor_y}"});
    return lines.empty() ? "" : lines[0];
}

std::vector<std::string> Session::screen() {
    auto lines = tmux({"capture-pane", "-p"});
    // Always 25 rows, even if tmux returned fewer or none, so row(1) to row(25) stay within
    // bounds.
    lines.resize(25);
    for (auto& l : lines) {
        // Pad to 80 columns, counting UTF-8 characters as one column.
        size_t width = 0;
        for (unsigned char c : l) width += (c & 0xC0) != 0x80;
        if (width < 80) l.append(80 - width, ' ');
    }
    return lines;
}

std::string Session::screenWithColours() {
    std::string out;
    for (const auto& l : tmux({"capture-pane", "-p", "-e"})) out += l + "\n";
    return out;
}

bool Session::waitFor(const std::string& what, const std::function<bool()>& pred, int limitMs) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (std::chrono::steady_clock::now() < until) {
        if (pred()) return true;
        sleepMs(20);
    }
    // One last look after the limit: the condition may have come true during the final sleep or a
    // slow check. The failure recorded below does not end the test, so callers that cannot go on
    // wrap the call in ASSERT_TRUE.
    if (pred()) return true;
    ADD_FAILURE() << "timed out waiting for " << what;
    return false;
}

bool Session::waitScreen(const std::string& text, int limitMs) {
    return waitFor("\"" + text + "\" on the screen", [&] {
        for (const auto& l : screen()) {
            if (l.find(text) != std::string::npos) return true;
        }
        return false;
    }, limitMs);
}

void Session::answerFileName(const std::string& name) {
    ASSERT_TRUE(waitRow(13, "FILENAME  ( .str extension will be appended ) ? "));
    type(name);
    key("Enter");
    ASSERT_TRUE(waitRow(13, " ACCEPT FILENAME    Y/N ?"));
    key("y");
}

void Session::loadMemoryFile(const std::string& name) {
    key("f");
    ASSERT_TRUE(waitRow(18, "(1) Load Memory File"));
    key("1");
    // A failed ASSERT leaves only the function it stands in; without this wrapper the load would
    // carry on after a failed dialog.
    ASSERT_NO_FATAL_FAILURE(answerFileName(name));
    ASSERT_TRUE(waitRow(13, " PRESS ANY KEY TO RESUME "));
}

bool Session::waitRow(int r, const std::string& text, int limitMs) {
    return waitFor("\"" + text + "\" on row " + std::to_string(r),
                   [&] { return row(r).find(text) != std::string::npos; }, limitMs);
}

bool Session::waitMessage(const std::string& text) {
    if (!waitRow(13, text)) return false;
    sleepMs(300);
    return true;
}

std::vector<std::string> Session::simLog() {
    std::vector<std::string> lines;
    std::stringstream ss(readFile(dir + "/sim.log"));
    std::string line;
    while (std::getline(ss, line)) lines.push_back(line);
    return lines;
}

// `skip` is usually simLog().size() taken earlier: with 6 lines then and 8 now, the last two are
// returned. With nothing new the result is empty.
std::vector<std::string> Session::simLogFrom(size_t skip) {
    auto all = simLog();
    if (skip >= all.size()) return {};
    return {all.begin() + static_cast<long>(skip), all.end()};
}

// Looks through the whole log for a line equal to `command`, so one received earlier in the test
// satisfies it at once. To see only later commands, use simLogFrom.
bool Session::waitLog(const std::string& command, int limitMs) {
    return waitFor("rigsim to receive " + command, [&] {
        for (const auto& l : simLog()) {
            if (l == command) return true;
        }
        return false;
    }, limitMs);
}

int Session::exitStatus() {
    std::string s = readFile(dir + "/exit");
    if (s.empty()) return -1;
    return std::atoi(s.c_str());
}

bool Session::waitExit(int limitMs) {
    return waitFor("rigpilot to end", [&] { return exitStatus() >= 0; }, limitMs);
}

int Session::rigpilotPid() {
    auto lines = tmux({"list-panes", "-F", "#{pane_pid}"});
    if (lines.empty()) return -1;
    // The pane runs a shell; rigpilot is its child.
    std::string children = readFile("/proc/" + lines[0] + "/task/" + lines[0] + "/children");
    // The list is separated by spaces and atoi takes the first process id; with no child the
    // result is 0. The env command executes rigpilot in its own place, so the id is rigpilot's.
    return std::atoi(children.c_str());
}

void Session::killSim() {
    if (simPid > 0) {
        kill(simPid, SIGTERM);
        int st = 0;
        // Up to 100 waits of 10 ms, about a second, for rigsim to end on SIGTERM. A simulator held
        // by SIGSTOP does not act on that signal, but SIGKILL still ends it.
        for (int i = 0; i < 100 && waitpid(simPid, &st, WNOHANG) == 0; ++i) sleepMs(10);
        kill(simPid, SIGKILL);
        waitpid(simPid, &st, WNOHANG);
        // Makes a second call do nothing, so a test may kill the simulator itself before TearDown
        // does, or start another.
        simPid = -1;
    }
}

}  // namespace e2e
