// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace tarvix {

/// name as GNU tools quote a file name in their messages, so that it reads back in a shell and
/// can never break or forge a line: between single quotes, a quote written '\'', and every
/// control character or byte that is no UTF-8 text written outside them as $'\n' or $'\033'.
/// "x\ny" gives 'x'$'\n''y'.
/// On Windows, as PowerShell reads it back: between single quotes, a quote doubled; or, where
/// something must be escaped, between double quotes with PowerShell's escapes ("x`ny", a lone
/// surrogate of a name $([char]0xD800)).
std::string shellQuoted(std::string_view name);

/// name as it is when it holds nothing that shellQuoted() escapes, else shellQuoted(name).
std::string quotedIfUnsafe(std::string_view name);

} // namespace tarvix
