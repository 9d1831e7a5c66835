// SPDX-License-Identifier: MIT
#include "measureprogress.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>

namespace tarvix {

MeasureProgress::MeasureProgress(QWidget* owner)
    : QDialog(owner)
    , files_(new QLabel(this))
    , bytes_(new QLabel(this))
{
    setObjectName(QStringLiteral("measureProgress"));
    setWindowTitle(QStringLiteral("Measuring"));
    setWindowModality(Qt::WindowModal);
    files_->setObjectName(QStringLiteral("labelFiles"));
    bytes_->setObjectName(QStringLiteral("labelBytes"));
    auto* const buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* const layout = new QVBoxLayout(this);
    layout->addWidget(files_);
    layout->addWidget(bytes_);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Room for the largest counts, so that the window keeps its size while they grow.
    showCounts(UINT64_MAX, UINT64_MAX);
    bytes_->setMinimumWidth(bytes_->sizeHint().width());
    showCounts(0, 0);
}

void MeasureProgress::showCounts(std::uint64_t files, ByteCount bytes)
{
    const QLocale locale;
    files_->setText(QStringLiteral("Files counted: %1").arg(locale.toString(qulonglong(files))));
    bytes_->setText(QStringLiteral("Bytes so far: %1").arg(locale.toString(qulonglong(bytes))));
}

} // namespace tarvix
