/*
 * Exercises the copying step of the setup program against scratch drives: a distribution is
 * written to E:\DISK, an install into C:\VOLUTRAK is run, and the resulting files, stamps, modes
 * and message boxes are compared. Most tests enter through InstallFiles, which creates its own
 * progress dialog; two go through the fixture's CopyWithDialog instead, because they need to read
 * the bar afterwards. The source and target directories travel in a shared SetupState, which has
 * to be filled before either entry is called. A MessageBoxRecorder stands in for the user, so it
 * must exist before the copying starts. The last test checks the percentage arithmetic of the
 * dialog without copying anything.
 */
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>

#include "platform/Messages.h"
#include "platform/Szdd.h"
#include "setup/CopyFiles.h"
#include "setup/FileList.h"
#include "setup/InstallFiles.h"
#include "setup/TPercentBar.h"
#include "setup/TPercentDlg.h"
#include "tests/setup/SetupFixture.h"
#include "tests/support/FileCallFaults.h"

namespace {

using namespace setuptest;

// Gives the same text for the same size and seed, because the sequence of std::mt19937 is fixed by
// the standard. Tests rely on this and call it again with the same arguments to get the expected
// contents instead of keeping a copy.
std::string Bytes(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string text(size, '\0');
    for (char& c : text)
        c = static_cast<char>("VOLUTRAK volutrak 0123456789\n"[random() % 29]);
    return text;
}

// Compresses text into the SZDD format. lastChar is the character that the underscore in the
// packed file's name replaced, so 'L' lets CTL3DV2.DL_ be expanded as CTL3DV2.DLL.
std::string Packed(const std::string& text, char lastChar) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(text.data());
    const std::vector<std::uint8_t> packed = platform::CompressSzdd({data, text.size()}, lastChar);
    return std::string(packed.begin(), packed.end());
}

// The seconds are even because a DOS time stamp counts in steps of two seconds; an odd value would
// not survive the packing.
const platform::DosStamp kSourceStamp = platform::PackDosDateTime({1996, 3, 14, 10, 20, 30});

class CopyFilesTest : public SetupDrives {
protected:
    // The shipped distribution in E:\DISK; the program file is executable.
    void WriteShippedDisk() {
        // 80000 bytes are more than two blocks of 32767, so the program file also covers copying
        // in several reads with a shorter last one.
        m_disk.WriteFile(Disk("VOLUTRAK.EXE"), Bytes(80000, 1));
        SetMode(m_disk.Host(Disk("VOLUTRAK.EXE")), 0755);
        m_disk.WriteFile(Disk("VOLUTRAK.HLP"), Bytes(5000, 2));
        m_disk.WriteFile(Disk("VOLUTRAK.INI"), "[Inits]\nWIN_X=10\n");
        m_disk.WriteFile(Disk("LIESMICH.TXT"), "Viel Freude!\n");
        m_disk.WriteFile(Disk("CTL3DV2.DL_"), Packed(m_ctl3d, 'L'));
        // The stamps come last, since writing a file sets its modification time anew.
        for (const char* name :
             {"VOLUTRAK.EXE", "VOLUTRAK.HLP", "VOLUTRAK.INI", "LIESMICH.TXT", "CTL3DV2.DL_"})
            SetStamp(m_disk.Dos(Disk(name)), kSourceStamp);
    }

    // BuildFileList and CopyAll with a progress dialog of the test's own, which stays open.
    bool CopyWithDialog() {
        // Takes the two steps one after the other: BuildFileList fills the list and adds up the
        // total, which the dialog needs at construction to work out percentages. A missing total
        // is recorded as a failure, and the run then goes on with 0.
        TPCharCollection list;
        std::string lastTried;
        const std::optional<std::int64_t> total = BuildFileList(m_state, list, lastTried);
        EXPECT_TRUE(total);
        m_progress = new TPercentDlg(nullptr, m_state, total.value_or(0));
        m_progress->show();
        return CopyAll(list, m_state, m_progress, nullptr);
    }

    // Path relative to the root of drive C with a forward slash, as the calls on m_c take it.
    // StampOf and SetStamp want the full DOS path instead, which is why both spellings occur in
    // the tests.
    std::string Target(std::string_view name) const { return "VOLUTRAK/" + std::string(name); }

    SetupState m_state = LoadedState();
    std::string m_ctl3d = Bytes(50000, 9);
    // A QPointer becomes null by itself when the dialog is deleted, so it never refers to a dialog
    // that is gone.
    QPointer<TPercentDlg> m_progress;

private:
    // Starts from the shipped strings, whose file list matches what WriteShippedDisk writes. Tests
    // that need another list replace the whole state and must then set both directories again.
    static SetupState LoadedState() {
        SetupState state(LoadSetupStrings());
        state.SourceDir = "E:\\DISK";
        state.TargetDir = "C:\\VOLUTRAK";
        return state;
    }
};

TEST_F(CopyFilesTest, FreshInstallCopiesExpandsAndKeepsStampsAndExecutableBits) {
    WriteShippedDisk();
    MessageBoxRecorder messages;
    EXPECT_EQ(InstallFiles(m_state, nullptr), InstallFilesResult::Copied);
    EXPECT_TRUE(messages.Messages().empty());

    for (const char* name : {"VOLUTRAK.EXE", "VOLUTRAK.HLP", "VOLUTRAK.INI", "LIESMICH.TXT"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(m_c.ReadFile(Target(name)), m_disk.ReadFile(Disk(name)));
        EXPECT_EQ(StampOf("C:\\VOLUTRAK\\" + std::string(name)), kSourceStamp);
    }
    // All three execute bits must arrive on the program file, and none may appear on the settings
    // file.
    EXPECT_EQ(ModeOf(m_c.Host(Target("VOLUTRAK.EXE"))) & 0111, 0111u);
    EXPECT_EQ(ModeOf(m_c.Host(Target("VOLUTRAK.INI"))) & 0111, 0u);
    // The compressed file is expanded under the name its header records, into the system directory.
    EXPECT_EQ(m_c.ReadFile("WINDOWS/SYSTEM/CTL3DV2.DLL"), m_ctl3d);
    EXPECT_EQ(StampOf("C:\\WINDOWS\\SYSTEM\\CTL3DV2.DLL"), kSourceStamp);
    EXPECT_EQ(
        NamesIn(m_c.Host("VOLUTRAK")),
        (std::vector<std::string>{"LIESMICH.TXT", "VOLUTRAK.EXE", "VOLUTRAK.HLP", "VOLUTRAK.INI"}));
    // Only the expanded name may be there: neither the packed CTL3DV2.DL_ nor a temporary file.
    EXPECT_EQ(NamesIn(m_c.Host("WINDOWS/SYSTEM")), std::vector<std::string>{"CTL3DV2.DLL"});
}

TEST_F(CopyFilesTest, InstallIntoTheDistributionDirectoryLeavesItsFilesAndCountsThem) {
    WriteShippedDisk();
    // The same directory under another path text: identity decides, not the text.
    std::filesystem::create_directory_symlink(m_disk.Host("DISK"), m_c.Host("ALIAS"));
    // The second pass finds CTL3DV2.DLL already in place from the first. The bar must still reach
    // 100, so files that are left alone have to count towards the total like copied ones.
    for (const char* target : {"E:\\DISK", "C:\\ALIAS"}) {
        SCOPED_TRACE(target);
        m_state.TargetDir = target;
        MessageBoxRecorder messages;
        EXPECT_TRUE(CopyWithDialog());
        EXPECT_TRUE(messages.Messages().empty());
        EXPECT_EQ(m_progress->Bar()->Percent(), 100);
        EXPECT_EQ(m_disk.ReadFile(Disk("VOLUTRAK.EXE")), Bytes(80000, 1));
        EXPECT_EQ(StampOf("E:\\DISK\\VOLUTRAK.EXE"), kSourceStamp);
        EXPECT_EQ(m_c.ReadFile("WINDOWS/SYSTEM/CTL3DV2.DLL"), m_ctl3d);
        // Removes this pass's dialog before the next pass creates its own; the QPointer is null in
        // between.
        delete m_progress;
    }
    // Still the five files of the distribution: no temporary file and no expanded library has been
    // added beside them.
    EXPECT_EQ(NamesIn(m_disk.Host("DISK")).size(), 5u);
}

TEST_F(CopyFilesTest, ExactBlockMultiplesAndEmptyFilesCopyWhole) {
    // 2 × 32767 bytes take three reads, the last of 0 bytes; an empty file one read.
    m_state = StateWith("400 \"2\"\n401 \"INSTDIR\\\\BLOCKS.BIN\"\n402 \"INSTDIR\\\\EMPTY.TXT\"\n");
    // StateWith replaced the fixture's state. In its strings, number 400 holds the count of files
    // and the numbers from 401 on hold their destinations, with INSTDIR standing for TargetDir.
    m_state.SourceDir = "E:\\DISK";
    m_state.TargetDir = "C:\\VOLUTRAK";
    m_disk.WriteFile(Disk("BLOCKS.BIN"), Bytes(2 * 32767, 4));
    m_disk.WriteFile(Disk("EMPTY.TXT"), "");
    SetStamp(m_disk.Dos(Disk("BLOCKS.BIN")), kSourceStamp);
    SetStamp(m_disk.Dos(Disk("EMPTY.TXT")), kSourceStamp);
    // InstallFiles is not involved here, so the test provides the target directory itself.
    m_c.MakeDir("VOLUTRAK");

    std::vector<std::string> blocksPerFile;
    // Runs once per block read and notes the source path the dialog shows at that moment, which
    // turns the label into a log of reads. It depends on CopyWithDialog setting m_progress before
    // the first block.
    const platform::ScopedProcessMessagesHook hook([&] {
        QApplication::processEvents();
        const QString source = m_progress->findChild<QLabel*>(QStringLiteral("Static600"))->text();
        blocksPerFile.push_back(source.toStdString());
    });
    MessageBoxRecorder messages;
    EXPECT_TRUE(CopyWithDialog());
    EXPECT_EQ(blocksPerFile,
              (std::vector<std::string>{"E:\\DISK\\BLOCKS.BIN", "E:\\DISK\\BLOCKS.BIN",
                                        "E:\\DISK\\BLOCKS.BIN", "E:\\DISK\\EMPTY.TXT"}));
    EXPECT_EQ(m_c.ReadFile(Target("BLOCKS.BIN")), Bytes(2 * 32767, 4));
    EXPECT_EQ(m_c.ReadFile(Target("EMPTY.TXT")), "");
    EXPECT_EQ(StampOf("C:\\VOLUTRAK\\BLOCKS.BIN"), kSourceStamp);
    EXPECT_EQ(StampOf("C:\\VOLUTRAK\\EMPTY.TXT"), kSourceStamp);
    EXPECT_EQ(m_progress->Bar()->Percent(), 100);
}

TEST_F(CopyFilesTest, OnlyEmptyFilesStillCopyAndShowAFullBar) {
    // The total is 0 bytes here, so the progress must not be worked out by dividing by it.
    m_state = StateWith("400 \"1\"\n401 \"INSTDIR\\\\EMPTY.TXT\"\n");
    m_state.SourceDir = "E:\\DISK";
    m_state.TargetDir = "C:\\VOLUTRAK";
    m_disk.WriteFile(Disk("EMPTY.TXT"), "");
    MessageBoxRecorder messages;
    EXPECT_EQ(InstallFiles(m_state, nullptr), InstallFilesResult::Copied);
    EXPECT_TRUE(messages.Messages().empty());
    EXPECT_TRUE(m_c.Exists(Target("EMPTY.TXT")));
}

TEST_F(CopyFilesTest, ExistingFileIsReplacedOnlyAfterTheQuestion) {
    WriteShippedDisk();
    m_c.WriteFile(Target("VOLUTRAK.EXE"), "alt");
    m_c.WriteFile(Target("VOLUTRAK.INI"), "[Inits]\nWIN_X=300\n");
    MessageBoxRecorder messages;
    // Answers are used up in the order of the questions, which follows the file list: the program
    // comes before the settings file. Reordering the list would swap the two decisions.
    messages.AnswerNext(platform::IDYES); // replace the program
    messages.AnswerNext(platform::IDNO);  // keep the user's settings
    EXPECT_EQ(InstallFiles(m_state, nullptr), InstallFilesResult::Copied);

    ASSERT_EQ(messages.Messages().size(), 2u);
    const platform::MessageBoxRequest& question = messages.Messages()[0];
    EXPECT_EQ(question.Text.split(QLatin1Char('\n')),
              QStringList({"Die Datei", "C:\\VOLUTRAK\\VOLUTRAK.EXE", "besteht bereits!",
                           "Soll sie überschrieben werden?"}));
    EXPECT_EQ(question.Caption, QStringLiteral("Bestätigung:"));
    EXPECT_EQ(question.Flags, platform::MB_YESNO | platform::MB_ICONQUESTION);
    EXPECT_TRUE(dynamic_cast<TPercentDlg*>(question.Owner));
    EXPECT_TRUE(messages.Messages()[1].Text.contains(QStringLiteral("C:\\VOLUTRAK\\VOLUTRAK.INI")));

    // The file answered with Ja has the new contents, the one answered with Nein its old ones, and
    // the file after the refusal is copied all the same: Nein skips one file and does not end the
    // installation.
    EXPECT_EQ(m_c.ReadFile(Target("VOLUTRAK.EXE")), Bytes(80000, 1));
    EXPECT_EQ(m_c.ReadFile(Target("VOLUTRAK.INI")), "[Inits]\nWIN_X=300\n");
    EXPECT_EQ(m_c.ReadFile(Target("LIESMICH.TXT")), "Viel Freude!\n");
}

TEST_F(CopyFilesTest, ReadOnlyDestinationWithJaIsReportedAndKept) {
    WriteShippedDisk();
    m_c.WriteFile(Target("VOLUTRAK.INI"), "alt");
    // Renaming over a file needs write permission for the directory only, so the mode of the old
    // file would not stop a replacement by itself. The copy has to respect it explicitly.
    SetMode(m_c.Host(Target("VOLUTRAK.INI")), 0444);
    MessageBoxRecorder messages;
    // No answer is queued; the recorder then answers the question with Ja, and the copy goes on to
    // the error.
    EXPECT_EQ(InstallFiles(m_state, nullptr), InstallFilesResult::CopyFailed);

    ASSERT_EQ(messages.Messages().size(), 2u);
    EXPECT_EQ(messages.Messages()[0].Caption, QStringLiteral("Bestätigung:"));
    const platform::MessageBoxRequest& error = messages.Messages()[1];
    EXPECT_EQ(error.Text,
              QStringLiteral("Die Datei\nC:\\VOLUTRAK\\VOLUTRAK.INI\nkann nicht erzeugt "
                             "/ überschrieben\nwerden, sie ist evtl. schreibgeschützt!"));
    EXPECT_EQ(error.Caption, QStringLiteral("Fehler:"));
    EXPECT_EQ(error.Flags, platform::MB_OK | platform::MB_ICONSTOP);
    EXPECT_EQ(m_c.ReadFile(Target("VOLUTRAK.INI")), "alt");
    // Files before the failure stay copied, later ones are not touched.
    EXPECT_TRUE(m_c.Exists(Target("VOLUTRAK.HLP")));
    EXPECT_FALSE(m_c.Exists(Target("LIESMICH.TXT")));
    // The program, the help file and the old settings file; a fourth name would be a temporary
    // file left behind.
    EXPECT_EQ(NamesIn(m_c.Host("VOLUTRAK")).size(), 3u);
}

// Whichever file call of the copy fails, the file being copied keeps its old contents (unless
// only the sync of its directory failed), the others hold their old or their new contents
// whole, nothing temporary stays behind, and the error names the file.
TEST_F(CopyFilesTest, EveryFailingCallKeepsTheFileBeingCopiedAsItWas) {
    WriteShippedDisk();
    // With the library present it is skipped, so each copy in this test is one of the four files
    // in names, and an error can only name one of these.
    m_c.WriteFile("WINDOWS/SYSTEM/CTL3DV2.DLL", "vorhanden"); // never copied
    const std::vector<std::string> names = {"LIESMICH.TXT", "VOLUTRAK.EXE", "VOLUTRAK.HLP",
                                            "VOLUTRAK.INI"};
    // Gives each file old contents that differ from file to file and from the distribution, so
    // that old, new and mixed-up contents can be told apart. It has to run before each install, as
    // a run may replace some of the files.
    const auto putBack = [&] {
        for (const std::string& name : names)
            m_c.WriteFile(Target(name), "alt " + name);
    };
    putBack();
    const SetupState before = m_state; // each run starts from the same state
    // An undisturbed run first counts the file calls; the loop below then repeats the install,
    // letting one of these calls fail at a time.
    const int calls = testsupport::CountFileCalls([&] {
        const MessageBoxRecorder messages;
        SetupState state = before;
        EXPECT_EQ(InstallFiles(state, nullptr), InstallFilesResult::Copied);
    });
    putBack();
    // Lives outside the lambda because the check reads the messages after install has returned.
    // emplace destroys the previous recorder before it creates the next, so each run starts with
    // an empty list.
    std::optional<MessageBoxRecorder> messages;
    InstallFilesResult result = InstallFilesResult::Copied;
    const auto install = [&] {
        messages.emplace();
        SetupState state = before;
        result = InstallFiles(state, nullptr);
    };
    testsupport::ForEachFailingFileCall(
        calls, install, [&](const testsupport::FileCallFailure& failure) {
            EXPECT_EQ(NamesIn(m_c.Host("VOLUTRAK")), names);
            EXPECT_EQ(NamesIn(m_c.Host("WINDOWS/SYSTEM")), std::vector<std::string>{"CTL3DV2.DLL"});
            if (failure.Call == platform::FileCall::MakeDir) {
                // The Windows directories exist already; only their creation was asked for.
                EXPECT_EQ(result, InstallFilesResult::Copied);
                for (const std::string& name : names)
                    EXPECT_EQ(m_c.ReadFile(Target(name)), m_disk.ReadFile(Disk(name))) << name;
                putBack();
                return;
            }
            EXPECT_EQ(result, InstallFilesResult::CopyFailed);
            // The questions about existing files come first, so the error is the last message.
            ASSERT_FALSE(messages->Messages().empty());
            const platform::MessageBoxRequest& error = messages->Messages().back();
            EXPECT_EQ(error.Caption, QStringLiteral("Fehler:"));
            const QStringList lines = error.Text.split(QLatin1Char('\n'));
            // Must hold before lines[1] and lines[2] are read.
            ASSERT_EQ(lines.size(), 4);
            EXPECT_EQ(lines[2], QStringLiteral("kann nicht erzeugt / überschrieben"));
            bool named = false;
            // The file named in the error was being copied and is held to the strict rule; the
            // others were either finished or not yet begun, so both contents are valid, but
            // nothing in between.
            for (const std::string& name : names) {
                const std::string now = m_c.ReadFile(Target(name));
                if (lines[1] == QString::fromStdString("C:\\VOLUTRAK\\" + name)) {
                    named = true;
                    // Only the directory's sync comes after the copy took the old file's place.
                    EXPECT_EQ(now, failure.SyncAfterRename() ? m_disk.ReadFile(Disk(name))
                                                             : "alt " + name)
                        << name << " was being copied";
                } else {
                    EXPECT_TRUE(now == "alt " + name || now == m_disk.ReadFile(Disk(name))) << name;
                }
            }
            EXPECT_TRUE(named) << "the error names a file of the installation";
            putBack();
        });
}

TEST_F(CopyFilesTest, ThreeDControlLibraryIsNeverReplacedNorAskedAbout) {
    WriteShippedDisk();
    m_c.WriteFile("WINDOWS/SYSTEM/CTL3DV2.DLL", "vorhanden");
    MessageBoxRecorder messages;
    EXPECT_EQ(InstallFiles(m_state, nullptr), InstallFilesResult::Copied);
    // An existing VOLUTRAK.EXE would lead to a question here; the library is skipped silently.
    EXPECT_TRUE(messages.Messages().empty());
    EXPECT_EQ(m_c.ReadFile("WINDOWS/SYSTEM/CTL3DV2.DLL"), "vorhanden");
}

TEST_F(CopyFilesTest, CancelDuringTheThirdFileKeepsItAndTheFourthUntouched) {
    m_state = StateWith("400 \"4\"\n401 \"INSTDIR\\\\ONE.BIN\"\n402 \"INSTDIR\\\\TWO.BIN\"\n"
                        "403 \"INSTDIR\\\\THREE.BIN\"\n404 \"INSTDIR\\\\FOUR.BIN\"\n");
    m_state.SourceDir = "E:\\DISK";
    m_state.TargetDir = "C:\\VOLUTRAK";
    // 100000 bytes take four blocks (3 × 32767 = 98301, then 1699), so a cancel at the second
    // block falls in the middle of a file. The second letter of the name serves as the seed and
    // differs for all four, so swapped contents would be noticed.
    for (const char* name : {"ONE.BIN", "TWO.BIN", "THREE.BIN", "FOUR.BIN"})
        m_disk.WriteFile(Disk(name), Bytes(100000, name[1]));
    m_c.WriteFile(Target("THREE.BIN"), "alt");
    // A stamp unlike that of a fresh copy shows afterwards that the old file itself is still
    // there, not merely its text.
    SetStamp("C:\\VOLUTRAK\\THREE.BIN", platform::PackDosDateTime({2001, 1, 2, 3, 4, 6}));

    // The user presses "Abbruch" while the second block of the third file is due.
    int blocksOfThird = 0;
    // InstallFiles keeps its dialog to itself, so the hook looks for a visible TPercentDlg among
    // the top-level windows. The label tells which file is being copied, and only blocks of
    // THREE.BIN are counted.
    const platform::ScopedProcessMessagesHook hook([&] {
        TPercentDlg* dialog = nullptr;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* percent = dynamic_cast<TPercentDlg*>(window); percent && percent->isVisible())
                dialog = percent;
        }
        ASSERT_TRUE(dialog);
        const QString source = dialog->findChild<QLabel*>(QStringLiteral("Static600"))->text();
        if (source.endsWith(QStringLiteral("THREE.BIN")) && ++blocksOfThird == 2)
            dialog->findChild<QPushButton*>(QStringLiteral("ButtonCancel"))->click();
        QApplication::processEvents();
    });
    MessageBoxRecorder messages;
    EXPECT_EQ(InstallFiles(m_state, nullptr), InstallFilesResult::Cancelled);
    EXPECT_TRUE(m_state.CancelRequested);
    // Only the question whether the third may be replaced (answered Ja).
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_TRUE(messages.Messages()[0].Text.contains(QStringLiteral("C:\\VOLUTRAK\\THREE.BIN")))
        << messages.Messages()[0].Text.toStdString();

    EXPECT_EQ(m_c.ReadFile(Target("ONE.BIN")), Bytes(100000, 'N'));
    EXPECT_EQ(m_c.ReadFile(Target("TWO.BIN")), Bytes(100000, 'W'));
    EXPECT_EQ(m_c.ReadFile(Target("THREE.BIN")), "alt");
    EXPECT_EQ(StampOf("C:\\VOLUTRAK\\THREE.BIN"), platform::PackDosDateTime({2001, 1, 2, 3, 4, 6}));
    // FOUR.BIN was never begun, and the partly written copy of THREE.BIN left no file of its own.
    EXPECT_EQ(NamesIn(m_c.Host("VOLUTRAK")),
              (std::vector<std::string>{"ONE.BIN", "THREE.BIN", "TWO.BIN"}));
    // The progress dialog closed itself.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QWidget* window : QApplication::topLevelWidgets())
        EXPECT_FALSE(dynamic_cast<TPercentDlg*>(window) && window->isVisible());
}

TEST_F(CopyFilesTest, DamagedCompressedSourceIsReportedAsUnreadable) {
    WriteShippedDisk();
    const std::string packed = Packed(m_ctl3d, 'L');
    // Half of the packed data still has a valid header, so the damage shows only while expanding.
    // The message then names the source file, not the destination, and no partly expanded library
    // may remain.
    m_disk.WriteFile(Disk("CTL3DV2.DL_"), packed.substr(0, packed.size() / 2));
    MessageBoxRecorder messages;
    EXPECT_EQ(InstallFiles(m_state, nullptr), InstallFilesResult::CopyFailed);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(
        messages.Messages()[0].Text,
        QStringLiteral("Die Datei\nE:\\DISK\\CTL3DV2.DL_\nkann nicht gefunden/kopiert werden!"));
    EXPECT_TRUE(NamesIn(m_c.Host("WINDOWS/SYSTEM")).empty());
}

TEST_F(CopyFilesTest, MissingDistributionFileStopsBeforeAnythingIsWritten) {
    WriteShippedDisk();
    std::filesystem::remove(m_disk.Host(Disk("VOLUTRAK.INI")));
    MessageBoxRecorder messages;
    // The program file stands before the settings file in the list and is present, yet it is not
    // copied either: all sources are looked up before the target directory is created.
    EXPECT_EQ(InstallFiles(m_state, nullptr), InstallFilesResult::FileMissing);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_TRUE(messages.Messages()[0].Text.startsWith(
        QStringLiteral("Die Datei\nE:\\DISK\\VOLUTRAK.INI\nkann nicht gefunden werden!\n")));
    EXPECT_EQ(messages.Messages()[0].Caption, QStringLiteral("Fehler:"));
    EXPECT_FALSE(m_c.Exists("VOLUTRAK"));
}

TEST(PercentDlgTest, PercentIsHeldWithinTheBarAndComputedIn64Bits) {
    SetupState state = StateWith("");
    struct Case {
        std::int64_t total;
        std::vector<std::int64_t> steps;
        int percent;
    };
    // The percentage is the sum of the steps × 100 / total, rounded down and capped at 100: 199 of
    // 200 gives 99, and 80 + 80 of 100 gives 100 instead of 160. For 29,999,999 of 30,000,000 the
    // product is 2,999,999,900, which a signed 32-bit integer cannot hold. A total of 0 counts as
    // finished.
    const Case cases[] = {
        {200, {50}, 25},
        {200, {199}, 99},
        {100, {80, 80}, 100},                 // expanded bytes beyond the stored total
        {5'000'000'000, {4'000'000'000}, 80}, // beyond 32 bits
        {30'000'000, {29'999'999}, 99},       // done × 100 beyond 31 bits
        {0, {0}, 100},                        // only empty files
    };
    for (const Case& c : cases) {
        TPercentDlg dialog(nullptr, state, c.total);
        for (const std::int64_t step : c.steps)
            dialog.AddProgress(step);
        EXPECT_EQ(dialog.Bar()->Percent(), c.percent) << c.total;
    }
}

} // namespace
