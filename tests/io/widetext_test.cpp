// SPDX-License-Identifier: MIT
#include "io/widetext.h"

#include <gtest/gtest.h>

namespace tarvix {
namespace {

// Checks utf8Text and wideText against each other and against fixed bytes. Lone surrogates must
// survive the round trip, while malformed UTF-8 turns into U+FFFD.
TEST(WideText, EveryNameComesBackWhole)
{
    const std::u16string names[] = {
        u"report.txt",
        u"Gr\u00fc\u00dfe \u65e5\u672c",
        u"\U0001f4be disk", // a pair of surrogates
        u"lone \xd800 high",
        u"lone \xdc00 low",
        u"reversed \xdc00\xd800",
        std::u16string(1, u'\0') + u"after a nul",
    };
    for (const std::u16string& name : names)
        EXPECT_EQ(wideText(utf8Text(name)), name) << utf8Text(name);
}

TEST(WideText, WritesUtf8AndSurrogatesAlone)
{
    EXPECT_EQ(utf8Text(u"\u00fc\U0001f4be"), "\xc3\xbc\xf0\x9f\x92\xbe");
    // The three-byte pattern applied to a surrogate, which strict UTF-8 forbids.
    EXPECT_EQ(utf8Text(u"\xd800x"), "\xed\xa0\x80x");
}

TEST(WideText, ABrokenSequenceBecomesTheReplacementCharacter)
{
    // The literal is split because \xffb would be read as one escape.
    EXPECT_EQ(wideText("a\xff"
                       "b"),
        u"a\ufffdb");
    EXPECT_EQ(wideText("\xc3"), u"\ufffd");
    // One replacement for each byte, not for each sequence.
    EXPECT_EQ(wideText("\xc0\xaf"), u"\ufffd\ufffd"); // overlong
    EXPECT_EQ(wideText("\xf4\x90\x80\x80"), u"\ufffd\ufffd\ufffd\ufffd"); // past U+10FFFF
}

} // namespace
} // namespace tarvix
