/*
 * Names, creates and removes the temporary files that stand beside a final path.
 */
#include "catalog/TemporaryFile.h"

#include <new>

#include "catalog/BufferedFile.h"
#include "platform/DosError.h"
#include "platform/DosFile.h"

std::string TemporaryPathOf(std::string_view path) {
    return std::string(path) + ".TMP";
}

bool CreateTemporaryFile(TBufferedFile& file, std::string_view path) {
    const std::string temporary = TemporaryPathOf(path);
    if (file.CreateNew(temporary)) return true;
    // Only a name already in use leads to a deletion and one second try; any other error is final
    // at once.
    if (platform::LastDosError() != platform::kDosFileExists) return false;
    return platform::DeleteFile(temporary) && file.CreateNew(temporary);
}

void DiscardFile(const std::string& path) noexcept {
    if (path.empty()) return;
    try {
        platform::DeleteFile(path);
    } catch (const std::bad_alloc&) {
    }
}
