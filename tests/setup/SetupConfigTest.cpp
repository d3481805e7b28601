/*
 * Checks the setup program's string table entries, its path rules, its version tests and the list
 * of files it installs. The state under test comes either from LoadSetupStrings or from StateWith,
 * which puts a test's own entries beside the shipped lines that begin with 10. The version and
 * source directory tests only pass values to functions and need no drives; the others use the C:
 * and E: drives of SetupDrives. The last test covers the whole path: configured entries are
 * resolved to targets, their files are found in the source directory and the sizes are added up.
 */
#include <gtest/gtest.h>

#include "platform/DosPath.h"
#include "setup/FileList.h"
#include "setup/ResolvePath.h"
#include "tests/setup/SetupFixture.h"

namespace {

using namespace setuptest;

class SetupConfigTest : public SetupDrives {};

TEST_F(SetupConfigTest, PathEntriesResolveByTheirPrefix) {
    struct Case {
        const char* entry;
        const char* resolved;
    };
    // A recognised prefix is replaced by its directory, and an entry without one is placed below
    // the target directory. Exactly one backslash joins the two, so "\A.TXT" and "A.TXT" give the
    // same result. The text after a | passes through unchanged.
    const Case cases[] = {
        {"INSTDIR\\VOLUTRAK.EXE|V&T Volutrak", "C:\\VOLUTRAK\\VOLUTRAK.EXE|V&T Volutrak"},
        {"WINDOWS\\PROGMAN.INI", "C:\\WINDOWS\\PROGMAN.INI"},
        {"SYSTEM\\CTL3DV2.DL_", "C:\\WINDOWS\\SYSTEM\\CTL3DV2.DL_"},
        {"instdir\\A.TXT", "C:\\VOLUTRAK\\instdir\\A.TXT"}, // prefixes only in upper case
        {"\\A.TXT", "C:\\VOLUTRAK\\A.TXT"},
        {"A.TXT", "C:\\VOLUTRAK\\A.TXT"},
        {"", "C:\\VOLUTRAK\\"},
        {"X\\INSTDIR\\A", "C:\\VOLUTRAK\\X\\INSTDIR\\A"}, // only at the very start
        {"INSTDIR", "C:\\VOLUTRAK\\INSTDIR"},             // the prefix needs its backslash
        {"SYSTEMS\\A", "C:\\VOLUTRAK\\SYSTEMS\\A"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResolvePath(c.entry, "C:\\VOLUTRAK"), c.resolved) << c.entry;
    // For a target in the root directory the path is "C:" without a backslash; the one that ends
    // the prefix then gives "C:\VOLUTRAK.EXE".
    EXPECT_EQ(ResolvePath("INSTDIR\\VOLUTRAK.EXE", "C:"), "C:\\VOLUTRAK.EXE");
}

TEST_F(SetupConfigTest, ShippedTableHoldsTheProductAndItsMessages) {
    const SetupState state(LoadSetupStrings());
    EXPECT_EQ(state.Config(kConfigTitle), "V&T Volutrak");
    EXPECT_EQ(state.Config(kConfigDefaultDir), "C:\\VOLUTRAK");
    EXPECT_EQ(state.Config(kConfigDefaultGroup), "Volutrak");
    EXPECT_EQ(state.ConfigCount(kConfigItemCount), 1);
    EXPECT_EQ(state.Config(kConfigFirstItem), "INSTDIR\\VOLUTRAK.EXE|V&T Volutrak");
    // A wrong count ends the test here, before the single entries are compared.
    ASSERT_EQ(state.ConfigCount(kConfigFileCount), 5);
    const char* const files[] = {"INSTDIR\\VOLUTRAK.EXE", "INSTDIR\\VOLUTRAK.HLP",
                                 "INSTDIR\\VOLUTRAK.INI", "INSTDIR\\LIESMICH.TXT",
                                 "SYSTEM\\CTL3DV2.DL_"};
    // File entries have consecutive numbers, so file k is entry kConfigFirstFile + k.
    for (unsigned k = 0; k < 5; ++k)
        EXPECT_EQ(state.Config(kConfigFirstFile + k), files[k]);
    EXPECT_EQ(state.Config(kConfigFirstFile + 5), ""); // beyond the count: absent
    EXPECT_EQ(state.Config(kConfigProgram), "INSTDIR\\VOLUTRAK.EXE");
    EXPECT_EQ(state.Config(kConfigProgramArgument), "");

    // Message returns the text with its %s still unfilled; the file name is not part of the table.
    EXPECT_EQ(state.Message(kMsgOverwrite),
              QStringLiteral("Die Datei\n%s\nbesteht bereits!\nSoll sie überschrieben werden?"));
    // The space at the end belongs to the message and must survive the reading of the table.
    EXPECT_EQ(state.Message(kMsgInstallationCancelled1), QStringLiteral("Die Installation "));
    EXPECT_EQ(state.Message(kMsgNoProgramManager),
              QStringLiteral("Es kann keine  Verbindung zum\nProgramm-Manager hergestellt werden - "
                             "\nInstallation in eine Programmgruppe\nist nicht möglich!"));
    EXPECT_EQ(state.Message(kMsgWindowsTooOld),
              QStringLiteral("Das Installationsprogramm und das zu\ninstallierende Programm "
                             "erfordern\nWindows ab der Version 3.1 !"));
    // These messages are only required to exist; their wording is not fixed here.
    for (unsigned n :
         {1001u, 1002u, 1004u, 1008u, 1010u, 1011u, 1012u, 1013u, 1014u, 1015u, 1016u, 1017u})
        EXPECT_FALSE(state.Message(n).isEmpty()) << n;
}

TEST_F(SetupConfigTest, EntriesAreCutToTheirLimitsAndCountsMustBeNumbers) {
    // Each text is longer than its entry may be, and both counts are malformed. The doubled escape
    // in entry 401 leaves two backslashes in the table source, which are read as one.
    const SetupState state = StateWith("201 \"123456789012345678901234567890ABC\"\n"
                                       "203 \"Gruppe mit sehr langem Namen\"\n"
                                       "300 \"2x\"\n"
                                       "400 \"-1\"\n"
                                       "401 \"INSTDIR\\\\ABCDEFGHIJKL.MNOPQ\"\n");
    // The title keeps 29 characters and the group below it 19, so the cut may fall inside a word.
    EXPECT_EQ(state.Config(kConfigTitle), "12345678901234567890123456789");
    EXPECT_EQ(state.Config(kConfigDefaultGroup), "Gruppe mit sehr lan");
    EXPECT_EQ(state.Config(kConfigFirstFile), "INSTDIR\\ABCDEFGHIJKL.MNO"); // 25 cut to 24
    // "2x" counts as 0 and not as 2: a number followed by other characters is refused as a whole.
    // "-1" gives 0 as well, so a loop up to the count runs zero times.
    EXPECT_EQ(state.ConfigCount(kConfigItemCount), 0);
    EXPECT_EQ(state.ConfigCount(kConfigFileCount), 0);
    EXPECT_EQ(state.ConfigCount(kConfigFirstItem), 0); // absent
    EXPECT_EQ(state.Config(kConfigDefaultDir), "");
}

TEST(SetupVersionTest, VersionWordsDecideWin95AndTooOld) {
    struct Case {
        unsigned version;
        bool win95, tooOld;
    };
    // The low byte holds the major version and the high byte the minor one: 0x0A03 is major 3,
    // minor 10. The words can't be compared as they stand, since 0x1E02 is greater than 0x0A03
    // although 2.30 is older than 3.10.
    const Case cases[] = {
        {0x0003, false, true},  // 3.0
        {0x0A03, false, false}, // 3.10
        {0x0B03, false, false}, // 3.11
        {0x5F03, true, false},  // 3.95
        {0x0004, true, false},  // 4.0
        {0x1E02, false, true},  // 2.30
    };
    // The version is printed in hexadecimal on failure, so that it can be found in the table
    // above.
    for (const Case& c : cases) {
        EXPECT_EQ(IsWin95Version(c.version), c.win95) << std::hex << c.version;
        EXPECT_EQ(IsBefore31(c.version), c.tooOld) << std::hex << c.version;
    }
}

TEST(SourceDirTest, SourceDirIsTheProgramsDirectoryWithoutItsBackslash) {
    EXPECT_EQ(SourceDirOf("A:\\INSTALL.EXE"), "A:");
    EXPECT_EQ(SourceDirOf("A:\\SETUP\\INSTALL.EXE"), "A:\\SETUP");
    // The directory has 3 + 200 = 203 characters and is cut to 159.
    EXPECT_EQ(SourceDirOf(std::string("C:\\") + std::string(200, 'D') + "\\INSTALL").size(), 159u);
    // Only the file name after the last backslash of the target is kept and joined to the source
    // directory. A backslash already at the end of that directory is not doubled, and a target
    // without a directory is taken whole.
    EXPECT_EQ(SourcePathOf("A:", "C:\\VOLUTRAK\\VOLUTRAK.EXE"), "A:\\VOLUTRAK.EXE");
    EXPECT_EQ(SourcePathOf("A:\\", "C:\\VOLUTRAK\\VOLUTRAK.EXE"), "A:\\VOLUTRAK.EXE");
    EXPECT_EQ(SourcePathOf("E:\\disk", "SYSTEM.INI"), "E:\\disk\\SYSTEM.INI");
}

TEST_F(SetupConfigTest, FileListResolvesAndMeasuresTheDistribution) {
    SetupState state(LoadSetupStrings());
    // The directory is given in lower case, yet the paths reported in lastTried further down are
    // expected in upper case.
    state.SourceDir = "e:\\disk";
    state.TargetDir = "C:\\VOLUTRAK";
    m_disk.WriteFile("DISK/VOLUTRAK.EXE", std::string(1000, 'x'));
    m_disk.WriteFile("DISK/volutrak.hlp", std::string(200, 'h')); // found whatever its case
    m_disk.WriteFile("DISK/VOLUTRAK.INI", std::string(30, 'i'));
    m_disk.WriteFile("DISK/LIESMICH.TXT", std::string(4, 'l'));
    m_disk.WriteFile("DISK/CTL3DV2.DL_", std::string(5, 'c'));

    TPCharCollection list;
    std::string lastTried;
    // The result is the sum of the sizes: 1000 + 200 + 30 + 4 + 5 = 1239. The list holds target
    // paths, not source paths, in the order of the configuration.
    EXPECT_EQ(BuildFileList(state, list, lastTried), 1239);
    EXPECT_EQ(list, (TPCharCollection{"C:\\VOLUTRAK\\VOLUTRAK.EXE", "C:\\VOLUTRAK\\VOLUTRAK.HLP",
                                      "C:\\VOLUTRAK\\VOLUTRAK.INI", "C:\\VOLUTRAK\\LIESMICH.TXT",
                                      "C:\\WINDOWS\\SYSTEM\\CTL3DV2.DL_"}));

    // The third of the five files is now missing. The search stops there: the list keeps the two
    // targets before it, there is no total, and lastTried names the source file that was not
    // found.
    std::filesystem::remove(m_disk.Host("DISK/VOLUTRAK.INI"));
    list.clear();
    EXPECT_EQ(BuildFileList(state, list, lastTried), std::nullopt);
    EXPECT_EQ(lastTried, "E:\\DISK\\VOLUTRAK.INI");
    EXPECT_EQ(list.size(), 2u);

    // No files configured: nothing to install, the source directory named.
    SetupState none = StateWith("400 \"0\"\n");
    none.SourceDir = "E:\\DISK";
    list.clear();
    EXPECT_EQ(BuildFileList(none, list, lastTried), std::nullopt);
    EXPECT_EQ(lastTried, "E:\\DISK");
}

} // namespace
