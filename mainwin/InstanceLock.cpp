#include "mainwin/InstanceLock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

#include "platform/DosPath.h"

namespace {

// The lock file in the runtime directory for a program directory that cannot be written,
// named after the program directory's host path.
std::string RuntimeLockFile(const std::string& hostDir) {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty()) dir = QDir::tempPath();
    const QByteArray key =
        QCryptographicHash::hash(QByteArray::fromStdString(hostDir), QCryptographicHash::Sha1)
            .toHex()
            .left(16);
    return (dir + QStringLiteral("/volutrak-") + QString::fromLatin1(key) + QStringLiteral(".lock"))
        .toStdString();
}

} // namespace

InstanceLock::InstanceLock(const std::string& programDir) {
    std::string hostDir = platform::HostPathOf(programDir).value_or(programDir);
    while (hostDir.size() > 1 && hostDir.back() == '/')
        hostDir.pop_back();
    if (TryLock(hostDir + "/VOLUTRAK.LCK")) return;
    if (m_lock->error() == QLockFile::LockFailedError) return; // another program holds it
    TryLock(RuntimeLockFile(hostDir));
}

InstanceLock::~InstanceLock() = default;

bool InstanceLock::TryLock(const std::string& lockFile) {
    m_lockFile = lockFile;
    m_lock = std::make_unique<QLockFile>(QString::fromStdString(lockFile));
    // A lock whose program no longer runs counts as stale at once.
    m_acquired = m_lock->tryLock(0);
    return m_acquired;
}
