/*
 * Translates host errno values into DOS error numbers and keeps a last error per thread, so that a
 * failure in one thread can't overwrite what another is about to read. The translation stores
 * nothing; recording its result takes a separate SetLastDosError.
 */
#include "platform/DosError.h"

#include <cerrno>

namespace platform {

namespace {

thread_local DosError t_lastError = kDosOk;

} // namespace

DosError DosErrorFromErrno(int err) {
    switch (err) {
    case 0:
        return kDosOk;
    case ENOENT:
        return kDosFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
        return kDosPathNotFound;
    case EMFILE:
    case ENFILE:
        return kDosTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ELOOP:
    case ETXTBSY:
    case EBUSY:
    case ENOTEMPTY:
        return kDosAccessDenied;
    case EBADF:
        return kDosInvalidHandle;
    case ENOMEM:
        return kDosNotEnoughMemory;
    case EXDEV:
        return kDosNotSameDevice;
    case ENOMEDIUM:
    case ENXIO:
    case ENODEV:
    case ETIMEDOUT:
    case EHOSTDOWN:
    case EHOSTUNREACH:
    case ESTALE:
    case EAGAIN:
        return kDosNotReady;
    // EIO doesn't tell reading from writing, so _lwrite picks kDosWriteFault itself before it
    // would come here.
    case EIO:
        return kDosReadFault;
    case EEXIST:
        return kDosFileExists;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return kDosDiskFull;
    default:
        return kDosInvalidFunction;
    }
}

DosError LastDosError() {
    return t_lastError;
}

void SetLastDosError(DosError error) {
    t_lastError = error;
}

} // namespace platform
