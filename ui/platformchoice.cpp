// SPDX-License-Identifier: MIT
#include "platformchoice.h"

#include <cstdlib>

namespace tarvix {

Platform choosePlatform(const char* chosenPlatform, const std::function<bool()>& x11Opens,
    const std::function<bool()>& waylandOpens)
{
    if (chosenPlatform != nullptr && *chosenPlatform != '\0')
        return Platform::AsChosen;
    if (x11Opens())
        return Platform::X11;
    if (waylandOpens())
        return Platform::Wayland;
    return Platform::None;
}

bool choosePlatformForSession(DisplayProbe& displays)
{
    const auto x11Opens = [&displays] { return displays.x11Opens(); };
    switch (choosePlatform(std::getenv("QT_QPA_PLATFORM"), x11Opens, DisplayProbe::waylandOpens)) {
    case Platform::AsChosen:
        return true;
    case Platform::X11:
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        return true;
    case Platform::Wayland:
        setenv("QT_QPA_PLATFORM", "wayland", 1);
        return true;
    case Platform::None:
        return false;
    }
    return false;
}

} // namespace tarvix
