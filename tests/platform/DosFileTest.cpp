/*
 * Checks the DOS-style file calls against what really lies on the host's disk. The fixture maps a
 * temporary directory as drive F; a test goes in through DOS paths and HFILE handles, then looks
 * at the same files from the host side by name, content and mode. A failing call shows in its
 * return value, and the reason is read from LastDosError directly afterwards. Errors that a
 * healthy disk would not give are injected by objects that act only within their scope, so handles
 * are opened before it and checked after it. The test that needs closed standard streams runs in a
 * forked child, which answers by its exit status.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/DosError.h"
#include "platform/DosFile.h"
#include "platform/DosFind.h"
#include "platform/FileCallFault.h"
#include "platform/UnpublishedFile.h"
#include "tests/support/ScopedTimeZone.h"
#include "tests/support/TempDrive.h"
#include "tests/support/Unprivileged.h"
#include "tests/support/WriteFailure.h"

namespace fs = std::filesystem;
using namespace platform;
using testsupport::RunUnprivileged;
using testsupport::ScopedTimeZone;
using testsupport::UnprivilegedOutcome;

namespace {

class DosFileTest : public testing::Test {
protected:
    // The umask is process-wide and decides the modes of new files, so it is fixed here and put
    // back in the destructor. With 022 a file asked for as 0666 ends up as 0644, which the mode
    // checks below rely on whatever the caller's own mask was.
    DosFileTest() : m_drive('F') { m_previousMask = ::umask(022); }
    ~DosFileTest() override { ::umask(m_previousMask); }

    // Uses lstat, so for a symbolic link this is the mode of the link and not of its target. The
    // mask 07777 drops the file type bits and leaves the permissions with setuid, setgid and
    // sticky.
    mode_t ModeOf(std::string_view relative) const {
        struct stat st {};
        EXPECT_EQ(::lstat(m_drive.Host(relative).c_str(), &st), 0);
        return st.st_mode & 07777;
    }
    void MakeFifo(std::string_view relative) const {
        ASSERT_EQ(::mkfifo(m_drive.Host(relative).c_str(), 0644), 0);
    }
    // Makes a single read of at most 64 bytes from the current position, so it suits only the
    // short contents used here. A failed read returns a negative count, which is reported and then
    // turned into an empty string, as a negative size must not reach resize.
    std::string ReadAll(HFILE file) const {
        std::string data(64, '\0');
        const long n = _lread(file, data.data(), data.size());
        EXPECT_GE(n, 0);
        data.resize(static_cast<std::size_t>(n < 0 ? 0 : n));
        return data;
    }

    testsupport::TempDrive m_drive;
    mode_t m_previousMask = 0;
};

TEST_F(DosFileTest, MapsErrnoToDosErrors) {
    const std::pair<int, DosError> cases[] = {
        {ENOENT, kDosFileNotFound},    {ENOTDIR, kDosPathNotFound},
        {EACCES, kDosAccessDenied},    {EPERM, kDosAccessDenied},
        {EROFS, kDosAccessDenied},     {EISDIR, kDosAccessDenied},
        {EEXIST, kDosFileExists},      {ENOSPC, kDosDiskFull},
        {EDQUOT, kDosDiskFull},        {EMFILE, kDosTooManyOpenFiles},
        {EBADF, kDosInvalidHandle},    {ENOMEM, kDosNotEnoughMemory},
        {ENOMEDIUM, kDosNotReady},     {EXDEV, kDosNotSameDevice},
        {EINVAL, kDosInvalidFunction}, {0, kDosOk},
    };
    // The errno is passed in as a plain number, so no failing call is needed to test the mapping.
    // Zero belongs to the table too: no error must come out as kDosOk.
    for (const auto& [err, dos] : cases) {
        SCOPED_TRACE(err);
        EXPECT_EQ(DosErrorFromErrno(err), dos);
    }
}

TEST_F(DosFileTest, CreatesTruncatesWritesReadsAndSeeks) {
    m_drive.WriteFile("OLD.DAT", "old contents that are longer");
    // The lower-case path has to find OLD.DAT and truncate it. If a second file old.dat were made
    // instead, the contents read back from OLD.DAT at the end would still be the long old ones.
    const HFILE file = _lcreat("F:\\old.dat", 0);
    ASSERT_NE(file, HFILE_ERROR);
    EXPECT_EQ(_lwrite(file, "Hallo Welt", 10), 10);
    EXPECT_EQ(FileSize(file), 10);
    // The file holds 10 bytes. Offset 6 leaves "Welt" to read, 4 back from the end is 6 again, and
    // one step on from there is 7. The origin 7 is not one of the three known ones and must be
    // refused.
    EXPECT_EQ(_llseek(file, 6, SEEK_BEGIN), 6);
    EXPECT_EQ(ReadAll(file), "Welt");
    EXPECT_EQ(_llseek(file, -4, SEEK_END_OF_FILE), 6);
    EXPECT_EQ(_llseek(file, 1, SEEK_CURRENT), 7);
    EXPECT_EQ(_llseek(file, 0, 7), -1);
    EXPECT_EQ(_lclose(file), 0);
    EXPECT_EQ(m_drive.ReadFile("OLD.DAT"), "Hallo Welt");
    EXPECT_EQ(ModeOf("OLD.DAT"), 0644u);

    // No directory NEW exists, yet the path works: "NEW\.." is cancelled out in the DOS path
    // before the host is asked. Passed on as it stands, it would fail on a POSIX host for want of
    // NEW.
    const HFILE readOnly = _lcreat("F:\\NEW\\..\\RO.TXT", faReadOnly);
    ASSERT_NE(readOnly, HFILE_ERROR);
    EXPECT_EQ(_lwrite(readOnly, "x", 1), 1); // the new handle may write all the same
    EXPECT_EQ(_lclose(readOnly), 0);
    // faReadOnly removes the write bits, giving 0444 where the file above got 0644. The attribute
    // read back also has faArchive, although it was not asked for at creation.
    EXPECT_EQ(ModeOf("RO.TXT"), 0444u);
    EXPECT_EQ(GetFileAttr("F:\\RO.TXT"), faReadOnly | faArchive);
}

TEST_F(DosFileTest, SeeksAndSizesBeyondFourGigabytes) {
    const HFILE file = _lcreat("F:\\SPARSE.BIN", 0);
    ASSERT_NE(file, HFILE_ERROR);
    // 5 * 2^30 + 3 = 5368709123, above the 4294967296 where a 32-bit offset wraps. One byte
    // written there makes the size one more; the gap before it is a hole, which takes up next to
    // no space on file systems with sparse files.
    const std::int64_t far = (std::int64_t{5} << 30) + 3;
    EXPECT_EQ(_llseek(file, far, SEEK_BEGIN), far);
    EXPECT_EQ(_lwrite(file, "!", 1), 1);
    EXPECT_EQ(FileSize(file), far + 1);
    EXPECT_EQ(_llseek(file, 0, SEEK_END_OF_FILE), far + 1);
    EXPECT_EQ(_lclose(file), 0);
}

TEST_F(DosFileTest, OpensExistingFilesInTheirModesAndReportsWhatIsMissing) {
    m_drive.WriteFile("Docs/Brief.txt", "Inhalt");
    const HFILE read = _lopen("F:\\DOCS\\BRIEF.TXT", OF_READ);
    ASSERT_NE(read, HFILE_ERROR);
    EXPECT_EQ(ReadAll(read), "Inhalt");
    // The handle was opened with OF_READ, so the write must fail and leave the file alone; the
    // later result "ABhalt" depends on that.
    EXPECT_EQ(_lwrite(read, "x", 1), -1);
    EXPECT_EQ(_lclose(read), 0);

    // Opening does not truncate, unlike _lcreat. Two bytes written at the start replace "In" and
    // the remaining four stay, which gives "ABhalt".
    const HFILE write = _lopen("F:\\Docs\\Brief.txt", OF_READWRITE);
    ASSERT_NE(write, HFILE_ERROR);
    EXPECT_EQ(_lwrite(write, "AB", 2), 2);
    EXPECT_EQ(_lclose(write), 0);
    EXPECT_EQ(m_drive.ReadFile("Docs/Brief.txt"), "ABhalt");

    EXPECT_EQ(_lopen("F:\\Docs\\missing.txt", OF_READ), HFILE_ERROR);
    EXPECT_EQ(LastDosError(), kDosFileNotFound);
    // On a POSIX host a plain open for reading succeeds on a directory, so the refusal has to come
    // from the file layer itself.
    EXPECT_EQ(_lopen("F:\\Docs", OF_READ), HFILE_ERROR);
    EXPECT_EQ(LastDosError(), kDosAccessDenied);
    EXPECT_EQ(_lopen("Q:\\x", OF_READ), HFILE_ERROR);
    EXPECT_EQ(LastDosError(), kDosInvalidDrive);
    EXPECT_EQ(_lclose(12345), HFILE_ERROR);
    EXPECT_EQ(LastDosError(), kDosInvalidHandle);
}

TEST_F(DosFileTest, CreatesExclusivelyAndNeverThroughALink) {
    m_drive.WriteFile("EXISTS.DAT", "keep me");
    m_drive.WriteFile("target.txt", "target");
    fs::create_symlink(m_drive.Host("target.txt"), m_drive.Host("LINK.DAT"));
    // The target of this link does not exist. A create that followed the link would bring
    // nowhere.txt into being, which the last check of the test rules out.
    fs::create_symlink(m_drive.Host("nowhere.txt"), m_drive.Host("DANGLING.DAT"));

    const HFILE fresh = CreateExclusive("F:\\FRESH.DAT");
    ASSERT_NE(fresh, HFILE_ERROR);
    EXPECT_EQ(_lwrite(fresh, "new", 3), 3);
    EXPECT_EQ(_lclose(fresh), 0);
    EXPECT_EQ(ModeOf("FRESH.DAT"), 0644u);

    // The spelling exists.dat is free on a case-sensitive host, so an exclusive create by the host
    // alone would succeed. The layer has to look the name up without regard to case first. The two
    // links count as existing names, whether or not their target is there.
    for (const char* path :
         {"F:\\EXISTS.DAT", "F:\\exists.dat", "F:\\LINK.DAT", "F:\\DANGLING.DAT"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(CreateExclusive(path), HFILE_ERROR);
        EXPECT_EQ(LastDosError(), kDosFileExists);
    }
    EXPECT_EQ(m_drive.ReadFile("EXISTS.DAT"), "keep me");
    EXPECT_EQ(m_drive.ReadFile("target.txt"), "target");
    EXPECT_FALSE(m_drive.Exists("nowhere.txt"));
}

TEST_F(DosFileTest, OpensOnlyRegularFilesForReadingAndNeverBlocks) {
    m_drive.WriteFile("FILES.BBS", "a file");
    // The link leads to a regular file that could be read. It is refused all the same, because the
    // name itself has to be a regular file.
    fs::create_symlink(m_drive.Host("FILES.BBS"), m_drive.Host("LINK.BBS"));
    MakeFifo("PIPE.BBS");
    m_drive.MakeDir("DIR.BBS");

    const HFILE file = OpenRegularForReading("F:\\files.bbs");
    ASSERT_NE(file, HFILE_ERROR);
    EXPECT_EQ(ReadAll(file), "a file");
    EXPECT_EQ(_lclose(file), 0);
    for (const char* path : {"F:\\LINK.BBS", "F:\\PIPE.BBS", "F:\\DIR.BBS"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(OpenRegularForReading(path), HFILE_ERROR);
        EXPECT_EQ(LastDosError(), kDosAccessDenied);
    }
    // A pipe without a writer would block an ordinary open for reading or writing.
    EXPECT_EQ(_lopen("F:\\PIPE.BBS", OF_READ), HFILE_ERROR);
    EXPECT_EQ(_lopen("F:\\PIPE.BBS", OF_WRITE), HFILE_ERROR);
    EXPECT_EQ(_lcreat("F:\\PIPE.BBS", 0), HFILE_ERROR);
    // A missing name must stay distinguishable from a refused one: kDosFileNotFound here,
    // kDosAccessDenied for the link, the pipe and the directory above.
    EXPECT_EQ(OpenRegularForReading("F:\\MISSING.BBS"), HFILE_ERROR);
    EXPECT_EQ(LastDosError(), kDosFileNotFound);
}

TEST_F(DosFileTest, InjectedWriteFailureWritesUpToTheLimitThenFails) {
    const HFILE file = _lcreat("F:\\FULL.DAT", 0);
    ASSERT_NE(file, HFILE_ERROR);
    {
        // The limit counts bytes over several writes. Six of the ten are used up by the first
        // write, so of "abcdef" only "abcd" reaches the file, and the call reports -1 and not 4. A
        // caller therefore cannot tell from the result that part of the data was written.
        const testsupport::WriteFailureAfter diskFull(10);
        EXPECT_EQ(_lwrite(file, "123456", 6), 6);
        EXPECT_EQ(_lwrite(file, "abcdef", 6), -1); // four of these bytes still fit
        EXPECT_EQ(LastDosError(), kDosDiskFull);
        EXPECT_EQ(_lwrite(file, "z", 1), -1);
        // A write of no bytes needs no space, so it succeeds even with the limit used up.
        EXPECT_EQ(_lwrite(file, "", 0), 0);
    }
    // Once the scope is left, writing works again on the same handle. The position stands behind
    // the four bytes that still fitted, so "!" lands at offset 10 and the file reads
    // "123456abcd!".
    EXPECT_EQ(_lwrite(file, "!", 1), 1);
    EXPECT_EQ(_lclose(file), 0);
    EXPECT_EQ(m_drive.ReadFile("FULL.DAT"), "123456abcd!");

    const HFILE second = _lcreat("F:\\ZERO.DAT", 0);
    ASSERT_NE(second, HFILE_ERROR);
    {
        const testsupport::WriteFailureAfter diskFull(0);
        EXPECT_EQ(_lwrite(second, "x", 1), -1);
    }
    EXPECT_EQ(_lclose(second), 0);
    EXPECT_EQ(m_drive.ReadFile("ZERO.DAT"), "");
}

// Each call the seam can fail leaves the disk as it was and reports the error's DOS meaning.
TEST_F(DosFileTest, InjectedFailuresOfEveryCallKeepTheDiskAsItWas) {
    struct Case {
        FileCall Call;
        int Error;
        DosError Expected;
    };
    // The same errno can mean different things: EIO is a write fault from a write but a read fault
    // from a sync. The other errors are reported by the general mapping tested above.
    const Case cases[] = {
        {FileCall::Write, EIO, kDosWriteFault},        {FileCall::Write, EACCES, kDosAccessDenied},
        {FileCall::Sync, EIO, kDosReadFault},          {FileCall::Rename, ENOSPC, kDosDiskFull},
        {FileCall::MakeDir, EACCES, kDosAccessDenied}, {FileCall::Link, ENOSPC, kDosDiskFull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(FileCallName(c.Call)) + " " + std::to_string(c.Error));
        m_drive.WriteFile("OLD.TXT", "old");
        const HFILE file = _lcreat("F:\\NEW.TXT", 0);
        ASSERT_NE(file, HFILE_ERROR);
        // Both handles are opened before the hook is set, so only the call made in the switch can
        // meet the injected error.
        const HFILE unpublished = CreateUnpublishedFile("F:\\");
        ASSERT_NE(unpublished, HFILE_ERROR);
        bool failed = false;
        {
            // The hook is asked with the kind of call about to be made. It returns the errno to
            // fail with, or 0 to let the call go ahead, so calls of other kinds still reach the
            // disk.
            const ScopedFileCallHook hook(
                [&](FileCall call, std::size_t&) { return call == c.Call ? c.Error : 0; });
            switch (c.Call) {
            case FileCall::Write:
                failed = _lwrite(file, "x", 1) == -1;
                break;
            case FileCall::Sync:
                failed = !FlushFile(file);
                break;
            case FileCall::Rename:
                failed = !RenameFile("F:\\NEW.TXT", "F:\\OLD.TXT");
                break;
            case FileCall::MakeDir:
                failed = !CreateDirectory("F:\\SUB");
                break;
            case FileCall::Link:
                failed = !PublishFile(unpublished, "F:\\LINKED.TXT");
                break;
            // The table has no case for Remove. If one were added, failed would stay false here
            // and the expectation below would report it.
            case FileCall::Remove: // only the settling of a file pair removes through the seam
                break;
            }
            EXPECT_TRUE(failed);
            EXPECT_EQ(LastDosError(), c.Expected);
        }
        EXPECT_EQ(_lclose(unpublished), 0);
        // The hook is gone by now, so closing and the host-side checks run undisturbed. NEW.TXT
        // must still exist and be empty: the write put nothing in it and the rename did not take
        // it away.
        EXPECT_EQ(_lclose(file), 0);
        EXPECT_EQ(m_drive.ReadFile("OLD.TXT"), "old");
        EXPECT_EQ(m_drive.ReadFile("NEW.TXT"), "");
        EXPECT_FALSE(m_drive.Exists("SUB"));
        EXPECT_FALSE(m_drive.Exists("LINKED.TXT"));
        // Takes the file away so that the next case starts from the same state; OLD.TXT is simply
        // written afresh.
        fs::remove(m_drive.Host("NEW.TXT"));
    }
}

TEST_F(DosFileTest, DeletesRenamesAndCreatesDirectories) {
    m_drive.WriteFile("a.txt", "A");
    m_drive.WriteFile("B.TXT", "B");
    // The replaced file's spelling survives: the result is read back as B.TXT, although b.txt was
    // given.
    EXPECT_TRUE(RenameFile("F:\\A.TXT", "F:\\b.txt")); // replaces B.TXT, whatever its case
    EXPECT_FALSE(m_drive.Exists("a.txt"));
    EXPECT_EQ(m_drive.ReadFile("B.TXT"), "A");
    EXPECT_TRUE(RenameFile("F:\\B.TXT", "F:\\Final.txt"));
    // Here the lookup of the target finds the source itself. The new spelling must win in this
    // case, and the file must not be removed as its own obstacle.
    EXPECT_TRUE(RenameFile("F:\\final.txt", "F:\\FINAL.TXT")); // a change of case only
    EXPECT_TRUE(m_drive.Exists("FINAL.TXT"));
    EXPECT_FALSE(m_drive.Exists("Final.txt"));
    EXPECT_FALSE(RenameFile("F:\\missing", "F:\\other"));
    EXPECT_EQ(LastDosError(), kDosFileNotFound);

    EXPECT_TRUE(FileExists("F:\\final.txt"));
    EXPECT_FALSE(DirectoryExists("F:\\final.txt"));
    EXPECT_TRUE(CreateDirectory("F:\\Sub"));
    EXPECT_TRUE(CreateDirectory("F:\\SUB")); // exists afterwards: fine
    EXPECT_TRUE(DirectoryExists("F:\\sub"));
    EXPECT_FALSE(FileExists("F:\\sub"));
    EXPECT_FALSE(CreateDirectory("F:\\No\\Parent"));
    EXPECT_EQ(LastDosError(), kDosFileNotFound);
    // An existing directory counts as success, but the same name held by a file does not.
    EXPECT_FALSE(CreateDirectory("F:\\FINAL.TXT"));

    EXPECT_FALSE(DeleteFile("F:\\SUB"));
    EXPECT_EQ(LastDosError(), kDosAccessDenied);
    EXPECT_TRUE(DeleteFile("F:\\Final.TXT"));
    EXPECT_FALSE(FileExists("F:\\FINAL.TXT"));
    EXPECT_FALSE(DeleteFile("F:\\FINAL.TXT"));
    EXPECT_EQ(LastDosError(), kDosFileNotFound);
}

TEST_F(DosFileTest, ReportsAndSetsAttributes) {
    m_drive.WriteFile("plain.txt", "1234");
    m_drive.WriteFile(".profile", "x");
    m_drive.MakeDir("dir");
    MakeFifo("fifo");
    fs::create_symlink("plain.txt", m_drive.Host("link"));
    // The attributes are derived from the host entry: a leading dot gives faHidden, a pipe
    // faSysFile. The link is reported as a plain file without following it, and a missing name
    // gives -1, which no combination of attribute bits here equals.
    const std::pair<const char*, int> cases[] = {
        {"F:\\plain.txt", faArchive}, {"F:\\.PROFILE", faArchive | faHidden},
        {"F:\\DIR", faDirectory},     {"F:\\fifo", faSysFile},
        {"F:\\link", faArchive},      {"F:\\missing", -1},
    };
    for (const auto& [path, attr] : cases) {
        SCOPED_TRACE(path);
        EXPECT_EQ(GetFileAttr(path), attr);
    }
    EXPECT_TRUE(SetFileAttr("F:\\plain.txt", faReadOnly | faArchive));
    EXPECT_EQ(ModeOf("plain.txt"), 0444u);
    EXPECT_EQ(GetFileAttr("F:\\plain.txt"), faReadOnly | faArchive);
    EXPECT_TRUE(SetFileAttr("F:\\plain.txt", faArchive));
    EXPECT_EQ(ModeOf("plain.txt"), 0644u);
    // The link is refused and its target keeps its mode. A host chmod follows links, so without
    // the refusal plain.txt would silently become read-only.
    EXPECT_FALSE(SetFileAttr("F:\\link", faReadOnly));
    EXPECT_EQ(ModeOf("plain.txt"), 0644u);
    EXPECT_FALSE(SetFileAttr("F:\\missing", faReadOnly));
}

TEST_F(DosFileTest, GetsAndSetsTheDateAndTimeOfAnOpenFile) {
    ScopedTimeZone berlin("Europe/Berlin");
    m_drive.WriteFile("STAMP.TXT", "x");
    const HFILE file = _lopen("F:\\STAMP.TXT", OF_READWRITE);
    ASSERT_NE(file, HFILE_ERROR);
    // 14:00:04 in Berlin's summer time is 12:00:04 UTC, two hours earlier. The second is even on
    // purpose, since a DOS stamp counts in steps of two and 5 would come back as 4.
    const DosStamp summer = PackDosDateTime({2024, 7, 1, 14, 0, 4});
    ASSERT_TRUE(SetFileDateTime(file, summer));
    struct stat st {};
    ASSERT_EQ(::stat(m_drive.Host("STAMP.TXT").c_str(), &st), 0);
    EXPECT_EQ(st.st_mtime, 1719835204); // 12:00:04 UTC
    // Starts at a value that is not expected later, so a call that succeeds without filling it in
    // is noticed.
    DosStamp stamp = 1;
    EXPECT_TRUE(GetFileDateTime(file, stamp));
    EXPECT_EQ(stamp, summer);
    EXPECT_FALSE(SetFileDateTime(file, 0));

    // The first element is the access time, left as it is by UTIME_OMIT; the second sets the
    // modification time. A year before 1980 does not fit a DOS stamp: the call still succeeds and
    // delivers 0, whereas a closed handle makes it fail.
    const timespec old[2] = {{0, UTIME_OMIT}, {100000000, 0}}; // 1973
    ASSERT_EQ(::futimens(file, old), 0);
    EXPECT_TRUE(GetFileDateTime(file, stamp));
    EXPECT_EQ(stamp, 0u);
    EXPECT_EQ(_lclose(file), 0);
    EXPECT_FALSE(GetFileDateTime(file, stamp));
}

TEST_F(DosFileTest, ReportsPermissionErrorsAsAccessDenied) {
    m_drive.WriteFile("LOCKED.TXT", "x");
    ::chmod(m_drive.Host("LOCKED.TXT").c_str(), 0444);
    // The permission bits do not hold back the superuser, so the opens are tried without
    // privileges. Without that, a test run as root would see them succeed.
    const UnprivilegedOutcome outcome = RunUnprivileged(m_drive.HostDir(), [] {
        EXPECT_EQ(_lopen("F:\\LOCKED.TXT", OF_WRITE), HFILE_ERROR);
        EXPECT_EQ(LastDosError(), kDosAccessDenied);
        EXPECT_EQ(_lcreat("F:\\LOCKED.TXT", 0), HFILE_ERROR);
        EXPECT_EQ(LastDosError(), kDosAccessDenied);
    });
    // Skipped and not passed, so that a run that could not check anything does not look like a
    // success.
    if (outcome == UnprivilegedOutcome::Impossible)
        GTEST_SKIP() << "cannot act as an unprivileged user";
    EXPECT_EQ(outcome, UnprivilegedOutcome::Passed);
    EXPECT_EQ(m_drive.ReadFile("LOCKED.TXT"), "x");
}

} // namespace

namespace {

// With standard input, output and error closed (a program started from a desktop menu), no
// file function hands out one of their descriptors. The child reports through its exit status:
// bit n set when the n-th opening gave a handle below 3 or failed.
TEST_F(DosFileTest, HandlesStayAboveTheStandardStreamsWhenTheyAreClosed) {
    m_drive.WriteFile("OLD.TXT", "x");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves by _exit on its only path, so it neither runs the remaining tests nor the
    // destructors and exit handlers that belong to the parent.
    if (child == 0) {
        ::close(0);
        ::close(1);
        ::close(2);
        // POSIX hands out the lowest free descriptor, so a plain open would give 0 here. The
        // initialisers run from left to right, and the handles stay open, so each opening meets
        // those before it and bit n fits its place in the list.
        const HFILE handles[] = {_lcreat("F:\\NEW.TXT", 0), CreateExclusive("F:\\EXCL.TXT"),
                                 _lopen("F:\\OLD.TXT", OF_READWRITE),
                                 OpenRegularForReading("F:\\OLD.TXT")};
        int failed = 0;
        // If the first and third openings were wrong, the status would be 1 + 4 = 5.
        for (std::size_t i = 0; i < std::size(handles); ++i)
            if (handles[i] == HFILE_ERROR || handles[i] < 3) failed |= 1 << i;
        ::_exit(failed);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The exit status means something only if the child ended normally; one killed by a signal is
    // stopped here.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "bit n: the n-th opening gave a standard stream";
}

} // namespace
