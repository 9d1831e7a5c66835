// SPDX-License-Identifier: MIT
#include "platformchoice.h"

#include <cstdlib>
#include <string_view>

namespace tarvix {
namespace {

bool isSet(const char* value)
{
    return value != nullptr && *value != '\0';
}

} // namespace

bool prefersX11(const char* chosenPlatform, const char* sessionType, const char* waylandDisplay)
{
    if (isSet(chosenPlatform))
        return false;
    return (isSet(sessionType) && std::string_view(sessionType) == "wayland")
        || isSet(waylandDisplay);
}

void preferX11OnWayland()
{
    if (prefersX11(std::getenv("QT_QPA_PLATFORM"), std::getenv("XDG_SESSION_TYPE"),
            std::getenv("WAYLAND_DISPLAY")))
        setenv("QT_QPA_PLATFORM", "xcb", 1);
}

} // namespace tarvix
