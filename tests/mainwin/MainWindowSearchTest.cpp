/*
 * Drives the search on the open medium, the search across media and the results window through the
 * main window itself. A test writes catalog files, starts the form, arms a callback that fills in
 * the modal dialog, and only then triggers the menu action, which returns once dialog and search
 * are over. Hits are read from the tree selection, the file grid and the focus widget, or from the
 * rows of the results window. Both searches share their parameters and the current position, so
 * the steps within a test build on one another.
 */
#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

#include <functional>

#include "catalog/CommentList.h"
#include "mainwin/HelpViewer.h"
#include "search/Dlg_sres.h"
#include "tests/mainwin/MainWindowFixture.h"
#include "tests/support_gui/MessageAnswerer.h"

namespace mainwintest {
namespace {

const QString kEndMessage = QStringLiteral("Keine (weitere) Übereinstimmung\r\ngefunden!");
const QString kNotFound =
    QStringLiteral("Suchbegriff wurde auf den\r\nausgewählten Datenträgern\r\nnicht gefunden!");

//   1 \          (no files)
//   2   docs     doc1.txt, notes.doc
//   3     old    doc_old.txt
//   4   games    pacman.exe
//   5   docsets  (no files)
std::string DocsMedium(const std::string& name) {
    const std::uint32_t t = PackedStamp(1996, 5, 1, 12, 0, 0);
    // The first argument is the depth: OLD at 2 lies in DOCS, the last directory at 1 before it.
    // The root has no record here but counts as item 1, which makes DOCS item 2 and DOCSETS item
    // 5. Files take no item number.
    return DataFile(name, 'e', "",
                    {DirEntry(1, "DOCS"), FileEntry(2, "DOC1.TXT", 1, t),
                     FileEntry(2, "NOTES.DOC", 2, t), DirEntry(2, "OLD"),
                     FileEntry(3, "DOC_OLD.TXT", 3, t), DirEntry(1, "GAMES"),
                     FileEntry(2, "PACMAN.EXE", 4, t), DirEntry(1, "DOCSETS")});
}

// The order of calls matters: Start comes first, SearchOne needs a medium opened before it, and
// Goto and ResultRows need a search that has left a results window, since they dereference
// Results().
class MainWindowSearchTest : public MainWindowTest {
protected:
    // Fills in the search dialog when it appears and confirms it.
    void AnswerSearchDialog(const QString& term, const char* radio,
                            std::function<void(QWidget*)> more = {}) {
        // Armed before the action is triggered, because the modal dialog keeps trigger() from
        // returning until it is closed. The captures are copies, as this method has returned by
        // the time the lambda runs.
        testsupport::WhenModalAppears([term, radio, more](QWidget* dialog) {
            dialog->findChild<QLineEdit*>(QStringLiteral("EditSearchText"))->setText(term);
            dialog->findChild<QRadioButton*>(QString::fromLatin1(radio))->click();
            if (more) more(dialog);
            dialog->findChild<QPushButton*>(QStringLiteral("ButtonOk"))->click();
        });
    }
    void SearchOne(const QString& term, const char* radio, bool onlyBelow = false) {
        AnswerSearchDialog(term, radio, [onlyBelow](QWidget* dialog) {
            // Set on each call, also to false, so that a limit left by an earlier search does not
            // carry over.
            dialog->findChild<QCheckBox*>(QStringLiteral("CheckBoxFrom"))->setChecked(onlyBelow);
        });
        Action("ItemSearchOne")->trigger();
    }
    void SearchAll(const QString& term, const char* radio,
                   std::function<void(QWidget*)> more = {}) {
        AnswerSearchDialog(term, radio, std::move(more));
        Action("ItemSearchAll")->trigger();
    }
    // Runs check once while a search across media is under way (at its first processing of
    // pending messages).
    void DuringSearch(std::function<void(TDlgSearchResults&)> check) {
        // A zero timer fires whenever events are processed, so ticks that come before the search
        // has begun are ignored. The form owns the timer and removes it if no search follows.
        auto* timer = new QTimer(m_form.get());
        QObject::connect(timer, &QTimer::timeout, timer, [this, timer, check] {
            TDlgSearchResults* window = m_form->SearchResults();
            if (!window || !window->Searching()) return;
            // Stopped before check runs, because check may process events itself and would then be
            // entered again.
            timer->stop();
            timer->deleteLater();
            check(*window);
        });
        timer->start(0);
    }
    // Asked anew from the form on each call, because the window can be deleted between two
    // searches.
    TDlgSearchResults* Results() const { return m_form->SearchResults(); }
    template <typename T> T* ResultsChild(const char* name) const {
        T* child = Results()->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    QTableView* ResultsGrid() const { return ResultsChild<QTableView>("StringGridResults"); }
    std::vector<std::string> ResultRows() const {
        std::vector<std::string> rows;
        const QAbstractItemModel* model = ResultsGrid()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            rows.push_back((model->index(row, 0).data().toString() + QLatin1Char('|') +
                            model->index(row, 1).data().toString())
                               .toStdString());
        return rows;
    }
    // The row counts from 0 like the index into ResultRows(), while the grid row in ExpectHit
    // counts files from 1.
    void Goto(int row) {
        ResultsGrid()->setCurrentIndex(ResultsGrid()->model()->index(row, 0));
        ResultsChild<QPushButton>("ButtonGoto")->click();
    }
    // Lets the windows closed with deferred deletion go.
    static void DeleteClosed() {
        // Deferred deletions wait until control returns to the event loop, and a plain
        // processEvents() does not carry them out. Tests call this before they expect Results() to
        // be null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // A gridRow of 0 stands for a hit on the directory itself; the grid row is then left
    // unchecked.
    void ExpectHit(std::int32_t dir, std::int32_t gridRow, QWidget* focus) {
        EXPECT_EQ(Tree()->SelectedItem(), dir);
        if (gridRow > 0) {
            EXPECT_EQ(Grid()->Row(), gridRow);
        }
        // The window's focus widget (the window itself need not be active offscreen).
        EXPECT_EQ(m_form->focusWidget(), focus) << focus->objectName().toStdString();
    }
    std::string OpenMediumFile() const {
        return m_form->OpenMedium() ? m_form->OpenMedium()->FileName : std::string();
    }
};

// "doc" occurs in docs, doc1.txt, notes.doc, doc_old.txt and docsets. The walk takes a directory's
// name, then its files, then the next item, so the hits are 2, 2/1, 2/2, 3/1 and 5; the names old,
// games and pacman.exe are passed over.
TEST_F(MainWindowSearchTest, SearchNextWalksDirectoryNamesThenTheirFiles) {
    WriteMedium("CD000001.DAT", DocsMedium("alpha"));
    Start();
    OpenByMenu(1);
    SearchOne("doc", "RadioButtonBoth");
    ExpectHit(2, 0, Tree()); // the directory "docs"
    QAction* next = Action("ItemSearchNext");
    next->trigger(); // that directory's files, its name not again
    ExpectHit(2, 1, Grid());
    next->trigger();
    ExpectHit(2, 2, Grid());
    next->trigger(); // the list is exhausted: the next directory, whose ancestors open
    ExpectHit(3, 1, Grid());
    EXPECT_TRUE(Tree()->Expanded(2));
    next->trigger(); // a directory without files
    ExpectHit(5, 0, Tree());
    EXPECT_TRUE(Messages().empty());
    next->trigger();
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].Text, kEndMessage);
    EXPECT_EQ(Messages()[0].Caption, QStringLiteral("Suchen"));
    EXPECT_EQ(Messages()[0].Kind, TMsgDlgType::Information);
    EXPECT_EQ(Beeps(), 0u);
    next->trigger(); // after the end only a beep
    EXPECT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Beeps(), 1u);

    // Directory names alone: the next F3 goes on with the next directory.
    SearchOne("DOC", "RadioButtonDirs");
    // Item 5 was still selected, yet the search begins at the top again: without the limit to the
    // subtree the selection does not set the start. The upper-case term matches too, as case is
    // ignored here.
    ExpectHit(2, 0, Tree());
    next->trigger();
    ExpectHit(5, 0, Tree());
}

TEST_F(MainWindowSearchTest, HitsOutsideTheTreeAreCheckedBeforeTheyAreShown) {
    WriteMedium("CD000001.DAT", DocsMedium("alpha"));
    Start();
    OpenByMenu(1);
    Tree()->SetSelectedItem(4);
    // The medium has the items 1 to 5, so these three lie outside. Each call must leave item 4
    // selected and add one beep, which makes the 3 counted below.
    for (const std::int32_t dir : {0, 6, -3}) {
        m_form->ShowSearchHit(dir, -1, -1);
        EXPECT_EQ(Tree()->SelectedItem(), 4) << dir;
    }
    EXPECT_EQ(Beeps(), 3u);
    m_form->ShowSearchHit(2, 7, -1); // docs holds two files: the directory is shown
    ExpectHit(2, 0, Tree());
    EXPECT_EQ(Beeps(), 3u);
}

TEST_F(MainWindowSearchTest, OnlyBelowStaysInTheSelectedSubtree) {
    WriteMedium("CD000001.DAT", DocsMedium("alpha"));
    Start();
    OpenByMenu(1);
    Tree()->SetSelectedItem(2);
    SearchOne("doc", "RadioButtonBoth", true);
    // The selected directory belongs to the range itself: its name comes first, then its files,
    // then the file in old below it.
    const std::pair<std::int32_t, std::int32_t> hits[] = {{2, 0}, {2, 1}, {2, 2}, {3, 1}};
    for (const auto& [dir, row] : hits) {
        EXPECT_EQ(Tree()->SelectedItem(), dir);
        if (row > 0) {
            EXPECT_EQ(Grid()->Row(), row);
        }
        // The first three passes move on to the next expected hit; the fourth runs past the
        // subtree and brings up the single end message checked below.
        Action("ItemSearchNext")->trigger();
    }
    ASSERT_EQ(Messages().size(), 1u); // "docsets" after the subtree is not examined
    EXPECT_EQ(Messages()[0].Text, kEndMessage);
}

TEST_F(MainWindowSearchTest, NoModeSetFindsNothingAndTheOverviewIgnoresTheCommands) {
    WriteMedium("CD000001.DAT", DocsMedium("alpha"));
    Start();
    EXPECT_TRUE(Action("ItemSearchAll")->isEnabled());
    EXPECT_TRUE(Button("SpeedButtonSearchAll")->isEnabled());
    EXPECT_FALSE(Button("SpeedButtonSearchOne")->isEnabled());
    EXPECT_FALSE(Button("SpeedButtonSearchNext")->isEnabled());
    Action("ItemSearchNext")->trigger(); // overview: nothing
    Action("ItemSearchOne")->trigger();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(Beeps(), 0u);
    OpenByMenu(1);
    EXPECT_TRUE(Button("SpeedButtonSearchOne")->isEnabled());
    EXPECT_TRUE(Button("SpeedButtonSearchNext")->isEnabled());
    // WHERE = 0: the dialog shows no mode, and OK stores none.
    testsupport::WhenModalAppears([](QWidget* dialog) {
        for (auto* radio : dialog->findChildren<QRadioButton*>()) {
            // Qt keeps one button of an auto-exclusive group checked, so the exclusivity has to go
            // before setChecked(false) can take effect.
            radio->setAutoExclusive(false);
            radio->setChecked(false);
        }
        dialog->findChild<QLineEdit*>(QStringLiteral("EditSearchText"))->setText("doc");
        dialog->findChild<QPushButton*>(QStringLiteral("ButtonOk"))->click();
    });
    Action("ItemSearchOne")->trigger();
    // "doc" would match by name, but with no mode set nothing is compared and the first search
    // goes straight to the end message.
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].Text, kEndMessage);
}

TEST_F(MainWindowSearchTest, RemarkHitsSelectTheTermInTheirPanes) {
    WriteMedium("CD000001.DAT", DocsMedium("alpha"));
    TFileCommentList remarks;
    // The arguments are the directory item, the file index from 0 and the text; -1 stands for the
    // directory's own remark. File index 1 therefore shows up as grid row 2.
    remarks.SetComment(2, -1, "Grüße an alle");
    remarks.SetComment(2, 0, "keine");
    remarks.SetComment(2, 1, "Viele Grüße");
    remarks.SetComment(3, 0, "Erste Zeile\r\nzweite Zeile: Grüße aus Köln");
    ASSERT_EQ(remarks.SaveToFile(m_drive.Dos("CD000001.CMT")), ResultCode::Ok);
    Start();
    OpenByMenu(1);
    // Both panes are switched off first, so a pane that is on later must have been turned on by a
    // hit.
    for (const char* item : {"ItemViewDirMemo", "ItemViewFileMemo"})
        if (Action(item)->isChecked()) Action(item)->trigger();
    auto* dirPane = Child<QPlainTextEdit>("MemoDirComment");
    auto* filePane = Child<QPlainTextEdit>("MemoFileComment");
    const auto expectSelected = [this](QPlainTextEdit* pane, int start) {
        EXPECT_EQ(m_form->focusWidget(), pane);
        EXPECT_EQ(pane->textCursor().selectionStart(), start);
        EXPECT_EQ(pane->textCursor().selectedText(), QStringLiteral("Grüße"));
    };

    SearchOne("grüße", "RadioButtonText"); // the directory's own remark: its pane switched on
    EXPECT_EQ(Tree()->SelectedItem(), 2);
    EXPECT_TRUE(Action("ItemViewDirMemo")->isChecked());
    EXPECT_FALSE(Action("ItemViewFileMemo")->isChecked());
    expectSelected(dirPane, 0);
    Action("ItemSearchNext")->trigger(); // the remarks of that directory's files follow
    EXPECT_EQ(Tree()->SelectedItem(), 2);
    EXPECT_EQ(Grid()->Row(), 2);
    EXPECT_TRUE(Action("ItemViewFileMemo")->isChecked());
    // "Viele " takes up positions 0 to 5, so the selection starts at 6. The first file's remark,
    // "keine", has no match and is skipped.
    expectSelected(filePane, 6);
    Action("ItemSearchNext")->trigger(); // on the second line: CR LF is one position
    EXPECT_EQ(Tree()->SelectedItem(), 3);
    EXPECT_EQ(Grid()->Row(), 1);
    // "Erste Zeile" is 11 characters, the line break 1 and "zweite Zeile: " 14, which gives 26.
    // Counting CR and LF separately would give 27 and shift the selection by one.
    expectSelected(filePane, 26);
    EXPECT_TRUE(Messages().empty());
    Action("ItemSearchNext")->trigger();
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].Text, kEndMessage);
}

TEST_F(MainWindowSearchTest, AllMediaByDefaultAndGotoOpensTheHitsMedium) {
    WriteMedium("CD000001.DAT", DocsMedium("alpha"));
    WriteMedium("CD000002.DAT",
                DataFile("beta", 'f', "", {DirEntry(1, "DOCS"), FileEntry(2, "README.DOC", 1, 0)}));
    Start();
    SearchAll("doc", "RadioButtonBoth");
    ASSERT_NE(Results(), nullptr);
    EXPECT_TRUE(Results()->isVisible());
    EXPECT_EQ(Results()->windowTitle(), QStringLiteral("V&T Volutrak - Suchergebnisse:"));
    // Within a medium the order is that of F3: a directory's name, its files, the next directory.
    // A directory's path ends in a backslash, a file's does not, and the drive letter comes from
    // the medium's data file.
    EXPECT_EQ(ResultRows(),
              (std::vector<std::string>{"alpha|e:\\docs\\", "alpha|e:\\docs\\doc1.txt",
                                        "alpha|e:\\docs\\notes.doc",
                                        "alpha|e:\\docs\\old\\doc_old.txt", "alpha|e:\\docsets\\",
                                        "beta|f:\\docs\\", "beta|f:\\docs\\readme.doc"}));
    EXPECT_EQ(ResultsChild<QLabel>("LabelResCount")->text(), QStringLiteral("7"));
    EXPECT_EQ(ResultsChild<QLabel>("LabelSearchStr")->text(), QStringLiteral("doc"));
    EXPECT_TRUE(ResultsChild<QPushButton>("ButtonGoto")->isEnabled());
    EXPECT_TRUE(ResultsChild<QPushButton>("ButtonClose")->isEnabled());
    EXPECT_FALSE(ResultsChild<QPushButton>("ButtonCancel")->isEnabled());
    EXPECT_FALSE(m_form->CommandRunning());
    EXPECT_EQ(Beeps(), 1u); // the end of the search

    Goto(6); // beta's readme.doc, from the overview
    ASSERT_EQ(m_form->ViewMode(), TVolutrakForm::TViewMode::Contents);
    EXPECT_EQ(OpenMediumFile(), m_drive.Dos("CD000002.DAT"));
    ExpectHit(2, 1, Grid());

    Goto(3); // alpha's old\doc_old.txt: through the overview
    EXPECT_EQ(OpenMediumFile(), m_drive.Dos("CD000001.DAT"));
    ExpectHit(3, 1, Grid());
    EXPECT_TRUE(Tree()->Expanded(2));

    // On the open medium only the selection moves; the catalog is not read again.
    int resets = 0;
    QObject::connect(&Tree()->Model(), &QAbstractItemModel::modelReset, m_form.get(),
                     [&resets] { ++resets; });
    Goto(4);
    ExpectHit(5, 0, Tree());
    Goto(1); // double click is the same
    const QRect cell = ResultsGrid()->visualRect(ResultsGrid()->model()->index(1, 1));
    QTest::mouseDClick(ResultsGrid()->viewport(), Qt::LeftButton, {}, cell.center());
    ExpectHit(2, 1, Grid());
    EXPECT_EQ(resets, 0);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(MainWindowSearchTest, TheHelpButtonOpensTheHelpOfTheSearchChosen) {
    m_drive.WriteFile("VOLUTRAK.HLP", "<html><body><a name=\"t310\"></a><p>310</p>"
                                      "<a name=\"t330\"></a><p>330</p></body></html>");
    WriteMedium("CD000001.DAT", DocsMedium("alpha"));
    Start();
    auto* help = m_form->findChild<THelpViewer*>();
    ASSERT_NE(help, nullptr);
    // From the overview across media, then on the open medium.
    const std::pair<const char*, std::uint32_t> cases[] = {{"ItemSearchAll", 330},
                                                           {"ItemSearchOne", 310}};
    for (const auto& [command, context] : cases) {
        std::uint32_t shown = 0;
        bool stayedOpen = false;
        // Capturing by reference works because trigger() returns only after the dialog is closed,
        // while shown and stayedOpen are still in scope.
        testsupport::WhenModalAppears([&](QWidget* dialog) {
            dialog->findChild<QPushButton*>(QStringLiteral("ButtonHelp"))->click();
            shown = help->isVisible() ? help->CurrentContext() : 0;
            stayedOpen = dialog->isVisible();
            // The help is closed so that its visibility in the next pass is due to that pass's
            // click. Cancel then ends the dialog without a search, which is why no results window
            // exists at the end.
            help->WinHelp(HELP_QUIT);
            dialog->findChild<QPushButton*>(QStringLiteral("ButtonCancel"))->click();
        });
        if (std::string(command) == "ItemSearchOne") OpenByMenu(1);
        Action(command)->trigger();
        EXPECT_EQ(shown, context) << command;
        EXPECT_TRUE(stayedOpen) << command;
    }
    EXPECT_EQ(Results(), nullptr);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(MainWindowSearchTest, TheResultColumnsFillTheGrid) {
    WriteMedium("CD000001.DAT", DocsMedium("alpha"));
    Start();
    SearchAll("doc", "RadioButtonBoth");
    QTableView* grid = ResultsGrid();
    const auto filled = [grid] {
        return grid->columnWidth(0) + grid->columnWidth(1) == grid->viewport()->width();
    };
    EXPECT_EQ(grid->columnWidth(0), 140);
    EXPECT_TRUE(filled());
    // The file list's font (10 points by default); rows twice its size in points, in pixels.
    EXPECT_EQ(grid->font(), Grid()->font());
    ASSERT_EQ(Grid()->font().pointSize(), 10);
    // For the 10 point font this gives 20 pixels at 96 dpi and 30 at 144 dpi.
    EXPECT_EQ(grid->verticalHeader()->defaultSectionSize(), 20 * m_form->logicalDpiY() / 96);
    Results()->resize(700, 300);
    QCoreApplication::processEvents();
    EXPECT_TRUE(filled());
    // A drag of the column border: the second column follows on release.
    QWidget* header = grid->horizontalHeader()->viewport();
    // The drag is imitated by a press, a direct change of the column width and a release. In
    // between, the two widths do not add up to the viewport.
    QTest::mousePress(header, Qt::LeftButton, {}, QPoint(5, 5));
    grid->setColumnWidth(0, 200);
    EXPECT_FALSE(filled());
    QTest::mouseRelease(header, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(filled());
}

TEST_F(MainWindowSearchTest, GotoToARemovedMediumDoesNothing) {
    WriteMedium("CD000001.DAT", DocsMedium("alpha"));
    WriteMedium("CD000002.DAT", DocsMedium("beta"));
    Start();
    SearchAll("games", "RadioButtonDirs");
    ASSERT_EQ(ResultRows(), (std::vector<std::string>{"alpha|e:\\games\\", "beta|e:\\games\\"}));
    Tree()->SetSelectedItem(1);
    Action("ItemDelFile")->trigger(); // alpha, confirmed
    ASSERT_EQ(m_form->MediaList().size(), 1u);
    const std::size_t messages = Messages().size();
    // The row is still listed although its medium is gone; the goto then ends without a message or
    // a change of view.
    Goto(0);
    EXPECT_EQ(m_form->ViewMode(), TVolutrakForm::TViewMode::Overview);
    EXPECT_EQ(Messages().size(), messages);
    // beta has moved from second to first place in the media list and its row still leads to it,
    // so a hit is not bound to a list position.
    Goto(1);
    EXPECT_EQ(OpenMediumFile(), m_drive.Dos("CD000002.DAT"));
    ExpectHit(4, 0, Tree());
}

TEST_F(MainWindowSearchTest, SearchNextAfterASearchAcrossMediaTakesItsParameters) {
    WriteMedium("CD000001.DAT", DocsMedium("alpha"));
    Start();
    OpenByMenu(1);
    Tree()->SetSelectedItem(3);
    SearchOne("doc", "RadioButtonBoth", true); // only below "old"
    ExpectHit(3, 1, Grid());
    // Replaces the term, the mode and the limit to the subtree, while the open medium stays at
    // item 3.
    SearchAll("games", "RadioButtonDirs");
    ASSERT_EQ(ResultRows().size(), 1u);
    // games is item 4 and lies outside old, so it can be reached only because the earlier limit is
    // gone.
    Action("ItemSearchNext")->trigger(); // on from the position, without the subtree's end
    ExpectHit(4, 0, Tree());
}

TEST_F(MainWindowSearchTest, GotoFindsTheMediumByItsFileNotItsName) {
    WriteMedium("CD000001.DAT", DataFile("same", 'e', "", {DirEntry(1, "ONE")}));
    WriteMedium("CD000002.DAT", DataFile("same", 'e', "", {DirEntry(1, "TWO")}));
    Start();
    // "o" occurs in both "one" and "two", so each medium gives one row. Name and drive are the
    // same in both; the data file tells them apart.
    SearchAll("o", "RadioButtonDirs");
    ASSERT_EQ(ResultsGrid()->model()->rowCount(), 2);
    for (int row = 0; row < 2; ++row) {
        Goto(row);
        const QString path = ResultsGrid()->model()->index(row, 1).data().toString();
        // From "e:\one\", mid(3) drops the drive and the first backslash and chopped(1) the last
        // one, leaving "one" to compare with the tree.
        EXPECT_EQ(Tree()->Text(Tree()->SelectedItem()),
                  path.mid(3).chopped(1).toLower().toStdString());
    }
}

TEST_F(MainWindowSearchTest, SecondSearchReusesTheWindowAndNothingFoundClosesIt) {
    WriteMedium("CD000001.DAT", DocsMedium("alpha"));
    Start();
    SearchAll("doc", "RadioButtonBoth");
    TDlgSearchResults* window = Results();
    ASSERT_NE(window, nullptr);
    SearchAll("games", "RadioButtonDirs");
    EXPECT_EQ(Results(), window);
    EXPECT_EQ(ResultRows(), (std::vector<std::string>{"alpha|e:\\games\\"}));
    EXPECT_EQ(ResultsChild<QLabel>("LabelResCount")->text(), QStringLiteral("1"));
    EXPECT_EQ(ResultsChild<QLabel>("LabelSearchStr")->text(), QStringLiteral("games"));

    SearchAll("qqq", "RadioButtonBoth");
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].Text, kNotFound);
    EXPECT_EQ(Messages()[0].Kind, TMsgDlgType::Information);
    DeleteClosed();
    EXPECT_EQ(Results(), nullptr);

    // No media chosen: a warning, and the new, empty window closes again.
    SearchAll("doc", "RadioButtonBoth", [](QWidget* dialog) {
        dialog->findChild<QToolButton*>(QStringLiteral("ExAllBtn"))->click();
    });
    ASSERT_EQ(Messages().size(), 2u);
    EXPECT_EQ(Messages()[1].Text, QStringLiteral("Keine Datenträger ausgewählt!"));
    EXPECT_EQ(Messages()[1].Kind, TMsgDlgType::Warning);
    DeleteClosed();
    EXPECT_EQ(Results(), nullptr);
    EXPECT_EQ(m_form->MediaAvailable().size(), 1u);
}

TEST_F(MainWindowSearchTest, AbortDuringTheFirstMediumKeepsItsHitsAndRefusesTheMainWindow) {
    WriteMedium("CD000001.DAT", DocsMedium("alpha"));
    WriteMedium("CD000002.DAT", DocsMedium("beta"));
    Start();
    // Shows that the callback really ran; otherwise a search that processed no events would skip
    // the checks inside it unnoticed.
    bool checked = false;
    DuringSearch([this, &checked](TDlgSearchResults& window) {
        checked = true;
        EXPECT_TRUE(m_form->CommandRunning());
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        // Closing the form, starting a command and clicking the tree are each refused with one
        // beep, hence beeps + 3.
        const std::size_t beeps = Beeps();
        EXPECT_FALSE(m_form->close()); // refused while the search runs
        Action("ItemSearchAll")->trigger();
        QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, {}, QPoint(20, 5));
        EXPECT_EQ(Beeps(), beeps + 3);
        EXPECT_FALSE(window.findChild<QPushButton*>(QStringLiteral("ButtonGoto"))->isEnabled());
        // This only requests the abort: alpha is still finished, so its five hits stay, and beta
        // is not searched.
        window.findChild<QPushButton*>(QStringLiteral("ButtonCancel"))->click();
    });
    SearchAll("doc", "RadioButtonBoth");
    EXPECT_TRUE(checked);
    ASSERT_NE(Results(), nullptr);
    const std::vector<std::string> rows = ResultRows();
    ASSERT_EQ(rows.size(), 5u); // alpha only: the abort is tested before each medium
    EXPECT_EQ(rows.back().rfind("alpha|", 0), 0u);
    EXPECT_TRUE(ResultsChild<QLabel>("LabelAbort")->isVisible());
    EXPECT_TRUE(ResultsChild<QPushButton>("ButtonGoto")->isEnabled());
    EXPECT_TRUE(Messages().empty());
    EXPECT_FALSE(m_form->CommandRunning());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // Esc acts only while the abort button is enabled.
    SearchAll("games", "RadioButtonDirs");
    EXPECT_FALSE(ResultsChild<QLabel>("LabelAbort")->isVisible());
    // The second search is over and the label of the earlier abort is hidden again; Esc must not
    // bring it back.
    QTest::keyClick(Results(), Qt::Key_Escape);
    EXPECT_FALSE(ResultsChild<QLabel>("LabelAbort")->isVisible());
}

TEST_F(MainWindowSearchTest, AbortBeforeTheFirstHitReportsNothingFound) {
    WriteMedium("CD000001.DAT", DocsMedium("alpha"));
    WriteMedium("CD000002.DAT",
                DataFile("beta", 'f', "", {DirEntry(1, "DOCS"), FileEntry(2, "README.DOC", 1, 0)}));
    Start();
    // Esc aborts like the button. alpha has no file that matches, so the search stops before beta
    // with an empty result, which is treated like a search that found nothing.
    DuringSearch([](TDlgSearchResults& window) { QTest::keyClick(&window, Qt::Key_Escape); });
    SearchAll("readme", "RadioButtonFiles"); // only beta, after alpha, has a hit
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].Text, kNotFound);
    DeleteClosed();
    EXPECT_EQ(Results(), nullptr);
}

TEST_F(MainWindowSearchTest, ClosingTheResultsWindowDuringASearchEndsIt) {
    WriteMedium("CD000001.DAT", DocsMedium("alpha"));
    WriteMedium("CD000002.DAT", DocsMedium("beta"));
    Start();
    // Closing ends the search like an abort but, unlike Esc before the first hit, without a
    // message that nothing was found.
    DuringSearch([](TDlgSearchResults& window) { window.close(); });
    SearchAll("doc", "RadioButtonBoth");
    DeleteClosed();
    EXPECT_EQ(Results(), nullptr);
    EXPECT_FALSE(m_form->CommandRunning());
    EXPECT_TRUE(Messages().empty());
    SearchAll("doc", "RadioButtonBoth"); // a new window for the next search
    ASSERT_NE(Results(), nullptr);
    // Five hits from each of the two media: the end of the earlier search does not carry over to
    // the new one.
    EXPECT_EQ(ResultRows().size(), 10u);
}

TEST_F(MainWindowSearchTest, UnreadableMediaAreReportedAfterTheSearch) {
    WriteMedium("CD000001.DAT", DocsMedium("alpha"));
    WriteMedium("CD000002.DAT", DocsMedium("beta"));
    Start();
    // beta's data file is damaged after the start: its directory records are cut off.
    WriteMedium("CD000002.DAT", DocsMedium("beta").substr(0, 262));
    SearchAll("doc", "RadioButtonBoth");
    ASSERT_NE(Results(), nullptr);
    EXPECT_EQ(ResultRows().size(), 5u);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_TRUE(Messages()[0].Caption.startsWith(QStringLiteral("Datenträger-Inhalt lesen")))
        << Messages()[0].Caption.toStdString();
    EXPECT_TRUE(Messages()[0].Text.contains(QStringLiteral("CD000002.DAT")))
        << Messages()[0].Text.toStdString();

    // A goto to a medium whose file can no longer be read ends after the error report.
    WriteMedium("CD000001.DAT", "VT");
    const std::size_t beeps = Beeps();
    // Row 1 is a hit of alpha, listed while its file was still intact. The error report is the
    // second message; no beep is added and the form stays in the overview.
    Goto(1);
    EXPECT_EQ(m_form->ViewMode(), TVolutrakForm::TViewMode::Overview);
    EXPECT_EQ(Messages().size(), 2u);
    EXPECT_EQ(Beeps(), beeps);
}

TEST_F(MainWindowSearchTest, GotoOnARemarkHitFollowsTheCurrentParameters) {
    WriteMedium("CD000001.DAT", DocsMedium("alpha"));
    TFileCommentList remarks;
    remarks.SetComment(3, 0, "Erste Zeile\r\nzweite Zeile: Grüße aus Köln");
    ASSERT_EQ(remarks.SaveToFile(m_drive.Dos("CD000001.CMT")), ResultCode::Ok);
    Start();
    SearchAll("köln", "RadioButtonText");
    ASSERT_EQ(ResultRows(), (std::vector<std::string>{"alpha|e:\\docs\\old\\doc_old.txt"}));
    Goto(0); // in remark mode: the term selected in the file pane
    auto* pane = Child<QPlainTextEdit>("MemoFileComment");
    EXPECT_EQ(m_form->focusWidget(), pane);
    EXPECT_EQ(pane->textCursor().selectedText(), QStringLiteral("Köln"));
    // Works on the medium that the goto has opened. It finds nothing, yet it replaces the
    // parameters by which the next goto shows its hit.
    SearchOne("zzz", "RadioButtonFiles"); // a name search now
    ASSERT_EQ(Messages().size(), 1u);
    Goto(0);
    ExpectHit(3, 1, Grid()); // the file only: the file list has the focus, no pane
}

} // namespace
} // namespace mainwintest
