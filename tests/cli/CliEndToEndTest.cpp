// The tool run as a program on fixture trees mapped to drive letters, with a catalog
// directory of its own.
#include <fcntl.h>
#include <pty.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "catalog/CatalogFiles.h"
#include "catalog/CommentList.h"
#include "catalog/LongList.h"
#include "catalog/MediaList.h"
#include "catalog/MediumHeader.h"
#include "platform/DriveTable.h"
#include "tests/cli/CliFixture.h"
#include "tests/support/DataFileBytes.h"
#include "tests/support/TempDrive.h"

namespace {

using namespace clitest;

// Follows two added media through list, tree and remarks. Erster has description files on its
// medium and so gets a remarks file; Zweiter has nothing to import and gets a data file alone.
TEST_F(CliTest, AddedMediaAreListedWithTreeAndImportedRemarks) {
    AddBoth();
    EXPECT_TRUE(m_catalog.Exists("CD000001.DAT"));
    EXPECT_TRUE(m_catalog.Exists("CD000001.CMT"));
    EXPECT_TRUE(m_catalog.Exists("CD000002.DAT"));
    EXPECT_FALSE(m_catalog.Exists("CD000002.CMT"));

    // The third column counts directories without the root: Bücher, DOS and DOS\UTIL make 3 for
    // Erster. The line break in a remark is printed as the four characters \r\n, so each medium
    // stays on one line and the tabs still separate the fields.
    const CliResult list = Cli({"list"});
    EXPECT_EQ(list.Status, 0) << list.Err;
    EXPECT_EQ(list.Out, "Erster\te:\t3\tCD000001.DAT\tErster Datenträger\\r\\nZweite Zeile\n"
                        "Zweiter\tf:\t1\tCD000002.DAT\t\n");

    const CliResult tree = Cli({"tree", "Erster"});
    EXPECT_EQ(tree.Status, 0) << tree.Err;
    // A directory's own files come before its subdirectories, which follow depth first, each with
    // its full path. Directories end in a backslash and have size 0. The root has no time of its
    // own, so its date and time fields are empty, but their tabs are still there.
    const std::string stored = "e:\\\t0\t\t\t---D-\n"
                               "e:\\.hidden\t1\t1994-03-07\t14:05:38\t-H--A\n"
                               "e:\\README.TXT\t6\t1994-03-07\t14:05:38\t----A\n"
                               "e:\\Bücher\\\t0\t1994-03-07\t14:05:38\t---D-\n"
                               "e:\\Bücher\\Straße.pdf\t4\t1994-03-07\t14:05:38\t----A\n"
                               "e:\\DOS\\\t0\t1994-03-07\t14:05:38\t---D-\n"
                               "e:\\DOS\\EDIT.COM\t5\t1994-03-07\t14:05:38\tR---A\n"
                               "e:\\DOS\\FILES.BBS\t64\t1994-03-07\t14:05:38\t----A\n"
                               "e:\\DOS\\UTIL\\\t0\t1994-03-07\t14:05:38\t---D-\n"
                               "e:\\DOS\\UTIL\\DIRINFO.TXT\t18\t1994-03-07\t14:05:38\t----A\n";
    EXPECT_EQ(tree.Out, stored);
    // --lower gives the names as the window shows them.
    const CliResult lower = Cli({"tree", "Erster", "--lower"});
    EXPECT_EQ(lower.Status, 0) << lower.Err;
    // Compared with the plain tree, the names alone differ, umlauts included (Bücher becomes
    // bücher). Sizes, times, attributes and the order of the lines must stay the same.
    EXPECT_EQ(lower.Out, "e:\\\t0\t\t\t---D-\n"
                         "e:\\.hidden\t1\t1994-03-07\t14:05:38\t-H--A\n"
                         "e:\\readme.txt\t6\t1994-03-07\t14:05:38\t----A\n"
                         "e:\\bücher\\\t0\t1994-03-07\t14:05:38\t---D-\n"
                         "e:\\bücher\\straße.pdf\t4\t1994-03-07\t14:05:38\t----A\n"
                         "e:\\dos\\\t0\t1994-03-07\t14:05:38\t---D-\n"
                         "e:\\dos\\edit.com\t5\t1994-03-07\t14:05:38\tR---A\n"
                         "e:\\dos\\files.bbs\t64\t1994-03-07\t14:05:38\t----A\n"
                         "e:\\dos\\util\\\t0\t1994-03-07\t14:05:38\t---D-\n"
                         "e:\\dos\\util\\dirinfo.txt\t18\t1994-03-07\t14:05:38\t----A\n");

    // The medium is asked for as "erster" and found as "Erster", because case is ignored when no
    // name fits exactly. The medium's own remark comes first, under the bare drive without a
    // backslash, which tells it apart from a remark on the root directory.
    const CliResult remarks = Cli({"remarks", "erster"});
    EXPECT_EQ(remarks.Status, 0) << remarks.Err;
    EXPECT_EQ(remarks.Out, "e:\tErster Datenträger\\r\\nZweite Zeile\n"
                           "e:\\DOS\\EDIT.COM\t\"Editor\"\\r\\nBearbeitet Texte\n"
                           "e:\\DOS\\UTIL\\\tWerkzeuge für DOS\n");

    // A medium without remarks of its own or a remarks file lists nothing.
    const CliResult none = Cli({"remarks", "Zweiter"});
    EXPECT_EQ(none.Status, 0) << none.Err;
    EXPECT_EQ(none.Out, "");
}

// A remarks file record: directory and file number (32-bit little-endian) and the text.
TEST_F(CliTest, RemarkKeysThatNameNoEntryAreListedWithoutPath) {
    AddBoth();
    // A foreign or damaged remarks file: keys below -1, beyond the file list, beyond the tree.
    std::string remarks = testsupport::RemarksFileHeader();
    // Directories count from 1 in tree order (root 1, Bücher 2, DOS 3, UTIL 4) and files from 0
    // within their directory; -1 means the directory itself. So (1, 1) is README.TXT behind
    // .hidden, and (3, -1) is DOS. DOS has files 0 and 1, so (3, 2) lies beyond its list, and
    // directory 9 lies beyond the tree.
    remarks += testsupport::RemarkRecordBytes(1, -5, "minus fuenf") +
               testsupport::RemarkRecordBytes(1, -2, "minus zwei") +
               testsupport::RemarkRecordBytes(1, 1, "readme") +
               testsupport::RemarkRecordBytes(3, -1, "dos") +
               testsupport::RemarkRecordBytes(3, 2, "jenseits") +
               testsupport::RemarkRecordBytes(9, -1, "fremd");
    m_catalog.WriteFile("CD000001.CMT", remarks);
    const CliResult run = Cli({"remarks", "Erster"});
    EXPECT_EQ(run.Status, 0) << run.Err;
    // The medium's own remark is still listed although the remarks file was replaced, since it is
    // not kept in that file. Keys without an entry give an empty path before the tab, and the
    // status stays 0.
    EXPECT_EQ(run.Out, "e:\tErster Datenträger\\r\\nZweite Zeile\n"
                       "\tminus fuenf\n\tminus zwei\n"
                       "e:\\README.TXT\treadme\ne:\\DOS\\\tdos\n\tjenseits\n\tfremd\n");
    // A hit in a remark whose key names no entry still counts as a hit: the medium is printed with
    // an empty path and the status is 0, not 1.
    const CliResult search = Cli({"search", "jenseits", "--remarks"});
    EXPECT_EQ(search.Status, 0) << search.Err;
    EXPECT_EQ(search.Out, "Erster\t\n");
}

TEST_F(CliTest, AddWorksWithStandardInputClosed) {
    // The second argument starts the tool with standard input closed. The system gives the lowest
    // free descriptor to the next file opened, so a file of the add can get descriptor 0; the
    // listing below shows that the medium was stored and reads back.
    const CliResult add = Cli({"add", "e:", "Ohne Eingabe"}, true);
    EXPECT_EQ(add.Status, 0) << add.Err;
    const CliResult list = Cli({"list"});
    EXPECT_EQ(list.Out, "Ohne Eingabe\te:\t3\tCD000001.DAT\t\n");
}

// Adds started together on one catalog, two and then four at a time, 50 times each: every add
// that reports success is listed once, complete and with its remarks, and no other file stays.
TEST_F(CliTest, AddsStartedTogetherKeepEveryMedium) {
    // Collects the names whose add reported success. With 50 rounds of two and 50 of four, that is
    // 300 media when every add succeeds, each under a different name but from the same drive.
    std::vector<std::string> stored;
    for (const int together : {2, 4}) {
        for (int round = 0; round < 50; ++round) {
            std::vector<std::pair<std::string, pid_t>> runs;
            for (int i = 0; i < together; ++i) {
                const std::string name = "M" + std::to_string(together) + "-" +
                                         std::to_string(round) + "-" + std::to_string(i);
                // Each run writes to output files named after its medium, so runs that overlap
                // don't mix their messages.
                const std::string output = m_scratch.Host(name);
                runs.emplace_back(name, SpawnCli({"-C", m_catalog.HostDir(), "add", "e:", name,
                                                  "--descriptions", "yes"},
                                                 output + ".out", output + ".err"));
            }
            // Waits for the whole round before the next one starts, so at most two or four adds
            // overlap and no child process is left unreaped.
            for (const auto& [name, pid] : runs) {
                const int status = ExitStatus(pid);
                EXPECT_EQ(status, 0) << name << ": " << ReadAll(m_scratch.Host(name) + ".err");
                if (status == 0) stored.push_back(name);
            }
        }
    }

    // Reads the catalog back within the test process rather than through the tool, so that every
    // medium's tree and remarks can be counted.
    TMediaList media;
    TFileNumbering numbering;
    ASSERT_TRUE(ReadMediaList(nullptr, m_catalog.Dos(), media, numbering));
    std::vector<std::string> listed;
    for (const auto& medium : media) {
        listed.push_back(medium->Name);
        TOutlineDirList dirs;
        // The nil item takes index 0, which puts the root at index 1, the number that remark keys
        // use for it.
        dirs.Add(nullptr);
        EXPECT_EQ(ReadMedium(medium->Info->FileName, nullptr, dirs), ResultCode::Ok)
            << medium->Name;
        EXPECT_EQ(dirs.Count(), 5) << medium->Name; // nil item, root and three directories
        TFileCommentList remarks;
        EXPECT_EQ(remarks.LoadFromFile(RemarksPathOf(medium->Info->FileName)), ResultCode::Ok)
            << medium->Name;
        // The two remarks are those imported for DOS\EDIT.COM and DOS\UTIL.
        EXPECT_EQ(remarks.Count(), 2) << medium->Name;
    }
    // Media are listed in another order than the adds finished in, so both sides are sorted.
    // Comparing whole vectors also shows a medium that is missing or listed twice.
    std::sort(stored.begin(), stored.end());
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, stored);
    EXPECT_EQ(std::distance(fs::directory_iterator(m_catalog.HostDir()), fs::directory_iterator()),
              static_cast<std::ptrdiff_t>(3 * stored.size())); // data, remarks, name index
}

// The same medium yields a remarks file when "--descriptions yes" is given. Without the option its
// description files are stored as ordinary entries, and the tool prints nothing about them on
// standard error.
TEST_F(CliTest, DescriptionsAreTakenOverOnlyWhenAsked) {
    const CliResult add = Cli({"add", "e:", "Ohne"});
    ASSERT_EQ(add.Status, 0) << add.Err;
    EXPECT_EQ(add.Err, "");
    EXPECT_TRUE(m_catalog.Exists("CD000001.DAT"));
    EXPECT_FALSE(m_catalog.Exists("CD000001.CMT"));
    const CliResult remarks = Cli({"remarks", "Ohne"});
    EXPECT_EQ(remarks.Status, 0) << remarks.Err;
    EXPECT_EQ(remarks.Out, "");
}

TEST_F(CliTest, SearchFindsInEveryModeInResultOrder) {
    AddBoth();
    struct Case {
        std::vector<std::string> Args;
        int Status;
        const char* Out;
    };
    // Status 0 means at least one hit, 1 none. A term matches anywhere in a name, so "edit" finds
    // EDIT.COM and EDITOR; with --word, "read" no longer matches README. Case is ignored for
    // umlauts too, but ß is not taken as SS. In remarks, --case keeps "editor" from matching
    // "Editor". The order given to --media is the order of the results, and a medium named twice
    // is searched once.
    const Case cases[] = {
        {{"search", "edit"}, 0, "Erster\te:\\DOS\\EDIT.COM\nZweiter\tf:\\EDITOR\\\n"},
        {{"search", "EDIT", "--files"}, 0, "Erster\te:\\DOS\\EDIT.COM\n"},
        {{"search", "edit", "--dirs"}, 0, "Zweiter\tf:\\EDITOR\\\n"},
        {{"search", "editor", "--both", "--case"}, 0, "Zweiter\tf:\\EDITOR\\\n"},
        {{"search", "readme", "--word"}, 0, "Erster\te:\\README.TXT\nZweiter\tf:\\readme.md\n"},
        {{"search", "read", "--word"}, 1, ""},
        {{"search", "STRASSE"}, 1, ""},
        {{"search", "BÜCHER", "--dirs"}, 0, "Erster\te:\\Bücher\\\n"},
        {{"search", "editor", "--remarks"}, 0, "Erster\te:\\DOS\\EDIT.COM\n"},
        {{"search", "editor", "--remarks", "--case"}, 1, ""},
        {{"search", "für", "--remarks", "--word"}, 0, "Erster\te:\\DOS\\UTIL\\\n"},
        {{"search", "edit", "--media", "zweiter,ERSTER"},
         0,
         "Zweiter\tf:\\EDITOR\\\nErster\te:\\DOS\\EDIT.COM\n"},
        {{"search", "edit", "--media", "Zweiter", "--media", "zweiter"},
         0,
         "Zweiter\tf:\\EDITOR\\\n"},
    };
    for (const Case& c : cases) {
        const CliResult run = Cli(c.Args);
        EXPECT_EQ(run.Status, c.Status) << c.Args[1] << " " << run.Err;
        EXPECT_EQ(run.Out, c.Out) << c.Args[1];
    }
    // A search without a hit explains itself on standard error, so standard output holds nothing
    // but hits.
    const CliResult nothing = Cli({"search", "xyz"});
    EXPECT_EQ(nothing.Err, "volutrak-cli: Suchen: Suchbegriff wurde auf den ausgewählten "
                           "Datenträgern nicht gefunden!\n");
}

TEST_F(CliTest, TakenNamesAreRefusedAndNamesAreMatchedExactlyFirst) {
    AddBoth();
    // The name is refused although it differs in case from "Zweiter". No third data file may
    // appear, which is the number the next medium would get.
    const CliResult taken = Cli({"add", "f:", "ZWEITER"});
    EXPECT_EQ(taken.Status, 2);
    EXPECT_EQ(taken.Err, "volutrak-cli: Datenträger hinzufügen: Díe Bezeichnung \"ZWEITER\" "
                         "wurde bereits für einen anderen Datenträger vergeben!\n");
    EXPECT_FALSE(m_catalog.Exists("CD000003.DAT"));

    // Media listed from older catalogs may differ in case only: give one such a name.
    std::string bytes = m_catalog.ReadFile("CD000002.DAT");
    // The tool refuses to add such a name, so the header of the stored file is decoded, renamed
    // and encoded again.
    TMediumHeader header;
    ASSERT_TRUE(DecodeMediumHeader(reinterpret_cast<const std::uint8_t*>(bytes.data()), header));
    header.Name = "ERSTER";
    const THeaderBytes encoded = EncodeMediumHeader(header);
    // Replaces exactly as many bytes as the encoded header has, so the records behind it keep
    // their positions.
    bytes.replace(0, encoded.size(), reinterpret_cast<const char*>(encoded.data()), encoded.size());
    m_catalog.WriteFile("CD000002.DAT", bytes);

    // "ERSTER" fits the second medium exactly and "Erster" only when case is ignored; the exact
    // match wins without a complaint, which the root on f: shows.
    const CliResult exact = Cli({"tree", "ERSTER"});
    EXPECT_EQ(exact.Status, 0) << exact.Err;
    EXPECT_EQ(exact.Out.substr(0, exact.Out.find('\n')), "f:\\\t0\t\t\t---D-");
    // "erster" fits neither name exactly and both when case is ignored, so the tool doesn't
    // choose: it prints no tree and lists the candidates with their data files.
    const CliResult ambiguous = Cli({"tree", "erster"});
    EXPECT_EQ(ambiguous.Status, 2);
    EXPECT_EQ(ambiguous.Out, "");
    EXPECT_EQ(ambiguous.Err,
              "volutrak-cli: Die Bezeichnung \"erster\" passt auf mehrere Datenträger:\n"
              "  ERSTER (CD000002.DAT)\n  Erster (CD000001.DAT)\nHilfe: volutrak-cli --help\n");
    const CliResult unknown = Cli({"remarks", "Dritter"});
    EXPECT_EQ(unknown.Status, 2);
    EXPECT_EQ(unknown.Err, "volutrak-cli: Es gibt keinen Datenträger mit der Bezeichnung "
                           "\"Dritter\".\nHilfe: volutrak-cli --help\n");
}

TEST_F(CliTest, AddFailuresLeaveNoDataFile) {
    testsupport::TempDrive empty('G');
    // The drive exists but holds no entries. The add ends with status 3, a failed operation, not 2
    // as for wrong arguments.
    const CliResult nothing = Cli({"add", "g:", "Leer"});
    EXPECT_EQ(nothing.Status, 3);
    EXPECT_EQ(nothing.Err,
              "volutrak-cli: Daten erzeugen: Datenträger enthält keine Verzeichnisse/Dateien!\n");

    // Root may write into any directory with mode bits; a directory of /proc refuses everyone.
    const std::string readOnly = geteuid() == 0 ? "/proc/self" : m_scratch.Host("ro");
    if (geteuid() != 0) {
        fs::create_directory(readOnly);
        // Mode 0555 still lets the directory be entered and read, so the refusal comes from the
        // missing write permission and not from an unreadable catalog.
        chmod(readOnly.c_str(), 0555);
    }
    const CliResult protectedRun =
        RunCli({"-C", readOnly, "add", "e:", "Erster"}, m_scratch.HostDir());
    EXPECT_EQ(protectedRun.Status, 3);
    EXPECT_EQ(protectedRun.Err,
              "volutrak-cli: Datenträger hinzufügen: Der Datenträger, von welchem das Programm "
              "gestartet wurde ist schreibgeschützt. Es können keine Daten gespeichert oder "
              "geändert werden!\n");
    EXPECT_TRUE(fs::is_empty(m_catalog.HostDir()));
}

TEST_F(CliTest, DamagedDataFilesAreReportedAndTheRestGoesOn) {
    AddBoth();
    // These 256 bytes are no valid header, so the medium has no name to list; the file can only be
    // reported.
    m_catalog.WriteFile("CD000009.DAT", std::string(256, 'X'));
    // A copy of the first medium, renamed and cut inside its last record.
    std::string bytes = m_catalog.ReadFile("CD000001.DAT");
    TMediumHeader header;
    ASSERT_TRUE(DecodeMediumHeader(reinterpret_cast<const std::uint8_t*>(bytes.data()), header));
    // Gives the copy a name of its own, so that "Erster" and "Kaputt" each select one medium.
    header.Name = "Kaputt";
    const THeaderBytes encoded = EncodeMediumHeader(header);
    bytes.replace(0, encoded.size(), reinterpret_cast<const char*>(encoded.data()), encoded.size());
    // Cutting three bytes off the end leaves the header whole. The medium is therefore still
    // listed with its 3 directories, and the damage shows only when its contents are read.
    bytes.resize(bytes.size() - 3);
    m_catalog.WriteFile("CD000010.DAT", bytes);

    const CliResult list = Cli({"list"});
    EXPECT_EQ(list.Status, 3);
    EXPECT_EQ(list.Out.substr(0, 7), "Erster\t");
    EXPECT_NE(list.Out.find("\nKaputt\te:\t3\tCD000010.DAT\t"), std::string::npos) << list.Out;
    EXPECT_EQ(list.Err, "volutrak-cli: Liste der Datenträger lesen: Die Datei "
                        "\"K:\\CD000009.DAT\" besitzt kein gültiges Format! ->Liste der "
                        "Datenträger unvollständig!\n");

    // The tree is all or nothing: the records before the cut are not printed, unlike in the search
    // below.
    const CliResult tree = Cli({"tree", "Kaputt"});
    EXPECT_EQ(tree.Status, 3);
    EXPECT_EQ(tree.Out, "");
    EXPECT_NE(tree.Err.find("Datenträger-Inhalt lesen - Fehler: Die Datei \"K:\\CD000010.DAT\" "
                            "kann nicht gelesen werden!\n"),
              std::string::npos)
        << tree.Err;

    // The hits of the cut medium's complete records are listed; the status tells of the damage.
    const CliResult search = Cli({"search", "edit"});
    EXPECT_EQ(search.Status, 3);
    // The hits come in the order of the media names, not of the file numbers, which would put
    // Kaputt (10) behind Zweiter (2).
    EXPECT_EQ(search.Out, "Erster\te:\\DOS\\EDIT.COM\nKaputt\te:\\DOS\\EDIT.COM\n"
                          "Zweiter\tf:\\EDITOR\\\n");
    EXPECT_NE(search.Err.find("Datenträger-Inhalt lesen - Fehler: Die Datei "
                              "\"K:\\CD000010.DAT\" kann nicht gelesen werden!\n"),
              std::string::npos)
        << search.Err;
}

// A catalog written on the original platform: names in code page 850, remarks in Windows-1252.
TEST_F(CliTest, NamesAndRemarksThatAreNotUtf8AreShownAndSearchedConverted) {
    // Byte 81 is ü in code page 850, and FC is ü in Windows-1252. A hex escape takes in every hex
    // digit that follows, so the letter behind it must not be one of 0-9 or A-F; L and r end it
    // here.
    const std::string bytes =
        testsupport::DataFile("Alt", 'e', "", {testsupport::FileEntry(1, "M\x81LL.TXT", 3, 0)});
    m_catalog.WriteFile("CD000001.DAT", bytes);
    m_catalog.WriteFile("CD000001.CMT", testsupport::RemarksFileHeader() +
                                            testsupport::RemarkRecordBytes(1, 0, "f\xFCr heute"));

    const CliResult tree = Cli({"tree", "Alt"});
    EXPECT_EQ(tree.Status, 0) << tree.Err;
    EXPECT_NE(tree.Out.find("\ne:\\MüLL.TXT\t"), std::string::npos) << tree.Out;
    // The term is typed in UTF-8 with a capital Ü and must find the converted name, so conversion
    // comes before the comparison that ignores case.
    const CliResult search = Cli({"search", "MÜLL"});
    EXPECT_EQ(search.Status, 0) << search.Err;
    EXPECT_EQ(search.Out, "Alt\te:\\MüLL.TXT\n");
    const CliResult remarks = Cli({"search", "--remarks", "für"});
    EXPECT_EQ(remarks.Status, 0) << remarks.Err;
    EXPECT_EQ(remarks.Out, "Alt\te:\\MüLL.TXT\n") << remarks.Err;
    // Showing and searching convert the names in memory; the data file keeps its bytes.
    EXPECT_EQ(m_catalog.ReadFile("CD000001.DAT"), bytes);
}

// A catalog directory that no drive letter covers, or that cannot be read, is a catalog error
// for every command, named in the message.
TEST_F(CliTest, ACatalogDirectoryOutsideTheDrivesOrUnreadableIsACatalogError) {
    // Copied because setenv may invalidate the string that getenv returned. The variable must be
    // set at this point, since a std::string cannot be built from a null pointer.
    const std::string previous = std::getenv("VOLUTRAK_DRIVES");
    setenv("VOLUTRAK_DRIVES", (previous + ";Z=").c_str(), 1); // no drive for "/"
    // A writable array, because mkdtemp puts the generated name in place of the X characters. The
    // expected message must be built after that call.
    char outside[] = "/tmp/volutrak-outside-XXXXXX";
    ASSERT_NE(mkdtemp(outside), nullptr);
    const std::string expected =
        std::string("volutrak-cli: Katalog öffnen: Das Katalogverzeichnis \"") + outside +
        "\" liegt auf keinem Laufwerk (\"volutrak-cli drives\" "
        "zeigt die Laufwerke).\n";
    // No medium is called X, yet tree gives the catalog error with status 3 rather than the
    // unknown name with status 2: the catalog directory is checked first.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"list"}, {"tree", "X"}, {"add", "e:", "X"}, {"search", "x"}}) {
        std::vector<std::string> full = {"-C", outside};
        full.insert(full.end(), args.begin(), args.end());
        const CliResult run = RunCli(full, m_scratch.HostDir());
        EXPECT_EQ(run.Status, 3) << args[0];
        EXPECT_EQ(run.Err, expected) << args[0];
    }
    // The environment belongs to the whole test process, so the old mapping is put back for the
    // tests that follow.
    setenv("VOLUTRAK_DRIVES", previous.c_str(), 1);
    fs::remove(outside);

    if (geteuid() == 0) return; // root reads every directory
    chmod(m_catalog.HostDir().c_str(), 0);
    const CliResult unreadable = Cli({"list"});
    // The mode is restored before the checks, so the directory can be read and removed again
    // whatever they find.
    chmod(m_catalog.HostDir().c_str(), 0755);
    EXPECT_EQ(unreadable.Status, 3);
    EXPECT_EQ(unreadable.Err, "volutrak-cli: Katalog öffnen: Das Katalogverzeichnis \"K:\\\" (" +
                                  m_catalog.HostDir() + ") kann nicht gelesen werden.\n");
}

TEST_F(CliTest, UsageErrorsExitWithTwoAndChangeNothing) {
    struct Case {
        std::vector<std::string> Args;
        const char* Message;
    };
    // The long values pass their limits narrowly: 32 bytes against 31 for a name, 81 against 80
    // for a search term, and 206 letters plus a line break against 206 for a remark. The drive "e"
    // without a colon draws no complaint; the empty name does.
    const Case cases[] = {
        {{"add", "q:", "Neu"}, "Das Laufwerk Q: ist nicht vorhanden."},
        {{"add", "e", ""}, "Die Bezeichnung darf nicht leer sein."},
        {{"add", "e:", std::string(32, 'N')}, "Die Bezeichnung ist länger als 31 Byte."},
        {{"add", "e:", "Neu", "--remark", std::string(206, 'r') + "\n"},
         "Die Bemerkung ist länger als 206 Byte."},
        {{"add", "e:", "Ne\tu"}, "Die Bezeichnung darf keine Steuerzeichen enthalten."},
        {{"add", "e:", "Neu", "--descriptions", "ja"},
         "Die Option \"--descriptions\" erwartet yes oder no."},
        {{"search", "x", "--files", "--dirs"},
         "Nur eine der Optionen --files, --dirs, --both und --remarks ist möglich."},
        {{"search", std::string(81, 's')}, "Der Suchbegriff ist länger als 80 Byte."},
        {{"tree"}, "Der Befehl \"tree\" erwartet ein Argument."},
    };
    for (const Case& c : cases) {
        const CliResult run = Cli(c.Args);
        EXPECT_EQ(run.Status, 2) << c.Message;
        EXPECT_EQ(run.Err,
                  std::string("volutrak-cli: ") + c.Message + "\nHilfe: volutrak-cli --help\n");
    }
    EXPECT_TRUE(fs::is_empty(m_catalog.HostDir()));

    // A catalog directory that doesn't exist counts as a wrong argument, status 2, while one that
    // exists but lies on no drive gives 3.
    const CliResult missing =
        RunCli({"-C", m_scratch.Host("nowhere"), "list"}, m_scratch.HostDir());
    EXPECT_EQ(missing.Status, 2);
    const CliResult help = RunCli({"--help"}, m_scratch.HostDir());
    EXPECT_EQ(help.Status, 0);
    EXPECT_EQ(help.Out.substr(0, 21), "Aufruf: volutrak-cli ");
}

TEST_F(CliTest, WithoutACatalogDirectoryTheToolWorksOnCVolutrak) {
    // Runs without -C, so the tool falls back to its own directory on drive C, which lies below
    // the test's data directory. The fixture's catalog must stay empty.
    const CliResult add = RunCli({"add", "E:", "Erster"}, m_scratch.HostDir());
    ASSERT_EQ(add.Status, 0) << add.Err;
    EXPECT_TRUE(m_data.Exists("volutrak/drive_c/VOLUTRAK/CD000001.DAT"));
    EXPECT_TRUE(fs::is_empty(m_catalog.HostDir()));
    const CliResult list = RunCli({"list"}, m_scratch.HostDir());
    EXPECT_EQ(list.Status, 0) << list.Err;
    EXPECT_EQ(list.Out.substr(0, 7), "Erster\t");

    const CliResult version = RunCli({"--version"}, m_scratch.HostDir());
    EXPECT_EQ(version.Status, 0);
    EXPECT_EQ(version.Out.rfind("volutrak-cli 1.", 0), 0u) << version.Out;
    // The first line break is also the last character, so the version is exactly one line.
    EXPECT_EQ(version.Out.find('\n'), version.Out.size() - 1);
    EXPECT_EQ(version.Err, "");
}

TEST_F(CliTest, DrivesListTheMappedLetters) {
    const CliResult drives = Cli({"drives"});
    EXPECT_EQ(drives.Status, 0) << drives.Err;
    const std::string line =
        "\nE:\tfixed\t" + platform::VolumeLabel('E') + "\t" + m_first.HostDir() + "\n";
    // A line break is put before the output as well, so the first line can match too and the
    // expected text is compared as a whole line.
    EXPECT_NE(("\n" + drives.Out).find(line), std::string::npos) << drives.Out;

    // A mapping that cannot be used is reported on standard error; the rest is used.
    const std::string previous = std::getenv("VOLUTRAK_DRIVES");
    // Adds a mapping with a relative path behind the valid ones. It costs a warning but not the
    // status, and drive E must still be listed.
    setenv("VOLUTRAK_DRIVES", (previous + ";R=relativ").c_str(), 1);
    const CliResult warned = Cli({"drives"});
    setenv("VOLUTRAK_DRIVES", previous.c_str(), 1);
    EXPECT_EQ(warned.Status, 0);
    EXPECT_EQ(warned.Err, "volutrak-cli: Laufwerkszuordnung \"R=relativ\" (VOLUTRAK_DRIVES) nicht "
                          "verwendet: der Pfad muss mit \"/\" beginnen.\n");
    EXPECT_NE(("\n" + warned.Out).find(line), std::string::npos) << warned.Out;
}

TEST_F(CliTest, AddShowsItsProgressOnATerminal) {
    std::vector<std::string> args = {
        VOLUTRAK_CLI_PATH, "-C", m_catalog.HostDir(), "add", "e:", "Erster"};
    // The pointers refer to the strings in args, which must stay unchanged until execv has run.
    std::vector<char*> argv = Argv(args);
    int master = -1;
    // Gives the child a pseudo terminal as its standard input, output and error, since progress is
    // meant for a terminal and not for the redirected output of the other tests.
    const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        execv(argv[0], argv.data());
        // Reached only when execv fails. _exit ends the child without running the exit handlers or
        // flushing the buffers it inherited from the test process.
        _exit(127);
    }
    std::string output;
    char buffer[4096];
    // Once the child has closed its side, read on the master returns 0 or, on Linux, fails with
    // EIO; both end the loop. Reading comes before waitpid because a child whose terminal buffer
    // is full would block and never exit.
    for (ssize_t got; (got = read(master, buffer, sizeof buffer)) > 0;)
        output.append(buffer, got);
    close(master);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    EXPECT_NE(output.find("Gelesene Verzeichnisse: "), std::string::npos) << output;
    EXPECT_NE(output.find("Datenbank erzeugen: 100 %"), std::string::npos) << output;
    EXPECT_TRUE(m_catalog.Exists("CD000001.DAT"));
}

} // namespace
