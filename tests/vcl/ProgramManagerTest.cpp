/*
 * Checks how blocks of bracketed commands become program groups: first the parsing and escaping
 * alone, then the group files on a DOS drive and their mirror as entry, directory and menu files
 * of a desktop menu. The fixture provides two temporary drives, C for the groups and M for the
 * desktop folders. Further tests make the file calls of a mirror fail one at a time and follow a
 * conversation in which a client posts commands and gets its answers through the event loop.
 */
#include <QApplication>
#include <QObject>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/DesktopMenu.h"
#include "platform/DosFile.h"
#include "platform/ProgmanGroups.h"
#include "platform/vcl/ProgramManager.h"
#include "tests/support/FileCallFaults.h"
#include "tests/support/TempDrive.h"

namespace {

using platform::DdeCommand;
using platform::ParseDdeCommands;

// Reads the bytes unchanged. A file that cannot be opened gives an empty string, so a missing file
// shows up as a failed comparison.
std::string ReadHost(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(DdeCommandsTest, BlocksParseIntoCommandsWithQuotedOrPlainArguments) {
    const auto commands = ParseDdeCommands(
        "[CreateGroup (Volutrak)][AddItem (\"C:\\A B\\X.EXE\",\"Titel, (mit) \"\"Zeichen\"\"\")]"
        " [ShowGroup(Volutrak, 1)]");
    ASSERT_TRUE(commands);
    ASSERT_EQ(commands->size(), 3u);
    EXPECT_EQ((*commands)[0].Name, "CreateGroup");
    EXPECT_EQ((*commands)[0].Arguments, std::vector<std::string>{"Volutrak"});
    // Inside quotes the comma and the brackets belong to the text, and a doubled quote stands for
    // a single one.
    EXPECT_EQ((*commands)[1].Arguments,
              (std::vector<std::string>{"C:\\A B\\X.EXE", "Titel, (mit) \"Zeichen\""}));
    EXPECT_EQ((*commands)[2].Arguments, (std::vector<std::string>{"Volutrak", "1"}));
    // In order: no square brackets, no closing one, an open quote, no closing parenthesis, no
    // command name, and text behind the arguments. One such error rejects the block.
    for (const char* bad : {"CreateGroup (x)", "[CreateGroup (x)", "[CreateGroup (\"x)]",
                            "[CreateGroup (x]", "[(x)]", "[A (x) y]"})
        EXPECT_FALSE(ParseDdeCommands(bad)) << bad;
    EXPECT_EQ(platform::QuotedDdeArgument("a\"b"), "\"a\"\"b\"");
}

TEST(DesktopEntryTest, ExecArgumentsAndValuesAreEscaped) {
    EXPECT_EQ(platform::DesktopExecArgument("/home/a b/VOLUTRAK.EXE"),
              "\"/home/a b/VOLUTRAK.EXE\"");
    // Reserved characters get a backslash inside the quotes, which the value escapes again.
    EXPECT_EQ(platform::DesktopExecArgument("/x/$a\"`b\\c%d"),
              "\"/x/\\\\$a\\\\\"\\\\`b\\\\\\\\c%%d\"");
    EXPECT_EQ(platform::DesktopEntryValue("a\nb\\c"), "a\\nb\\\\c");
    // The id becomes part of file names. Other characters turn into dashes, and a title without a
    // letter or digit falls back to a fixed word, so dots and slashes do not get into a path.
    EXPECT_EQ(platform::DesktopGroupId("V&T Volutrak"), "volutrak-v-t-volutrak");
    EXPECT_EQ(platform::DesktopGroupId("../.."), "volutrak-gruppe");
}

class ProgramManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Only names the folders; the fixture does not create them.
        m_dirs = {m_menu.Host("applications"), m_menu.Host("desktop-directories"),
                  m_menu.Host("menus/applications-merged")};
    }
    // desktop-file-validate's verdict on a file; installed by scripts/install-deps.
    static int Validate(const std::string& path) {
        // Returns 0 for a valid file. The single quotes keep a path with spaces in one piece, so
        // the path itself must not contain one. If the tool is not installed the result is not 0
        // and the test fails.
        return std::system(("desktop-file-validate '" + path + "' >/dev/null").c_str());
    }

    testsupport::TempDrive m_c{'C'};
    testsupport::TempDrive m_menu{'M'};
    platform::DesktopMenuDirs m_dirs;
};

TEST_F(ProgramManagerTest, CommandsKeepGroupFilesAndMirrorThemIntoTheDesktopMenu) {
    platform::ProgramManager progman(m_dirs);
    // AddItem names no group: the item goes into the one that CreateGroup has just made active.
    ASSERT_TRUE(progman.Execute("[CreateGroup (\"V&T Werkzeuge\")]"
                                "[AddItem (\"C:\\VOLUTRAK\\VOLUTRAK.EXE\",\"V&T Volutrak\")]"));
    // An existing group, named in another case, is made active and gets the next item.
    ASSERT_TRUE(progman.Execute("[CreateGroup (v&t werkzeuge)][AddItem (C:\\X\\Y.EXE,Zweites)]"));

    // Read back from the files on drive C and not from the manager, so this shows what was really
    // stored.
    const std::vector<platform::ProgmanGroup> groups = platform::ReadProgmanGroups();
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].Title, "V&T Werkzeuge");
    // The file name is made of the title's letters in capitals, without "&" and the space, cut to
    // the eight characters of a DOS name.
    EXPECT_EQ(groups[0].File, "C:\\WINDOWS\\VTWERKZE.GRP");
    ASSERT_EQ(groups[0].Items.size(), 2u);
    EXPECT_EQ(groups[0].Items[1].Command, "C:\\X\\Y.EXE");
    const std::string bytes = m_c.ReadFile("WINDOWS/VTWERKZE.GRP");
    // Bytes 22 and 23 hold the position of the title, low byte first. The cast keeps a low byte
    // above 127 from becoming negative. The comparison covers 14 bytes: 13 characters and the
    // closing null.
    const std::size_t titleAt = static_cast<unsigned char>(bytes[22]) | bytes[23] << 8;
    EXPECT_EQ(bytes.substr(titleAt, 14), std::string("V&T Werkzeuge\0", 14));

    const std::string entry = m_dirs.Applications + "/volutrak-v-t-werkzeuge-1.desktop";
    EXPECT_NE(ReadHost(entry).find("Name=V&T Volutrak\n"), std::string::npos);
    // The entry starts the program by its host path, although the group file keeps the DOS path.
    EXPECT_NE(ReadHost(entry).find("Exec=\"" + m_c.Host("VOLUTRAK/VOLUTRAK.EXE") + "\"\n"),
              std::string::npos);
    EXPECT_EQ(Validate(entry), 0);
    EXPECT_EQ(Validate(m_dirs.Applications + "/volutrak-v-t-werkzeuge-2.desktop"), 0);
    EXPECT_EQ(Validate(m_dirs.Directories + "/volutrak-v-t-werkzeuge.directory"), 0);
    const std::string menu = ReadHost(m_dirs.MergedMenus + "/volutrak-v-t-werkzeuge.menu");
    EXPECT_NE(menu.find("<Filename>volutrak-v-t-werkzeuge-2.desktop</Filename>"),
              std::string::npos);
    EXPECT_NE(menu.find("<Directory>volutrak-v-t-werkzeuge.directory</Directory>"),
              std::string::npos);

    EXPECT_FALSE(progman.Execute("[AddItem (C:\\A.EXE)"));
    // This block is well formed, so the command itself is what gets refused.
    EXPECT_FALSE(progman.Execute("[DeleteGroup (V&T Werkzeuge)]"));
}

// Whichever write, sync or rename of a mirror fails, every file of the desktop menu holds the
// text of the mirror before or that of the new one, and no temporary name is left beside them.
TEST_F(ProgramManagerTest, AFailingCallLeavesEveryMenuFileWholeAndNothingBehind) {
    platform::ProgmanGroup group{"C:\\WINDOWS\\VOLUTRAK.GRP", "Volutrak", {{"C:\\A.EXE", "Alt"}}};
    const auto files = [&] {
        std::map<std::string, std::string> found;
        for (const std::string& dir : {m_dirs.Applications, m_dirs.Directories, m_dirs.MergedMenus})
            for (const auto& entry : std::filesystem::directory_iterator(dir))
                found[entry.path().filename().string()] = ReadHost(entry.path().string());
        return found;
    };
    ASSERT_TRUE(platform::MirrorGroup(m_dirs, group));
    const auto before = files();
    group.Items = {{"C:\\A.EXE", "Neu"}};
    // Counts the file calls of one successful mirror, so that each of them can be made to fail in
    // turn below.
    const int calls =
        testsupport::CountFileCalls([&] { EXPECT_TRUE(platform::MirrorGroup(m_dirs, group)); });
    const auto after = files();
    // The two mirrors have the same file names but different texts. Without that difference the
    // check for old or new text would prove nothing.
    ASSERT_EQ(after.size(), before.size());
    ASSERT_NE(after, before);
    // Puts the old mirror back, so that the first failing attempt starts from it.
    group.Items = {{"C:\\A.EXE", "Alt"}};
    ASSERT_TRUE(platform::MirrorGroup(m_dirs, group));
    group.Items = {{"C:\\A.EXE", "Neu"}};
    bool mirrored = true;
    testsupport::ForEachFailingFileCall(
        calls, [&] { mirrored = platform::MirrorGroup(m_dirs, group); },
        [&](const testsupport::FileCallFailure& failure) {
            // Making a folder that is there already may fail unnoticed.
            EXPECT_EQ(mirrored, failure.Call == platform::FileCall::MakeDir);
            // The number of files must be unchanged, which a leftover temporary file would break.
            // Each file is judged by itself, so a mix of old and new files is accepted after a
            // failure, but no half-written one.
            const auto now = files();
            ASSERT_EQ(now.size(), before.size()) << "a name left behind";
            for (const auto& [name, text] : now)
                EXPECT_TRUE(text == before.at(name) || text == after.at(name)) << name;
            // Restores the old mirror for the next round, then sets the new items again, because
            // the attempt reads the group by reference.
            group.Items = {{"C:\\A.EXE", "Alt"}};
            ASSERT_TRUE(platform::MirrorGroup(m_dirs, group));
            group.Items = {{"C:\\A.EXE", "Neu"}};
        });
}

TEST_F(ProgramManagerTest, ConversationsAnswerExecuteLaterAndEnd) {
    platform::ProgramManager progman(m_dirs);
    QObject client;
    bool terminated = false;
    // The name is given in small letters here, and the manager answers all the same.
    const auto answered = platform::ProgramManager::Initiate("progman", "PROGMAN", &client,
                                                             [&terminated] { terminated = true; });
    ASSERT_EQ(answered, std::vector<platform::ProgramManager*>{&progman});
    EXPECT_TRUE(platform::ProgramManager::Initiate("OTHER", "PROGMAN", &client, {}).empty());

    std::vector<bool> acks;
    ASSERT_TRUE(progman.PostExecute(&client, "[CreateGroup (Volutrak)]",
                                    [&acks](bool accepted) { acks.push_back(accepted); }));
    // Posting succeeds even for a command that is refused later; the verdict comes through the
    // callback.
    ASSERT_TRUE(progman.PostExecute(&client, "[Unsinn]",
                                    [&acks](bool accepted) { acks.push_back(accepted); }));
    EXPECT_TRUE(acks.empty()); // carried out once the poster has returned
    // Both posted blocks are carried out here, in the order of posting.
    QApplication::processEvents();
    EXPECT_EQ(acks, (std::vector<bool>{true, false}));

    progman.TerminateConversations();
    QApplication::processEvents();
    EXPECT_TRUE(terminated);
    // With the conversation ended, the client can no longer post.
    EXPECT_FALSE(progman.PostExecute(&client, "[CreateGroup (X)]", {}));
}

TEST_F(ProgramManagerTest, NoAnswerWhileTheDesktopMenuCannotBeWritten) {
    // A plain file in the place of the parent folder makes it impossible to create the
    // applications folder below it.
    m_menu.WriteFile("blocked", "a file where a folder should be");
    // The other two folders are usable: one that cannot be written is enough to keep the manager
    // from answering.
    platform::ProgramManager progman(
        {m_menu.Host("blocked/applications"), m_dirs.Directories, m_dirs.MergedMenus});
    QObject client;
    EXPECT_TRUE(platform::ProgramManager::Initiate("PROGMAN", "PROGMAN", &client, {}).empty());
}

} // namespace
