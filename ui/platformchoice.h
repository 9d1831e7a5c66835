// SPDX-License-Identifier: MIT
#pragma once

namespace tarvix {

/// Whether to ask for the X11 platform (XWayland): on a Wayland session, unless the user chose a
/// platform, because a window can place itself and stay on top only on X11. The arguments are
/// the values of QT_QPA_PLATFORM, XDG_SESSION_TYPE and WAYLAND_DISPLAY, null when unset.
bool prefersX11(const char* chosenPlatform, const char* sessionType, const char* waylandDisplay);

/// Sets QT_QPA_PLATFORM to "xcb" where prefersX11 says so; call before the application exists.
void preferX11OnWayland();

} // namespace tarvix
