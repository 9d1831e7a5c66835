// SPDX-License-Identifier: MIT
#include "measureprogress.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvix {

MeasureProgress::MeasureProgress(QWidget* owner)
    : QDialog(owner)
    , files_(new QLabel(this))
    , bytes_(new QLabel(this))
    , state_(new QLabel(QStringLiteral("Cancelling…"), this))
{
    setObjectName(QStringLiteral("measureProgress"));
    setWindowTitle(QStringLiteral("Measuring"));
    // Not modal: a modal window would keep the owner's close button from closing it. The owner
    // takes no input while it measures anyway.
    files_->setObjectName(QStringLiteral("labelFiles"));
    bytes_->setObjectName(QStringLiteral("labelBytes"));
    state_->setObjectName(QStringLiteral("labelState"));
    state_->hide();
    auto* const buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    cancel_ = buttons->button(QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::rejected, this, &MeasureProgress::reject);

    auto* const layout = new QVBoxLayout(this);
    layout->addWidget(files_);
    layout->addWidget(bytes_);
    layout->addWidget(state_);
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

void MeasureProgress::reject()
{
    // A walk waiting on a hung file system may take long to stop: the window says so meanwhile.
    if (cancelling_)
        return;
    cancelling_ = true;
    state_->show();
    cancel_->setEnabled(false);
    emit cancelAsked();
}

} // namespace tarvix
