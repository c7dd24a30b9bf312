/*
 * Splits a received byte stream into commands and makes raw bytes readable for the log. feed()
 * keeps unfinished text between calls and hands a command over only when the next byte that is no
 * line end arrives, so the last command stays inside until flush().
 */
#include "command_log.h"

namespace rigsim {

std::string Escape(std::string_view bytes) {
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        // Plain char may be signed; without the cast 0xff could be negative and index outside
        // kHex.
        unsigned char c = static_cast<unsigned char>(ch);
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c >= 0x20 && c < 0x7f) {
            out += static_cast<char>(c);
        } else {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::vector<std::string> CommandCutter::feed(std::string_view bytes) {
    std::vector<std::string> done;
    for (char c : bytes) {
        // With "FA;\rIF;" the "\r" joins "FA;", and the "I" then pushes out "FA;\r".
        if (ended_ && c != '\r' && c != '\n') {
            done.push_back(std::move(current_));
            current_.clear();
            ended_ = false;
        }
        current_ += c;
        if (c == ';') ended_ = true;
    }
    return done;
}

std::vector<std::string> CommandCutter::flush(bool partial) {
    std::vector<std::string> done;
    if (!ended_ && !partial) return done;
    if (!current_.empty()) done.push_back(std::move(current_));
    current_.clear();
    ended_ = false;
    return done;
}

}  // namespace rigsim
