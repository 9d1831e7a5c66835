// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace tarvix {

/// Appends text to json as a JSON string. UTF-8 passes as it is; every byte that is not part
/// of valid UTF-8 becomes the escape \udcXX of its value XX (0x80 to 0xff), which keeps every
/// byte of a file name and reads back with Python's "surrogateescape".
void appendJsonString(std::string& json, std::string_view text);

} // namespace tarvix
