#include "tests/support/TempDrive.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/DriveTable.h"

namespace fs = std::filesystem;

namespace testsupport {

namespace {

std::string MakeTempDir() {
    std::string templ = (fs::temp_directory_path() / "volutrak-test-XXXXXX").string();
    if (!mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
    return templ;
}

// VOLUTRAK_DRIVES with the mapping of one letter replaced.
std::string WithMapping(const std::string& env, char letter, const std::string& dir) {
    std::string result;
    std::stringstream in(env);
    std::string item;
    while (std::getline(in, item, ';')) {
        if (item.empty() || std::toupper(static_cast<unsigned char>(item[0])) == letter) continue;
        result += item + ";";
    }
    return result + letter + "=" + dir;
}

} // namespace

TempDrive::TempDrive(char letter)
    : m_letter(static_cast<char>(std::toupper(static_cast<unsigned char>(letter)))),
      m_hostDir(MakeTempDir()) {
    if (const char* env = std::getenv("VOLUTRAK_DRIVES")) {
        m_hadEnv = true;
        m_previousEnv = env;
    }
    setenv("VOLUTRAK_DRIVES", WithMapping(m_previousEnv, m_letter, m_hostDir).c_str(), 1);
    platform::ReloadDrives();
}

TempDrive::~TempDrive() {
    if (m_hadEnv)
        setenv("VOLUTRAK_DRIVES", m_previousEnv.c_str(), 1);
    else
        unsetenv("VOLUTRAK_DRIVES");
    platform::ReloadDrives();
    std::error_code ec;
    // Fixtures may hold read-only directories; make them writable before removing.
    for (auto it = fs::recursive_directory_iterator(m_hostDir, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_directory(ec) && !it->is_symlink(ec))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    fs::permissions(m_hostDir, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(m_hostDir, ec);
}

std::string TempDrive::Dos(std::string_view relative) const {
    std::string path = std::string(1, m_letter) + ":\\";
    path += relative;
    return path;
}

std::string TempDrive::Host(std::string_view relative) const {
    return (fs::path(m_hostDir) / fs::path(std::string(relative))).string();
}

void TempDrive::WriteFile(std::string_view relative, std::string_view contents) const {
    fs::path path = Host(relative);
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    if (!out) throw std::runtime_error("cannot write fixture " + path.string());
}

void TempDrive::MakeDir(std::string_view relative) const {
    fs::create_directories(Host(relative));
}

std::string TempDrive::ReadFile(std::string_view relative) const {
    std::ifstream in(Host(relative), std::ios::binary);
    std::stringstream data;
    data << in.rdbuf();
    return data.str();
}

bool TempDrive::Exists(std::string_view relative) const {
    std::error_code ec;
    return fs::exists(fs::symlink_status(Host(relative), ec));
}

} // namespace testsupport
