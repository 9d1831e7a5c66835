// SPDX-License-Identifier: MIT
// What a screen reader learns of the window through the accessibility interfaces.
#include "formtest.h"

#include <QAccessible>
#include <QLabel>

using namespace tarvix;
using namespace tarvix::test;

namespace {

class ChooserCountingForm : public MainForm {
public:
    int chooserOpened = 0;
    std::optional<std::vector<std::string>> chooseFiles() override
    {
        ++chooserOpened;
        return std::nullopt;
    }
};

} // namespace

class ScreenReaderTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ChooserCountingForm> form;

private slots:
    void init() { QVERIFY_THROWS_NO_EXCEPTION(form = shownForm<ChooserCountingForm>()); }

    void cleanup() { form.reset(); }

    void fieldsAreNamedForTheirUnits_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("spoken");

        // clang-format off
        const char* const names[][2] = {
            {"Byte", "Bytes"}, {"KibiByte", "KibiBytes"}, {"MebiByte", "MebiBytes"},
            {"GibiByte", "GibiBytes"}, {"TebiByte", "TebiBytes"}, {"KiloByte", "KiloBytes"},
            {"MegaByte", "MegaBytes"}, {"GigaByte", "GigaBytes"}, {"TeraByte", "TeraBytes"},
            {"Bit", "Bits"}, {"KibiBit", "KibiBits"}, {"MebiBit", "MebiBits"},
            {"GibiBit", "GibiBits"}, {"TebiBit", "TebiBits"}, {"CD74", "CD 74"}, {"CD80", "CD 80"},
            {"DVDPSL", "DVD+R"}, {"DVDMSL", "DVD-R"}, {"DVDPDL", "DVD+R DL"},
            {"DVDMDL", "DVD-R DL"}, {"DVDRAMSL", "DVD-RAM"}, {"DVDRAMDL", "DVD-RAM DL"},
            {"BluRaySL", "Blu-Ray"}, {"BluRayDL", "Blu-Ray DL"}, {"Floppy", "Floppy"},
            {"HDDVDSL", "HD-DVD"}, {"HDDVDDL", "HD-DVD DL"}, {"HDDVDRAM", "HD-DVD-RAM"},
        };
        // clang-format on
        for (const auto& [unit, spoken] : names)
            QTest::newRow(unit) << unit << spoken;
    }

    // Named as the report names the unit, described by its hint, labelled by its caption.
    void fieldsAreNamedForTheirUnits()
    {
        QFETCH(QString, unit);
        const UID id = unitNamed(unit);
        QAccessibleInterface* const field
            = QAccessible::queryAccessibleInterface(form->fieldOf(id));
        QVERIFY(field != nullptr);
        QCOMPARE(field->role(), QAccessible::EditableText);
        QTEST(field->text(QAccessible::Name), "spoken");
        QCOMPARE(field->text(QAccessible::Description), QString::fromUtf8(tarvix::unit(id).hint));
        QCOMPARE(field->text(QAccessible::Value), "0");

        const auto labels = field->relations(QAccessible::Label);
        QCOMPARE(labels.size(), 1);
        QCOMPARE(labels.front().first->object(), form->captionOf(id));
    }

    void fileIsAButtonThatMeasures()
    {
        QAccessibleInterface* const file = QAccessible::queryAccessibleInterface(form->labelFile);
        QVERIFY(file != nullptr);
        QCOMPARE(file->role(), QAccessible::Button);
        QCOMPARE(file->text(QAccessible::Name), "File: measure files");
        QAccessibleActionInterface* const actions = file->actionInterface();
        QVERIFY(actions != nullptr);
        QCOMPARE(actions->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});

        actions->doAction(QAccessibleActionInterface::pressAction());
        QTRY_COMPARE_WITH_TIMEOUT(form->chooserOpened, 1, 5000);
        QCOMPARE(form->labelFile->focusPolicy(), Qt::NoFocus);
    }
};

QTEST_MAIN(ScreenReaderTest)
#include "screenreader_test.moc"
