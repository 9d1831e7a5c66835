// SPDX-License-Identifier: MIT
#include "entrypoint.h"
#include "platformchoice.h"
#include "tarvix.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    tarvix::preferX11OnWayland();
    QApplication application(argc, argv);
    // Ties the window to its menu entry and icon on desktops that match by application id.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.tarvix.Tarvix"));
    return tarvix::runMainWindow([] { return std::make_unique<tarvix::MainForm>(); });
}
