#pragma once

#include <cstdint>
#include <string_view>

class TFileList;

// The tree control the directory list is handed to. Items are numbered from 1 in tree order
// (as if fully expanded); each item carries a text and, as its data, the file list of its
// directory (or nil). The outline does not own the file lists: FreeOutlineFiles frees them.
class IOutline {
public:
    virtual ~IOutline() = default;
    // Adds a top-level item after the last one; returns its item number.
    virtual std::int32_t AddObject(std::string_view text, TFileList* data) = 0;
    // Adds a child of item `parent` behind that item's existing children; returns its number.
    virtual std::int32_t AddChildObject(std::int32_t parent, std::string_view text,
                                        TFileList* data) = 0;
    // Suspends repainting while more BeginUpdate than EndUpdate calls are open.
    virtual void BeginUpdate() = 0;
    virtual void EndUpdate() = 0;
    virtual std::int32_t ItemCount() const = 0;
    // The data of item 1 .. ItemCount().
    virtual TFileList* ItemData(std::int32_t index) const = 0;
    virtual void SetItemData(std::int32_t index, TFileList* data) = 0;
};
