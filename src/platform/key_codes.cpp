#include "platform/key_codes.h"

#include <cctype>

namespace rp::keys {

int altScanCode(char letter) {
    // Scan codes follow the keyboard rows: Q W E R T Y U I O P, A S D F G H J K L, Z X C V B N M.
    static const char* rows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
    static const int firsts[] = {16, 30, 44};
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
    for (int r = 0; r < 3; ++r) {
        for (int i = 0; rows[r][i] != '\0'; ++i) {
            if (rows[r][i] == c) return firsts[r] + i;
        }
    }
    return 0;
}

}  // namespace rp::keys
