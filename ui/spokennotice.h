// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>

class QString;

namespace tarvix {

/// A short confirmation that a screen reader speaks at once ("Copied 28 lines") and that no one
/// sees: a notification to assistive technology, with no size and no text on screen. Each text
/// shows it anew, which is what a screen reader follows.
class SpokenNotice : public QWidget {
    Q_OBJECT

public:
    explicit SpokenNotice(QWidget* window);

    void say(const QString& text);
};

} // namespace tarvix
