/*
 * Runs the main window of a media catalog from start to close: settings, media list, help, status
 * line and keyboard handling. The constructor builds the controls and menus, then FormCreate fills
 * them from the stored settings and the catalog. Closing goes through closeEvent to FormClose,
 * which saves settings and remarks before ReleaseLists frees the data they come from. m_closed
 * marks that this has been done, m_commandRunning blocks closing and filters input while a command
 * runs, and m_viewMode tells whether the tree shows the overview or the contents of a medium.
 * Messages with progress, errors and search hits arrive through Perform.
 */
#include "mainwin/Cd_main.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <optional>
#include <utility>

#include "catalog/CatalogFiles.h"
#include "mainwin/Dlg_rdrv.h"
#include "mainwin/HelpViewer.h"
#include "mainwin/OutlineDirAdapter.h"
#include "mainwin/dialogs/Dlg_info.h"
#include "media/CatalogError.h"
#include "media/Dlg_dir.h"
#include "platform/DosPath.h"
#include "platform/DriveTable.h"
#include "platform/vcl/TGauge.h"
#include "platform/vcl/TMemo.h"
#include "platform/vcl/TOutline.h"
#include "platform/vcl/TStringGrid.h"
#include "search/Dlg_sres.h"

namespace {

// A program started from a drive whose medium can be taken out (diskette, CD-ROM).
bool IsRemovableDrive(char letter) {
    const platform::DriveType type = platform::DriveTypeOf(letter);
    return type == platform::DriveType::Removable || type == platform::DriveType::CdRom;
}

// The catalog directory as the help names it: the DOS path and the Linux directory it is.
QString CatalogDirectoryText(const std::string& dir) {
    // Without a Linux directory for the DOS path, the DOS path stands alone.
    const std::optional<std::string> host = platform::HostPathOf(dir);
    return QString::fromStdString(host ? dir + " (" + *host + ")" : dir);
}

// Falls back to the primary screen; with no screen at all the caller gets a default TScreenSize.
TScreenSize ScreenSizeOf(const QWidget& widget) {
    const QScreen* screen = widget.screen() ? widget.screen() : QGuiApplication::primaryScreen();
    if (!screen) return {};
    return {screen->geometry().width(), screen->geometry().height()};
}

// The position of a frame moved as little as it can to lie within the available area; a frame
// larger than the area keeps its top-left corner in it.
QPoint OnScreenPosition(const QRect& frame, const QRect& available) {
    // Handles one axis. The case extent >= room must come first, as std::clamp needs its lower
    // bound not above its upper one. A frame at 1800, 400 wide, in an area from 0 to 1920 moves to
    // 1520.
    const auto along = [](int position, int extent, int first, int room) {
        if (extent >= room) return first;
        return std::clamp(position, first, first + room - extent);
    };
    return {along(frame.x(), frame.width(), available.x(), available.width()),
            along(frame.y(), frame.height(), available.y(), available.height())};
}

} // namespace

// The help file name is appended directly, so catalogDir must end with its separator. It is passed
// on as a copy because both arguments use it.
TVolutrakForm::TVolutrakForm(std::string catalogDir, QWidget* parent)
    : TVolutrakForm(catalogDir, catalogDir + "VOLUTRAK.HLP", parent) {}

TVolutrakForm::TVolutrakForm(std::string catalogDir, std::string helpFile, QWidget* parent)
    : QMainWindow(parent), m_programDir(std::move(catalogDir)), m_helpFile(std::move(helpFile)) {
    setObjectName(QStringLiteral("VolutrakForm"));
    CreateControls();
    CreateMenus();
    PrepareMenus();
    CreateToolButtons();
    FormCreate();
}

// A window destroyed without being closed frees its lists here but saves neither settings nor
// remarks. The application's help is cleared only if it is still this window's viewer, which is
// its child and goes with it.
TVolutrakForm::~TVolutrakForm() {
    if (!m_closed) ReleaseLists();
    if (ApplicationHelp() == m_help) SetApplicationHelp(nullptr);
}

void TVolutrakForm::FormCreate() {
    m_baseCaption.clear();
    m_help = new THelpViewer(this, m_helpFile);
    m_help->SetCatalogDirectory(CatalogDirectoryText(m_programDir));
    SetApplicationHelp(m_help);
    m_openMedium = nullptr;

    LoadSettings(m_programDir, m_settings, ScreenSizeOf(*this));
    ApplySettingsToWindow();
    // 0 means that no drive is stored; a stored one is kept.
    if (m_settings.Drive == 0) m_settings.Drive = platform::FirstCdRomDrive();

    m_searchParams = TSearchParams{};
    // A search in remarks excludes the other two: with SearchRemarks set, the stored SearchFiles
    // and SearchDirs are not taken over.
    if (m_settings.SearchRemarks) {
        m_searchParams.SearchRemarks = true;
    } else {
        m_searchParams.SearchFiles = m_settings.SearchFiles;
        m_searchParams.SearchDirs = m_settings.SearchDirs;
    }
    m_searchParams.WholeWord = m_settings.WholeWord;
    m_searchParams.MatchCase = m_settings.MatchCase;
    m_searchParams.OnlyBelow = m_settings.OnlyBelow;
    m_searchPosition = TSearchPosition{};
    m_dirRemarkKey = TRemarkKey{};
    m_fileRemarkKey = TRemarkKey{};

    // m_mediaToSearch takes plain pointers to entries that m_mediaList owns, so it can be filled
    // only after reading and must be emptied before the list is.
    ReadMediaList(this, m_programDir, m_mediaList, m_numbering);
    for (const auto& medium : m_mediaList)
        m_mediaToSearch.push_back(medium.get());
    m_mediaAvailable.clear();
    m_comments = std::make_unique<TFileCommentList>();
    m_dirList = std::make_unique<TOutlineDirList>();

    ApplyFonts(true);
    SetMemoMargins();
    SetViewMode(TViewMode::Overview);
    UpdateMediaCommands();
    EnableCommand(SpeedButtonCut, false);
    EnableCommand(SpeedButtonPaste, false);
    Timer1->start();
    OutlineDirsClick();
    // The item is set to the opposite of the stored value before its click handler runs;
    // TakeSettingsFromWindow later reads the item back as Background.
    ItemViewColor->setChecked(!m_settings.Background);
    ItemViewColorClick(ItemViewColor);

    // The empty test guards the access to the drive letter.
    if (!m_programDir.empty() && IsRemovableDrive(m_programDir[0])) {
        TDlgDriveRemovable warning(this);
        warning.exec();
    }
}

// In the stored sizes and widths 0 means "not set" and leaves the control as it was built. The
// position is applied only together with a valid window size.
void TVolutrakForm::ApplySettingsToWindow() {
    if (m_settings.WinW > 0 && m_settings.WinH > 0) {
        move(m_settings.WinX, m_settings.WinY);
        resize(m_settings.WinW, m_settings.WinH);
    }
    if (m_settings.SplitX != 0) PanelLeft->setFixedWidth(m_settings.SplitX);
    if (m_settings.SplitYL != 0) MemoDirComment->setFixedHeight(m_settings.SplitYL);
    if (m_settings.SplitYR != 0) MemoFileComment->setFixedHeight(m_settings.SplitYR);
    // The column widths are set up now as well, so that a run which never opens a medium
    // writes back the stored widths rather than the grid's defaults.
    const std::int16_t widths[] = {m_settings.W1, m_settings.W2, m_settings.W3, m_settings.W4};
    for (int col = 0; col < 4; ++col)
        if (widths[col] != 0) StringGridDirs->SetColWidths(col, widths[col]);

    // Bit 1 is the directory memo and bit 2 the file memo, so 3 shows both. The menu item and the
    // speed button of each memo must agree, so both are set.
    const bool dirMemo = (m_settings.Memos & 1) != 0;
    const bool fileMemo = (m_settings.Memos & 2) != 0;
    ItemViewDirMemo->setChecked(dirMemo);
    SpeedButtonViewDirMemo->setChecked(dirMemo);
    ItemViewFileMemo->setChecked(fileMemo);
    SpeedButtonViewFileMemo->setChecked(fileMemo);
}

// The counterpart of ApplySettingsToWindow: a value stored here must have the meaning it has
// there. It reads the controls, so it must run while they still exist.
void TVolutrakForm::TakeSettingsFromWindow() {
    const bool normal = !isMaximized() && !isMinimized();
    // The settings keep the frame's corner but the client area's size, as move() and resize() take
    // them. With a normal client area at (108, 131) and a remembered offset of (8, 31), a
    // maximized window stores (100, 100).
    const QRect bounds = normal ? geometry() : normalGeometry();
    // The normal geometry is that of the client area: its frame lies where the frame of the
    // normal window was, which a maximized window's frame (often without borders) does not show.
    const QPoint origin = normal ? pos() : bounds.topLeft() - m_normalFrameOffset;
    m_settings.WinX = static_cast<std::int16_t>(origin.x());
    m_settings.WinY = static_cast<std::int16_t>(origin.y());
    m_settings.WinW = static_cast<std::int16_t>(bounds.width());
    m_settings.WinH = static_cast<std::int16_t>(bounds.height());
    m_settings.SplitX = static_cast<std::int16_t>(PanelLeft->width());
    m_settings.SplitYL = static_cast<std::int16_t>(MemoDirComment->height());
    m_settings.SplitYR = static_cast<std::int16_t>(MemoFileComment->height());
    std::int16_t* widths[] = {&m_settings.W1, &m_settings.W2, &m_settings.W3, &m_settings.W4};
    for (int col = 0; col < 4; ++col)
        *widths[col] = static_cast<std::int16_t>(StringGridDirs->ColWidths(col));
    m_settings.Background = ItemViewColor->isChecked();
    m_settings.Memos = static_cast<std::uint8_t>((ItemViewDirMemo->isChecked() ? 1 : 0) +
                                                 (ItemViewFileMemo->isChecked() ? 2 : 0));
    m_settings.SearchFiles = m_searchParams.SearchFiles;
    m_settings.SearchDirs = m_searchParams.SearchDirs;
    m_settings.SearchRemarks = m_searchParams.SearchRemarks;
    m_settings.WholeWord = m_searchParams.WholeWord;
    m_settings.MatchCase = m_searchParams.MatchCase;
    m_settings.OnlyBelow = m_searchParams.OnlyBelow;
}

void TVolutrakForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Only the first show moves the window, so one hidden and shown again stays where the user put
    // it. The check waits for the show because Qt does not know the frame's size earlier.
    if (!std::exchange(m_broughtOnScreen, true)) BringOnScreen();
}

void TVolutrakForm::BringOnScreen() {
    // Grows the window to its minimum first, since the placement below depends on the final size.
    resize(size().expandedTo(minimumSizeHint()));
    const QRect frame = frameGeometry();
    // No screen contains the corner when, for example, the stored position belongs to a monitor
    // since removed; the primary screen is used then.
    const QScreen* screen = QGuiApplication::screenAt(frame.topLeft());
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QPoint placed = OnScreenPosition(frame, screen->availableGeometry());
    if (placed != frame.topLeft()) move(placed);
}

void TVolutrakForm::moveEvent(QMoveEvent* event) {
    RememberNormalFrame();
    QMainWindow::moveEvent(event);
}

void TVolutrakForm::resizeEvent(QResizeEvent* event) {
    RememberNormalFrame();
    QMainWindow::resizeEvent(event);
    SetMemoMargins();
}

// Records how far the client area lies inside the frame, for TakeSettingsFromWindow. Maximized,
// minimized and full-screen states are skipped, because their frames would overwrite the value of
// the normal window.
void TVolutrakForm::RememberNormalFrame() {
    if (windowState() == Qt::WindowNoState)
        m_normalFrameOffset = geometry().topLeft() - frameGeometry().topLeft();
}

// While a command runs the close is refused with a beep, so the lists are not freed under it. A
// second close event after FormClose is accepted without saving again.
void TVolutrakForm::closeEvent(QCloseEvent* event) {
    if (m_commandRunning) {
        platform::MessageBeep(0);
        event->ignore();
        return;
    }
    if (!m_closed) FormClose();
    event->accept();
}

void TVolutrakForm::FormClose() {
    // Set first, so that neither another close event nor the destructor repeats the work below.
    m_closed = true;
    // A bar still held when the window closes (Alt+F4 during a drag) changes nothing.
    if (m_dragBar) EndSplitDrag(nullptr, 0, 0);
    TakeSettingsFromWindow();
    SaveSettings(m_programDir, m_settings);
    if (m_viewMode == TViewMode::Contents) {
        // A failure is reported; the program closes all the same, the old remarks file intact.
        SyncRemarkPane(OutlineDirs, true);
        // Both panes are synchronized before SaveRemarks, so that text still being edited is saved
        // too. This has to precede ReleaseLists, which frees m_comments.
        SyncRemarkPane(StringGridDirs, true);
        SaveRemarks();
    }
    Timer1->stop();
    ReleaseLists();
    if (m_help) m_help->WinHelp(HELP_QUIT);
    if (ApplicationHelp() == m_help) SetApplicationHelp(nullptr);
}

void TVolutrakForm::ReleaseLists() {
    {
        // The tree's data points into the lists freed below.
        const QSignalBlocker quiet(OutlineDirs);
        // In the contents view the tree's nodes carry file lists, which are freed through the
        // adapter while the nodes still exist; Clear then drops the nodes.
        if (m_viewMode == TViewMode::Contents) {
            OutlineDirAdapter tree(*OutlineDirs);
            FreeOutlineFiles(tree);
        }
        OutlineDirs->Clear();
    }
    // The plain pointers go before m_mediaList, which owns the media they point to.
    m_mediaToSearch.clear();
    m_mediaAvailable.clear();
    m_dirList.reset();
    m_comments.reset();
    m_mediaList.clear();
}

void TVolutrakForm::ItemExitClick(QObject*) {
    close();
}

// Takes the messages in the Windows manner, with pointers passed as integers in lParam. What they
// point to must stay alive for the call. A WM_GOTOHIT without a record is ignored, and an unknown
// message gives 0.
platform::LRESULT TVolutrakForm::Perform(unsigned message, platform::WPARAM wParam,
                                         platform::LPARAM lParam) {
    switch (message) {
    case platform::WM_LOADPROGRESS:
        OnLoadProgress(static_cast<int>(lParam));
        return 0;
    case platform::WM_MEDIALISTERROR:
        OnMediaListError(wParam, lParam);
        return 0;
    case platform::WM_GOTOHIT:
        if (lParam != 0) OnGotoHit(*reinterpret_cast<const TGotoRecord*>(lParam));
        return 0;
    case platform::WM_DIRFOUND:
    case platform::WM_WRITEPROGRESS:
    case platform::WM_IMPORTPROGRESS:
    case platform::WM_ASKIMPORT:
        return OnRunMessage(message, lParam);
    default:
        return 0;
    }
}

// lParam is the path as a C string, or 0 for none, which is shown as an empty path; wParam carries
// the result code.
void TVolutrakForm::OnMediaListError(platform::WPARAM wParam, platform::LPARAM lParam) {
    const char* path = reinterpret_cast<const char*>(lParam);
    ShowMediaListError(path ? std::string(path) : std::string(),
                       static_cast<int>(ResultCodeFromWParam(wParam)));
}

// Status tips go to PanelStatus. Returning true ends the event here, so QMainWindow does not look
// for a status bar of its own.
bool TVolutrakForm::event(QEvent* event) {
    if (event->type() == QEvent::StatusTip) {
        ShowHint(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

void TVolutrakForm::ShowHint(const QString& hint) {
    PanelStatus->setText(QLatin1Char(' ') + hint);
}

void TVolutrakForm::ShowStatus(const std::string& text) {
    PanelStatus->setText(QString::fromStdString(text));
}

// The order matters: a running command may refuse an event before any other branch acts on it.
// Returning true consumes the event, false lets the watched widget handle it as usual.
bool TVolutrakForm::eventFilter(QObject* watched, QEvent* event) {
    if (m_commandRunning && RefuseDuringCommand(watched, event)) return true;
    if (IsSplitBar(watched)) return SplitBarEvent(static_cast<QFrame*>(watched), event);
    if (auto* menu = qobject_cast<QMenu*>(watched)) {
        auto* key = event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride
                        ? static_cast<QKeyEvent*>(event)
                        : nullptr;
        if (key && key->key() == Qt::Key_F1 && key->modifiers() == Qt::NoModifier) {
            // F1 belongs to the highlighted item, not to the shortcut of the help contents.
            if (event->type() == QEvent::ShortcutOverride) {
                // Accepting the override makes Qt deliver F1 as an ordinary key press, which comes
                // back through this filter and then opens the help.
                event->accept();
                return true;
            }
            return ShowHelpOfHighlightedItem(menu);
        }
        return false;
    }
    if (watched == OutlineDirs && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter opens a medium only in the overview; in the contents view the key passes on to the
        // tree.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_viewMode == TViewMode::Overview) {
            OpenMedium(OutlineDirs);
            return true;
        }
        return false;
    }
    if (qobject_cast<QToolButton*>(watched) && event->type() == QEvent::Enter) {
        // The tool buttons' hints hold only a tooltip: the hint line shows nothing for them.
        ShowHint(qobject_cast<QToolButton*>(watched)->statusTip());
        return false;
    }
    return QMainWindow::eventFilter(watched, event);
}

// Gives false when no item is highlighted, so the key stays with the menu. An item without the
// help property reads as 0 and leads to the help contents.
bool TVolutrakForm::ShowHelpOfHighlightedItem(QMenu* menu) {
    const QAction* item = menu->activeAction();
    if (!item) return false;
    // Read before the menus close, while the item is still the active one. The loop below ends
    // after eight popups, so one that will not close cannot hold it forever.
    const int context = item->property(kHelpContextProperty).toInt();
    // Close the open menus first, as a command chosen from them would.
    for (int open = 0; open < 8 && QApplication::activePopupWidget(); ++open)
        QApplication::activePopupWidget()->close();
    ShowHelpContext(context);
    return true;
}

// A context of 0 or less opens the contents page, which is how ItemIndexClick asks for it.
void TVolutrakForm::ShowHelpContext(int context) {
    if (!m_help) return;
    if (context > 0)
        m_help->WinHelp(HELP_CONTEXT, static_cast<std::uint32_t>(context));
    else
        m_help->WinHelp(HELP_CONTENTS);
}

void TVolutrakForm::ItemIndexClick(QObject*) {
    ShowHelpContext(0);
}

void TVolutrakForm::ItemInfoClick(QObject*) {
    TDlgInfo info(this, QStringLiteral("Programm zur Verwaltung von CD-ROMs"),
                  QStringLiteral("( für Windows 3.1x )"), platform::GetModuleFileName());
    // Modal: the dialog lives on the stack, and exec returns only once it has been closed.
    info.exec();
}
