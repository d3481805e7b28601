/*
 * Checks that a search results model holds appended hits back from its views and shows them in one
 * insertion when they are published. One test takes a single model through three appends, two
 * publishes, reads by row and finally Clear.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "search/SearchResultsModel.h"
#include "tests/support_gui/ModelTest.h"

namespace {

TEST(SearchResultsModelTest, RowsAppearWhenPublishedAndKeepTheirRecords) {
    TSearchResultsModel model;
    testsupport::ModelTest modelTest(&model);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Datenträger:"));
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(),
              QStringLiteral("Verzeichnis-/Dateiname:"));

    model.Append("Urlaub", "K:\\CD000001.DAT", "e:\\bilder\\", TDirFileNo(2, -2, -7));
    model.Append("Urlaub", "K:\\CD000001.DAT", "e:\\bilder\\köln.jpg", TDirFileNo(2, 0, 5));
    // A medium of the same name but another file is another medium.
    model.Append("Urlaub", "K:\\CD000009.DAT", "e:\\", TDirFileNo(1, -1, -1));
    // Count includes hits still waiting for Publish, while rowCount gives what the views have been
    // told, so the two differ here.
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.Count(), 3);
    model.Publish();
    model.Publish();
    // One signal covers all three rows; the second Publish finds nothing new and sends none.
    EXPECT_EQ(inserted.count(), 1);
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.index(1, 0).data().toString(), QStringLiteral("Urlaub"));
    EXPECT_EQ(model.index(1, 1).data().toString(), QStringLiteral("e:\\bilder\\köln.jpg"));
    // Negative file numbers and positions are stored as -1.
    EXPECT_EQ(model.Hit(0)->FileNo, -1);
    EXPECT_EQ(model.Hit(0)->TextPos, -1);
    EXPECT_EQ(model.Hit(1)->TextPos, 5);
    EXPECT_EQ(model.MediumFile(1), "K:\\CD000001.DAT");
    EXPECT_EQ(model.MediumFile(2), "K:\\CD000009.DAT");
    // Three hits fill rows 0 to 2, so 3 is the first row past the end.
    EXPECT_EQ(model.Hit(3), nullptr);
    EXPECT_EQ(model.Hit(-1), nullptr);

    model.Clear();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.Count(), 0);
    EXPECT_EQ(model.MediumName(0), "");
}

} // namespace
