// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace tarvix {

/// path, a UTF-8 path as the user gave it, as the UTF-16 path that reaches it at any length:
/// made whole and absolute, with the \\?\ prefix (\\?\UNC\ for a share), so that no length
/// limit applies. Empty when the path cannot be made whole.
std::wstring longPath(std::string_view path);

/// folder's long path with name below it.
std::wstring longPathBelow(const std::wstring& folder, std::wstring_view name);

} // namespace tarvix
