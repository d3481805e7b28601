#include <QFontMetrics>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "platform/vcl/TStringGrid.h"
#include "tests/support_gui/ModelTest.h"

namespace {

using vcl::TGridRect;
using vcl::TStringGrid;

class StringGridTest : public ::testing::Test {
protected:
    StringGridTest() {
        m_grid.SetColCount(4);
        const char* headers[] = {"Dateiname", "Größe", "Datum", "Zeit"};
        for (int c = 0; c < 4; ++c)
            m_grid.SetCells(c, 0, QString::fromUtf8(headers[c]));
    }
    void Fill(int rows) {
        m_grid.SetRowCount(rows + 1);
        for (int r = 1; r <= rows; ++r)
            for (int c = 0; c < 4; ++c)
                m_grid.SetCells(c, r, QStringLiteral("%1/%2").arg(c).arg(r));
    }

    void Show() {
        m_grid.resize(400, 300);
        m_grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_grid));
    }

    TStringGrid m_grid;
    testsupport::ModelTest m_modelTest{&m_grid.Model()};
};

TEST_F(StringGridTest, HeaderRowIsTheHorizontalHeader) {
    Fill(3);
    EXPECT_EQ(m_grid.RowCount(), 4);
    EXPECT_EQ(m_grid.Model().rowCount(), 3);
    EXPECT_EQ(m_grid.Model().headerData(1, Qt::Horizontal).toString(), QString::fromUtf8("Größe"));
    EXPECT_EQ(m_grid.Cells(1, 0), QString::fromUtf8("Größe"));
    EXPECT_EQ(m_grid.Model().index(0, 2).data().toString(), "2/1");
    EXPECT_EQ(m_grid.Cells(2, 1), "2/1");
    EXPECT_EQ(m_grid.Cells(3, 3), "3/3");
    // Outside the grid: empty, and writes are ignored.
    EXPECT_EQ(m_grid.Cells(4, 1), "");
    EXPECT_EQ(m_grid.Cells(0, 4), "");
    m_grid.SetCells(0, 9, "x");
    EXPECT_EQ(m_grid.RowCount(), 4);

    // A grid keeps the header and one row at least; shrinking drops the cells.
    m_grid.SetRowCount(0);
    EXPECT_EQ(m_grid.RowCount(), 2);
    EXPECT_EQ(m_grid.Cells(0, 1), "0/1");
    m_grid.SetRowCount(3);
    EXPECT_EQ(m_grid.Cells(0, 2), "");

    int marker = 0;
    m_grid.SetObjects(0, 1, &marker);
    EXPECT_EQ(m_grid.Objects(0, 1), &marker);
    EXPECT_EQ(m_grid.Objects(1, 1), nullptr);
}

TEST_F(StringGridTest, CurrentCellMovesByProgramAndKeyboard) {
    Fill(5);
    Show();
    QSignalSpy changes(&m_grid, &TStringGrid::CurrentCellChanged);
    EXPECT_EQ(m_grid.Row(), 1);
    EXPECT_EQ(m_grid.Col(), 0);

    m_grid.SetRow(3);
    EXPECT_EQ(m_grid.Row(), 3);
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.at(0).at(1).toInt(), 3);

    QTest::keyClick(&m_grid, Qt::Key_Down);
    QTest::keyClick(&m_grid, Qt::Key_Right);
    EXPECT_EQ(m_grid.Row(), 4);
    EXPECT_EQ(m_grid.Col(), 1);
    ASSERT_EQ(changes.count(), 3);
    EXPECT_EQ(changes.at(2).at(0).toInt(), 1);
    EXPECT_EQ(changes.at(2).at(1).toInt(), 4);

    // The header row and cells beyond the grid cannot become current.
    m_grid.SetRow(0);
    m_grid.SetRow(6);
    m_grid.SetCol(4);
    EXPECT_EQ(m_grid.Row(), 4);
    EXPECT_EQ(m_grid.Col(), 1);

    // A new row count keeps the current row while it exists, else takes the last one; it is
    // not a change of the current cell.
    changes.clear();
    m_grid.SetRowCount(10);
    EXPECT_EQ(m_grid.Row(), 4);
    m_grid.SetRowCount(3);
    EXPECT_EQ(m_grid.Row(), 2);
    EXPECT_EQ(m_grid.Col(), 1);
    EXPECT_TRUE(changes.isEmpty());
}

TEST_F(StringGridTest, SelectionIsOneRectangleHoldingTheCurrentCell) {
    Fill(6);
    Show();
    EXPECT_EQ(m_grid.Selection(), (TGridRect{0, 1, 0, 1}));

    m_grid.SetSelection({1, 2, 3, 4});
    EXPECT_EQ(m_grid.Selection(), (TGridRect{1, 2, 3, 4}));
    EXPECT_EQ(m_grid.Row(), 2);
    EXPECT_EQ(m_grid.Col(), 1);

    // Shift with the arrow keys extends the rectangle from the current cell.
    m_grid.SetRow(5);
    QTest::keyClick(&m_grid, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(&m_grid, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(m_grid.Selection(), (TGridRect{1, 5, 2, 6}));

    // Everything beyond the grid is clamped into it.
    m_grid.SetSelection({-3, 0, 9, 99});
    EXPECT_EQ(m_grid.Selection(), (TGridRect{0, 1, 3, 6}));

    m_grid.SetRowSelect(true);
    m_grid.SetRow(3);
    EXPECT_EQ(m_grid.Selection(), (TGridRect{0, 3, 3, 3}));
}

TEST_F(StringGridTest, UpdatesAreAnnouncedOnceAtTheEnd) {
    Fill(3);
    QSignalSpy changed(&m_grid.Model(), &QAbstractItemModel::dataChanged);
    m_grid.BeginUpdate();
    for (int r = 1; r <= 3; ++r)
        m_grid.SetCells(0, r, QStringLiteral("new %1").arg(r));
    EXPECT_EQ(changed.count(), 0);
    m_grid.EndUpdate();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(m_grid.Cells(0, 3), "new 3");
    m_grid.SetCells(0, 1, "once more");
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(StringGridTest, RowHeightAndColumnWidths) {
    Fill(4);
    Show();
    m_grid.SetDefaultRowHeight(20);
    m_grid.SetColWidths(0, 120);
    m_grid.SetColWidths(1, 80);
    EXPECT_EQ(m_grid.DefaultRowHeight(), 20);
    EXPECT_EQ(m_grid.ColWidths(0), 120);
    EXPECT_EQ(m_grid.visualRect(m_grid.Model().index(2, 1)).height(), 20);
    EXPECT_EQ(m_grid.visualRect(m_grid.Model().index(2, 1)).left(), 120);
    EXPECT_EQ(m_grid.horizontalHeader()->sectionResizeMode(0), QHeaderView::Interactive);
    EXPECT_FALSE(m_grid.showGrid());
}

// Right-aligned cells keep their trailing blanks: the digits of a size written with four
// blanks behind it end well before the cell's right edge.
TEST_F(StringGridTest, RightAlignedCellKeepsTrailingBlanksAwayFromTheEdge) {
    Fill(2);
    m_grid.SetColAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    m_grid.SetCells(1, 1, QStringLiteral("0    "));
    m_grid.SetColWidths(1, 100);
    Show();
    m_grid.SetRow(2); // the cell under test is not drawn selected
    EXPECT_TRUE(Qt::Alignment(m_grid.Model().index(0, 1).data(Qt::TextAlignmentRole).toInt()) &
                Qt::AlignRight);

    const QRect cell = m_grid.visualRect(m_grid.Model().index(0, 1));
    const QImage image = m_grid.viewport()->grab().toImage();
    const QRgb background = image.pixel(cell.left() + 3, cell.top() + 1);
    int rightmostInk = -1;
    for (int x = cell.left(); x <= cell.right(); ++x)
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            if (image.pixel(x, y) != background) rightmostInk = std::max(rightmostInk, x);
    ASSERT_GE(rightmostInk, cell.left()) << "nothing drawn";
    const int blanks = QFontMetrics(m_grid.font()).horizontalAdvance(QStringLiteral("    "));
    EXPECT_GE(cell.right() - rightmostInk, blanks - 2);
    // ... and the digit is right-aligned, not at the left.
    EXPECT_GT(rightmostInk, cell.left() + cell.width() / 2);
}

// A text wider than its column is shortened visibly: a right-aligned number loses its trailing
// blanks first and then its leading digits behind an ellipsis, never just digits; other
// texts lose their end. The cell draws exactly the shortened text.
TEST_F(StringGridTest, TextsWiderThanTheirColumnAreShortenedWithAnEllipsis) {
    Fill(2);
    m_grid.SetColAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    Show();
    m_grid.SetRow(2); // the cells under test are not drawn selected
    const QFontMetrics metrics(m_grid.font());
    const QString number = QStringLiteral("5000000000");
    const QString sizeText = number + QStringLiteral("    ");
    const QString date = QStringLiteral("27.04.2026 ");
    const int inset = 2;
    struct Case {
        int Col;
        QString Text;
        int Width;
        QString Shown; // empty: shortened with an ellipsis (checked below)
    };
    const Case cases[] = {
        {1, sizeText, metrics.horizontalAdvance(sizeText) + inset, sizeText},
        {1, sizeText, metrics.horizontalAdvance(number) + inset, number},
        {1, sizeText, metrics.horizontalAdvance(number) / 2, {}},
        {0, date, 400, date},
        {0, date, metrics.horizontalAdvance(date) / 2, {}},
    };
    for (const Case& c : cases) {
        m_grid.SetColWidths(c.Col, c.Width);
        m_grid.SetCells(c.Col, 1, c.Text);
        const QString shown = m_grid.ShownText(c.Col, 1);
        SCOPED_TRACE(shown.toStdString());
        if (!c.Shown.isEmpty()) {
            EXPECT_EQ(shown, c.Shown);
        } else if (c.Col == 1) {
            ASSERT_TRUE(shown.startsWith(QChar(0x2026)));
            EXPECT_TRUE(number.endsWith(shown.mid(1)));
            EXPECT_GE(shown.size(), 3);
        } else {
            ASSERT_TRUE(shown.endsWith(QChar(0x2026)));
            EXPECT_TRUE(date.startsWith(shown.chopped(1)));
        }
        // The cell shows that text: drawn as it stands, it gives the same picture.
        const QRect cell = m_grid.visualRect(m_grid.Model().index(0, c.Col));
        const QImage drawn = m_grid.viewport()->grab(cell).toImage();
        m_grid.SetCells(c.Col, 1, shown);
        EXPECT_EQ(m_grid.viewport()->grab(cell).toImage(), drawn);
    }
}

} // namespace
