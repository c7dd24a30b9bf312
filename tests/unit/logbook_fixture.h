// The program on the virtual console, working in a fresh directory of its own so that the
// logbook file of one test is never seen by another.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "core/radio_status.h"
#include "display/display.h"
#include "fixture.h"
#include "logbook/logbook.h"

namespace rp::test {

class LogbookTest : public ProgramTest {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/rigpilot-logbook-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir = tmpl;
        oldDir_ = std::filesystem::current_path();
        std::filesystem::current_path(dir);
        startOnCom1();
    }
    void TearDown() override {
        std::filesystem::current_path(oldDir_);
        std::filesystem::remove_all(dir);
    }

    // The radio's last information reply, with the fields the completion pass derives.
    void radioReports(const Info& info) {
        prog->st.status.lastInfoReply = info.text();
        deriveAllFields(prog->st.status);
    }

    // The operator's answers to the three questions of Alt-E, each ended by Enter.
    void answer(std::initializer_list<std::string> lines) {
        for (const auto& line : lines) {
            con.typeText(line);
            con.type(keys::kEnter);
        }
    }
    void makeEntry(const std::string& call, const std::string& report, const std::string& notes) {
        answer({call, report, notes});
        AddLogbookEntry(*prog);
    }

    static std::string readFile(const std::string& name) {
        std::ifstream in(name, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    static void writeFile(const std::string& name, const std::string& data) {
        std::ofstream(name, std::ios::binary) << data;
    }

    // A line of the logbook file for record `n`: callsign "K<n>", note "note <n>".
    static std::string record(size_t n) {
        return "K" + std::to_string(n) + ",144.390.0,FM,12-20-2026,21:30:05,59,note " +
               std::to_string(n) + "\r\n";
    }
    static std::string records(size_t count) {
        std::string out;
        for (size_t n = 0; n < count; ++n) out += record(n);
        return out;
    }

    using Screen = std::vector<Cell>;
    Screen screen() const {
        Screen s;
        for (int r = 1; r <= kRows; ++r)
            for (int c = 1; c <= kCols; ++c) s.push_back(con.at(r, c));
        return s;
    }
    // True when the screen is the status display as it is drawn afresh (the prompt line
    // blank when `idlePrompt`). The screen is redrawn in the process.
    bool showsStatusDisplay(bool idlePrompt = false) {
        const Screen was = screen();
        con.color(0, 0);
        con.locate(1, 1);
        con.clear();
        DrawRadioPanel(*prog);
        ShowHelpPage1(*prog);
        if (idlePrompt) prog->clearPromptLine();
        return was == screen();
    }

    // Every cell of a text has these colours.
    void expectColours(int row, int col, size_t len, int fg, int bg, bool blink = false) const {
        for (size_t i = 0; i < len; ++i) {
            const Cell& c = con.at(row, col + static_cast<int>(i));
            EXPECT_EQ(c.fg, fg) << "row " << row << " col " << col + int(i);
            EXPECT_EQ(c.bg, bg) << "row " << row << " col " << col + int(i);
            EXPECT_EQ(c.blink, blink) << "row " << row << " col " << col + int(i);
        }
    }
    // Scripts the answer to a red message on the prompt line: it must stand there with its two
    // beeps, `swallowed` keys change nothing, and Escape goes on.
    void scriptMessageUntilEscape(const std::string& message, std::initializer_list<std::string> swallowed) {
        con.then([this, message] {
            expectText(13, 1, message, 15, 4);
            EXPECT_EQ(con.beeps, 2);
        });
        con.type(swallowed);
        con.then([this, message] { expectText(13, 1, message, 15, 4); });
        con.type(keys::kEscape);
    }

    void expectText(int row, int col, const std::string& text, int fg, int bg, bool blink = false) const {
        EXPECT_EQ(con.text(row, col, static_cast<int>(text.size())), text);
        expectColours(row, col, text.size(), fg, bg, blink);
    }

    std::string dir;

private:
    std::filesystem::path oldDir_;
};

}  // namespace rp::test
