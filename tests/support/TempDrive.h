#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tests/support/ScratchDir.h"

namespace testsupport {

// A temporary host directory mapped to a drive letter for the lifetime of the object
// (through VOLUTRAK_DRIVES and a reload of the drive table). The directory and everything
// in it are removed afterwards; the previous mapping is restored.
class TempDrive {
public:
    explicit TempDrive(char letter);
    ~TempDrive();
    TempDrive(const TempDrive&) = delete;
    TempDrive& operator=(const TempDrive&) = delete;

    char Letter() const { return m_letter; }
    // The host directory of the drive's root.
    const std::string& HostDir() const { return m_dir.Path(); }
    // "E:\" + relative DOS path.
    std::string Dos(std::string_view relative = {}) const;
    // Host path of a relative path written with '/'.
    std::string Host(std::string_view relative) const;

    // Fixture helpers (host side); parent directories are created as needed.
    void WriteFile(std::string_view relative, std::string_view contents) const;
    void MakeDir(std::string_view relative) const;
    std::string ReadFile(std::string_view relative) const;
    bool Exists(std::string_view relative) const;
    // The names in the drive's root, sorted.
    std::vector<std::string> Names() const;

private:
    char m_letter;
    ScratchDir m_dir; // removed after the mapping is restored
    std::string m_previousEnv;
    bool m_hadEnv = false;
};

} // namespace testsupport
