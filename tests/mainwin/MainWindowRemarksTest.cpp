/*
 * Drives the main window through its remark panes, with menu actions, key presses and focus
 * changes, and checks what happens to the text. A remark travels from the CMT file into the form's
 * comment list, from there into a pane when the selection changes, and back the same way. Most
 * tests therefore compare three places: the pane, the list in memory and the file on the test
 * drive. Edits reach the list when the selection moves on, and the file when the medium is left or
 * the window closes. Each scenario writes its medium first, then starts the form and opens the
 * medium.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>

#include <filesystem>
#include <map>
#include <utility>

#include "catalog/CommentList.h"
#include "platform/vcl/TMemo.h"
#include "tests/mainwin/MainWindowFixture.h"
#include "tests/support/FailingAllocation.h"
#include "tests/support_gui/TypeText.h"

namespace mainwintest {
namespace {

using TRemarks = std::map<std::pair<std::int32_t, std::int32_t>, std::string>;

// Display text for a selection that has no remark. It must never turn up in the comment list,
// which is why several tests compare the list after a pane showed it.
const QString kNoRemarks = QStringLiteral("(Keine Bemerkungen)");

// Copies the list into a sorted map, so that two sets of remarks compare equal whatever order the
// list keeps them in. The key is directory number and file number, with -1 as file number for a
// remark on the directory itself.
TRemarks RemarksOf(const TFileCommentList& list) {
    TRemarks remarks;
    for (std::int32_t i = 0; i < list.Count(); ++i) {
        const TCommentRecord* record = list.Comment(i);
        remarks[{record->DirNo, record->FileNo}] = std::string(record->Text);
    }
    return remarks;
}

// The small medium of the fixture (1 root, 2 dos with three files, 3 util with one, 4 games)
// as CD000001.DAT, with its remarks file when remarks are given.
class RemarkPaneTest : public MainWindowTest {
protected:
    // An empty map leaves the drive without a CMT file, which lets a test prove later that none
    // was created. The medium itself is written in both cases.
    void WriteMediumWithRemarks(const TRemarks& remarks) {
        WriteMedium("CD000001.DAT", SmallMedium("alpha", "Medium-Bemerkung"));
        if (remarks.empty()) return;
        TFileCommentList list;
        for (const auto& [key, text] : remarks)
            list.SetComment(key.first, key.second, text);
        ASSERT_EQ(list.SaveToFile(m_drive.Dos("CD000001.CMT")), ResultCode::Ok);
    }
    // The remarks file as stored on the drive.
    TRemarks StoredRemarks() {
        TFileCommentList list;
        const ResultCode result = list.LoadFromFile(m_drive.Dos("CD000001.CMT"));
        if (result == ResultCode::CannotOpen) return {};
        EXPECT_EQ(result, ResultCode::Ok);
        return RemarksOf(list);
    }
    // The remarks held in memory by the form, as opposed to StoredRemarks, which reads the drive.
    // Text still waiting in a pane is in neither.
    TRemarks StoreRemarks() const { return RemarksOf(m_form->Comments()); }

    // Qt reports no focus widget while no window of the application is active, so the activation
    // has to be awaited before a test relies on Focused() or on panes reacting to focus.
    void StartAndOpen() {
        Start();
        m_form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_form.get()));
        OpenByMenu(1);
        ASSERT_EQ(m_form->ViewMode(), TVolutrakForm::TViewMode::Contents);
    }
    vcl::TMemo* DirPane() const { return Child<vcl::TMemo>("MemoDirComment"); }
    vcl::TMemo* FilePane() const { return Child<vcl::TMemo>("MemoFileComment"); }
    QWidget* Focused() const { return QApplication::focusWidget(); }
    // Clicks into a control as the user would, so that it gets the focus.
    void Enter(QWidget* control) { control->setFocus(Qt::MouseFocusReason); }
    // Focus comes first because entering a pane clears the placeholder; otherwise the typed text
    // would be mixed with it.
    void TypeInto(vcl::TMemo* pane, const QString& text) {
        Enter(pane);
        testsupport::typeText(pane, text);
    }
};

TEST_F(RemarkPaneTest, PanesFollowTheSelectionAndShowThePlaceholderWithoutRemark) {
    WriteMediumWithRemarks({{{2, -1}, "DOS-Verzeichnis\r\nzweite Zeile"}, {{2, 1}, "leere Datei"}});
    StartAndOpen();
    EXPECT_FALSE(DirPane()->isHidden());
    EXPECT_FALSE(FilePane()->isHidden());
    EXPECT_FALSE(DirPane()->isReadOnly());
    // The root has neither a remark nor files.
    EXPECT_EQ(DirPane()->toPlainText(), kNoRemarks);
    EXPECT_EQ(FilePane()->toPlainText(), kNoRemarks);
    EXPECT_FALSE(FilePane()->isEnabled());
    EXPECT_EQ(m_form->DirRemarkKey(), (TRemarkKey{1, -1}));

    // Line ends differ by view: the remark holds CR LF, toPlainText() gives LF alone, and Text()
    // gives CR LF again. Loading must leave the pane unmodified, or merely browsing would count as
    // an edit.
    Tree()->SetSelectedItem(2);
    EXPECT_EQ(DirPane()->toPlainText(), QStringLiteral("DOS-Verzeichnis\nzweite Zeile"));
    EXPECT_EQ(DirPane()->Text(), "DOS-Verzeichnis\r\nzweite Zeile");
    EXPECT_FALSE(DirPane()->Modified());
    EXPECT_TRUE(FilePane()->isEnabled());
    EXPECT_EQ(FilePane()->toPlainText(), kNoRemarks); // edit.com in row 1
    // Grid rows count from 1 and file numbers from 0, so row 2 is the file with key {2, 1}.
    Grid()->SetRow(2);
    EXPECT_EQ(FilePane()->toPlainText(), QStringLiteral("leere Datei"));
    EXPECT_EQ(m_form->FileRemarkKey(), (TRemarkKey{2, 1}));

    // A directory without files: its empty first row has no remark to edit.
    Tree()->SetSelectedItem(4);
    EXPECT_FALSE(FilePane()->isEnabled());
    EXPECT_EQ(FilePane()->toPlainText(), kNoRemarks);
    EXPECT_TRUE(Messages().empty());
    // No pane takes more than a remark can hold.
    EXPECT_EQ(DirPane()->MaxLength(), kMaxCommentText);
    EXPECT_EQ(FilePane()->MaxLength(), kMaxCommentText);
}

TEST_F(RemarkPaneTest, ARemarkFromTheOriginalPlatformIsShownAsWindows1252AndNotRewritten) {
    // The literal is split after \xDF because a hex escape takes in all hex digits that follow,
    // and the "e" would become part of it. In Windows-1252 the bytes F6, DF and 80 are ö, ß and €.
    WriteMediumWithRemarks({{{3, -1},
                             "Gr\xF6\xDF"
                             "e \x80 5"}});
    StartAndOpen();
    Tree()->SetSelectedItem(3);
    EXPECT_EQ(DirPane()->toPlainText(), QStringLiteral("Größe € 5"));
    // Moving to another directory is the moment an edit would be stored, so an unmodified list
    // here shows that displaying the old bytes did not convert them.
    Tree()->SetSelectedItem(2);
    EXPECT_FALSE(m_form->Comments().Modified());
    Action("ItemContentsFile")->trigger();
    // Compares the raw end of the file, from 8 bytes behind the header, so that a rewrite in
    // another encoding would show. The zero is appended separately because a std::string built
    // from a literal stops before its terminator.
    EXPECT_EQ(m_drive.ReadFile("CD000001.CMT").substr(kCommentFileHeaderSize + 8),
              std::string("Gr\xF6\xDF"
                          "e \x80 5") +
                  '\0');
}

TEST_F(RemarkPaneTest, TabLeadsFromTheTreeThroughBothPanes) {
    WriteMediumWithRemarks({});
    StartAndOpen();
    // Directory 2 has files, so the file pane is enabled. At the root it would be disabled, and
    // Tab skips disabled widgets.
    Tree()->SetSelectedItem(2);
    Enter(Tree());
    // The stops in order after the tree; the fourth Tab closes the circle. Each key goes to
    // whichever widget holds the focus at that point, so one wrong stop also affects the following
    // ones.
    const QWidget* expected[] = {DirPane(), Grid(), FilePane(), Tree()};
    for (const QWidget* next : expected) {
        QTest::keyClick(Focused(), Qt::Key_Tab);
        EXPECT_EQ(Focused(), next) << (Focused() ? Focused()->objectName().toStdString() : "-");
    }
    // Entering by Tab clears the placeholder as a click does.
    EXPECT_EQ(DirPane()->toPlainText(), QString());
}

TEST_F(RemarkPaneTest, EnteringClearsThePlaceholderAndLeavingWithoutTypingStoresNothing) {
    WriteMediumWithRemarks({});
    StartAndOpen();
    Tree()->SetSelectedItem(2);
    Enter(DirPane());
    EXPECT_EQ(DirPane()->toPlainText(), QString());
    // Clearing the placeholder must not count as an edit. If it did, the next change of directory
    // would treat the empty pane as changed text.
    EXPECT_FALSE(DirPane()->Modified());
    Enter(Tree());
    Tree()->SetSelectedItem(3);
    // The placeholder returns with the load for the new selection.
    EXPECT_EQ(DirPane()->toPlainText(), kNoRemarks);
    EXPECT_TRUE(StoreRemarks().empty());
    EXPECT_FALSE(m_form->Comments().Modified());
    Action("ItemContentsFile")->trigger();
    EXPECT_FALSE(m_drive.Exists("CD000001.CMT"));
}

TEST_F(RemarkPaneTest, ARemarkBeginningWithThePlaceholderIsClearedFromThePaneOnly) {
    // The stored text starts with the same characters as the placeholder, so entering the pane
    // empties it as well. The pane stays unmodified, and the change to directory 3 must leave the
    // remark for {2, -1} whole.
    WriteMediumWithRemarks({{{2, -1}, "(Keine Bemerkungen)\r\nund doch eine"}});
    StartAndOpen();
    Tree()->SetSelectedItem(2);
    Enter(DirPane());
    EXPECT_EQ(DirPane()->toPlainText(), QString());
    Tree()->SetSelectedItem(3);
    EXPECT_EQ(StoreRemarks(), (TRemarks{{{2, -1}, "(Keine Bemerkungen)\r\nund doch eine"}}));
}

TEST_F(RemarkPaneTest, AnEditIsStoredUnderTheRemarkItWasMadeOnAndSavedOnLeaving) {
    WriteMediumWithRemarks({});
    StartAndOpen();
    Tree()->SetSelectedItem(2);
    TypeInto(DirPane(), QStringLiteral("Größe"));
    // Return becomes CR LF in the stored remark, as the expected text below shows. The pane
    // already has the focus, so the second line is typed directly.
    QTest::keyClick(DirPane(), Qt::Key_Return);
    testsupport::typeText(DirPane(), QStringLiteral("Übel"));
    EXPECT_TRUE(DirPane()->Modified());
    Enter(Grid());
    // Row 3 is file number 2, hence the key {2, 2} in the expected map.
    Grid()->SetRow(3); // bad.dat
    TypeInto(FilePane(), QStringLiteral("kaputtes Datum ä"));
    // The tree moves on: both edits stay with the remarks they were typed on.
    Enter(Tree());
    Tree()->SetSelectedItem(3);
    const TRemarks expected{{{2, -1}, "Größe\r\nÜbel"}, {{2, 2}, "kaputtes Datum ä"}};
    EXPECT_EQ(StoreRemarks(), expected);
    EXPECT_EQ(DirPane()->toPlainText(), kNoRemarks);
    EXPECT_TRUE(m_form->Comments().Modified());
    EXPECT_FALSE(m_drive.Exists("CD000001.CMT")); // the store reaches the disk on leaving

    Action("ItemContentsFile")->trigger();
    EXPECT_EQ(m_form->ViewMode(), TVolutrakForm::TViewMode::Overview);
    EXPECT_EQ(StoredRemarks(), expected);
    // Back in the overview both panes are bound to no remark, so their keys equal a
    // default-constructed one.
    EXPECT_EQ(m_form->DirRemarkKey(), TRemarkKey{});
    EXPECT_EQ(m_form->FileRemarkKey(), TRemarkKey{});
    EXPECT_TRUE(DirPane()->isHidden());
    EXPECT_TRUE(FilePane()->isHidden());
    // The medium's own remark is the data file's, untouched by the panes.
    EXPECT_EQ(Child<QLabel>("LabelCDComment")->text(), QStringLiteral("Medium-Bemerkung"));

    // Opening the medium again brings the text back into the panes, after its way through the
    // file.
    OpenByMenu(1);
    Tree()->SetSelectedItem(2);
    EXPECT_EQ(DirPane()->toPlainText(), QStringLiteral("Größe\nÜbel"));
    Grid()->SetRow(3);
    EXPECT_EQ(FilePane()->toPlainText(), QStringLiteral("kaputtes Datum ä"));
    EXPECT_TRUE(Messages().empty());
}

TEST_F(RemarkPaneTest, DeletingTheWholeTextRemovesTheRemark) {
    WriteMediumWithRemarks({{{2, -1}, "weg damit"}, {{3, -1}, "bleibt"}});
    StartAndOpen();
    Tree()->SetSelectedItem(2);
    Enter(DirPane());
    // An emptied pane differs from an untouched one: here the deletion is an edit, and storing it
    // removes the entry for directory 2 instead of keeping an empty text. The remark on directory
    // 3 guards against removing too much.
    DirPane()->selectAll();
    QTest::keyClick(DirPane(), Qt::Key_Delete);
    Enter(Tree());
    Tree()->SetSelectedItem(4);
    EXPECT_EQ(StoreRemarks(), (TRemarks{{{3, -1}, "bleibt"}}));
    // Closing the window writes the list just as returning to the overview does.
    m_form->close();
    EXPECT_EQ(StoredRemarks(), (TRemarks{{{3, -1}, "bleibt"}}));
}

TEST_F(RemarkPaneTest, AnEditThatFindsNoMemoryStaysInItsPaneForTheNextChange) {
    WriteMediumWithRemarks({});
    StartAndOpen();
    Tree()->SetSelectedItem(2);
    TypeInto(DirPane(), QStringLiteral("bleibt"));
    {
        // The object lives for this block alone, so the checks below, which allocate strings and
        // maps themselves, run after it is gone.
        const testsupport::FailingAllocation failing(0);
        m_form->SyncRemarkPane(Tree(), false);
    }
    EXPECT_TRUE(StoreRemarks().empty());
    // Text, modified flag and key must all survive the failed store. Together they let the next
    // change of directory store the edit under {2, -1} although the tree has moved to 3.
    EXPECT_EQ(DirPane()->toPlainText(), QStringLiteral("bleibt"));
    EXPECT_TRUE(DirPane()->Modified());
    EXPECT_EQ(m_form->DirRemarkKey(), (TRemarkKey{2, -1}));
    Enter(Tree());
    Tree()->SetSelectedItem(3);
    EXPECT_EQ(StoreRemarks(), (TRemarks{{{2, -1}, "bleibt"}}));
}

TEST_F(RemarkPaneTest, AHiddenPaneKeepsItsEditUntilItIsShownAgain) {
    WriteMediumWithRemarks({});
    StartAndOpen();
    Tree()->SetSelectedItem(2);
    TypeInto(DirPane(), QStringLiteral("später"));
    // Switching the focused pane off gives the focus to the tree.
    Action("ItemViewDirMemo")->trigger();
    EXPECT_TRUE(DirPane()->isHidden());
    EXPECT_TRUE(Child<QWidget>("PanelSplitHLeft")->isHidden());
    EXPECT_FALSE(Action("ItemViewDirMemo")->isChecked());
    EXPECT_FALSE(Button("SpeedButtonViewDirMemo")->isChecked());
    EXPECT_EQ(Focused(), Tree());
    // A hidden pane does not follow the tree: it keeps its text, its modified flag and its binding
    // to directory 2.
    Tree()->SetSelectedItem(3);
    EXPECT_TRUE(StoreRemarks().empty());
    EXPECT_EQ(DirPane()->toPlainText(), QStringLiteral("später"));
    EXPECT_TRUE(DirPane()->Modified());

    // The tool button switches it on again: the edit goes to directory 2, the pane shows 3.
    QTest::mouseClick(Button("SpeedButtonViewDirMemo"), Qt::LeftButton);
    EXPECT_TRUE(Action("ItemViewDirMemo")->isChecked());
    EXPECT_TRUE(Button("SpeedButtonViewDirMemo")->isChecked());
    EXPECT_FALSE(DirPane()->isHidden());
    EXPECT_EQ(StoreRemarks(), (TRemarks{{{2, -1}, "später"}}));
    EXPECT_EQ(DirPane()->toPlainText(), kNoRemarks);
}

TEST_F(RemarkPaneTest, AnEditLeftInAHiddenPaneIsNotStored) {
    WriteMediumWithRemarks({});
    StartAndOpen();
    Tree()->SetSelectedItem(2);
    Grid()->SetRow(1);
    TypeInto(FilePane(), QStringLiteral("verworfen"));
    QTest::mouseClick(Button("SpeedButtonViewFileMemo"), Qt::LeftButton);
    EXPECT_TRUE(FilePane()->isHidden());
    EXPECT_FALSE(Action("ItemViewFileMemo")->isChecked());
    EXPECT_EQ(Focused(), Grid());
    // Leaving the medium drops the edit of the hidden pane. The list stays unchanged, so no file
    // is created.
    Action("ItemContentsFile")->trigger();
    EXPECT_FALSE(m_drive.Exists("CD000001.CMT"));
    // Shown again on the next medium, the pane loads without storing the old edit.
    Action("ItemViewFileMemo")->trigger();
    OpenByMenu(1);
    EXPECT_TRUE(StoreRemarks().empty());
    m_form->close();
    EXPECT_FALSE(m_drive.Exists("CD000001.CMT"));
}

TEST_F(RemarkPaneTest, TogglesInTheOverviewKeepTheirStateWithBothPanesHidden) {
    WriteMediumWithRemarks({});
    Start();
    EXPECT_TRUE(DirPane()->isHidden());
    EXPECT_TRUE(Button("SpeedButtonViewDirMemo")->isHidden());
    // Both panes start switched on, so this trigger switches the file pane off. In the overview
    // that has no visible effect; it shows once a medium is open.
    Action("ItemViewFileMemo")->trigger();
    EXPECT_TRUE(FilePane()->isHidden());
    OpenByMenu(1);
    EXPECT_FALSE(DirPane()->isHidden());
    EXPECT_TRUE(FilePane()->isHidden());
    EXPECT_TRUE(Child<QWidget>("PanelSplitHRight")->isHidden());
    EXPECT_FALSE(Button("SpeedButtonViewFileMemo")->isChecked());
    EXPECT_EQ(DirPane()->Margins(), QMargins(4, 0, 2, 0));
}

TEST_F(RemarkPaneTest, AFailedSaveIsReportedAndTheMediumStaysOpenWithItsRemarks) {
    WriteMediumWithRemarks({});
    StartAndOpen();
    Tree()->SetSelectedItem(2);
    TypeInto(DirPane(), QStringLiteral("nicht verlieren"));
    Enter(Tree());
    // A directory in the way of the remarks file makes every save fail.
    m_drive.MakeDir("CD000001.CMT");
    // The failed save cancels the return to the overview. The list stays modified, which is what
    // makes the later attempt write again.
    Action("ItemContentsFile")->trigger();
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_TRUE(Messages()[0].Caption.startsWith(QStringLiteral("Bemerkungen speichern")))
        << Messages()[0].Caption.toStdString();
    EXPECT_TRUE(Messages()[0].Text.contains(QStringLiteral("K:\\CD000001.CMT")))
        << Messages()[0].Text.toStdString();
    EXPECT_EQ(m_form->ViewMode(), TVolutrakForm::TViewMode::Contents);
    EXPECT_TRUE(m_form->Comments().Modified());
    EXPECT_EQ(StoreRemarks(), (TRemarks{{{2, -1}, "nicht verlieren"}}));
    EXPECT_EQ(DirPane()->toPlainText(), QStringLiteral("nicht verlieren"));

    // Once the way is free, the next return to the overview writes the remarks.
    std::filesystem::remove(m_drive.Host("CD000001.CMT"));
    Action("ItemContentsFile")->trigger();
    // Messages accumulate over the test, so a count still at 1 means the second attempt reported
    // nothing new.
    EXPECT_EQ(Messages().size(), 1u);
    EXPECT_EQ(m_form->ViewMode(), TVolutrakForm::TViewMode::Overview);
    EXPECT_EQ(StoredRemarks(), (TRemarks{{{2, -1}, "nicht verlieren"}}));
}

TEST_F(RemarkPaneTest, ShutdownStoresPendingEditsAndReportsAFailedSave) {
    WriteMediumWithRemarks({{{3, -1}, "alt"}});
    StartAndOpen();
    Tree()->SetSelectedItem(3);
    Enter(DirPane());
    // Without this the new text would not be sure to land behind "alt". The window is then closed
    // with the focus still in the pane, so closing itself has to collect the edit.
    DirPane()->moveCursor(QTextCursor::End);
    testsupport::typeText(DirPane(), QStringLiteral(" und neu"));
    m_form->close();
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(StoredRemarks(), (TRemarks{{{3, -1}, "alt und neu"}}));

    // The first form is destroyed before another is started on the same drive, which now holds the
    // file saved above.
    m_form.reset();
    StartAndOpen();
    Tree()->SetSelectedItem(3);
    TypeInto(DirPane(), QStringLiteral("!"));
    // The saved file must go first, since a directory cannot take its name while it exists.
    std::filesystem::remove(m_drive.Host("CD000001.CMT"));
    m_drive.MakeDir("CD000001.CMT");
    m_form->close();
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_TRUE(Messages()[0].Caption.startsWith(QStringLiteral("Bemerkungen speichern")));
    // Unlike the return to the overview, closing goes through even when the save fails; the user
    // gets the message.
    EXPECT_FALSE(m_form->isVisible());
}

TEST_F(RemarkPaneTest, PictureOfBothPanesWithRemarks) {
    WriteMediumWithRemarks({{{2, -1}, "Werkzeuge für DOS\r\nÄltere Programme, geprüft"},
                            {{2, 0}, "Editor für Textdateien – „edit.com“"}});
    StartAndOpen();
    Tree()->SetSelectedItem(2);
    Grid()->SetRow(1);
    // The picture is saved next to the test program for viewing and is not compared with anything.
    // What can fail here is the saving and the text check, which covers umlauts, a dash and
    // typographic quotes.
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(dir);
    EXPECT_TRUE(m_form->grab().save(dir + QStringLiteral("/MainWindowRemarkPanes.png")));
    EXPECT_EQ(FilePane()->toPlainText(), QStringLiteral("Editor für Textdateien – „edit.com“"));
}

} // namespace
} // namespace mainwintest
