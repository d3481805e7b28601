/*
 * Tests the dialog that adds a drive as a medium, from the name proposed out of a volume label to
 * the checks made on OK. The fixture sets up temporary drives and a label reader that answers from
 * a map, so the selector and the proposed names do not depend on real disks. Message boxes go to a
 * recorder, which lets a test click OK and then count the warnings.
 */
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "catalog/MediaList.h"
#include "catalog/MediumHeader.h"
#include "media/Dlg_add.h"
#include "tests/support/TempDrive.h"
#include "tests/support_gui/MessageAnswerer.h"
#include "tests/support_gui/TypeText.h"

namespace {

// The dot goes when exactly eight characters stand before it and one to three without another dot
// follow. DATA_DIS.C012 has four after the dot, DATA_DIS.C.1 a second dot and ABCDEFGH. nothing,
// so all three stay as they are.
TEST(ProposedMediumName, OnlyALabelSplitLikeAnEightThreeNameLosesItsDot) {
    const std::pair<const char*, const char*> cases[] = {
        {"DATA_DIS.C01", "DATA_DISC01"}, // DATA_DISC01 as an 8.3 directory entry reports it
        {"ABCDEFGH.I", "ABCDEFGHI"},
        {"V1.2 BETA", "V1.2 BETA"}, // a whole label with a dot
        {"DATA_DIS.C012", "DATA_DIS.C012"},
        {"DATA_DIS.C.1", "DATA_DIS.C.1"},
        {"ABCDEFGH.", "ABCDEFGH."},
        {"SHORT", "SHORT"},
        {"", ""},
    };
    for (const auto& [label, name] : cases)
        EXPECT_EQ(ProposedMediumName(label), name) << label;
}

// Drives E: (labelled in the split form), F: (a label with a dot) and the catalog's K:
// (no label); labels come from a stand-in for the label entry of a directory search.
class AddDriveDialogTest : public ::testing::Test {
protected:
    testsupport::TempDrive m_catalog{'K'};
    testsupport::TempDrive m_e{'E'};
    testsupport::TempDrive m_f{'F'};
    std::map<char, std::string> m_labels{{'E', "DATA_DIS.C01"}, {'F', "V1.2 BETA"}};
    // The reader's callback looks into m_labels through this, so the map is declared first and
    // outlives the reader. Letters are raised to upper case to match the keys; a drive not in the
    // map, such as K:, has an empty label.
    ScopedVolumeLabelReader m_reader{[this](char letter) {
        const auto found = m_labels.find(static_cast<char>(std::toupper(letter)));
        return found == m_labels.end() ? std::string() : found->second;
    }};
    testsupport::MessageRecorder m_recorder;

    std::unique_ptr<TDlgAddDrive> NewDialog() { return std::make_unique<TDlgAddDrive>('K'); }
};

TEST_F(AddDriveDialogTest, SelectorListsEveryDriveWithLabelAndKindReadAgainWhenOpened) {
    auto dialog = NewDialog();
    // Items carry the lower-case drive letter as an int, so the search must use the same type and
    // case. findData gives -1 for a drive that is not listed.
    const auto itemOf = [](const TDlgAddDrive& d, char letter) {
        return d.DriveComboBox->findData(QVariant(static_cast<int>(letter)));
    };
    ASSERT_GE(itemOf(*dialog, 'e'), 0);
    // The selector shows the label as it was read, with its dot; the joined form is used for the
    // proposed name. The 19 characters are "e: " (3), the label in brackets (14) and two spaces.
    EXPECT_EQ(dialog->DriveComboBox->itemText(itemOf(*dialog, 'e')).left(19),
              QStringLiteral("e: [DATA_DIS.C01]  "));
    EXPECT_EQ(dialog->DriveComboBox->itemText(itemOf(*dialog, 'k')).left(4),
              QStringLiteral("k:  "));
    EXPECT_TRUE(dialog->DriveComboBox->itemText(itemOf(*dialog, 'z')).endsWith(QLatin1Char(')')));
    EXPECT_LT(itemOf(*dialog, 'g'), 0);
    // A drive that appears later is in the next dialog.
    testsupport::TempDrive g('G');
    // The open dialog keeps the list it was built with, even though G: exists by now.
    EXPECT_LT(itemOf(*dialog, 'g'), 0);
    EXPECT_GE(itemOf(*NewDialog(), 'g'), 0);
}

TEST_F(AddDriveDialogTest, ChoosingADriveProposesItsLabelButTheCurrentDriveProposesNothing) {
    auto dialog = NewDialog();
    EXPECT_EQ(dialog->Drive(), 'k');
    testsupport::typeText(dialog->EditName, QStringLiteral("getippt"));
    // K: is already the current drive, whatever the letter's case, so nothing changes and the
    // typed name survives.
    dialog->SetDrive('K');
    EXPECT_EQ(dialog->EditName->text(), QStringLiteral("getippt"));
    dialog->SetDrive('e');
    EXPECT_EQ(dialog->EditName->text(), QStringLiteral("DATA_DISC01"));
    dialog->SetDrive('F');
    EXPECT_EQ(dialog->EditName->text(), QStringLiteral("V1.2 BETA"));
    EXPECT_EQ(dialog->Drive(), 'f');
    // Coming back from F: is a real change. K: has no label, so the proposal is empty, it replaces
    // the old name, and OK is disabled with it.
    dialog->SetDrive('k');
    EXPECT_EQ(dialog->EditName->text(), QString());
    EXPECT_FALSE(dialog->ButtonOk->isEnabled());
}

TEST_F(AddDriveDialogTest, NameAndRemarkAreLimitedInBytesWithoutCuttingACharacter) {
    auto dialog = NewDialog();
    EXPECT_FALSE(dialog->ButtonOk->isEnabled());
    // The 20 characters need 40 bytes. Fifteen of them take 30 and a sixteenth would need 32, so
    // it is dropped whole.
    testsupport::typeText(dialog->EditName, QString(20, QChar(0x00E4))); // ä: two bytes each
    EXPECT_EQ(dialog->EditName->text(), QString(15, QChar(0x00E4)));
    EXPECT_TRUE(dialog->ButtonOk->isEnabled());
    // Text set by the program is cut just like typed text.
    dialog->EditName->setText(QString(40, QLatin1Char('x')));
    EXPECT_EQ(dialog->EditName->text().toStdString().size(), kMaxMediumName);

    // Line breaks count as CR LF: 100 lines of "a" take 100 + 99 * 2 bytes > 206.
    QStringList lines;
    for (int i = 0; i < 100; ++i)
        lines << QStringLiteral("a");
    dialog->MemoComment->setPlainText(lines.join(QLatin1Char('\n')));
    // The editor returns line breaks as a single LF, so they are widened to CR LF before the bytes
    // are counted. With a limit of 206, 69 lines take 69 + 68 * 2 = 205 bytes and one more break
    // would make 207; the lower bound therefore leaves a little slack.
    QString stored = dialog->MemoComment->toPlainText();
    stored.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    EXPECT_LE(stored.toStdString().size(), kMaxMediumComment);
    EXPECT_GE(stored.toStdString().size(), kMaxMediumComment - 2);
    EXPECT_TRUE(stored.startsWith(QStringLiteral("a\r\na\r\n")));
}

TEST_F(AddDriveDialogTest, OkRefusesATakenNameInOtherCaseButSkipsTheExcludedMedium) {
    TMediaList media;
    media.push_back(NewMediumRecord("Alpha", "K:\\CD000001.DAT", "", 0, 'e'));
    media.push_back(NewMediumRecord("beta", "K:\\CD000002.DAT", "", 0, 'e'));
    auto dialog = NewDialog();
    dialog->MediaList = &media;
    dialog->setWindowTitle(QStringLiteral("Datenträger hinzufügen"));
    // The dialog has to be shown, or the later check that a refused OK leaves it open would mean
    // nothing.
    dialog->show();
    dialog->EditName->setText(QStringLiteral("aLPHA"));
    QTest::mouseClick(dialog->ButtonOk, Qt::LeftButton);
    ASSERT_EQ(m_recorder.Messages().size(), 1u);
    EXPECT_EQ(m_recorder.Messages()[0].Caption, QStringLiteral("Datenträger hinzufügen"));
    EXPECT_EQ(m_recorder.Messages()[0].Kind, TMsgDlgType::Warning);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);

    // Index 0 is "Alpha", the entry that caused the refusal. With it excluded the same name
    // passes, and the message count stays at one.
    dialog->ExcludeIndex = 0;
    QTest::mouseClick(dialog->ButtonOk, Qt::LeftButton);
    EXPECT_EQ(m_recorder.Messages().size(), 1u);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

} // namespace
