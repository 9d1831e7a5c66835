// SPDX-License-Identifier: MIT
#include "platformstart.h"

#include <QGuiApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace tarvix {
namespace {

// A context's texts may be gone by the time the message is printed; absent ones stay absent.
using ContextText = std::optional<std::string>;

// Null and empty stay distinct: null becomes nullopt, while "" becomes a present, empty string.
ContextText keep(const char* text)
{
    return text != nullptr ? ContextText(text) : std::nullopt;
}

// The pointer leads into text's own storage, so it is good only while that text lives unchanged.
const char* pointerOf(const ContextText& text)
{
    return text ? text->c_str() : nullptr;
}

struct HeldMessage {
    QtMsgType type;
    ContextText file, function, category;
    int line;
    QString text;
};

// Guards held, since Qt calls the message handler on whichever thread logs.
QMutex heldLock;
std::vector<HeldMessage> held;
QtMessageHandler printer = nullptr; // the handler before ours, which prints

[[noreturn]] void noDisplay()
{
    const char* const platform = std::getenv("QT_QPA_PLATFORM");
    std::fprintf(stderr, "tarvix: cannot open a display: Qt's platform \"%s\" does not start\n",
        platform != nullptr ? platform : "");
    // Inside Qt's own start: nothing half made is torn down.
    ::_exit(1);
}

// Qt's message handler from the constructor until release. Qt aborts once a handler returns from a
// fatal message, so noDisplay ends the process before that.
void hold(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtFatalMsg)
        noDisplay();
    const QMutexLocker locked(&heldLock);
    held.push_back({type, keep(context.file), keep(context.function), keep(context.category),
        context.line, text});
}

} // namespace

PlatformStart::PlatformStart()
{
    printer = qInstallMessageHandler(hold);
}

PlatformStart::~PlatformStart()
{
    release();
}

// Does its work once: from started, or from the destructor if started was not reached. The earlier
// handler goes back first, so that messages logged from then on are printed directly.
void PlatformStart::release()
{
    if (released_)
        return;
    released_ = true;
    qInstallMessageHandler(printer);
    std::vector<HeldMessage> messages;
    {
        const QMutexLocker locked(&heldLock);
        // Taken out under the lock and printed after it is let go, so that printer does not run
        // while heldLock is held.
        messages.swap(held);
    }
    for (const HeldMessage& m : messages) {
        const QMessageLogContext context(
            pointerOf(m.file), m.line, pointerOf(m.function), pointerOf(m.category));
        printer(m.type, context, m.text);
    }
}

void PlatformStart::started()
{
    if (QGuiApplication::screens().isEmpty())
        noDisplay();
    release();
}

} // namespace tarvix
