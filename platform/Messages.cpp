#include "platform/Messages.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

namespace platform {

namespace {

std::function<void()>& ProcessMessagesHook() {
    static std::function<void()> hook;
    return hook;
}

std::function<void(unsigned)>& MessageBeepHook() {
    static std::function<void(unsigned)> hook;
    return hook;
}

} // namespace

void ProcessMessages() {
    if (auto& hook = ProcessMessagesHook()) hook();
}

ScopedProcessMessagesHook::ScopedProcessMessagesHook(std::function<void()> hook)
    : m_previous(std::exchange(ProcessMessagesHook(), std::move(hook))) {}

ScopedProcessMessagesHook::~ScopedProcessMessagesHook() {
    ProcessMessagesHook() = std::move(m_previous);
}

void MessageBeep(unsigned type) {
    if (auto& hook = MessageBeepHook()) {
        hook(type);
        return;
    }
    std::fputc('\a', stderr);
    std::fflush(stderr);
}

ScopedMessageBeepHook::ScopedMessageBeepHook(std::function<void(unsigned)> hook)
    : m_previous(std::exchange(MessageBeepHook(), std::move(hook))) {}

ScopedMessageBeepHook::~ScopedMessageBeepHook() { MessageBeepHook() = std::move(m_previous); }

unsigned GetVersion() {
    unsigned major = 3, minor = 10;
    if (const char* setting = std::getenv("VOLUTRAK_WINVER")) {
        unsigned a = 0, b = 0;
        if (std::sscanf(setting, "%u.%u", &a, &b) == 2 && a < 256 && b < 256) {
            major = a;
            minor = b;
        } else if (std::sscanf(setting, "%u", &a) == 1 && a < 256) {
            major = a;
            minor = 0;
        }
    }
    return major | (minor << 8);
}

} // namespace platform
