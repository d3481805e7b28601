#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <QTableView>

#include <cstdint>
#include <vector>

namespace vcl {

// A rectangle of grid cells, inclusive, in grid coordinates (row 0 is the header row).
struct TGridRect {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Right = 0;
    std::int32_t Bottom = 0;
    friend bool operator==(const TGridRect&, const TGridRect&) = default;
};

// The cells of a string grid: ColCount() columns by RowCount() rows of text, each with an
// object pointer that the grid does not own. Row 0 is the fixed header row: it is not a model
// row but the horizontal header (headerData), so grid row r is model row r - 1.
class TStringGridModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit TStringGridModel(QObject* parent = nullptr);

    std::int32_t ColCount() const { return m_colCount; }
    void SetColCount(std::int32_t count);
    // Rows including the header row; never below 2 (header and one row).
    std::int32_t RowCount() const { return static_cast<std::int32_t>(m_rows.size()) + 1; }
    void SetRowCount(std::int32_t count);

    // A cell outside the grid reads empty and ignores writes.
    QString Cell(std::int32_t col, std::int32_t row) const;
    void SetCell(std::int32_t col, std::int32_t row, const QString& text);
    void* Object(std::int32_t col, std::int32_t row) const;
    void SetObject(std::int32_t col, std::int32_t row, void* object);

    // Alignment of the cells of a column below the header (default left, vertically centred).
    Qt::Alignment ColAlignment(std::int32_t col) const;
    void SetColAlignment(std::int32_t col, Qt::Alignment alignment);

    // Between BeginUpdate and EndUpdate cell changes are announced once, at the end.
    void BeginUpdate();
    void EndUpdate();

    // QAbstractItemModel
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct CellData {
        QString Text;
        void* Object = nullptr;
    };
    using Row = std::vector<CellData>;

    const CellData* CellAt(std::int32_t col, std::int32_t row) const;
    CellData* CellAt(std::int32_t col, std::int32_t row);
    void CellChanged(std::int32_t col, std::int32_t row);

    std::int32_t m_colCount = 5;
    Row m_header;
    std::vector<Row> m_rows;
    std::vector<Qt::Alignment> m_alignment;
    int m_updateCount = 0;
    bool m_changedWhileUpdating = false;
};

// The string grid control: a QTableView over a TStringGridModel. Grid coordinates are the
// model's (row 0 = header). The current cell (Col, Row) is never in the header row; the
// selection is one rectangle that always holds the current cell. CurrentCellChanged is
// emitted whenever the current cell changes by mouse, keyboard or program, except through
// SetRowCount, which keeps the current row when it still exists and moves it to the last row
// otherwise. No grid lines are drawn between the cells below the header.
class TStringGrid : public QTableView {
    Q_OBJECT

public:
    explicit TStringGrid(QWidget* parent = nullptr);
    ~TStringGrid() override;

    TStringGridModel& Model() { return *m_model; }
    const TStringGridModel& Model() const { return *m_model; }

    std::int32_t ColCount() const { return m_model->ColCount(); }
    void SetColCount(std::int32_t count) { m_model->SetColCount(count); }
    std::int32_t RowCount() const { return m_model->RowCount(); }
    void SetRowCount(std::int32_t count);
    QString Cells(std::int32_t col, std::int32_t row) const { return m_model->Cell(col, row); }
    void SetCells(std::int32_t col, std::int32_t row, const QString& text) {
        m_model->SetCell(col, row, text);
    }
    void* Objects(std::int32_t col, std::int32_t row) const { return m_model->Object(col, row); }
    void SetObjects(std::int32_t col, std::int32_t row, void* object) {
        m_model->SetObject(col, row, object);
    }
    void SetColAlignment(std::int32_t col, Qt::Alignment alignment) {
        m_model->SetColAlignment(col, alignment);
    }
    void BeginUpdate() { m_model->BeginUpdate(); }
    void EndUpdate() { m_model->EndUpdate(); }
    // The text a cell below the header shows at its column's width: the whole text when it
    // fits, else shortened visibly with an ellipsis (right-aligned cells lose their trailing
    // blanks first, then their leading characters; the others their end).
    QString ShownText(std::int32_t col, std::int32_t row) const;

    int ColWidths(std::int32_t col) const;
    void SetColWidths(std::int32_t col, int width);
    // Height of every row below the header, in pixels.
    int DefaultRowHeight() const;
    void SetDefaultRowHeight(int pixels);
    // Whole rows are selected (the results list) instead of cell rectangles (the file list).
    void SetRowSelect(bool rowSelect);

    // The current cell; setting it selects that cell alone. Values outside the grid are ignored.
    std::int32_t Row() const;
    std::int32_t Col() const;
    void SetRow(std::int32_t row);
    void SetCol(std::int32_t col);
    // The selected rectangle; with whole-row selection it spans every column.
    TGridRect Selection() const;
    void SetSelection(const TGridRect& rect);

Q_SIGNALS:
    // The current cell changed to (col, row).
    void CurrentCellChanged(std::int32_t col, std::int32_t row);

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void SetCurrent(std::int32_t col, std::int32_t row);

    TStringGridModel* m_model;
    bool m_rowSelect = false;
    bool m_quiet = false;
};

} // namespace vcl
