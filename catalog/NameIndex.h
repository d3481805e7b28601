#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/EntryIdentity.h"

class TMediumIndex;

// The trigrams of a medium's names, gathered name by name or run by run for a TNameIndex.
class TNameIndexBuilder {
public:
    // The readable bytes AddStoredName needs behind a name.
    static constexpr std::size_t kStoredNameSlack = 16;

    TNameIndexBuilder(); // may throw std::bad_alloc
    // A name as a search across media compares it (ReadMediumIndex with the default options).
    void AddShownName(std::string_view name);
    // A name as an entry record of the data file stores it. At least kStoredNameSlack readable
    // bytes follow it, whatever they hold.
    void AddStoredName(std::string_view name);
    // AddStoredName for each of the names of run, each of them followed by a zero byte and
    // none longer than a record's name; kStoredNameSlack zero bytes follow the run.
    void AddStoredNames(std::string_view run);

private:
    friend class TNameIndex;
    // AddNameBeyondAscii for each name of AddStoredNames's run holding a byte beyond ASCII among
    // the bytes at p..p + 7 from doneUpTo on; returns the end of the last name gathered.
    std::size_t AddNamesBeyondAscii(std::string_view run, std::size_t p, std::size_t doneUpTo);
    // The trigrams of a stored name beyond ASCII that gathering it in m_asciiSeen leaves out.
    void AddNameBeyondAscii(std::string_view name);
    // Calls visit(word, bits) with each word of the trigrams gathered that holds one.
    template <class Visit> void ForEachPresentWord(Visit&& visit) const;

    // Tables in zeroed memory from the system: the pages no trigram falls in are never made.
    struct TFreeTable {
        void operator()(void* table) const noexcept;
    };
    template <class T> using TTable = std::unique_ptr<T[], TFreeTable>;
    template <class T> static TTable<T> ZeroedTable(std::size_t count); // throws std::bad_alloc
    static constexpr std::size_t kTrigramWords = std::size_t{1} << 18;
    static constexpr std::size_t kAsciiTrigramRoom = std::size_t{1} << 23;

    TTable<std::uint64_t> m_present; // one bit for each of the 2^24 trigrams
    // The trigrams of ASCII bytes of stored names, a byte for each (indexed by its bytes as they
    // are stored, the first lowest; 1 when it occurs), marked eight name positions at a time,
    // those reaching behind the name's end holding a zero byte, which no name holds. Only those
    // without a zero byte count, folded when the index is made. Those holding a byte beyond
    // ASCII are gathered in m_present.
    TTable<std::uint8_t> m_asciiSeen;
    bool m_asciiMarked = false; // whether a stored name was marked in m_asciiSeen
};

// The name index of a medium, CDnnnnnn.IDX beside its data file: the set of the three-byte
// sequences (trigrams) of its directory and file names as a search compares them without case
// (a-z as A-Z, ä ö ü as Ä Ö Ü), hashed into a bit table. It only ever tells that a medium holds
// no name containing a term; a medium that may hold one is searched as before. The file is a
// cache: it records the version of the data file it was made from and counts only while the
// data file is unchanged, so a missing, damaged or outdated index (a medium renamed, scanned
// anew, removed and its number taken again) is simply made again.
class TNameIndex {
public:
    // The index of the names of a medium read by ReadMediumIndex with the default options (the
    // names a search across media compares).
    void Build(const TMediumIndex& medium);
    // The index of the names gathered, the same as Build from the data file they were written to.
    void Build(const TNameIndexBuilder& names);
    // False only when no name of the medium contains term (without case); true for terms
    // shorter than three bytes and for terms holding a zero byte, which no name holds.
    bool MayHold(std::string_view term) const;
    bool operator==(const TNameIndex&) const = default;

    // Reads the index beside dataPath; false when it is missing, damaged or was not made from
    // the data file as it is now (the index is then empty). May throw std::bad_alloc, like Build
    // and Save.
    bool Load(std::string_view dataPath);
    // Writes the index beside dataPath as made from the data file in the version given: into a
    // file no one else sees, forced to disk, put in place of any older index.
    bool Save(std::string_view dataPath, const platform::FileVersion& dataVersion) const;

private:
    unsigned m_bitsLog2 = 0; // 0: empty, holds nothing
    std::vector<std::uint64_t> m_bits;
};

// Makes the index of a data file anew from the file (after it was written or changed); false
// when the data file cannot be read whole or changed meanwhile, or the index cannot be written.
// A stale index stays harmless either way.
bool RefreshNameIndex(std::string_view dataPath);
