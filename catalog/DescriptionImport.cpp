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

// A text of a description file in the program's character set, as the file as a whole is:
// the text itself, or its conversion kept in room.
std::string_view Converted(std::string_view text, bool utf8, std::string& room) {
    if (utf8) return text;
    room = platform::FromCodePage850(text);
    return room;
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
    std::string room;
    pass.Remarks->SetComment(pass.DirNo, -1,
                             WithCrLf(Converted(text, platform::IsValidUtf8(text), room)));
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
    std::string nameRoom, textRoom;
    const auto takeLine = [&](std::string_view line) {
        const auto parsed = ParseDescriptionLine(line);
        if (!parsed) return;
        const std::int32_t index = pass.Names.Find(Converted(parsed->Name, utf8, nameRoom));
        if (index >= 0)
            pass.Remarks->SetComment(pass.DirNo, index,
                                     Converted(parsed->Description, utf8, textRoom));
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

namespace {

// FNV-1a of a name, a-z taken as A-Z when folded.
template <bool Folded> std::size_t NameHash(std::string_view name) {
    std::size_t hash = 14695981039346656037ull;
    for (const char c : name)
        hash = (hash ^ static_cast<unsigned char>(Folded ? platform::AsciiUpper(c) : c)) *
               1099511628211ull;
    return hash;
}

template <bool Folded> bool SameName(std::string_view a, std::string_view b) {
    return Folded ? platform::EqualsAsciiNoCase(a, b) : a == b;
}

} // namespace

void TDirectoryFileNames::Build(const TLongList& scanList, std::int32_t dirEntryIndex) {
    m_names.clear();
    for (std::int32_t i = dirEntryIndex + 1; i < scanList.Count(); ++i) {
        const TFileEntry& entry = EntryAt(scanList, i);
        if (entry.Attr & platform::faDirectory) break; // the directory's files end here
        m_names.push_back(entry.Name);
    }
    std::size_t slots = 16;
    while (slots < 2 * m_names.size())
        slots *= 2;
    m_mask = slots - 1;
    m_exact.assign(slots, 0);
    m_folded.assign(slots, 0);
    for (std::int32_t position = 0; position < static_cast<std::int32_t>(m_names.size());
         ++position) {
        Insert<false>(position);
        Insert<true>(position);
    }
}

// Keeps the first position of a name: a later one of the same name is not entered.
template <bool Folded> void TDirectoryFileNames::Insert(std::int32_t position) {
    std::vector<std::int32_t>& table = Folded ? m_folded : m_exact;
    const std::string_view name = m_names[static_cast<std::size_t>(position)];
    for (std::size_t slot = NameHash<Folded>(name) & m_mask;; slot = (slot + 1) & m_mask) {
        if (table[slot] == 0) {
            table[slot] = position + 1;
            return;
        }
        if (SameName<Folded>(m_names[static_cast<std::size_t>(table[slot] - 1)], name)) return;
    }
}

template <bool Folded> std::int32_t TDirectoryFileNames::Lookup(std::string_view name) const {
    const std::vector<std::int32_t>& table = Folded ? m_folded : m_exact;
    if (table.empty()) return -1;
    for (std::size_t slot = NameHash<Folded>(name) & m_mask; table[slot] != 0;
         slot = (slot + 1) & m_mask)
        if (SameName<Folded>(m_names[static_cast<std::size_t>(table[slot] - 1)], name))
            return table[slot] - 1;
    return -1;
}

std::int32_t TDirectoryFileNames::Find(std::string_view name) const {
    const std::int32_t exact = Lookup<false>(name);
    return exact >= 0 ? exact : Lookup<true>(name);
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
