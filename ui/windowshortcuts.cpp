// SPDX-License-Identifier: MIT
#include "windowshortcuts.h"

#include "ui/eventguard.h"
#include "ui/tarvix.h"

#include <QKeySequence>
#include <QShortcut>

namespace tarvix {

void addWindowShortcuts(MainForm& form)
{
    // None of these keys types a character or is a line edit's own binding, so the unit fields
    // leave them to the window.
    const auto add = [&form](QKeySequence keys, auto command) {
        auto* const shortcut = new QShortcut(keys, &form);
        QObject::connect(shortcut, &QShortcut::activated, &form, form.command(command));
    };
    add(Qt::CTRL | Qt::Key_O, &MainForm::fileClick);
    add(Qt::CTRL | Qt::Key_S, &MainForm::saveToFile);
    add(Qt::CTRL | Qt::SHIFT | Qt::Key_C, &MainForm::copyAll);
    add(Qt::Key_F1, &MainForm::helpClick);
    add(Qt::CTRL | Qt::Key_Q, &MainForm::close);
}

} // namespace tarvix
