#pragma once

#include <cstdint>
#include <string_view>

#include "catalog/Outline.h"
#include "search/DirSource.h"

namespace vcl {
class TOutline;
}

// The window's directory tree (a numbered outline) as the catalog's IOutline, which fills it
// with a medium's directories (item data: their file lists), and as the search's IDirSource,
// which walks them (level 0 for the top-level item, the root). Refers to the outline, which
// must outlive it.
class OutlineDirAdapter final : public IOutline, public IDirSource {
public:
    explicit OutlineDirAdapter(vcl::TOutline& outline) : m_outline(outline) {}

    // IOutline
    std::int32_t AddObject(std::string_view text, TFileList* data) override;
    std::int32_t AddChildObject(std::int32_t parent, std::string_view text,
                                TFileList* data) override;
    void BeginUpdate() override;
    void EndUpdate() override;
    std::int32_t ItemCount() const override;
    TFileList* ItemData(std::int32_t index) const override;
    void SetItemData(std::int32_t index, TFileList* data) override;

    // IDirSource
    const char* ItemName(std::int32_t index) const override;
    const TFileList* ItemFiles(std::int32_t index) const override;
    std::int32_t ItemLevel(std::int32_t index) const override;

private:
    vcl::TOutline& m_outline;
};
