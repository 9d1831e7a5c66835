// SPDX-License-Identifier: MIT
#include "fieldinterface.h"

#include "ui/inttextbox.h"

#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QKeyEvent>

namespace tarvix {
namespace {

// Gives assistive technology a unit field's text to read and edit through Qt's accessibility
// interfaces. The adapter keeps no text or caret of its own; it reads them from the widget when
// asked. Edits first place the caret or selection, then send key presses one by one, so the
// field's own key handling accepts or rejects every character. The factory at the end creates the
// adapter, and interface_cast hands out its text and editing sides.
class FieldInterface : public QAccessibleWidget,
                       public QAccessibleTextInterface,
                       public QAccessibleEditableTextInterface {
public:
    explicit FieldInterface(IntTextBox* field)
        : QAccessibleWidget(field, QAccessible::EditableText)
    {
    }

    // Each base sits at its own address inside the object and a void pointer carries no type, so
    // the cast to the exact interface must happen here.
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text kind) const override
    {
        return kind == QAccessible::Value ? field()->text() : QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.selectableText = true;
        state.readOnly = field()->isReadOnly();
        state.editable = !field()->isReadOnly();
        return state;
    }

    // Text.

    void selection(int index, int* start, int* end) const override
    {
        *start = *end = 0;
        // The field has at most one selection, so an index other than 0 reports the empty range 0
        // to 0. The end is exclusive: three characters selected from 2 give 2 and 5.
        if (index == 0 && field()->hasSelectedText()) {
            *start = field()->selectionStart();
            *end = *start + field()->selectionLength();
        }
    }
    int selectionCount() const override { return field()->hasSelectedText() ? 1 : 0; }
    // Replaces a selection already there, as the field can hold only one.
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int index) override
    {
        if (index == 0)
            field()->deselect();
    }
    void setSelection(int index, int start, int end) override
    {
        if (index == 0)
            field()->setSelection(start, end - start);
    }
    int cursorPosition() const override { return field()->cursorPosition(); }
    void setCursorPosition(int position) override { field()->setCursorPosition(position); }
    QString text(int start, int end) const override
    {
        return field()->text().mid(start, end - start);
    }
    int characterCount() const override { return int(field()->text().size()); }
    QRect characterRect(int offset) const override
    {
        // From the font, as the field shows its text from the left without scrolling it back.
        const QFontMetrics metrics = field()->fontMetrics();
        const QString shown = field()->text();
        const QRect contents = field()->contentsRect().marginsRemoved(field()->textMargins());
        // The text before offset is measured as one string. With contents starting at 3 and 20
        // pixels of text before offset, left is 3 + 2 + 20 = 25. At the end of the text the width
        // is 0.
        const int left
            = contents.left() + horizontalMargin + metrics.horizontalAdvance(shown.left(offset));
        const int width = metrics.horizontalAdvance(shown.mid(offset, 1));
        const int top = contents.top() + (contents.height() - metrics.height()) / 2;
        return {field()->mapToGlobal(QPoint(left, top)), QSize(width, metrics.height())};
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        return field()->cursorPositionAt(field()->mapFromGlobal(point));
    }
    void scrollToSubstring(int start, int end) override
    {
        // The view follows the caret, so visiting end first and start last keeps the start visible
        // when the range is wider than the field. The caret stays at start.
        field()->setCursorPosition(end);
        field()->setCursorPosition(start);
    }
    // One run: the field's text has one font and one colour throughout.
    QString attributes(int offset, int* start, int* end) const override
    {
        // The position behind the last character still belongs to the run: for "1024", offset 4
        // gives 0 to 4, while offset 5 gives the empty run 5 to 5.
        const int length = characterCount();
        *start = offset < 0 || offset > length ? offset : 0;
        *end = offset < 0 || offset > length ? offset : length;
        return {};
    }
    QString textAtOffset(
        int offset, QAccessible::TextBoundaryType boundary, int* start, int* end) const override
    {
        if (offset == -2) // the caret's offset
            offset = cursorPosition();
        if (isWhole(boundary)) {
            *start = 0;
            *end = characterCount();
            return field()->text();
        }
        // Smaller units, such as characters and words, are left to Qt's default, which splits the
        // text it gets from this object.
        return QAccessibleTextInterface::textAtOffset(offset, boundary, start, end);
    }
    QString textBeforeOffset(
        int offset, QAccessible::TextBoundaryType boundary, int* start, int* end) const override
    {
        // The single line has no neighbour, which -1 for both ends reports.
        if (isWhole(boundary)) {
            *start = *end = -1;
            return {};
        }
        return QAccessibleTextInterface::textBeforeOffset(
            offset == -2 ? cursorPosition() : offset, boundary, start, end);
    }
    QString textAfterOffset(
        int offset, QAccessible::TextBoundaryType boundary, int* start, int* end) const override
    {
        if (isWhole(boundary)) {
            *start = *end = -1;
            return {};
        }
        return QAccessibleTextInterface::textAfterOffset(
            offset == -2 ? cursorPosition() : offset, boundary, start, end);
    }

    // Editable text, typed.

    void deleteText(int start, int end) override
    {
        field()->setSelection(start, end - start);
        type(Qt::Key_Backspace, QStringLiteral("\b"));
    }
    void insertText(int offset, const QString& text) override
    {
        field()->setCursorPosition(offset);
        typeText(text);
    }
    void replaceText(int start, int end, const QString& text) override
    {
        // The first accepted character replaces the selection and the rest follow it: putting "56"
        // over 1 to 3 of "1024" gives "154", then "1564". Empty text would send no key at all,
        // hence the Backspace.
        field()->setSelection(start, end - start);
        if (text.isEmpty())
            type(Qt::Key_Backspace, QStringLiteral("\b"));
        typeText(text);
    }

private:
    static constexpr int horizontalMargin = 2; // the line edit's own, left of its text

    static bool isWhole(QAccessible::TextBoundaryType boundary)
    {
        return boundary == QAccessible::LineBoundary || boundary == QAccessible::ParagraphBoundary
            || boundary == QAccessible::NoBoundary;
    }

    // The cast holds because the constructor takes nothing but an IntTextBox.
    IntTextBox* field() const { return static_cast<IntTextBox*>(widget()); }

    void type(int key, const QString& text)
    {
        // sendEvent returns after the field has handled the key, so the event can live on the
        // stack and the next character meets the updated text. Without modifiers the press takes
        // the field's path for plain characters.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(field(), &press);
    }
    void typeText(const QString& text)
    {
        // Qt's key codes for ASCII letters and digits equal their upper-case characters, so "c" is
        // sent as Key_C and resets the field midway: typing "1c" leaves "0". Other characters,
        // such as the point, are recognised by the event's text.
        for (QChar c : text)
            type(c.isLetterOrNumber() && c.unicode() < 0x80 ? int(c.toUpper().unicode())
                                                            : int(Qt::Key_unknown),
                QString(c));
    }
};

} // namespace

QAccessibleInterface* fieldInterface(const QString& className, QObject* object)
{
    // Qt also asks with the names of base classes; null lets it go on to other factories.
    if (className == QLatin1String(IntTextBox::staticMetaObject.className()))
        return new FieldInterface(static_cast<IntTextBox*>(object));
    return nullptr;
}

} // namespace tarvix
