// SPDX-License-Identifier: MIT
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <functional>

namespace tarvix::test {

/// While it lives, hands the next modal window (a message box or dialog) to answer, from inside
/// that window's own event loop, so that code which shows one can run to its end.
class ModalAnswer {
public:
    explicit ModalAnswer(std::function<void(QWidget*)> answer)
        : answer_(std::move(answer))
    {
        timer_.callOnTimeout([this] {
            if (QWidget* const modal = QApplication::activeModalWidget()) {
                timer_.stop();
                answered_ = true;
                answer_(modal);
            }
        });
        timer_.start(5);
    }
    ModalAnswer(const ModalAnswer&) = delete;
    ModalAnswer& operator=(const ModalAnswer&) = delete;

    bool answered() const { return answered_; }

private:
    std::function<void(QWidget*)> answer_;
    QTimer timer_;
    bool answered_ = false;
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
