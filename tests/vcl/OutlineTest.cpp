/*
 * Checks a tree outline and its Qt model, on small trees written out by hand and in long random
 * runs where a simple reference structure gets the same calls. Items are numbered from 1 in tree
 * order and 0 stands for no item, so an insertion or deletion shifts the numbers of the items
 * behind it. The random tests compare the returned numbers step by step and the whole tree at the
 * end. The later tests show the widget and follow selection, expansion, pictures and row heights.
 */
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/vcl/TOutline.h"
#include "tests/support/SimpleOutline.h"
#include "tests/support_gui/ModelTest.h"

namespace {

using vcl::TOutline;
using vcl::TOutlineModel;

// One item of a test tree. Levels count from 0 here, while the outline's own Level starts at 1.
struct Node {
    int Level; // 0 for a top-level item
    const char* Text;
    void* Data = nullptr;
};

// Fills the outline with items given in tree order, each at most one level below the one before.
void Fill(TOutline& outline, const std::vector<Node>& nodes) {
    std::vector<std::int32_t> path; // the last item of each level
    for (const Node& node : nodes) {
        // Cuts the path down to the ancestors of the new item, so that its last entry is the
        // parent. With levels 0, 1, 2, 1 the last item finds only the top-level one left. A level
        // skipped on the way down would make resize add a 0, which is no item.
        path.resize(static_cast<std::size_t>(node.Level));
        path.push_back(node.Level == 0 ? outline.Add(node.Text, node.Data)
                                       : outline.AddChild(path.back(), node.Text, node.Data));
    }
}

class OutlineTest : public ::testing::Test {
protected:
    // The texts in number order, from 1 up to and including ItemCount, so one comparison checks
    // both content and numbering.
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (std::int32_t i = 1; i <= m_outline.ItemCount(); ++i)
            texts.push_back(m_outline.Text(i));
        return texts;
    }

    // Declared before the model test, which is therefore destroyed first, while the model it
    // refers to still exists.
    TOutline m_outline;
    testsupport::ModelTest m_modelTest{&m_outline.Model()};
};

TEST_F(OutlineTest, TreeFilledInOrderIsNumberedInTreeOrder) {
    int dosTag = 0, chessTag = 0;
    Fill(m_outline, {{0, "\\"},
                     {1, "dos", &dosTag},
                     {2, "util"},
                     {3, "old"},
                     {1, "games"},
                     {2, "chess", &chessTag},
                     {1, "tmp"}});

    EXPECT_EQ(Texts(),
              (std::vector<std::string>{"\\", "dos", "util", "old", "games", "chess", "tmp"}));
    EXPECT_EQ(m_outline.Data(2), &dosTag);
    EXPECT_EQ(m_outline.Data(6), &chessTag);
    EXPECT_EQ(m_outline.Data(3), nullptr);

    // SubtreeEnd is the number just behind the last descendant: "dos" is item 2 with descendants 3
    // and 4, so 5. NextSibling is 0 for the last child of a parent. The path of "dos" begins with
    // two backslashes, one being the text of item 1 and one the separator.
    struct Expect {
        std::int32_t Index, Parent, Level, SubtreeEnd, NextSibling;
        const char* FullPath;
    };
    for (const Expect& e : std::vector<Expect>{{1, 0, 1, 8, 0, "\\"},
                                               {2, 1, 2, 5, 5, "\\\\dos"},
                                               {3, 2, 3, 5, 0, "\\\\dos\\util"},
                                               {4, 3, 4, 5, 0, "\\\\dos\\util\\old"},
                                               {5, 1, 2, 7, 7, "\\\\games"},
                                               {6, 5, 3, 7, 0, "\\\\games\\chess"},
                                               {7, 1, 2, 8, 0, "\\\\tmp"}}) {
        SCOPED_TRACE(e.Index);
        EXPECT_EQ(m_outline.Parent(e.Index), e.Parent);
        EXPECT_EQ(m_outline.Level(e.Index), e.Level);
        EXPECT_EQ(m_outline.SubtreeEnd(e.Index), e.SubtreeEnd);
        EXPECT_EQ(m_outline.NextSibling(e.Index), e.NextSibling);
        EXPECT_EQ(m_outline.FullPath(e.Index), e.FullPath);
        EXPECT_STREQ(m_outline.TextOf(e.Index), m_outline.Text(e.Index).c_str());
        // Number to model index and back must end at the same item.
        EXPECT_EQ(m_outline.IndexOf(m_outline.ModelIndexOf(e.Index)), e.Index);
    }
    // With seven items, 8 is one past the end. Numbers out of range give null or an empty text.
    EXPECT_EQ(m_outline.TextOf(8), nullptr);
    EXPECT_EQ(m_outline.Text(0), "");
    EXPECT_EQ(m_outline.Data(-1), nullptr);

    // The Qt structure matches the numbering: "old" is the first child of "util".
    const QModelIndex util = m_outline.ModelIndexOf(3);
    EXPECT_EQ(m_outline.Model().rowCount(util), 1);
    EXPECT_EQ(m_outline.IndexOf(m_outline.Model().index(0, 0, util)), 4);
    EXPECT_EQ(m_outline.Model().rowCount(m_outline.ModelIndexOf(1)), 3);
    EXPECT_EQ(m_outline.Model().data(m_outline.ModelIndexOf(6)).toString(), "chess");
}

// Random trees built with the two add operations in any order must number their items exactly
// like the plain reference outline, inside and outside updates.
TEST_F(OutlineTest, NumberingMatchesReferenceOutlineForRandomInsertions) {
    testsupport::SimpleOutline reference;
    // The fixed seed makes a failure come back at the same step on every run.
    std::mt19937 random(20240601);
    for (int step = 0; step < 1500; ++step) {
        // Steps 0 to 150 run inside an update and 151 to 199 outside, and the pattern repeats
        // every 200 steps. The update begun at step 1400 is still open during the comparison at
        // the end, so the numbers have to be right inside an update too.
        if (step % 200 == 0) {
            m_outline.BeginUpdate();
            reference.BeginUpdate();
        }
        const std::string text = "n" + std::to_string(step);
        // A made-up address that differs from step to step (step 3 gives 0x1030). It is only
        // compared, never followed.
        auto* data = reinterpret_cast<TFileList*>(static_cast<std::uintptr_t>(0x1000 + step * 16));
        const std::int32_t count = reference.ItemCount();
        // An empty tree has no parent to offer, so the first step has to add a top-level item;
        // after that about one step in ten does.
        if (count == 0 || random() % 10 == 0) {
            ASSERT_EQ(m_outline.Add(text, data), reference.AddObject(text, data));
        } else {
            // Bias towards recent items so that deep branches grow as well as wide ones.
            const std::int32_t parent =
                random() % 2 ? count - static_cast<std::int32_t>(random() % std::min(count, 5))
                             : 1 + static_cast<std::int32_t>(random() % count);
            // The parent is one of the last five items or any item. The min keeps it at 1 or
            // above: with three items the first choice yields 3, 2 or 1.
            ASSERT_EQ(m_outline.AddChild(parent, text, data),
                      reference.AddChildObject(parent, text, data));
        }
        if (step % 200 == 150) {
            m_outline.EndUpdate();
            reference.EndUpdate();
        }
        if (step % 97 == 0) {
            // Probe an arbitrary number between the changes.
            const std::int32_t probe =
                1 + static_cast<std::int32_t>(random() % reference.ItemCount());
            // Step 97 reads inside an update and step 194 outside one. An item was added just
            // before, so the modulo above is not taken by 0.
            ASSERT_EQ(m_outline.Text(probe), reference.At(probe).Text);
        }
    }
    ASSERT_EQ(m_outline.ItemCount(), reference.ItemCount());
    for (std::int32_t i = 1; i <= reference.ItemCount(); ++i) {
        ASSERT_EQ(m_outline.Text(i), reference.At(i).Text) << i;
        ASSERT_EQ(m_outline.Data(i), reference.At(i).Data) << i;
        ASSERT_EQ(m_outline.Parent(i), reference.At(i).Parent) << i;
        // The reference counts levels from 0, the outline from 1.
        ASSERT_EQ(m_outline.Level(i), reference.At(i).Level + 1) << i;
    }
}

// The items as a plain list in tree order, each with its level: the structure every edit must
// leave behind.
class TreeOrderList {
public:
    std::int32_t Count() const { return static_cast<std::int32_t>(m_items.size()); }
    const std::string& Text(std::int32_t i) const { return At(i).Text; }
    int Level(std::int32_t i) const { return At(i).Level; }
    // In tree order the parent is the nearest earlier item with a smaller level. With levels 0, 1,
    // 2, 1 the search for item 4 passes items 3 and 2 and stops at 1. A top-level item finds none
    // and gets 0.
    std::int32_t Parent(std::int32_t i) const {
        for (std::int32_t p = i - 1; p >= 1; --p)
            if (Level(p) < Level(i)) return p;
        return 0;
    }
    // Descendants follow their item without a gap, so the first level that is not deeper ends the
    // subtree. For the last item the result is Count() + 1.
    std::int32_t SubtreeEnd(std::int32_t i) const {
        std::int32_t end = i + 1;
        while (end <= Count() && Level(end) > Level(i))
            ++end;
        return end;
    }
    // Counts only the items exactly one level deeper, which leaves out grandchildren.
    std::int32_t ChildCount(std::int32_t i) const {
        std::int32_t children = 0;
        for (std::int32_t c = i + 1; c < SubtreeEnd(i); ++c)
            if (Level(c) == Level(i) + 1) ++children;
        return children;
    }
    std::int32_t Add(const std::string& text) { return Put(Count() + 1, text, 0); }
    // Placed behind all present descendants of the parent, the new item becomes its last child.
    std::int32_t AddChild(std::int32_t parent, const std::string& text) {
        return Put(SubtreeEnd(parent), text, Level(parent) + 1);
    }
    // The new item takes over the level of item i and pushes it back together with its subtree, so
    // it becomes the sibling just before. Item i must exist, since its level is read.
    std::int32_t Insert(std::int32_t i, const std::string& text) { return Put(i, text, Level(i)); }
    // Removes the item with its whole subtree. Numbers are one higher than vector positions: item
    // 2 with a subtree end of 5 erases positions 1 to 3.
    void Delete(std::int32_t i) {
        m_items.erase(m_items.begin() + (i - 1), m_items.begin() + (SubtreeEnd(i) - 1));
    }
    void SetText(std::int32_t i, const std::string& text) { m_items[Slot(i)].Text = text; }

private:
    struct Item {
        std::string Text;
        int Level;
    };
    static std::size_t Slot(std::int32_t i) { return static_cast<std::size_t>(i - 1); }
    // Throws for a number outside 1 to Count(), unlike the unchecked access in SetText.
    const Item& At(std::int32_t i) const { return m_items.at(Slot(i)); }
    // Inserts so that the new item gets number i, for which Count() + 1 is allowed and appends.
    std::int32_t Put(std::int32_t i, const std::string& text, int level) {
        m_items.insert(m_items.begin() + (i - 1), {text, level});
        return i;
    }
    std::vector<Item> m_items;
};

// Random edits of every kind, with texts from empty to longer than the outline's text blocks,
// leave the outline shaped like the plain list, inside and outside updates; a text handed out
// stays readable until the outline is cleared.
TEST_F(OutlineTest, RandomEditsMatchATreeOrderList) {
    TreeOrderList reference;
    std::mt19937 random(1994);
    // A pointer as the outline gave it out, with a copy of the text it pointed to at that time.
    struct Handed {
        const char* Text;
        std::string Expected;
    };
    std::vector<Handed> handed;
    for (int step = 0; step < 1200; ++step) {
        // Steps 0 to 100 of each 150 run inside an update, the other 49 outside.
        if (step % 150 == 0) m_outline.BeginUpdate();
        // About one text in 40 gets 20000 to 69999 letters, the others fewer than 300.
        const auto length = random() % 40 == 0 ? 20000 + random() % 50000 : random() % 300;
        // The step number in front makes each text different, so a mix-up of two items cannot go
        // unnoticed.
        const std::string text = std::to_string(step) + std::string(length, 'a' + step % 26);
        const std::int32_t count = reference.Count();
        // Needs at least one item. An empty tree forces kind 0 below, which does not call it.
        const auto pick = [&] { return 1 + static_cast<std::int32_t>(random() % count); };
        // Out of ten edits, on average one adds a top-level item, five add a child, two insert
        // before an item, one deletes a subtree and one changes a text.
        const auto kind = count == 0 ? 0 : random() % 10;
        if (kind == 0) {
            ASSERT_EQ(m_outline.Add(text, nullptr), reference.Add(text));
        } else if (kind <= 5) {
            // Towards the end, so that deep branches grow as well as wide ones.
            const std::int32_t parent =
                random() % 2 ? count - static_cast<std::int32_t>(random() % std::min(count, 4))
                             : pick();
            ASSERT_EQ(m_outline.AddChild(parent, text, nullptr), reference.AddChild(parent, text));
        } else if (kind <= 7) {
            const std::int32_t before = pick();
            ASSERT_EQ(m_outline.Insert(before, text, nullptr), reference.Insert(before, text));
        } else if (kind == 8) {
            const std::int32_t gone = pick();
            ASSERT_TRUE(m_outline.Delete(gone));
            reference.Delete(gone);
        } else {
            const std::int32_t changed = pick();
            m_outline.Model().SetText(changed, text);
            reference.SetText(changed, text);
        }
        if (step % 150 == 100) m_outline.EndUpdate();
        // The pointers are collected here, with 299 steps of insertions, deletions and text
        // changes still to come that must not disturb them.
        if (step == 900)
            for (std::int32_t i = 1; i <= reference.Count(); ++i)
                handed.push_back({m_outline.Model().TextOf(i), reference.Text(i)});
    }
    // The last update ended at step 1150, so this comparison runs outside an update.
    ASSERT_FALSE(m_outline.Model().Updating());
    ASSERT_EQ(m_outline.ItemCount(), reference.Count());
    for (std::int32_t i = 1; i <= reference.Count(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(m_outline.Text(i), reference.Text(i));
        ASSERT_STREQ(m_outline.TextOf(i), reference.Text(i).c_str());
        ASSERT_EQ(m_outline.Level(i), reference.Level(i) + 1);
        ASSERT_EQ(m_outline.Parent(i), reference.Parent(i));
        ASSERT_EQ(m_outline.SubtreeEnd(i), reference.SubtreeEnd(i));
        ASSERT_EQ(m_outline.Model().ChildCount(i), reference.ChildCount(i));
        ASSERT_EQ(m_outline.IndexOf(m_outline.ModelIndexOf(i)), i);
    }
    // Read before Clear, which ends the life of the texts handed out, and after deletions that may
    // have removed their items.
    for (const Handed& text : handed)
        ASSERT_STREQ(text.Text, text.Expected.c_str());
    m_outline.Clear();
    EXPECT_EQ(m_outline.Model().rowCount(), 0);
}

TEST_F(OutlineTest, InsertAndDeleteRenumberTheItemsBehind) {
    for (const char* name : {"alpha", "delta", "omega"})
        m_outline.Add(name, nullptr);
    // The tree is now alpha 1, delta 2, delta-child 3, omega 4.
    m_outline.AddChild(2, "delta-child", nullptr);

    EXPECT_EQ(m_outline.Insert(2, "beta", nullptr), 2);
    EXPECT_EQ(Texts(),
              (std::vector<std::string>{"alpha", "beta", "delta", "delta-child", "omega"}));
    EXPECT_EQ(m_outline.Insert(6, "zulu", nullptr), 6); // one past the end appends
    // There are six items, so 7 would still append, while 8 is refused with 0 and changes nothing.
    EXPECT_EQ(m_outline.Insert(8, "nowhere", nullptr), 0);
    EXPECT_EQ(m_outline.Insert(4, "delta-first", nullptr), 4); // before a child: a sibling
    EXPECT_EQ(m_outline.Parent(4), 3);

    // Items 3, 4 and 5 go together, and omega moves up from 6 to 3.
    EXPECT_TRUE(m_outline.Delete(3)); // delta with both children
    EXPECT_EQ(Texts(), (std::vector<std::string>{"alpha", "beta", "omega", "zulu"}));
    EXPECT_FALSE(m_outline.Delete(5));
    EXPECT_FALSE(m_outline.Delete(0));
    EXPECT_EQ(m_outline.Model().rowCount(), 4);

    m_outline.Clear();
    EXPECT_EQ(m_outline.ItemCount(), 0);
    EXPECT_EQ(m_outline.Model().rowCount(), 0);
}

TEST_F(OutlineTest, SelectionFollowsProgramKeyboardAndUpdates) {
    Fill(m_outline, {{0, "\\"}, {1, "a"}, {2, "a1"}, {1, "b"}});
    m_outline.resize(300, 200);
    m_outline.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_outline));
    QSignalSpy changes(&m_outline, &TOutline::SelectedItemChanged);

    // Shows "a" and "b" but leaves "a" itself collapsed, which the Down key below relies on.
    m_outline.Expand(1);
    m_outline.SetSelectedItem(2);
    EXPECT_EQ(m_outline.SelectedItem(), 2);
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.takeFirst().at(0).toInt(), 2);

    // "a" is collapsed, so Down skips its child and reaches "b".
    QTest::keyClick(m_outline.viewport(), Qt::Key_Down);
    // "b" is the last visible row, where another Down has nowhere to go. The last report is
    // therefore the one that counts.
    QTest::keyClick(&m_outline, Qt::Key_Down);
    EXPECT_EQ(m_outline.SelectedItem(), 4);
    ASSERT_FALSE(changes.isEmpty());
    EXPECT_EQ(changes.takeLast().at(0).toInt(), 4);

    // An update that adds items before the selected one keeps the same item selected, silently.
    changes.clear();
    m_outline.BeginUpdate();
    // "a2" becomes item 4 and pushes "b" from 4 to 5. The selection must follow the item and not
    // the number, already before the update ends.
    m_outline.AddChild(2, "a2", nullptr);
    EXPECT_EQ(m_outline.SelectedItem(), 5);
    m_outline.EndUpdate();
    EXPECT_EQ(m_outline.SelectedItem(), 5);
    EXPECT_EQ(m_outline.Text(5), "b");
    EXPECT_TRUE(m_outline.isExpanded(m_outline.ModelIndexOf(1)));
    EXPECT_TRUE(changes.isEmpty());

    m_outline.SetSelectedItem(0);
    EXPECT_EQ(m_outline.SelectedItem(), 0);
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.takeFirst().at(0).toInt(), 0);

    // Removing the selected item moves the selection to a neighbour, reported by its number
    // in the tree without the removed items.
    m_outline.SetSelectedItem(2); // "a" with its children a1 and a2
    changes.clear();
    // Items 2 to 4 go, so "b" drops from 5 to 2. The signal must carry 2 and not the old number.
    ASSERT_TRUE(m_outline.Delete(2));
    EXPECT_EQ(m_outline.Text(m_outline.SelectedItem()), "b");
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.takeFirst().at(0).toInt(), 2);
    // Removing another item renumbers the selected one silently.
    m_outline.Add("c", nullptr);
    m_outline.SetSelectedItem(3);
    changes.clear();
    // Removes "b", which makes "c" item 2. The same item stays selected, so there is no signal.
    ASSERT_TRUE(m_outline.Delete(2));
    EXPECT_EQ(m_outline.SelectedItem(), 2);
    EXPECT_TRUE(changes.isEmpty());

    // Clearing the outline drops the selection and says so.
    m_outline.SetSelectedItem(1);
    changes.clear();
    m_outline.Clear();
    EXPECT_EQ(m_outline.SelectedItem(), 0);
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.takeFirst().at(0).toInt(), 0);
}

TEST_F(OutlineTest, ExpansionAndPicturesFollowEachOther) {
    Fill(m_outline, {{0, "\\"}, {1, "a"}, {2, "a1"}, {1, "b"}});
    m_outline.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_outline));
    // Copies of a pixmap share their cache key, so equal keys show that the model hands out that
    // very picture, without comparing pixels.
    const auto picture = [this](std::int32_t index) {
        return m_outline.Model()
            .data(m_outline.ModelIndexOf(index), Qt::DecorationRole)
            .value<QPixmap>()
            .cacheKey();
    };
    EXPECT_EQ(picture(1), m_outline.PictureClosed().cacheKey());
    EXPECT_EQ(picture(3), m_outline.PictureLeaf().cacheKey());

    m_outline.Expand(1);
    EXPECT_TRUE(m_outline.isExpanded(m_outline.ModelIndexOf(1)));
    EXPECT_EQ(picture(1), m_outline.PictureOpen().cacheKey());

    // Expanding in the view (keyboard, double click) reaches the item's flag.
    m_outline.expand(m_outline.ModelIndexOf(2));
    EXPECT_TRUE(m_outline.Expanded(2));
    m_outline.collapse(m_outline.ModelIndexOf(1));
    EXPECT_FALSE(m_outline.Expanded(1));
    // Collapsing the parent hides item 2 but keeps its own flag.
    EXPECT_TRUE(m_outline.Expanded(2));

    m_outline.FullExpand();
    // Items 1 and 2 are the ones with children; the rest are leaves.
    for (std::int32_t i : {1, 2})
        EXPECT_TRUE(m_outline.isExpanded(m_outline.ModelIndexOf(i))) << i;
    m_outline.FullCollapse();
    EXPECT_FALSE(m_outline.isExpanded(m_outline.ModelIndexOf(1)));
    EXPECT_FALSE(m_outline.Expanded(2));

    // The media overview shows every item with the medium picture in the leaf slot.
    QPixmap medium(16, 16);
    medium.fill(Qt::red);
    m_outline.SetPictureLeaf(medium);
    EXPECT_EQ(picture(3), medium.cacheKey());
}

TEST_F(OutlineTest, RowsHaveTheItemHeight) {
    Fill(m_outline, {{0, "\\"}, {1, "a"}, {1, "b"}});
    m_outline.FullExpand();
    m_outline.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_outline));
    // The heights go down and then up again, so a change in either direction has to reach rows
    // already laid out.
    for (int height : {22, 20, 26}) {
        m_outline.SetItemHeight(height);
        EXPECT_EQ(m_outline.visualRect(m_outline.ModelIndexOf(1)).height(), height);
        // With the tree fully expanded item 3 is the third row, so it starts two rows down: at 44
        // for a height of 22.
        EXPECT_EQ(m_outline.visualRect(m_outline.ModelIndexOf(3)).top(), 2 * height);
    }
}

} // namespace
