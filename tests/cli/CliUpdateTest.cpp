// The update command run as a program on the fixture media.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/InstanceLock.h"
#include "tests/cli/CliFixture.h"

namespace {

using namespace clitest;

// Changes the first medium after it was added and reads it in again: remarks must follow their
// paths, and one whose file is gone must end up in the LOS file.
TEST_F(CliTest, UpdateKeepsRemarksOnTheirPathsAndReportsTheLostOnes) {
    AddBoth();
    ASSERT_EQ(Cli({"remark", "Erster", "e:\\README.TXT", "Zuerst lesen"}).Status, 0);
    // One file goes and another comes, which gives the "1 neu, 1 entfernt" of the report. The file
    // removed is one with a remark.
    fs::remove(m_first.Host("DOS/EDIT.COM"));
    m_first.WriteFile("NEU.TXT", "neu");
    // The LOS file is included, so a refused update that had already written lost remarks would
    // show up.
    const auto files = [this] {
        std::string all;
        for (const char* name : {"CD000001.DAT", "CD000001.CMT", "CD000001.LOS"})
            all += m_catalog.Exists(name) ? m_catalog.ReadFile(name) : "-";
        return all;
    };

    // Never beside the window program, which would keep the remarks of the old tree.
    {
        const platform::InstanceLock window(m_catalog.Dos());
        ASSERT_TRUE(window.Acquired());
        const std::string stored = files();
        const CliResult locked = Cli({"update", "Erster"});
        EXPECT_EQ(locked.Status, 3);
        EXPECT_EQ(locked.Err, "volutrak-cli: Datenträger-Info ändern: Der Katalog ist gesperrt (" +
                                  m_catalog.HostDir() +
                                  "/VOLUTRAK.LCK): Das Katalogprogramm oder ein anderer Befehl "
                                  "arbeitet damit. Beenden Sie das Katalogprogramm.\n");
        // Unlike the set command, update does not take --force: it is a usage error (2), and the
        // message above does not offer it.
        EXPECT_EQ(Cli({"update", "Erster", "--force"}).Status, 2);
        EXPECT_EQ(files(), stored);
    }

    const CliResult update = Cli({"update", "Erster"});
    EXPECT_EQ(update.Status, 0) << update.Err;
    EXPECT_EQ(update.Out, "");
    // The report goes to standard error and leaves standard output empty. README.TXT and UTIL keep
    // their remarks and EDIT.COM loses its own, so 2 and 1; the remark of the medium itself is not
    // counted.
    EXPECT_EQ(update.Err, "Datenträger \"Erster\" neu eingelesen:\n"
                          "  Verzeichnisse: 0 neu, 0 entfernt\n"
                          "  Dateien: 1 neu, 1 entfernt, 0 in Größe oder Datum geändert\n"
                          "  Bemerkungen: 2 übernommen, 1 ohne Eintrag\n"
                          "  ohne Eintrag: E:\\DOS\\EDIT.COM\t\"Editor\"\\r\\nBearbeitet Texte\n"
                          "  Die Bemerkungen ohne Eintrag stehen in K:\\CD000001.LOS.\n");
    const CliResult remarks = Cli({"remarks", "Erster"});
    EXPECT_EQ(remarks.Out, "e:\tErster Datenträger\\r\\nZweite Zeile\n"
                           "e:\\README.TXT\tZuerst lesen\n"
                           "e:\\DOS\\UTIL\\\tWerkzeuge für DOS\n");
    const std::string los = m_catalog.ReadFile("CD000001.LOS");
    // An entry is the path on a line of its own, then the remark with each line indented by a tab.
    EXPECT_NE(los.find("\r\nE:\\DOS\\EDIT.COM\r\n\t\"Editor\"\r\n\tBearbeitet Texte\r\n"),
              std::string::npos)
        << los;

    // From another drive the same tree gives no changes; the medium now names that drive.
    testsupport::TempDrive copy{'G'};
    fs::copy(m_first.HostDir(), copy.HostDir(),
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    // fs::copy does not carry modification times over, and different times would be reported as
    // changes.
    for (const auto& entry : fs::recursive_directory_iterator(m_first.HostDir()))
        fs::last_write_time(copy.HostDir() / fs::relative(entry.path(), m_first.HostDir()),
                            fs::last_write_time(entry.path()));
    // The iterator does not yield the directory it starts from, so the root is set separately.
    fs::last_write_time(copy.HostDir(), fs::last_write_time(m_first.HostDir()));
    const CliResult moved = Cli({"update", "Erster", "--drive", "g:"});
    EXPECT_EQ(moved.Status, 0) << moved.Err;
    EXPECT_NE(moved.Err.find("Dateien: 0 neu, 0 entfernt, 0 in"), std::string::npos) << moved.Err;
    EXPECT_EQ(Cli({"list"}).Out.substr(0, 10), "Erster\tg:\t");
    // Only the lengths are compared, since the paths now begin with g: instead of e:.
    EXPECT_EQ(Cli({"remarks", "Erster"}).Out.size(), remarks.Out.size());
    // No drive is mapped to Q:, so the command ends with a usage error.
    EXPECT_EQ(Cli({"update", "Erster", "--drive", "q:"}).Status, 2);
}

} // namespace
