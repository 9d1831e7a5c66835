// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace tarvix {

/// The path of the entry called name inside folder: one "/" between them, none added when folder
/// already ends in "/" (the root folder). Bytes are kept as they are.
std::string joinPath(std::string_view folder, std::string_view name);

} // namespace tarvix
