/*
 * Starts a small shell script through platform::WinExec on a temporary drive, compares the
 * directory and arguments it wrote down, and expects false for a missing file and for a plain text
 * file.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sys/stat.h>
#include <thread>

#include "platform/Exec.h"
#include "tests/support/TempDrive.h"

namespace {

TEST(ExecTest, ProgramStartsWithoutAShellInItsOwnDirectory) {
    testsupport::TempDrive drive('X');
    // The program records its directory and its arguments, one a line.
    drive.WriteFile("PROG/RUN.EXE",
                    "#!/bin/sh\n{ pwd; for a in \"$@\"; do echo \"$a\"; done; } > out.tmp\n"
                    "mv out.tmp OUT.TXT\n");
    ASSERT_EQ(::chmod(drive.Host("PROG/RUN.EXE").c_str(), 0755), 0);
    ASSERT_TRUE(
        platform::WinExec("X:\\prog\\run.exe", {"C:\\VOLUTRAK\\", "$(echo nie); `x` \"y\" *"}));
    // The program runs on its own after the call, so poll for up to 200 * 20 ms, about 4 seconds.
    // The script's final mv makes OUT.TXT appear only once it is complete.
    for (int i = 0; i < 200 && !drive.Exists("PROG/OUT.TXT"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(drive.ReadFile("PROG/OUT.TXT"),
              std::filesystem::canonical(drive.Host("PROG")).string() +
                  "\nC:\\VOLUTRAK\\\n$(echo nie); `x` \"y\" *\n");

    EXPECT_FALSE(platform::WinExec("X:\\PROG\\FEHLT.EXE", {}));
    drive.WriteFile("PROG/DATA.TXT", "kein Programm");
    EXPECT_FALSE(platform::WinExec("X:\\PROG\\DATA.TXT", {}));
}

} // namespace
