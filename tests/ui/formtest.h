// SPDX-License-Identifier: MIT
#pragma once

#include "core/conversion.h"
#include "core/units.h"
#include "modal.h"
#include "ui/inttextbox.h"
#include "ui/tarvix.h"

#include <QStringList>
#include <QTest>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tarvix::test {

/// A main window, or a test's subclass of it, on screen and active, as the user finds it after
/// start. Throws if it does not become active; a suite's init() reads
/// QVERIFY_THROWS_NO_EXCEPTION(form = shownForm());
template <class Form = MainForm> std::unique_ptr<Form> shownForm()
{
    ModalWatchdog::install();
    auto form = std::make_unique<Form>();
    form->show();
    form->activateWindow();
    if (!QTest::qWaitForWindowActive(form.get()))
        throw std::runtime_error("the window did not become active");
    return form;
}

/// A window whose dialogs a test may answer instead of the user: each counts how often it was
/// asked for, and the real one opens where the test set no answer.
class StubbedForm : public MainForm {
public:
    using Chosen = std::optional<std::vector<std::string>>;

    int chooserOpened = 0;
    int saveDialogOpened = 0;
    int helpShown = 0;
    /// The file chooser's answer; empty, the real chooser opens.
    std::function<Chosen()> choose;
    /// The save dialog's answer, an empty text for a cancel; unset, the real dialog opens.
    std::optional<QString> savePath;
    /// Whether Help shows its box, or only counts.
    bool helpShows = true;

    /// A chooser's answer: cancelled.
    static Chosen noFiles() { return std::nullopt; }

    Chosen chooseFiles() override
    {
        ++chooserOpened;
        return choose ? choose() : MainForm::chooseFiles();
    }
    QString askReportFileName() override
    {
        ++saveDialogOpened;
        return savePath ? *savePath : MainForm::askReportFileName();
    }
    void helpClick() override
    {
        ++helpShown;
        if (helpShows)
            MainForm::helpClick();
    }
};

/// What the fields show, in catalogue order.
inline QStringList fieldTexts(const MainForm& form)
{
    QStringList texts;
    for (const Unit& u : catalogue)
        texts << form.fieldOf(u.id)->text();
    return texts;
}

/// What the fields show once edited shows editedText, read as count.
inline QStringList textsFor(ByteCount count, UID edited, const QString& editedText)
{
    QStringList texts;
    for (const Unit& u : catalogue)
        texts << (u.id == edited ? editedText : QString::fromStdString(countToText(u.id, count)));
    return texts;
}

/// The unit named name ("KibiByte").
inline UID unitNamed(const QString& name)
{
    for (const Unit& u : catalogue)
        if (QString::fromUtf8(u.name.data(), u.name.size()) == name)
            return u.id;
    qFatal("no unit named %s", qPrintable(name));
}

} // namespace tarvix::test
