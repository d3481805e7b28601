#pragma once

#include <QTreeView>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/vcl/OutlineModel.h"

namespace vcl {

// The numbered outline control: a QTreeView over its own TOutlineModel. Items are numbered 1 to
// ItemCount() in tree order; SelectedItem() is 0 when no item is current. The view keeps the
// model's expanded flags and its own expansion in step. Rows have one fixed height
// (ItemHeight), so trees of hundreds of thousands of items stay fast.
class TOutline : public QTreeView {
    Q_OBJECT

public:
    explicit TOutline(QWidget* parent = nullptr);
    ~TOutline() override;

    TOutlineModel& Model() { return *m_model; }
    const TOutlineModel& Model() const { return *m_model; }

    // Item operations (see TOutlineModel).
    std::int32_t ItemCount() const { return m_model->ItemCount(); }
    std::int32_t Add(std::string_view text, void* itemData) { return m_model->Add(text, itemData); }
    std::int32_t AddChild(std::int32_t parentIndex, std::string_view text, void* itemData) {
        return m_model->AddChild(parentIndex, text, itemData);
    }
    std::int32_t Insert(std::int32_t index, std::string_view text, void* itemData) {
        return m_model->Insert(index, text, itemData);
    }
    bool Delete(std::int32_t index) { return m_model->Delete(index); }
    void Clear() { m_model->Clear(); }
    void BeginUpdate() { m_model->BeginUpdate(); }
    void EndUpdate() { m_model->EndUpdate(); }
    std::string Text(std::int32_t index) const { return m_model->Text(index); }
    const char* TextOf(std::int32_t index) const { return m_model->TextOf(index); }
    void* Data(std::int32_t index) const { return m_model->Data(index); }
    void SetData(std::int32_t index, void* itemData) { m_model->SetData(index, itemData); }
    std::int32_t Level(std::int32_t index) const { return m_model->Level(index); }
    std::int32_t Parent(std::int32_t index) const { return m_model->Parent(index); }
    bool HasChildren(std::int32_t index) const { return m_model->HasChildren(index); }
    std::int32_t SubtreeEnd(std::int32_t index) const { return m_model->SubtreeEnd(index); }
    std::int32_t NextSibling(std::int32_t index) const { return m_model->NextSibling(index); }
    // The texts from the top-level item down, joined by ItemSeparator().
    std::string FullPath(std::int32_t index) const {
        return m_model->FullPath(index, m_itemSeparator);
    }
    const std::string& ItemSeparator() const { return m_itemSeparator; }
    void SetItemSeparator(std::string separator) { m_itemSeparator = std::move(separator); }

    // The current item, 0 for none. Setting 0 clears it; an index that is not an item is
    // ignored. Setting it scrolls the item into view (its ancestors must be expanded to show it).
    std::int32_t SelectedItem() const;
    void SetSelectedItem(std::int32_t index);

    // Expansion of one item, all items, or none.
    bool Expanded(std::int32_t index) const { return m_model->Expanded(index); }
    void SetExpanded(std::int32_t index, bool expanded);
    void Expand(std::int32_t index) { SetExpanded(index, true); }
    void Collapse(std::int32_t index) { SetExpanded(index, false); }
    void FullExpand();
    void FullCollapse();

    // The model index of an item and back (0 for none).
    QModelIndex ModelIndexOf(std::int32_t index) const { return m_model->ModelIndexOf(index); }
    std::int32_t IndexOf(const QModelIndex& modelIndex) const {
        return m_model->IndexOf(modelIndex);
    }

    // Height of every row in pixels.
    int ItemHeight() const { return m_itemHeight; }
    void SetItemHeight(int pixels);

    // The picture slots (see TOutlineModel::PictureOf); the defaults are drawn by the outline.
    QPixmap PicturePlus() const { return Picture(TOutlineModel::Picture::Plus); }
    QPixmap PictureMinus() const { return Picture(TOutlineModel::Picture::Minus); }
    QPixmap PictureOpen() const { return Picture(TOutlineModel::Picture::Open); }
    QPixmap PictureClosed() const { return Picture(TOutlineModel::Picture::Closed); }
    QPixmap PictureLeaf() const { return Picture(TOutlineModel::Picture::Leaf); }
    void SetPicturePlus(const QPixmap& p) { SetPicture(TOutlineModel::Picture::Plus, p); }
    void SetPictureMinus(const QPixmap& p) { SetPicture(TOutlineModel::Picture::Minus, p); }
    void SetPictureOpen(const QPixmap& p) { SetPicture(TOutlineModel::Picture::Open, p); }
    void SetPictureClosed(const QPixmap& p) { SetPicture(TOutlineModel::Picture::Closed, p); }
    void SetPictureLeaf(const QPixmap& p) { SetPicture(TOutlineModel::Picture::Leaf, p); }

Q_SIGNALS:
    // The current item changed (by mouse, keyboard or program); 0 when there is none.
    void SelectedItemChanged(std::int32_t index);

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    QPixmap Picture(TOutlineModel::Picture slot) const { return m_model->PictureOf(slot); }
    void SetPicture(TOutlineModel::Picture slot, const QPixmap& picture);
    void RestoreExpansion();
    void RememberSelection();
    void RestoreSelection();

    TOutlineModel* m_model;
    std::string m_itemSeparator = "\\";
    int m_itemHeight = 0;
    TOutlineModel::ItemKey m_selectedBeforeReset = TOutlineModel::kNoKey;
    TOutlineModel::ItemKey m_selectedBeforeRemoval = TOutlineModel::kNoKey;
    bool m_silent = false;
};

} // namespace vcl
