#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QTimer>

#include <string>

#include "mainwin/GridTableText.h"
#include "platform/vcl/TMemo.h"
#include "tests/mainwin/MainWindowFixture.h"
#include "tests/support_gui/TypeText.h"

namespace mainwintest {
namespace {

QString Clipboard() {
    return QApplication::clipboard()->text();
}

// The window on the fixture's small medium "Müll" (1 root, 2 dos with edit.com, zero.txt and
// bad.dat, 3 util with x.exe, 4 games), opened, with the window active.
class EditMenuTest : public MainWindowTest {
protected:
    void StartAndOpen() {
        WriteMedium("CD000001.DAT", SmallMedium("Müll"));
        Start();
        m_form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_form.get()));
        OpenByMenu(1);
        ASSERT_EQ(m_form->ViewMode(), TVolutrakForm::TViewMode::Contents);
        QApplication::clipboard()->setText(QStringLiteral("vorher"));
    }
    vcl::TMemo* DirPane() const { return Child<vcl::TMemo>("MemoDirComment"); }
    void Enter(QWidget* control) { control->setFocus(Qt::MouseFocusReason); }
    QMenu* EditMenu() const { return Child<QMenu>("MenuEdit"); }
    // Opens the edit menu, which sets the state of its items, and chooses an item.
    void Choose(const char* item) {
        Q_EMIT EditMenu()->aboutToShow();
        Action(item)->trigger();
    }
    // A grid row's four cells as the clipboard holds them.
    QString RowText(int row) const {
        return Grid()->Cells(0, row) + QLatin1Char('\t') + Grid()->Cells(1, row) +
               QLatin1Char('\t') + Grid()->Cells(2, row) + QLatin1Char('\t') +
               Grid()->Cells(3, row);
    }
};

TEST_F(EditMenuTest, SelectAllAndCopyInTheFileListGiveEveryFileRowAsATable) {
    StartAndOpen();
    Tree()->SetSelectedItem(2);
    Enter(Grid());
    Choose("ItemEditSelAll");
    EXPECT_EQ(Grid()->Selection(), (vcl::TGridRect{0, 1, 3, 3}));
    Choose("ItemEditCopy");
    EXPECT_EQ(Clipboard(), RowText(1) + QStringLiteral("\r\n") + RowText(2) +
                               QStringLiteral("\r\n") + RowText(3));
    EXPECT_TRUE(Clipboard().startsWith(QStringLiteral("edit.com\t1234    \t")));
    // bad.dat has an invalid stamp: empty date and time cells, the separators stay.
    EXPECT_TRUE(Clipboard().endsWith(QStringLiteral("bad.dat\t77    \t\t")));
    EXPECT_EQ(Beeps(), 0u);
}

TEST_F(EditMenuTest, CopyOfTheCurrentCellAloneHasNoSeparator) {
    StartAndOpen();
    Tree()->SetSelectedItem(2);
    Enter(Grid());
    Grid()->SetRow(1);
    Grid()->SetCol(1);
    Choose("ItemEditCopy");
    EXPECT_EQ(Clipboard(), QStringLiteral("1234    "));
}

TEST_F(EditMenuTest, CopyInTheTreeGivesTheItemsText) {
    StartAndOpen();
    Enter(Tree());
    Choose("ItemEditCopy");
    EXPECT_EQ(Clipboard(), QStringLiteral("\\"));
    Tree()->SetSelectedItem(3);
    Choose("ItemEditCopy");
    EXPECT_EQ(Clipboard(), QStringLiteral("util"));
    // In the overview the medium's name, umlaut intact.
    Action("ItemContentsFile")->trigger();
    Choose("ItemEditCopy");
    EXPECT_EQ(Clipboard(), QStringLiteral("Müll"));
}

TEST_F(EditMenuTest, CopyPathGivesTheFileOrTheDirectoryWithItsBackslash) {
    StartAndOpen();
    Tree()->SetSelectedItem(3);
    Choose("ItemEditCopyPath");
    EXPECT_EQ(Clipboard(), QStringLiteral("e:\\dos\\util\\x.exe"));
    Tree()->SetSelectedItem(4);
    Choose("ItemEditCopyPath");
    EXPECT_EQ(Clipboard(), QStringLiteral("e:\\games\\"));
}

TEST_F(EditMenuTest, PaneCommandsWithAnotherControlActiveBeepAndChangeNothing) {
    StartAndOpen();
    Tree()->SetSelectedItem(2);
    Enter(Grid());
    const QString pane = DirPane()->toPlainText();
    // The tool buttons call the handlers whatever the menu's state.
    m_form->ItemEditPasteClick(nullptr);
    m_form->ItemEditCutClick(nullptr);
    m_form->ItemEditDeleteClick(nullptr);
    EXPECT_EQ(Beeps(), 3u);
    m_form->ItemEditUndoClick(nullptr); // a control without undo: nothing, no beep
    m_form->ItemEditSelAllClick(nullptr);
    Enter(Tree());
    m_form->ItemEditSelAllClick(nullptr); // the tree selects nothing
    EXPECT_EQ(Beeps(), 3u);
    EXPECT_EQ(DirPane()->toPlainText(), pane);
    EXPECT_EQ(Grid()->RowCount(), 4);
    EXPECT_EQ(Clipboard(), QStringLiteral("vorher"));
}

TEST_F(EditMenuTest, UndoWithoutAnActiveControlBeeps) {
    WriteMedium("CD000001.DAT", SmallMedium("alpha"));
    Start();
    QWidget* focused = m_form->focusWidget();
    if (focused) focused->clearFocus();
    ASSERT_EQ(m_form->focusWidget(), nullptr);
    m_form->ItemEditUndoClick(nullptr);
    EXPECT_EQ(Beeps(), 1u);
}

TEST_F(EditMenuTest, EditCommandsWorkOnTheRemarkPane) {
    StartAndOpen();
    Tree()->SetSelectedItem(2);
    Enter(DirPane());
    testsupport::typeText(DirPane(), QStringLiteral("Grüße"));
    Choose("ItemEditSelAll");
    Choose("ItemEditCut");
    EXPECT_EQ(Clipboard(), QStringLiteral("Grüße"));
    EXPECT_EQ(DirPane()->Text(), "");
    Choose("ItemEditPaste");
    EXPECT_EQ(DirPane()->Text(), "Grüße");
    Choose("ItemEditUndo"); // the paste
    EXPECT_EQ(DirPane()->Text(), "");
    Choose("ItemEditUndo"); // the cut
    EXPECT_EQ(DirPane()->Text(), "Grüße");
    DirPane()->SelectBytes(0, 3);
    Choose("ItemEditCopy");
    EXPECT_EQ(Clipboard(), QStringLiteral("Grü"));
    Choose("ItemEditDelete");
    EXPECT_EQ(DirPane()->Text(), "ße");
    EXPECT_EQ(Clipboard(), QStringLiteral("Grü"));
    EXPECT_EQ(Beeps(), 0u);
}

TEST_F(EditMenuTest, CommandsFollowTheActiveControlWhenTheMenuOpensAndOnTheTimer) {
    StartAndOpen();
    QMenu* menu = EditMenu();
    const auto enabled = [this](std::initializer_list<const char*> names) {
        std::string on;
        for (const char* name : names)
            on += Action(name)->isEnabled() ? "1" : "0";
        return on;
    };
    const auto items = {"ItemEditUndo",   "ItemEditCut",    "ItemEditCopy",    "ItemEditPaste",
                        "ItemEditDelete", "ItemEditSelAll", "ItemEditCopyPath"};

    Enter(Tree());
    Q_EMIT menu->aboutToShow();
    EXPECT_EQ(enabled(items), "0010001");
    Enter(Grid());
    Q_EMIT menu->aboutToShow();
    EXPECT_EQ(enabled(items), "0010011");
    Enter(DirPane());
    Q_EMIT menu->aboutToShow();
    EXPECT_EQ(enabled(items), "0001011"); // empty pane, clipboard holds text
    testsupport::typeText(DirPane(), QStringLiteral("abc"));
    DirPane()->selectAll();
    QApplication::clipboard()->clear();
    Q_EMIT menu->aboutToShow();
    EXPECT_EQ(enabled(items), "1110111");

    // The timer brings the tool buttons in line within half a second.
    EXPECT_EQ(m_form->findChild<QTimer*>(QStringLiteral("Timer1"))->interval(), 500);
    Enter(Tree());
    EXPECT_TRUE(QTest::qWaitFor([this] { return !Button("SpeedButtonCut")->isEnabled(); }));
    EXPECT_TRUE(Button("SpeedButtonCopy")->isEnabled());
    EXPECT_FALSE(Button("SpeedButtonPaste")->isEnabled());
    Enter(DirPane());
    DirPane()->selectAll();
    EXPECT_TRUE(QTest::qWaitFor([this] { return Button("SpeedButtonCut")->isEnabled(); }));
    QTest::mouseClick(Button("SpeedButtonCut"), Qt::LeftButton);
    EXPECT_EQ(Clipboard(), QStringLiteral("abc"));

    // Copy path needs the contents view.
    Action("ItemContentsFile")->trigger();
    Q_EMIT menu->aboutToShow();
    EXPECT_EQ(enabled({"ItemEditCopy", "ItemEditCopyPath"}), "10");
}

TEST(GridTableTextTest, ATextBeyondTheLimitEndsBeforeTheFirstCellThatDoesNotFit) {
    vcl::TStringGrid grid;
    grid.SetColCount(4);
    grid.SetRowCount(201);
    // 50 umlauts: 50 characters, 100 bytes; the limit counts bytes.
    const QString cell(50, QChar(u'ä'));
    for (int row = 1; row <= 200; ++row)
        for (int col = 0; col < 4; ++col)
            grid.SetCells(col, row, cell);
    const std::string text = GridTableText(grid, {0, 1, 3, 200});
    // Per row 4 × 101 counted bytes and 1 for its end: 160 rows take 64800, the first cell of
    // row 161 ends at 64901, the second would pass 65000.
    const std::string cellBytes = cell.toStdString();
    const std::string row = cellBytes + '\t' + cellBytes + '\t' + cellBytes + '\t' + cellBytes;
    std::string expected;
    for (int r = 0; r < 160; ++r)
        expected += row + "\r\n";
    expected += cellBytes + '\t';
    EXPECT_EQ(text.size(), expected.size());
    EXPECT_EQ(text, expected);
    EXPECT_LT(text.size(), kMaxTableText);

    // Below the limit the whole rectangle is there, without a break after the last row.
    EXPECT_EQ(GridTableText(grid, {1, 2, 2, 3}), row.substr(0, 201) + "\r\n" + row.substr(0, 201));
}

} // namespace
} // namespace mainwintest
