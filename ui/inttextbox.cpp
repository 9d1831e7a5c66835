// SPDX-License-Identifier: MIT
#include "inttextbox.h"

#include "ui/pastednumber.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QMetaMethod>
#include <QMouseEvent>
#include <algorithm>

namespace tarvix {
namespace {

enum class Reaction { Pass, Reset, Reject };

// The character a key enters: where the locale writes a decimal comma, the comma (also from the
// keypad's decimal key) enters as the point the fields hold.
QString enteredBy(const QKeyEvent& event, bool decimalComma)
{
    return decimalComma && event.text() == u"," ? QStringLiteral(".") : event.text();
}

// Decided from the entered character, whatever the keyboard layout took to produce it: on some
// layouts the digits and the point need Shift.
Reaction reactionTo(const QKeyEvent& event, const QString& typed, const QString& current)
{
    // Navigation keys produce no character, or on some platforms a control character.
    if (typed.isEmpty() || event.key() == Qt::Key_Delete || event.key() == Qt::Key_Tab
        || event.key() == Qt::Key_Backtab)
        return Reaction::Pass;
    if (typed.size() != 1)
        return Reaction::Reject;
    const QChar c = typed.front();
    if (c >= u'1' && c <= u'9')
        return Reaction::Pass;
    if (c == u'0') {
        const bool onlyZeros
            = std::all_of(current.begin(), current.end(), [](QChar d) { return d == u'0'; });
        return onlyZeros ? Reaction::Reject : Reaction::Pass;
    }
    if (c == u'.')
        return current.contains(u'.') ? Reaction::Reject : Reaction::Pass;
    if (event.modifiers() & Qt::ShiftModifier)
        return Reaction::Reject;
    if (c == u'\b')
        return Reaction::Pass;
    if (c == u'c' || c == u'C') // C with Caps Lock on arrives as "C" without Shift
        return Reaction::Reset;
    return Reaction::Reject;
}

} // namespace

IntTextBox::IntTextBox(QWidget* parent)
    : QLineEdit(parent)
    , decimalComma_(QLocale().decimalPoint() == u",")
{
    // An input method would insert its text without a key press, past the filter; a dropped text
    // would pass the entry limit. Both are input this field does not take.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setAcceptDrops(false);
}

void IntTextBox::showText(const QString& text)
{
    setText(text);
    if (hasFocus() && text == u"0")
        selectAll(); // so that the next digit replaces the zero, as after the C key
    else
        setCursorPosition(0);
}

void IntTextBox::pasteFitting()
{
    insertFitting(QGuiApplication::clipboard()->text());
}

void IntTextBox::insertFitting(const QString& pasted)
{
    const QString insertion = pastedNumber(pasted, decimalComma_);
    if (isReadOnly() || (insertion.isEmpty() && !hasSelectedText()))
        return;
    if (text().size() - selectionLength() + insertion.size() > entryLimit_) {
        const qsizetype at = hasSelectedText() ? selectionStart() : cursorPosition();
        emit pasteRefused(QString(text()).replace(at, selectionLength(), insertion));
        return;
    }
    endUndoStep(); // replacing a selection is a step of its own already
    insert(insertion);
    endUndoStep();
}

void IntTextBox::endUndoStep()
{
    // The line edit starts a new undo step where its caret moves, and otherwise only in its own
    // paste: a move away and back keeps a paste apart from the typing before and after it.
    if (hasSelectedText() || text().isEmpty())
        return;
    const int caret = cursorPosition();
    setCursorPosition(caret > 0 ? caret - 1 : caret + 1);
    setCursorPosition(caret);
}

void IntTextBox::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // The field that has the focus when the window starts or comes back holds the zero the
    // program wrote there; a click places the caret itself.
    if (event->reason() != Qt::MouseFocusReason && text() == u"0")
        selectAll();
}

bool IntTextBox::event(QEvent* event)
{
    // A character typed without Ctrl or Alt is never a shortcut in this window, and the key
    // filter decides on it: claiming it at once spares the line edit its walk through every
    // standard key binding on each keystroke.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<const QKeyEvent*>(event);
        if (!(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && key->text().size() == 1
            && key->text().front().isPrint()) {
            event->accept();
            return true;
        }
    }
    return QLineEdit::event(event);
}

void IntTextBox::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Paste)) {
        pasteFitting();
        return;
    }
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) {
        // Left to the line edit's shortcuts and editing keys, which it finds by key, but never a
        // character: it would insert the text of Alt+H or of AltGr held as Ctrl and Alt.
        QKeyEvent keyOnly(event->type(), event->key(), event->modifiers(), event->nativeScanCode(),
            event->nativeVirtualKey(), event->nativeModifiers(), QString(), event->isAutoRepeat(),
            event->count());
        QLineEdit::keyPressEvent(&keyOnly);
        event->setAccepted(keyOnly.isAccepted());
        return;
    }
    const QString entered = enteredBy(*event, decimalComma_);
    switch (reactionTo(*event, entered, text())) {
    case Reaction::Pass:
        if (!entered.isEmpty() && entered.front().isPrint()) {
            if (text().size() - selectionLength() + entered.size() > entryLimit_)
                return;
            // A digit or the point: inserted as the line edit would, without its walk through
            // every standard key binding first. The key's release restarts the caret's blinking.
            insert(entered);
            return;
        }
        QLineEdit::keyPressEvent(event);
        return;
    case Reaction::Reset:
        // An edit, not setText, which would forget the undo history: Ctrl+Z brings the text back.
        selectAll();
        insert(QStringLiteral("0"));
        if (testAttribute(Qt::WA_WState_Created))
            selectAll();
        emit resetByKey();
        return;
    case Reaction::Reject:
        return;
    }
}

void IntTextBox::contextMenuEvent(QContextMenuEvent* event)
{
    // The standard menu's paste entry is the one connected to the line edit's own, unlimited
    // paste; the toolkit connects it by signature, so only its meta-methods can take it away.
    static const QMetaMethod triggered = QMetaMethod::fromSignal(&QAction::triggered);
    static const QMetaMethod unlimitedPaste
        = QLineEdit::staticMetaObject.method(QLineEdit::staticMetaObject.indexOfSlot("paste()"));
    QMenu* const menu = createStandardContextMenu();
    for (QAction* action : menu->actions()) {
        if (disconnect(action, triggered, this, unlimitedPaste))
            connect(action, &QAction::triggered, this, &IntTextBox::pasteFitting);
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void IntTextBox::mouseReleaseEvent(QMouseEvent* event)
{
    // The middle button pastes the X11 selection.
    if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
        // Into a field that shows only its zero, the paste is the value, as a typed digit is.
        if (text() == u"0")
            selectAll();
        else
            deselect();
        insertFitting(QGuiApplication::clipboard()->text(QClipboard::Selection));
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

} // namespace tarvix
