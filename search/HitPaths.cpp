/*
 * Turns hit keys into paths by moving one path builder forward through the medium's directories.
 */
#include "search/HitPaths.h"

#include "catalog/EntryKey.h"
#include "catalog/MediumIndex.h"

std::string_view THitPaths::PathOf(std::int32_t dirNo, std::int32_t fileNo) {
    const TKeyTarget target =
        TargetOfKey(dirNo, fileNo, m_index.DirCount(), [this](std::int32_t dir) {
            return m_index.FirstFile(dir + 1) - m_index.FirstFile(dir);
        });
    if (target == TKeyTarget::Nothing) return {};
    if (dirNo < m_dirNo) { // an earlier directory: start again at the root
        m_dirPaths = TDirPathBuilder(m_drive);
        m_dirNo = 0;
    }
    while (m_dirNo < dirNo) {
        ++m_dirNo;
        m_dirPaths.Next(m_dirNo == 1 ? 0 : m_index.DirLevel(m_dirNo), m_index.DirName(m_dirNo));
    }
    // Copied, so that the file name added below stays out of the builder's path, which later hits
    // in the same directory use again.
    m_path = m_dirPaths.Path();
    if (target == TKeyTarget::File)
        m_path += m_index.Files().Name(m_index.FirstFile(dirNo) + fileNo);
    return m_path;
}
