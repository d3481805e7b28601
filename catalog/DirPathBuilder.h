#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The paths of a medium's directories, built in one pass in tree order from each directory's
// level and name, as the window's status line shows them: "e:\" for the
// root, "e:\dos\util\" for util in dos. Each call costs the length of the new name, so the
// paths of a whole medium cost no more than its names.
class TDirPathBuilder {
public:
    explicit TDirPathBuilder(char drive);

    // The path of the next directory of the list: level 0 is the root, level L a directory
    // inside the last directory of level L-1 (a level that skips one is taken as the deepest
    // possible).
    const std::string& Next(std::size_t level, std::string_view name);
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
    std::vector<std::size_t> m_ends; // m_ends[L]: length of the path of the current level-L dir
};
