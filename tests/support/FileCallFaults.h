#pragma once

#include <functional>
#include <optional>

#include "platform/FileCallFault.h"

namespace testsupport {

// The file calls (platform/FileCallFault.h) that operation makes, counted.
int CountFileCalls(const std::function<void()>& operation);

// Makes the n-th file call from now on (counted from 1) fail with error, for the lifetime of
// the object; the calls before and after it happen as usual.
class FailingFileCall {
public:
    FailingFileCall(int n, int error);
    // The kind of the call that failed; nothing when the operation made fewer than n calls.
    std::optional<platform::FileCall> Failed() const { return m_failed; }
    // The kind of the call before it; nothing when it was the first.
    std::optional<platform::FileCall> Before() const { return m_before; }

private:
    int m_seen = 0;
    std::optional<platform::FileCall> m_failed;
    std::optional<platform::FileCall> m_before;
    std::optional<platform::FileCall> m_last;
    platform::ScopedFileCallHook m_hook;
};

// One run of ForEachFailingFileCall: the n-th of calls failed, with error, and was of kind Call.
struct FileCallFailure {
    int N = 0;
    int Calls = 0;
    int Error = 0;
    platform::FileCall Call = platform::FileCall::Write;
    std::optional<platform::FileCall> Before; // the kind of the call before it

    // The sync of a directory after a rename there: the renamed file has taken its place.
    bool SyncAfterRename() const {
        return Call == platform::FileCall::Sync && Before == platform::FileCall::Rename;
    }
};

// Runs operation once for every n from 1 to calls and each of ENOSPC, EIO and EACCES, with the
// n-th file call failing with it, and hands each run to check (which also puts the files back
// for the next run). A run that makes fewer than n calls fails the calling test.
void ForEachFailingFileCall(int calls, const std::function<void()>& operation,
                            const std::function<void(const FileCallFailure&)>& check);

// Runs operation in a child process that ends at once (_exit, as on a crash or a kill) when it
// is about to make its n-th file call. True when the child ended there, false when it finished
// the operation first; a child that fails otherwise fails the calling test.
bool CrashAtFileCall(int n, const std::function<void()>& operation);

} // namespace testsupport
