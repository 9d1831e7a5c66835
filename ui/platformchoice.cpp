// SPDX-License-Identifier: MIT
#include "platformchoice.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace tarvix {

// Settles which Qt platform the program starts on before Qt itself is started. choosePlatform only
// decides, from a text and two probes passed in, while choosePlatformForSession feeds it the real
// environment and displays and writes the result back. With nothing named, X11 is tried before
// Wayland.
Platform choosePlatform(const char* chosenPlatform, const std::function<bool()>& x11Opens,
    const std::function<bool()>& waylandOpens)
{
    if (chosenPlatform != nullptr && *chosenPlatform != '\0') {
        const auto opens = [&](std::string_view name) {
            if (name == "xcb")
                return x11Opens();
            if (name.starts_with("wayland"))
                return waylandOpens();
            return !name.empty(); // offscreen, vnc, eglfs: no display to probe
        };
        // Qt tries the platforms of "wayland;xcb" in turn, each without its ":options", and
        // aborts when none opens.
        for (std::string_view rest = chosenPlatform; !rest.empty();) {
            // With "wayland:opt;xcb" the first entry is "wayland:opt", probed as "wayland", and
            // rest becomes "xcb". That last entry has no semicolon after it, so min keeps the
            // removal within rest and the loop ends.
            const std::string_view entry = rest.substr(0, rest.find(';'));
            rest.remove_prefix(std::min(rest.size(), entry.size() + 1));
            if (opens(entry.substr(0, entry.find(':'))))
                return Platform::AsChosen;
        }
        return Platform::None;
    }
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
        // Qt reads the variable when the application is constructed. The 1 lets this replace a
        // value that is set but empty, which choosePlatform treats like an unset one.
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
