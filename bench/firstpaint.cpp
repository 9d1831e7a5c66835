// SPDX-License-Identifier: MIT
// Preloaded into a Qt program: once its first paint has been drawn and flushed, writes the
// CLOCK_MONOTONIC time of that moment to standard output ("painted NANOSECONDS") and ends the
// program at once, so that the program itself needs no hook for the start-up benchmark.
#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace {

class FirstPaint : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType() && !seen) {
            seen = true;
            // Queued: the window's other widgets are painted and flushed in the same pass.
            QMetaObject::invokeMethod(this, &FirstPaint::report, Qt::QueuedConnection);
        }
        return false;
    }

private:
    static void report()
    {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        char line[64];
        const int length = std::snprintf(line, sizeof line, "painted %lld\n",
            static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
        if (length > 0 && write(STDOUT_FILENO, line, static_cast<size_t>(length)) < 0)
            _exit(2);
        _exit(0);
    }

    bool seen = false;
};

void watchFirstPaint()
{
    QCoreApplication::instance()->installEventFilter(new FirstPaint);
}

// Runs as the application object is made, before the program's own code goes on.
struct Registration {
    Registration() { qAddPreRoutine(watchFirstPaint); }
} registration;

} // namespace
