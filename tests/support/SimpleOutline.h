#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "catalog/Outline.h"

namespace testsupport {

// An outline kept as a plain vector in tree order (item n is element n - 1), for tests of code
// that fills or walks the directory tree. Records the update calls it gets.
class SimpleOutline : public IOutline {
public:
    struct Item {
        std::string Text;
        TFileList* Data = nullptr;
        std::int32_t Parent = 0; // item number of the parent, 0 for a top-level item
        int Level = 0;           // 0 for a top-level item
    };

    std::int32_t AddObject(std::string_view text, TFileList* data) override;
    std::int32_t AddChildObject(std::int32_t parent, std::string_view text,
                                TFileList* data) override;
    void BeginUpdate() override;
    void EndUpdate() override;
    std::int32_t ItemCount() const override { return static_cast<std::int32_t>(m_items.size()); }
    TFileList* ItemData(std::int32_t index) const override { return m_items.at(index - 1).Data; }
    void SetItemData(std::int32_t index, TFileList* data) override {
        m_items.at(index - 1).Data = data;
    }

    // Item 1 .. ItemCount().
    const Item& At(std::int32_t index) const { return m_items.at(index - 1); }
    int OpenUpdates() const { return m_openUpdates; }
    int BeginUpdateCalls() const { return m_beginCalls; }

private:
    std::vector<Item> m_items;
    int m_openUpdates = 0;
    int m_beginCalls = 0;
};

} // namespace testsupport
