/*
 * Shows a table of text cells in a Qt table view, with the first grid row kept as the horizontal
 * header. The model stores texts, object pointers and column alignments; the view turns grid
 * coordinates into model indexes and leaves the current cell and the selection to Qt's selection
 * model. Text changes go to the model, which signals them at once or, inside an update, when the
 * outermost update ends. The delegate shortens each text to its cell when painting, and ShownText
 * asks it for the same calculation.
 */
#include "platform/vcl/TStringGrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTextOption>

#include <algorithm>
#include <utility>

namespace vcl {

namespace {

constexpr Qt::Alignment kDefaultAlignment = Qt::AlignLeft | Qt::AlignVCenter;

// Draws every cell with the text FittedText gives it. Right-aligned cells are drawn with their
// trailing blanks, which keep the text away from the right edge (the layout's own alignment
// would ignore them), inset by 2 pixels at the left and the top.
class GridCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The option as paint sees it, for a cell at rect.
    QStyleOptionViewItem CellOption(QStyleOptionViewItem option, const QModelIndex& index) const {
        initStyleOption(&option, index);
        return option;
    }

    // The text of a cell shortened to its width: a text that does not fit ends in an ellipsis;
    // a right-aligned one loses its trailing blanks first, then its leading characters behind
    // an ellipsis, so that a number never shows as a shorter valid-looking one.
    static QString FittedText(const QStyleOptionViewItem& option) {
        const QFontMetrics metrics(option.font);
        const int width = TextWidth(option);
        const QString& text = option.text;
        if (metrics.horizontalAdvance(text) <= width) return text;
        if (!IsRightAligned(option)) return metrics.elidedText(text, Qt::ElideRight, width);
        // Two steps: with a fixed-width font, a one-character ellipsis and room for four
        // characters, "12345  " first becomes "12345", which is still too wide, and then an
        // ellipsis followed by 345.
        QString trimmed = text;
        while (trimmed.endsWith(QLatin1Char(' ')))
            trimmed.chop(1);
        if (metrics.horizontalAdvance(trimmed) <= width) return trimmed;
        return metrics.elidedText(trimmed, Qt::ElideLeft, width);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem cell = CellOption(option, index);
        const QString text = FittedText(cell);
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        if (!IsRightAligned(cell)) {
            cell.text = text;
            style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
            return;
        }
        // With its text emptied, the style draws the cell's background and selection state; the
        // text is then painted on top.
        cell.text.clear();
        style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
        QTextOption textOption(Qt::AlignRight | Qt::AlignVCenter);
        textOption.setFlags(QTextOption::IncludeTrailingSpaces);
        textOption.setWrapMode(QTextOption::NoWrap);
        // The painter also draws the cells after this one, so the font and pen set here have to be
        // undone.
        painter->save();
        painter->setFont(cell.font);
        const bool selected = option.state & QStyle::State_Selected;
        painter->setPen(cell.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        painter->drawText(QRectF(RightAlignedTextRect(cell)), text, textOption);
        painter->restore();
    }

private:
    static bool IsRightAligned(const QStyleOptionViewItem& option) {
        return (option.displayAlignment & Qt::AlignRight) != 0;
    }

    // TextWidth measures with this rectangle and paint draws in it; with different insets, text
    // judged to fit could be cut off. A cell 80 pixels wide leaves 78.
    static QRect RightAlignedTextRect(const QStyleOptionViewItem& option) {
        return option.rect.adjusted(2, 2, 0, 0);
    }

    // The width the text has: for right-aligned cells the inset rectangle, for the others the
    // style's text rectangle less its margins (as the style lays the text out).
    static int TextWidth(const QStyleOptionViewItem& option) {
        if (IsRightAligned(option)) return RightAlignedTextRect(option).width();
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        // The margin counts on both sides: a frame margin of 2 makes it 3, so a text rectangle of
        // 60 pixels leaves 54.
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, &option, widget) + 1;
        return style->subElementRect(QStyle::SE_ItemViewItemText, &option, widget).width() -
               2 * margin;
    }
};

} // namespace

// ---- model ---------------------------------------------------------------------------------

TStringGridModel::TStringGridModel(QObject* parent)
    : QAbstractTableModel(parent), m_header(static_cast<std::size_t>(m_colCount)),
      m_rows(1, Row(static_cast<std::size_t>(m_colCount))),
      m_alignment(static_cast<std::size_t>(m_colCount), kDefaultAlignment) {}

// Counts below 1 become 1. Going from 5 to 8 announces columns 5 to 7 as inserted, going from 5 to
// 3 announces 3 and 4 as removed; the columns that stay keep their texts and alignments.
void TStringGridModel::SetColCount(std::int32_t count) {
    count = std::max(count, 1);
    if (count == m_colCount) return;
    const bool growing = count > m_colCount;
    if (growing)
        beginInsertColumns({}, m_colCount, count - 1);
    else
        beginRemoveColumns({}, count, m_colCount - 1);
    // Header, rows and alignments are resized together, between the begin and end calls: CellAt
    // and ColAlignment check a column against m_colCount alone, and Qt expects the new count when
    // the end call runs.
    const auto size = static_cast<std::size_t>(count);
    m_colCount = count;
    m_header.resize(size);
    for (Row& row : m_rows)
        row.resize(size);
    m_alignment.resize(size, kDefaultAlignment);
    if (growing)
        endInsertColumns();
    else
        endRemoveColumns();
}

// The count includes the header: with 4 model rows, a count of 10 gives 9 and announces rows 4 to
// 8 as inserted. The minimum of 2 keeps one model row, so index(0, 0) in the change signals stays
// valid.
void TStringGridModel::SetRowCount(std::int32_t count) {
    count = std::max(count, 2);
    const std::int32_t rows = count - 1; // model rows: the header row is not one
    const auto current = static_cast<std::int32_t>(m_rows.size());
    if (rows == current) return;
    if (rows > current) {
        beginInsertRows({}, current, rows - 1);
        m_rows.resize(static_cast<std::size_t>(rows), Row(static_cast<std::size_t>(m_colCount)));
        endInsertRows();
    } else {
        beginRemoveRows({}, rows, current - 1);
        m_rows.resize(static_cast<std::size_t>(rows));
        endRemoveRows();
    }
}

// Gives null outside the grid, which the callers turn into empty reads and ignored writes. Row 0
// comes from m_header, grid row 3 from m_rows[2]. The pointer must not be kept across a change of
// the row or column count, since resizing can move the cells.
const TStringGridModel::CellData* TStringGridModel::CellAt(std::int32_t col,
                                                           std::int32_t row) const {
    if (col < 0 || col >= m_colCount || row < 0 || row >= RowCount()) return nullptr;
    const Row& cells = row == 0 ? m_header : m_rows[static_cast<std::size_t>(row - 1)];
    return &cells[static_cast<std::size_t>(col)];
}

TStringGridModel::CellData* TStringGridModel::CellAt(std::int32_t col, std::int32_t row) {
    return const_cast<CellData*>(std::as_const(*this).CellAt(col, row));
}

QString TStringGridModel::Cell(std::int32_t col, std::int32_t row) const {
    const auto* cell = CellAt(col, row);
    return cell ? cell->Text : QString();
}

void TStringGridModel::SetCell(std::int32_t col, std::int32_t row, const QString& text) {
    auto* cell = CellAt(col, row);
    // Writing the same text again sends no signal and does not mark an open update as changed.
    if (!cell || cell->Text == text) return;
    cell->Text = text;
    CellChanged(col, row);
}

void* TStringGridModel::Object(std::int32_t col, std::int32_t row) const {
    const auto* cell = CellAt(col, row);
    return cell ? cell->Object : nullptr;
}

void TStringGridModel::SetObject(std::int32_t col, std::int32_t row, void* object) {
    // No signal is sent, because data() does not give out object pointers.
    if (auto* cell = CellAt(col, row)) cell->Object = object;
}

Qt::Alignment TStringGridModel::ColAlignment(std::int32_t col) const {
    if (col < 0 || col >= m_colCount) return kDefaultAlignment;
    return m_alignment[static_cast<std::size_t>(col)];
}

void TStringGridModel::SetColAlignment(std::int32_t col, Qt::Alignment alignment) {
    if (col < 0 || col >= m_colCount) return;
    m_alignment[static_cast<std::size_t>(col)] = alignment;
    if (m_updateCount > 0) {
        m_changedWhileUpdating = true;
        return;
    }
    // The header needs no signal, since headerData reports the default alignment for every column.
    Q_EMIT dataChanged(index(0, col), index(rowCount() - 1, col), {Qt::TextAlignmentRole});
}

// During an update only the fact of a change is noted, not the cell. Otherwise the header row,
// which has no model index, is announced by headerDataChanged, and grid row 3 as model row 2.
void TStringGridModel::CellChanged(std::int32_t col, std::int32_t row) {
    if (m_updateCount > 0) {
        m_changedWhileUpdating = true;
    } else if (row == 0) {
        Q_EMIT headerDataChanged(Qt::Horizontal, col, col);
    } else {
        const QModelIndex changed = index(row - 1, col);
        Q_EMIT dataChanged(changed, changed, {Qt::DisplayRole});
    }
}

void TStringGridModel::BeginUpdate() {
    ++m_updateCount;
}

void TStringGridModel::EndUpdate() {
    // An unmatched call leaves the counter at 0. With two nested updates the first call goes from
    // 2 to 1 and returns; the second reaches 0 and signals if something changed.
    if (m_updateCount == 0 || --m_updateCount > 0 || !m_changedWhileUpdating) return;
    m_changedWhileUpdating = false;
    // The changed cells were not recorded, so the whole header and all rows are announced.
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, m_colCount - 1);
    Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, m_colCount - 1));
}

int TStringGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int TStringGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_colCount;
}

QVariant TStringGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    switch (role) {
    case Qt::DisplayRole:
        return Cell(index.column(), index.row() + 1);
    case Qt::TextAlignmentRole:
        return static_cast<int>(ColAlignment(index.column()));
    default:
        return {};
    }
}

QVariant TStringGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= m_colCount) return {};
    if (role == Qt::DisplayRole) return Cell(section, 0);
    if (role == Qt::TextAlignmentRole) return static_cast<int>(kDefaultAlignment);
    return {};
}

Qt::ItemFlags TStringGridModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

// ---- view ----------------------------------------------------------------------------------

TStringGrid::TStringGrid(QWidget* parent)
    : QTableView(parent), m_model(new TStringGridModel(this)) {
    // setModel creates the selection model that SetCurrent needs, so it has to come before that
    // call.
    setModel(m_model);
    // ShownText casts itemDelegate() to this class without a check, so the grid must keep this
    // delegate.
    setItemDelegate(new GridCellDelegate(this));
    setShowGrid(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setWordWrap(false);
    setTabKeyNavigation(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(kDefaultAlignment);
    horizontalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setStretchLastSection(false);
    SetCurrent(0, 1);
}

TStringGrid::~TStringGrid() = default;

// Qt moves the current cell itself when its row is removed, so the position is read first and set
// again afterwards. With row 7 current, a cut to 5 rows gives min(7, 4) = 4. m_quiet keeps
// currentChanged from emitting in both steps.
void TStringGrid::SetRowCount(std::int32_t count) {
    const std::int32_t col = Col();
    const std::int32_t row = Row();
    m_quiet = true;
    m_model->SetRowCount(count);
    SetCurrent(col, std::min(row, RowCount() - 1));
    m_quiet = false;
}

QString TStringGrid::ShownText(std::int32_t col, std::int32_t row) const {
    const QModelIndex cell = m_model->index(row - 1, col);
    // The header row has no model index, so its text comes back whole; a cell outside the grid
    // gives an empty string.
    if (row < 1 || !cell.isValid()) return Cells(col, row);
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = visualRect(cell);
    const auto* delegate = static_cast<const GridCellDelegate*>(itemDelegate());
    return GridCellDelegate::FittedText(delegate->CellOption(option, cell));
}

int TStringGrid::ColWidths(std::int32_t col) const {
    return columnWidth(col);
}

void TStringGrid::SetColWidths(std::int32_t col, int width) {
    setColumnWidth(col, width);
}

int TStringGrid::DefaultRowHeight() const {
    return verticalHeader()->defaultSectionSize();
}

void TStringGrid::SetDefaultRowHeight(int pixels) {
    verticalHeader()->setDefaultSectionSize(pixels);
}

// m_rowSelect is set before SetCurrent, which reads it for its flags. Selecting the current cell
// again gives the selection its new shape at once, without moving the current cell.
void TStringGrid::SetRowSelect(bool rowSelect) {
    m_rowSelect = rowSelect;
    setSelectionMode(rowSelect ? QAbstractItemView::SingleSelection
                               : QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(rowSelect ? QAbstractItemView::SelectRows
                                   : QAbstractItemView::SelectItems);
    SetCurrent(Col(), Row());
}

std::int32_t TStringGrid::Row() const {
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() + 1 : 1;
}

std::int32_t TStringGrid::Col() const {
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.column() : 0;
}

void TStringGrid::SetRow(std::int32_t row) {
    if (row >= 1 && row < RowCount()) SetCurrent(Col(), row);
}

void TStringGrid::SetCol(std::int32_t col) {
    if (col >= 0 && col < ColCount()) SetCurrent(col, Row());
}

// A position without a model index, such as the header row, changes nothing. NoUpdate is an empty
// flag, so without row selection ClearAndSelect selects just the one cell.
void TStringGrid::SetCurrent(std::int32_t col, std::int32_t row) {
    const QModelIndex cell = m_model->index(row - 1, col);
    if (!cell.isValid()) return;
    const auto flags = QItemSelectionModel::ClearAndSelect |
                       (m_rowSelect ? QItemSelectionModel::Rows : QItemSelectionModel::NoUpdate);
    selectionModel()->setCurrentIndex(cell, flags);
}

// Starts from the current cell and widens over each selected range, so the result holds the
// current cell even when nothing is selected. Model rows 2 to 4 become grid rows 3 to 5.
TGridRect TStringGrid::Selection() const {
    TGridRect rect{Col(), Row(), Col(), Row()};
    for (const QItemSelectionRange& range : selectionModel()->selection()) {
        rect.Left = std::min(rect.Left, range.left());
        rect.Right = std::max(rect.Right, range.right());
        rect.Top = std::min(rect.Top, range.top() + 1);
        rect.Bottom = std::max(rect.Bottom, range.bottom() + 1);
    }
    if (m_rowSelect) {
        rect.Left = 0;
        rect.Right = ColCount() - 1;
    }
    return rect;
}

void TStringGrid::SetSelection(const TGridRect& rect) {
    // The model keeps at least 1 column and 2 rows, so no lower bound exceeds its upper one, as
    // std::clamp requires. A Top of 0 becomes 1.
    const TGridRect clamped{
        std::clamp(rect.Left, 0, ColCount() - 1), std::clamp(rect.Top, 1, RowCount() - 1),
        std::clamp(rect.Right, 0, ColCount() - 1), std::clamp(rect.Bottom, 1, RowCount() - 1)};
    // Comes first because it reduces the selection to one cell or row; the select call then sets
    // the full rectangle without moving the current cell.
    SetCurrent(clamped.Left, clamped.Top);
    const QItemSelection selection(m_model->index(clamped.Top - 1, clamped.Left),
                                   m_model->index(clamped.Bottom - 1, clamped.Right));
    selectionModel()->select(
        selection, QItemSelectionModel::ClearAndSelect |
                       (m_rowSelect ? QItemSelectionModel::Rows : QItemSelectionModel::NoUpdate));
}

void TStringGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    if (!m_quiet && current.isValid())
        Q_EMIT CurrentCellChanged(current.column(), current.row() + 1);
}

} // namespace vcl
