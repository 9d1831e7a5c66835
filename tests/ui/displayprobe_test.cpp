// SPDX-License-Identifier: MIT
// The display probe on a real X server of its own (xvfb-run), with no other client.
#include "ui/displayprobe.h"

#include <QTest>
#include <xcb/xcb.h>

using namespace tarvix;

class DisplayProbeTest : public QObject {
    Q_OBJECT

private slots:
    // An X server whose last client leaves resets and turns new connections away for a moment:
    // Qt's own connection, made right after the probe, must find the probe's still open.
    void anOpenProbeKeepsTheServerAcceptingConnections()
    {
        DisplayProbe displays;
        QVERIFY(displays.x11Opens());
        int refused = 0;
        for (int i = 0; i < 100; ++i) {
            xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
            refused += xcb_connection_has_error(connection) != 0 ? 1 : 0;
            xcb_disconnect(connection);
        }
        QCOMPARE(refused, 0);
    }

    void noDisplayNamedOpensNone()
    {
        const QByteArray display = qgetenv("DISPLAY");
        qunsetenv("DISPLAY");
        DisplayProbe displays;
        const bool opens = displays.x11Opens();
        qputenv("DISPLAY", display);
        QVERIFY(!opens);
    }
};

QTEST_APPLESS_MAIN(DisplayProbeTest)
#include "displayprobe_test.moc"
