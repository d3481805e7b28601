#pragma once

namespace platform {

// DOS error numbers as the file functions report them through LastDosError().
enum DosError : int {
    kDosOk = 0,
    kDosInvalidFunction = 1,
    kDosFileNotFound = 2,
    kDosPathNotFound = 3,
    kDosTooManyOpenFiles = 4,
    kDosAccessDenied = 5,
    kDosInvalidHandle = 6,
    kDosNotEnoughMemory = 8,
    kDosInvalidDrive = 15,
    kDosNotSameDevice = 17,
    kDosNoMoreFiles = 18,
    kDosNotReady = 21,
    kDosWriteFault = 29,
    kDosReadFault = 30,
    kDosFileExists = 80,
    kDosDiskFull = 112,
};

// The DOS meaning of an errno value (EACCES/EPERM access denied, ENOENT not found, ENOSPC disk
// full, ENOMEDIUM not ready, ...); errno values without a DOS counterpart give kDosInvalidFunction.
DosError DosErrorFromErrno(int err);

// The error of the last failing file or search function of this thread.
DosError LastDosError();
void SetLastDosError(DosError error);

} // namespace platform
