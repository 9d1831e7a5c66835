// SPDX-License-Identifier: MIT
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <functional>

namespace tarvix::test {

/// While it lives, hands the next modal window (a message box or dialog) to answer, from inside
/// that window's own event loop, so that code which shows one can run to its end. A window that
/// its answer leaves open fails the test and is closed after a deadline, so a fault that keeps
/// it open fails fast instead of hanging the suite.
class ModalAnswer {
public:
    explicit ModalAnswer(std::function<void(QWidget*)> answer)
        : answer_(std::move(answer))
    {
        timer_.callOnTimeout([this] { poll(); });
        timer_.start(5);
    }
    ModalAnswer(const ModalAnswer&) = delete;
    ModalAnswer& operator=(const ModalAnswer&) = delete;

    bool answered() const { return answered_; }

private:
    static constexpr int closingDeadlineMs = 5000;

    void poll()
    {
        if (!answered_) {
            QWidget* const modal = QApplication::activeModalWidget();
            if (modal == nullptr)
                return;
            answered_ = true;
            modal_ = modal;
            timer_.stop(); // the answer may open windows of its own
            answer_(modal);
            sinceAnswer_.start();
            timer_.start(50);
            return;
        }
        if (modal_.isNull() || !modal_->isVisible()) {
            timer_.stop();
            return;
        }
        if (sinceAnswer_.elapsed() < closingDeadlineMs)
            return;
        timer_.stop();
        QTest::qFail(qPrintable(QStringLiteral("%1 \"%2\" was still open %3 ms after its answer")
                                    .arg(modal_->metaObject()->className(), modal_->windowTitle())
                                    .arg(closingDeadlineMs)),
            __FILE__, __LINE__);
        if (auto* const dialog = qobject_cast<QDialog*>(modal_.data()))
            dialog->reject();
        else
            modal_->close();
    }

    std::function<void(QWidget*)> answer_;
    QTimer timer_;
    bool answered_ = false;
    QPointer<QWidget> modal_;
    QElapsedTimer sinceAnswer_;
};

/// What a message box showed.
struct SeenBox {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    QWidget* owner = nullptr;
};

/// Records the next message box and clicks its button labelled press, after running whileOpen.
class BoxAnswer {
public:
    explicit BoxAnswer(const QString& press, std::function<void()> whileOpen = {})
        : answer_([this, press, whileOpen](QWidget* modal) {
            if (whileOpen)
                whileOpen();
            record(modal, press);
        })
    {
    }

    bool answered() const { return answer_.answered(); }
    SeenBox seen;

private:
    void record(QWidget* modal, const QString& press)
    {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (box == nullptr) {
            modal->close();
            return;
        }
        seen = {box->windowTitle(), box->text(), box->icon(), {}, box->parentWidget()};
        QAbstractButton* chosen = nullptr;
        for (QAbstractButton* button : box->buttons()) {
            const QString label = button->text().remove(u'&');
            seen.buttons << label;
            if (label == press)
                chosen = button;
        }
        if (chosen != nullptr)
            QTest::mouseClick(chosen, Qt::LeftButton);
        else
            box->close();
    }

    ModalAnswer answer_;
};

} // namespace tarvix::test
