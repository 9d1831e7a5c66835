// SPDX-License-Identifier: MIT
#include "windowshortcuts.h"

#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

namespace tarvix {

void addWindowShortcuts(QWidget& window, const ShortcutCommands& commands)
{
    // None of these keys types a character or is a line edit's own binding, so the unit fields
    // leave them to the window.
    const auto add = [&window](QKeySequence keys, const std::function<void()>& command) {
        auto* const shortcut = new QShortcut(keys, &window);
        QObject::connect(shortcut, &QShortcut::activated, &window, command);
    };
    add(Qt::CTRL | Qt::Key_O, commands.file);
    add(Qt::CTRL | Qt::Key_S, commands.save);
    add(Qt::CTRL | Qt::SHIFT | Qt::Key_C, commands.copyAll);
    add(Qt::Key_F1, commands.help);
    add(Qt::CTRL | Qt::Key_Q, commands.close);
}

} // namespace tarvix
