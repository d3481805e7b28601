// The tool run as a program on fixture trees mapped to drive letters, with a catalog
// directory of its own: the fixture of the command-line tests.
#pragma once

#include <sys/types.h>

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/TempDrive.h"

namespace clitest {

namespace fs = std::filesystem;

struct CliResult {
    int Status = -1;
    std::string Out;
    std::string Err;
};

std::string ReadAll(const std::string& path);
// The argument vector of args (which must outlive it), ending with nil.
std::vector<char*> Argv(std::vector<std::string>& args);
// Starts the tool with stdout and stderr going to outPath and errPath, standard input closed
// on request; the process id, or -1.
pid_t SpawnCli(std::vector<std::string> args, const std::string& outPath,
               const std::string& errPath, bool closeInput = false);
// The exit status of a started tool, -1 when it did not end normally.
int ExitStatus(pid_t pid);
// Runs the tool with stdout and stderr captured in files, standard input closed on request.
CliResult RunCli(std::vector<std::string> args, const std::string& scratchDir,
                 bool closeInput = false);

// 1994-03-07 14:05:38 UTC (the tests run with TZ=UTC).
constexpr std::time_t kFixtureTime = 763049138;

void SetTime(const std::string& hostPath, std::time_t time);

// Two media to add, E: ("Erster") and F: ("Zweiter"), a catalog on K: and a scratch
// directory on W:.
class CliTest : public ::testing::Test {
protected:
    CliTest();
    ~CliTest() override;

    CliResult Cli(std::vector<std::string> args, bool closeInput = false);
    // Both media added: "Erster" from E: with its descriptions, "Zweiter" from F:.
    void AddBoth();

    std::optional<std::string> m_previousDataHome;
    testsupport::TempDrive m_data{'X'};
    testsupport::TempDrive m_scratch{'W'};
    testsupport::TempDrive m_catalog{'K'};
    testsupport::TempDrive m_first{'E'};
    testsupport::TempDrive m_second{'F'};

private:
    void BuildFirstMedium();
    void BuildSecondMedium();
};

} // namespace clitest
