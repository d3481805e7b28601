#pragma once

#include <cstdint>

class TFileList;
class TOutlineDirList;

// The directories of one medium, numbered from 1 in tree order (item 1 is the root), as the
// name walk sees them: the tree of the open medium and a directory list read from a catalog
// file both offer this.
class IDirSource {
public:
    virtual ~IDirSource() = default;
    // Items are 1 .. ItemCount().
    virtual std::int32_t ItemCount() const = 0;
    // The directory's name, zero-terminated; nil when there is no such item.
    virtual const char* ItemName(std::int32_t index) const = 0;
    // The directory's files in file-list order; nil when it holds none.
    virtual const TFileList* ItemFiles(std::int32_t index) const = 0;
    // 0 for the root, 1 for a directory in the root, and so on.
    virtual std::int32_t ItemLevel(std::int32_t index) const = 0;
};

// A TOutlineDirList (nil item 0, root at 1) as a directory source. Refers to the list, which
// must outlive it.
class TDirListSource final : public IDirSource {
public:
    explicit TDirListSource(const TOutlineDirList& dirList) : m_dirList(dirList) {}

    std::int32_t ItemCount() const override;
    const char* ItemName(std::int32_t index) const override;
    const TFileList* ItemFiles(std::int32_t index) const override;
    std::int32_t ItemLevel(std::int32_t index) const override;

private:
    const TOutlineDirList& m_dirList;
};
