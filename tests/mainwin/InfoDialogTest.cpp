#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "mainwin/Dlg_rdrv.h"
#include "mainwin/dialogs/Dlg_info.h"
#include "platform/DosPath.h"
#include "tests/support_gui/MessageAnswerer.h"

namespace {

// These two texts are handed to the dialog and must appear unchanged, whatever the program file
// holds.
const QString kComments = QStringLiteral("Programm zur Verwaltung von CD-ROMs");
const QString kOS = QString::fromUtf8("( für Windows 3.1x )");

TEST(InfoDialogTest, ProgramWithoutVersionValuesShowsEmptyLabels) {
    // This test program is built without the version values.
    TDlgInfo dialog(nullptr, kComments, kOS, platform::GetModuleFileName());
    EXPECT_EQ(dialog.windowTitle(), "Programm-Info");
    EXPECT_EQ(dialog.size(), QSize(298, 201));
    EXPECT_EQ(dialog.ProductName()->text(), "");
    EXPECT_EQ(dialog.Copyright()->text(), "");
    // Only the number is missing: the word itself stays, and with the values present the label
    // reads "Version 1.0".
    EXPECT_EQ(dialog.Version()->text(), "Version");
    EXPECT_EQ(dialog.Comments()->text(), kComments);
    EXPECT_EQ(dialog.LabelOS()->text(), kOS);
    EXPECT_EQ(dialog.LabelOS()->geometry(), QRect(44, 60, 165, 16));
    auto* ok = dialog.findChild<QPushButton*>("ButtonOk");
    // Ends the test here if the button is not found, since the next lines use the pointer.
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(ok->isDefault());
    EXPECT_EQ(ok->geometry(), QRect(109, 172, 76, 24));

    // Has to be set up before exec, which does not return until the dialog is closed. The Return
    // key reaches the default button, and that gives the accepted result.
    testsupport::WhenModalAppears([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Return); });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
}

#ifdef VOLUTRAK_EXE
TEST(InfoDialogTest, ProgramShowsItsEmbeddedVersionValues) {
    // The dialog expects a DOS path, so the path from the build is converted first.
    TDlgInfo dialog(nullptr, kComments, kOS, platform::DosPathOf(VOLUTRAK_EXE));
    EXPECT_EQ(dialog.ProductName()->text(), "V&T Volutrak");
    EXPECT_EQ(dialog.Version()->text(), "Version 1.0");
    EXPECT_TRUE(dialog.Copyright()->text().startsWith(QString::fromUtf8("Copyright ©")));
    EXPECT_TRUE(dialog.Copyright()->wordWrap());
    // Every text fits its label in the fonts that stand in for the designed ones.
    for (const QLabel* label : {dialog.ProductName(), dialog.Version(), dialog.LabelOS(),
                                dialog.Comments(), dialog.Copyright()}) {
        SCOPED_TRACE(label->objectName().toStdString());
        // A wrapping label can always get narrower by adding lines, so its height at the given
        // width is what counts. A label with one line is limited by its width instead.
        if (label->wordWrap())
            EXPECT_LE(label->heightForWidth(label->width()), label->height());
        else
            EXPECT_LE(label->sizeHint().width(), label->width());
    }
    dialog.show();
    // The window must be on the screen before its picture is taken, or the layout might not be
    // final.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    dialog.grab().save(QStringLiteral("info-dialog.png"));
}
#endif

TEST(InfoDialogTest, StartDriveWarningShowsItsTextsAndCloses) {
    TDlgDriveRemovable dialog;
    EXPECT_EQ(dialog.windowTitle(), "V&T Volutrak: Startlaufwerk");
    EXPECT_EQ(dialog.width(), 317);
    // The width is fixed, but the height only has a lower limit, so a taller dialog is accepted
    // too.
    EXPECT_GE(dialog.height(), 216);
    QStringList texts;
    for (const char* name : {"Label1", "Label2", "Label3"}) {
        auto* label = dialog.findChild<QLabel*>(name);
        ASSERT_NE(label, nullptr);
        EXPECT_TRUE(label->wordWrap());
        texts << label->text();
    }
    // The blank at the end belongs to the text and is compared as well.
    EXPECT_EQ(texts[0], QString::fromUtf8("Das Programm wurde von einem Laufwerk mit wechselbaren "
                                          "Datenträger (CD-Rom, Diskette) gestartet. "));
    EXPECT_EQ(texts[1], QString::fromUtf8("Dieser Datenträger darf während des Programmlaufs "
                                          "nicht gewechselt werden."));
    EXPECT_TRUE(texts[2].startsWith("Installieren Sie das Programm auf Ihre Festplatte"));
    EXPECT_TRUE(texts[2].endsWith(QString::fromUtf8("testen/nutzen zu können!")));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    dialog.grab().save(QStringLiteral("start-drive-warning.png"));
    // The texts fit their places, inside the bevel, above the button.
    const QRect bevel = dialog.findChild<QWidget*>("Bevel1")->geometry();
    for (auto* label : dialog.findChildren<QLabel*>()) {
        // Labels without word wrap are passed over; the three texts checked above all wrap.
        if (!label->wordWrap()) continue;
        EXPECT_LE(label->heightForWidth(label->width()), label->height())
            << label->objectName().toStdString();
        // Geometries are relative to the parent widget, so this comparison needs the bevel and the
        // labels to have the same parent.
        EXPECT_TRUE(bevel.contains(label->geometry())) << label->objectName().toStdString();
    }
    // The bottom of a QRect is its last row, y + height - 1, so a larger y means the button starts
    // below the bevel.
    EXPECT_GT(dialog.findChild<QWidget*>("ButtonOk")->y(), bevel.bottom());
    EXPECT_LE(dialog.findChild<QWidget*>("ButtonOk")->geometry().bottom(), dialog.height());
    // The dialog was opened with show, not exec, so there is no result to check, only that the
    // click hides it.
    QTest::mouseClick(dialog.findChild<QPushButton*>("ButtonOk"), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
}

} // namespace
