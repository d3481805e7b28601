/*
 * Runs the main window from start to exit on a temporary drive and checks what it takes from the
 * settings file and what it writes back. A test puts VOLUTRAK.INI and the data files in place
 * first, because Start() builds the window from what it finds there; it then reads the widgets and
 * Settings(), and looks at the file again only after close(), which does the writing. The later
 * tests go through menus, help and dialogs. A modal dialog holds up the call that opens it, so
 * those tests queue a zero timer beforehand that inspects and closes the dialog from inside its
 * own event loop.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLibraryInfo>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTimer>
#include <QTranslator>

#include <filesystem>

#include "mainwin/Dlg_rdrv.h"
#include "mainwin/HelpViewer.h"
#include "mainwin/dialogs/Dlg_info.h"
#include "platform/DriveTable.h"
#include "platform/Profile.h"
#include "tests/mainwin/MainWindowFixture.h"

namespace mainwintest {
namespace {

// Expected base colour of the lists and remark fields while "ItemViewColor" is checked; unchecked,
// they take the application palette's base colour instead.
const QColor kGrey(192, 192, 192);

// Opens the file anew at each call, so it reports what is on the disk at that moment. A key that
// was never written yields "<missing>", which no test expects, and so cannot be mistaken for a
// stored value.
std::string Ini(const testsupport::TempDrive& drive, const char* section, const char* key) {
    return platform::TIniFile(drive.Dos("VOLUTRAK.INI")).ReadString(section, key, "<missing>");
}

// No settings file exists here, so the values up to close() are the built-in defaults, and the
// file read afterwards was created by the exit alone.
TEST_F(MainWindowTest, FirstStartUsesTheDefaultsAndTheExitWritesAll24Keys) {
    Start();
    EXPECT_EQ(m_form->pos(), QPoint(10, 10));
    EXPECT_EQ(m_form->size(), QSize(620, 460));
    EXPECT_EQ(Child<QWidget>("PanelLeft")->width(), 180);
    EXPECT_TRUE(Action("ItemViewDirMemo")->isChecked());
    EXPECT_TRUE(Action("ItemViewFileMemo")->isChecked());
    EXPECT_TRUE(Action("ItemViewColor")->isChecked());
    EXPECT_EQ(Tree()->palette().color(QPalette::Base), kGrey);
    EXPECT_EQ(Tree()->font().family(), QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(Tree()->font().pointSize(), 10);
    EXPECT_EQ(Child<QPlainTextEdit>("MemoDirComment")->font().pointSize(), 8);
    EXPECT_EQ(Tree()->ItemHeight(), 22); // 10 points + 12 in the overview
    // The row height below is a pixel count that holds at 96 dots per inch. On a screen of another
    // density the test stops here instead of reporting a wrong height.
    ASSERT_EQ(qRound(m_form->screen()->logicalDotsPerInch()), 96);
    EXPECT_EQ(Grid()->DefaultRowHeight(), 20); // twice the list font's points
    EXPECT_TRUE(m_form->SearchParams().SearchFiles);
    EXPECT_TRUE(m_form->SearchParams().SearchDirs);
    EXPECT_FALSE(m_form->SearchParams().SearchRemarks);
    EXPECT_EQ(m_form->Settings().Drive, platform::FirstCdRomDrive());

    m_form->close();
    const platform::TIniFile ini(m_drive.Dos("VOLUTRAK.INI"));
    // The sum runs over three sections, so a key that moves from one to another keeps the total at
    // 24, while a new or dropped key changes it and this number has to follow.
    EXPECT_EQ(ini.ReadSection("Inits").size() + ini.ReadSection("Fonts").size() +
                  ini.ReadSection("Search").size(),
              24u);
    EXPECT_EQ(Ini(m_drive, "Inits", "WIN_W"), "620");
    EXPECT_EQ(Ini(m_drive, "Inits", "SplitX"), "180");
    EXPECT_EQ(Ini(m_drive, "Inits", "SplitYL"), "50");
    EXPECT_EQ(Ini(m_drive, "Inits", "W1"), "120");
    EXPECT_EQ(Ini(m_drive, "Inits", "DRIVE"), std::string(1, platform::FirstCdRomDrive()));
    EXPECT_EQ(Ini(m_drive, "Inits", "BGND"), "1");
    // The two remark panels share one number: 3 is stored with both shown, and the next test gets
    // the directory panel alone from 1, which leaves 2 for the file panel.
    EXPECT_EQ(Ini(m_drive, "Inits", "MEMOS"), "3");
    EXPECT_EQ(Ini(m_drive, "Fonts", "NAME_L"), "MS Sans Serif");
    EXPECT_EQ(Ini(m_drive, "Fonts", "SIZE_M"), "8");
    // Files and directories are switched on and remarks off, which is stored as 3.
    EXPECT_EQ(Ini(m_drive, "Search", "WHERE"), "3");
}

TEST_F(MainWindowTest, StoredSettingsShapeTheWindowAndComeBackAtExit) {
    // The file is incomplete on purpose: keys such as W1 are left out and must not disturb the
    // others. The drive letter is in lower case to show that it is raised to 'E', and the section
    // [Mine], unknown to the window, has to survive the rewriting at exit.
    m_drive.WriteFile("VOLUTRAK.INI", "[Inits]\nWIN_X=30\nWIN_Y=40\nWIN_W=500\nWIN_H=400\n"
                                      "SplitX=200\nSplitYL=70\nW2=90\nDRIVE=e\nBGND=0\nMEMOS=1\n"
                                      "[Fonts]\nSIZE_L=14\nSTYLE_L=3\n"
                                      "[Search]\nWHERE=7\nWORDS=1\nFROM=1\n"
                                      "[Mine]\nKeep=this\n");
    WriteMedium("CD000001.DAT", SmallMedium("alpha"));
    Start();
    EXPECT_EQ(m_form->pos(), QPoint(30, 40));
    EXPECT_EQ(m_form->size(), QSize(500, 400));
    EXPECT_EQ(Child<QWidget>("PanelLeft")->width(), 200);
    EXPECT_TRUE(Action("ItemViewDirMemo")->isChecked());
    EXPECT_FALSE(Action("ItemViewFileMemo")->isChecked());
    EXPECT_TRUE(Button("SpeedButtonViewDirMemo")->isChecked());
    EXPECT_FALSE(Action("ItemViewColor")->isChecked());
    EXPECT_EQ(Tree()->palette().color(QPalette::Base),
              QApplication::palette().color(QPalette::Base));
    // STYLE_L adds up 1 for bold and 2 for italic, so 3 must switch on both.
    EXPECT_TRUE(Tree()->font().bold());
    EXPECT_TRUE(Tree()->font().italic());
    EXPECT_EQ(Tree()->ItemHeight(), 26); // 14 points + 12 in the overview
    EXPECT_EQ(m_form->Settings().Drive, 'E');
    EXPECT_TRUE(m_form->SearchParams().SearchRemarks); // "WHERE" 7: remark texts only
    EXPECT_FALSE(m_form->SearchParams().SearchFiles);
    EXPECT_FALSE(m_form->SearchParams().SearchDirs);
    EXPECT_TRUE(m_form->SearchParams().WholeWord);
    EXPECT_TRUE(m_form->SearchParams().OnlyBelow);

    OpenByMenu(1);
    EXPECT_EQ(Tree()->ItemHeight(), 24); // + 10 in the contents view
    // The keys count the columns from 1 and the grid counts from 0, so W2=90 belongs to column 1.
    EXPECT_EQ(Grid()->ColWidths(1), 90);
    m_form->close();

    EXPECT_EQ(Ini(m_drive, "Inits", "WIN_X"), "30");
    EXPECT_EQ(Ini(m_drive, "Inits", "WIN_H"), "400");
    EXPECT_EQ(Ini(m_drive, "Inits", "SplitX"), "200");
    EXPECT_EQ(Ini(m_drive, "Inits", "SplitYL"), "70");
    EXPECT_EQ(Ini(m_drive, "Inits", "W2"), "90");
    EXPECT_EQ(Ini(m_drive, "Inits", "DRIVE"), "E");
    EXPECT_EQ(Ini(m_drive, "Inits", "BGND"), "0");
    EXPECT_EQ(Ini(m_drive, "Inits", "MEMOS"), "1");
    EXPECT_EQ(Ini(m_drive, "Fonts", "SIZE_L"), "14");
    EXPECT_EQ(Ini(m_drive, "Fonts", "STYLE_L"), "3");
    // The file held 7, but loading it left only the remark search switched on. The exit stores
    // that state, which is 4, and not the number it had read.
    EXPECT_EQ(Ini(m_drive, "Search", "WHERE"), "4");
    EXPECT_EQ(Ini(m_drive, "Search", "WORDS"), "1");
    EXPECT_EQ(Ini(m_drive, "Mine", "Keep"), "this");
}

// A stored size below the window's minimum grows to it; a window that would then reach beyond
// the screen's free area is moved back onto it.
TEST_F(MainWindowTest, AStoredWindowTooSmallOrReachingOffTheScreenIsBroughtBackOnIt) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        int X, Y, W, H;
    };
    // The first case starts 100 pixels before the right and lower edges with a size of 300, so
    // about 200 pixels would hang over each way. The second lies on the screen, but 40 by 30 is
    // below the minimum size. The settings file is written anew for each case, since closing the
    // previous window has saved its corrected values.
    for (const Case c :
         {Case{screen.width() - 100, screen.height() - 100, 300, 300}, Case{20, 30, 40, 30}}) {
        m_drive.WriteFile("VOLUTRAK.INI", "[Inits]\nWIN_X=" + std::to_string(c.X) +
                                              "\nWIN_Y=" + std::to_string(c.Y) +
                                              "\nWIN_W=" + std::to_string(c.W) +
                                              "\nWIN_H=" + std::to_string(c.H) + "\n");
        Start();
        SCOPED_TRACE(c.X);
        const QSize minimum = m_form->minimumSizeHint();
        // The layout may ask for more than the stored size, so only a lower bound is checked: 300
        // must not shrink, and 40 must grow to at least the minimum.
        EXPECT_GE(m_form->width(), std::max(c.W, minimum.width()));
        EXPECT_GE(m_form->height(), std::max(c.H, minimum.height()));
        // frameGeometry() includes the title bar and borders, so the window's decoration has to be
        // on the screen as well, not just its contents.
        EXPECT_TRUE(screen.contains(m_form->frameGeometry()))
            << m_form->frameGeometry().x() << "," << m_form->frameGeometry().y() << " "
            << m_form->frameGeometry().width() << "x" << m_form->frameGeometry().height();
        if (c.X == 20) {
            EXPECT_EQ(m_form->pos(), QPoint(20, 30)); // on the screen: it stays
        }
        m_form->close();
    }
}

TEST_F(MainWindowTest, FontsChosenInTheWindowAreReadBackIntoTheSettings) {
    Start();
    QFont list(QStringLiteral("DejaVu Serif"), 12);
    list.setItalic(true);
    Tree()->setFont(list);
    QFont remarks(QStringLiteral("DejaVu Sans Mono"), 9);
    remarks.setBold(true);
    Child<QPlainTextEdit>("MemoDirComment")->setFont(remarks);
    // With false the fonts travel from the widgets into the settings. The checks below would find
    // the start-up fonts if the call worked in the other direction.
    m_form->ApplyFonts(false);
    EXPECT_EQ(m_form->Settings().NameL, "DejaVu Serif");
    EXPECT_EQ(m_form->Settings().SizeL, 12);
    // Italic alone gives 2 and bold alone gives 1 for the remark font below, the same sum that
    // STYLE_L uses in the file.
    EXPECT_EQ(m_form->Settings().StyleL, 2);
    EXPECT_EQ(m_form->Settings().NameM, "DejaVu Sans Mono");
    EXPECT_EQ(m_form->Settings().SizeM, 9);
    EXPECT_EQ(m_form->Settings().StyleM, 1);
    // The call also renews the row height from the new font: 12 points + 12 in the overview.
    EXPECT_EQ(Tree()->ItemHeight(), 24);
}

// The file list is never shown in this run, so the exit has to write the widths it loaded. Taking
// them from a grid that was never set up would lose the user's columns.
TEST_F(MainWindowTest, ColumnWidthsSurviveARunThatOpensNoMedium) {
    m_drive.WriteFile("VOLUTRAK.INI", "[Inits]\nW1=300\nW4=60\n");
    Start();
    m_form->close();
    EXPECT_EQ(Ini(m_drive, "Inits", "W1"), "300");
    EXPECT_EQ(Ini(m_drive, "Inits", "W4"), "60");
}

TEST_F(MainWindowTest, AnUnreadableSettingsFileLeavesTheDesignAndIsNotReplaced) {
    // A directory under the file's name makes opening it fail whatever rights the test runs with;
    // taking away read permission would not stop an administrator account.
    m_drive.MakeDir("VOLUTRAK.INI");
    Start();
    // These are neither the 10, 10 and 620 x 460 of a first start nor stored values: a missing
    // file gives the defaults, while an unreadable one leaves the form as it was designed. The
    // drive is still filled in, as checked below.
    EXPECT_EQ(m_form->pos(), QPoint(253, 132));
    EXPECT_EQ(m_form->size(), QSize(471, 388));
    EXPECT_FALSE(Action("ItemViewDirMemo")->isChecked());
    EXPECT_FALSE(Action("ItemViewFileMemo")->isChecked());
    EXPECT_FALSE(Action("ItemViewColor")->isChecked());
    EXPECT_EQ(m_form->Settings().Drive, platform::FirstCdRomDrive());
    EXPECT_TRUE(Messages().empty());
    m_form->close();
    // The exit must neither remove the directory nor put a file in its place.
    EXPECT_TRUE(std::filesystem::is_directory(m_drive.Host("VOLUTRAK.INI")));
}

TEST_F(MainWindowTest, TheGreyBackgroundIsSwitchedByItsMenuItem) {
    Start();
    Action("ItemViewColor")->trigger();
    EXPECT_FALSE(Action("ItemViewColor")->isChecked());
    const QColor window = QApplication::palette().color(QPalette::Base);
    for (const char* name : {"OutlineDirs", "MemoDirComment", "StringGridDirs", "MemoFileComment"})
        EXPECT_EQ(Child<QWidget>(name)->palette().color(QPalette::Base), window) << name;
    // A label paints its background with the Window role, while the lists and text fields above
    // use Base, hence the different role for the same colour.
    EXPECT_EQ(Child<QLabel>("LabelCDComment")->palette().color(QPalette::Window), window);
    Action("ItemViewColor")->trigger();
    EXPECT_TRUE(Action("ItemViewColor")->isChecked());
    EXPECT_EQ(Tree()->palette().color(QPalette::Base), kGrey);
}

TEST_F(MainWindowTest, MenusShowGermanKeyNamesAndTheirHints) {
    WriteMedium("CD000001.DAT", SmallMedium("alpha"));
    Start();
    QTranslator german;
    // Needs the translation files that come with Qt. Without them the key names would stay
    // English, so the test stops here.
    ASSERT_TRUE(german.load(QLocale(QLocale::German), QStringLiteral("qtbase"), QStringLiteral("_"),
                            QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
    QApplication::installTranslator(&german);
    const std::pair<const char*, const char*> shortcuts[] = {
        {"ItemEditUndo", "Strg+Z"},  {"ItemEditCut", "Strg+X"},  {"ItemEditCopy", "Strg+C"},
        {"ItemEditPaste", "Strg+V"}, {"ItemEditDelete", "Entf"}, {"ItemEditSelAll", "Strg+A"},
        {"ItemSearchNext", "F3"},    {"ItemIndex", "F1"}};
    // NativeText passes through the installed translator, which turns Ctrl into Strg and Del into
    // Entf; the portable form would not change with the language.
    for (const auto& [name, keys] : shortcuts)
        EXPECT_EQ(Action(name)->shortcut().toString(QKeySequence::NativeText),
                  QString::fromUtf8(keys))
            << name;
    // The translator is installed for the whole application, so it is taken out as soon as the key
    // names are checked.
    QApplication::removeTranslator(&german);

    EXPECT_EQ(Action("ItemViewColor")->statusTip(),
              QStringLiteral("Fensterhintergrund grau oder gemäß Windows-Systemsteuerung  wählen"));
    EXPECT_EQ(Button("SpeedButtonChoose")->toolTip(), QStringLiteral("Inhalt des Datenträgers"));

    // Highlighting a menu item shows its hint in the status panel.
    auto* menu = Child<QMenu>("MenuFile");
    // The menu has to be opened from the menu bar before one of its items can be highlighted like
    // this.
    m_form->menuBar()->setActiveAction(menu->menuAction());
    menu->setActiveAction(Action("ItemChooseFile"));
    EXPECT_EQ(Status(), QStringLiteral(" Inhalt des selektierten Datenträgers anzeigen"));
    menu->close();
}

TEST_F(MainWindowTest, F1OnAHighlightedMenuItemOpensItsHelpContext) {
    // Each anchor is the letter t followed by a help context number, so context 120 leads to
    // "t120". The third context, 110, is never asked for and would show up if the wrong topic were
    // opened.
    m_drive.WriteFile("VOLUTRAK.HLP", "<html><body><a name=\"t110\"></a><p>110</p>"
                                      "<a name=\"t120\"></a><p>120</p><a name=\"t420\"></a>"
                                      "<p>420</p></body></html>");
    WriteMedium("CD000001.DAT", SmallMedium("alpha")); // a disabled item cannot be highlighted
    Start();
    auto* help = m_form->findChild<THelpViewer*>();
    ASSERT_NE(help, nullptr);

    auto* menu = Child<QMenu>("MenuFile");
    m_form->menuBar()->setActiveAction(menu->menuAction());
    menu->setActiveAction(Action("ItemChooseFile"));
    // The key goes to the open menu and not to the window, because a popup menu holds the keyboard
    // while it is shown.
    QTest::keyClick(menu, Qt::Key_F1);
    EXPECT_EQ(help->CurrentContext(), 120u);
    EXPECT_TRUE(help->isVisible());
    EXPECT_FALSE(menu->isVisible());

    auto* view = Child<QMenu>("MenuView");
    m_form->menuBar()->setActiveAction(view->menuAction());
    view->setActiveAction(Action("ItemViewColor"));
    QTest::keyClick(view, Qt::Key_F1);
    EXPECT_EQ(help->CurrentContext(), 420u);
    EXPECT_TRUE(Action("ItemViewColor")->isChecked()); // F1 did not choose the item

    Action("ItemIndex")->trigger();
    // The index has no topic number of its own and leaves the context at 0, also after a topic was
    // shown.
    EXPECT_EQ(help->CurrentContext(), 0u);
    m_form->close();
    EXPECT_FALSE(help->isVisible()); // the help is closed at shutdown
}

TEST_F(MainWindowTest, TheInformationDialogShowsTheProgramTexts) {
    Start();
    QString comments, labelOS;
    // Must be queued before the trigger, which does not return until the dialog is closed. The
    // texts are copied out because the dialog may be gone afterwards; if it never appears, both
    // strings stay empty and the checks fail.
    QTimer::singleShot(0, [&] {
        if (auto* info = qobject_cast<TDlgInfo*>(QApplication::activeModalWidget())) {
            comments = info->Comments()->text();
            labelOS = info->LabelOS()->text();
            info->close();
        }
    });
    Action("ItemInfo")->trigger();
    EXPECT_EQ(comments, QStringLiteral("Programm zur Verwaltung von CD-ROMs"));
    EXPECT_EQ(labelOS, QStringLiteral("( für Windows 3.1x )"));
}

// A drive table in which drive K: is the mount of the test directory, of the given kind.
class StartDriveTest : public MainWindowTest,
                       public ::testing::WithParamInterface<std::pair<const char*, bool>> {};

TEST_P(StartDriveTest, TheWarningFollowsTheSetUpWhenStartedFromARemovableDrive) {
    const auto [kind, warns] = GetParam();
    // A small imitation of the sysfs tree, so that the kind of drive does not depend on the
    // machine running the test.
    testsupport::TempDrive sysfs('S');
    sysfs.WriteFile("devices/usb/sdb/removable", std::string(kind) == "removable" ? "1\n" : "0\n");
    sysfs.MakeDir("dev/block");
    // The link is named by the device number 8:16, the same one as in the mount line below; that
    // number joins the mount to its "removable" flag. The target is relative to dev/block, so two
    // steps up lead to the root of the imitation.
    std::filesystem::create_directory_symlink("../../devices/usb/sdb",
                                              sysfs.Host("dev/block/8:16"));
    platform::DriveSources sources;
    // The flag file holds 0 for "cdrom" as well as for "fixed", so the file system type alone
    // tells these two apart.
    const std::string fsType = std::string(kind) == "cdrom" ? "iso9660" : "ext4";
    sources.MountInfoText =
        "100 1 8:16 / " + m_drive.HostDir() + " rw - " + fsType + " /dev/sdb rw\n";
    sources.SysfsRoot = sysfs.HostDir();
    // Replaces the drive table of the whole process. It must happen before Start(), which decides
    // on the warning, and is undone by ReloadDrives() at the end so that later tests see the real
    // drives.
    platform::SetCurrentDrives(platform::DriveTable::Build(sources));
    WriteMedium("CD000001.DAT", SmallMedium("alpha"));

    bool shown = false;
    // -1 stands for "not counted" and differs from an empty tree, which would give 0.
    int mediaWhenShown = -1;
    QTimer::singleShot(0, [&] {
        if (auto* warning = qobject_cast<TDlgDriveRemovable*>(QApplication::activeModalWidget())) {
            shown = true;
            auto* tree = warning->parentWidget()->findChild<vcl::TOutline*>("OutlineDirs");
            mediaWhenShown = tree ? tree->ItemCount() : -1;
            warning->close();
        }
    });
    Start();
    // Without a warning nothing need have run the event loop yet. The timer gets its turn here,
    // while the local variables it refers to still exist.
    QCoreApplication::processEvents();
    EXPECT_EQ(shown, warns) << kind;
    if (warns) {
        EXPECT_EQ(mediaWhenShown, 1); // the window was set up first
    }
    platform::ReloadDrives();
}

// "removable" warns because of the flag, "cdrom" because of its file system, and "fixed" has
// neither.
INSTANTIATE_TEST_SUITE_P(Kinds, StartDriveTest,
                         ::testing::Values(std::pair{"removable", true}, std::pair{"cdrom", true},
                                           std::pair{"fixed", false}));

} // namespace
} // namespace mainwintest
