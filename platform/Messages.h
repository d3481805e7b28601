#pragma once

#include <cstdint>
#include <functional>

namespace platform {

// Window message numbers of the programs.
inline constexpr unsigned WM_USER = 0x0400;
inline constexpr unsigned wm_RunInstall = WM_USER + 100;     // 1124, setup main window
inline constexpr unsigned WM_DIRFOUND = WM_USER + 101;       // 1125
inline constexpr unsigned WM_WRITEPROGRESS = WM_USER + 102;  // 1126
inline constexpr unsigned WM_IMPORTPROGRESS = WM_USER + 103; // 1127
inline constexpr unsigned WM_LOADPROGRESS = WM_USER + 104;   // 1128
inline constexpr unsigned WM_MEDIALISTERROR = WM_USER + 105; // 1129
inline constexpr unsigned WM_ASKIMPORT = WM_USER + 106;      // 1130
inline constexpr unsigned WM_GOTOHIT = WM_USER + 107;        // 1131
// A directory of the medium being read cannot be listed: wParam the DOS error, lParam its DOS
// path (zero-terminated, with its trailing backslash).
inline constexpr unsigned WM_DIRUNREADABLE = WM_USER + 108; // 1132

using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

// Receiver of synchronous window messages: the handler has run when Perform returns.
class IMessageTarget {
public:
    virtual ~IMessageTarget() = default;
    virtual LRESULT Perform(unsigned message, WPARAM wParam, LPARAM lParam) = 0;
};

// SendMessage to a target; 0 when there is none.
inline LRESULT SendMessage(IMessageTarget* target, unsigned message, WPARAM wParam, LPARAM lParam) {
    return target ? target->Perform(message, wParam, lParam) : 0;
}

// Lets pending messages be processed (the GUI's event loop, a test's recorder); does nothing
// while no hook is installed.
void ProcessMessages();
// Installs a hook for the lifetime of the object and restores the previous one afterwards.
class ScopedProcessMessagesHook {
public:
    explicit ScopedProcessMessagesHook(std::function<void()> hook);
    ~ScopedProcessMessagesHook();
    ScopedProcessMessagesHook(const ScopedProcessMessagesHook&) = delete;
    ScopedProcessMessagesHook& operator=(const ScopedProcessMessagesHook&) = delete;

private:
    std::function<void()> m_previous;
};

// The default beep (type 0) or another sound; goes to the installed hook, else to the bell.
void MessageBeep(unsigned type = 0);
class ScopedMessageBeepHook {
public:
    explicit ScopedMessageBeepHook(std::function<void(unsigned)> hook);
    ~ScopedMessageBeepHook();
    ScopedMessageBeepHook(const ScopedMessageBeepHook&) = delete;
    ScopedMessageBeepHook& operator=(const ScopedMessageBeepHook&) = delete;

private:
    std::function<void(unsigned)> m_previous;
};

// The Win16 version word: major version in the low byte, minor in the high byte (3.10 =
// 0x0A03). The environment variable VOLUTRAK_WINVER ("3.0", "3.1" or "3.10", "3.95", "4")
// changes it; a setting of another form is ignored.
unsigned GetVersion();

} // namespace platform
