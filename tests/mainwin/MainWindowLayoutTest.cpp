/*
 * Starts the main window on a temporary drive and checks its geometry, splitter drags, fonts,
 * colours, focus frames, hints and enabled commands, partly by comparing pixels of grabbed
 * pictures. The drag tests begin with StartInContents, because their expected numbers build on its
 * left pane of 184 and remark panes of 50. Splitter moves are tested in two ways: by calling the
 * form's end-of-drag methods with exact coordinates, and by sending mouse events through DragTo
 * and DropAt. What the window stores is checked by closing it and then reading the settings file
 * or starting again. The last test looks at the program icon alone.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include "mainwin/HelpViewer.h"
#include "mainwin/ProgramIcon.h"
#include "platform/Profile.h"
#include "platform/vcl/TDragBands.h"
#include "platform/vcl/TFocusFrame.h"
#include "platform/vcl/TFontDialog.h"
#include "tests/mainwin/MainWindowFixture.h"
#include "tests/support_gui/MessageAnswerer.h"

namespace mainwintest {
namespace {} // namespace
} // namespace mainwintest

namespace vcl {
// Lets googletest print a band in a failed comparison, for example {true, 120} as "vertical at x
// 120". It must stand in namespace vcl, where TDragBands lives, because googletest finds it by
// argument-dependent lookup; elsewhere it would be passed over and the band printed as raw bytes.
void PrintTo(const TDragBands::TBand& band, std::ostream* out) {
    *out << (band.Vertical ? "vertical at x " : "horizontal at y ") << band.Position;
}
} // namespace vcl

namespace mainwintest {
namespace {

using TBand = vcl::TDragBands::TBand;

// Reads one value from the settings file on the temporary drive. The default "<missing>" keeps an
// absent key from passing for an empty value and names the cause in the failure text. Values that
// the window stores on closing can be read only after close().
std::string Ini(const testsupport::TempDrive& drive, const char* section, const char* key) {
    return platform::TIniFile(drive.Dos("VOLUTRAK.INI")).ReadString(section, key, "<missing>");
}

// Keeps a picture for people to look at, in a folder beside the test program. Only the saving is
// checked, not what the picture shows. An earlier picture of the same name is overwritten, and
// mkpath also succeeds when the folder exists already.
void SavePicture(QWidget& widget, const QString& name) {
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(dir);
    EXPECT_TRUE(widget.grab().save(dir + QLatin1Char('/') + name));
}

// Runs one test of this program again in a child process with extra environment variables
// (a screen of another density); true when it passed there.
bool PassesInChild(const char* test, const QStringList& environment) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Each entry has the form NAME=value and is split at the first equals sign: section 0 is the
    // name, and everything from section 1 on is the value, which may thus contain further equals
    // signs. The rest of the environment is inherited.
    for (const QString& variable : environment)
        env.insert(variable.section(QLatin1Char('='), 0, 0), variable.section(QLatin1Char('='), 1));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=") + QLatin1String(test)});
    // A child that has not ended after two minutes counts as failed; destroying the QProcess then
    // kills it.
    if (!child.waitForFinished(120000)) return false;
    const QByteArray output = child.readAll();
    // A filter that matches no test can still end with exit code 0, so a renamed test would seem
    // to have passed. The summary line for exactly one passed test rules that out. The merged
    // output of the child goes into the failure message.
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test.")) << output.toStdString();
    return child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
}

// Looks among the control's direct children only, so the overlay of a nested widget is not taken
// for its own. A control without an overlay gives an empty list, just like one whose overlay holds
// no bands.
std::vector<TBand> BandsOn(QWidget* control) {
    auto* bands = control->findChild<vcl::TDragBands*>(QString(), Qt::FindDirectChildrenOnly);
    return bands ? bands->Bands() : std::vector<TBand>{};
}

// isVisible() is also false when the control or one of its parents is hidden, so a frame counts
// only when it is really shown.
bool FrameShown(QWidget* control) {
    auto* frame = control->findChild<vcl::TFocusFrame*>(QString(), Qt::FindDirectChildrenOnly);
    return frame && frame->isVisible();
}

// Mouse events of a drag go to the bar that was pressed, wherever the pointer is.
void DragTo(QWidget* bar, QWidget* over, QPoint at) {
    // The point is given in the coordinates of the control under the pointer and is carried
    // through screen coordinates into those of the bar. A point over the tree, which lies left of
    // the vertical bar, becomes a negative x there.
    QTest::mouseMove(bar, bar->mapFromGlobal(over->mapToGlobal(at)));
}
void DropAt(QWidget* bar, QWidget* over, QPoint at) {
    QTest::mouseRelease(bar, Qt::LeftButton, {}, bar->mapFromGlobal(over->mapToGlobal(at)));
}

class LayoutTest : public MainWindowTest {
protected:
    QFrame* Bar(const char* name) const { return Child<QFrame>(name); }
    QWidget* Widget(const char* name) const { return Child<QWidget>(name); }

    // The window in the contents view of a small medium, with the left pane 184 wide so that
    // the vertical bar stands at 189, and both remark panes 50 high.
    void StartInContents() {
        m_drive.WriteFile("VOLUTRAK.INI", "[Inits]\nSplitX=184\n");
        WriteMedium("CD000001.DAT", SmallMedium("alpha"));
        Start();
        OpenByMenu(1);
        ASSERT_EQ(m_form->ViewMode(), TVolutrakForm::TViewMode::Contents);
        // Layout changes take effect through posted events, so positions are read only after these
        // have been handled. A failing ASSERT ends only this method; the test that called it goes
        // on.
        QApplication::processEvents();
        ASSERT_EQ(Bar("PanelSplit")->x(), 189);
        ASSERT_EQ(Bar("PanelSplit")->width(), 4);
    }

    // Chooses a font in the font dialog that the sender opens.
    void ChooseFont(const char* sender, const QString& size, const QString& style) {
        // The handler is set up before the action is triggered, because the dialog runs inside
        // trigger(), which returns only when it is closed. Size and style must each equal a list
        // entry exactly, the style in the dialog's German wording such as "Fett Kursiv", since the
        // first exact match is taken.
        testsupport::WhenModalAppears([size, style](QWidget* modal) {
            auto* dialog = qobject_cast<vcl::TFontDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            auto* styles = dialog->findChild<QListWidget*>(QStringLiteral("StyleList"));
            styles->setCurrentItem(styles->findItems(style, Qt::MatchExactly).front());
            auto* sizes = dialog->findChild<QListWidget*>(QStringLiteral("SizeList"));
            sizes->setCurrentItem(sizes->findItems(size, Qt::MatchExactly).front());
            dialog->findChild<QPushButton*>(QStringLiteral("ButtonOk"))->click();
        });
        Action(sender)->trigger();
    }
};

TEST_F(LayoutTest, ControlsHaveTheirDesignedSizes) {
    StartInContents();
    EXPECT_EQ(Widget("PanelToolbar")->height(), 29);
    EXPECT_EQ(Widget("PanelStatus")->height(), 21);
    EXPECT_EQ(Bar("PanelSplitHLeft")->height(), 4);
    EXPECT_EQ(Bar("PanelSplitHRight")->height(), 4);
    // The buttons are 25 wide but stand 24 apart within a group, so neighbours share one column of
    // pixels: the first covers x 12 to 36 and the second starts at 36. Between groups the step is
    // 36, as from 60 to 96, which leaves 11 pixels free.
    const std::pair<const char*, int> buttons[] = {
        {"SpeedButtonContents", 12},     {"SpeedButtonChoose", 36},
        {"SpeedButtonAddFile", 60},      {"SpeedButtonCut", 96},
        {"SpeedButtonCopy", 120},        {"SpeedButtonPaste", 144},
        {"SpeedButtonSearchOne", 180},   {"SpeedButtonSearchNext", 204},
        {"SpeedButtonSearchAll", 228},   {"SpeedButtonViewDirMemo", 264},
        {"SpeedButtonViewFileMemo", 288}};
    for (const auto& [name, x] : buttons)
        EXPECT_EQ(Button(name)->geometry(), QRect(x, 2, 25, 25)) << name;
    for (const auto& [bar, cursor] : {std::pair{"PanelSplit", Qt::SizeHorCursor},
                                      std::pair{"PanelSplitHLeft", Qt::SizeVerCursor},
                                      std::pair{"PanelSplitHRight", Qt::SizeVerCursor}})
        EXPECT_EQ(Bar(bar)->cursor().shape(), cursor) << bar;
    auto* timer = Child<QTimer>("Timer1");
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->interval(), 500);
    EXPECT_TRUE(timer->isActive());
    SavePicture(*m_form, QStringLiteral("LayoutContents10pt.png"));
}

TEST_F(LayoutTest, WithoutUsableSettingsThePanesKeepTheirDesignedSizes) {
    // With a directory in place of the file the window falls back on its built-in sizes. The
    // remark panes are then 53 high, whereas a readable file that does not mention them gives the
    // 50 that StartInContents relies on.
    m_drive.MakeDir("VOLUTRAK.INI"); // exists, cannot be read
    Start();
    EXPECT_EQ(Widget("PanelLeft")->width(), 184);
    EXPECT_EQ(Bar("PanelSplit")->x(), 189);
    for (const char* name : {"MemoDirComment", "MemoFileComment"})
        EXPECT_EQ(Widget(name)->height(), 53) << name;
}

TEST_F(LayoutTest, ClosingDuringADragChangesNothing) {
    StartInContents();
    QFrame* split = Bar("PanelSplit");
    QTest::mousePress(split, Qt::LeftButton, {}, QPoint(1, 40));
    DragTo(split, Widget("StringGridDirs"), QPoint(100, 30));
    // The button is still down here, so no drop has taken place. The drag has to give back the
    // override cursor, which belongs to the whole application and would outlast the window, and
    // the last pointer position must not reach the stored SplitX.
    m_form->close();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(Ini(m_drive, "Inits", "SplitX"), "184");
    QTest::mouseRelease(split, Qt::LeftButton, {}, QPoint(1, 40)); // the button comes up late
    EXPECT_EQ(Widget("PanelLeft")->width(), 184);
}

TEST_F(LayoutTest, TheVerticalBarDropsByTheTargetsSide) {
    StartInContents();
    auto* left = Widget("PanelLeft");
    struct Case {
        const char* Target; // nullptr: dropped where nothing accepts it
        int X;
        int Width;
    };
    const Case cases[] = {
        {"StringGridDirs", 50, 235}, // right of the bar: x + 189 - 4
        {"OutlineDirs", 100, 100},   // left of the bar: x itself
        {"PanelSplit", 2, 100},      // on the bar itself: nothing
        {nullptr, 0, 100},           // nothing accepted it, or the drag was abandoned
        {"StringGridDirs", 0, 100},  // x = 0 counts as abandoned
        {"OutlineDirs", 4, 30},      // never narrower than 30
        {"StringGridDirs", 5000, 0}, // never so wide that the window would have to grow
    };
    for (const Case& c : cases) {
        // Calling the method directly makes X exactly the coordinate within the target. In the
        // first row the bar stands at 189, so a drop at 50 in the file list gives 50 + 189 - 4 =
        // 235.
        m_form->PanelSplitEndDrag(c.Target ? Widget(c.Target) : nullptr, c.X, 10);
        QApplication::processEvents();
        // A width of 0 in the table means that no exact width is expected. Such a row checks only
        // that the window is still 620 wide and that the right pane keeps at least 80.
        if (c.Width > 0) {
            EXPECT_EQ(left->width(), c.Width) << (c.Target ? c.Target : "none") << " " << c.X;
        } else {
            EXPECT_EQ(m_form->width(), 620);
            EXPECT_GE(Widget("PanelRight")->width(), 80);
        }
        // Each later row starts from a pane 100 wide, so the rows that change nothing can expect
        // 100 whatever the row before did.
        left->setFixedWidth(100);
        QApplication::processEvents();
    }
}

TEST_F(LayoutTest, TheRemarkBarsDropByTheTargetsSide) {
    StartInContents();
    for (const auto& [barName, upperName, paneName] :
         {std::tuple{"PanelSplitHLeft", "OutlineDirs", "MemoDirComment"},
          std::tuple{"PanelSplitHRight", "StringGridDirs", "MemoFileComment"}}) {
        QFrame* bar = Bar(barName);
        QWidget* upper = Widget(upperName);
        QWidget* pane = Widget(paneName);
        ASSERT_TRUE(pane->isVisible()) << paneName;
        ASSERT_EQ(pane->height(), 50);
        // Drops through the method that belongs to the bar under test and returns the pane's
        // height once the layout has settled. The calls below build on one another: each starts
        // from the height the last one left, so their order is part of the expected numbers.
        const auto drop = [&](QWidget* target, int y) {
            if (bar == Bar("PanelSplitHLeft"))
                m_form->PanelSplitHLeftEndDrag(target, 10, y);
            else
                m_form->PanelSplitHRightEndDrag(target, 10, y);
            QApplication::processEvents();
            return pane->height();
        };
        // Over the control above: the pane grows by the distance from the bar.
        const int barTop = bar->y();
        // From 50 a drop 30 above the bar gives 50 + 30 = 80. The next one, at 20 within the pane,
        // takes off 20 + 2 and leaves 58, which the three ineffective drops after it keep.
        EXPECT_EQ(drop(upper, barTop - 30), 80) << barName;
        // Over the pane itself: it shrinks by y + 2.
        EXPECT_EQ(drop(pane, 20), 58) << barName;
        // On the bar, on nothing, at y = 0: nothing changes.
        EXPECT_EQ(drop(bar, 2), 58);
        EXPECT_EQ(drop(nullptr, 0), 58);
        EXPECT_EQ(drop(upper, 0), 58);
        // Never lower than 15, never so high that the control above loses its rows.
        EXPECT_EQ(drop(pane, 57), 15);
        // The drop at 57 would have left 58 - 59 = -1, hence the limit of 15. A drop at 1 asks for
        // nearly the whole column, the most that can be asked since 0 changes nothing; only the
        // bounds of its result are checked.
        drop(upper, 1);
        EXPECT_GE(upper->height(), 80);
        EXPECT_EQ(m_form->height(), 460);
    }
}

TEST_F(LayoutTest, DraggingABarWithTheMouseShowsBandsAndMovesIt) {
    StartInContents();
    QFrame* split = Bar("PanelSplit");
    QWidget* tree = Widget("OutlineDirs");
    QWidget* grid = Widget("StringGridDirs");
    QWidget* dirPane = Widget("MemoDirComment");
    QWidget* filePane = Widget("MemoFileComment");

    QTest::mousePress(split, Qt::LeftButton, {}, QPoint(1, 40));
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::SizeHorCursor);
    DragTo(split, tree, QPoint(120, 30));
    // The vertical bar moves the whole left column, so its band runs through both controls there
    // at the same x. After the second move each list again holds one band, which shows that the
    // one at 120 went when the one at 110 came.
    EXPECT_EQ(BandsOn(tree), (std::vector<TBand>{{true, 120}}));
    EXPECT_EQ(BandsOn(dirPane), (std::vector<TBand>{{true, 120}}));
    DragTo(split, tree, QPoint(110, 60));
    EXPECT_EQ(BandsOn(tree), (std::vector<TBand>{{true, 110}}));
    EXPECT_EQ(BandsOn(dirPane), (std::vector<TBand>{{true, 110}}));
    SavePicture(*m_form, QStringLiteral("LayoutDragBand.png"));
    // Over the file list the left bands go and the right ones come.
    DragTo(split, grid, QPoint(40, 30));
    EXPECT_TRUE(BandsOn(tree).empty());
    EXPECT_TRUE(BandsOn(dirPane).empty());
    EXPECT_EQ(BandsOn(grid), (std::vector<TBand>{{true, 40}}));
    EXPECT_EQ(BandsOn(filePane), (std::vector<TBand>{{true, 40}}));
    DragTo(split, tree, QPoint(150, 30));
    // The tree lies left of the bar, so x = 150 itself becomes the width of the pane.
    DropAt(split, tree, QPoint(150, 30));
    QApplication::processEvents();
    for (QWidget* control : {tree, dirPane, grid, filePane})
        EXPECT_TRUE(BandsOn(control).empty()) << control->objectName().toStdString();
    EXPECT_EQ(Widget("PanelLeft")->width(), 150);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // Esc abandons a drag: the bands go and nothing moves.
    QFrame* hleft = Bar("PanelSplitHLeft");
    QTest::mousePress(hleft, Qt::LeftButton, {}, QPoint(20, 2));
    DragTo(hleft, tree, QPoint(20, 50));
    // A horizontal bar marks only the control under the pointer: the move from the tree to the
    // remark pane clears the one and marks the other.
    EXPECT_EQ(BandsOn(tree), (std::vector<TBand>{{false, 50}}));
    DragTo(hleft, dirPane, QPoint(20, 10));
    EXPECT_TRUE(BandsOn(tree).empty());
    EXPECT_EQ(BandsOn(dirPane), (std::vector<TBand>{{false, 10}}));
    QTest::keyClick(hleft, Qt::Key_Escape);
    EXPECT_TRUE(BandsOn(dirPane).empty());
    // The button comes up after Esc has ended the drag. Had this release still counted as a drop
    // at y = 10, the pane would have shrunk by 10 + 2 to 38.
    DropAt(hleft, dirPane, QPoint(20, 10));
    EXPECT_EQ(dirPane->height(), 50);
}

TEST_F(LayoutTest, ABandIsDrawnByInvertingWhatLiesBeneath) {
    StartInContents();
    QWidget* grid = Widget("StringGridDirs");
    const QImage before = grid->grab().toImage();
    m_form->SplitDragOver(grid, Bar("PanelSplit"), 60, 30);
    const QImage during = grid->grab().toImage();
    // The place is converted from widget to picture pixels, which differ when the screen has a
    // device pixel ratio other than 1: at a ratio of 2 the band at x = 60 is found at 120.
    const QPoint onBand(60 * during.width() / grid->width(), during.height() - 4);
    const QRgb under = before.pixel(onBand);
    EXPECT_EQ(during.pixel(onBand),
              qRgb(255 - qRed(under), 255 - qGreen(under), 255 - qBlue(under)));
    EXPECT_EQ(during.pixel(onBand + QPoint(6, 0)), before.pixel(onBand + QPoint(6, 0)));
    // Drawing the same band again erases it.
    m_form->PanelSplitEndDrag(Bar("PanelSplit"), 2, 2);
    // The drag was ended on the bar itself, which moves nothing. The grid therefore keeps its
    // size, and the same pixel can be compared with the first picture.
    EXPECT_EQ(grid->grab().toImage().pixel(onBand), under);
}

TEST_F(LayoutTest, TheBackgroundChoiceSurvivesARestart) {
    Start();
    ASSERT_TRUE(Action("ItemViewColor")->isChecked());
    Action("ItemViewColor")->trigger();
    const QColor window = QApplication::palette().color(QPalette::Base);
    EXPECT_EQ(Tree()->palette().color(QPalette::Base), window);
    m_form->close();
    EXPECT_EQ(Ini(m_drive, "Inits", "BGND"), "0");
    Start();
    EXPECT_FALSE(Action("ItemViewColor")->isChecked());
    for (const char* name : {"OutlineDirs", "MemoDirComment", "StringGridDirs", "MemoFileComment"})
        EXPECT_EQ(Child<QWidget>(name)->palette().color(QPalette::Base), window) << name;
}

TEST_F(LayoutTest, AFourteenPointBoldItalicListFontSetsRowHeightsAndSettings) {
    WriteMedium("CD000001.DAT", SmallMedium("alpha"));
    Start();
    SavePicture(*m_form, QStringLiteral("LayoutOverview10pt.png"));
    ChooseFont("ItemViewFontList", QStringLiteral("14"), QStringLiteral("Fett Kursiv"));
    for (const char* name : {"OutlineDirs", "StringGridDirs", "LabelCDComment"}) {
        const QFont font = Child<QWidget>(name)->font();
        EXPECT_EQ(font.pointSize(), 14) << name;
        EXPECT_TRUE(font.bold() && font.italic()) << name;
    }
    EXPECT_EQ(m_form->Settings().SizeL, 14);
    // Bold and italic together are stored as 3. Italic alone gives 2 further down, so bold adds 1.
    EXPECT_EQ(m_form->Settings().StyleL, 3);
    EXPECT_EQ(Tree()->ItemHeight(), 26);
    EXPECT_EQ(Grid()->DefaultRowHeight(), 28);
    SavePicture(*m_form, QStringLiteral("LayoutOverview14pt.png"));
    OpenByMenu(1);
    // With the same font the tree's rows are 26 high in the overview and 24 in the contents view,
    // so the height has to be set anew when the view changes.
    EXPECT_EQ(Tree()->ItemHeight(), 24);
    SavePicture(*m_form, QStringLiteral("LayoutContents14pt.png"));
    m_form->close();
    EXPECT_EQ(Ini(m_drive, "Fonts", "SIZE_L"), "14");
    EXPECT_EQ(Ini(m_drive, "Fonts", "STYLE_L"), "3");

    // The remark font goes to both panes only.
    Start();
    ChooseFont("ItemViewFontMemo", QStringLiteral("12"), QStringLiteral("Kursiv"));
    for (const char* name : {"MemoDirComment", "MemoFileComment"})
        EXPECT_EQ(Child<QWidget>(name)->font().pointSize(), 12) << name;
    // The tree has 14 points in a newly started window: the list font came back from the settings,
    // and choosing the remark font left it alone.
    EXPECT_EQ(Tree()->font().pointSize(), 14);
    EXPECT_EQ(m_form->Settings().SizeM, 12);
    EXPECT_EQ(m_form->Settings().StyleM, 2);
}

TEST_F(LayoutTest, TheFontDialogOffersExistingFacesAndEightToFourteenPoints) {
    m_drive.WriteFile("VOLUTRAK.HLP", "<html><body><a name=\"t430\"></a><p>430</p></body></html>");
    Start();
    // The checks in the handler run only if the dialog appears. This flag, tested after trigger()
    // has returned, makes the test fail when they were skipped.
    bool checked = false;
    testsupport::WhenModalAppears([&](QWidget* modal) {
        auto* dialog = qobject_cast<vcl::TFontDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        auto* sizes = dialog->findChild<QListWidget*>(QStringLiteral("SizeList"));
        QStringList offered;
        for (int row = 0; row < sizes->count(); ++row)
            offered << sizes->item(row)->text();
        EXPECT_EQ(offered, QStringList({"8", "9", "10", "11", "12", "13", "14"}));
        // A face the system substitutes starts as the face it really gets.
        auto* face = dialog->findChild<QLineEdit*>(QStringLiteral("FamilyEdit"));
        EXPECT_EQ(face->text(), QFontInfo(QFont(QStringLiteral("MS Sans Serif"), 10)).family());
        auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("ButtonOk"));
        EXPECT_TRUE(ok->isEnabled());
        auto* size = dialog->findChild<QLineEdit*>(QStringLiteral("SizeEdit"));
        // The old text is selected first so that the keys replace it. The OK button is looked at
        // after the last key, when the whole entry is there; 7 and 15 are the nearest sizes
        // outside the range.
        const auto type = [](QLineEdit* edit, const char* text) {
            edit->selectAll();
            QTest::keyClicks(edit, QLatin1String(text));
        };
        for (const char* rejected : {"7", "15", "0"}) {
            type(size, rejected);
            EXPECT_FALSE(ok->isEnabled()) << rejected;
        }
        type(size, "9");
        EXPECT_TRUE(ok->isEnabled());
        type(face, "Keine Solche Schrift");
        EXPECT_FALSE(ok->isEnabled());
        // The case of a typed face does not matter, and the dialog returns the name as the system
        // spells it. This needs DejaVu Serif to be installed.
        type(face, "dejavu serif");
        EXPECT_TRUE(ok->isEnabled());
        EXPECT_EQ(dialog->Font().family(), QStringLiteral("DejaVu Serif"));
        // No effects: nothing to tick.
        EXPECT_TRUE(dialog->findChildren<QCheckBox*>().isEmpty());
        dialog->findChild<QPushButton*>(QStringLiteral("ButtonHelp"))->click();
        auto* help = m_form->findChild<THelpViewer*>();
        EXPECT_EQ(help->CurrentContext(), 430u);
        checked = true;
        dialog->reject();
    });
    Action("ItemViewFontList")->trigger();
    EXPECT_TRUE(checked);
    EXPECT_EQ(Tree()->font().pointSize(), 10); // cancelled: nothing changed
    EXPECT_EQ(m_form->Settings().SizeL, 10);
}

// Run in a child process with a screen of 120 pixels per inch (see the next test).
TEST_F(LayoutTest, FileListRowsFollowTheScreensDensity) {
    m_drive.WriteFile("VOLUTRAK.INI", "[Fonts]\nSIZE_L=8\n");
    Start();
    // Rows for 8 points are 16 high at 96 pixels per inch and grow with the density in whole
    // numbers: 16 * 120 / 96 = 20. The formula is checked on whatever screen the test meets, the
    // plain 20 only at 120.
    const int dpi = qRound(m_form->screen()->logicalDotsPerInch());
    EXPECT_EQ(Grid()->DefaultRowHeight(), 16 * dpi / 96);
    if (dpi == 120) {
        EXPECT_EQ(Grid()->DefaultRowHeight(), 20);
    }
}

TEST_F(LayoutTest, At120DpiAnEightPointFileListHasRowsOf20Pixels) {
    // Qt reads both variables when the application starts, so they cannot be changed within this
    // process. The first switches off Qt's own scaling; the second sets the logical density that
    // the other test asks the screen for.
    EXPECT_TRUE(PassesInChild(
        "LayoutTest.FileListRowsFollowTheScreensDensity",
        {QStringLiteral("QT_ENABLE_HIGHDPI_SCALING=0"), QStringLiteral("QT_FONT_DPI=120")}));
}

TEST_F(LayoutTest, TheFocusedPaneIsFramed) {
    StartInContents();
    QApplication::setActiveWindow(m_form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_form.get()));
    Tree()->SetSelectedItem(2); // dos: a directory with files, so the file pane takes the focus
    const char* panes[] = {"OutlineDirs", "StringGridDirs", "MemoDirComment", "MemoFileComment"};
    for (const char* focused : panes) {
        Widget(focused)->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        // Looks at all four panes for each focused one, so that a frame left on the pane that had
        // the focus before is noticed.
        for (const char* pane : panes)
            EXPECT_EQ(FrameShown(Widget(pane)), std::string(pane) == focused)
                << focused << " " << pane;
        const QImage picture = Widget(focused)->grab().toImage();
        EXPECT_EQ(QColor(picture.pixel(picture.width() / 2, 0)),
                  Widget(focused)->palette().color(QPalette::Active, QPalette::Highlight))
            << focused;
    }
    SavePicture(*m_form, QStringLiteral("LayoutFocusInFilePane.png"));
}

TEST_F(LayoutTest, MenuItemsShowTheirHintsEvenWhenDisabledAndF1OpensTheirHelp) {
    m_drive.WriteFile("VOLUTRAK.HLP", "<html><body><a name=\"t120\"></a><p>120</p></body></html>");
    Start(); // no media: nothing to open
    auto* menu = Child<QMenu>("MenuFile");
    m_form->menuBar()->setActiveAction(menu->menuAction());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    QAction* choose = Action("ItemChooseFile");
    ASSERT_FALSE(choose->isEnabled());
    QTest::mouseMove(menu, menu->actionGeometry(choose).center());
    EXPECT_EQ(menu->activeAction(), choose);
    EXPECT_EQ(Status(), QStringLiteral(" Inhalt des selektierten Datenträgers anzeigen"));
    QTest::keyClick(menu, Qt::Key_F1);
    EXPECT_EQ(m_form->findChild<THelpViewer*>()->CurrentContext(), 120u);
    EXPECT_FALSE(menu->isVisible());

    // A tool button's hint holds only its tooltip: pointing at it empties the hint line.
    QTest::mouseMove(Button("SpeedButtonContents"), QPoint(12, 12));
    EXPECT_EQ(Status(), QStringLiteral(" "));
}

TEST_F(LayoutTest, CopyIsEnabledWithinHalfASecondWhenTheTreeHasTheFocus) {
    WriteMedium("CD000001.DAT", SmallMedium("alpha"));
    Start();
    QApplication::setActiveWindow(m_form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_form.get()));
    Tree()->SetSelectedItem(1);
    Tree()->setFocus();
    // The button does not have to follow the focus at once, so its state is polled for up to 1500
    // ms, three times the interval of Timer1.
    EXPECT_TRUE(QTest::qWaitFor([this] { return Button("SpeedButtonCopy")->isEnabled(); }, 1500));
    EXPECT_FALSE(Button("SpeedButtonCut")->isEnabled());
    EXPECT_FALSE(Button("SpeedButtonPaste")->isEnabled());
}

TEST_F(LayoutTest, SearchAndViewCommandsAreEnabledInTheContentsViewOnly) {
    StartInContents();
    const auto expectOpened = [this](const char* menuName, std::vector<const char*> items,
                                     bool enabled) {
        // The menu is popped up before its items are looked at, so what is compared is the state a
        // user finds in the open menu.
        auto* menu = Child<QMenu>(menuName);
        menu->popup(QPoint(0, 0));
        for (const char* item : items)
            EXPECT_EQ(Action(item)->isEnabled(), enabled) << item;
        menu->close();
    };
    expectOpened("MenuSearch", {"ItemSearchOne", "ItemSearchNext", "ItemSearchAll"}, true);
    expectOpened("MenuView", {"ItemViewDirMemo", "ItemViewFileMemo"}, true);
    Action("ItemContentsFile")->trigger();
    expectOpened("MenuSearch", {"ItemSearchOne", "ItemSearchNext"}, false);
    expectOpened("MenuSearch", {"ItemSearchAll"}, true); // as the media gave it
    expectOpened("MenuView", {"ItemViewDirMemo", "ItemViewFileMemo"}, false);
}

TEST_F(LayoutTest, TheSmallestWindowKeepsEveryPaneUsable) {
    StartInContents();
    // The request is far below the minimum, so the window stops at its smallest size. The left
    // pane keeps its 184 and the remark panes their 50; the shrinking is borne by the tree and the
    // file list, which must still have 80.
    m_form->resize(1, 1);
    QApplication::processEvents();
    EXPECT_GE(m_form->width(), 315);
    for (const char* name : {"OutlineDirs", "StringGridDirs"})
        EXPECT_GE(Widget(name)->height(), 80) << name;
    EXPECT_GE(Widget("StringGridDirs")->width(), 80);
    for (const char* name : {"MemoDirComment", "MemoFileComment"})
        EXPECT_EQ(Widget(name)->height(), 50) << name;
    EXPECT_EQ(Widget("PanelLeft")->width(), 184);
    const QRect client = m_form->rect();
    for (const char* name : {"SpeedButtonViewFileMemo", "PanelStatus", "MemoFileComment"}) {
        QWidget* widget = Widget(name);
        EXPECT_TRUE(
            client.contains(QRect(widget->mapTo(m_form.get(), QPoint(0, 0)), widget->size())))
            << name;
    }
    SavePicture(*m_form, QStringLiteral("LayoutSmallest.png"));
}

TEST(ProgramIconTest, HasAPictureForEachSizeAndItsDouble) {
    const QIcon icon = ProgramIcon();
    // The size is asserted before pixels are read, since the places depend on it. For a side of 16
    // they are the corner (0, 0), the centre (8, 8) and (4, 8) halfway to the left edge.
    for (int side : {16, 32, 48, 64, 96}) {
        EXPECT_TRUE(icon.availableSizes().contains(QSize(side, side))) << side;
        const QImage picture = icon.pixmap(QSize(side, side), 1.0).toImage();
        ASSERT_EQ(picture.size(), QSize(side, side));
        EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 0) << side;                 // round
        EXPECT_LT(qAlpha(picture.pixel(side / 2, side / 2)), 32) << side;  // the hole
        EXPECT_EQ(qAlpha(picture.pixel(side / 4, side / 2)), 255) << side; // the disc
    }
}

} // namespace
} // namespace mainwintest
