#include "platform/Messages.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>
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

// A decimal number of one to maxDigits digits, or nothing.
std::optional<unsigned> Digits(std::string_view text, std::size_t maxDigits) {
    if (text.empty() || text.size() > maxDigits) return std::nullopt;
    unsigned value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    return value;
}

// A version setting "major.minor" as a version word ("3.1" and "3.10" both mean 3.10, "3.95",
// "4" means 4.0), or nothing when the text is not of that form.
std::optional<unsigned> ParseVersion(std::string_view text) {
    const std::size_t dot = text.find('.');
    const auto major = Digits(text.substr(0, dot), 3);
    const std::string_view minorText = dot == std::string_view::npos ? "0" : text.substr(dot + 1);
    auto minor = Digits(minorText, 2);
    if (!major || *major > 255 || !minor) return std::nullopt;
    if (minorText.size() == 1) *minor *= 10;
    return *major | (*minor << 8);
}

} // namespace

// The hooks are called through a copy: a hook may install or remove a hook while it runs.
void ProcessMessages() {
    if (const auto hook = ProcessMessagesHook()) hook();
}

ScopedProcessMessagesHook::ScopedProcessMessagesHook(std::function<void()> hook)
    : m_previous(std::exchange(ProcessMessagesHook(), std::move(hook))) {}

ScopedProcessMessagesHook::~ScopedProcessMessagesHook() {
    ProcessMessagesHook() = std::move(m_previous);
}

void MessageBeep(unsigned type) {
    if (const auto hook = MessageBeepHook()) {
        hook(type);
        return;
    }
    std::fputc('\a', stderr);
    std::fflush(stderr);
}

ScopedMessageBeepHook::ScopedMessageBeepHook(std::function<void(unsigned)> hook)
    : m_previous(std::exchange(MessageBeepHook(), std::move(hook))) {}

ScopedMessageBeepHook::~ScopedMessageBeepHook() {
    MessageBeepHook() = std::move(m_previous);
}

unsigned GetVersion() {
    constexpr unsigned kWindows310 = 3 | (10 << 8);
    const char* setting = std::getenv("VOLUTRAK_WINVER");
    return setting ? ParseVersion(setting).value_or(kWindows310) : kWindows310;
}

} // namespace platform
