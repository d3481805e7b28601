#include "catalog/MediumChange.h"

#include "catalog/CatalogFiles.h"
#include "catalog/MediaList.h"
#include "platform/DosFile.h"
#include "platform/UnpublishedFile.h"

ResultCode ChangeMediumHeader(std::string_view dataPath, const TMediumHeader& header) {
    TMediumHeader changed;
    ResultCode code = ReadMediumHeader(dataPath, changed);
    if (code == ResultCode::Ok) {
        const std::uint8_t fixedPart = changed.FixedPart;
        changed = header;
        changed.FixedPart = fixedPart;
        code = WriteHeader(dataPath, platform::HFILE_ERROR, changed);
    }
    return code == ResultCode::CannotOpen ? ResultCode::CannotWrite : code;
}

std::string RemoveMediumFiles(std::string_view dataPath) {
    platform::SettleFilePair(dataPath); // an update that a crash cut short leaves nothing behind
    if (!platform::DeleteFile(dataPath)) return std::string(dataPath);
    // The name index is a cache that no longer fits any data file: it goes whatever comes of it.
    const std::string indexPath = NameIndexPathOf(dataPath);
    if (platform::GetFileAttr(indexPath) != -1) platform::DeleteFile(indexPath);
    const std::string remarksPath = RemarksPathOf(dataPath);
    if (platform::GetFileAttr(remarksPath) != -1 && !platform::DeleteFile(remarksPath))
        return remarksPath;
    return {};
}
