/*
 * Checks how the settings record is read from VOLUTRAK.INI and written back. Loading is tested by
 * writing a short INI text to a temporary drive and comparing one field, or the whole record, with
 * the expected values. Saving is checked through the INI reader, the raw text and a second load.
 * Positions and sizes are judged against a fixed screen size, so the results do not depend on the
 * machine.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "mainwin/Settings.h"
#include "platform/DosFile.h"
#include "platform/Profile.h"
#include "tests/support/TempDrive.h"

namespace {

constexpr TScreenSize kScreen{1024, 768};

// Spelled out here instead of being taken from LoadSettings, so a changed default shows up as a
// failure. Fields not set keep the initial values of TSettings.
TSettings Defaults() {
    TSettings s;
    s.WinX = 10;
    s.WinY = 10;
    s.WinW = 620;
    s.WinH = 460;
    s.SplitX = 180;
    s.SplitYL = 50;
    s.SplitYR = 50;
    s.W1 = 120;
    s.W2 = 110;
    s.W3 = 90;
    s.W4 = 80;
    s.Background = true;
    s.Memos = 3;
    s.NameL = "MS Sans Serif";
    s.SizeL = 10;
    s.NameM = "MS Sans Serif";
    s.SizeM = 8;
    s.SearchFiles = true;
    s.SearchDirs = true;
    return s;
}

class SettingsTest : public ::testing::Test {
protected:
    // Declared before m_programDir, whose initializer calls it; members are initialized in the
    // order of their declaration.
    testsupport::TempDrive m_drive{'K'};
    std::string m_programDir = m_drive.Dos();

    TSettings Load(const std::string& ini) {
        m_drive.WriteFile("VOLUTRAK.INI", ini);
        TSettings s;
        EXPECT_TRUE(LoadSettings(m_programDir, s, kScreen));
        return s;
    }
};

TEST_F(SettingsTest, MissingFileGivesEveryDefault) {
    TSettings s;
    // A value other than the default shows that loading overwrites the record even without a file,
    // which counts as success.
    s.WinX = 99;
    EXPECT_TRUE(LoadSettings(m_programDir, s, kScreen));
    EXPECT_EQ(s, Defaults());
}

struct RuleCase {
    const char* Ini;
    std::function<int(const TSettings&)> Field;
    int Expected;
};

TEST_F(SettingsTest, TheShippedSettingsFileHoldsTheDefaults) {
    std::ifstream in(VOLUTRAK_DEFAULT_INI, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // If the file could not be opened the text would be empty, and an INI without keys also gives
    // the defaults, so the comparison below would prove nothing.
    ASSERT_FALSE(text.str().empty());
    EXPECT_EQ(Load(text.str()), Defaults());
}

TEST_F(SettingsTest, ReadingRules) {
    const auto winX = [](const TSettings& s) { return s.WinX; };
    const auto winY = [](const TSettings& s) { return s.WinY; };
    const auto winW = [](const TSettings& s) { return s.WinW; };
    const auto winH = [](const TSettings& s) { return s.WinH; };
    // A splitter below its minimum is raised to it, 20 to 30, while one above its maximum falls
    // back to the default. The maximum follows the accepted window size: WIN_W=2000 is replaced by
    // 620, so SplitX=600 is too large.
    const auto splitX = [](const TSettings& s) { return s.SplitX; };
    // Here the maximum is the window height less 120. A height of 460 admits 340 but not 341; a
    // height of 100 gives -20, so even the minimum of 15 is too large and the default 50 is taken.
    const auto splitYL = [](const TSettings& s) { return s.SplitYL; };
    const auto splitYR = [](const TSettings& s) { return s.SplitYR; };
    // Unlike the splitters, a column that is too narrow is not raised to the minimum: 49 gives the
    // default 120, not 50.
    const auto w1 = [](const TSettings& s) { return s.W1; };
    const auto w2 = [](const TSettings& s) { return s.W2; };
    const auto w4 = [](const TSettings& s) { return s.W4; };
    // A leading letter is taken in upper case, so "e:" gives 'E'. A digit, an empty value or a
    // letter outside ASCII gives 0.
    const auto drive = [](const TSettings& s) { return int(s.Drive); };
    const auto bgnd = [](const TSettings& s) { return int(s.Background); };
    // Only the low part of the number is kept: 258 is 256 + 2 and gives 2, just as 0x103 gives 3
    // for the style.
    const auto memos = [](const TSettings& s) { return int(s.Memos); };
    const auto sizeL = [](const TSettings& s) { return int(s.SizeL); };
    const auto styleL = [](const TSettings& s) { return int(s.StyleL); };
    // A size out of range gives 10, as for the list font, although a missing SIZE_M gives 8.
    const auto sizeM = [](const TSettings& s) { return int(s.SizeM); };
    const auto styleM = [](const TSettings& s) { return int(s.StyleM); };
    // Packs the flags as 1, 2 and 4, the same numbering that WHERE uses in the file.
    const auto where = [](const TSettings& s) {
        return (s.SearchFiles ? 1 : 0) + (s.SearchDirs ? 2 : 0) + (s.SearchRemarks ? 4 : 0);
    };
    const auto options = [](const TSettings& s) {
        return (s.WholeWord ? 1 : 0) + (s.MatchCase ? 2 : 0) + (s.OnlyBelow ? 4 : 0);
    };
    const std::vector<RuleCase> cases = {
        {"[Inits]\nWIN_X=924\n", winX, 924}, // screen width - 100
        {"[Inits]\nWIN_X=925\n", winX, 10},
        {"[Inits]\nWIN_X=-1\n", winX, 10},
        {"[Inits]\nWIN_X=0x20\n", winX, 32},
        {"[Inits]\nWIN_X=12abc\n", winX, 10},
        {"[Inits]\nWIN_X=65546\n", winX, 10}, // checked before it is narrowed
        {"[Inits]\nWIN_Y=668\n", winY, 668},
        {"[Inits]\nWIN_Y=669\n", winY, 10},
        {"[Inits]\nWIN_W=1024\n", winW, 1024},
        {"[Inits]\nWIN_W=2000\n", winW, 620},
        {"[Inits]\nWIN_H=769\n", winH, 460},
        {"[Inits]\nWIN_H=0\n", winH, 0},
        {"[Inits]\nSplitX=20\n", splitX, 30},
        {"[Inits]\nSplitX=580\nWIN_W=620\n", splitX, 580},
        {"[Inits]\nSplitX=700\nWIN_W=620\n", splitX, 180},
        {"[Inits]\nWIN_W=2000\nSplitX=600\n", splitX, 180}, // against the accepted width 620
        {"[Inits]\nWIN_W=900\nSplitX=600\n", splitX, 600},
        {"[Inits]\nSplitYL=10\n", splitYL, 15},
        {"[Inits]\nSplitYL=341\n", splitYL, 50}, // above 460 - 120
        {"[Inits]\nSplitYR=340\n", splitYR, 340},
        {"[Inits]\nWIN_H=100\nSplitYR=10\n", splitYR, 50}, // 15 is above 100 - 120
        {"[Inits]\nW1=49\n", w1, 120},
        {"[Inits]\nW1=50\n", w1, 50},
        {"[Inits]\nW1=1201\n", w1, 120},
        {"[Inits]\nW2=29\n", w2, 110},
        {"[Inits]\nW4=1200\n", w4, 1200},
        {"[Inits]\nDRIVE=e:\n", drive, 'E'},
        {"[Inits]\nDRIVE=Z\n", drive, 'Z'},
        {"[Inits]\nDRIVE=1\n", drive, 0},
        {"[Inits]\nDRIVE=\n", drive, 0},
        {"[Inits]\nDRIVE=\xc3\xa4\n", drive, 0},
        {"[Inits]\nBGND=0\n", bgnd, 0},
        {"[Inits]\nBGND=5\n", bgnd, 1},
        {"[Inits]\nBGND=ja\n", bgnd, 1},
        {"[Inits]\nMEMOS=258\n", memos, 2},
        {"[Inits]\nMEMOS=0x1\n", memos, 1},
        {"[Fonts]\nSIZE_L=14\n", sizeL, 14},
        {"[Fonts]\nSIZE_L=15\n", sizeL, 10},
        {"[Fonts]\nSIZE_L=7\n", sizeL, 10},
        {"[Fonts]\nSTYLE_L=0x103\n", styleL, 3},
        {"[Fonts]\nSIZE_M=20\n", sizeM, 10},
        {"[Fonts]\nSIZE_M=9\n", sizeM, 9},
        {"[Fonts]\nSTYLE_M=2\n", styleM, 2},
        {"[Search]\nWHERE=7\n", where, 7},
        {"[Search]\nWHERE=1\n", where, 1},
        {"[Search]\nWHERE=0\n", where, 0},
        {"[Search]\nWHERE=x\n", where, 3},
        {"[Search]\nWORDS=1\nCASE=2\nFROM=0\n", options, 3},
        {"[search]\nfrom=1\n", options, 4}, // sections and keys in any case
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Ini);
        EXPECT_EQ(c.Field(Load(c.Ini)), c.Expected);
    }
}

TEST_F(SettingsTest, FaceNamesKeepAtMost31BytesWithoutSplittingACharacter) {
    const std::string longName(40, 'A');
    // 30 ASCII letters and a two-byte letter: the letter does not fit into 31 bytes.
    const std::string umlautAtEnd = std::string(30, 'B') + "\xc3\xbc" + "C";
    // The two-byte letter would occupy bytes 31 and 32, so a plain cut at 31 would leave half of
    // it; the name ends after the 30 letters before it.
    const TSettings s = Load("[Fonts]\nNAME_L=" + longName + "\nNAME_M=" + umlautAtEnd + "\n");
    EXPECT_EQ(s.NameL, std::string(31, 'A'));
    EXPECT_EQ(s.NameM, std::string(30, 'B'));
}

TEST_F(SettingsTest, UnreadableFileLeavesTheRecordZeroButTheFonts) {
    m_drive.MakeDir("VOLUTRAK.INI"); // exists, cannot be read as a file
    TSettings s;
    // Must be gone after the call: unlike a missing file, an unreadable one returns false and
    // leaves the initial values of TSettings instead of the defaults.
    s.WinW = 500;
    EXPECT_FALSE(LoadSettings(m_programDir, s, kScreen));
    TSettings expected;
    expected.NameL = "MS Sans Serif";
    expected.SizeL = 10;
    expected.NameM = "MS Sans Serif";
    expected.SizeM = 8;
    EXPECT_EQ(s, expected);
}

TEST_F(SettingsTest, SaveWritesAll24KeysInTableOrderAndReadsBack) {
    // The values changed below lie within the limits applied on loading; otherwise the second load
    // would correct them and the records would differ.
    TSettings s = Defaults();
    s.WinX = 40;
    s.Drive = 'E';
    s.Background = false;
    s.Memos = 2;
    s.NameL = "DejaVu Sans";
    s.StyleM = 3;
    s.SearchFiles = false;
    s.WholeWord = true;
    ASSERT_TRUE(SaveSettings(m_programDir, s));

    platform::TIniFile ini(SettingsFileName(m_programDir));
    EXPECT_EQ(
        ini.ReadSection("Inits"),
        (std::vector<std::string>{"WIN_X", "WIN_Y", "WIN_W", "WIN_H", "SplitX", "SplitYL",
                                  "SplitYR", "W1", "W2", "W3", "W4", "DRIVE", "BGND", "MEMOS"}));
    EXPECT_EQ(ini.ReadSection("Fonts"), (std::vector<std::string>{"NAME_L", "SIZE_L", "STYLE_L",
                                                                  "NAME_M", "SIZE_M", "STYLE_M"}));
    EXPECT_EQ(ini.ReadSection("Search"),
              (std::vector<std::string>{"WHERE", "WORDS", "CASE", "FROM"}));
    EXPECT_EQ(ini.ReadString("Inits", "DRIVE", "?"), "E");
    EXPECT_EQ(ini.ReadString("Inits", "BGND", "?"), "0");
    EXPECT_EQ(ini.ReadString("Search", "WORDS", "?"), "1");
    EXPECT_EQ(ini.ReadString("Search", "WHERE", "?"), "2");

    TSettings back;
    ASSERT_TRUE(LoadSettings(m_programDir, back, kScreen));
    EXPECT_EQ(back, s);
}

TEST_F(SettingsTest, WhereIsWrittenFromTheSearchFlags) {
    struct Case {
        bool Files, Dirs, Remarks;
        const char* Expected;
    };
    // Remarks take precedence: with that flag set, 4 is written whether the other two are both set
    // or both clear. Without it the value is 1 for files plus 2 for directories.
    for (const Case c : {Case{true, true, true, "4"}, Case{false, false, true, "4"},
                         Case{true, false, false, "1"}, Case{false, true, false, "2"},
                         Case{true, true, false, "3"}, Case{false, false, false, "0"}}) {
        TSettings s = Defaults();
        s.SearchFiles = c.Files;
        s.SearchDirs = c.Dirs;
        s.SearchRemarks = c.Remarks;
        ASSERT_TRUE(SaveSettings(m_programDir, s));
        EXPECT_EQ(
            platform::TIniFile(SettingsFileName(m_programDir)).ReadString("Search", "WHERE", ""),
            c.Expected);
    }
}

TEST_F(SettingsTest, SaveKeepsForeignLinesAndComments) {
    m_drive.WriteFile("VOLUTRAK.INI", "; mine\n[Other]\nKey=Value\n[Inits]\nWIN_X=30\nEXTRA=1\n");
    ASSERT_TRUE(SaveSettings(m_programDir, Defaults()));
    const std::string text = m_drive.ReadFile("VOLUTRAK.INI");
    // Position 0 makes rfind a prefix test. WIN_X changes from 30 to 10 in its place, below the
    // untouched comment and the foreign section.
    EXPECT_EQ(text.rfind("; mine\n[Other]\nKey=Value\n[Inits]\nWIN_X=10\n", 0), 0u) << text;
    EXPECT_NE(text.find("EXTRA=1"), std::string::npos);
}

TEST_F(SettingsTest, SaveReportsAFailedWrite) {
    EXPECT_FALSE(SaveSettings(m_drive.Dos("MISSING\\"), Defaults()));
    EXPECT_FALSE(m_drive.Exists("MISSING"));
}

TEST_F(SettingsTest, SaveDoesNotReplaceAFileThatCannotBeRead) {
    // A directory of that name makes the path exist without being readable. Saving must then fail
    // and leave it in place.
    m_drive.MakeDir("VOLUTRAK.INI");
    EXPECT_FALSE(SaveSettings(m_programDir, Defaults()));
    EXPECT_TRUE(platform::DirectoryExists(SettingsFileName(m_programDir)));
}

} // namespace
