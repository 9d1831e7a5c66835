// SPDX-License-Identifier: MIT
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <functional>

namespace tarvix::test {

/// Fails the running test with why, naming the modal window by its kind and its text, and
/// closes the window so that the code waiting on it runs on.
inline void failAndClose(QWidget* modal, const QString& why)
{
    const auto* box = qobject_cast<QMessageBox*>(modal);
    const QString text = box != nullptr ? box->text() : modal->windowTitle();
    QTest::qFail(
        qPrintable(QStringLiteral("%1 \"%2\" %3").arg(modal->metaObject()->className(), text, why)),
        __FILE__, __LINE__);
    if (auto* const dialog = qobject_cast<QDialog*>(modal))
        dialog->reject();
    else
        modal->close();
}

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
    static constexpr std::chrono::seconds closingDeadline{5};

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
            closeBy_.setRemainingTime(closingDeadline);
            timer_.start(50);
            return;
        }
        if (modal_.isNull() || !modal_->isVisible()) {
            timer_.stop();
            return;
        }
        if (!closeBy_.hasExpired())
            return;
        timer_.stop();
        failAndClose(modal_,
            QStringLiteral("was still open %1 s after its answer").arg(closingDeadline.count()));
    }

    std::function<void(QWidget*)> answer_;
    QTimer timer_;
    bool answered_ = false;
    QPointer<QWidget> modal_;
    QDeadlineTimer closeBy_;
};

/// Fails the test and closes a modal window that has stayed open for 10 s: one that no answer
/// was set up for would otherwise hold its suite until ctest's timeout. One per application,
/// installed by shownForm().
class ModalWatchdog : public QObject {
public:
    static void install()
    {
        static QPointer<ModalWatchdog> one;
        if (one.isNull())
            one = new ModalWatchdog(QCoreApplication::instance());
    }

private:
    static constexpr std::chrono::seconds openLimit{10};

    explicit ModalWatchdog(QObject* application)
        : QObject(application)
    {
        timer_.callOnTimeout(this, [this] { poll(); });
        timer_.start(100);
    }

    void poll()
    {
        QWidget* const modal = QApplication::activeModalWidget();
        if (modal != watched_) {
            watched_ = modal;
            closeBy_.setRemainingTime(openLimit);
            return;
        }
        if (modal == nullptr || !closeBy_.hasExpired())
            return;
        failAndClose(modal, QStringLiteral("was open %1 s with no answer").arg(openLimit.count()));
        watched_ = nullptr;
    }

    QTimer timer_;
    QPointer<QWidget> watched_;
    QDeadlineTimer closeBy_;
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
