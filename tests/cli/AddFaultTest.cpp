// An add run of the tool with one of its file calls failing, or the process ending there:
// whichever call it is, the catalog keeps what it held, gains the new medium whole or not at
// all, no temporary file stays behind, and the tool reports exactly what failed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "catalog/MediaList.h"
#include "catalog/NameIndex.h"
#include "cli/Cli.h"
#include "platform/UnpublishedFile.h"
#include "tests/support/FileCallFaults.h"
#include "tests/support/TempDrive.h"

namespace {

namespace fs = std::filesystem;

using Files = std::map<std::string, std::string>; // name -> contents

struct Outcome {
    int Status = -1;
    std::string Err;
};

class AddFaultTest : public testing::TestWithParam<bool> {
protected:
    AddFaultTest() {
        platform::AllowUnnamedFiles(GetParam());
        m_medium.WriteFile("README.TXT", "read me");
        m_medium.WriteFile("FILES.BBS", "README.TXT Lies mich\r\n");
        m_medium.WriteFile("SUB/TOOL.EXE", "MZ");
        m_medium.WriteFile("SUB/DIRINFO.TXT", "Werkzeuge");
        EXPECT_EQ(Add("Alt").Status, 0);
        m_old = CatalogFiles();
        // What a run that nothing disturbs adds, kept aside as the reference.
        EXPECT_EQ(Add("Neu").Status, 0);
        m_complete = CatalogFiles();
        for (const auto& [name, contents] : m_old)
            m_complete.erase(name);
        EXPECT_EQ(m_complete.size(), 2u) << "a data file and a remarks file";
        Restore();
    }
    ~AddFaultTest() override { platform::AllowUnnamedFiles(true); }

    Outcome Add(const std::string& name) {
        std::FILE* out = std::tmpfile();
        std::FILE* err = std::tmpfile();
        Outcome outcome;
        outcome.Status = cli::Run(
            {"-C", m_catalog.HostDir(), "add", "e:", name, "--descriptions", "yes"}, out, err);
        std::rewind(err);
        char buffer[512];
        while (const std::size_t got = std::fread(buffer, 1, sizeof buffer, err))
            outcome.Err.append(buffer, got);
        std::fclose(out);
        std::fclose(err);
        return outcome;
    }

    // The files of the catalog but the name indexes, a cache that each add makes at its end
    // when it can: one that is there is the current index of its data file.
    Files CatalogFiles() const {
        Files files;
        for (const auto& entry : fs::directory_iterator(m_catalog.HostDir())) {
            const std::string name = entry.path().filename().string();
            if (name.ends_with(".IDX")) {
                TNameIndex index;
                EXPECT_TRUE(index.Load(m_catalog.Dos(name.substr(0, name.size() - 4) + ".DAT")))
                    << name;
                continue;
            }
            files[name] = m_catalog.ReadFile(name);
        }
        return files;
    }

    // Back to the catalog with the one medium "Alt".
    void Restore() {
        for (const auto& entry : fs::directory_iterator(m_catalog.HostDir()))
            if (!m_old.count(entry.path().filename().string())) fs::remove(entry.path());
    }

    // The catalog holds the old medium as it was and the new one whole or not at all:
    // its data file as the undisturbed run wrote it, with its remarks file or without.
    // Returns the names of the new medium's files.
    std::vector<std::string> NewFilesIfSound() const {
        Files now = CatalogFiles();
        for (const auto& [name, contents] : m_old) {
            EXPECT_EQ(now[name], contents) << name << " changed";
            now.erase(name);
        }
        std::vector<std::string> added;
        for (const auto& [name, contents] : now) {
            const auto reference = m_complete.find(name);
            EXPECT_TRUE(reference != m_complete.end()) << name << " left behind";
            if (reference != m_complete.end()) {
                EXPECT_EQ(contents, reference->second) << name;
            }
            added.push_back(name);
        }
        if (added.size() == 1) {
            EXPECT_EQ(added[0], "CD000002.DAT") << "remarks without a medium";
        }
        return added;
    }

    // The message of the tool for a failed step of the add.
    static std::string Message(const std::string& caption, const std::string& file,
                               const std::string& what) {
        return "volutrak-cli: " + caption + " - Fehler: Die Datei \"K:\\" + file + "\" " + what +
               "\n";
    }

    testsupport::TempDrive m_medium{'E'};
    testsupport::TempDrive m_catalog{'K'};
    Files m_old;
    Files m_complete;
};

TEST_P(AddFaultTest, EveryFailingCallIsReportedAndLosesNothing) {
    const int calls = testsupport::CountFileCalls([&] { EXPECT_EQ(Add("Neu").Status, 0); });
    Restore();
    ASSERT_GE(calls, 8) << "writes, syncs and links of two files";
    const std::string created = "kann nicht erzeugt/gespeichert werden!";
    const std::string changed = "kann nicht geändert werden!";
    Outcome outcome;
    testsupport::ForEachFailingFileCall(
        calls, [&] { outcome = Add("Neu"); },
        [&](const testsupport::FileCallFailure& failure) {
            const std::vector<std::string> added = NewFilesIfSound();
            Restore();
            if (outcome.Status == 0) {
                // Only where another way reached the goal: a named file that cannot be linked is
                // renamed into place.
                EXPECT_EQ(added.size(), 2u) << "success stores the medium whole";
                EXPECT_EQ(outcome.Err, "");
                return;
            }
            EXPECT_EQ(outcome.Status, 3);
            // A write that fails is a file that cannot be changed; a sync or link that fails is
            // one that cannot be stored.
            const std::vector<std::string> what = failure.Call == platform::FileCall::Write
                                                      ? std::vector{changed}
                                                      : std::vector{created, changed};
            const std::string caption = added.empty() ? "Daten erzeugen" : "Bemerkungen speichern";
            const std::string file = added.empty() ? "CD000002.DAT" : "CD000002.CMT";
            EXPECT_TRUE(std::any_of(what.begin(), what.end(), [&](const std::string& w) {
                return outcome.Err == Message(caption, file, w);
            })) << outcome.Err;
            EXPECT_LE(added.size(), 1u) << "a failed add stores no remarks";
        });
}

TEST_P(AddFaultTest, ACrashAtAnyCallLeavesACatalogThatReads) {
    const int calls = testsupport::CountFileCalls([&] { EXPECT_EQ(Add("Neu").Status, 0); });
    Restore();
    for (int n = 1; n <= calls; ++n) {
        SCOPED_TRACE("crash at call " + std::to_string(n));
        EXPECT_TRUE(testsupport::CrashAtFileCall(n, [&] { Add("Neu"); }));
        TMediaList media;
        TFileNumbering numbering;
        EXPECT_TRUE(ReadMediaList(nullptr, m_catalog.Dos(), media, numbering));
        // Only named stand-ins can outlive a crash; the next run clears them (test below).
        for (const auto& entry : fs::directory_iterator(m_catalog.HostDir())) {
            const std::string name = entry.path().filename().string();
            if (!name.starts_with("~VT")) continue;
            EXPECT_FALSE(GetParam()) << name;
            fs::remove(entry.path());
        }
        const std::vector<std::string> added = NewFilesIfSound();
        EXPECT_EQ(media.size(), 1 + (added.empty() ? 0u : 1u));
        Restore();
    }
}

// A crashed run's stand-in names are never taken for media; once nobody holds them and they
// have not changed for a while, the next add clears them.
TEST_P(AddFaultTest, TheNextAddClearsWhatACrashedRunLeft) {
    if (GetParam()) GTEST_SKIP() << "unnamed files leave nothing behind";
    const int calls = testsupport::CountFileCalls([&] { EXPECT_EQ(Add("Neu").Status, 0); });
    Restore();
    EXPECT_TRUE(testsupport::CrashAtFileCall(calls - 1, [&] { Add("Neu"); }));
    std::vector<std::string> leftovers;
    for (const auto& entry : fs::directory_iterator(m_catalog.HostDir()))
        if (entry.path().filename().string().starts_with("~VT"))
            leftovers.push_back(entry.path().filename().string());
    ASSERT_FALSE(leftovers.empty());
    TMediaList media;
    TFileNumbering numbering;
    EXPECT_TRUE(ReadMediaList(nullptr, m_catalog.Dos(), media, numbering));
    EXPECT_EQ(media.size(), 2u) << "the stored medium and no stand-in";

    EXPECT_EQ(Add("Dritter").Status, 0);
    for (const std::string& name : leftovers)
        EXPECT_TRUE(m_catalog.Exists(name)) << "too fresh to be proven dead";
    for (const std::string& name : leftovers) {
        const timespec old[2] = {{0, UTIME_OMIT}, {1000000000, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, m_catalog.Host(name).c_str(), old, 0), 0);
    }
    EXPECT_EQ(Add("Vierter").Status, 0);
    for (const std::string& name : leftovers)
        EXPECT_FALSE(m_catalog.Exists(name)) << name;
}

INSTANTIATE_TEST_SUITE_P(Files, AddFaultTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& param) {
                             return param.param ? "Unnamed" : "Named";
                         });

} // namespace
