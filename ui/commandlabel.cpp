// SPDX-License-Identifier: MIT
#include "commandlabel.h"

#include "ui/controlevents.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMetaObject>

namespace tarvix {
namespace {

class CommandLabelInterface : public QAccessibleWidget {
public:
    explicit CommandLabelInterface(QWidget* label)
        : QAccessibleWidget(label, QAccessible::Button)
    {
    }

    // A disabled label offers no press, as a disabled button does not.
    QStringList actionNames() const override
    {
        return widget()->isEnabled() ? QStringList{pressAction()} : QStringList();
    }

    void doAction(const QString& action) override
    {
        // Later, as a button's own press is: the command may open a dialog, while the reader
        // waits for this call to return.
        if (action == pressAction())
            QMetaObject::invokeMethod(
                ControlEvents::of(widget()), &ControlEvents::clicked, Qt::QueuedConnection);
    }
};

QAccessibleInterface* commandLabelInterface(const QString& className, QObject* object)
{
    if (className == QLatin1String(CommandLabel::staticMetaObject.className()))
        return new CommandLabelInterface(static_cast<QWidget*>(object));
    return nullptr;
}

} // namespace

CommandLabel::CommandLabel(QWidget* parent)
    : QLabel(parent)
{
    // Before the label has a text, whose setting is the first time it is asked for an interface;
    // the toolkit keeps a factory once however often it is installed.
    QAccessible::installFactory(commandLabelInterface);
}

} // namespace tarvix
