/*
 * Checks the conversion between UTF-8 text and code page 437 in both directions, and the count of
 * characters left out.
 */
#include "platform/cp437.h"

#include <gtest/gtest.h>

namespace {

using namespace rp;

TEST(Cp437, LettersOfThePcBothWays) {
    struct Case {
        const char* utf8;
        std::string cp437;
    };
    const Case cases[] = {
        {"Z\xC3\xBCrich", "Z\x81rich"},       // ü 129
        {"\xC3\xA9t\xC3\xA9", "\x82t\x82"},    // é 130
        {"\xC3\xA4", "\x84"},                  // ä 132
        {"\xC2\xA3", "\x9C"},                  // £ 156
        {"\xE2\x94\x80", "\xC4"},              // ─ 196
        {"\xC2\xA0", "\xFF"},                  // no-break space 255
        {"plain", "plain"},
    };
    for (const auto& c : cases) {
        // Starts at a wrong value, so the test sees fromUtf8 set the count to 0 and not merely
        // leave it alone.
        size_t dropped = 99;
        EXPECT_EQ(cp437::fromUtf8(c.utf8, &dropped), c.cp437) << c.utf8;
        EXPECT_EQ(dropped, 0u) << c.utf8;
        EXPECT_EQ(cp437::toUtf8(c.cp437), c.utf8) << c.utf8;
    }
}

TEST(Cp437, EveryByteComesBackFromUnicode) {
    for (int b = 0; b < 256; ++b) {
        // This also proves that no two bytes share a code point, as one of them could not come
        // back.
        EXPECT_EQ(cp437::fromUnicode(cp437::toUnicode(static_cast<unsigned char>(b))), b) << b;
    }
}

TEST(Cp437, CharactersItLacksAndBrokenUtf8AreLeftOutAndCounted) {
    size_t dropped = 0;
    // Euro sign, a CJK letter, an emoji, a lone continuation byte, a cut sequence, an
    // overlong slash and an encoded surrogate.
    EXPECT_EQ(cp437::fromUtf8("a\xE2\x82\xAC" "b\xE4\xB8\xAD" "c\xF0\x9F\x98\x80" "d\x80" "e\xC3",
                              &dropped),
              "abcde");
    // One for each character or broken piece, not for each byte: the three bytes of the euro sign
    // count once.
    EXPECT_EQ(dropped, 5u);
    EXPECT_EQ(cp437::fromUtf8("\xC0\xAF|\xED\xA0\x80|", &dropped), "||");
    EXPECT_GE(dropped, 2u);
}

}  // namespace
