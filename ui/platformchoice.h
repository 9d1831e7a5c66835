// SPDX-License-Identifier: MIT
#pragma once

#include "ui/displayprobe.h"

#include <functional>

namespace tarvix {

/// Where the window goes.
enum class Platform {
    AsChosen, ///< QT_QPA_PLATFORM names one that opens, or that needs no display: it stands.
    X11, ///< an X display opens (on Wayland through XWayland): Always on Top needs X11.
    Wayland, ///< only a Wayland display opens: the compositor may ignore Always on Top.
    None, ///< no display opens.
};

/// Chooses the platform from QT_QPA_PLATFORM (null when unset) and two probes, each called
/// only when the choice depends on it. A QT_QPA_PLATFORM of displays none of which opens
/// ("xcb", "wayland;xcb") is None, as Qt would abort.
Platform choosePlatform(const char* chosenPlatform, const std::function<bool()>& x11Opens,
    const std::function<bool()>& waylandOpens);

/// Probes this session's displays and sets QT_QPA_PLATFORM to the choice; call before the
/// application exists, and close the probe once it does. Returns false when no display opens.
bool choosePlatformForSession(DisplayProbe& displays);

} // namespace tarvix
