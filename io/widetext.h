// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace tarvix {

/// UTF-16 text, as Windows holds names and arguments, as UTF-8: a surrogate without its other
/// half becomes the three bytes it would have as a code point (WTF-8), so that every name, even
/// one that is no valid UTF-16, comes back whole through wideText.
std::string utf8Text(std::u16string_view text);

/// The reverse of utf8Text; a byte that is no part of a sequence it reads becomes U+FFFD.
std::u16string wideText(std::string_view text);

} // namespace tarvix
