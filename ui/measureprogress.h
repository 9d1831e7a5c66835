// SPDX-License-Identifier: MIT
#pragma once

#include "core/conversion.h"

#include <QDialog>
#include <cstdint>

class QLabel;
class QPushButton;

namespace tarvix {

/// The small window, above its owner, that shows how far a long measuring has come. Its Cancel
/// button, the Escape key and closing it all ask to cancel; from then on it stays, saying
/// "Cancelling…", until its owner takes it away once the measuring has stopped.
class MeasureProgress : public QDialog {
    Q_OBJECT

public:
    explicit MeasureProgress(QWidget* owner);

    void showCounts(std::uint64_t files, ByteCount bytes);
    bool cancelling() const { return cancelling_; }

signals:
    void cancelAsked();

public slots:
    void reject() override;

private:
    QLabel* files_;
    QLabel* bytes_;
    QLabel* state_;
    QPushButton* cancel_;
    bool cancelling_ = false;
};

} // namespace tarvix
