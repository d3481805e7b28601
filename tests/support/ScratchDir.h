#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace testsupport {

// A temporary host directory, removed with everything in it when the object goes.
class ScratchDir {
public:
    explicit ScratchDir(const std::string& base = std::filesystem::temp_directory_path().string()) {
        std::string templ = base + "/volutrak-scratch-XXXXXX";
        if (!mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed in " + base);
        m_path = templ;
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::string& Path() const { return m_path; }
    std::string Path(std::string_view relative) const {
        return m_path + "/" + std::string(relative);
    }

    // Writes a file, creating its parent directories.
    void Write(std::string_view relative, std::string_view contents) const {
        const std::filesystem::path path = Path(relative);
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
        if (!out) throw std::runtime_error("cannot write " + path.string());
    }

private:
    std::string m_path;
};

} // namespace testsupport
