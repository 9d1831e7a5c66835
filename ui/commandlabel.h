// SPDX-License-Identifier: MIT
#pragma once

#include <QLabel>

namespace tarvix {

/// A label that runs a command when clicked ("File"). Assistive technology sees a button and can
/// press it while the label is enabled, which clicks the label.
class CommandLabel : public QLabel {
    Q_OBJECT

public:
    explicit CommandLabel(QWidget* parent = nullptr);
};

} // namespace tarvix
