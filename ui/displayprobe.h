// SPDX-License-Identifier: MIT
#pragma once

struct xcb_connection_t;

namespace tarvix {

/// Finds out which displays of the session accept a connection. An X display it opened stays
/// open until close(), so that Qt connects while the server still has a client: an X server
/// whose last client leaves resets and turns new connections away meanwhile.
class DisplayProbe {
public:
    DisplayProbe() = default;
    DisplayProbe(const DisplayProbe&) = delete;
    DisplayProbe& operator=(const DisplayProbe&) = delete;
    ~DisplayProbe();

    /// Whether the X display that DISPLAY names accepts a connection.
    bool x11Opens();

    /// Whether Qt's Wayland platform plugin is installed and the Wayland display that
    /// WAYLAND_DISPLAY names accepts a connection, or WAYLAND_SOCKET hands one over. Prints
    /// nothing.
    static bool waylandOpens();

    void close();

private:
    xcb_connection_t* x11 = nullptr;
};

} // namespace tarvix
