#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/ResultCode.h"
#include "platform/Messages.h"

class TFileCommentList;
class TLongList;
class TMediumScan;

// Description files of mailbox file areas and the rules that turn their texts into remarks.

// One pass over the scan list of a run. Probe mode (remarks nil): 0 when the list holds a
// description file (a whole text, or a line list that can be opened), else -8. Import mode:
// collects the texts into remarks, which the caller has emptied (directory numbers in tree
// order, file numbers as in the file lists); sends WM_IMPORTPROGRESS (0, after each
// description file, 100 at the end) and lets pending messages be processed after every entry.
// Codes: -7 cancelled, -8 nothing imported, -5 no memory. Only regular files are read, never
// beyond their size.
ResultCode ImportDescriptions(TMediumScan& run, platform::IMessageTarget* window,
                              TFileCommentList* remarks);

// The files of one directory of a scan list by name, for the lines of its line list: built once
// per directory, then each name costs one look-up. Find gives the position in the directory's
// file list of the file called name (as written in a line list, converted like the
// descriptions): an exact match wins, else the first file whose name equals it with a-z and A-Z
// taken as equal; -1 when no file of the directory has that name. Directories never match.
class TDirectoryFileNames {
public:
    // The files that follow the directory entry at dirEntryIndex (-1 for the root), up to the
    // next directory entry.
    void Build(const TLongList& scanList, std::int32_t dirEntryIndex);
    std::int32_t Find(std::string_view name) const;

private:
    // Two open-addressing tables of positions in m_names (+ 1, 0 for a free slot): one by the
    // names as they are, one with a-z taken as A-Z. The room stays from directory to directory.
    template <bool Folded> void Insert(std::int32_t position);
    template <bool Folded> std::int32_t Lookup(std::string_view name) const;

    std::vector<std::string_view> m_names; // the directory's files, views of the entries' names
    std::vector<std::int32_t> m_exact;
    std::vector<std::int32_t> m_folded;
    std::size_t m_mask = 0;
};

// What a file of a medium is to the import, by its own name (a-z and A-Z taken as equal).
enum class TDescriptionKind {
    None,      // an ordinary file
    LineList,  // "FILES.BBS": one description line per file of its directory
    DirInfo,   // "DIRINFO.TXT": the whole text describes its directory
    FileIdDiz, // "FILE_ID.DIZ": the same, unless the directory has a text already
};
TDescriptionKind DescriptionKindOf(std::string_view ownName);

// Only this many bytes of a description line count; the rest of the line is dropped.
inline constexpr std::size_t kMaxDescriptionLine = 500;
// A whole-text description is read with one read of at most this many bytes.
inline constexpr std::size_t kMaxWholeText = 32000;

// One parsed line of a line list: the file name and its description, both still in the
// description file's character set. The name views the line given to ParseDescriptionLine.
struct TDescriptionLine {
    std::string_view Name;
    std::string Description;
};

// Parses one line (without its line break): leading spaces skipped, the name up to the next
// space, the spaces behind it skipped, the rest is the description with its quoted title
// broken off. Empty when the line names no file or has no description.
std::optional<TDescriptionLine> ParseDescriptionLine(std::string_view line);

// A description that begins with a quoted title followed by two separator characters (tab,
// space, ',', '.', ':', ';') gets a line break (CR LF) in place of those two characters.
void BreakQuotedTitle(std::string& description);

// The first maxBytes bytes of a text read from a medium. A text that is UTF-8 is not cut
// inside a character, so that it is still recognised as UTF-8 afterwards.
std::string_view CutDescriptionText(std::string_view text, std::size_t maxBytes);

// Splits text that arrives in pieces into lines: LF, CR LF and a lone CR end a line, Ctrl-Z
// ends the text (the old end-of-file mark). Each line keeps at most kMaxDescriptionLine bytes.
class TDescriptionLineSplitter {
public:
    // Feeds the next piece; calls onLine(std::string_view) for every line completed. Returns
    // false once the end mark was met (later pieces are ignored).
    template <class OnLine> bool Feed(std::string_view piece, OnLine&& onLine);
    // Delivers a last line that had no line break.
    template <class OnLine> void Finish(OnLine&& onLine);

private:
    // A few bytes beyond the limit are kept so that a cut character can be recognised.
    static constexpr std::size_t kKept = kMaxDescriptionLine + 3;

    std::string m_line;
    bool m_afterCr = false;     // the previous byte was a CR (an LF behind it belongs to it)
    bool m_ended = false;       // Ctrl-Z was met
    bool m_lineStarted = false; // bytes of an unfinished line have arrived

    std::string_view Line() const;
    void Reset();
};

template <class OnLine>
bool TDescriptionLineSplitter::Feed(std::string_view piece, OnLine&& onLine) {
    std::size_t pos = 0;
    while (pos < piece.size() && !m_ended) {
        if (m_afterCr) {
            m_afterCr = false;
            if (piece[pos] == '\n') {
                ++pos;
                continue;
            }
        }
        // The bytes up to the next line break or end mark belong to the line.
        std::size_t stop = pos;
        while (stop < piece.size() && piece[stop] != '\r' && piece[stop] != '\n' &&
               piece[stop] != '\x1A')
            ++stop;
        if (stop > pos) {
            m_lineStarted = true;
            if (m_line.size() < kKept)
                m_line.append(piece.substr(pos, std::min(stop - pos, kKept - m_line.size())));
        }
        if (stop == piece.size()) break;
        pos = stop + 1;
        if (piece[stop] == '\x1A') {
            m_ended = true;
            break;
        }
        onLine(Line());
        Reset();
        m_afterCr = piece[stop] == '\r';
    }
    return !m_ended;
}

template <class OnLine> void TDescriptionLineSplitter::Finish(OnLine&& onLine) {
    if (m_lineStarted) onLine(Line());
    Reset();
}
