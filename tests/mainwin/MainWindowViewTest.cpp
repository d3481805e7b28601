/*
 * Checks what the main window shows and permits in its two views: the overview of the media and
 * the contents of one opened medium. A test writes data files to the temporary drive, calls
 * Start(), which lists them, and opens one by menu, key, double click or button; it then compares
 * tree, file list, caption and status text. Errors arrive through Messages() and refusals through
 * Beeps(), so their counts are part of the expected result. Opening handles events while it reads,
 * and several tests use that moment to issue commands in the middle of it. Tree items count from
 * 1, with the root as item 1 in the contents view, and grid row 0 holds the headings.
 */
#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QLabel>
#include <QLocale>
#include <QTime>
#include <QTimer>

#include <limits>

#include "catalog/MediaList.h"
#include "platform/vcl/TGauge.h"
#include "tests/mainwin/MainWindowFixture.h"

namespace mainwintest {
namespace {

const QString kNoMedia = QStringLiteral("Keine Datenträger erfaßt !");

// Lists the texts in item order and includes items hidden under a collapsed parent, so the result
// does not depend on what is expanded.
std::vector<std::string> TreeTexts(const vcl::TOutline& tree) {
    std::vector<std::string> texts;
    for (std::int32_t i = 1; i <= tree.ItemCount(); ++i)
        texts.push_back(tree.Text(i));
    return texts;
}

// Returns the four columns name, size, date and time of one row.
std::vector<QString> Row(const vcl::TStringGrid& grid, int row) {
    return {grid.Cells(0, row), grid.Cells(1, row), grid.Cells(2, row), grid.Cells(3, row)};
}

// Leaves a picture beside the test program for viewing. It is not compared with anything; the test
// fails only if the file cannot be written. mkpath() also succeeds when the directory already
// exists.
void SavePicture(QWidget& widget, const QString& name) {
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(dir);
    EXPECT_TRUE(widget.grab().save(dir + QLatin1Char('/') + name));
}

TEST_F(MainWindowTest, EmptyCatalogShowsTheNoMediaTextWithMediumCommandsDisabled) {
    Start();
    EXPECT_EQ(m_form->ViewMode(), TVolutrakForm::TViewMode::Overview);
    EXPECT_EQ(Tree()->ItemCount(), 0);
    EXPECT_EQ(Child<QLabel>("LabelCDComment")->text(), kNoMedia);
    EXPECT_EQ(m_form->windowTitle(), QStringLiteral("V&T Volutrak"));
    // These commands need a medium to work on, or, for "ItemContentsFile", an opened one to return
    // from.
    for (const char* name : {"ItemChooseFile", "ItemDelFile", "ItemChgFile", "ItemSearchOne",
                             "ItemSearchNext", "ItemSearchAll", "ItemContentsFile"})
        EXPECT_FALSE(Action(name)->isEnabled()) << name;
    for (const char* name : {"SpeedButtonChoose", "SpeedButtonSearchAll", "SpeedButtonContents"})
        EXPECT_FALSE(Button(name)->isEnabled()) << name;
    EXPECT_TRUE(Action("ItemExit")->isEnabled());
    EXPECT_TRUE(Action("ItemIndex")->isEnabled());
    EXPECT_TRUE(Messages().empty());
    // Opening with nothing selected does nothing.
    Action("ItemChooseFile")->trigger();
    // The action is disabled, and a disabled QAction ignores trigger(), so the view must not
    // change.
    EXPECT_EQ(m_form->ViewMode(), TVolutrakForm::TViewMode::Overview);
    SavePicture(*m_form, QStringLiteral("MainWindowEmptyCatalog.png"));
}

TEST_F(MainWindowTest, OverviewListsTheMediaByNameAndReportsADamagedDataFile) {
    WriteMedium("CD000001.DAT", SmallMedium("Zeta", "letzter"));
    WriteMedium("CD000002.DAT", SmallMedium("alpha", "erster\r\nzweite Zeile"));
    WriteMedium("CD000003.DAT", SmallMedium("Beta", ""));
    m_drive.WriteFile("CD000004.DAT", "VT kaputt"); // shorter than a header
    Start();

    // One message for four files: the damaged one is reported and the other three are listed all
    // the same.
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].Caption, QStringLiteral("Liste der Datenträger lesen"));
    EXPECT_EQ(Messages()[0].Kind, TMsgDlgType::Warning);
    EXPECT_EQ(Messages()[0].Buttons, TMsgDlgButtons(mbOK));
    EXPECT_TRUE(Messages()[0].Text.contains(QStringLiteral("K:\\CD000004.DAT")))
        << Messages()[0].Text.toStdString();
    EXPECT_TRUE(
        Messages()[0].Text.endsWith(QStringLiteral("->Liste der Datenträger unvollständig!")));

    // The order ignores case. A plain comparison of bytes would put "Beta" and "Zeta" before
    // "alpha", as capitals come first there.
    EXPECT_EQ(TreeTexts(*Tree()), (std::vector<std::string>{"alpha", "Beta", "Zeta"}));
    ASSERT_EQ(m_form->MediaToSearch().size(), 3u);
    // Both lists must agree in order and hold the very same objects, since the pointers are
    // compared and not the names. At the start all media are chosen for searching, which leaves
    // the list of the available ones empty.
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(m_form->MediaToSearch()[i], m_form->MediaList()[i].get());
    EXPECT_TRUE(m_form->MediaAvailable().empty());
    EXPECT_TRUE(Action("ItemChooseFile")->isEnabled());
    EXPECT_TRUE(Button("SpeedButtonChoose")->isEnabled());
    EXPECT_FALSE(Action("ItemContentsFile")->isEnabled());

    Tree()->SetSelectedItem(1);
    // The remark is stored with CR LF and the label gets a plain line feed, otherwise a stray CR
    // would remain in the text.
    EXPECT_EQ(Child<QLabel>("LabelCDComment")->text(), QStringLiteral("erster\nzweite Zeile"));
    Tree()->SetSelectedItem(2);
    // An empty remark has to clear the label, or the text of the medium selected before would stay
    // and seem to belong to this one.
    EXPECT_EQ(Child<QLabel>("LabelCDComment")->text(), QString());
    SavePicture(*m_form, QStringLiteral("MainWindowOverview.png"));
}

TEST_F(MainWindowTest, TheFirstMediumIsSelectedAtStartWhetherOrNotTheTreeHasTheFocus) {
    WriteMedium("CD000001.DAT", SmallMedium("beta", "B"));
    WriteMedium("CD000002.DAT", SmallMedium("alpha", "A"));
    // Not shown: nothing can have the focus, as under a window manager that does not focus
    // new windows.
    m_form = std::make_unique<TVolutrakForm>(m_drive.Dos());
    // Makes sure of the condition under test: with the focus in the tree, the checks below would
    // not show that the selection works without it.
    ASSERT_FALSE(Tree()->hasFocus());
    EXPECT_EQ(Tree()->SelectedItem(), 1);
    // The tree's own idea of the selected item and Qt's selection model are separate answers; the
    // row is highlighted only if the second agrees too.
    EXPECT_TRUE(Tree()->selectionModel()->isSelected(Tree()->ModelIndexOf(1)));
    // "alpha" stands in the second file but sorts first, so item 1 shows the remark "A".
    EXPECT_EQ(Child<QLabel>("LabelCDComment")->text(), QStringLiteral("A"));
    Action("ItemChooseFile")->trigger();
    EXPECT_EQ(m_form->ViewMode(), TVolutrakForm::TViewMode::Contents);
    EXPECT_EQ(m_form->windowTitle(), QStringLiteral("V&T Volutrak:  [alpha]"));
}

TEST_F(MainWindowTest, OpeningByMenuShowsTheNumberedTreeWithTheRootExpanded) {
    WriteMedium("CD000001.DAT", SmallMedium("alpha"));
    Start();
    OpenByMenu(1);

    ASSERT_EQ(m_form->ViewMode(), TVolutrakForm::TViewMode::Contents);
    EXPECT_TRUE(Messages().empty()); // no remarks file yet: no error
    EXPECT_EQ(Beeps(), 0u);
    EXPECT_EQ(m_form->windowTitle(), QStringLiteral("V&T Volutrak:  [alpha]"));
    EXPECT_EQ(TreeTexts(*Tree()), (std::vector<std::string>{"\\", "dos", "util", "games"}));
    // Parent() gives the item number of the parent: "util" (3) lies in "dos" (2), while "dos" and
    // "games" lie in the root (1).
    EXPECT_EQ(Tree()->Parent(2), 1);
    EXPECT_EQ(Tree()->Parent(3), 2);
    EXPECT_EQ(Tree()->Parent(4), 1);
    EXPECT_TRUE(Tree()->Expanded(1));
    EXPECT_FALSE(Tree()->Expanded(2));
    EXPECT_EQ(m_form->findChild<vcl::TGauge*>(), nullptr); // the gauge lives only while reading

    EXPECT_TRUE(Grid()->isVisible());
    EXPECT_FALSE(Child<QLabel>("LabelCDComment")->isVisible());
    EXPECT_EQ(Row(*Grid(), 0),
              (std::vector<QString>{QStringLiteral("Dateiname"), QStringLiteral("Größe"),
                                    QStringLiteral("Datum"), QStringLiteral("Zeit")}));
    // The commands change places with the overview: going back becomes possible, and opening a
    // medium is locked until then.
    EXPECT_TRUE(Action("ItemContentsFile")->isEnabled());
    EXPECT_TRUE(Button("SpeedButtonContents")->isEnabled());
    EXPECT_FALSE(Action("ItemChooseFile")->isEnabled());
    EXPECT_FALSE(Button("SpeedButtonChoose")->isEnabled());
    EXPECT_TRUE(Button("SpeedButtonViewDirMemo")->isVisible());
}

TEST_F(MainWindowTest, OpeningByEnterOrDoubleClickLeavesTheRootCollapsed) {
    WriteMedium("CD000001.DAT", SmallMedium("alpha"));
    Start();
    Tree()->SetSelectedItem(1);
    Tree()->setFocus();
    QTest::keyClick(Tree(), Qt::Key_Return);
    ASSERT_EQ(m_form->ViewMode(), TVolutrakForm::TViewMode::Contents);
    EXPECT_FALSE(Tree()->Expanded(1));
    // The collapsed root hides its directories but they are loaded: all four items count.
    EXPECT_EQ(Tree()->ItemCount(), 4);

    // A double click in the contents view leaves the view as it is (the tree opens or closes
    // the directory by itself); in the overview it opens the medium like Enter.
    Q_EMIT Tree()->doubleClicked(Tree()->ModelIndexOf(1));
    EXPECT_EQ(m_form->ViewMode(), TVolutrakForm::TViewMode::Contents);
    EXPECT_EQ(Tree()->ItemCount(), 4);

    Action("ItemContentsFile")->trigger();
    ASSERT_EQ(m_form->ViewMode(), TVolutrakForm::TViewMode::Overview);
    // Emitting the signal leaves out the tree's own mouse handling, so this shows only how the
    // window reacts to a double click.
    Q_EMIT Tree()->doubleClicked(Tree()->ModelIndexOf(1));
    ASSERT_EQ(m_form->ViewMode(), TVolutrakForm::TViewMode::Contents);
    EXPECT_FALSE(Tree()->Expanded(1));
}

TEST_F(MainWindowTest, OpeningByToolButtonExpandsTheRoot) {
    WriteMedium("CD000001.DAT", SmallMedium("alpha"));
    Start();
    Tree()->SetSelectedItem(1);
    Button("SpeedButtonChoose")->click();
    ASSERT_EQ(m_form->ViewMode(), TVolutrakForm::TViewMode::Contents);
    // Like the menu and unlike Enter, the button opens the root. The way a medium is opened
    // therefore has to be told apart in the code that fills the tree.
    EXPECT_TRUE(Tree()->Expanded(1));
}

TEST_F(MainWindowTest, FileListAndStatusFollowTheSelection) {
    WriteMedium("CD000001.DAT", SmallMedium("alpha"));
    Start();
    OpenByMenu(1);

    // The root is current at once: it holds no files, so one empty row and the drive's root.
    EXPECT_EQ(Tree()->SelectedItem(), 1);
    // The heading and one empty row. The grid keeps a row below the heading even for a directory
    // without files.
    EXPECT_EQ(Grid()->RowCount(), 2);
    EXPECT_EQ(Row(*Grid(), 1), (std::vector<QString>(4)));
    EXPECT_EQ(Status(), QStringLiteral(" e:\\"));

    Tree()->SetSelectedItem(2);
    // The heading and the three files of "dos". The sizes end in four blanks and the dates in one,
    // which belong to the cell text and have to match below.
    ASSERT_EQ(Grid()->RowCount(), 4);
    // The tests run under the C locale, for which the German formats stand in.
    const QString may1 = QStringLiteral("01.05.1996 ");
    EXPECT_EQ(Row(*Grid(), 1),
              (std::vector<QString>{QStringLiteral("edit.com"), QStringLiteral("1234    "), may1,
                                    QStringLiteral("14:03:22")}));
    EXPECT_EQ(Row(*Grid(), 2),
              (std::vector<QString>{QStringLiteral("zero.txt"), QStringLiteral("0    "), may1,
                                    QStringLiteral("00:00:00")}));
    // An invalid stamp keeps name and size and leaves date and time empty.
    EXPECT_EQ(Row(*Grid(), 3),
              (std::vector<QString>{QStringLiteral("bad.dat"), QStringLiteral("77    "), QString(),
                                    QString()}));
    EXPECT_EQ(Status(), QStringLiteral(" e:\\dos\\edit.com"));

    // Moving the row alone must renew the status path; the directory has not changed.
    Grid()->SetRow(3);
    EXPECT_EQ(Status(), QStringLiteral(" e:\\dos\\bad.dat"));

    // The current row stays when another directory is shown: util has one file, so the row
    // moves to its last row.
    Tree()->Expand(2);
    Tree()->SetSelectedItem(3);
    // The current row was 3 and only row 1 is left, so it must move to 1. Keeping 3 would point
    // past the single file, and the status path would have no name to show.
    EXPECT_EQ(Grid()->RowCount(), 2);
    EXPECT_EQ(Grid()->Cells(0, 1), QStringLiteral("x.exe"));
    EXPECT_EQ(Status(), QStringLiteral(" e:\\dos\\util\\x.exe"));

    Tree()->SetSelectedItem(4);
    EXPECT_EQ(Row(*Grid(), 1), (std::vector<QString>(4)));
    // With no file to name, the path ends with the backslash after the directory.
    EXPECT_EQ(Status(), QStringLiteral(" e:\\games\\"));

    Tree()->SetSelectedItem(2);
    SavePicture(*m_form, QStringLiteral("MainWindowContents.png"));
}

TEST_F(MainWindowTest, DatesAndTimesUseTheLocaleFormatsWithoutTheTimeZone) {
    WriteMedium("CD000001.DAT", SmallMedium("alpha"));
    struct Case {
        QLocale Locale;
        const char* Date;
        const char* Time;
    };
    // Slovak short dates hold blanks; they must not push the time out of its column.
    for (const Case& c :
         {Case{QLocale(QLocale::German, QLocale::Germany), "01.05.96 ", "14:03:22"},
          Case{QLocale(QLocale::English, QLocale::UnitedStates), "5/1/96 ", "2:03:22 PM"},
          Case{QLocale(QLocale::Slovak, QLocale::Slovakia), "1. 5. 1996 ", "14:03:22"}}) {
        // The default locale must be set before the window starts and fills the list, since the
        // dates and times become finished cell texts there.
        QLocale::setDefault(c.Locale);
        Start();
        OpenByMenu(1);
        Tree()->SetSelectedItem(2);
        EXPECT_EQ(Grid()->Cells(2, 1), QString::fromUtf8(c.Date)) << c.Locale.name().toStdString();
        // The seconds have to show, and nothing may follow the time: the same stamp reads 14:03:22
        // in German and 2:03:22 PM in American form.
        EXPECT_EQ(Grid()->Cells(3, 1), QString::fromUtf8(c.Time)) << c.Locale.name().toStdString();
        // Midnight is the same text in all three locales. The American format would turn it into
        // 12:00:00 AM, so this value does not pass through the locale.
        EXPECT_EQ(Grid()->Cells(3, 2), QStringLiteral("00:00:00"));
        m_form->close();
    }
    QLocale::setDefault(QLocale::system());
}

// Under the C locale (no LANG) the German formats stand in. At the default column widths and
// font a 10-digit size and the date show whole; a column made too narrow shortens them
// visibly, never into another number or date.
TEST_F(MainWindowTest, SizesAndDatesFitTheDefaultColumnsAndAreShortenedVisiblyOtherwise) {
    // The first size is above 2147483647, the largest signed 32-bit number, and would turn
    // negative if it were handled as one. Both files are on level 1 and so lie in the root, which
    // is listed without selecting anything.
    WriteMedium("CD000001.DAT",
                DataFile("alpha", 'e', "",
                         {FileEntry(1, "BIG.ISO", 4000000000u, PackedStamp(2026, 4, 27, 9, 5, 6)),
                          FileEntry(1, "MID.ISO", 123456789, PackedStamp(1996, 5, 1, 14, 3, 22))}));
    QLocale::setDefault(QLocale::c());
    Start();
    OpenByMenu(1);
    // The root's files were listed during the open, so the default can go back before the cells
    // are checked.
    QLocale::setDefault(QLocale::system());
    EXPECT_EQ(Grid()->Cells(0, 1), QStringLiteral("big.iso"));
    EXPECT_EQ(Grid()->Cells(1, 1), QStringLiteral("4000000000    "));
    EXPECT_EQ(Grid()->Cells(2, 1), QStringLiteral("27.04.2026 "));
    EXPECT_EQ(Grid()->Cells(3, 1), QStringLiteral("09:05:06"));
    EXPECT_EQ(Grid()->Cells(2, 2), QStringLiteral("01.05.1996 "));
    EXPECT_EQ(Grid()->Cells(3, 2), QStringLiteral("14:03:22"));
    // ShownText() is what fits into the column as painted. Being equal to the cell, trailing
    // blanks included, means that nothing was cut.
    for (int col = 0; col < 4; ++col)
        EXPECT_EQ(Grid()->ShownText(col, 1), Grid()->Cells(col, 1)) << col;

    Grid()->SetColWidths(1, 40);
    Grid()->SetColWidths(2, 40);
    const QString size = Grid()->ShownText(1, 2);
    const QString date = Grid()->ShownText(2, 1);
    // A size loses its leading digits, so the ellipsis comes first and the rest must be the end of
    // the number, such as "…789". Without the mark this would read as a smaller size. 0x2026 is
    // the code of the ellipsis and has nothing to do with the year in the dates.
    EXPECT_TRUE(size.startsWith(QChar(0x2026)) && QStringLiteral("123456789").endsWith(size.mid(1)))
        << size.toStdString();
    // A date is cut at its end instead: once the ellipsis is taken off, the rest must be the
    // beginning of the date, such as "27.0".
    EXPECT_TRUE(date.endsWith(QChar(0x2026)) &&
                QStringLiteral("27.04.2026").startsWith(date.chopped(1)))
        << date.toStdString();
}

// A catalog written on the original platform: names in code page 850, the medium's remark in
// Windows-1252; shown converted in the list, the label and the status path.
TEST_F(MainWindowTest, NamesAndRemarksThatAreNotUtf8AreShownConverted) {
    // In a C++ literal a \x escape swallows all hexadecimal digits that follow it. These strings
    // work because the next letters are r, t, S and L; a name with a letter from A to F after the
    // escape would have to be split into two literals.
    WriteMedium("CD000001.DAT",
                DataFile("alt", 'e', "f\xFCr sp\xE4ter",
                         {DirEntry(1, "GR\x99SSE"),
                          FileEntry(2, "M\x81LL.TXT", 1, PackedStamp(1996, 5, 1, 0, 0, 0))}));
    Start();
    EXPECT_EQ(Child<QLabel>("LabelCDComment")->text(), QStringLiteral("für später"));
    OpenByMenu(1);
    Tree()->SetSelectedItem(2);
    // 0x99 is a capital Ö in code page 850 and appears as ö, so the name is converted first and
    // put into lower case afterwards. Lowering the raw bytes would miss it.
    EXPECT_EQ(QString::fromStdString(Tree()->Text(2)), QStringLiteral("grösse"));
    EXPECT_EQ(Grid()->Cells(0, 1), QStringLiteral("müll.txt"));
    EXPECT_EQ(Status(), QStringLiteral(" e:\\grösse\\müll.txt"));
}

TEST_F(MainWindowTest, ReturningToTheOverviewSelectsTheMediumThatWasOpen) {
    WriteMedium("CD000001.DAT", SmallMedium("alpha", "A"));
    WriteMedium("CD000002.DAT", SmallMedium("beta", "B"));
    WriteMedium("CD000003.DAT", SmallMedium("gamma", "C"));
    Start();
    OpenByMenu(2);
    ASSERT_EQ(m_form->ViewMode(), TVolutrakForm::TViewMode::Contents);
    ASSERT_NE(m_form->OpenMedium(), nullptr);
    // The open medium is the object held by the list entry and not a copy, so the pointer is good
    // only as long as that entry keeps it.
    EXPECT_EQ(m_form->OpenMedium(), m_form->MediaList()[1]->Info.get());
    // Stands for a user dragging the column. The settings are checked after the return to the
    // overview, which has to pick the width up before the file list is hidden.
    Grid()->SetColWidths(0, 140);

    Action("ItemContentsFile")->trigger();
    EXPECT_EQ(m_form->ViewMode(), TVolutrakForm::TViewMode::Overview);
    EXPECT_EQ(m_form->windowTitle(), QStringLiteral("V&T Volutrak"));
    EXPECT_EQ(TreeTexts(*Tree()), (std::vector<std::string>{"alpha", "beta", "gamma"}));
    // The selection returns to "beta", the medium that was open, and not to item 1 as after a
    // start.
    EXPECT_EQ(Tree()->SelectedItem(), 2);
    EXPECT_TRUE(Tree()->hasFocus());
    EXPECT_EQ(Child<QLabel>("LabelCDComment")->text(), QStringLiteral("B"));
    // The path of the last file must not stay behind in the overview.
    EXPECT_EQ(Status(), QString());
    EXPECT_EQ(m_form->Settings().W1, 140);
    EXPECT_FALSE(Grid()->isVisible());

    // And the next medium opens as well, with the caption of the overview as its base.
    OpenByMenu(3);
    EXPECT_EQ(m_form->windowTitle(), QStringLiteral("V&T Volutrak:  [gamma]"));
}

TEST_F(MainWindowTest, TheLoadingGaugeFollowsTheProgressMessages) {
    std::vector<testsupport::DataFileEntry> entries;
    // With 25 directories the steps come out whole: 10 of 25 are 40 percent and 20 of 25 are 80.
    // The comparison at the end covers each paint of the gauge, so an additional repaint would
    // fail it just as a missing one would.
    for (int i = 0; i < 25; ++i)
        entries.push_back(DirEntry(1, "D" + std::to_string(i)));
    WriteMedium("CD000001.DAT", DataFile("many", 'e', "", entries));
    Start();

    // Records the gauge's value at every paint while the medium is read.
    struct GaugeWatcher : QObject {
        std::vector<int> Values;
        bool eventFilter(QObject* watched, QEvent* event) override {
            // The child is not yet of its own class when it is added: watch every child.
            if (event->type() == QEvent::ChildAdded) {
                static_cast<QChildEvent*>(event)->child()->installEventFilter(this);
            } else if (event->type() == QEvent::Paint) {
                // By the time it is painted the object is fully built, and the cast can tell the
                // gauge from other children.
                if (auto* gauge = qobject_cast<vcl::TGauge*>(watched))
                    Values.push_back(gauge->Progress());
            }
            // The filter only looks on. Returning true would swallow the events, and the gauge
            // would never be painted.
            return false;
        }
    } watcher;
    // Must be in place before the medium is opened: the gauge is created as a child of this panel
    // during the open and deleted before it ends.
    Child<QLabel>("PanelStatus")->installEventFilter(&watcher);
    OpenByMenu(1);
    ASSERT_EQ(m_form->ViewMode(), TVolutrakForm::TViewMode::Contents);
    // Every tenth directory of 25 and the end.
    EXPECT_EQ(watcher.Values, (std::vector<int>{40, 80, 100}));
    EXPECT_EQ(m_form->findChild<vcl::TGauge*>(), nullptr);
}

TEST_F(MainWindowTest, WhileAMediumOpensTheWindowRepaintsAndRefusesCommandsAndClosing) {
    WriteMedium("CD000001.DAT", SmallMedium("alpha"));
    WriteMedium("CD000002.DAT", SmallMedium("beta"));
    Start();
    Tree()->SetSelectedItem(1);

    // Runs at the first moment the open lets the window repaint: before the tree is filled.
    bool reached = false;
    // The timer waits until the open handles events for the first time, which puts the lambda in
    // the middle of the running command. Naming the form as context drops the call if the form
    // goes first.
    QTimer::singleShot(0, m_form.get(), [&] {
        reached = true;
        EXPECT_TRUE(m_form->CommandRunning());
        // The old view is still whole at this point: the mode and the list of media change only
        // after the reading.
        EXPECT_EQ(m_form->ViewMode(), TVolutrakForm::TViewMode::Overview);
        EXPECT_EQ(TreeTexts(*Tree()), (std::vector<std::string>{"alpha", "beta"}));
        EXPECT_NE(m_form->findChild<vcl::TGauge*>(), nullptr);
        // The actions are triggered while the open is in progress, and each has to be turned down
        // with a beep instead of starting a second command inside the first.
        for (const char* command : {"ItemChooseFile", "ItemAddFile", "ItemDelFile", "ItemChgFile",
                                    "ItemSearchAll", "ItemExit"})
            Action(command)->trigger();
        Button("SpeedButtonChoose")->click();
        EXPECT_FALSE(m_form->close());
    });
    Action("ItemChooseFile")->trigger();

    // If the open never handled events, the lambda would not have run and its checks would count
    // for nothing; this keeps the test from passing that way.
    ASSERT_TRUE(reached);
    EXPECT_EQ(Beeps(), 8u); // six menu items, the tool button and the close
    EXPECT_TRUE(Messages().empty());
    EXPECT_FALSE(m_form->CommandRunning());
    EXPECT_TRUE(m_form->isVisible());
    // The refused add and delete commands have left the list alone.
    EXPECT_EQ(m_form->MediaList().size(), 2u);
    // The medium is open as without the interruptions.
    ASSERT_EQ(m_form->ViewMode(), TVolutrakForm::TViewMode::Contents);
    EXPECT_EQ(m_form->windowTitle(), QStringLiteral("V&T Volutrak:  [alpha]"));
    EXPECT_EQ(TreeTexts(*Tree()), (std::vector<std::string>{"\\", "dos", "util", "games"}));
    EXPECT_EQ(Tree()->Parent(3), 2);
    EXPECT_TRUE(Tree()->Expanded(1));
    EXPECT_EQ(Tree()->SelectedItem(), 1);
    EXPECT_EQ(Status(), QStringLiteral(" e:\\"));
    // Selecting a directory shows that the file records are usable too, not only the tree.
    Tree()->SetSelectedItem(2);
    EXPECT_EQ(Grid()->Cells(0, 1), QStringLiteral("edit.com"));
    EXPECT_EQ(m_form->findChild<vcl::TGauge*>(), nullptr);

    // Once the medium is open, the window closes again.
    EXPECT_TRUE(m_form->close());
    // The count has not moved since the refusals, so this close was accepted without a beep.
    EXPECT_EQ(Beeps(), 8u);
}

TEST_F(MainWindowTest, AMediumReadBetweenRepaintsOpensWhole) {
    // Enough directories that the read may let the window repaint more than once; whenever it
    // does, another open and closing the window are refused.
    constexpr int kDirs = 5000;
    std::vector<testsupport::DataFileEntry> entries;
    for (int i = 0; i < kDirs; ++i) {
        // The file is one level deeper than the directory written just before it and therefore
        // belongs to that one: directory i holds file i and nothing else.
        entries.push_back(DirEntry(1, "D" + std::to_string(i)));
        entries.push_back(
            FileEntry(2, "F" + std::to_string(i) + ".TXT", i, PackedStamp(2001, 2, 3, 4, 5, 6)));
    }
    WriteMedium("CD000001.DAT", DataFile("many", 'e', "", entries));
    Start();
    Tree()->SetSelectedItem(1);

    int repaints = 0;
    // Repeats, unlike the single shot in the test above, so it strikes again whenever the read
    // lets events through.
    QTimer during;
    QObject::connect(&during, &QTimer::timeout, m_form.get(), [&] {
        ++repaints;
        Action("ItemChooseFile")->trigger();
        EXPECT_FALSE(m_form->close());
    });
    // Runs only around the trigger. If it were still running once the medium is open, a later tick
    // would find close() accepted and shut the window in the middle of the checks.
    during.start(0);
    Action("ItemChooseFile")->trigger();
    during.stop();

    // How often the read pauses depends on the speed of the machine, so only one pause is
    // required. The beeps are then measured against the counted number, two for each: the second
    // open and the close.
    EXPECT_GE(repaints, 1);
    EXPECT_EQ(Beeps(), 2u * static_cast<std::size_t>(repaints));
    ASSERT_EQ(m_form->ViewMode(), TVolutrakForm::TViewMode::Contents);
    // One more than the directories, for the root. The test stops here on a mismatch, because the
    // item numbers below would no longer fit.
    ASSERT_EQ(Tree()->ItemCount(), kDirs + 1);
    // The first, the middle and the last directory stand for the rest. The root is item 1, so
    // directory 0 is item 2 and directory 4999 is item 5001; a record lost or doubled at a pause
    // would shift the later ones.
    for (const int dir : {0, kDirs / 2, kDirs - 1}) {
        EXPECT_EQ(Tree()->Text(dir + 2), "d" + std::to_string(dir));
        EXPECT_EQ(Tree()->Parent(dir + 2), 1);
        Tree()->SetSelectedItem(dir + 2);
        EXPECT_EQ(Grid()->Cells(0, 1), QString::fromStdString("f" + std::to_string(dir) + ".txt"));
    }
}

TEST_F(MainWindowTest, AnUnreadableMediumIsReportedAndTheOverviewStays) {
    std::string damaged = SmallMedium("alpha");
    damaged.resize(damaged.size() - 3); // the last record ends inside its name
    WriteMedium("CD000001.DAT", damaged);
    Start();
    // The error is shown once the open is over: the window's commands work again.
    m_messageBoxes.OnMessage(
        [this](const TMessageRequest&) { EXPECT_FALSE(m_form->CommandRunning()); });
    OpenByMenu(1);

    EXPECT_EQ(m_form->ViewMode(), TVolutrakForm::TViewMode::Overview);
    EXPECT_EQ(m_form->windowTitle(), QStringLiteral("V&T Volutrak"));
    // The count covers the start as well as the open, so the start listed this medium without
    // complaint. Damage at the end of the file comes to light only when the contents are read.
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].Caption, QStringLiteral("Datenträger-Inhalt lesen - Fehler:"));
    EXPECT_EQ(Messages()[0].Kind, TMsgDlgType::Error);
    EXPECT_EQ(Messages()[0].Text,
              QStringLiteral("Die Datei\r\n\"K:\\CD000001.DAT\"\r\nkann nicht gelesen werden!"));
    EXPECT_EQ(TreeTexts(*Tree()), (std::vector<std::string>{"alpha"}));
    // The message is the only signal here, while a damaged remarks file in the next test also
    // beeps.
    EXPECT_EQ(Beeps(), 0u);
}

TEST_F(MainWindowTest, ADamagedRemarksFileBeepsAndIsReportedByItsOwnName) {
    WriteMedium("CD000001.DAT", SmallMedium("alpha"));
    // Built from a std::string and a count because a literal would end at its first zero byte;
    // this way all 32 bytes reach the file.
    m_drive.WriteFile("CD000001.CMT", std::string("XX") + std::string(30, '\0'));
    Start();
    OpenByMenu(1);

    // A missing remarks file is no error, but one that is present and damaged stops the open
    // although the data file itself is good.
    EXPECT_EQ(m_form->ViewMode(), TVolutrakForm::TViewMode::Overview);
    EXPECT_EQ(Beeps(), 1u);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].Caption, QStringLiteral("Datenträger-Inhalt lesen - Fehler:"));
    // The message has to name the .CMT file; blaming the .DAT file would send the user to the
    // wrong one.
    EXPECT_TRUE(Messages()[0].Text.contains(QStringLiteral("\"K:\\CD000001.CMT\"")))
        << Messages()[0].Text.toStdString();
    EXPECT_EQ(Tree()->ItemCount(), 1);
}

// The first argument is a tree item, with 0 for the selected one. The second is a file counted
// from 0 within that directory, with -1 for the directory itself.
TEST_F(MainWindowTest, GetEntryPathWithoutATreeSelectionOrOutOfRangeIsEmpty) {
    WriteMedium("CD000001.DAT", SmallMedium("alpha"));
    Start();
    EXPECT_EQ(m_form->GetEntryPath(1, -1, nullptr), ""); // the overview has no directories
    OpenByMenu(1);
    EXPECT_EQ(m_form->GetEntryPath(0, -1, nullptr), "e:\\"); // the selected item
    EXPECT_EQ(m_form->GetEntryPath(3, 0, nullptr), "e:\\dos\\util\\x.exe");
    // "util" holds one file, so number 1 is past the end. The result falls back to the directory's
    // path and is not empty, unlike the result for a tree item that does not exist.
    EXPECT_EQ(m_form->GetEntryPath(3, 1, nullptr), "e:\\dos\\util\\");
    // The tree has four items, so 5 names nothing.
    EXPECT_EQ(m_form->GetEntryPath(5, -1, nullptr), "");
    // Keys below -1 (a foreign or damaged remarks file) name no entry.
    for (const std::int32_t fileNo : {-2, -5, std::numeric_limits<std::int32_t>::min()})
        EXPECT_EQ(m_form->GetEntryPath(3, fileNo, nullptr), "") << fileNo;
}

TEST_F(MainWindowTest, PathsAreNotCutAt255Characters) {
    std::vector<testsupport::DataFileEntry> entries;
    // Each directory is one level deeper than the one before, which makes a single chain 30 deep,
    // and the file on level 31 lies in the innermost one.
    for (int level = 1; level <= 30; ++level)
        entries.push_back(DirEntry(level, "DIRECTORY" + std::to_string(level)));
    entries.push_back(FileEntry(31, "DEEP.TXT", 1, PackedStamp(2000, 1, 1, 12, 0, 0)));
    WriteMedium("CD000001.DAT", DataFile("deep", 'e', "", entries));
    Start();
    OpenByMenu(1);
    std::string expected = "e:";
    for (int level = 1; level <= 30; ++level)
        expected += "\\directory" + std::to_string(level);
    expected += "\\deep.txt";
    // Guards the test itself: the path has 362 characters, 2 for the drive, 351 for the
    // directories and 9 for the file. Shorter names could bring it under the limit and leave
    // nothing tested.
    ASSERT_GT(expected.size(), 255u);
    // The root is item 1 and directory n is item n + 1, so the innermost of the 30 is item 31.
    EXPECT_EQ(m_form->GetEntryPath(31, 0, nullptr), expected);
}

} // namespace
} // namespace mainwintest
