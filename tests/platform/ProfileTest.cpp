/*
 * Checks how settings files are parsed, edited and saved, from text in memory up to the file on
 * disk. The ProfileText tests work on strings alone: a text is parsed, searched or changed with
 * Set, and Render gives the bytes to compare. The ProfileFileTest tests use a temporary drive and
 * go through TIniFile, which collects changes for UpdateFile, and through the profile functions,
 * where WritePrivateProfileString saves within the call. Several of them also list the drive's
 * root, since a save must leave no file of its own behind.
 */
#include "platform/Profile.h"
#include "platform/ProfileText.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/DosFile.h"
#include "tests/support/FileCallFaults.h"
#include "tests/support/TempDrive.h"
#include "tests/support/Unprivileged.h"
#include "tests/support/WriteFailure.h"

namespace {

using platform::GetPrivateProfileInt;
using platform::GetPrivateProfileString;
using platform::ProfileInteger;
using platform::ProfileText;
using platform::TIniFile;
using platform::WritePrivateProfileString;
using testsupport::RunUnprivileged;
using testsupport::UnprivilegedOutcome;
using EditResult = platform::ProfileText::EditResult;

// A settings file as a user may have left it: foreign lines, comments, odd spacing and case,
// quotes, a duplicate section and key, a key before the first section.
constexpr const char* kMixedFile = "stray=before any section\r\n"
                                   "; comment\r\n"
                                   "[Inits]\r\n"
                                   "  win_x =  12  \r\n"
                                   "WIN_X=99\r\n"
                                   "; WIN_Y=5\r\n"
                                   "no equals sign\r\n"
                                   "Quoted=\"  spaced  \"\r\n"
                                   "Single='x'\r\n"
                                   "Unmatched=\"x'\r\n"
                                   "Empty=\r\n"
                                   "Inline=5 ; not a comment\r\n"
                                   "\r\n"
                                   "[ fonts ] trailing text\r\n"
                                   "NAME_L=MS Sans Serif\r\n"
                                   "Gr\xC3\x96\xC3\x9F"
                                   "E=umlaut key\r\n"
                                   "[INITS]\r\n"
                                   "WIN_Y=7\r\n";

// A lookup ends with the first section of the name: WIN_Y stands in the second [INITS] and is not
// found. Within the section the first of two equal keys wins, so WIN_X is 12 and not 99. One pair
// of matching quotes is taken off and the spaces inside them stay, while a value with unmatched
// quotes is returned as it stands.
TEST(ProfileTextTest, LookupIsCaseInsensitiveTrimmedAndTakesTheFirstOccurrence) {
    const ProfileText text(kMixedFile);
    const std::pair<std::pair<const char*, const char*>, std::optional<std::string>> cases[] = {
        {{"Inits", "WIN_X"}, "12"},
        {{"INITS", "Win_X"}, "12"},
        {{" inits ", " win_x "}, "12"},
        {{"Inits", "WIN_Y"}, std::nullopt}, // only in a comment and in the second [INITS]
        {{"Inits", "Quoted"}, "  spaced  "},
        {{"Inits", "Single"}, "x"},
        {{"Inits", "Unmatched"}, "\"x'"},
        {{"Inits", "Empty"}, ""},
        {{"Inits", "Inline"}, "5 ; not a comment"},
        {{"Inits", "no equals sign"}, std::nullopt},
        {{"Inits", "NAME_L"}, std::nullopt},
        {{"Fonts", "name_l"}, "MS Sans Serif"},
        {{"Fonts", "gr\xC3\xB6\xC3\x9F"
                   "e"},
         "umlaut key"},
        {{"Inits", "stray"}, std::nullopt},
        {{"", "stray"}, std::nullopt},
        {{"Search", "WHERE"}, std::nullopt},
        {{"Inits", ""}, std::nullopt},
    };
    for (const auto& [where, expected] : cases)
        EXPECT_EQ(text.Find(where.first, where.second), expected)
            << where.first << " / " << where.second;
}

// Both spellings of WIN_X are listed, as duplicates are not merged here. Comments and the line
// without an equals sign give no key, and the second [INITS] adds nothing.
TEST(ProfileTextTest, KeysInFileOrderAsSpelled) {
    const ProfileText text(kMixedFile);
    EXPECT_EQ(text.Keys("inits"), (std::vector<std::string>{"win_x", "WIN_X", "Quoted", "Single",
                                                            "Unmatched", "Empty", "Inline"}));
    EXPECT_EQ(text.Keys("Fonts"), (std::vector<std::string>{"NAME_L", "Gr\xC3\x96\xC3\x9F"
                                                                      "E"}));
    EXPECT_TRUE(text.Keys("Missing").empty());
}

TEST(ProfileTextTest, UnchangedTextRendersByteForByte) {
    // Covers what a parser that splits and rejoins lines could lose: mixed line ends, a missing
    // last one, a lone carriage return, a byte order mark and a NUL byte. The NUL case passes its
    // length, because a string built from the bare literal would stop at the NUL.
    const std::string inputs[] = {
        kMixedFile,
        "",
        "[A]\nx=1\n",
        "[A]\r\nx=1\nmixed\r\n\r\n",
        "[A]\r\nno final line end",
        "\xEF\xBB\xBF[A]\r\nx=1\r\n",
        "lone\rcarriage return\r\n\n\n",
        std::string("nul\0byte\r\n", 11),
    };
    for (const std::string& input : inputs)
        EXPECT_EQ(ProfileText(input).Render(), input);
}

TEST(ProfileTextTest, ByteOrderMarkDoesNotHideTheFirstSection) {
    const ProfileText text("\xEF\xBB\xBF[Inits]\r\nWIN_X=3\r\n");
    EXPECT_EQ(text.Find("Inits", "WIN_X"), "3");
}

// One call of Set on a text of its own. For Unchanged and Refused the text after equals the text
// before, which shows that such an edit leaves no trace.
struct EditCase {
    // Printed when the case fails, to tell the rows apart.
    const char* name;
    std::string before;
    const char* section;
    const char* key;
    const char* value;
    EditResult result;
    // The whole rendered text, so a change to any other line is noticed too.
    std::string after;
};

TEST(ProfileTextTest, EditsChangeOnlyTheirOwnLine) {
    // The base text of many rows. Its odd spacing shows which lines were rewritten, and the two
    // blank lines at the end of [Inits] show where a new key is put.
    const std::string file = "; settings\r\n"
                             "[Inits]\r\n"
                             "win_x = 5\r\n"
                             "; keep me\r\n"
                             "Foo = bar \r\n"
                             "\r\n"
                             "\r\n"
                             "[Other]\r\n"
                             "x=1\r\n";
    // A changed line is written again as key=value without spaces around the sign, but with the
    // key spelled as in the file: setting WIN_X to 10 turns "win_x = 5" into "win_x=10". Section
    // and key are trimmed, whereas the value is kept as given, so " v" is written as "k= v". Names
    // or values that would read back as something else, such as a key starting with a semicolon or
    // a value with a line break, are refused.
    const EditCase cases[] = {
        {"existing key keeps its spelling and place", file, "INITS", "WIN_X", "10",
         EditResult::Changed,
         "; settings\r\n[Inits]\r\nwin_x=10\r\n; keep me\r\nFoo = bar \r\n\r\n\r\n[Other]\r\n"
         "x=1\r\n"},
        {"same value leaves the line as it is", file, "Inits", "foo", "bar", EditResult::Unchanged,
         file},
        {"new key before the trailing blank lines", file, "Inits", "NEW", "1", EditResult::Changed,
         "; settings\r\n[Inits]\r\nwin_x = 5\r\n; keep me\r\nFoo = bar \r\nNEW=1\r\n\r\n\r\n"
         "[Other]\r\nx=1\r\n"},
        {"new key in the last section", file, "other", "y", "", EditResult::Changed,
         file + "y=\r\n"},
        {"new section at the end, after a blank line", file, "Search", "WHERE", "3",
         EditResult::Changed, file + "\r\n[Search]\r\nWHERE=3\r\n"},
        {"new section after a blank last line", "[A]\r\nx=1\r\n\r\n", "B", "y", "2",
         EditResult::Changed, "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n"},
        {"new file is written with CR LF", "", "Inits", "WIN_X", "10", EditResult::Changed,
         "[Inits]\r\nWIN_X=10\r\n"},
        {"LF file gets LF lines", "[A]\nx=1\n", "A", "y", "2", EditResult::Changed,
         "[A]\nx=1\ny=2\n"},
        {"last line without line end gets one", "[A]\r\nx=1", "A", "y", "2", EditResult::Changed,
         "[A]\r\nx=1\r\ny=2\r\n"},
        {"section without keys", "[A]\r\n\r\n[B]\r\n", "a", "k", "v", EditResult::Changed,
         "[A]\r\nk=v\r\n\r\n[B]\r\n"},
        {"duplicate section: the first one is edited", "[A]\r\nx=1\r\n[a]\r\nx=2\r\n", "A", "x",
         "3", EditResult::Changed, "[A]\r\nx=3\r\n[a]\r\nx=2\r\n"},
        {"names are trimmed", "", " A ", " k ", " v", EditResult::Changed, "[A]\r\nk= v\r\n"},
        {"quoted value replaced by the plain one", "[A]\r\nk=\"v\"\r\n", "A", "k", "v",
         EditResult::Changed, "[A]\r\nk=v\r\n"},
        {"line break in a value", file, "Inits", "Foo", "a\r\n[Evil]", EditResult::Refused, file},
        {"line feed in a value", file, "Inits", "Foo", "a\nb", EditResult::Refused, file},
        {"equals sign in a key", file, "Inits", "a=b", "1", EditResult::Refused, file},
        {"key that reads as a comment", file, "Inits", ";k", "1", EditResult::Refused, file},
        {"key that reads as a section", file, "Inits", "[k", "1", EditResult::Refused, file},
        {"empty key", file, "Inits", "  ", "1", EditResult::Refused, file},
        {"bracket in a section", file, "A]B", "k", "1", EditResult::Refused, file},
        {"empty section", file, "", "k", "1", EditResult::Refused, file},
        {"line break in a section", file, "A\nB", "k", "1", EditResult::Refused, file},
    };
    // Each row parses its own text, so no edit carries over into the next.
    for (const EditCase& c : cases) {
        ProfileText text(c.before);
        EXPECT_EQ(text.Set(c.section, c.key, c.value), c.result) << c.name;
        EXPECT_EQ(text.Render(), c.after) << c.name;
    }
}

// The second Set names the section in another case and must land in the same [Fonts] instead of
// opening a new one. Parsing the rendered text again shows that the written form means the same to
// the reader.
TEST(ProfileTextTest, WrittenValuesReadBack) {
    ProfileText text;
    text.Set("Fonts", "NAME_L",
             "Arial Gr\xC3\xB6\xC3\x9F"
             "e");
    text.Set("fonts", "size_l", "10");
    text.Set("Inits", "WIN_X", "-4");
    const ProfileText reread(text.Render());
    EXPECT_EQ(reread.Find("FONTS", "Name_L"), "Arial Gr\xC3\xB6\xC3\x9F"
                                              "e");
    EXPECT_EQ(reread.Find("Fonts", "SIZE_L"), "10");
    EXPECT_EQ(reread.Find("Inits", "WIN_X"), "-4");
    EXPECT_EQ(reread.Keys("Fonts"), (std::vector<std::string>{"NAME_L", "size_l"}));
}

// The whole text, apart from surrounding spaces, must be a number that fits a 32-bit int; there is
// no reading of a leading part, so "12abc" is nothing rather than 12. A sign may precede the
// hexadecimal prefix, so "-0x10" is -16. Hexadecimal values do not wrap into negative ones:
// 0x7FFFFFFF is the largest and 0x80000000 is rejected. The smallest int is spelled as a
// subtraction because 2147483648 is no int literal.
TEST(ProfileTextTest, NumbersAreDecimalOrHexadecimalAndNothingElse) {
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"12", 12},
        {"-5", -5},
        {"+7", 7},
        {"0", 0},
        {"007", 7},
        {" 42 ", 42},
        {"0x1F", 31},
        {"0X1f", 31},
        {"-0x10", -16},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"0x7FFFFFFF", 2147483647},
        {"12abc", std::nullopt},
        {"1 2", std::nullopt},
        {"1.5", std::nullopt},
        {"abc", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"0x", std::nullopt},
        {"0x1G", std::nullopt},
        {"$1F", std::nullopt},
        {"1F", std::nullopt},
        {"--1", std::nullopt},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"0x80000000", std::nullopt},
        {"99999999999999999999999", std::nullopt},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(ProfileInteger(value), expected) << '"' << value << '"';
}

// A temporary drive holding the profile file "K:\\VOLUTRAK.INI".
class ProfileFileTest : public ::testing::Test {
protected:
    // The names in the drive's root, to see that no temporary file is left behind.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_drive.HostDir()))
            names.push_back(entry.path().filename().string());
        // A directory iterator has no fixed order, so the names are sorted to compare with a
        // literal list.
        std::sort(names.begin(), names.end());
        return names;
    }

    // Must stay declared before m_path, whose initializer calls it; members are initialized in the
    // order of their declaration.
    testsupport::TempDrive m_drive{'K'};
    const std::string m_path = m_drive.Dos("VOLUTRAK.INI");
};

TEST_F(ProfileFileTest, MissingFileGivesDefaultsAndIsNoError) {
    // A missing directory reads just like a missing file. The two differ only in writing, which is
    // tried for the directory further down.
    for (const std::string& path : {m_path, m_drive.Dos("NO\\SUCH\\DIR.INI")}) {
        EXPECT_EQ(GetPrivateProfileString("Inits", "DRIVE", "def", path), "def");
        EXPECT_EQ(GetPrivateProfileInt("Inits", "WIN_X", 10, path), 10);
        TIniFile ini(path);
        EXPECT_FALSE(ini.Failed());
        EXPECT_EQ(ini.ReadString("Fonts", "NAME_L", "MS Sans Serif"), "MS Sans Serif");
        EXPECT_EQ(ini.ReadInteger("Fonts", "SIZE_M", 8), 8);
        EXPECT_TRUE(ini.ReadBool("Inits", "BGND", true));
        EXPECT_FALSE(ini.ReadBool("Search", "CASE", false));
        EXPECT_FALSE(ini.ValueExists("Inits", "WIN_X"));
        EXPECT_TRUE(ini.ReadSection("Inits").empty());
        EXPECT_TRUE(ini.UpdateFile()); // nothing changed, nothing written
    }
    // Neither reading nor an update without changes may create the file.
    EXPECT_TRUE(Names().empty());
    // A file in a directory that does not exist cannot be written.
    EXPECT_FALSE(WritePrivateProfileString("A", "k", "v", m_drive.Dos("NO\\SUCH\\DIR.INI")));
    EXPECT_TRUE(Names().empty());
}

// Sections and keys appear in the order of their first write, with a blank line between sections.
// Booleans are stored as 1 and 0.
TEST_F(ProfileFileTest, FirstSaveWritesTheWholeFileWithCrLf) {
    TIniFile ini(m_path);
    ini.WriteInteger("Inits", "WIN_X", 10);
    ini.WriteInteger("Inits", "WIN_Y", -3);
    ini.WriteString("Inits", "DRIVE", "E");
    ini.WriteBool("Inits", "BGND", true);
    ini.WriteString("Fonts", "NAME_L", "MS Sans Serif");
    ini.WriteBool("Search", "CASE", false);
    ini.WriteInteger("inits", "win_x", 12); // changes the key written before
    ASSERT_TRUE(ini.UpdateFile());
    // WIN_X has its later value 12 at its first place and in its first spelling, although the last
    // write named it in lower case.
    EXPECT_EQ(m_drive.ReadFile("VOLUTRAK.INI"), "[Inits]\r\nWIN_X=12\r\nWIN_Y=-3\r\nDRIVE=E\r\n"
                                                "BGND=1\r\n\r\n[Fonts]\r\nNAME_L=MS Sans Serif\r\n"
                                                "\r\n[Search]\r\nCASE=0\r\n");
    EXPECT_EQ(Names(), (std::vector<std::string>{"VOLUTRAK.INI"}));

    const TIniFile reread(m_path);
    EXPECT_EQ(reread.ReadInteger("INITS", "Win_Y", 0), -3);
    EXPECT_EQ(reread.ReadSection("inits"),
              (std::vector<std::string>{"WIN_X", "WIN_Y", "DRIVE", "BGND"}));
    EXPECT_TRUE(reread.ValueExists("Fonts", "name_l"));
}

// Each WritePrivateProfileString call saves on its own, so the three edits build on one another in
// the file. The file uses bare line feeds, and the added lines and the new section must follow
// suit.
TEST_F(ProfileFileTest, WritesKeepForeignLinesAndTheFilesLineEnds) {
    m_drive.WriteFile("VOLUTRAK.INI", "; my notes\n"
                                      "[Inits]\n"
                                      "WIN_X = 0x1F\n"
                                      "Mine=keep\n"
                                      "\n"
                                      "[Foreign]\n"
                                      "x=1\n");
    // The stored 0x1F is read as 31. The default of 7 would show that the hexadecimal form was not
    // understood.
    EXPECT_EQ(GetPrivateProfileInt("inits", "win_x", 7, m_path), 31);
    EXPECT_EQ(GetPrivateProfileString("Inits", "mine", "", m_path), "keep");
    EXPECT_TRUE(WritePrivateProfileString("Inits", "WIN_X", "40", m_path));
    // A value is stored as any text; whether it is a number matters only when it is read as one.
    EXPECT_TRUE(WritePrivateProfileString("Inits", "WIN_Y", "12abc", m_path));
    EXPECT_TRUE(WritePrivateProfileString("Search", "WHERE", "3", m_path));
    EXPECT_EQ(m_drive.ReadFile("VOLUTRAK.INI"), "; my notes\n"
                                                "[Inits]\n"
                                                "WIN_X=40\n"
                                                "Mine=keep\n"
                                                "WIN_Y=12abc\n"
                                                "\n"
                                                "[Foreign]\n"
                                                "x=1\n"
                                                "\n"
                                                "[Search]\n"
                                                "WHERE=3\n");
    EXPECT_EQ(GetPrivateProfileInt("Inits", "WIN_Y", 10, m_path), 10); // not a number
    EXPECT_EQ(Names(), (std::vector<std::string>{"VOLUTRAK.INI"}));
}

// Anything that does not read as a number, such as "yes" or an empty value, counts like a missing
// key and gives the default. Reading every key with both defaults tells a stored value from a
// default that happens to match.
TEST_F(ProfileFileTest, BooleansAreIntegersOtherThanZero) {
    m_drive.WriteFile("VOLUTRAK.INI", "[S]\r\none=1\r\nzero=0\r\ntwo=2\r\nminus=-1\r\n"
                                      "hexzero=0x0\r\nword=yes\r\nempty=\r\n");
    const TIniFile ini(m_path);
    const std::pair<const char*, std::pair<bool, bool>> cases[] = {
        // key, value read with default false and with default true
        {"one", {true, true}},    {"zero", {false, false}},    {"two", {true, true}},
        {"minus", {true, true}},  {"hexzero", {false, false}}, {"word", {false, true}},
        {"empty", {false, true}}, {"missing", {false, true}},
    };
    for (const auto& [key, expected] : cases) {
        EXPECT_EQ(ini.ReadBool("S", key, false), expected.first) << key;
        EXPECT_EQ(ini.ReadBool("S", key, true), expected.second) << key;
    }
}

TEST_F(ProfileFileTest, FailedWriteLeavesTheOldFileUntouched) {
    const std::string old = "[Inits]\r\nWIN_X=1\r\n; a comment worth keeping\r\n";
    m_drive.WriteFile("VOLUTRAK.INI", old);
    TIniFile ini(m_path);
    ini.WriteInteger("Inits", "WIN_X", 2);
    ini.WriteString("Fonts", "NAME_L", "Arial");
    {
        // Lives only in this block, so the update further down can write again.
        testsupport::WriteFailureAfter diskFull(10);
        EXPECT_FALSE(ini.UpdateFile());
        EXPECT_FALSE(WritePrivateProfileString("Inits", "WIN_Y", "5", m_path));
    }
    // Both attempts failed on the way, so the file must still hold the old text in full and no
    // partly written file may be listed beside it.
    EXPECT_EQ(m_drive.ReadFile("VOLUTRAK.INI"), old);
    EXPECT_EQ(Names(), (std::vector<std::string>{"VOLUTRAK.INI"}));

    // The changes are still pending and reach the file once writing works again.
    ASSERT_TRUE(ini.UpdateFile());
    EXPECT_EQ(m_drive.ReadFile("VOLUTRAK.INI"),
              "[Inits]\r\nWIN_X=2\r\n; a comment worth keeping\r\n\r\n[Fonts]\r\nNAME_L=Arial\r\n");
}

// Whichever call of the save fails, the save reports it and the old file stays; only the
// directory's sync comes after the new file took the old one's place.
TEST_F(ProfileFileTest, EveryFailingCallOfASaveKeepsTheOldFile) {
    const std::string old = "[Inits]\r\nWIN_X=1\r\n; a comment worth keeping\r\n";
    const std::string changed = "[Inits]\r\nWIN_X=2\r\n; a comment worth keeping\r\n";
    m_drive.WriteFile("VOLUTRAK.INI", old);
    bool saved = false;
    // Builds a new TIniFile on every run, so each one starts from the file on disk with the change
    // still to be saved.
    const auto save = [&] {
        TIniFile ini(m_path);
        ini.WriteInteger("Inits", "WIN_X", 2);
        saved = ini.UpdateFile();
    };
    // This run succeeds and only counts the file calls, which gives the range for the failing
    // runs. It also changes the file, hence the old text is put back before they start.
    const int calls = testsupport::CountFileCalls(save);
    ASSERT_TRUE(saved);
    m_drive.WriteFile("VOLUTRAK.INI", old);
    testsupport::ForEachFailingFileCall(
        calls, save, [&](const testsupport::FileCallFailure& failure) {
            EXPECT_FALSE(saved);
            // By the final directory sync the new file already has the name, so the save still
            // reports failure but the changed text is what the file holds. A failure at an earlier
            // call must leave the old text.
            const bool last =
                failure.N == failure.Calls && failure.Call == platform::FileCall::Sync;
            EXPECT_EQ(m_drive.ReadFile("VOLUTRAK.INI"), last ? changed : old);
            EXPECT_EQ(Names(), (std::vector<std::string>{"VOLUTRAK.INI"}));
            // The next run needs the old value again; with WIN_X already 2 there would be nothing
            // to save.
            m_drive.WriteFile("VOLUTRAK.INI", old);
        });
}

TEST_F(ProfileFileTest, FileThatCannotBeReadIsFailedAndNeverReplaced) {
    // Creates a directory under the profile's name, which exists but cannot be read as a file.
    m_drive.MakeDir("VOLUTRAK.INI/inside");
    TIniFile ini(m_path);
    EXPECT_TRUE(ini.Failed());
    EXPECT_EQ(ini.ReadInteger("Inits", "WIN_X", 10), 10);
    // The change is accepted in memory, but the update must refuse it: the old contents are
    // unknown, and a save would replace them with this one key.
    ini.WriteInteger("Inits", "WIN_X", 5);
    EXPECT_FALSE(ini.UpdateFile());
    EXPECT_FALSE(WritePrivateProfileString("Inits", "WIN_X", "5", m_path));
    EXPECT_EQ(GetPrivateProfileString("Inits", "WIN_X", "d", m_path), "d");
    EXPECT_TRUE(m_drive.Exists("VOLUTRAK.INI/inside"));
    EXPECT_EQ(Names(), (std::vector<std::string>{"VOLUTRAK.INI"}));

    // A file its reader may not open is failed too (as root, in an unprivileged child).
    const std::string locked = "[Inits]\r\nWIN_X=3\r\n";
    m_drive.WriteFile("LOCKED.INI", locked);
    // Mode 0 takes away all access, but root is not bound by it, so the checks run under
    // RunUnprivileged.
    ASSERT_EQ(chmod(m_drive.Host("LOCKED.INI").c_str(), 0), 0);
    const std::string lockedPath = m_drive.Dos("LOCKED.INI");
    const UnprivilegedOutcome outcome = RunUnprivileged(m_drive.HostDir(), [&] {
        TIniFile lockedIni(lockedPath);
        EXPECT_TRUE(lockedIni.Failed());
        lockedIni.WriteInteger("Inits", "WIN_X", 4);
        EXPECT_FALSE(lockedIni.UpdateFile());
        EXPECT_FALSE(WritePrivateProfileString("Inits", "WIN_X", "4", lockedPath));
    });
    // Gives read access back so that the comparison below can open the file. It also comes before
    // the skip, so the contents are checked in either case.
    ASSERT_EQ(chmod(m_drive.Host("LOCKED.INI").c_str(), 0644), 0);
    EXPECT_EQ(m_drive.ReadFile("LOCKED.INI"), locked);
    if (outcome == UnprivilegedOutcome::Impossible)
        GTEST_SKIP() << "cannot act as an unprivileged user";
    EXPECT_EQ(outcome, UnprivilegedOutcome::Passed);
}

// Putting a new file in place by rename needs write permission on the directory alone, so the
// file's own read-only mode has to be respected by the save itself.
TEST_F(ProfileFileTest, ReadOnlyFileIsReadButNotReplaced) {
    const std::string old = "[Inits]\r\nWIN_X=3\r\n";
    m_drive.WriteFile("VOLUTRAK.INI", old);
    ASSERT_EQ(chmod(m_drive.Host("VOLUTRAK.INI").c_str(), 0444), 0);
    TIniFile ini(m_path);
    EXPECT_FALSE(ini.Failed());
    EXPECT_EQ(ini.ReadInteger("Inits", "WIN_X", 0), 3);
    ini.WriteInteger("Inits", "WIN_X", 4);
    EXPECT_FALSE(ini.UpdateFile());
    EXPECT_FALSE(WritePrivateProfileString("Inits", "WIN_X", "4", m_path));
    EXPECT_TRUE(WritePrivateProfileString("Inits", "WIN_X", "3", m_path)); // nothing to write
    EXPECT_EQ(m_drive.ReadFile("VOLUTRAK.INI"), old);
    EXPECT_EQ(Names(), (std::vector<std::string>{"VOLUTRAK.INI"}));
}

// The name a save might use for its temporary file is already taken. The save must get by without
// it and leave the leftover unchanged, as it cannot know whose it is.
TEST_F(ProfileFileTest, LeftoverTemporaryFileDoesNotStopSaving) {
    m_drive.WriteFile("VOLUTRAK.INI.~00", "left by a crash");
    EXPECT_TRUE(WritePrivateProfileString("Inits", "WIN_X", "1", m_path));
    EXPECT_EQ(m_drive.ReadFile("VOLUTRAK.INI"), "[Inits]\r\nWIN_X=1\r\n");
    EXPECT_EQ(m_drive.ReadFile("VOLUTRAK.INI.~00"), "left by a crash");
    EXPECT_EQ(Names(), (std::vector<std::string>{"VOLUTRAK.INI", "VOLUTRAK.INI.~00"}));
}

TEST_F(ProfileFileTest, UnchangedProfileIsNotWritten) {
    m_drive.WriteFile("VOLUTRAK.INI", "[Inits]\r\nWIN_X = 10\r\n");
    TIniFile ini(m_path);
    // The stored "WIN_X = 10" already has this value, so despite the different spacing nothing
    // becomes pending. If the update wrote its copy all the same, it would undo the 11 written
    // below.
    ini.WriteInteger("Inits", "WIN_X", 10);
    // Another writer changes the file meanwhile; an update with nothing to write keeps it.
    m_drive.WriteFile("VOLUTRAK.INI", "[Inits]\r\nWIN_X=11\r\n");
    EXPECT_TRUE(ini.UpdateFile());
    EXPECT_EQ(m_drive.ReadFile("VOLUTRAK.INI"), "[Inits]\r\nWIN_X=11\r\n");
}

TEST_F(ProfileFileTest, RefusedEntryIsReportedOnceAndTheRestIsWritten) {
    TIniFile ini(m_path);
    ini.WriteString("Fonts", "NAME_L", "Arial");
    // Written as it is, this value would end its own line and add an [Inits] section with a WIN_X
    // key to the file.
    ini.WriteString("Fonts", "NAME_M", "Arial\r\n[Inits]\r\nWIN_X=1");
    // False stands for the refused NAME_M, yet NAME_L is saved by the same call. The refusal is
    // then forgotten, so the next update has nothing left to report and returns true.
    EXPECT_FALSE(ini.UpdateFile());
    EXPECT_EQ(m_drive.ReadFile("VOLUTRAK.INI"), "[Fonts]\r\nNAME_L=Arial\r\n");
    EXPECT_TRUE(ini.UpdateFile());
    // The direct call has no later update to report through, so it returns false at once and the
    // file keeps its text.
    EXPECT_FALSE(WritePrivateProfileString("Fonts", "NAME_M", "a\nb", m_path));
    EXPECT_EQ(m_drive.ReadFile("VOLUTRAK.INI"), "[Fonts]\r\nNAME_L=Arial\r\n");
}

} // namespace
