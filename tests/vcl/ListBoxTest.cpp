#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include "platform/vcl/TListBox.h"

namespace {

using vcl::TListBox;

class ListBoxTest : public ::testing::Test {
protected:
    ListBoxTest() {
        m_list.resize(150, 100);
        m_list.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&m_list));
    }
    QScrollBar* Bar() { return m_list.horizontalScrollBar(); }
    // Lets the view lay out its items and scroll bars.
    void Settle() { QTest::qWait(1); }
    int ClientWidth() { return m_list.viewport()->width(); }

    TListBox m_list;
};

// The scroll range comes from the extent, whatever the items' width.
TEST_F(ListBoxTest, HorizontalRangeIsTheExtentLessTheClientWidth) {
    const QString longName(200, QLatin1Char('W')); // far wider than the extent
    struct Case {
        QString Item;
        int Count;
        int Extent;
    };
    const Case cases[] = {
        {QStringLiteral("kurz"), 1, 280},
        {longName, 1, 280},
        {longName, 1, 0},
        {QStringLiteral("kurz"), 30, 280}, // the vertical bar narrows the client area
    };
    for (const Case& c : cases) {
        m_list.clear();
        for (int k = 0; k < c.Count; ++k)
            m_list.addItem(c.Item);
        m_list.SetHorizontalExtent(c.Extent);
        Settle();
        const int range = c.Extent > 0 ? c.Extent - ClientWidth() : 0;
        EXPECT_GT(ClientWidth(), 100);
        EXPECT_EQ(Bar()->minimum(), 0);
        EXPECT_EQ(Bar()->maximum(), range) << c.Item.size() << " " << c.Count << " " << c.Extent;
        EXPECT_EQ(Bar()->isVisible(), range > 0)
            << c.Item.size() << " " << c.Count << " " << c.Extent;
        EXPECT_EQ(m_list.verticalScrollBar()->isVisible(), c.Count > 1);
    }
}

TEST_F(ListBoxTest, ScrollingMovesTheItemsByPixelsAndFollowsTheWidth) {
    m_list.addItem(QString(60, QLatin1Char('x')));
    m_list.SetHorizontalExtent(280);
    Settle();
    const int left = m_list.visualItemRect(m_list.item(0)).left();
    Bar()->setValue(Bar()->maximum());
    Settle();
    EXPECT_EQ(m_list.visualItemRect(m_list.item(0)).left(), left - (280 - ClientWidth()));

    // Widened beyond the extent: nothing left to scroll.
    m_list.resize(320, 100);
    Settle();
    EXPECT_EQ(Bar()->maximum(), 0);
    EXPECT_FALSE(Bar()->isVisible());
    EXPECT_EQ(m_list.visualItemRect(m_list.item(0)).left(), left);

    // Narrowed again: the range grows with it.
    m_list.resize(120, 100);
    Settle();
    EXPECT_EQ(Bar()->maximum(), 280 - ClientWidth());
    EXPECT_TRUE(Bar()->isVisible());
}

} // namespace
