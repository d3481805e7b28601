/*
 * Shows the hits of a search in a grid that grows while the search still runs in the same thread.
 * Search installs a hook and starts the loop; the loop hands its hits to AddResult, and the hook
 * makes them visible and lets pending messages through. That is how a click on the abort button or
 * the close box gets in: both only set flags, which the loop reads through AbortRequested and
 * Closed. The owner calls ClearResults, Search and FinishResults in this order, since they also
 * switch the buttons and scroll bars between searching and finished.
 */
#include "search/Dlg_sres.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <new>

#include "platform/Messages.h"

namespace {

constexpr int kWidth = 453;
constexpr int kHeight = 263;
constexpr int kColumnWidth = 140;
constexpr int kRowHeight = 16;

QLabel* BoldLabel(const char* name, const char* text, QWidget* parent) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setObjectName(QString::fromLatin1(name));
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

} // namespace

// The model exists before the body runs, as the grid is attached to it there; the window is its
// parent and deletes it.
TDlgSearchResults::TDlgSearchResults(QWidget* owner, platform::IMessageTarget* gotoTarget)
    : QWidget(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_gotoTarget(gotoTarget), m_model(new TSearchResultsModel(this)) {
    setObjectName(QStringLiteral("DlgSearchResults"));
    setWindowTitle(QStringLiteral("V&T Volutrak - Suchergebnisse:"));
    resize(kWidth, kHeight);

    auto* top = new QWidget(this);
    top->setFixedHeight(25);
    auto* prompt = BoldLabel("LabelPrompt", "Anzahl Fundstellen:", top);
    auto* countFrame = new QFrame(top);
    countFrame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    LabelResCount = new QLabel(QStringLiteral("0"), countFrame);
    LabelResCount->setObjectName(QStringLiteral("LabelResCount"));
    LabelResCount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LabelResCount->setMinimumWidth(60);
    auto* countLayout = new QHBoxLayout(countFrame);
    countLayout->setContentsMargins(2, 0, 2, 0);
    countLayout->addWidget(LabelResCount);
    auto* termPrompt = BoldLabel("LabelSearchStrPmt", "Suchbegriff:", top);
    LabelSearchStr = new QLabel(top);
    LabelSearchStr->setObjectName(QStringLiteral("LabelSearchStr"));
    // Plain text keeps a term such as "<b>" readable as typed; the automatic format could take it
    // for markup.
    LabelSearchStr->setTextFormat(Qt::PlainText);
    auto* topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(4, 1, 4, 1);
    topLayout->addWidget(prompt);
    topLayout->addWidget(countFrame);
    topLayout->addSpacing(12);
    topLayout->addWidget(termPrompt);
    topLayout->addWidget(LabelSearchStr, 1);

    StringGridResults = new QTableView(this);
    StringGridResults->setObjectName(QStringLiteral("StringGridResults"));
    StringGridResults->setModel(m_model);
    StringGridResults->verticalHeader()->hide();
    // A fixed height for all rows means that rows need no measuring, however many arrive.
    StringGridResults->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    StringGridResults->verticalHeader()->setDefaultSectionSize(kRowHeight);
    StringGridResults->horizontalHeader()->setDefaultSectionSize(kColumnWidth);
    StringGridResults->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // FormResize gives column 1 its width, so the header must not stretch the last column by
    // itself.
    StringGridResults->horizontalHeader()->setStretchLastSection(false);
    StringGridResults->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    StringGridResults->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringGridResults->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGridResults->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGridResults->setShowGrid(false);
    StringGridResults->setWordWrap(false);
    QPalette colours = StringGridResults->palette();
    colours.setColor(QPalette::Base, colours.color(QPalette::Button));
    StringGridResults->setPalette(colours);
    // Mouse events of a header and resize events of a grid's contents arrive at their viewports,
    // so the filters sit there and not on the widgets themselves.
    StringGridResults->horizontalHeader()->viewport()->installEventFilter(this);
    StringGridResults->viewport()->installEventFilter(this);

    auto* bottom = new QWidget(this);
    bottom->setFixedHeight(28);
    LabelAbort = new QLabel(QStringLiteral("Suche abgebrochen !"), bottom);
    LabelAbort->setObjectName(QStringLiteral("LabelAbort"));
    LabelAbort->hide();
    ButtonGoto = new QPushButton(QStringLiteral("&Gehe zu"), bottom);
    ButtonClose = new QPushButton(QStringLiteral("Sch&ließen"), bottom);
    ButtonCancel = new QPushButton(QStringLiteral("Abbruch"), bottom);
    ButtonGoto->setObjectName(QStringLiteral("ButtonGoto"));
    ButtonClose->setObjectName(QStringLiteral("ButtonClose"));
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    // The window starts in the state of a running search: only the abort button can be used until
    // FinishResults.
    ButtonGoto->setEnabled(false);
    ButtonClose->setEnabled(false);
    auto* bottomLayout = new QHBoxLayout(bottom);
    bottomLayout->setContentsMargins(4, 1, 4, 1);
    bottomLayout->addWidget(LabelAbort);
    bottomLayout->addStretch();
    for (QPushButton* button : {ButtonGoto, ButtonClose, ButtonCancel})
        bottomLayout->addWidget(button);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(top);
    layout->addWidget(StringGridResults, 1);
    layout->addWidget(bottom);

    connect(ButtonGoto, &QPushButton::clicked, this, &TDlgSearchResults::ButtonGotoClick);
    connect(StringGridResults, &QTableView::doubleClicked, this,
            &TDlgSearchResults::ButtonGotoClick);
    connect(ButtonClose, &QPushButton::clicked, this, &QWidget::close);
    connect(ButtonCancel, &QPushButton::clicked, this, &TDlgSearchResults::ButtonCancelClick);
    FormCreate();
}

void TDlgSearchResults::FormCreate() {
    FormResize();
    m_col0Width = StringGridResults->columnWidth(0);
    m_abort = false;
}

void TDlgSearchResults::SetGridFont(const QFont& font, int rowHeight) {
    StringGridResults->setFont(font);
    StringGridResults->verticalHeader()->setDefaultSectionSize(rowHeight);
}

// Column 1 gets what column 0 leaves of the visible width: at 440 pixels and a first column of 140
// it gets 300. If column 0 is wider than the view, the result is held at 0.
void TDlgSearchResults::FormResize() {
    const int rest = StringGridResults->viewport()->width() - StringGridResults->columnWidth(0);
    StringGridResults->setColumnWidth(1, std::max(rest, 0));
}

bool TDlgSearchResults::eventFilter(QObject* watched, QEvent* event) {
    // The grid follows the window's size once the layout has given it its new size.
    if (watched == StringGridResults->viewport() && event->type() == QEvent::Resize) FormResize();
    if (watched == StringGridResults->horizontalHeader()->viewport()) {
        // The width of column 0 is noted at the press and compared at the release. Column 1 is
        // refitted only if the drag changed column 0; a drag of column 1 itself keeps the width
        // the user gave it.
        if (event->type() == QEvent::MouseButtonPress) {
            m_col0Width = StringGridResults->columnWidth(0);
        } else if (event->type() == QEvent::MouseButtonRelease &&
                   StringGridResults->columnWidth(0) != m_col0Width) {
            FormResize();
            m_col0Width = StringGridResults->columnWidth(0);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TDlgSearchResults::ClearResults() {
    // An abort left over from the last search would otherwise end the next one as soon as it asks.
    m_abort = false;
    if (m_model->Count() > 0) {
        m_model->Clear();
        LabelResCount->setText(QStringLiteral("0"));
        ButtonGoto->setEnabled(false);
        ButtonClose->setEnabled(false);
        ButtonCancel->setEnabled(true);
        LabelAbort->hide();
    }
    // While rows are arriving no scroll bar may appear, as it would narrow the view and shift the
    // column widths in the middle of the search. FinishResults allows them again.
    StringGridResults->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGridResults->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void TDlgSearchResults::SetSearchTerm(const std::string& term) {
    LabelSearchStr->setText(QString::fromStdString(term));
}

// AddResult is given the medium's name but not its data file, so the file name is kept here and
// attached to each following hit. It must be set before the first hit of a medium, or that hit
// would carry the file of the medium before. Without Info it is empty.
void TDlgSearchResults::BeginMedium(const TMediumRecord& medium) {
    m_mediumFile = medium.Info ? medium.Info->FileName : std::string();
}

// Only appends to the model; the row becomes visible with the next ShowNewRows. Running out of
// memory is reported as false instead of letting the exception pass through the search loop.
bool TDlgSearchResults::AddResult(std::string_view mediumName, std::string_view path,
                                  std::int32_t dirNo, std::int32_t fileNo, std::int32_t textPos) {
    try {
        m_model->Append(mediumName, m_mediumFile, path, TDirFileNo(dirNo, fileNo, textPos));
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

void TDlgSearchResults::ShowNewRows() {
    m_model->Publish();
    LabelResCount->setText(QString::number(m_model->Count()));
}

TMediaSearchOutcome TDlgSearchResults::Search(std::span<const TMediumRecord* const> media,
                                              const TSearchParams& params) {
    m_searching = true;
    QElapsedTimer sinceRepaint;
    bool processed = false;
    unsigned calls = 0;
    // Processing messages after every hit would cost more than the search; the first time and
    // then every kRepaintMs keep the window painted and its abort button live. The clock is
    // read at every 32nd point only: points come every few hundred nanoseconds.
    const platform::ScopedProcessMessagesHook hook([&] {
        // The first call always passes. After that the clock is read at calls 32, 64 and so on,
        // and the call returns if less than kRepaintMs has gone by. At 300 ns per point, 32 points
        // take about 10 µs, little against 20 ms. The counter may wrap, as its range is a multiple
        // of 32.
        if (processed && (++calls % 32 != 0 || sinceRepaint.elapsed() < kRepaintMs)) return;
        ShowNewRows();
        // Any handler can run in here, including closeEvent and a double click in the grid;
        // m_searching tells them that the loop is still on the stack.
        QCoreApplication::processEvents();
        processed = true;
        // Restarted after the messages are done, so the time they took does not count and the
        // search gets its full interval.
        sinceRepaint.start();
    });
    sinceRepaint.start();
    TMediaSearchOutcome outcome = RunMediaSearch(media, params, *this);
    // Shows the hits found since the hook last let a call through.
    ShowNewRows();
    m_searching = false;
    return outcome;
}

void TDlgSearchResults::FinishResults(bool gotoPossible) {
    ShowNewRows();
    StringGridResults->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    StringGridResults->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    ButtonGoto->setEnabled(gotoPossible);
    ButtonClose->setEnabled(true);
    ButtonCancel->setEnabled(false);
}

// Only raises the flag and shows the label; the loop ends when it next asks AbortRequested.
void TDlgSearchResults::ButtonCancelClick() {
    m_abort = true;
    LabelAbort->show();
}

// Escape acts as the abort button while that is enabled. Afterwards the key is swallowed and does
// not close the window.
void TDlgSearchResults::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        if (ButtonCancel->isEnabled()) ButtonCancelClick();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TDlgSearchResults::closeEvent(QCloseEvent* event) {
    event->accept();
    m_closed = true;
    if (m_searching) {
        // The search refers to the window until it returns; it ends at its next point.
        ButtonCancelClick();
        return;
    }
    // The rows are released at once, but the window itself only when control is back in the event
    // loop, since this handler is still running on it.
    m_model->Clear();
    deleteLater();
}

void TDlgSearchResults::ButtonGotoClick() {
    // A double click leads here too and does not depend on the disabled button, so a running
    // search has to be checked separately.
    if (m_searching) return;
    const QModelIndex current = StringGridResults->currentIndex();
    const std::int32_t row = current.isValid() ? current.row() : -1;
    const TDirFileNo* hit = m_model->Hit(row);
    if (!hit) return; // the empty row before the first hit has no record
    TGotoRecord record;
    record.DirNo = hit->DirNo;
    record.FileNo = hit->FileNo;
    record.TextPos = hit->TextPos;
    record.MediumName = m_model->MediumName(row);
    record.MediumFile = m_model->MediumFile(row);
    // The record lives on this stack frame and SendMessage returns only after the target has
    // handled it, so the target must copy whatever it wants to keep. The strings are the record's
    // own and do not depend on the model during the call.
    platform::SendMessage(m_gotoTarget, platform::WM_GOTOHIT, 0,
                          reinterpret_cast<platform::LPARAM>(&record));
}
