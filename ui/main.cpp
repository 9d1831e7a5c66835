// SPDX-License-Identifier: MIT
#include "ui/entrypoint.h"
#include "ui/platformchoice.h"
#include "ui/platformstart.h"
#include "ui/tarvix.h"

#include <QApplication>
#include <csignal>
#include <cstdio>

int main(int argc, char* argv[])
{
    // Qt aborts when its platform finds no display; a missing display is the user's to mend.
    tarvix::DisplayProbe displays;
    if (!tarvix::choosePlatformForSession(displays)) {
        std::fputs("tarvix: cannot open a display (is DISPLAY or WAYLAND_DISPLAY set?)\n", stderr);
        return 1;
    }
    // A file-size limit then fails a save with the error box, instead of killing the window.
    std::signal(SIGXFSZ, SIG_IGN);
    tarvix::PlatformStart platformStart;
    QApplication application(argc, argv);
    platformStart.started();
    displays.close();
    // Ties the window to its menu entry and icon on desktops that match by application id.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.tarvix"));
    return tarvix::runMainWindow([] { return std::make_unique<tarvix::MainForm>(); });
}
