/*
 * Tests both directions of the group handling: reading the titles of existing groups through
 * PROGMAN.INI, and building the command text that creates a group with its items. Damaged or
 * missing group files must be passed over without losing the readable ones.
 */
#include <gtest/gtest.h>

#include "platform/Profile.h"
#include "setup/GroupList.h"
#include "setup/ProgmanClient.h"
#include "tests/setup/SetupFixture.h"

namespace {

using namespace setuptest;

// A group file with its title at the given offset.
std::string GroupFile(std::size_t titleAt, const std::string& title) {
    // Bytes 22 and 23 hold the offset, low byte first: 300 becomes 0x2C, 0x01. The offset must be
    // at least 24 and fit in 16 bits, otherwise the title is not where the word points.
    std::string bytes(std::max<std::size_t>(24, titleAt), '\0');
    bytes[22] = static_cast<char>(titleAt & 0xFF);
    bytes[23] = static_cast<char>(titleAt >> 8);
    return bytes + title + std::string(1, '\0');
}

class GroupListTest : public SetupDrives {};

TEST_F(GroupListTest, GroupTitlesComeFromTheFilesThatProgmanIniLists) {
    m_c.WriteFile("WINDOWS/A.GRP", GroupFile(300, "Zubehör"));
    m_c.WriteFile("WINDOWS/B.GRP", GroupFile(24, std::string(60, 'L'))); // cut to 50 bytes
    m_c.WriteFile("WINDOWS/SHORT.GRP", std::string(23, '\0'));           // word incomplete
    m_c.WriteFile("WINDOWS/END.GRP", GroupFile(24, "x").substr(0, 24));  // nothing at the offset
    m_c.WriteFile("WINDOWS/PROGMAN.INI",
                  "[Groups]\nGroup3=C:\\WINDOWS\\B.GRP\n"
                  "Group1=C:\\WINDOWS\\A.GRP\nGroup2=C:\\WINDOWS\\FEHLT.GRP\n"
                  "Group4=C:\\WINDOWS\\SHORT.GRP\nGroup5=C:\\WINDOWS\\END.GRP\n");
    // Of five entries two give a title; FEHLT.GRP was never written. The result does not follow
    // the key numbers, as Group3 comes before Group1.
    EXPECT_EQ(FillGroupList(), (std::vector<std::string>{std::string(50, 'L'), "Zubehör"}));
    EXPECT_EQ(ReadGroupName("C:\\WINDOWS\\END.GRP"), std::nullopt);
    EXPECT_EQ(ReadGroupName("C:\\WINDOWS\\SHORT.GRP"), std::nullopt);
}

TEST_F(GroupListTest, CommandBlockQuotesTheGroupAndItsItems) {
    SetupState state(LoadSetupStrings());
    state.TargetDir = "C:\\VOLUTRAK";
    EXPECT_EQ(
        GroupCommandBlock(state, "Volutrak"),
        "[CreateGroup (\"Volutrak\")][AddItem (\"C:\\VOLUTRAK\\VOLUTRAK.EXE\",\"V&T Volutrak\")]");
    SetupState none = StateWith("300 \"0\"\n");
    // Quotes inside a name are doubled so that they do not end the quoted argument.
    EXPECT_EQ(GroupCommandBlock(none, "Mein \"Werkzeug\""),
              "[CreateGroup (\"Mein \"\"Werkzeug\"\"\")]");
    // INSTDIR is replaced by the target directory, and a missing title becomes an empty pair of
    // quotes.
    SetupState untitled = StateWith("300 \"1\"\n301 \"INSTDIR\\\\A.EXE\"\n");
    untitled.TargetDir = "D:";
    EXPECT_EQ(GroupCommandBlock(untitled, "G"),
              "[CreateGroup (\"G\")][AddItem (\"D:\\A.EXE\",\"\")]");
}

} // namespace
