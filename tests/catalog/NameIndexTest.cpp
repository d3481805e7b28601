#include "catalog/NameIndex.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "catalog/EntryRecord.h"
#include "platform/Charset.h"

namespace {

// Every character U+0080..U+00FF once, as C3 or C2 and its second byte.
std::string LatinLetters() {
    std::string letters;
    for (unsigned lead : {0xC2u, 0xC3u})
        for (unsigned second = 0x80; second <= 0xBF; ++second) {
            letters += static_cast<char>(lead);
            letters += static_cast<char>(second);
        }
    return letters;
}

// A name as an add gives it, from the record it was just written to: bytes follow it, no zeros.
void AddStoredName(TNameIndexBuilder& names, std::string_view name) {
    std::string room(name);
    room.append(TNameIndexBuilder::kStoredNameSlack, 'q');
    names.AddStoredName(std::string_view(room).substr(0, name.size()));
}

// The index of one name as an add gathers it and as a search compares it when read back.
TNameIndex IndexOfStoredName(std::string_view name) {
    TNameIndexBuilder names;
    AddStoredName(names, name);
    TNameIndex index;
    index.Build(names);
    return index;
}

// The same from a run of names as the scan list keeps them: each ends with a zero byte.
TNameIndex IndexOfStoredRun(const std::vector<std::string_view>& names) {
    std::string run;
    for (const std::string_view name : names)
        run.append(name).push_back('\0');
    run.append(TNameIndexBuilder::kStoredNameSlack, '\0');
    TNameIndexBuilder builder;
    builder.AddStoredNames(
        std::string_view(run).substr(0, run.size() - TNameIndexBuilder::kStoredNameSlack));
    TNameIndex index;
    index.Build(builder);
    return index;
}

TNameIndex IndexOfShownNames(const std::vector<std::string_view>& names) {
    TNameIndexBuilder builder;
    for (const std::string_view name : names) {
        char shown[platform::ShownNameRoom(kMaxRecordName)];
        builder.AddShownName(std::string_view(shown, platform::ShownNameInto(name, true, shown)));
    }
    TNameIndex index;
    index.Build(builder);
    return index;
}

} // namespace

// The trigrams an add gathers from stored names are those of the names as a search compares
// them: ASCII of every length around the eight bytes read at once, umlauts and the other
// letters of U+0080..U+00FF, characters beyond them, names that are not UTF-8 (code page 850)
// and names cut to the record's length.
TEST(NameIndexTest, StoredNamesGiveTheTrigramsOfTheNamesAsShown) {
    const std::string names[] = {"",
                                 "a",
                                 "ab",
                                 "abc",
                                 "Abcd",
                                 "x.y",
                                 "README.TXT",
                                 "1234567",
                                 "Makefile",
                                 "abcdefghi",
                                 "Zz Yy Xx Ww Vv!",
                                 "0123456789abcdef",
                                 "ABCDEFGHIJKLMNOPQ",
                                 "[~`{@}]^_|",
                                 "\xC3\x84rger",
                                 "\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x84\xC3\x96\xC3\x9C\xC3\x9F",
                                 "Gr\xC3\xB6\xC3\x9F"
                                 "e.txt",
                                 "\xC3\x89tude",
                                 "\xC3\x89",
                                 "x\xC3\xA4",
                                 "caf\xC3\xA9s",
                                 LatinLetters(),
                                 "\xC3\x97\xC3\xB7 \xC3\x9E\xC3\xBE",
                                 "\xC3",
                                 "ab\xC3",
                                 "\xC3\xC3\xA4",
                                 "ab\xC3z",
                                 "\xA4\xC3",
                                 "\x8ESSEN",
                                 "\xE9t\xE9",
                                 "\xC3\xA4 \xE9t\xE9",
                                 "ab\xCEz",
                                 "\x84rger \x81"
                                 "ber",
                                 "\xCE\xA9mega",
                                 "\xC4\xB0stanbul",
                                 "\xE2\x84\xAA"
                                 "elvin",
                                 "x\xF0\x9F\x98\x80y",
                                 std::string("a\0bcd", 5),
                                 std::string(253, 'x') + "\xC3\xA4",
                                 std::string(254, 'y') + "\xC3\x9C",
                                 std::string(300, 'z'),
                                 std::string(120, 'a') + LatinLetters()};
    std::vector<std::string_view> all;
    for (const std::string& name : names) {
        const std::string_view stored = platform::CutUtf8(name, kMaxRecordName);
        const TNameIndex shown = IndexOfShownNames({stored});
        EXPECT_TRUE(IndexOfStoredName(stored) == shown) << name;
        if (stored.find('\0') != std::string_view::npos) continue; // a run's names have none
        EXPECT_TRUE(IndexOfStoredRun({stored}) == shown) << name;
        all.push_back(stored);
    }
    EXPECT_TRUE(IndexOfStoredRun(all) == IndexOfShownNames(all));
}

TEST(NameIndexTest, HoldsTheFoldedTrigramsOfItsNamesAndAnyTermWithAZeroByte) {
    TNameIndexBuilder names;
    for (const char* name : {"Gr\xC3\xB6\xC3\x9F"
                             "e.txt",
                             "\xC3\x89tude", "readme"})
        AddStoredName(names, name);
    TNameIndex index;
    index.Build(names);
    for (const char* term : {"GR\xC3\x96\xC3\x9F", "gr\xC3\xB6", "\xC3\xA9tu", "READ", "E.T", "ab"})
        EXPECT_TRUE(index.MayHold(term)) << term;
    for (const char* term : {"\xC3\x89tu", "rea d", "txt!", "EAD M"})
        EXPECT_FALSE(index.MayHold(term)) << term;
    EXPECT_TRUE(index.MayHold(std::string_view("a\0b", 3)));
}
