// SPDX-License-Identifier: MIT
#include "spokennotice.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace tarvix {
namespace {

QAccessibleInterface* noticeInterface(const QString& className, QObject* object)
{
    if (className == QLatin1String(SpokenNotice::staticMetaObject.className()))
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Notification);
    return nullptr;
}

} // namespace

SpokenNotice::SpokenNotice(QWidget* window)
    : QWidget(window)
{
    // Before anything asks for the notice's interface; the toolkit keeps a factory once.
    QAccessible::installFactory(noticeInterface);
    setGeometry(0, 0, 0, 0);
    hide();
    settled_.setSingleShot(true);
    settled_.setInterval(settleMilliseconds);
    settled_.callOnTimeout(this, [this] {
        // Qt 6.4 has no announcement event; a notification becoming visible is what screen
        // readers speak on their own.
        hide();
        setAccessibleName(text_);
        show();
    });
}

void SpokenNotice::say(const QString& text)
{
    text_ = text;
    settled_.start();
}

} // namespace tarvix
