/*
 * Walks the list file by file, stopping at the first failure or once a cancel is requested. Each
 * copy first settles whether the source may be read and an existing destination replaced, then
 * streams blocks into an unpublished file that takes the destination's name as the last step. The
 * shared SetupState carries the message texts and the cancel flag, which can change whenever
 * messages are processed. The progress dialog can vanish the same way, so its QPointer is tested
 * before each use.
 */
#include "setup/CopyFiles.h"

#include <QString>

#include <memory>
#include <new>
#include <vector>

#include "platform/Charset.h"
#include "platform/DosError.h"
#include "platform/DosFile.h"
#include "platform/DosFind.h"
#include "platform/EntryIdentity.h"
#include "platform/LzExpand.h"
#include "platform/Messages.h"
#include "platform/UnpublishedFile.h"
#include "platform/vcl/MessageBox.h"
#include "setup/SetupState.h"
#include "setup/TPercentDlg.h"

using namespace platform;

namespace {

constexpr std::size_t kBlockSize = 32767;

QString FromUtf8(const std::string& text) {
    return QString::fromStdString(text);
}

// Closes the handle once, whatever path the copy takes.
class FileHandle {
public:
    explicit FileHandle(HFILE file = HFILE_ERROR) : m_file(file) {}
    ~FileHandle() { Close(); }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    HFILE Get() const { return m_file; }
    bool Valid() const { return m_file != HFILE_ERROR; }
    // The handle is forgotten before the result of closing is known, so the destructor does not
    // close it a second time after an explicit Close.
    bool Close() {
        if (!Valid()) return true;
        return _lclose(std::exchange(m_file, HFILE_ERROR)) == 0;
    }

private:
    HFILE m_file;
};

// Only files with the archive or read-only bit, or with no attribute at all, are copied: not
// directories, nor files that are only hidden or only system files.
bool IsCopyableSource(int attributes) {
    return attributes == 0 || (attributes & (faArchive | faReadOnly)) != 0;
}

// When either identity cannot be obtained, for instance because the destination does not exist,
// the two count as different.
bool SameEntry(std::string_view a, std::string_view b) {
    std::uint64_t deviceA = 0, inodeA = 0, deviceB = 0, inodeB = 0;
    return GetEntryIdentity(a, deviceA, inodeA) && GetEntryIdentity(b, deviceB, inodeB) &&
           deviceA == deviceB && inodeA == inodeB;
}

// Matches anywhere in the path, whatever its case. The second name needs its own test because
// "CTL3DV2.DLL" does not contain "CTL3D.DLL".
bool IsThreeDControlLibrary(const std::string& destination) {
    const std::string upper = AnsiUpper(destination);
    return upper.find("CTL3D.DLL") != std::string::npos ||
           upper.find("CTL3DV2.DLL") != std::string::npos;
}

bool AskOverwrite(const SetupState& state, const std::string& destination, QWidget* owner) {
    const QString text =
        state.Message(kMsgOverwrite).replace(QStringLiteral("%s"), FromUtf8(destination));
    return MessageBox(owner, text, state.Message(kMsgConfirmation), MB_YESNO | MB_ICONQUESTION) ==
           IDYES;
}

enum class BlockOutcome { Complete, Cancelled, ReadFailed, WriteFailed };

// The block loop: pending messages processed before every block, so that "Abbruch" is noticed.
BlockOutcome CopyBlocks(LzReader& reader, HFILE to, SetupState& state,
                        const QPointer<TPercentDlg>& progress) {
    std::vector<char> buffer;
    try {
        buffer.resize(kBlockSize);
    } catch (const std::bad_alloc&) {
        // Lack of memory is reported like a failed write, so the user's message names the
        // destination.
        return BlockOutcome::WriteFailed;
    }
    // A block that is not full ends the loop: 70000 bytes are read as 32767, 32767 and 4466. An
    // exact multiple of the block size takes one more round with n = 0.
    for (bool full = true; full;) {
        ProcessMessages();
        if (state.CancelRequested) return BlockOutcome::Cancelled;
        const long n = reader.Read(buffer.data(), buffer.size());
        if (n < 0) return BlockOutcome::ReadFailed;
        // A short write, as on a full disk, counts as a failure too.
        if (_lwrite(to, buffer.data(), static_cast<std::size_t>(n)) != n)
            return BlockOutcome::WriteFailed;
        if (!state.CancelRequested && progress) progress->AddProgress(n);
        full = static_cast<std::size_t>(n) == kBlockSize;
    }
    return BlockOutcome::Complete;
}

} // namespace

CopyResult CopyOneFile(const std::string& source, std::string destination, SetupState& state,
                       const QPointer<TPercentDlg>& progress) {
    // The value -1 must be ruled out before the bits are tested: it has all of them set and would
    // pass as copyable.
    const int attributes = GetFileAttr(source);
    if (attributes == -1 || !IsCopyableSource(attributes)) return kSourceUnreadable;
    TSearchRec found;
    const int searched = FindFirst(source, faAnyFile, found);
    FindClose(found);
    if (searched != 0) return kSourceUnreadable;
    const DosStamp stamp = found.Time;

    FileHandle from(_lopen(source, OF_READ));
    if (!from.Valid()) return kSourceUnreadable;
    // For a source "SETUP.EX_" that expands to "SETUP.EXE", a destination ending in "SETUP.EX_"
    // ends in "SETUP.EXE". This comes before the existence check, which must see the final name.
    if (source.ends_with('_')) {
        std::string expanded;
        if (!GetExpandedName(source, expanded)) return kSourceUnreadable;
        if (!destination.empty()) destination.back() = expanded.back();
    }
    if (progress) progress->SetFiles(source, destination);

    FileHandle existing(_lopen(AnsiUpper(destination), OF_READ));
    // Access denied also means that something is there. The error is read right after the open,
    // before another call can change it.
    if (existing.Valid() || LastDosError() == kDosAccessDenied) {
        // The order matters: the user is asked only when neither of the first two tests has
        // already decided.
        const bool leaveAlone = SameEntry(source, destination) ||
                                IsThreeDControlLibrary(destination) ||
                                !AskOverwrite(state, destination, progress);
        if (leaveAlone) {
            // The bar advances by the size of the file left in place, as nothing is read from the
            // source.
            if (existing.Valid() && progress) progress->AddProgress(FileSize(existing.Get()));
            return kCopied;
        }
        existing.Close();
        // A read-only destination is not replaced, as creating it over the old one would fail.
        const int destinationAttributes = GetFileAttr(destination);
        if (destinationAttributes != -1 && (destinationAttributes & faReadOnly))
            return kDestinationUnwritable;
    }

    // Written where nobody sees it and put in the destination's place only when complete.
    FileHandle to(CreateUnpublishedFile(destination.substr(0, destination.find_last_of('\\') + 1)));
    if (!to.Valid()) return kDestinationUnwritable;
    // Stays the result when a write fails or when stamping or publishing the finished copy fails.
    CopyResult result = kDestinationUnwritable;
    if (std::unique_ptr<LzReader> reader = LzReader::Init(from.Get()); !reader) {
        result = kSourceUnreadable;
    } else {
        switch (CopyBlocks(*reader, to.Get(), state, progress)) {
        case BlockOutcome::Cancelled:
            // A cancel is no error: CopyAll shows no message, sees the flag before the next file
            // and returns true.
            result = kCopied;
            break;
        case BlockOutcome::ReadFailed:
            result = kSourceUnreadable;
            break;
        case BlockOutcome::WriteFailed:
            break;
        case BlockOutcome::Complete:
            // Only a complete copy gets the source's stamp and takes the destination's place.
            if (CopyPermissionBits(from.Get(), to.Get()) && SetFileDateTime(to.Get(), stamp) &&
                PublishFileReplacing(to.Get(), destination))
                return kCopied;
            break;
        }
    }
    return result; // closing the copy discards it
}

bool CopyAll(const TPCharCollection& list, SetupState& state, QPointer<TPercentDlg> progress,
             QWidget* owner) {
    for (const std::string& destination : list) {
        if (state.CancelRequested) break;
        const std::string source = SourcePathOf(state.SourceDir, destination);
        const CopyResult result = CopyOneFile(source, destination, state, progress);
        if (result == kCopied) continue;
        const bool unreadable = result == kSourceUnreadable;
        // Names the file at fault. The destination appears as listed, since CopyOneFile changes
        // the last character only in its own copy.
        const QString text = state.Message(kMsgTheFile) +
                             FromUtf8(unreadable ? source : destination) +
                             state.Message(unreadable ? kMsgCannotCopy : kMsgCannotWrite);
        MessageBox(owner, text, state.Message(kMsgError), MB_OK | MB_ICONSTOP);
        // Cleared so that later code does not take this failure's code for its own.
        SetLastDosError(kDosOk);
        return false;
    }
    return true;
}
