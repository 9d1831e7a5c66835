// SPDX-License-Identifier: MIT
#include "cli/shellquote.h"

#include <gtest/gtest.h>
#include <string>

namespace tarvix {
namespace {

// Checks shellQuoted and quotedIfUnsafe against one table of names, each with its quoted form
// written out in full. shellQuoted must quote every name, while quotedIfUnsafe must do so only for
// the rows marked unsafe and return the others unchanged. The table depends on the platform:
// PowerShell quoting on Windows, and elsewhere single quotes with $'...' pieces for control
// characters and bytes that are not valid UTF-8.
TEST(ShellQuoted, EscapesWhatCouldBreakALineAndKeepsTheRest)
{
    const struct {
        const char* row;
        // Strings rather than char pointers, so that a name can hold a NUL, as one of the Windows
        // rows does.
        std::string name, quoted;
        // Not the same as needing quotes in a shell: a space or a quote leaves this false, a
        // control character or invalid UTF-8 makes it true.
        bool unsafe;
    } rows[] = {
#if defined(_WIN32)
        // As PowerShell reads them back.
        {"plain", "C:\\a b\\file.txt", "'C:\\a b\\file.txt'", false},
        {"a line break inside", "x\ny", "\"x`ny\"", true},
        {"a run of controls", "a\t\x1b[31m", "\"a`t$([char]0x1B)[31m\"", true},
        {"delete", "a\x7f", "\"a$([char]0x7F)\"", true},
        {"a nul", std::string("a\0b", 3), "\"a`0b\"", true},
        {"a quote", "it's", "'it''s'", false},
        {"a typographic quote", "it\xe2\x80\x99s", "'it\xe2\x80\x99\xe2\x80\x99s'", false},
        {"what a double quote escapes", "$x`\"\xe2\x80\x9c\n", "\"`$x```\"`\xe2\x80\x9c`n\"", true},
        {"UTF-8 text", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80",
            "'caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80'", false},
        {"a surrogate alone in a name", "a\xed\xa0\x80", "\"a$([char]0xD800)\"", true},
        {"a byte that is no UTF-8", "caf\xe9", "\"caf$([char]0xFFFD)\"", true},
        {"a C1 control in UTF-8", "a\xc2\x9b", "\"a$([char]0x9B)\"", true},
#else
        {"plain", "/tmp/a b/file.txt", "'/tmp/a b/file.txt'", false},
        {"a line break inside", "x\ny", "'x'$'\\n''y'", true},
        {"first and last", "\nx\r", "''$'\\n''x'$'\\r'", true},
        {"a run of controls", "a\t\x1b[31m", "'a'$'\\t\\033''[31m'", true},
        {"delete", "a\x7f", "'a'$'\\177'", true},
        {"a quote", "it's", "'it'\\''s'", false},
        {"UTF-8 text", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80",
            "'caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80'", false},
        {"a byte that is no UTF-8", "caf\xe9", "'caf'$'\\351'", true},
        {"a cut sequence", "\xe2\x82", "''$'\\342\\202'", true},
        {"an overlong slash", "\xc0\xaf", "''$'\\300\\257'", true},
        {"a C1 control in UTF-8", "a\xc2\x9b", "'a'$'\\302\\233'", true},
        {"a quote after a control", "\n'", "''$'\\n'''\\'''", true},
#endif
    };
    for (const auto& r : rows) {
        EXPECT_EQ(shellQuoted(r.name), r.quoted) << r.row;
        // For it's the result is it's itself, though shellQuoted changes it; for x\ny both
        // functions give the same quoted text.
        EXPECT_EQ(quotedIfUnsafe(r.name), r.unsafe ? r.quoted : r.name) << r.row;
    }
}

} // namespace
} // namespace tarvix
