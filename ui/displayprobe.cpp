// SPDX-License-Identifier: MIT
#include "displayprobe.h"

#include <QDir>
#include <QLibraryInfo>
#include <QStringList>
#include <cstdlib>
#include <dlfcn.h>
#include <xcb/xcb.h>

namespace tarvix {
namespace {

// Where Qt looks for platform plugins before the application exists.
bool waylandPluginInstalled()
{
    QStringList folders = qEnvironmentVariable("QT_PLUGIN_PATH").split(u':', Qt::SkipEmptyParts);
    folders.append(QLibraryInfo::path(QLibraryInfo::PluginsPath));
    for (const QString& folder : folders) {
        if (!QDir(folder + QStringLiteral("/platforms"))
                 .entryList({QStringLiteral("libqwayland-*.so")}, QDir::Files)
                 .isEmpty())
            return true;
    }
    return false;
}

// The Wayland client library is loaded only here, when there is a Wayland display to try:
// linked, it would be loaded at every start on X for nothing. It stays loaded for Qt's plugin.
bool waylandDisplayAccepts()
{
    void* const library = dlopen("libwayland-client.so.0", RTLD_LAZY | RTLD_LOCAL);
    if (library == nullptr)
        return false;
    using Connect = void* (*)(const char* name);
    using Disconnect = void (*)(void* display);
    const auto connect = reinterpret_cast<Connect>(dlsym(library, "wl_display_connect"));
    const auto disconnect = reinterpret_cast<Disconnect>(dlsym(library, "wl_display_disconnect"));
    if (connect == nullptr || disconnect == nullptr)
        return false;
    void* const display = connect(nullptr);
    if (display == nullptr)
        return false;
    disconnect(display);
    return true;
}

} // namespace

DisplayProbe::~DisplayProbe()
{
    close();
}

bool DisplayProbe::x11Opens()
{
    close();
    // The whole handshake, so that a display that refuses us (authorisation) counts as closed.
    x11 = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x11) == 0)
        return true;
    close();
    return false;
}

void DisplayProbe::close()
{
    if (x11 != nullptr)
        xcb_disconnect(x11);
    x11 = nullptr;
}

bool DisplayProbe::waylandOpens()
{
    // Unnamed, a Wayland display is only a guess at wayland-0, and libwayland prints its own
    // line when it cannot even find the folder of that socket.
    const char* name = std::getenv("WAYLAND_DISPLAY");
    const bool named = name != nullptr && *name != '\0';
    const bool handedOver = std::getenv("WAYLAND_SOCKET") != nullptr;
    if ((!named && !handedOver) || !waylandPluginInstalled())
        return false;
    // A socket the compositor handed over can be connected only once: it is left to Qt.
    if (handedOver)
        return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (name[0] != '/' && (runtime == nullptr || *runtime == '\0'))
        return false;
    return waylandDisplayAccepts();
}

} // namespace tarvix
