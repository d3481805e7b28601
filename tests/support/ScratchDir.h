#pragma once

#include <string>
#include <string_view>

namespace testsupport {

// A temporary host directory, removed with everything in it when the object goes (read-only
// directories that a test left behind included).
class ScratchDir {
public:
    // A new directory "volutrak-scratch-XXXXXX" in base (default: the system's temporary
    // directory); throws std::runtime_error when it cannot be made.
    explicit ScratchDir(const std::string& base = DefaultBase());
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::string& Path() const { return m_path; }
    std::string Path(std::string_view relative) const {
        return m_path + "/" + std::string(relative);
    }

    // Writes a file, creating its parent directories; throws when writing fails.
    void Write(std::string_view relative, std::string_view contents) const;

private:
    static std::string DefaultBase();

    std::string m_path;
};

} // namespace testsupport
