// The tool as scripts use it: exact names through -0 and --json, shell patterns, counts, the
// commands that change the catalog, statistics and exports.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/InstanceLock.h"
#include "tests/cli/CliFixture.h"
#include "tests/support/DataFileBytes.h"

namespace {

using namespace clitest;

// The separator ends a record, so a final one adds no empty part, while empty parts in the middle
// stay: "a,,b," gives "a", "" and "b". A tail without a separator is kept.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find(separator, start)) != std::string::npos; start = end + 1)
        parts.push_back(text.substr(start, end - start));
    if (start < text.size()) parts.push_back(text.substr(start));
    return parts;
}

// The record without its last n tab-separated fields.
std::string WithoutLastFields(const std::string& record, int n) {
    std::size_t end = record.size();
    // Counting from the right leaves tabs inside the path alone, as in the name "tab\tname". The
    // record must hold at least n tabs.
    for (int i = 0; i < n; ++i)
        end = record.rfind('\t', end - 1);
    return record.substr(0, end);
}

// The value of a string member of a JSON object on one line, as the tool writes it; nullopt
// when the key is missing.
std::optional<std::string> JsonString(const std::string& line, const std::string& key) {
    // The closing quote of the key keeps "path" from matching "path_hex", and the opening quote of
    // the value means that a number such as size counts as missing.
    const std::string start = "\"" + key + "\":\"";
    std::size_t pos = line.find(start);
    if (pos == std::string::npos) return std::nullopt;
    std::string value;
    for (pos += start.size(); pos < line.size() && line[pos] != '"'; ++pos) {
        if (line[pos] != '\\') {
            value += line[pos];
            continue;
        }
        // Stepping past the backslash here keeps an escaped quote from ending the loop.
        const char escaped = line[++pos];
        if (escaped == 'u') {
            value += static_cast<char>(std::stoi(line.substr(pos + 1, 4), nullptr, 16));
            pos += 4;
        } else {
            // An escaped quote, backslash or slash stands for itself.
            value += escaped == 'n'   ? '\n'
                     : escaped == 't' ? '\t'
                     : escaped == 'r' ? '\r'
                                      : escaped;
        }
    }
    return value;
}

// Two digits make a byte, so "653a" gives "e:". An odd last digit is dropped, and stoi throws on a
// pair that does not start with a hex digit.
std::string FromHex(const std::string& hex) {
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

// The stored bytes of a JSON record's member: its _hex form where there is one.
std::string StoredBytes(const std::string& line, const std::string& key) {
    if (const auto hex = JsonString(line, key + "_hex")) return FromHex(*hex);
    // The placeholder makes an absent key differ from an empty value when the results are
    // compared.
    return JsonString(line, key).value_or("<missing>");
}

// Puts a data file with awkward names straight into the catalog, without the add command, and
// expects the same bytes back from tree and search in both machine-readable forms.
TEST_F(CliTest, OddNamesComeBackAsTheirStoredBytesThroughNullAndJson) {
    // A line feed and a tab collide with the separators of plain output, the backslash with the
    // one in paths, and FF FE is not valid UTF-8.
    const std::vector<std::string> names = {"new\nline", "tab\tname", "back\\slash",
                                            "bad\xFF\xFEutf8", std::string(255, 'L')};
    std::vector<testsupport::DataFileEntry> entries;
    // The expected paths grow in step with the entries, in the order tree prints them. The root
    // has no entry of its own, so paths is one longer: index 4 is the name that is not UTF-8,
    // index 6 the directory.
    std::vector<std::string> paths = {"e:\\"};
    for (const std::string& name : names) {
        entries.push_back(testsupport::FileEntry(1, name, 1, 0));
        paths.push_back("e:\\" + name);
    }
    entries.push_back(testsupport::DirEntry(1, "Dir\x81"));
    paths.push_back("e:\\Dir\x81\\");
    // The first argument is the depth: at 2 the file belongs to the directory entry just before
    // it, hence the path below.
    entries.push_back(testsupport::FileEntry(2, "x\ny", 1, 0));
    paths.push_back("e:\\Dir\x81\\x\ny");
    m_catalog.WriteFile("CD000001.DAT", testsupport::DataFile("Odd", 'e', "", entries));

    const CliResult null = Cli({"tree", "Odd", "-0"});
    ASSERT_EQ(null.Status, 0) << null.Err;
    std::vector<std::string> fromNull;
    // Splitting at NUL keeps names with line feeds whole. What remains is the path and four
    // tab-separated fields, which are cut off.
    for (const std::string& record : Split(null.Out, '\0'))
        fromNull.push_back(WithoutLastFields(record, 4));
    EXPECT_EQ(fromNull, paths);

    const CliResult json = Cli({"tree", "Odd", "--json"});
    ASSERT_EQ(json.Status, 0) << json.Err;
    std::vector<std::string> fromJson;
    // Splitting at line feeds works here because JSON writes those inside names as escapes.
    for (const std::string& line : Split(json.Out, '\n'))
        fromJson.push_back(StoredBytes(line, "path"));
    EXPECT_EQ(fromJson, paths);
    // Bytes that are not UTF-8 are shown as code page 850 beside their stored form.
    EXPECT_NE(json.Out.find("{\"path\":\"e:\\\\bad\u00a0\u25a0utf8\",\"path_hex\":"
                            "\"653a5c626164fffe75746638\",\"size\":1,"),
              std::string::npos)
        << json.Out;

    // The same names through a search, which hands over medium and path.
    const CliResult search = Cli({"search", "*", "--glob", "--files", "--null"});
    ASSERT_EQ(search.Status, 0) << search.Err;
    std::vector<std::string> found;
    // The medium comes first, so the path is cut from the front: "Odd" and its tab are 4
    // characters, and later tabs belong to the name.
    for (const std::string& record : Split(search.Out, '\0')) {
        EXPECT_EQ(record.substr(0, 4), "Odd\t");
        found.push_back(record.substr(4));
    }
    std::vector<std::string> files = paths;
    // The higher index goes first, since erasing the root would move the directory to index 5.
    files.erase(files.begin() + 6); // the directory
    files.erase(files.begin());     // the root
    EXPECT_EQ(found, files);
    // Without --case the capitals still find "bad". There is one hit, so the whole output is a
    // single record and needs no splitting.
    const CliResult searchJson = Cli({"search", "BAD", "--json"});
    ASSERT_EQ(searchJson.Status, 0) << searchJson.Err;
    EXPECT_EQ(StoredBytes(searchJson.Out, "path"), paths[4]);
    EXPECT_EQ(JsonString(searchJson.Out, "medium"), "Odd");
}

TEST_F(CliTest, SearchMatchesShellPatternsCountsAndWarnsOfWildcards) {
    AddBoth();
    const std::string warning = "volutrak-cli: Suchen: Wildcards innnerhalb des Suchbegriffes "
                                "werden nicht ausgewertet!\n";
    const std::string nothing = "volutrak-cli: Suchen: Suchbegriff wurde auf den ausgewählten "
                                "Datenträgern nicht gefunden!\n";
    struct Case {
        std::vector<std::string> Args;
        int Status;
        std::string Out;
        std::string Err;
    };
    // Status 0 means a hit and 1 none. Without --glob, * and ? are taken literally, so "edit*"
    // finds nothing and draws the warning. The count for "edit" is 1 on each medium, EDIT.COM and
    // the directory EDITOR; NOTES.TXT inside EDITOR does not count for its path. With -q the
    // status is the whole answer, and even the message about no hits is left out.
    const Case cases[] = {
        {{"*.com", "--glob"}, 0, "Erster\te:\\DOS\\EDIT.COM\n", ""},
        {{"*.com", "--glob", "--case"}, 1, "", nothing},
        {{"*.COM", "--glob", "--case"}, 0, "Erster\te:\\DOS\\EDIT.COM\n", ""},
        // ? is one character, ü two bytes.
        {{"b?cher", "--glob", "--dirs"}, 0, "Erster\te:\\Bücher\\\n", ""},
        {{"[rR]eadme.*", "--glob"}, 0, "Erster\te:\\README.TXT\nZweiter\tf:\\readme.md\n", ""},
        {{"edit*"}, 1, "", warning + nothing},
        {{"edit?com", "--files"}, 1, "", warning + nothing},
        {{"*", "--remarks"}, 1, "", nothing},
        {{"edit", "-c"}, 0, "Erster\t1\nZweiter\t1\n", ""},
        {{"readme", "--count", "--media", "Zweiter", "--json"},
         0,
         "{\"medium\":\"Zweiter\",\"count\":1}\n",
         ""},
        {{"edit", "-q"}, 0, "", ""},
        {{"xyz", "-q"}, 1, "", ""},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"search"};
        args.insert(args.end(), c.Args.begin(), c.Args.end());
        const CliResult run = Cli(args);
        EXPECT_EQ(run.Status, c.Status) << c.Args[0] << " " << run.Err;
        EXPECT_EQ(run.Out, c.Out) << c.Args[0];
        EXPECT_EQ(run.Err, c.Err) << c.Args[0];
    }
    // The two ways of matching exclude each other, which is a usage error (2) and not a search
    // without hits (1).
    const CliResult both = Cli({"search", "x", "--glob", "--word"});
    EXPECT_EQ(both.Status, 2);
}

TEST_F(CliTest, RenameSetAndRemarkChangeOnlyWhatTheyName) {
    AddBoth();
    const std::string before = m_catalog.ReadFile("CD000001.DAT");
    // The medium is found although its stored name is "Erster": names are compared without regard
    // to case.
    const CliResult renamed = Cli({"rename", "erster", "Neu"});
    ASSERT_EQ(renamed.Status, 0) << renamed.Err;
    const CliResult set = Cli({"set", "Neu", "--drive", "G:", "--remark", "eins\nzwei"});
    ASSERT_EQ(set.Status, 0) << set.Err;
    // The line feed given in the remark is stored as a CR LF pair, and list prints that pair as
    // escapes to keep one medium on one line.
    EXPECT_EQ(Cli({"list"}).Out, "Neu\tg:\t3\tCD000001.DAT\teins\\r\\nzwei\n"
                                 "Zweiter\tf:\t1\tCD000002.DAT\t\n");
    // The entries behind the header stay as they were.
    const std::string after = m_catalog.ReadFile("CD000001.DAT");
    // The first 256 bytes are the header, where the name, drive and remark may change.
    EXPECT_EQ(after.substr(256), before.substr(256));
    EXPECT_EQ(after.substr(3, 14), before.substr(3, 14)); // fixed part size, count, reserved

    // Renaming to a name another medium has, or to its own name in another case.
    const CliResult taken = Cli({"rename", "Neu", "ZWEITER"});
    EXPECT_EQ(taken.Status, 2);
    EXPECT_EQ(taken.Err, "volutrak-cli: Datenträger-Info ändern: Díe Bezeichnung \"ZWEITER\" "
                         "wurde bereits für einen anderen Datenträger vergeben!\n");
    // The check for a name in use has to leave out the medium being renamed, or a change of case
    // alone would be refused.
    EXPECT_EQ(Cli({"rename", "Neu", "NEU"}).Status, 0);

    // One remark read, set, replaced and removed; paths as tree prints them or in lower case.
    const CliResult read = Cli({"remark", "NEU", "g:\\DOS\\EDIT.COM"});
    EXPECT_EQ(read.Status, 0) << read.Err;
    // The text comes from DOS/FILES.BBS on the first medium, read because AddBoth asks for
    // descriptions: the quoted title and the rest of the line become two lines.
    EXPECT_EQ(read.Out, "\"Editor\"\\r\\nBearbeitet Texte\n");
    EXPECT_EQ(Cli({"remark", "NEU", "g:\\readme.txt", "Liesmich\nzuerst"}).Status, 0);
    // An empty text removes the remark that DIRINFO.TXT gave this directory. The path is accepted
    // in lower case and without its final backslash.
    EXPECT_EQ(Cli({"remark", "NEU", "G:\\dos\\util", ""}).Status, 0);
    const CliResult remarks = Cli({"remarks", "NEU"});
    // Paths come out as stored, whatever case they were given in. The first line, a bare drive
    // without a backslash, is the remark of the medium itself, and UTIL is gone.
    EXPECT_EQ(remarks.Out, "g:\teins\\r\\nzwei\n"
                           "g:\\README.TXT\tLiesmich\\r\\nzuerst\n"
                           "g:\\DOS\\EDIT.COM\t\"Editor\"\\r\\nBearbeitet Texte\n");
    const CliResult none = Cli({"remark", "NEU", "g:\\DOS\\UTIL\\"});
    // Status 1 says that the entry exists but has no remark; a path without an entry gives 2, as
    // below.
    EXPECT_EQ(none.Status, 1);
    EXPECT_EQ(none.Out, "");
    // A remark of a medium without a remarks file makes one.
    EXPECT_EQ(Cli({"remark", "Zweiter", "f:\\EDITOR\\", "Notizen"}).Status, 0);
    EXPECT_EQ(Cli({"remarks", "Zweiter"}).Out, "f:\\EDITOR\\\tNotizen\n");

    const CliResult missing = Cli({"remark", "NEU", "g:\\nirgends.txt", "x"});
    EXPECT_EQ(missing.Status, 2);
    EXPECT_EQ(missing.Err, "volutrak-cli: Der Datenträger \"NEU\" hat keinen Eintrag "
                           "\"g:\\nirgends.txt\".\nHilfe: volutrak-cli --help\n");
}

// A remarks file that is there but cannot be opened is reported, never replaced by a file that
// holds only the new remark (a FIFO stands in for it: no loader opens one).
TEST_F(CliTest, RemarkKeepsARemarksFileItCannotOpen) {
    AddBoth();
    const std::string remarksFile = m_catalog.Host("CD000001.CMT");
    ASSERT_TRUE(m_catalog.Exists("CD000001.CMT"));
    // The name has to be free first, since mkfifo fails on an existing path.
    ASSERT_EQ(::unlink(remarksFile.c_str()), 0);
    ASSERT_EQ(::mkfifo(remarksFile.c_str(), 0644), 0);

    const CliResult set = Cli({"remark", "Erster", "e:\\README.TXT", "neu"});
    EXPECT_EQ(set.Status, 3) << set.Err;
    struct stat info {};
    ASSERT_EQ(::lstat(remarksFile.c_str(), &info), 0);
    // Still a FIFO, so the command did not put a regular file in its place.
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_EQ(Cli({"remarks", "Erster"}).Status, 3);
}

// Every command that changes the catalog: an unknown medium is a usage error, a catalog held by
// the window program or one that cannot be written a catalog error, and nothing changes.
TEST_F(CliTest, ChangesRefuseUnknownMediaLockedAndReadOnlyCatalogs) {
    AddBoth();
    // The medium is the second word of each command, which the loops below replace. Later steps
    // pick the rename as index 1 and the set as index 2, so the order matters.
    const std::vector<std::vector<std::string>> commands = {
        {"remove", "Erster"},
        {"rename", "Erster", "Anders"},
        {"set", "Erster", "--remark", "anders"},
        {"remark", "Erster", "e:\\README.TXT", "anders"}};
    // A missing file counts as "-", so a removal changes the result as much as a rewrite does.
    const auto files = [this] {
        std::string all;
        for (const char* name : {"CD000001.DAT", "CD000001.CMT", "CD000002.DAT"})
            all += m_catalog.Exists(name) ? m_catalog.ReadFile(name) : "-";
        return all;
    };
    const std::string stored = files();
    for (std::vector<std::string> args : commands) {
        args[1] = "Dritter";
        const CliResult unknown = Cli(args);
        EXPECT_EQ(unknown.Status, 2) << args[0];
        EXPECT_EQ(unknown.Err, "volutrak-cli: Es gibt keinen Datenträger mit der Bezeichnung "
                               "\"Dritter\".\nHilfe: volutrak-cli --help\n");
    }
    {
        // The test itself holds the lock, as the window program would, until this block ends.
        const platform::InstanceLock window(m_catalog.Dos());
        ASSERT_TRUE(window.Acquired());
        for (const std::vector<std::string>& args : commands) {
            const CliResult locked = Cli(args);
            EXPECT_EQ(locked.Status, 3) << args[0];
            EXPECT_EQ(locked.Err, "volutrak-cli: Datenträger-Info ändern: Der Katalog ist "
                                  "gesperrt (" +
                                      m_catalog.HostDir() +
                                      "/VOLUTRAK.LCK): Das Katalogprogramm oder ein anderer "
                                      "Befehl arbeitet damit. Beenden Sie das Katalogprogramm, "
                                      "oder geben Sie --force an.\n")
                << args[0];
        }
        EXPECT_EQ(files(), stored);
        // Reading goes on beside the window program.
        EXPECT_EQ(Cli({"remark", "Erster", "e:\\DOS\\EDIT.COM"}).Status, 0);
        // With --force the set command goes through although the lock is held, so from here on the
        // catalog differs from stored.
        std::vector<std::string> forced = commands[2];
        forced.push_back("--force");
        EXPECT_EQ(Cli(forced).Status, 0);
        // The first line is exactly 32 characters long: 7 for the name, 3 for the drive, 2 for the
        // count, 13 for the file and 7 for the remark, each with its separator.
        EXPECT_EQ(Cli({"list"}).Out.substr(0, 32), "Erster\te:\t3\tCD000001.DAT\tanders\n");
    }
    // The lock goes with its holder, and a command releases its own.
    EXPECT_EQ(Cli(commands[1]).Status, 0);
    EXPECT_FALSE(m_catalog.Exists("VOLUTRAK.LCK"));
    EXPECT_TRUE(platform::InstanceLock(m_catalog.Dos()).Acquired());

    if (geteuid() == 0) return; // root writes everywhere
    // A new snapshot, since the forced set and the rename have changed the files.
    const std::string changed = files();
    chmod(m_catalog.HostDir().c_str(), 0555);
    for (std::vector<std::string> args : commands) {
        // The rename above left the medium with this name; "Erster" would now give the usage error
        // instead.
        args[1] = "Anders";
        const CliResult readOnly = Cli(args);
        EXPECT_EQ(readOnly.Status, 3) << args[0];
        EXPECT_NE(readOnly.Err.find("ist schreibgeschützt."), std::string::npos) << readOnly.Err;
    }
    // Without write permission on the directory, its files could not be deleted afterwards.
    chmod(m_catalog.HostDir().c_str(), 0755);
    EXPECT_EQ(files(), changed);
}

TEST_F(CliTest, RemoveTakesBothFilesAndAddReusesFreeNumbers) {
    AddBoth();
    ASSERT_EQ(Cli({"add", "e:", "Dritter"}).Status, 0);
    ASSERT_EQ(Cli({"remark", "Dritter", "e:\\", "Wurzel"}).Status, 0);
    ASSERT_TRUE(m_catalog.Exists("CD000003.CMT"));
    // The highest number goes with its files and is handed out again.
    EXPECT_EQ(Cli({"remove", "Dritter"}).Status, 0);
    // The data file and the remarks file must both go: a leftover CMT would block the number, as
    // the step with CD000004 shows.
    EXPECT_FALSE(m_catalog.Exists("CD000003.DAT"));
    EXPECT_FALSE(m_catalog.Exists("CD000003.CMT"));
    ASSERT_EQ(Cli({"add", "e:", "Vierter"}).Status, 0);
    EXPECT_TRUE(m_catalog.Exists("CD000003.DAT"));
    EXPECT_FALSE(m_catalog.Exists("CD000003.CMT")); // no old remarks on the new medium
    // A number below the highest is not reused; one whose remarks file stays is skipped.
    EXPECT_EQ(Cli({"remove", "Erster"}).Status, 0);
    EXPECT_FALSE(m_catalog.Exists("CD000001.DAT"));
    EXPECT_FALSE(m_catalog.Exists("CD000001.CMT"));
    m_catalog.WriteFile("CD000004.CMT", testsupport::RemarksFileHeader());
    ASSERT_EQ(Cli({"add", "e:", "Fünfter"}).Status, 0);
    EXPECT_TRUE(m_catalog.Exists("CD000005.DAT"));
    // Sorted by name, not by number. The next number after 3 would be 4, but its remarks file is
    // there, so the new medium gets 5, and 1 stays free.
    EXPECT_EQ(Cli({"list"}).Out, "Fünfter\te:\t3\tCD000005.DAT\t\n"
                                 "Vierter\te:\t3\tCD000003.DAT\t\n"
                                 "Zweiter\tf:\t1\tCD000002.DAT\t\n");
}

TEST_F(CliTest, StatsAndExportsShowTheTreeWithItsRemarks) {
    // The name holds characters that are special in HTML and in CSV. It has to be written before
    // AddBoth reads the medium.
    m_first.WriteFile("a<b&\"c\",d.txt", "12345678");
    // One day (86400 seconds) later than the rest, which makes this file the newest in the
    // statistics.
    SetTime(m_first.Host("a<b&\"c\",d.txt"), kFixtureTime + 86400);
    AddBoth();
    const CliResult stats = Cli({"stats"});
    EXPECT_EQ(stats.Status, 0) << stats.Err;
    // Directories, files, bytes, newest and oldest: the six fixture files have 1 + 6 + 4 + 5 + 64
    // + 18 = 98 bytes, and the new one adds 8.
    EXPECT_EQ(stats.Out, "Erster\t3\t7\t106\t1994-03-08 14:05:38\t1994-03-07 14:05:38\n"
                         "Zweiter\t1\t2\t4\t1994-03-07 14:05:38\t1994-03-07 14:05:38\n");
    EXPECT_EQ(Cli({"stats", "zweiter", "--json"}).Out,
              "{\"name\":\"Zweiter\",\"dirs\":1,\"files\":2,\"bytes\":4,"
              "\"newest\":\"1994-03-07 14:05:38\",\"oldest\":\"1994-03-07 14:05:38\"}\n");

    const CliResult csv = Cli({"export", "Erster", "--format", "csv"});
    EXPECT_EQ(csv.Status, 0) << csv.Err;
    // Compares the heading and the rows of the root, up to the first row of the Bücher directory.
    EXPECT_EQ(csv.Out.substr(0, csv.Out.find("e:\\Bücher")),
              "Pfad,Größe,Datum,Zeit,Attribute,Bemerkung\r\n"
              "e:\\,0,,,---D-,\r\n"
              "e:\\.hidden,1,1994-03-07,14:05:38,-H--A,\r\n"
              "\"e:\\a<b&\"\"c\"\",d.txt\",8,1994-03-08,14:05:38,----A,\r\n"
              "e:\\README.TXT,6,1994-03-07,14:05:38,----A,\r\n");
    // In CSV a field with quotes or a line break is enclosed in quotes and its own quotes are
    // doubled. The R comes from the mode 0444 set in the fixture.
    EXPECT_NE(csv.Out.find("e:\\DOS\\EDIT.COM,5,1994-03-07,14:05:38,R---A,"
                           "\"\"\"Editor\"\"\r\nBearbeitet Texte\"\r\n"),
              std::string::npos)
        << csv.Out;

    const CliResult html = Cli({"export", "Erster", "--format=html"});
    EXPECT_EQ(html.Status, 0) << html.Err;
    EXPECT_EQ(html.Out.substr(0, 15), "<!DOCTYPE html>");
    EXPECT_NE(html.Out.find(">a&lt;b&amp;&quot;c&quot;,d.txt</td><td class=\"size\">8</td>"),
              std::string::npos)
        << html.Out;
    EXPECT_NE(html.Out.find("<td>&quot;Editor&quot;<br>Bearbeitet Texte</td>"), std::string::npos);
    EXPECT_NE(html.Out.find("<p>Erster Datenträger<br>Zweite Zeile</p>"), std::string::npos);
    // The unescaped name must not turn up anywhere in the page, a title or attribute included.
    EXPECT_EQ(html.Out.find("a<b"), std::string::npos);

    EXPECT_EQ(Cli({"export", "Erster", "--format", "pdf"}).Status, 2);
    EXPECT_EQ(Cli({"stats", "Dritter"}).Status, 2);
}

TEST_F(CliTest, AddWarnsOfEveryDirectoryItCannotRead) {
    if (geteuid() == 0) GTEST_SKIP() << "root reads every directory";
    m_first.WriteFile("Geheim/innen.txt", "x");
    m_first.WriteFile("DOS/Privat/p.txt", "x");
    chmod(m_first.Host("Geheim").c_str(), 0);
    chmod(m_first.Host("DOS/Privat").c_str(), 0);
    const CliResult add = Cli({"add", "e:", "Erster"});
    // Access comes back before the first check, so the directories can be cleared whatever the
    // checks find.
    chmod(m_first.Host("Geheim").c_str(), 0755);
    chmod(m_first.Host("DOS/Privat").c_str(), 0755);
    // Unreadable directories are warnings: the medium is still added and the status stays 0.
    EXPECT_EQ(add.Status, 0) << add.Err;
    EXPECT_EQ(add.Err, "volutrak-cli: Das Verzeichnis \"E:\\DOS\\Privat\" kann nicht gelesen "
                       "werden.\n"
                       "volutrak-cli: Das Verzeichnis \"E:\\Geheim\" kann nicht gelesen werden.\n"
                       "volutrak-cli: 2 Verzeichnisse konnten nicht gelesen werden.\n");
    // They are stored as empty directories.
    const CliResult tree = Cli({"tree", "Erster"});
    // The leading line feed ties the match to the start of a record, and the 0 is the size.
    EXPECT_NE(tree.Out.find("\ne:\\Geheim\\\t0\t"), std::string::npos) << tree.Out;
    EXPECT_EQ(tree.Out.find("innen.txt"), std::string::npos);
}

} // namespace
