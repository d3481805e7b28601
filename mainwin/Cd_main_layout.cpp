/*
 * Builds the window's controls and keeps their fonts and colours. CreateControls stacks the tool
 * bar, the main panel and the status line, and divides the main panel into the tree side and the
 * list side, each with a hidden split bar and remark pane below; it then connects their signals to
 * the handlers of the window. The tree, the file list and the label share one font, the two remark
 * panes another. ApplyFonts carries both between the settings and the controls in either direction
 * and then derives the row heights, so a font change has to end with a call to it.
 */
#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QToolButton>

#include "catalog/CommentList.h"
#include "mainwin/Cd_main.h"
#include "mainwin/HelpViewer.h"
#include "mainwin/ProgramIcon.h"
#include "platform/vcl/TFocusFrame.h"
#include "platform/vcl/TFontDialog.h"
#include "platform/vcl/TMemo.h"
#include "platform/vcl/TOutline.h"
#include "platform/vcl/TStringGrid.h"

// Qt keeps the resources of a static library out of the program unless they are named.
static void InitMainWindowResources() {
    // The macro declares an external function and so cannot be used inside a namespace, which
    // keeps this helper out of the unnamed one below.
    Q_INIT_RESOURCE(mainwin);
}

namespace {

const QColor kGreyBackground(192, 192, 192);
// The smallest useful list: a header and a few rows high, a short name wide. The window's minimum
// size follows from them, so no pane can be squeezed out of sight.
constexpr int kMinListWidth = 80;
constexpr int kMinListHeight = 80;
// The tool buttons end at 313 pixels: the window stays wide enough to show them all.
constexpr int kToolbarWidth = 315;
constexpr int kFontHelpContext = 430;
// The two limits bound the choice in the font dialog; ApplyFonts does not consult them.
constexpr int kMinFontPoints = 8;
constexpr int kMaxFontPoints = 14;

QFont DesignedFont(int points, bool bold = false) {
    QFont font(QStringLiteral("MS Sans Serif"), points);
    font.setBold(bold);
    return font;
}

// Bit 0 of style is bold and bit 1 italic, so 3 gives both.
QFont FontOf(const std::string& face, int points, int style) {
    QFont font(QString::fromStdString(face), points);
    font.setBold((style & 1) != 0);
    font.setItalic((style & 2) != 0);
    return font;
}

// The inverse of FontOf for its two bits. Other bits do not survive the round trip: a style of 5
// is applied as bold and read back as 1.
std::uint8_t StyleOf(const QFont& font) {
    return static_cast<std::uint8_t>((font.bold() ? 1 : 0) + (font.italic() ? 2 : 0));
}

// The caller fixes the bar's thickness, as that is a width for one bar and a height for the
// others.
QFrame* NewSplitBar(QWidget* parent, const char* name, Qt::CursorShape cursor) {
    auto* bar = new QFrame(parent);
    bar->setObjectName(QLatin1String(name));
    bar->setFrameStyle(QFrame::Panel | QFrame::Raised);
    bar->setLineWidth(1);
    bar->setCursor(cursor);
    return bar;
}

vcl::TMemo* NewRemarkPane(QWidget* parent, const char* name) {
    auto* pane = new vcl::TMemo(parent);
    pane->setObjectName(QLatin1String(name));
    pane->setFrameShape(QFrame::NoFrame);
    pane->setFont(DesignedFont(8));
    // With its height fixed the pane keeps its size when the window grows; the control above it,
    // which has the stretch, takes the difference.
    pane->setFixedHeight(53);
    // No more than a remark can hold.
    pane->SetMaxLength(kMaxCommentText);
    // Shown in the contents view only, by the layout of the remark panes.
    pane->hide();
    return pane;
}

} // namespace

void TVolutrakForm::CreateControls() {
    // Must come before the tree's pictures are loaded: a QPixmap whose resource is not registered
    // is just empty, without an error.
    InitMainWindowResources();
    setWindowTitle(QStringLiteral("V&T Volutrak"));
    setWindowIcon(ProgramIcon());
    move(253, 132);
    resize(471, 388);

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("VolutrakFormClient"));
    auto* clientLayout = new QVBoxLayout(client);
    clientLayout->setContentsMargins(0, 0, 0, 0);
    clientLayout->setSpacing(0);
    setCentralWidget(client);

    PanelToolbar = new QWidget(client);
    PanelToolbar->setObjectName(QStringLiteral("PanelToolbar"));
    PanelToolbar->setFixedHeight(29);
    PanelToolbar->setMinimumWidth(kToolbarWidth);

    PanelMain = new QFrame(client);
    PanelMain->setObjectName(QStringLiteral("PanelMain"));
    PanelMain->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    PanelMain->setLineWidth(1);
    auto* mainLayout = new QHBoxLayout(PanelMain);
    mainLayout->setContentsMargins(4, 4, 4, 4);
    mainLayout->setSpacing(0);

    PanelStatus = new QLabel(client);
    PanelStatus->setObjectName(QStringLiteral("PanelStatus"));
    PanelStatus->setFixedHeight(21);
    PanelStatus->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    PanelStatus->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    PanelStatus->setTextFormat(Qt::PlainText);
    PanelStatus->setFont(DesignedFont(8));

    clientLayout->addWidget(PanelToolbar);
    clientLayout->addWidget(PanelMain, 1);
    clientLayout->addWidget(PanelStatus);

    PanelLeft = new QWidget(PanelMain);
    PanelLeft->setObjectName(QStringLiteral("PanelLeft"));
    PanelLeft->setFixedWidth(184);
    auto* leftLayout = new QVBoxLayout(PanelLeft);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->setSpacing(0);
    OutlineDirs = new vcl::TOutline(PanelLeft);
    OutlineDirs->setObjectName(QStringLiteral("OutlineDirs"));
    OutlineDirs->setFont(DesignedFont(10));
    OutlineDirs->SetItemSeparator("\\");
    OutlineDirs->SetPicturePlus(QPixmap(QStringLiteral(":/mainwin/images/medium.xpm")));
    OutlineDirs->SetPictureOpen(QPixmap(QStringLiteral(":/mainwin/images/folder_open.xpm")));
    OutlineDirs->SetPictureClosed(QPixmap(QStringLiteral(":/mainwin/images/folder_closed.xpm")));
    OutlineDirs->SetPictureLeaf(QPixmap(QStringLiteral(":/mainwin/images/folder_leaf.xpm")));
    OutlineDirs->setMinimumHeight(kMinListHeight);
    OutlineDirs->installEventFilter(this);
    PanelSplitHLeft = NewSplitBar(PanelLeft, "PanelSplitHLeft", Qt::SizeVerCursor);
    PanelSplitHLeft->setFixedHeight(4);
    // A hidden widget takes no room in a box layout, so the tree reaches down to the panel's edge
    // until the bar and its pane are shown.
    PanelSplitHLeft->hide();
    MemoDirComment = NewRemarkPane(PanelLeft, "MemoDirComment");
    leftLayout->addWidget(OutlineDirs, 1);
    leftLayout->addWidget(PanelSplitHLeft);
    leftLayout->addWidget(MemoDirComment);

    PanelSplit = NewSplitBar(PanelMain, "PanelSplit", Qt::SizeHorCursor);
    PanelSplit->setFixedWidth(4);

    PanelRight = new QWidget(PanelMain);
    PanelRight->setObjectName(QStringLiteral("PanelRight"));
    PanelRight->setMinimumWidth(kMinListWidth);
    auto* rightLayout = new QVBoxLayout(PanelRight);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->setSpacing(0);
    LabelCDComment = new QLabel(PanelRight);
    LabelCDComment->setObjectName(QStringLiteral("LabelCDComment"));
    LabelCDComment->setWordWrap(true);
    LabelCDComment->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    LabelCDComment->setTextFormat(Qt::PlainText);
    // A label normally lets its parent show through. Filling it makes the Window colour set by
    // ItemViewColorClick visible.
    LabelCDComment->setAutoFillBackground(true);
    LabelCDComment->setMargin(2);
    LabelCDComment->setFont(DesignedFont(10));
    // Keeps the text from influencing the layout: a long comment would otherwise ask for more
    // height or width and push the other controls aside. The label takes what the stretch gives
    // it, down to the minimum height.
    LabelCDComment->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    LabelCDComment->setMinimumHeight(kMinListHeight);
    StringGridDirs = new vcl::TStringGrid(PanelRight);
    StringGridDirs->setObjectName(QStringLiteral("StringGridDirs"));
    StringGridDirs->setFrameShape(QFrame::NoFrame);
    // Tab goes on to the file pane instead of to the next cell.
    StringGridDirs->setTabKeyNavigation(false);
    StringGridDirs->setFont(DesignedFont(8));
    StringGridDirs->SetColCount(4);
    StringGridDirs->SetColAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    StringGridDirs->setMinimumHeight(kMinListHeight);
    // The label and the file list have the same stretch in one layout, so with both visible they
    // would share the height equally.
    StringGridDirs->hide();
    PanelSplitHRight = NewSplitBar(PanelRight, "PanelSplitHRight", Qt::SizeVerCursor);
    PanelSplitHRight->setFixedHeight(4);
    PanelSplitHRight->hide();
    MemoFileComment = NewRemarkPane(PanelRight, "MemoFileComment");
    rightLayout->addWidget(LabelCDComment, 1);
    rightLayout->addWidget(StringGridDirs, 1);
    rightLayout->addWidget(PanelSplitHRight);
    rightLayout->addWidget(MemoFileComment);

    mainLayout->addWidget(PanelLeft);
    mainLayout->addWidget(PanelSplit);
    // The right side has the only stretch, so it absorbs changes of the window's width. At 471
    // pixels it gets 471 - 2 (frame) - 8 (margins) - 184 (left side) - 4 (bar) = 273.
    mainLayout->addWidget(PanelRight, 1);

    // The bars are plain frames without drag signals, so the window watches their events through
    // its event filter.
    for (QFrame* bar : {PanelSplit, PanelSplitHLeft, PanelSplitHRight})
        bar->installEventFilter(this);
    // The panes draw no border; the one with the keyboard focus gets a frame.
    for (QWidget* pane : std::initializer_list<QWidget*>{OutlineDirs, MemoDirComment,
                                                         StringGridDirs, MemoFileComment})
        new vcl::TFocusFrame(pane);

    connect(OutlineDirs, &vcl::TOutline::SelectedItemChanged, this,
            [this](std::int32_t) { OutlineDirsClick(); });
    // A double click opens a medium in the overview; in the contents view this connection does
    // nothing.
    connect(OutlineDirs, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex&) {
        if (m_viewMode == TViewMode::Overview) ItemChooseFileClick(OutlineDirs);
    });
    connect(StringGridDirs, &vcl::TStringGrid::CurrentCellChanged, this,
            [this](std::int32_t, std::int32_t) { StringGridDirsClick(); });
    // Both panes share one handler, so the captured pointer tells it which pane was entered. It is
    // captured by value because the loop variable is gone when the signal comes.
    for (vcl::TMemo* pane : {MemoDirComment, MemoFileComment})
        connect(pane, &vcl::TMemo::Entered, this, [this, pane] { MemoDirCommentEnter(pane); });

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Sets the rate at which the edit commands follow the focus and the selection, twice a second.
    // The timer is not started here.
    Timer1->setInterval(500);
    connect(Timer1, &QTimer::timeout, this, &TVolutrakForm::Timer1Timer);
}

void TVolutrakForm::ItemViewColorClick(QObject*) {
    // The mark is flipped first, and the colour below follows from its new state.
    ItemViewColor->setChecked(!ItemViewColor->isChecked());
    const QColor color = ItemViewColor->isChecked() ? kGreyBackground
                                                    : QApplication::palette().color(QPalette::Base);
    for (QWidget* control : std::initializer_list<QWidget*>{
             OutlineDirs, MemoDirComment, StringGridDirs, LabelCDComment, MemoFileComment}) {
        // Starting from the control's own palette keeps its other colours. Both roles are set
        // because the lists and panes paint their background with Base, the label with Window.
        QPalette palette = control->palette();
        palette.setColor(QPalette::Base, color);
        palette.setColor(QPalette::Window, color);
        control->setPalette(palette);
    }
}

void TVolutrakForm::ApplyFonts(bool fromSettings) {
    if (fromSettings) {
        const QFont listFont = FontOf(m_settings.NameL, m_settings.SizeL, m_settings.StyleL);
        const QFont remarkFont = FontOf(m_settings.NameM, m_settings.SizeM, m_settings.StyleM);
        for (QWidget* control :
             std::initializer_list<QWidget*>{OutlineDirs, StringGridDirs, LabelCDComment})
            control->setFont(listFont);
        MemoDirComment->setFont(remarkFont);
        MemoFileComment->setFont(remarkFont);
    } else {
        // One control stands for its group, the tree for the lists and the directory pane for both
        // remark panes. This relies on the members of a group having been given the same font.
        const QFont listFont = OutlineDirs->font();
        const QFont remarkFont = MemoDirComment->font();
        m_settings.NameL = listFont.family().toStdString();
        // The font must be sized in points: for one sized in pixels pointSize is -1, which would
        // be stored as 255.
        m_settings.SizeL = static_cast<std::uint8_t>(listFont.pointSize());
        m_settings.StyleL = StyleOf(listFont);
        m_settings.NameM = remarkFont.family().toStdString();
        m_settings.SizeM = static_cast<std::uint8_t>(remarkFont.pointSize());
        m_settings.StyleM = StyleOf(remarkFont);
    }
    // A 10 point font gives tree rows of 22 pixels in the overview and 20 in the contents view.
    // Before a view is chosen the tree's row height is left alone.
    if (m_viewMode == TViewMode::Overview) SetTreeRowHeight(12);
    if (m_viewMode == TViewMode::Contents) SetTreeRowHeight(10);

    int rowHeight = 2 * StringGridDirs->font().pointSize();
    const QScreen* screen = this->screen();
    const int dpi = screen ? qRound(screen->logicalDotsPerInch()) : 96;
    // Multiplying first keeps the fraction in integer arithmetic: an 8 point font gives 16, and at
    // 120 dpi 16 * 120 / 96 = 20, whereas 120 / 96 alone would be 1.
    if (dpi != 96) rowHeight = rowHeight * dpi / 96;
    StringGridDirs->SetDefaultRowHeight(rowHeight);
}

void TVolutrakForm::SetTreeRowHeight(int extraPixels) {
    OutlineDirs->SetItemHeight(OutlineDirs->font().pointSize() + extraPixels);
}

void TVolutrakForm::ItemViewFontMemoClick(QObject* sender) {
    // Any sender other than the list font item means the remark font.
    const bool listFont = sender == ItemViewFontList;
    vcl::TFontDialog dialog(this);
    dialog.SetSizeRange(kMinFontPoints, kMaxFontPoints);
    dialog.SetHelpContext(kFontHelpContext);
    // The dialog is modal, so its help request is answered while Execute is still running. The
    // connection ends with the dialog.
    connect(&dialog, &vcl::TFontDialog::HelpRequested, this,
            [this](int context) { ShowHelpContext(context); });
    dialog.SetFont(listFont ? OutlineDirs->font() : MemoDirComment->font());
    // Cancelling leaves the controls and the settings as they were.
    if (!dialog.Execute()) return;
    const QFont chosen = dialog.Font();
    const std::vector<QWidget*> controls =
        listFont ? std::vector<QWidget*>{OutlineDirs, StringGridDirs, LabelCDComment}
                 : std::vector<QWidget*>{MemoDirComment, MemoFileComment};
    for (QWidget* control : controls)
        control->setFont(chosen);
    // Must follow the loop, because it reads the fonts back from the controls; called earlier it
    // would store the old font. It also fits the row heights to the new size.
    ApplyFonts(false);
}
