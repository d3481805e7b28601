#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <filesystem>

#include "platform/DosPath.h"
#include "platform/InstanceLock.h"

namespace {

// A program directory of its own in a temporary directory, holding a copy of the program.
class ProgramCopy {
public:
    ProgramCopy() { std::filesystem::copy_file(VOLUTRAK_EXE, Program()); }
    std::string Dir() const { return m_dir.path().toStdString(); }
    std::string Program() const { return Dir() + "/VOLUTRAK"; }
    // The program directory as the program itself names it.
    std::string DosDir() const { return platform::DosPathOf(Dir()) + "\\"; }
    bool Exists(const char* name) const {
        return QFile::exists(m_dir.filePath(QLatin1String(name)));
    }

private:
    QTemporaryDir m_dir;
};

TEST(MainWindowInstanceTest, OneLockPerProgramDirectory) {
    QTemporaryDir one, other;
    const std::string dirOne = platform::DosPathOf(one.path().toStdString()) + "\\";
    const std::string dirOther = platform::DosPathOf(other.path().toStdString()) + "\\";
    {
        const platform::InstanceLock first(dirOne);
        ASSERT_TRUE(first.Acquired());
        EXPECT_EQ(first.LockFile(), one.path().toStdString() + "/VOLUTRAK.LCK");
        EXPECT_FALSE(platform::InstanceLock(dirOne).Acquired());
        EXPECT_TRUE(platform::InstanceLock(dirOther).Acquired());
    }
    EXPECT_TRUE(platform::InstanceLock(dirOne).Acquired()); // released with its holder
}

TEST(MainWindowInstanceTest, ASecondStartEndsSilentlyAtOnce) {
    ProgramCopy copy;
    const platform::InstanceLock running(copy.DosDir());
    ASSERT_TRUE(running.Acquired());

    QProcess second;
    second.start(QString::fromStdString(copy.Program()), {});
    ASSERT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(second.readAllStandardOutput(), QByteArray());
    // It never set up its window: no settings were written.
    EXPECT_FALSE(copy.Exists("VOLUTRAK.INI"));
}

TEST(MainWindowInstanceTest, TheLockOfACrashedProgramIsTakenOver) {
    ProgramCopy copy;
    QProcess first;
    first.start(QString::fromStdString(copy.Program()), {});
    ASSERT_TRUE(first.waitForStarted(30000));
    // The running program holds the lock of its directory.
    const QDeadlineTimer deadline(60000);
    bool held = false;
    while (!deadline.hasExpired() && !(held = copy.Exists("VOLUTRAK.LCK") &&
                                              !platform::InstanceLock(copy.DosDir()).Acquired()))
        QThread::msleep(50);
    ASSERT_TRUE(held);

    first.kill();
    ASSERT_TRUE(first.waitForFinished(30000));
    EXPECT_TRUE(copy.Exists("VOLUTRAK.LCK")); // left behind
    EXPECT_TRUE(platform::InstanceLock(copy.DosDir()).Acquired());
}

} // namespace
