#include "catalog/DescriptionImport.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "catalog/CommentList.h"
#include "catalog/FileEntry.h"
#include "catalog/LongList.h"
#include "catalog/MediumScan.h"
#include "platform/AsciiCase.h"
#include "platform/Charset.h"
#include "platform/DosFile.h"
#include "platform/DosFind.h"

namespace {

bool IsTitleSeparator(char c) {
    return c == '\t' || c == ' ' || c == ',' || c == '.' || c == ':' || c == ';';
}

// A few bytes are read beyond a text's limit so that a character cut there can be recognised.
constexpr std::size_t kTextBufferSize = kMaxWholeText + 3;

// A description file opened for reading: regular files only, no link followed, never blocking.
class TDescriptionFile {
public:
    explicit TDescriptionFile(std::string_view path)
        : m_file(platform::OpenRegularForReading(path)),
          m_remaining(IsOpen() ? std::max<std::int64_t>(platform::FileSize(m_file), 0) : 0) {}
    ~TDescriptionFile() {
        if (IsOpen()) platform::_lclose(m_file);
    }
    TDescriptionFile(const TDescriptionFile&) = delete;
    TDescriptionFile& operator=(const TDescriptionFile&) = delete;

    bool IsOpen() const { return m_file != platform::HFILE_ERROR; }
    // Reads up to count bytes, never beyond the size the file had when it was opened; -1 on a
    // read error.
    long Read(char* buffer, std::size_t count) {
        count = static_cast<std::size_t>(std::min<std::int64_t>(m_remaining, count));
        if (count == 0) return 0;
        const long got = platform::_lread(m_file, buffer, count);
        if (got > 0) m_remaining -= got;
        return got;
    }

private:
    platform::HFILE m_file;
    std::int64_t m_remaining;
};

// The state of one pass over the scan list.
struct TImportPass {
    explicit TImportPass(const TLongList& scanList) : ScanList(scanList) {}

    const TLongList& ScanList;
    TFileCommentList* Remarks = nullptr; // nil in probe mode
    std::unique_ptr<char[]> Buffer;
    std::int32_t DirNo = 1;          // tree number of the current directory
    std::int32_t DirEntryIndex = -1; // scan-list index of its entry, -1 for the root
    bool DirTextSeen = false;        // a whole text of the directory has been taken
    TDirectoryFileNames Names;       // of the current directory, once a line list needs them
    bool NamesBuilt = false;
};

const TFileEntry& EntryAt(const TLongList& list, std::int32_t index) {
    return *static_cast<const TFileEntry*>(list.At(index));
}

// A text of a description file in the program's character set, as the file as a whole is.
std::string Converted(std::string_view text, bool utf8) {
    return utf8 ? std::string(text) : platform::FromCodePage850(text);
}

// Takes a whole text as the directory's remark (an empty text removes an earlier one). False
// when the file could not be read.
bool ImportWholeText(TImportPass& pass, const TFileEntry& entry) {
    TDescriptionFile file(entry.FullName());
    if (!file.IsOpen()) return false;
    const long got = file.Read(pass.Buffer.get(), kTextBufferSize);
    if (got < 0) return false;
    std::string_view text(pass.Buffer.get(), static_cast<std::size_t>(got));
    text = CutDescriptionText(text.substr(0, text.find('\0')), kMaxWholeText);
    pass.Remarks->SetComment(pass.DirNo, -1,
                             WithCrLf(Converted(text, platform::IsValidUtf8(text))));
    return true;
}

// True when a line list is UTF-8 as a whole, up to its end mark; read through once before its
// lines are taken, so that all of them are converted alike.
bool IsUtf8LineList(const TFileEntry& entry, char* buffer) {
    TDescriptionFile file(entry.FullName());
    std::size_t carried = 0; // the start of a character cut at the end of a piece
    for (;;) {
        const long got = file.IsOpen() ? file.Read(buffer + carried, kTextBufferSize - carried) : 0;
        if (got <= 0) return carried == 0;
        const std::string_view text(buffer, carried + static_cast<std::size_t>(got));
        if (const std::size_t end = text.find('\x1A'); end != std::string_view::npos)
            return platform::IsValidUtf8(text.substr(0, end));
        const std::string_view whole = platform::CutUtf8(text, text.size());
        if (!platform::IsValidUtf8(whole)) return false;
        carried = text.size() - whole.size();
        std::memmove(buffer, buffer + whole.size(), carried);
    }
}

// Takes the description of every line that names a file of the directory; a file named on
// several lines keeps the last one.
void ImportLineList(TImportPass& pass, const TFileEntry& entry) {
    const bool utf8 = IsUtf8LineList(entry, pass.Buffer.get());
    TDescriptionFile file(entry.FullName());
    if (!file.IsOpen()) return;
    if (!pass.NamesBuilt) {
        pass.Names.Build(pass.ScanList, pass.DirEntryIndex);
        pass.NamesBuilt = true;
    }
    const auto takeLine = [&](std::string_view line) {
        const auto parsed = ParseDescriptionLine(line);
        if (!parsed) return;
        const std::int32_t index = pass.Names.Find(Converted(parsed->Name, utf8));
        if (index >= 0)
            pass.Remarks->SetComment(pass.DirNo, index, Converted(parsed->Description, utf8));
    };
    TDescriptionLineSplitter splitter;
    for (;;) {
        const long got = file.Read(pass.Buffer.get(), kTextBufferSize);
        if (got <= 0 ||
            !splitter.Feed({pass.Buffer.get(), static_cast<std::size_t>(got)}, takeLine))
            break;
    }
    splitter.Finish(takeLine);
}

} // namespace

ResultCode ImportDescriptions(TMediumScan& run, platform::IMessageTarget* window,
                              TFileCommentList* remarks) {
    const TLongList* scanList = run.ScanList();
    if (!scanList || scanList->Count() == 0) return ResultCode::NothingToStore;
    const bool importing = remarks != nullptr;
    try {
        TImportPass pass(*scanList);
        if (importing) {
            pass.Remarks = remarks;
            pass.Buffer = std::make_unique_for_overwrite<char[]>(kTextBufferSize);
            platform::SendMessage(window, platform::WM_IMPORTPROGRESS, 0, 0);
        }
        const std::int32_t count = scanList->Count();
        bool found = false; // probe mode: a description file was met
        for (std::int32_t i = 0; i < count && !found && !run.ScanAborted(); ++i) {
            const TFileEntry& entry = EntryAt(*scanList, i);
            if (entry.Attr & platform::faDirectory) {
                ++pass.DirNo;
                pass.DirEntryIndex = i;
                pass.DirTextSeen = false;
                pass.NamesBuilt = false;
            } else if (TDescriptionKind kind = DescriptionKindOf(entry.Name);
                       kind != TDescriptionKind::None &&
                       !(kind == TDescriptionKind::FileIdDiz && pass.DirTextSeen)) {
                if (!importing) {
                    found = kind != TDescriptionKind::LineList ||
                            TDescriptionFile(entry.FullName()).IsOpen();
                } else {
                    if (kind == TDescriptionKind::LineList)
                        ImportLineList(pass, entry);
                    else if (ImportWholeText(pass, entry))
                        pass.DirTextSeen = true;
                    platform::SendMessage(
                        window, platform::WM_IMPORTPROGRESS, 0,
                        static_cast<platform::LPARAM>(static_cast<std::int64_t>(i) * 100 / count));
                }
            }
            platform::ProcessMessages();
        }
        if (!importing) return found ? ResultCode::Ok : ResultCode::NothingToStore;
        // A remark that could not be stored for lack of memory makes the whole import fail.
        if (remarks->Status() != TLongList::kStatusOk) return ResultCode::NoMemory;
        if (remarks->Count() == 0) return ResultCode::NothingToStore;
        platform::SendMessage(window, platform::WM_IMPORTPROGRESS, 0, 100);
        return run.ScanAborted() ? ResultCode::Cancelled : ResultCode::Ok;
    } catch (const std::bad_alloc&) {
        return ResultCode::NoMemory;
    }
}

void TDirectoryFileNames::Build(const TLongList& scanList, std::int32_t dirEntryIndex) {
    m_exact.clear();
    m_folded.clear();
    std::string folded;
    for (std::int32_t i = dirEntryIndex + 1; i < scanList.Count(); ++i) {
        const TFileEntry& entry = EntryAt(scanList, i);
        if (entry.Attr & platform::faDirectory) break; // the directory's files end here
        const std::int32_t position = i - dirEntryIndex - 1;
        m_exact.emplace(entry.Name, position); // the first of a name stays
        folded.assign(entry.Name);
        for (char& c : folded)
            c = platform::AsciiUpper(c);
        m_folded.emplace(folded, position);
    }
}

std::int32_t TDirectoryFileNames::Find(std::string_view name) const {
    if (const auto exact = m_exact.find(name); exact != m_exact.end()) return exact->second;
    m_key.assign(name);
    for (char& c : m_key)
        c = platform::AsciiUpper(c);
    const auto folded = m_folded.find(m_key);
    return folded != m_folded.end() ? folded->second : -1;
}

TDescriptionKind DescriptionKindOf(std::string_view ownName) {
    if (platform::EqualsAsciiNoCase(ownName, "FILES.BBS")) return TDescriptionKind::LineList;
    if (platform::EqualsAsciiNoCase(ownName, "DIRINFO.TXT")) return TDescriptionKind::DirInfo;
    if (platform::EqualsAsciiNoCase(ownName, "FILE_ID.DIZ")) return TDescriptionKind::FileIdDiz;
    return TDescriptionKind::None;
}

std::optional<TDescriptionLine> ParseDescriptionLine(std::string_view line) {
    const std::size_t nameStart = line.find_first_not_of(' ');
    if (nameStart == std::string_view::npos) return std::nullopt;
    const std::size_t nameEnd = line.find(' ', nameStart);
    if (nameEnd == std::string_view::npos) return std::nullopt;
    const std::size_t textStart = line.find_first_not_of(' ', nameEnd);
    if (textStart == std::string_view::npos) return std::nullopt;
    TDescriptionLine parsed{line.substr(nameStart, nameEnd - nameStart),
                            std::string(line.substr(textStart))};
    BreakQuotedTitle(parsed.Description);
    return parsed;
}

void BreakQuotedTitle(std::string& description) {
    if (description.empty() || description[0] != '"') return;
    const std::size_t closing = description.find('"', 1);
    if (closing == std::string::npos || closing + 2 >= description.size()) return;
    if (!IsTitleSeparator(description[closing + 1]) || !IsTitleSeparator(description[closing + 2]))
        return;
    description[closing + 1] = '\r';
    description[closing + 2] = '\n';
}

std::string_view CutDescriptionText(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    const std::string_view atCharacter = platform::CutUtf8(text, maxBytes);
    return platform::IsValidUtf8(atCharacter) ? atCharacter : text.substr(0, maxBytes);
}

std::string_view TDescriptionLineSplitter::Line() const {
    return CutDescriptionText(m_line, kMaxDescriptionLine);
}

void TDescriptionLineSplitter::Reset() {
    m_line.clear();
    m_lineStarted = false;
}
