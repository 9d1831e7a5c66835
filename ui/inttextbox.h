// SPDX-License-Identifier: MIT
#pragma once

#include <QLineEdit>

namespace tarvix {

/// A unit field's text box: lets the user type decimal digits and one point (a comma too, where
/// the locale at construction writes a decimal comma), resets itself to "0" on the C key, reads a
/// pasted number as people copy it, and limits what is typed or pasted, never what the program
/// sets: a paste that does not fit whole is refused, as a cut number would be another number.
class IntTextBox : public QLineEdit {
    Q_OBJECT

public:
    explicit IntTextBox(QWidget* parent = nullptr);

    /// The most characters the user can bring in by typing or pasting.
    void setEntryLimit(int characters) { entryLimit_ = characters; }
    int entryLimit() const { return entryLimit_; }

    /// Writes text as the program does: never cut, and shown from its first character, as
    /// setText alone would leave the view at the end of a text longer than the field; a "0" in
    /// the field that has the focus is selected, so that the next digit replaces it.
    void showText(const QString& text);

    /// Pastes the number in the clipboard text's first line where the entry limit leaves room
    /// for all of it; otherwise leaves the text as it is and raises pasteRefused.
    void pasteFitting();

signals:
    /// The C key set the field to "0".
    void resetByKey();

    /// A paste did not fit within the entry limit; text is what the field would have held.
    void pasteRefused(const QString& text);

protected:
    bool event(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void insertFitting(const QString& insertion);
    void endUndoStep();

    int entryLimit_ = 32767; // the toolkit's own default
    const bool decimalComma_; // whether the locale's decimal separator is a comma
};

} // namespace tarvix
