// SPDX-License-Identifier: MIT
// The display probe on a real X server of its own (xvfb-run), with no other client.
#include "ui/displayprobe.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <cstdio>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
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

    // Qt's Wayland platform would only guess at wayland-0: a display nobody named is none, and
    // where no runtime folder is set the probe prints nothing, as libwayland would.
    void anUnnamedWaylandDisplayIsNone_data()
    {
        QTest::addColumn<bool>("runtimeFolder");
        QTest::addColumn<QByteArray>("waylandDisplay");
        QTest::newRow("a socket wayland-0 that nobody names") << true << QByteArray();
        QTest::newRow("no runtime folder") << false << QByteArray();
        QTest::newRow("no runtime folder for a named one") << false << QByteArray("wayland-0");
    }

    void anUnnamedWaylandDisplayIsNone()
    {
        QFETCH(bool, runtimeFolder);
        QFETCH(QByteArray, waylandDisplay);
        QTemporaryDir runtime;
        QVERIFY(runtime.isValid());
        const QByteArray socketPath = QFile::encodeName(runtime.filePath("wayland-0"));
        const int listening = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, socketPath.constData(), sizeof address.sun_path - 1);
        QCOMPARE(::bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        QCOMPARE(::listen(listening, 4), 0);

        const QByteArray saved[] = {qgetenv("XDG_RUNTIME_DIR"), qgetenv("WAYLAND_DISPLAY")};
        if (runtimeFolder)
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        else
            qunsetenv("XDG_RUNTIME_DIR");
        if (waylandDisplay.isNull())
            qunsetenv("WAYLAND_DISPLAY");
        else
            qputenv("WAYLAND_DISPLAY", waylandDisplay);
        qunsetenv("WAYLAND_SOCKET");
        // What the probe writes to stderr, caught in a file.
        QTemporaryFile said;
        QVERIFY(said.open());
        std::fflush(stderr);
        const int err = ::dup(STDERR_FILENO);
        ::dup2(said.handle(), STDERR_FILENO);
        const bool opens = DisplayProbe::waylandOpens();
        std::fflush(stderr);
        ::dup2(err, STDERR_FILENO);
        ::close(err);
        ::close(listening);
        const char* names[] = {"XDG_RUNTIME_DIR", "WAYLAND_DISPLAY"};
        for (int i = 0; i < 2; ++i)
            saved[i].isNull() ? qunsetenv(names[i]) : qputenv(names[i], saved[i]);
        QVERIFY(!opens);
        QVERIFY(said.seek(0));
        QCOMPARE(said.readAll(), QByteArray());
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
