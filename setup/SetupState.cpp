/*
 * Gives typed access to the string table, with a read limit chosen by entry number, and decodes
 * Windows version words.
 */
#include "setup/SetupState.h"

#include <charconv>

namespace {

constexpr std::size_t kMessageBufferSize = 256;

} // namespace

std::size_t ConfigBufferSize(unsigned n) {
    if (n == kConfigTitle) return 30;
    if (n == kConfigDefaultDir) return 80;
    if (n == kConfigDefaultGroup) return 20;
    if (n == kConfigItemCount || n == kConfigFileCount) return 10;
    // Numbers 301 to 399 are program items and get 100; 401 to 499 are files and get 25.
    if (n > kConfigItemCount && n < kConfigFileCount) return 100;
    if (n > kConfigFileCount && n < kConfigProgram) return 25;
    if (n == kConfigProgram || n == kConfigProgramArgument) return 100;
    return kMessageBufferSize;
}

std::string SetupState::Config(unsigned n) const {
    return Strings.Load(n, ConfigBufferSize(n));
}

int SetupState::ConfigCount(unsigned n) const {
    const std::string text = Config(n);
    int count = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    // The whole text must be a number: "12a" stops from_chars early and gives 0, as do overflow
    // and negative values.
    if (error != std::errc{} || end != text.data() + text.size() || count < 0) return 0;
    return count;
}

QString SetupState::Message(unsigned n) const {
    return QString::fromStdString(Strings.Load(n, kMessageBufferSize));
}

bool IsWin95Version(unsigned version) {
    // The major version is in the low byte: 0x5F03 is 3.95, 0x0A03 is 3.10.
    const unsigned major = version & 0xFF, minor = (version >> 8) & 0xFF;
    return major > 3 || minor >= 95;
}

bool IsBefore31(unsigned version) {
    const unsigned major = version & 0xFF, minor = (version >> 8) & 0xFF;
    return major < 3 || (major == 3 && minor == 0);
}
