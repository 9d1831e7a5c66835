// SPDX-License-Identifier: MIT
#pragma once

namespace tarvix {

/// Watches Qt's platform start while it lives. A platform that cannot open its display (eglfs
/// without a graphics device, linuxfb without a frame buffer, a name no plugin has) makes Qt
/// print lines of its own and abort, or leaves the application without a screen; then the
/// program says so in one line and ends with exit code 1. Qt's messages meanwhile are held,
/// and printed as they would have been once the platform has started.
class PlatformStart {
public:
    PlatformStart();
    PlatformStart(const PlatformStart&) = delete;
    PlatformStart& operator=(const PlatformStart&) = delete;
    ~PlatformStart();

    /// Call once the application exists: ends the program as above when it has no screen, and
    /// prints the held messages otherwise.
    void started();

private:
    void release();

    bool released_ = false;
};

} // namespace tarvix
