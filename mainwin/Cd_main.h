#pragma once

#include <QElapsedTimer>
#include <QMainWindow>
#include <QPointer>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "catalog/CommentList.h"
#include "catalog/LongList.h"
#include "catalog/MediaList.h"
#include "mainwin/Settings.h"
#include "platform/Messages.h"
#include "search/SearchParams.h"

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QTimer;
class QToolButton;
class TDlgListDirs;
class THelpViewer;
class TDlgSearchResults;
struct TGotoRecord;
struct TMediumHeader;

namespace vcl {
class TGauge;
class TMemo;
class TOutline;
class TStringGrid;
} // namespace vcl

// The remark a remark pane shows, in the key scheme of the comment store; -2 in both halves
// when the pane shows none.
struct TRemarkKey {
    std::int32_t DirNo = -2;
    std::int32_t FileNo = -2;
    bool IsNone() const { return DirNo == -2 || FileNo == -2; }
    friend bool operator==(const TRemarkKey&, const TRemarkKey&) = default;
};

// The catalog program's main window: the overview of the cataloged media and the contents view
// of one medium in the same controls, the menu and the tool buttons. The catalog directory is
// given at construction (the program's catalog directory in the program, a test drive in
// tests); the settings file VOLUTRAK.INI lies there as well, the help file VOLUTRAK.HLP beside
// the program file. Window messages of the catalog code arrive through Perform.
class TVolutrakForm : public QMainWindow, public platform::IMessageTarget {
    Q_OBJECT

public:
    enum class TViewMode : std::uint8_t { None = 0, Overview = 1, Contents = 2 };

    // Builds the window and runs the start-up sequence (settings, media list, overview).
    // catalogDir: DOS path with its trailing backslash; helpFile: DOS path of VOLUTRAK.HLP.
    TVolutrakForm(std::string catalogDir, std::string helpFile, QWidget* parent = nullptr);
    // A catalog directory that holds the help file as well.
    explicit TVolutrakForm(std::string catalogDir, QWidget* parent = nullptr);
    ~TVolutrakForm() override;

    platform::LRESULT Perform(unsigned message, platform::WPARAM wParam,
                              platform::LPARAM lParam) override;

    const TSettings& Settings() const { return m_settings; }
    const TMediaList& MediaList() const { return m_mediaList; }
    const std::vector<TMediumRecord*>& MediaToSearch() const { return m_mediaToSearch; }
    const std::vector<TMediumRecord*>& MediaAvailable() const { return m_mediaAvailable; }
    const TSearchParams& SearchParams() const { return m_searchParams; }
    TViewMode ViewMode() const { return m_viewMode; }
    // The remarks of the open medium (empty in the overview).
    const TFileCommentList& Comments() const { return *m_comments; }
    // The medium shown in the contents view (or last shown), nil when there is none.
    const TMediumInfo* OpenMedium() const { return m_openMedium; }
    // True while a command that lets messages be processed (an add run, a search across media,
    // the open of a medium) is active: every other command and closing the window are refused
    // with the default beep.
    bool CommandRunning() const { return m_commandRunning; }

    // The search choice: the media of toSearch (records of the media list) are searched in
    // that order, the others are available, in media-list order.
    void SetSearchChoice(const std::vector<const TMediumRecord*>& toSearch);
    // Switches between the overview and the contents view; nothing when mode is current.
    void SetViewMode(TViewMode mode);
    // Reads the medium selected in the overview and shows it in the contents view. The root is
    // expanded afterwards when sender is a menu item or a tool button. While the medium is read
    // the window repaints; user input waits for the open to end (see CommandRunning).
    void OpenMedium(QObject* sender);
    // Enables the medium commands by the number of cataloged media.
    void UpdateMediaCommands();
    // The drive-qualified path of directory dirNo (dirNo < 1: the selected tree item), with the
    // name of file fileNo when fileNo is one of its files. With dirList the directories come from
    // that list, else from the tree of the open medium. Empty when an index is out of range.
    std::string GetEntryPath(std::int32_t dirNo, std::int32_t fileNo,
                             const TOutlineDirList* dirList) const;

    // Remark panes. SyncRemarkPane: the tree means the directory pane, the file list the file
    // pane; stores the pane's pending edit under the key it was made on and, unless storeOnly,
    // loads the remark of the current position. A hidden pane is left as it is.
    void SyncRemarkPane(QObject* sender, bool storeOnly);
    // Shows the panes whose toggle is on in the contents view, hides the others, and brings
    // the shown ones up to date.
    void LayoutRemarkPanes();
    // Writes the open medium's remarks file when the store is modified. A failure is reported;
    // the store then stays modified and false is returned.
    bool SaveRemarks();
    // Focus handler of both panes: a pane that shows the placeholder is emptied for typing.
    void MemoDirCommentEnter(QObject* sender);
    // The text rectangles of the visible panes: client area, 4 pixels in at the left, 2 at the
    // right.
    void SetMemoMargins();
    TRemarkKey DirRemarkKey() const { return m_dirRemarkKey; }
    TRemarkKey FileRemarkKey() const { return m_fileRemarkKey; }

    // Enabling of the edit commands by the active control (when the menu opens, on the timer).
    void PopupEditClick();
    // The command state timer: the edit commands, then the cut, copy and paste buttons.
    void Timer1Timer();

    // Commands of the menu and the tool buttons.
    void ItemContentsFileClick(QObject* sender);
    void ItemChooseFileClick(QObject* sender);
    void ItemExitClick(QObject* sender);
    void ItemAddFileClick(QObject* sender);
    void ItemChgFileClick(QObject* sender);
    void ItemDelFileClick(QObject* sender);
    void ItemViewDirMemoClick(QObject* sender);
    void ItemViewFileMemoClick(QObject* sender);
    void ItemEditUndoClick(QObject* sender);
    void ItemEditCutClick(QObject* sender);
    void ItemEditCopyClick(QObject* sender);
    void ItemEditPasteClick(QObject* sender);
    void ItemEditDeleteClick(QObject* sender);
    void ItemEditSelAllClick(QObject* sender);
    void ItemEditCopyPathClick(QObject* sender);
    void ItemViewColorClick(QObject* sender);
    void ItemIndexClick(QObject* sender);
    void ItemInfoClick(QObject* sender);
    void ItemSearchOneClick(QObject* sender);
    void ItemSearchNextClick(QObject* sender);
    void ItemSearchAllClick(QObject* sender);

    // Shows a hit of the open medium: its directory selected (ancestors expanded), the file
    // current in the file list, and in remark mode the term selected in its remark pane.
    // textPos is the term's byte position in the remark. A directory that is not in the tree
    // beeps; a file beyond its directory's list shows the directory.
    void ShowSearchHit(std::int32_t dirIndex, std::int32_t fileIndex, std::int32_t textPos);
    // The results window of the search across media, nullptr when there is none.
    TDlgSearchResults* SearchResults() const;

    // Selection reactions of the tree and the file list.
    void OutlineDirsClick();
    void StringGridDirsClick();

    // Sets the fonts of the lists and the remark panes from the settings (fromSettings) or
    // reads them back into the settings, then the row heights.
    void ApplyFonts(bool fromSettings);
    // The font commands: the sender (ItemViewFontList or ItemViewFontMemo) tells which font.
    void ItemViewFontMemoClick(QObject* sender);

    // Splitter drag (the bars PanelSplit, PanelSplitHLeft, PanelSplitHRight). x and y are in
    // the client coordinates of target, the control under the pointer (nullptr: none, when
    // x and y are 0). SplitDragOver draws the feedback bands and tells whether target
    // accepts a drop of source; the EndDrag handlers remove the bands and resize the panes.
    bool SplitDragOver(QWidget* target, QObject* source, int x, int y);
    void PanelSplitEndDrag(QWidget* target, int x, int y);
    void PanelSplitHLeftEndDrag(QWidget* target, int x, int y);
    void PanelSplitHRightEndDrag(QWidget* target, int x, int y);
    // The state of the search and view commands, set when their menus open.
    void PopupSearchClick();
    void PopupViewClick();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using THandler = void (TVolutrakForm::*)(QObject* sender);
    // The help context of a menu item, as a property of its action.
    static constexpr const char* kHelpContextProperty = "HelpContext";

    void FormCreate();
    void FormClose();
    // Frees the lists and empties the tree that points into them.
    void ReleaseLists();
    void CreateControls();
    void CreateMenus();
    void CreateToolButtons();
    // The menus' style, and the state of their commands set whenever they open.
    void PrepareMenus();
    void ApplySettingsToWindow();
    void TakeSettingsFromWindow();
    // Notes where the client area lies in the frame while the window is neither maximized nor
    // minimized.
    void RememberNormalFrame();
    // Gives the window at least its minimum size and moves it, where it reaches beyond the
    // free area of its screen, back onto it (at the first show, when the frame is known).
    void BringOnScreen();
    void ShowHint(const QString& hint);
    void ShowStatus(const std::string& text);
    void ShowHelpContext(int context);
    bool ShowHelpOfHighlightedItem(QMenu* menu);

    // Enables a menu item or tool button.
    void EnableCommand(QObject* command, bool enabled);
    // True, with the default beep, while a command runs (see CommandRunning).
    bool RefuseCommand();
    void ConnectCommand(QAction* action, THandler handler);
    void ConnectCommand(QToolButton* button, THandler handler);

    // The remark toggles: the menu item's check mark, the tool button's state, the layout.
    void ToggleRemarkPane(QAction* item, QToolButton* button, QObject* sender);
    void LayoutRemarkPane(vcl::TMemo* pane, QWidget* splitBar, const QAction* item, QWidget* owner);
    // The pane that follows a control (tree or file list), or none.
    vcl::TMemo* RemarkPaneOf(const QObject* owner) const;
    TRemarkKey& RemarkKeyOf(const vcl::TMemo* pane);
    // The control with the focus in this window, or none.
    QWidget* ActiveControl() const;
    // The active control when it is a remark pane, else none.
    vcl::TMemo* ActiveRemarkPane() const;
    // Splitter drag (Cd_main_split.cpp). A remembered band position of "none".
    static constexpr std::int16_t kNoBand = 32767;
    bool IsSplitBar(const QObject* object) const;
    bool SplitBarEvent(QFrame* bar, QEvent* event);
    QWidget* SplitDropTarget(const QPoint& globalPos) const;
    void EndSplitDrag(QWidget* target, int x, int y);
    std::vector<QWidget*> LeftPaneBandControls() const;
    std::vector<QWidget*> RightPaneBandControls() const;
    void DrawVerticalBands(const std::vector<QWidget*>& controls, std::int16_t p,
                           std::int16_t& remembered);
    void DrawDragBand(QWidget* control, bool vertical, std::int16_t p, std::int16_t& remembered);
    // The bands of a remark bar's drag: on the control above the bar or on the pane below it.
    void DrawRemarkBarBands(QWidget* upper, QWidget* pane, std::int16_t& upperBand,
                            std::int16_t& paneBand, QWidget* target, std::int16_t y);
    void EndRemarkPaneDrag(QFrame* bar, QWidget* upper, QWidget* pane, std::int16_t& upperBand,
                           std::int16_t& paneBand, QWidget* target, int x, int y);

    void FillFileList(std::int32_t dirIndex);
    void ClearFileList();
    void SetTreeRowHeight(int extraPixels);
    // The drive letter of the open medium, 0 when there is none.
    char OpenMediumDrive() const;
    // The search dialog in the form SeveralMedia asks for; true when closed with OK.
    bool RunSearchDialog();
    // The driver of the search across media, with the results window.
    void SearchSeveralMedia();
    // While a search across media runs, the window refuses input and commands with a beep.
    void SetSearchRunning(bool running);
    // The remark pane of files or directories, switched on first when it is off.
    vcl::TMemo* SwitchRemarkPaneOn(bool filePane);
    void OnGotoHit(const TGotoRecord& hit);
    void ActivateSearchResults();
    void OnLoadProgress(int percent);

    // Medium management (Cd_main_media.cpp).
    // The medium dialog for header, adding or changing; true when confirmed, header filled.
    bool EditMediumDialog(TMediumHeader& header, bool adding, std::int16_t excludeIndex);
    // The medium of the overview item selected, nil when none (or the overview is not shown).
    const TMediumRecord* SelectedMedium() const;
    // The overview item (from 1) and the media-list index of a medium, 0 and -1 when absent.
    std::int32_t OverviewItemOf(const TMediumInfo* info) const;
    std::int32_t MediaListIndexOf(const TMediumInfo* info) const;
    // Puts record into the media list and the overview in name order and selects it; a copy
    // joins the searched media or the others.
    void InsertMedium(std::unique_ptr<TMediumRecord> record, bool searched);
    // Takes record out of the overview, the search lists and the media list, which frees it;
    // true when it was among the searched media.
    bool RemoveMedium(const TMediumRecord* record);
    platform::LRESULT OnRunMessage(unsigned message, platform::LPARAM lParam);
    // The progress dialog while it shows, else nil.
    TDlgListDirs* ProgressDialog() const;
    // Lets the window repaint during a run, at most every few milliseconds; user input only
    // where the run lets messages be processed.
    void PumpMessages(bool userInput);
    // Swallows input to the main window while a command runs.
    bool RefuseDuringCommand(QObject* watched, QEvent* event);
    void OnMediaListError(platform::WPARAM wParam, platform::LPARAM lParam);

    std::string m_programDir; // the catalog directory
    std::string m_helpFile;
    TSettings m_settings;
    std::string m_baseCaption;
    TViewMode m_viewMode = TViewMode::None;
    const TMediumInfo* m_openMedium = nullptr;
    bool m_commandRunning = false;
    std::unique_ptr<TDlgListDirs> m_dlgListDirs; // only during an add run
    QElapsedTimer m_lastPump;
    bool m_closed = false;
    QPoint m_normalFrameOffset; // of the client area in the normal window's frame
    bool m_broughtOnScreen = false;

    TMediaList m_mediaList;
    TFileNumbering m_numbering;
    std::vector<TMediumRecord*> m_mediaToSearch;
    std::vector<TMediumRecord*> m_mediaAvailable;
    std::unique_ptr<TFileCommentList> m_comments;
    std::unique_ptr<TOutlineDirList> m_dirList;
    TSearchParams m_searchParams;
    TSearchPosition m_searchPosition;
    TRemarkKey m_dirRemarkKey;
    TRemarkKey m_fileRemarkKey;
    QPointer<TDlgSearchResults> m_searchResults;

    // The bar being dragged, and the remembered positions of the six feedback bands.
    QFrame* m_dragBar = nullptr;
    std::int16_t m_bandTreeV = kNoBand;  // the tree, shared with the directory pane
    std::int16_t m_bandRightV = kNoBand; // the label or the file list, shared with the file pane
    std::int16_t m_bandTreeH = kNoBand;
    std::int16_t m_bandGridH = kNoBand;
    std::int16_t m_bandDirMemoH = kNoBand;
    std::int16_t m_bandFileMemoH = kNoBand;

    THelpViewer* m_help = nullptr;

    // Controls, named as their object names.
    QWidget* PanelToolbar = nullptr;
    QLabel* PanelStatus = nullptr;
    QFrame* PanelMain = nullptr;
    QWidget* PanelLeft = nullptr;
    vcl::TOutline* OutlineDirs = nullptr;
    QFrame* PanelSplitHLeft = nullptr;
    vcl::TMemo* MemoDirComment = nullptr;
    QFrame* PanelSplit = nullptr;
    QWidget* PanelRight = nullptr;
    QLabel* LabelCDComment = nullptr;
    vcl::TStringGrid* StringGridDirs = nullptr;
    QFrame* PanelSplitHRight = nullptr;
    vcl::TMemo* MemoFileComment = nullptr;
    vcl::TGauge* LoadGauge = nullptr; // exists only while a medium is read
    QTimer* Timer1 = nullptr;

    QAction* ItemContentsFile = nullptr;
    QAction* ItemChooseFile = nullptr;
    QAction* ItemAddFile = nullptr;
    QAction* ItemDelFile = nullptr;
    QAction* ItemChgFile = nullptr;
    QAction* ItemExit = nullptr;
    QAction* ItemEditUndo = nullptr;
    QAction* ItemEditCut = nullptr;
    QAction* ItemEditCopy = nullptr;
    QAction* ItemEditPaste = nullptr;
    QAction* ItemEditDelete = nullptr;
    QAction* ItemEditSelAll = nullptr;
    QAction* ItemEditCopyPath = nullptr;
    QAction* ItemSearchOne = nullptr;
    QAction* ItemSearchNext = nullptr;
    QAction* ItemSearchAll = nullptr;
    QAction* ItemViewDirMemo = nullptr;
    QAction* ItemViewFileMemo = nullptr;
    QAction* ItemViewColor = nullptr;
    QAction* ItemViewFont = nullptr;
    QAction* ItemViewFontList = nullptr;
    QAction* ItemViewFontMemo = nullptr;
    QAction* ItemIndex = nullptr;
    QAction* ItemInfo = nullptr;

    QToolButton* SpeedButtonContents = nullptr;
    QToolButton* SpeedButtonChoose = nullptr;
    QToolButton* SpeedButtonAddFile = nullptr;
    QToolButton* SpeedButtonCut = nullptr;
    QToolButton* SpeedButtonCopy = nullptr;
    QToolButton* SpeedButtonPaste = nullptr;
    QToolButton* SpeedButtonSearchOne = nullptr;
    QToolButton* SpeedButtonSearchNext = nullptr;
    QToolButton* SpeedButtonSearchAll = nullptr;
    QToolButton* SpeedButtonViewDirMemo = nullptr;
    QToolButton* SpeedButtonViewFileMemo = nullptr;
};
