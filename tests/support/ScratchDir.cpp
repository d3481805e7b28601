/*
 * Makes a uniquely named directory, fills it with files on request and deletes the tree on
 * destruction; setup and writing report failure by exception, while the destructor works with
 * error codes and goes on.
 */
#include "tests/support/ScratchDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace testsupport {

std::string ScratchDir::DefaultBase() {
    return fs::temp_directory_path().string();
}

ScratchDir::ScratchDir(const std::string& base) {
    std::string templ = base + "/volutrak-scratch-XXXXXX";
    // mkdtemp replaces the X characters in place, so it needs a writable buffer, which then holds
    // the final path.
    if (!mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed in " + base);
    m_path = templ;
}

ScratchDir::~ScratchDir() {
    std::error_code ec;
    // Fixtures may hold read-only directories; make them writable before removing.
    for (auto it = fs::recursive_directory_iterator(m_path, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        // Links are skipped because permissions follows them and would change a target that may
        // lie outside the tree.
        if (it->is_directory(ec) && !it->is_symlink(ec))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    fs::permissions(m_path, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(m_path, ec);
}

void ScratchDir::Write(std::string_view relative, std::string_view contents) const {
    const fs::path path = Path(relative);
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

} // namespace testsupport
