// SPDX-License-Identifier: MIT
#pragma once

namespace tarvix {

/// Whether the X display that DISPLAY names accepts a connection.
bool x11DisplayOpens();

/// Whether Qt's Wayland platform plugin is installed and the Wayland display that
/// WAYLAND_DISPLAY names (or wayland-0) accepts a connection.
bool waylandDisplayOpens();

} // namespace tarvix
