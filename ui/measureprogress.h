// SPDX-License-Identifier: MIT
#pragma once

#include "core/conversion.h"

#include <QDialog>
#include <cstdint>

class QLabel;

namespace tarvix {

/// The small modal window that shows how far a long measuring has come. Its Cancel button, the
/// Escape key and closing it all reject it.
class MeasureProgress : public QDialog {
    Q_OBJECT

public:
    explicit MeasureProgress(QWidget* owner);

    void showCounts(std::uint64_t files, ByteCount bytes);

private:
    QLabel* files_;
    QLabel* bytes_;
};

} // namespace tarvix
