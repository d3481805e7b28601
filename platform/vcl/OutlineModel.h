#pragma once

#include <QAbstractItemModel>
#include <QPixmap>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vcl {

// The items of a numbered outline and the Qt model over them. Items are numbered 1 to
// ItemCount() in tree order (as if every branch were expanded); every operation takes and
// gives these numbers. Each item has a text (UTF-8), a data pointer the outline does not own,
// and an expanded flag. The numbering is kept lazily: an insertion invalidates the numbers
// from the new item on, and a lookup renumbers only as far as it needs, so filling a tree in
// tree order, or level by level with children appended in increasing positions, stays linear.
// An item added right behind the numbered ones is numbered at once, so a tree filled in tree
// order is numbered as it grows.
// Between BeginUpdate and the matching EndUpdate the model announces nothing to its views and
// resets them once at the end.
class TOutlineModel : public QAbstractItemModel {
    Q_OBJECT

public:
    // Which picture an item shows (see PictureOf).
    enum class Picture { Plus, Minus, Open, Closed, Leaf };

    explicit TOutlineModel(QObject* parent = nullptr);
    ~TOutlineModel() override;

    // Number of items.
    std::int32_t ItemCount() const;
    // Appends a top-level item; returns its number.
    std::int32_t Add(std::string_view text, void* data);
    // Appends a child under item parentIndex (after its existing children); returns its number,
    // or 0 when parentIndex is not an item.
    std::int32_t AddChild(std::int32_t parentIndex, std::string_view text, void* data);
    // Inserts an item before item index, as its sibling; index ItemCount() + 1 appends a
    // top-level item. Returns the new item's number, or 0 when index is out of range.
    std::int32_t Insert(std::int32_t index, std::string_view text, void* data);
    // Removes item index and its whole subtree; false when index is not an item.
    bool Delete(std::int32_t index);
    // Removes every item.
    void Clear();

    // Suspends the model's announcements while the count of open updates is above 0.
    void BeginUpdate();
    void EndUpdate();
    bool Updating() const { return m_updateCount > 0; }

    // Item properties; an index that is not an item gives an empty text, nullptr, level 0,
    // parent 0 and false.
    std::string Text(std::int32_t index) const;
    // The stored text itself, NUL-terminated and valid until the outline is cleared; nullptr
    // for no item.
    const char* TextOf(std::int32_t index) const;
    void SetText(std::int32_t index, std::string_view text);
    void* Data(std::int32_t index) const;
    void SetData(std::int32_t index, void* data);
    // 1 for a top-level item, one more per generation below.
    std::int32_t Level(std::int32_t index) const;
    // The parent's number, 0 for a top-level item.
    std::int32_t Parent(std::int32_t index) const;
    bool HasChildren(std::int32_t index) const;
    std::int32_t ChildCount(std::int32_t index) const;
    // The number of the first item after the item's subtree: its next sibling, else the next
    // sibling of its nearest ancestor that has one, else ItemCount() + 1.
    std::int32_t SubtreeEnd(std::int32_t index) const;
    // The next item with the same parent, 0 when the item is the last child.
    std::int32_t NextSibling(std::int32_t index) const;
    // The texts from the top-level item down to the item, joined by separator.
    std::string FullPath(std::int32_t index, std::string_view separator = "\\") const;
    bool Expanded(std::int32_t index) const;
    // Stores the flag; the view (TOutline) shows it.
    void SetExpanded(std::int32_t index, bool expanded);

    // The model indexes of the expanded items that have children (cheap while none is).
    std::vector<QModelIndex> ExpandedIndexes() const;

    // A key that names an item for as long as it exists, whatever its number becomes;
    // IndexOfKey gives 0 once the item was deleted or the outline cleared.
    using ItemKey = std::uint64_t;
    static constexpr ItemKey kNoKey = ~ItemKey{0};
    ItemKey KeyOf(std::int32_t index) const;
    std::int32_t IndexOfKey(ItemKey key) const;

    // The item of a model index (0 for the invisible root or an invalid index) and back.
    std::int32_t IndexOf(const QModelIndex& modelIndex) const;
    QModelIndex ModelIndexOf(std::int32_t index) const;

    // The four pictures: an item with children shows Open or Closed by its expanded flag, an
    // item without children shows Leaf. Plus and Minus are kept for the owner to swap.
    const QPixmap& PictureOf(Picture slot) const;
    void SetPicture(Picture slot, const QPixmap& picture);

    // QAbstractItemModel
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    using NodeId = std::uint32_t;
    static constexpr NodeId kRoot = 0;
    static constexpr NodeId kNoNode = 0xFFFFFFFFu;
    struct Node {
        NodeId Parent = kNoNode;
        std::uint32_t Row = 0;            // position among the parent's children
        std::uint32_t Size = 1;           // items in the subtree, the node included
        mutable std::uint32_t Number = 0; // cached tree-order number, valid when m_order agrees
        // The children are m_childSlots[FirstChild ..< FirstChild + ChildCount], in a range
        // with room for ChildCapacity.
        std::uint32_t FirstChild = 0;
        std::uint32_t ChildCount = 0;
        std::uint32_t ChildCapacity = 0;
        bool Expanded = false;
        bool Alive = true;
        void* Data = nullptr;
        std::string_view Text; // in m_texts, followed by a NUL
    };

    // Copies of the texts, each followed by a NUL, packed into blocks that stay in place until
    // Clear, so that a text (but a long one) costs no allocation of its own.
    class TextStore {
    public:
        std::string_view Add(std::string_view text);
        void Clear();

    private:
        static constexpr std::size_t kBlockBytes = 64 * 1024;
        std::vector<std::unique_ptr<char[]>> m_blocks; // the last one is being filled
        std::size_t m_used = kBlockBytes;              // bytes used in the last block
        std::vector<std::unique_ptr<char[]>> m_large;  // texts above a quarter block, one each
    };

    NodeId NodeAt(std::int32_t index) const;
    std::int32_t NumberOf(NodeId node) const;
    void Renumber(std::size_t upTo) const;
    NodeId PreorderNext(NodeId node) const;
    // Numbers the node just added as item m_valid, right behind the numbered items.
    void NumberNext(NodeId node);
    void Invalidate(std::int32_t from);
    NodeId NewNode(NodeId parent, std::string_view text, void* data);
    NodeId ChildAt(NodeId parent, std::uint32_t row) const {
        return m_childSlots[m_nodes[parent].FirstChild + row];
    }
    // Puts child at row among parent's children (moving the range to the end of m_childSlots,
    // twice as large, when it is full) or takes the child at row out; renumbers the rows behind.
    void InsertChild(NodeId parent, std::uint32_t row, NodeId child);
    void RemoveChild(NodeId parent, std::uint32_t row);
    void AddToSize(NodeId node, std::int64_t delta);
    QModelIndex ModelIndexOfNode(NodeId node) const;
    void AnnouncePictures();

    std::vector<Node> m_nodes; // by id; id 0 is the invisible root
    // The nodes' ranges of children; a range outgrown stays unused until Clear.
    std::vector<NodeId> m_childSlots;
    TextStore m_texts;
    // m_order[k] is item k (m_order[0] the invisible root) for k < m_valid.
    mutable std::vector<NodeId> m_order;
    mutable std::size_t m_valid = 1;
    int m_updateCount = 0;
    std::size_t m_expandedCount = 0; // nodes whose Expanded flag is set, removed ones included
    std::uint32_t m_generation = 0;  // counts Clear calls, part of every ItemKey
    QPixmap m_pictures[5];
};

} // namespace vcl
