// SPDX-License-Identifier: MIT
#pragma once

#include <QIcon>

namespace tarvix {

/// The program's icon in every size built into it, rendered from the same picture as the icons
/// the desktop's menus show.
QIcon programIcon();

} // namespace tarvix
