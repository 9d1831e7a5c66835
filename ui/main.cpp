// SPDX-License-Identifier: MIT
#include "entrypoint.h"
#include "platformchoice.h"
#include "tarvix.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    tarvix::preferX11OnWayland();
    QApplication application(argc, argv);
    return tarvix::runMainWindow([] { return std::make_unique<tarvix::MainForm>(); });
}
