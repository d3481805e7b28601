#pragma once

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "platform/DosFile.h"
#include "platform/DosFind.h"
#include "platform/StringTable.h"
#include "setup/SetupResources.h"
#include "setup/SetupState.h"
#include "tests/support/TempDrive.h"
#include "tests/support_gui/MessageBoxRecorder.h"

namespace setuptest {

using testsupport::MessageBoxRecorder;

// Sets VOLUTRAK_WINVER for the lifetime of the object.
class ScopedWindowsVersion {
public:
    explicit ScopedWindowsVersion(const char* version) { ::setenv("VOLUTRAK_WINVER", version, 1); }
    ~ScopedWindowsVersion() { ::unsetenv("VOLUTRAK_WINVER"); }
};

// The state of a run with a configuration of the test's own beside the shipped messages.
inline SetupState StateWith(std::string_view configuration) {
    std::string source(configuration);
    for (std::string_view rest = kSetupStringsSource; !rest.empty();) {
        const std::size_t end = std::min(rest.find('\n'), rest.size());
        const std::string_view line = rest.substr(0, end);
        rest.remove_prefix(std::min(end + 1, rest.size()));
        if (line.starts_with("10")) source += "\n" + std::string(line);
    }
    std::optional<platform::StringTable> strings = platform::StringTable::Parse(source);
    EXPECT_TRUE(strings);
    return SetupState(strings ? std::move(*strings) : platform::StringTable());
}

// A C: drive of its own (holding C:\WINDOWS\SYSTEM) and a drive E: holding the distribution
// directory E:\DISK.
class SetupDrives : public ::testing::Test {
protected:
    void SetUp() override { m_disk.MakeDir("DISK"); }
    void TearDown() override {
        for (QWidget* window : QApplication::topLevelWidgets())
            delete window;
    }

    std::string Disk(std::string_view name) const { return "DISK/" + std::string(name); }
    // The stamp a directory search reports for a DOS path; 0 when it is missing.
    static platform::DosStamp StampOf(const std::string& dosPath) {
        platform::TSearchRec rec;
        const int found = platform::FindFirst(dosPath, platform::faAnyFile, rec);
        platform::FindClose(rec);
        return found == 0 ? rec.Time : 0;
    }
    // The file names in a host directory, sorted.
    static std::vector<std::string> NamesIn(const std::string& hostDir) {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(hostDir))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Gives a file a stamp of its own, so that copies can be told by it.
    static void SetStamp(const std::string& dosPath, platform::DosStamp stamp) {
        const platform::HFILE file = platform::_lopen(dosPath, platform::OF_READWRITE);
        ASSERT_NE(file, platform::HFILE_ERROR) << dosPath;
        EXPECT_TRUE(platform::SetFileDateTime(file, stamp));
        platform::_lclose(file);
    }
    static void SetMode(const std::string& host, mode_t mode) {
        ASSERT_EQ(::chmod(host.c_str(), mode), 0);
    }
    static mode_t ModeOf(const std::string& host) {
        struct stat st {};
        return ::stat(host.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
    }

    testsupport::TempDrive m_c{'C'};
    testsupport::TempDrive m_disk{'E'};
};

} // namespace setuptest
