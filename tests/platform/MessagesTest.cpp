/*
 * Checks the replaceable parts of the message layer: hooks for event processing and beeps, sending
 * to a target object, the message numbers and the reported version. The scoped hooks nest like a
 * stack, so a call reaches the one installed last and its destructor brings back the one before.
 * The version tests steer GetVersion through an environment variable that a scoped helper puts
 * back afterwards.
 */
#include "platform/Messages.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace platform;

TEST(MessagesTest, ProcessMessagesCallsTheInnermostHookAndRestoresThePrevious) {
    ProcessMessages(); // no hook: nothing happens
    int outer = 0, inner = 0;
    {
        ScopedProcessMessagesHook outerHook([&] { ++outer; });
        ProcessMessages();
        {
            ScopedProcessMessagesHook innerHook([&] { ++inner; });
            ProcessMessages();
            ProcessMessages();
        }
        ProcessMessages();
    }
    ProcessMessages();
    // One call came before the inner hook existed and one after it was gone; the two in between
    // went to the inner hook alone.
    EXPECT_EQ(outer, 2);
    EXPECT_EQ(inner, 2);
}

TEST(MessagesTest, AHookMayInstallAnotherWhileItRuns) {
    // Event processing can start an operation that installs its own hook; the running hook
    // must keep its own state meanwhile.
    int outerCalls = 0, innerCalls = 0;
    // The nested ProcessMessages must reach the inner hook, or the outer one would call itself
    // without end. The second increment uses the captures after the inner hook has come and gone,
    // so a count of 2 shows they survived.
    ScopedProcessMessagesHook outerHook([&outerCalls, &innerCalls] {
        ++outerCalls;
        ScopedProcessMessagesHook innerHook([&innerCalls] { ++innerCalls; });
        ProcessMessages();
        ++outerCalls;
    });
    ProcessMessages();
    EXPECT_EQ(outerCalls, 2);
    EXPECT_EQ(innerCalls, 1);
}

TEST(MessagesTest, BeepsGoToTheInstalledHookWithTheirType) {
    std::vector<unsigned> outer, inner;
    {
        ScopedMessageBeepHook outerHook([&](unsigned type) { outer.push_back(type); });
        MessageBeep();
        {
            ScopedMessageBeepHook innerHook([&](unsigned type) { inner.push_back(type); });
            MessageBeep(0x30);
            MessageBeep(0xFFFFFFFF);
        }
        MessageBeep(0x10);
    }
    // A beep without an argument arrives as type 0.
    EXPECT_EQ(outer, (std::vector<unsigned>{0, 0x10}));
    EXPECT_EQ(inner, (std::vector<unsigned>{0x30, 0xFFFFFFFF}));
}

// Keeps the last message it was given and answers 77, which cannot be mistaken for the 0 that a
// null target yields.
class RecordingTarget : public IMessageTarget {
public:
    LRESULT Perform(unsigned message, WPARAM wParam, LPARAM lParam) override {
        m_message = message;
        m_wParam = wParam;
        m_lParam = lParam;
        return 77;
    }
    unsigned m_message = 0;
    WPARAM m_wParam = 0;
    LPARAM m_lParam = 0;
};

TEST(MessagesTest, SendMessageCallsTheTargetOrAnswersZero) {
    EXPECT_EQ(SendMessage(nullptr, WM_DIRFOUND, 1, 2), 0);
    RecordingTarget target;
    EXPECT_EQ(SendMessage(&target, WM_ASKIMPORT, 5, -9), 77);
    EXPECT_EQ(target.m_message, 1130u);
    EXPECT_EQ(target.m_wParam, 5u);
    EXPECT_EQ(target.m_lParam, -9);
}

// Compares with plain numbers, so inserting or reordering a constant shows up here.
TEST(MessagesTest, MessageNumbers) {
    EXPECT_EQ(wm_RunInstall, 1124u);
    EXPECT_EQ(WM_DIRFOUND, 1125u);
    EXPECT_EQ(WM_WRITEPROGRESS, 1126u);
    EXPECT_EQ(WM_IMPORTPROGRESS, 1127u);
    EXPECT_EQ(WM_LOADPROGRESS, 1128u);
    EXPECT_EQ(WM_MEDIALISTERROR, 1129u);
    EXPECT_EQ(WM_ASKIMPORT, 1130u);
    EXPECT_EQ(WM_GOTOHIT, 1131u);
}

// Sets or removes VOLUTRAK_WINVER for the lifetime of the object.
class ScopedWinVer {
public:
    explicit ScopedWinVer(const char* value) {
        // Copied into a string, because setenv may invalidate the pointer from getenv. An empty
        // m_old means the variable was not set, which differs from set to nothing.
        if (const char* old = std::getenv("VOLUTRAK_WINVER")) m_old = old;
        if (value)
            setenv("VOLUTRAK_WINVER", value, 1);
        else
            unsetenv("VOLUTRAK_WINVER");
    }
    ~ScopedWinVer() {
        if (m_old)
            setenv("VOLUTRAK_WINVER", m_old->c_str(), 1);
        else
            unsetenv("VOLUTRAK_WINVER");
    }

private:
    std::optional<std::string> m_old;
};

TEST(MessagesTest, VersionIsWindows310UnlessTheSettingSaysOtherwise) {
    {
        ScopedWinVer unset(nullptr);
        EXPECT_EQ(GetVersion(), 0x0A03u);
    }
    // The major number is in the low byte and the minor one in the high byte, as two decimal
    // places: "3.1" counts as 3.10, so 10 is 0x0A and the result 0x0A03, while "3.95" gives
    // 0x5F03.
    const std::pair<const char*, unsigned> cases[] = {
        {"3.0", 0x0003},
        {"3.00", 0x0003},
        {"3.1", 0x0A03},
        {"3.10", 0x0A03},
        {"3.95", 0x5F03},
        {"4", 0x0004},
        {"2.11", 0x0B02},
        // Not a version: the default stays.
        {"", 0x0A03},
        {"x", 0x0A03},
        {"3.", 0x0A03},
        {"3.1a", 0x0A03},
        {"3.100", 0x0A03},
        {"-3.1", 0x0A03},
        {"256.0", 0x0A03},
        {" 3.0", 0x0A03},
    };
    for (const auto& [setting, version] : cases) {
        ScopedWinVer winver(setting);
        EXPECT_EQ(GetVersion(), version) << '"' << setting << '"';
    }
}

} // namespace
