// The information reply as a receiver checks it: "IF", 35 characters, ";".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace rigsim {

// Empty when `reply` is a well-formed information reply (with its ";"); otherwise the
// name of the first field that is wrong.
std::string InfoReplyFault(std::string_view reply);

// The frequency of a well-formed information reply, in hertz.
std::uint64_t InfoReplyHz(std::string_view reply);

}  // namespace rigsim
