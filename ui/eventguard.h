// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <functional>
#include <utility>

class QObject;

namespace tarvix {

/// The dialog for an error that escaped an event handler of context's window: shows text and
/// lets the user continue (true) or quit (false).
bool continueAfterError(const QObject* context, const QString& text);

/// Runs an event handler of context, a window or an object inside one. An error it raises never
/// reaches the toolkit: it is shown in continueAfterError, and quitting there ends the
/// application's event loop with exit code 1.
void runGuarded(const QObject* context, const std::function<void()>& handler) noexcept;

/// An event handler of context that fails without raising an error: shown as runGuarded shows
/// an error it catches, with the same way out.
void reportHandlerError(const QObject* context, const QString& text) noexcept;

/// A slot that runs object's handler, a member function taking no arguments, under runGuarded;
/// whatever the signal carries is ignored.
template <class Object, class Handler> auto guarded(Object* object, Handler handler)
{
    return
        [object, handler](auto&&...) { runGuarded(object, [&] { std::invoke(handler, object); }); };
}

} // namespace tarvix
