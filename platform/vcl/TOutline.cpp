#include "platform/vcl/TOutline.h"

#include <QStyledItemDelegate>

#include <utility>

#include "platform/vcl/OutlinePictures.h"

namespace vcl {

namespace {

// Gives every row the outline's item height (0: the style's own height).
class ItemHeightDelegate : public QStyledItemDelegate {
public:
    ItemHeightDelegate(const TOutline& outline, QObject* parent)
        : QStyledItemDelegate(parent), m_outline(outline) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        if (m_outline.ItemHeight() > 0) size.setHeight(m_outline.ItemHeight());
        return size;
    }

private:
    const TOutline& m_outline;
};

} // namespace

TOutline::TOutline(QWidget* parent) : QTreeView(parent), m_model(new TOutlineModel(this)) {
    m_model->SetPicture(TOutlineModel::Picture::Plus, MediumPicture());
    m_model->SetPicture(TOutlineModel::Picture::Minus, LeafFolderPicture());
    m_model->SetPicture(TOutlineModel::Picture::Open, OpenFolderPicture());
    m_model->SetPicture(TOutlineModel::Picture::Closed, ClosedFolderPicture());
    m_model->SetPicture(TOutlineModel::Picture::Leaf, LeafFolderPicture());
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, &TOutline::RememberSelection);
    // While rows are removed the item numbers are not yet those of the smaller tree: the
    // selection model's move to a neighbour is reported once the removal is complete. This
    // comes before the selection model's own connection (made by setModel).
    connect(m_model, &QAbstractItemModel::rowsAboutToBeRemoved, this, [this] {
        m_selectedBeforeRemoval = m_model->KeyOf(IndexOf(currentIndex()));
        m_silent = true;
    });
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, [this] {
        m_silent = false;
        const auto before = std::exchange(m_selectedBeforeRemoval, TOutlineModel::kNoKey);
        if (m_model->KeyOf(IndexOf(currentIndex())) != before)
            Q_EMIT SelectedItemChanged(IndexOf(currentIndex()));
    });
    setModel(m_model);
    setItemDelegate(new ItemHeightDelegate(*this, this));
    setHeaderHidden(true);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setExpandsOnDoubleClick(true);
    setFrameShape(QFrame::NoFrame);
    setIconSize(QSize(16, 16));
    // The pictures show whether a branch is open; no expand buttons are drawn.
    setRootIsDecorated(false);
    setIndentation(16);

    connect(this, &QTreeView::expanded, this,
            [this](const QModelIndex& index) { m_model->SetExpanded(IndexOf(index), true); });
    connect(this, &QTreeView::collapsed, this,
            [this](const QModelIndex& index) { m_model->SetExpanded(IndexOf(index), false); });
    // After the view's own reset, which forgets its expanded items.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        RestoreExpansion();
        RestoreSelection();
    });
}

TOutline::~TOutline() = default;

std::int32_t TOutline::SelectedItem() const {
    if (m_model->Updating()) return m_model->IndexOfKey(m_selectedBeforeReset);
    return IndexOf(currentIndex());
}

void TOutline::SetSelectedItem(std::int32_t index) {
    if (index == 0) {
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::Clear);
        return;
    }
    const QModelIndex item = ModelIndexOf(index);
    if (!item.isValid()) return;
    setCurrentIndex(item);
    scrollTo(item);
}

void TOutline::SetExpanded(std::int32_t index, bool expanded) {
    m_model->SetExpanded(index, expanded);
    if (m_model->Updating()) return; // the reset at the end of the update applies it
    const QModelIndex item = ModelIndexOf(index);
    if (!item.isValid()) return;
    if (expanded)
        expand(item);
    else
        collapse(item);
}

void TOutline::FullExpand() {
    for (std::int32_t i = 1; i <= ItemCount(); ++i)
        if (HasChildren(i)) m_model->SetExpanded(i, true);
    if (!m_model->Updating()) expandAll();
}

void TOutline::FullCollapse() {
    for (std::int32_t i = 1; i <= ItemCount(); ++i)
        m_model->SetExpanded(i, false);
    if (!m_model->Updating()) collapseAll();
}

void TOutline::SetItemHeight(int pixels) {
    if (pixels == m_itemHeight) return;
    m_itemHeight = pixels;
    doItemsLayout();
}

void TOutline::SetPicture(TOutlineModel::Picture slot, const QPixmap& picture) {
    m_model->SetPicture(slot, picture);
    viewport()->update();
}

void TOutline::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTreeView::currentChanged(current, previous);
    if (!m_silent) Q_EMIT SelectedItemChanged(IndexOf(current));
}

void TOutline::RememberSelection() {
    m_selectedBeforeReset = m_model->KeyOf(IndexOf(currentIndex()));
}

void TOutline::RestoreExpansion() {
    for (const QModelIndex& item : m_model->ExpandedIndexes())
        expand(item);
}

void TOutline::RestoreSelection() {
    const TOutlineModel::ItemKey before =
        std::exchange(m_selectedBeforeReset, TOutlineModel::kNoKey);
    if (before == TOutlineModel::kNoKey) return;
    const std::int32_t selected = m_model->IndexOfKey(before);
    if (selected == 0) {
        // The current item is gone (a cleared outline): that is a change of the selection.
        Q_EMIT SelectedItemChanged(0);
        return;
    }
    m_silent = true;
    setCurrentIndex(ModelIndexOf(selected));
    m_silent = false;
}

} // namespace vcl
