/*
 * Checks which directory holds the catalog: the program's own when the user may write there,
 * otherwise C:\VOLUTRAK\, which is created when needed. Temporary drives stand for C: and E:, so
 * each test starts without a VOLUTRAK directory on C: and can see whether one was made.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/CatalogDirectory.h"
#include "tests/support/TempDrive.h"

namespace {

class CatalogDirectoryTest : public testing::Test {
protected:
    testsupport::TempDrive m_driveC{'C'};
    testsupport::TempDrive m_drive{'E'};
};

TEST_F(CatalogDirectoryTest, AProgramDirectoryTheUserMayWriteIsTheCatalog) {
    // Created in mixed case but asked for in capitals, so the lookup has to ignore case; the
    // result keeps the spelling of the argument.
    m_drive.MakeDir("Volutrak");
    EXPECT_EQ(platform::CatalogDirectoryOf("E:\\VOLUTRAK\\"), "E:\\VOLUTRAK\\");
    EXPECT_FALSE(m_driveC.Exists("VOLUTRAK"));
}

TEST_F(CatalogDirectoryTest, AProgramInstalledIntoTheSystemUsesCVolutrak) {
    // Even root, who may write there, keeps no catalog in the system's hierarchies.
    for (const char* programDir : {"Z:\\usr\\bin\\", "Z:\\usr\\libexec\\volutrak\\", "Z:\\opt\\"}) {
        SCOPED_TRACE(programDir);
        EXPECT_EQ(platform::CatalogDirectoryOf(programDir), "C:\\VOLUTRAK\\");
    }
    EXPECT_TRUE(m_driveC.Exists("VOLUTRAK"));
    // An empty program directory falls back to C: as well.
    EXPECT_EQ(platform::CatalogDirectoryOf(""), "C:\\VOLUTRAK\\");
}

TEST_F(CatalogDirectoryTest, AProgramDirectoryTheUserCannotWriteUsesCVolutrak) {
    // Permission bits do not stop root from writing, so the directory below would still count as
    // writable.
    if (::geteuid() == 0) GTEST_SKIP() << "root may write into every directory";
    m_drive.MakeDir("ReadOnly");
    // Mode 0555 leaves reading and entering allowed, so the missing write permission alone decides
    // the result.
    ASSERT_EQ(::chmod(m_drive.Host("ReadOnly").c_str(), 0555), 0);
    EXPECT_EQ(platform::CatalogDirectoryOf("E:\\READONLY\\"), "C:\\VOLUTRAK\\");
    ::chmod(m_drive.Host("ReadOnly").c_str(), 0755);
}

TEST_F(CatalogDirectoryTest, UserCatalogDirectoryIsCreatedOnFirstUse) {
    EXPECT_FALSE(m_driveC.Exists("VOLUTRAK"));
    EXPECT_EQ(platform::UserCatalogDirectory(), "C:\\VOLUTRAK\\");
    EXPECT_TRUE(m_driveC.Exists("VOLUTRAK"));
}

} // namespace
