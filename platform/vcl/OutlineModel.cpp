/*
 * Keeps an outline of text items as nodes in one array and offers it in two ways: by 1-based
 * preorder numbers, and as a one-column QAbstractItemModel for Qt views. A node's id stays the
 * same until Clear, while its number is worked out on demand: NodeAt and NumberOf call Renumber,
 * which extends the valid front part of m_order, and structural changes shorten that part through
 * Invalidate. Such changes are bracketed by Qt's begin and end calls, except between BeginUpdate
 * and EndUpdate, where a single model reset covers them.
 */
#include "platform/vcl/OutlineModel.h"

#include <algorithm>
#include <cstring>

namespace vcl {

TOutlineModel::TOutlineModel(QObject* parent) : QAbstractItemModel(parent) {
    // The root takes the first place in the nodes and in the order, so real items are numbered
    // from 1 and Renumber has an entry to walk on from.
    m_nodes.emplace_back(); // the invisible root
    m_order.push_back(kRoot);
}

TOutlineModel::~TOutlineModel() = default;

std::int32_t TOutlineModel::ItemCount() const {
    // A node's Size counts the node itself and all its descendants, so the root is taken off
    // again.
    return static_cast<std::int32_t>(m_nodes[kRoot].Size - 1);
}

// ---- numbering -----------------------------------------------------------------------------

TOutlineModel::NodeId TOutlineModel::PreorderNext(NodeId node) const {
    // Preorder goes to the first child; a node without children climbs until it or an ancestor has
    // a next sibling. Reaching the root on the climb means that the outline is at its end.
    if (m_nodes[node].ChildCount > 0) return ChildAt(node, 0);
    while (node != kRoot) {
        const Node& n = m_nodes[node];
        if (n.Row + 1 < m_nodes[n.Parent].ChildCount) return ChildAt(n.Parent, n.Row + 1);
        node = n.Parent;
    }
    return kNoNode;
}

// Makes the first upTo entries of m_order valid, walking on from the last valid one. With m_valid
// 3 and upTo 6 only the entries 3, 4 and 5 are computed. It is const because it only fills caches.
void TOutlineModel::Renumber(std::size_t upTo) const {
    const std::size_t total = static_cast<std::size_t>(ItemCount()) + 1;
    upTo = std::min(upTo, total);
    if (m_valid >= upTo) return;
    m_order.resize(total);
    NodeId node = m_order[m_valid - 1];
    for (std::size_t i = m_valid; i < upTo; ++i) {
        node = PreorderNext(node);
        m_order[i] = node;
        m_nodes[node].Number = static_cast<std::uint32_t>(i);
    }
    m_valid = upTo;
}

// Extends the valid part by one entry without a walk. The caller must know that node directly
// follows the last valid entry in preorder.
void TOutlineModel::NumberNext(NodeId node) {
    if (m_order.size() <= m_valid) m_order.resize(m_valid + 1);
    m_order[m_valid] = node;
    m_nodes[node].Number = static_cast<std::uint32_t>(m_valid);
    ++m_valid;
}

void TOutlineModel::Invalidate(std::int32_t from) {
    // Entries from this number on are stale. At least one entry stays valid, the root, which no
    // change can move and which Renumber reads at m_valid - 1.
    m_valid = std::min(m_valid, static_cast<std::size_t>(std::max(from, 1)));
}

TOutlineModel::NodeId TOutlineModel::NodeAt(std::int32_t index) const {
    // The root cannot be reached by number: 0 gives kNoNode, as does a number past the last item.
    if (index < 1 || index > ItemCount()) return kNoNode;
    Renumber(static_cast<std::size_t>(index) + 1);
    return m_order[static_cast<std::size_t>(index)];
}

std::int32_t TOutlineModel::NumberOf(NodeId node) const {
    if (node == kRoot) return 0;
    const std::uint32_t number = m_nodes[node].Number;
    // A cached number counts only if it lies in the valid part and the order still names this node
    // there; otherwise it dates from before a change.
    if (number < m_valid && m_order[number] == node) return static_cast<std::int32_t>(number);
    // Renumber up to the node: its number is at least its cached one when that is stale, since
    // numbers only grow through insertions before it; a full pass finds it in every case.
    Renumber(static_cast<std::size_t>(ItemCount()) + 1);
    return static_cast<std::int32_t>(m_nodes[node].Number);
}

// ---- storage -------------------------------------------------------------------------------

std::string_view TOutlineModel::TextStore::Add(std::string_view text) {
    const std::size_t bytes = text.size() + 1;
    char* copy = nullptr;
    // A text larger than a quarter block gets its own allocation, so that starting a new block
    // wastes less than a quarter of the old one.
    if (bytes > kBlockBytes / 4) {
        copy = m_large.emplace_back(std::make_unique_for_overwrite<char[]>(bytes)).get();
    } else {
        // Texts are not moved once stored, so views and pointers to them hold until Clear.
        if (m_used + bytes > kBlockBytes) {
            m_blocks.push_back(std::make_unique_for_overwrite<char[]>(kBlockBytes));
            m_used = 0;
        }
        copy = m_blocks.back().get() + m_used;
        m_used += bytes;
    }
    std::memcpy(copy, text.data(), text.size());
    // The terminator lets TextOf hand out the bytes as a C string; the returned view leaves it
    // out.
    copy[text.size()] = '\0';
    return {copy, text.size()};
}

void TOutlineModel::TextStore::Clear() {
    m_blocks.clear();
    m_large.clear();
    // Marking the block as full makes the next small text allocate one, since m_blocks is now
    // empty.
    m_used = kBlockBytes;
}

// Each parent's children occupy one contiguous range of m_childSlots with spare capacity behind
// them. Views announce nothing here: the callers adjust sizes, numbering and signals.
void TOutlineModel::InsertChild(NodeId parent, std::uint32_t row, NodeId child) {
    Node& p = m_nodes[parent];
    if (p.ChildCount == p.ChildCapacity) {
        // Capacity goes 0, 4, 8, 16, so repeated appending rarely has to move the range.
        const std::uint32_t capacity = std::max<std::uint32_t>(4, 2 * p.ChildCapacity);
        const auto end = static_cast<std::uint32_t>(m_childSlots.size());
        if (p.FirstChild + p.ChildCapacity == end) {
            // The range ends the slots: it grows where it is.
            m_childSlots.resize(p.FirstChild + capacity);
        } else {
            // Another range follows, so this one moves to the end of the slots. Its old slots stay
            // unused until Clear.
            m_childSlots.resize(end + capacity);
            std::copy_n(m_childSlots.begin() + p.FirstChild, p.ChildCount,
                        m_childSlots.begin() + end);
            p.FirstChild = end;
        }
        p.ChildCapacity = capacity;
    }
    // Taken only after the growth above, since resizing may move the slots.
    NodeId* children = m_childSlots.data() + p.FirstChild;
    // Copying from the back keeps the overlapping move correct: inserting at row 1 of A B C first
    // moves C, then B.
    std::copy_backward(children + row, children + p.ChildCount, children + p.ChildCount + 1);
    children[row] = child;
    ++p.ChildCount;
    // A node's Row must equal its position in the range, because PreorderNext and the model
    // indexes rely on it.
    for (std::uint32_t r = row; r < p.ChildCount; ++r)
        m_nodes[children[r]].Row = r;
}

void TOutlineModel::RemoveChild(NodeId parent, std::uint32_t row) {
    Node& p = m_nodes[parent];
    NodeId* children = m_childSlots.data() + p.FirstChild;
    // Closes the gap from the front. The freed slot remains part of the parent's capacity.
    std::copy(children + row + 1, children + p.ChildCount, children + row);
    --p.ChildCount;
    for (std::uint32_t r = row; r < p.ChildCount; ++r)
        m_nodes[children[r]].Row = r;
}

// ---- changes -------------------------------------------------------------------------------

TOutlineModel::NodeId TOutlineModel::NewNode(NodeId parent, std::string_view text, void* data) {
    // The id is the position in m_nodes. Deleted nodes keep theirs, so no id is given out twice
    // before Clear. The node is not yet linked to its parent's children.
    const auto id = static_cast<NodeId>(m_nodes.size());
    Node& node = m_nodes.emplace_back();
    node.Parent = parent;
    node.Text = m_texts.Add(text);
    node.Data = data;
    return id;
}

// Changes the Size of node and of every ancestor including the root, which keeps ItemCount right.
// The signed delta lets Delete take off a whole subtree.
void TOutlineModel::AddToSize(NodeId node, std::int64_t delta) {
    for (; node != kNoNode; node = m_nodes[node].Parent)
        m_nodes[node].Size = static_cast<std::uint32_t>(m_nodes[node].Size + delta);
}

QModelIndex TOutlineModel::ModelIndexOfNode(NodeId node) const {
    // Qt expects an invalid index as the parent of top-level items, so the root becomes one. For
    // other nodes the internal id carries the node id.
    if (node == kRoot || node == kNoNode) return {};
    return createIndex(static_cast<int>(m_nodes[node].Row), 0, static_cast<quintptr>(node));
}

std::int32_t TOutlineModel::Add(std::string_view text, void* data) {
    return AddChild(0, text, data);
}

std::int32_t TOutlineModel::AddChild(std::int32_t parentIndex, std::string_view text, void* data) {
    // Here 0 stands for the root, unlike in most methods taking a number, so it must not go
    // through NodeAt.
    const NodeId parent = parentIndex == 0 ? kRoot : NodeAt(parentIndex);
    if (parent == kNoNode) return 0;
    // The new item follows the parent's whole subtree.
    const std::int32_t number = parentIndex + static_cast<std::int32_t>(m_nodes[parent].Size);
    const std::uint32_t row = m_nodes[parent].ChildCount;
    if (!Updating())
        beginInsertRows(ModelIndexOfNode(parent), static_cast<int>(row), static_cast<int>(row));
    const NodeId id = NewNode(parent, text, data);
    InsertChild(parent, row, id);
    AddToSize(parent, 1);
    // When everything before the new item is numbered, the order is just extended, so building an
    // outline by appending needs no renumbering. With four items m_valid is 5, and a fifth
    // top-level item gets number 5.
    if (static_cast<std::size_t>(number) == m_valid)
        NumberNext(id);
    else
        Invalidate(number);
    if (!Updating()) endInsertRows();
    return number;
}

// The new item takes the place and parent of the item at index, which moves back together with all
// that follow. One past the last number appends at the top level instead.
std::int32_t TOutlineModel::Insert(std::int32_t index, std::string_view text, void* data) {
    if (index == ItemCount() + 1) return Add(text, data);
    const NodeId before = NodeAt(index);
    if (before == kNoNode) return 0;
    const NodeId parent = m_nodes[before].Parent;
    const auto row = m_nodes[before].Row;
    if (!Updating())
        beginInsertRows(ModelIndexOfNode(parent), static_cast<int>(row), static_cast<int>(row));
    InsertChild(parent, row, NewNode(parent, text, data));
    AddToSize(parent, 1);
    Invalidate(index);
    if (!Updating()) endInsertRows();
    return index;
}

bool TOutlineModel::Delete(std::int32_t index) {
    const NodeId node = NodeAt(index);
    if (node == kNoNode) return false;
    const NodeId parent = m_nodes[node].Parent;
    const auto row = m_nodes[node].Row;
    if (!Updating())
        beginRemoveRows(ModelIndexOfNode(parent), static_cast<int>(row), static_cast<int>(row));
    RemoveChild(parent, row);
    // The whole subtree leaves the ancestors' sizes, not just the node.
    AddToSize(parent, -static_cast<std::int64_t>(m_nodes[node].Size));
    // The subtree's nodes stay in storage, unreachable, until the outline is cleared.
    std::vector<NodeId> pending{node};
    while (!pending.empty()) {
        const NodeId dead = pending.back();
        pending.pop_back();
        // The mark makes IndexOfKey and ExpandedIndexes pass over the node, whose storage still
        // exists.
        m_nodes[dead].Alive = false;
        for (std::uint32_t r = 0; r < m_nodes[dead].ChildCount; ++r)
            pending.push_back(ChildAt(dead, r));
    }
    Invalidate(index);
    if (!Updating()) endRemoveRows();
    return true;
}

void TOutlineModel::Clear() {
    if (!Updating()) beginResetModel();
    m_nodes.clear();
    m_nodes.emplace_back();
    m_childSlots.clear();
    m_texts.Clear();
    m_order.assign(1, kRoot);
    m_valid = 1;
    m_expandedCount = 0;
    // Node ids start again from 1, so the new generation keeps old keys from matching new items.
    ++m_generation;
    if (!Updating()) endResetModel();
}

void TOutlineModel::BeginUpdate() {
    // Only the outermost call starts the reset; nested pairs just count. Every BeginUpdate needs
    // its EndUpdate, or views stay in the reset.
    if (m_updateCount++ == 0) beginResetModel();
}

void TOutlineModel::EndUpdate() {
    if (m_updateCount == 0) return;
    if (--m_updateCount == 0) endResetModel();
}

// ---- item properties -----------------------------------------------------------------------

std::string TOutlineModel::Text(std::int32_t index) const {
    const NodeId node = NodeAt(index);
    return node == kNoNode ? std::string() : std::string(m_nodes[node].Text);
}

// The pointer stays good until Clear, even after SetText or Delete, because stored texts are not
// freed singly.
const char* TOutlineModel::TextOf(std::int32_t index) const {
    const NodeId node = NodeAt(index);
    return node == kNoNode ? nullptr : m_nodes[node].Text.data();
}

void TOutlineModel::SetText(std::int32_t index, std::string_view text) {
    const NodeId node = NodeAt(index);
    if (node == kNoNode) return;
    m_nodes[node].Text = m_texts.Add(text); // the old copy stays unused until Clear
    if (!Updating()) {
        const QModelIndex changed = ModelIndexOfNode(node);
        Q_EMIT dataChanged(changed, changed, {Qt::DisplayRole});
    }
}

void* TOutlineModel::Data(std::int32_t index) const {
    const NodeId node = NodeAt(index);
    return node == kNoNode ? nullptr : m_nodes[node].Data;
}

void TOutlineModel::SetData(std::int32_t index, void* data) {
    const NodeId node = NodeAt(index);
    if (node != kNoNode) m_nodes[node].Data = data;
}

std::int32_t TOutlineModel::Level(std::int32_t index) const {
    NodeId node = NodeAt(index);
    if (node == kNoNode) return 0;
    std::int32_t level = 0;
    // Top-level items are at level 1; 0 means that there is no such item.
    for (; node != kRoot; node = m_nodes[node].Parent)
        ++level;
    return level;
}

std::int32_t TOutlineModel::Parent(std::int32_t index) const {
    const NodeId node = NodeAt(index);
    // A top-level item gives 0, the root's number, and so does an unknown index.
    return node == kNoNode ? 0 : NumberOf(m_nodes[node].Parent);
}

bool TOutlineModel::HasChildren(std::int32_t index) const {
    return ChildCount(index) > 0;
}

std::int32_t TOutlineModel::ChildCount(std::int32_t index) const {
    const NodeId node = NodeAt(index);
    return node == kNoNode ? 0 : static_cast<std::int32_t>(m_nodes[node].ChildCount);
}

std::int32_t TOutlineModel::SubtreeEnd(std::int32_t index) const {
    const NodeId node = NodeAt(index);
    // The first number behind the subtree: item 3 with Size 4 covers 3 to 6 and gives 7. For the
    // last subtree this is ItemCount() + 1.
    return node == kNoNode ? 0 : index + static_cast<std::int32_t>(m_nodes[node].Size);
}

std::int32_t TOutlineModel::NextSibling(std::int32_t index) const {
    const NodeId node = NodeAt(index);
    if (node == kNoNode) return 0;
    if (m_nodes[node].Row + 1 >= m_nodes[m_nodes[node].Parent].ChildCount) return 0;
    // In preorder the next sibling comes directly after this item's subtree.
    return SubtreeEnd(index);
}

std::string TOutlineModel::FullPath(std::int32_t index, std::string_view separator) const {
    NodeId node = NodeAt(index);
    if (node == kNoNode) return {};
    std::vector<NodeId> chain;
    for (; node != kRoot; node = m_nodes[node].Parent)
        chain.push_back(node);
    std::string path;
    // The chain was gathered from the item upwards, so it is read backwards to start with the
    // top-level item.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (it != chain.rbegin()) path += separator;
        path += m_nodes[*it].Text;
    }
    return path;
}

bool TOutlineModel::Expanded(std::int32_t index) const {
    const NodeId node = NodeAt(index);
    return node != kNoNode && m_nodes[node].Expanded;
}

void TOutlineModel::SetExpanded(std::int32_t index, bool expanded) {
    const NodeId node = NodeAt(index);
    if (node == kNoNode || m_nodes[node].Expanded == expanded) return;
    m_nodes[node].Expanded = expanded;
    if (expanded)
        ++m_expandedCount;
    else
        --m_expandedCount;
    // A childless item shows the leaf picture either way, so its views need no repaint. The flag
    // is kept and counts once it has children.
    if (!Updating() && m_nodes[node].ChildCount > 0) {
        const QModelIndex changed = ModelIndexOfNode(node);
        Q_EMIT dataChanged(changed, changed, {Qt::DecorationRole});
    }
}

std::vector<QModelIndex> TOutlineModel::ExpandedIndexes() const {
    std::vector<QModelIndex> indexes;
    // The count still includes expanded items that were deleted, so it serves only as a shortcut:
    // at 0 there are surely none.
    if (m_expandedCount == 0) return indexes;
    // Goes through storage, so the result is in order of creation, not of the outline, and
    // includes items under collapsed parents.
    for (NodeId id = 1; id < m_nodes.size(); ++id) {
        const Node& node = m_nodes[id];
        if (node.Alive && node.Expanded && node.ChildCount > 0)
            indexes.push_back(ModelIndexOfNode(id));
    }
    return indexes;
}

TOutlineModel::ItemKey TOutlineModel::KeyOf(std::int32_t index) const {
    const NodeId node = NodeAt(index);
    if (node == kNoNode) return kNoKey;
    // Generation 2 and node 5 give 2 * 4294967296 + 5 = 8589934597. The key holds no number, so it
    // survives insertions and deletions of other items.
    return (ItemKey{m_generation} << 32) | node;
}

std::int32_t TOutlineModel::IndexOfKey(ItemKey key) const {
    // A key from before the last Clear, or of a deleted item, gives 0.
    if (key == kNoKey || (key >> 32) != m_generation) return 0;
    const auto node = static_cast<NodeId>(key & 0xFFFFFFFFu);
    if (node == kRoot || node >= m_nodes.size() || !m_nodes[node].Alive) return 0;
    return NumberOf(node);
}

std::int32_t TOutlineModel::IndexOf(const QModelIndex& modelIndex) const {
    if (!modelIndex.isValid() || modelIndex.model() != this) return 0;
    return NumberOf(static_cast<NodeId>(modelIndex.internalId()));
}

QModelIndex TOutlineModel::ModelIndexOf(std::int32_t index) const {
    const NodeId node = NodeAt(index);
    return node == kNoNode ? QModelIndex() : ModelIndexOfNode(node);
}

const QPixmap& TOutlineModel::PictureOf(Picture slot) const {
    return m_pictures[static_cast<int>(slot)];
}

void TOutlineModel::SetPicture(Picture slot, const QPixmap& picture) {
    m_pictures[static_cast<int>(slot)] = picture;
    AnnouncePictures();
}

void TOutlineModel::AnnouncePictures() {
    // During an update the reset at its end makes the views read the pictures anew.
    if (Updating() || ItemCount() == 0) return;
    // Every item may show another picture now; the structure is unchanged.
    Q_EMIT layoutAboutToBeChanged();
    Q_EMIT layoutChanged();
}

// ---- QAbstractItemModel --------------------------------------------------------------------

QModelIndex TOutlineModel::index(int row, int column, const QModelIndex& parent) const {
    if (column != 0 || row < 0) return {};
    const NodeId parentNode = parent.isValid() ? static_cast<NodeId>(parent.internalId()) : kRoot;
    if (parent.isValid() && parent.model() != this) return {};
    if (static_cast<std::uint32_t>(row) >= m_nodes[parentNode].ChildCount) return {};
    return createIndex(row, 0,
                       static_cast<quintptr>(ChildAt(parentNode, static_cast<std::uint32_t>(row))));
}

QModelIndex TOutlineModel::parent(const QModelIndex& child) const {
    if (!child.isValid()) return {};
    return ModelIndexOfNode(m_nodes[static_cast<NodeId>(child.internalId())].Parent);
}

int TOutlineModel::rowCount(const QModelIndex& parent) const {
    // Only column 0 has children, as is usual for Qt tree models.
    if (parent.column() > 0) return 0;
    const NodeId node = parent.isValid() ? static_cast<NodeId>(parent.internalId()) : kRoot;
    return static_cast<int>(m_nodes[node].ChildCount);
}

int TOutlineModel::columnCount(const QModelIndex&) const {
    return 1;
}

bool TOutlineModel::hasChildren(const QModelIndex& parent) const {
    return rowCount(parent) > 0;
}

QVariant TOutlineModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const Node& node = m_nodes[static_cast<NodeId>(index.internalId())];
    switch (role) {
    case Qt::DisplayRole:
        return QString::fromUtf8(node.Text.data(), static_cast<qsizetype>(node.Text.size()));
    case Qt::DecorationRole:
        // Whether an item is a leaf is decided by its children alone; Expanded matters only when
        // it has some.
        if (node.ChildCount == 0) return PictureOf(Picture::Leaf);
        return PictureOf(node.Expanded ? Picture::Open : Picture::Closed);
    default:
        return {};
    }
}

Qt::ItemFlags TOutlineModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

} // namespace vcl
