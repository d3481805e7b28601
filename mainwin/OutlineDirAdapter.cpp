/*
 * Passes the calls of two interfaces on to one outline, so that filling and searching work on the
 * same items and indexes. It keeps no copy of the items.
 */
#include "mainwin/OutlineDirAdapter.h"

#include "platform/vcl/TOutline.h"

std::int32_t OutlineDirAdapter::AddObject(std::string_view text, TFileList* data) {
    return m_outline.Add(text, data);
}

std::int32_t OutlineDirAdapter::AddChildObject(std::int32_t parent, std::string_view text,
                                               TFileList* data) {
    return m_outline.AddChild(parent, text, data);
}

void OutlineDirAdapter::BeginUpdate() {
    m_outline.BeginUpdate();
}

void OutlineDirAdapter::EndUpdate() {
    m_outline.EndUpdate();
}

std::int32_t OutlineDirAdapter::ItemCount() const {
    return m_outline.ItemCount();
}

TFileList* OutlineDirAdapter::ItemData(std::int32_t index) const {
    // The cast relies on the item data having been stored as TFileList*, as the adding and setting
    // methods here do.
    return static_cast<TFileList*>(m_outline.Data(index));
}

void OutlineDirAdapter::SetItemData(std::int32_t index, TFileList* data) {
    m_outline.SetData(index, data);
}

const char* OutlineDirAdapter::ItemName(std::int32_t index) const {
    return m_outline.TextOf(index);
}

const TFileList* OutlineDirAdapter::ItemFiles(std::int32_t index) const {
    return ItemData(index);
}

std::int32_t OutlineDirAdapter::ItemLevel(std::int32_t index) const {
    // The outline counts levels from 1, the search from 0: a top-level item goes from 1 to 0.
    return m_outline.Level(index) - 1;
}
