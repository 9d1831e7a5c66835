// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace tarvix {

/// The path of the entry called name inside folder: one "/" between them ("\" on Windows), none
/// added when folder already ends in one (the root folder, a drive's "C:\"). Bytes are kept as
/// they are.
std::string joinPath(std::string_view folder, std::string_view name);

/// The same, appended to path.
void appendJoinedPath(std::string& path, std::string_view folder, std::string_view name);

} // namespace tarvix
