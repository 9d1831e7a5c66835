// SPDX-License-Identifier: MIT
#include "cli/shellquote.h"

#include <gtest/gtest.h>
#include <string>

namespace tarvix {
namespace {

TEST(ShellQuoted, EscapesWhatCouldBreakALineAndKeepsTheRest)
{
    const struct {
        const char* row;
        std::string name, quoted;
        bool unsafe;
    } rows[] = {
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
    };
    for (const auto& r : rows) {
        EXPECT_EQ(shellQuoted(r.name), r.quoted) << r.row;
        EXPECT_EQ(quotedIfUnsafe(r.name), r.unsafe ? r.quoted : r.name) << r.row;
    }
}

} // namespace
} // namespace tarvix
