// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

class QMimeData;

namespace tarvix {

/// The local files and folders that dragged data lists, in its order, as the bytes of their
/// paths; nothing when it lists none.
std::vector<std::string> localPaths(const QMimeData& data);

} // namespace tarvix
