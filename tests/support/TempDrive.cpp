/*
 * Maps a scratch directory to a drive letter by rewriting VOLUTRAK_DRIVES and reloading the drive
 * table, and undoes both on destruction. The file helpers work on host paths and don't go through
 * the mapping. Objects whose lifetimes overlap must end in reverse order, since each puts back the
 * whole variable as it found it.
 */
#include "tests/support/TempDrive.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/DriveTable.h"

namespace fs = std::filesystem;

namespace testsupport {

namespace {

// VOLUTRAK_DRIVES with the mapping of one letter replaced.
std::string WithMapping(const std::string& env, char letter, const std::string& dir) {
    std::string result;
    std::stringstream in(env);
    std::string item;
    while (std::getline(in, item, ';')) {
        // The comparison needs letter in upper case, which the constructor sees to. For E and
        // /tmp/x, "C=/c;e=/old" becomes "C=/c;E=/tmp/x".
        if (item.empty() || std::toupper(static_cast<unsigned char>(item[0])) == letter) continue;
        result += item + ";";
    }
    return result + letter + "=" + dir;
}

} // namespace

TempDrive::TempDrive(char letter)
    : m_letter(static_cast<char>(std::toupper(static_cast<unsigned char>(letter)))) {
    if (const char* env = std::getenv("VOLUTRAK_DRIVES")) {
        // Tells a variable that was set but empty from one that was unset, which m_previousEnv
        // alone can't.
        m_hadEnv = true;
        m_previousEnv = env;
    }
    setenv("VOLUTRAK_DRIVES", WithMapping(m_previousEnv, m_letter, m_dir.Path()).c_str(), 1);
    platform::ReloadDrives();
}

TempDrive::~TempDrive() {
    if (m_hadEnv)
        setenv("VOLUTRAK_DRIVES", m_previousEnv.c_str(), 1);
    else
        unsetenv("VOLUTRAK_DRIVES");
    platform::ReloadDrives();
}

std::string TempDrive::Dos(std::string_view relative) const {
    std::string path = std::string(1, m_letter) + ":\\";
    path += relative;
    return path;
}

std::string TempDrive::Host(std::string_view relative) const {
    // A relative path that starts with '/' would replace the root instead of extending it.
    return (fs::path(m_dir.Path()) / fs::path(std::string(relative))).string();
}

void TempDrive::WriteFile(std::string_view relative, std::string_view contents) const {
    m_dir.Write(relative, contents);
}

void TempDrive::MakeDir(std::string_view relative) const {
    fs::create_directories(Host(relative));
}

std::string TempDrive::ReadFile(std::string_view relative) const {
    std::ifstream in(Host(relative), std::ios::binary);
    std::stringstream data;
    // A file that can't be opened gives an empty string, just like an empty file.
    data << in.rdbuf();
    return data.str();
}

bool TempDrive::Exists(std::string_view relative) const {
    std::error_code ec;
    // The link itself is examined, so a dangling link counts as existing.
    return fs::exists(fs::symlink_status(Host(relative), ec));
}

std::vector<std::string> TempDrive::Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(HostDir()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace testsupport
