/*
 * Runs the command-line tool as a child process and hands back its exit status and captured
 * output. A call goes from the fixture's Cli, which puts the catalog directory in front of the
 * arguments, through RunCli to SpawnCli and ExitStatus, and the output files are read once the
 * child has ended. The constructor points XDG_DATA_HOME at a temporary drive and reloads the
 * drives before it fills the two media; the destructor puts the variable back.
 */
#include "tests/cli/CliFixture.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/DriveTable.h"

extern char** environ;

namespace clitest {

// A file that cannot be opened gives an empty string, just like an empty file.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream data;
    data << in.rdbuf();
    return data.str();
}

std::vector<char*> Argv(std::vector<std::string>& args) {
    std::vector<char*> argv;
    // By reference, since a copy would die at the end of its pass and leave a dangling pointer.
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    return argv;
}

pid_t SpawnCli(std::vector<std::string> args, const std::string& outPath,
               const std::string& errPath, bool closeInput) {
    // Goes in before Argv takes its pointers, because an insertion moves the strings.
    args.insert(args.begin(), VOLUTRAK_CLI_PATH);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (closeInput) posix_spawn_file_actions_addclose(&actions, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    std::vector<char*> argv = Argv(args);
    pid_t pid = 0;
    const bool started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    return started ? pid : -1;
}

int ExitStatus(pid_t pid) {
    int status = 0;
    // A failed start must not reach waitpid, where -1 means any child.
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
    // A tool ended by a signal gives -1, which no exit code from 0 to 255 can be mistaken for.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

CliResult RunCli(std::vector<std::string> args, const std::string& scratchDir, bool closeInput) {
    const std::string outPath = scratchDir + "/out", errPath = scratchDir + "/err";
    CliResult run;
    // The wait in ExitStatus comes before the reads, so both files are complete. Each run
    // truncates them, so two runs must not share a scratch directory at the same time.
    run.Status = ExitStatus(SpawnCli(std::move(args), outPath, errPath, closeInput));
    run.Out = ReadAll(outPath);
    run.Err = ReadAll(errPath);
    return run;
}

void SetTime(const std::string& hostPath, std::time_t time) {
    const timespec times[2] = {{time, 0}, {time, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, hostPath.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << hostPath;
}

CliTest::CliTest() {
    // The platform's own data (drive C:, DRIVES.INI) stays inside the test.
    if (const char* previous = std::getenv("XDG_DATA_HOME")) m_previousDataHome = previous;
    // SpawnCli passes environ on, so the tool sees this directory too.
    setenv("XDG_DATA_HOME", m_data.HostDir().c_str(), 1);
    platform::ReloadDrives();
    BuildFirstMedium();
    BuildSecondMedium();
}

CliTest::~CliTest() {
    if (m_previousDataHome)
        setenv("XDG_DATA_HOME", m_previousDataHome->c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

CliResult CliTest::Cli(std::vector<std::string> args, bool closeInput) {
    args.insert(args.begin(), {"-C", m_catalog.HostDir()});
    return RunCli(std::move(args), m_scratch.HostDir(), closeInput);
}

void CliTest::AddBoth() {
    const CliResult first = Cli({"add", "e:", "Erster", "--remark",
                                 "Erster Datenträger\nZweite Zeile", "--descriptions", "yes"});
    ASSERT_EQ(first.Status, 0) << first.Err;
    const CliResult second = Cli({"add", "F:", "Zweiter"});
    ASSERT_EQ(second.Status, 0) << second.Err;
}

void CliTest::BuildFirstMedium() {
    m_first.WriteFile(".hidden", "x");
    m_first.WriteFile("README.TXT", "Hallo\n");
    m_first.WriteFile("Bücher/Straße.pdf", "%PDF");
    m_first.WriteFile("DOS/EDIT.COM", "\xEB\xFE\x90\x90\x90");
    m_first.WriteFile("DOS/FILES.BBS", "EDIT.COM  \"Editor\"  Bearbeitet Texte\r\n"
                                       "UNBEKANNT.EXE fehlt hier\r\n");
    m_first.WriteFile("DOS/UTIL/DIRINFO.TXT", "Werkzeuge für DOS");
    chmod(m_first.Host("DOS/EDIT.COM").c_str(), 0444);
    // Times are set after the last write, since creating an entry changes its directory's
    // modification time.
    for (const char* path : {".hidden", "README.TXT", "Bücher/Straße.pdf", "DOS/EDIT.COM",
                             "DOS/FILES.BBS", "DOS/UTIL/DIRINFO.TXT", "DOS/UTIL", "DOS", "Bücher"})
        SetTime(m_first.Host(path), kFixtureTime);
}

void CliTest::BuildSecondMedium() {
    m_second.WriteFile("EDITOR/NOTES.TXT", "n");
    m_second.WriteFile("readme.md", "# r");
    for (const char* path : {"EDITOR/NOTES.TXT", "readme.md", "EDITOR"})
        SetTime(m_second.Host(path), kFixtureTime);
}

} // namespace clitest
