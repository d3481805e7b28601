/*
 * Keeps one path string and the prefix length of each open level, so changing directory is a cut
 * and an append.
 */
#include "catalog/DirPathBuilder.h"

TDirPathBuilder::TDirPathBuilder(char drive) {
    if (drive != '\0') {
        m_path += drive;
        m_path += ':';
    }
    m_path += '\\';
    m_ends.push_back(m_path.size());
}

const std::string& TDirPathBuilder::Next(std::size_t level, std::string_view name) {
    if (level == 0) {
        m_ends.resize(1);
        m_path.resize(m_ends[0]);
        return m_path;
    }
    // With only root and dos open, level 5 becomes 2.
    if (level > m_ends.size()) level = m_ends.size();
    m_ends.resize(level);
    m_path.resize(m_ends.back());
    m_path += name;
    m_path += '\\';
    m_ends.push_back(m_path.size());
    return m_path;
}
