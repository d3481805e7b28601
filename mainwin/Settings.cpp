#include "mainwin/Settings.h"

#include <string_view>

#include "platform/Charset.h"
#include "platform/Profile.h"

namespace {

constexpr std::string_view kInits = "Inits";
constexpr std::string_view kFonts = "Fonts";
constexpr std::string_view kSearch = "Search";
constexpr std::string_view kDefaultFace = "MS Sans Serif";
constexpr std::size_t kMaxProfileString = 255;
constexpr std::size_t kMaxFaceName = 31;
// The size and date columns hold a 10-digit size with its four blanks and a date in the
// default list font.
constexpr int kSizeColumnWidth = 110;
constexpr int kDateColumnWidth = 90;

// The whole value is checked before it is narrowed, so that a huge stored number cannot wrap
// into the accepted range.
std::int16_t InRangeOr(int value, int low, int high, int fallback) {
    return static_cast<std::int16_t>(value < low || value > high ? fallback : value);
}

std::int16_t SplitRule(int value, int minimum, int windowExtent, int margin, int fallback) {
    if (value < minimum) value = minimum;
    if (value > windowExtent - margin) value = fallback;
    return static_cast<std::int16_t>(value);
}

std::uint8_t LowByte(int value) {
    return static_cast<std::uint8_t>(value & 0xFF);
}

std::uint8_t FontSize(int value) {
    return LowByte(value < 8 || value > 14 ? 10 : value);
}

char DriveLetter(const std::string& value) {
    if (value.empty()) return 0;
    char letter = value[0];
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    return letter >= 'A' && letter <= 'Z' ? letter : 0;
}

std::string ReadText(const platform::TIniFile& ini, std::string_view section, std::string_view key,
                     std::string_view def, std::size_t maxBytes) {
    std::string value = ini.ReadString(section, key, def);
    value = std::string(platform::CutUtf8(value, kMaxProfileString));
    return std::string(platform::CutUtf8(value, maxBytes));
}

bool ReadFlag(const platform::TIniFile& ini, std::string_view section, std::string_view key,
              bool def) {
    return ini.ReadInteger(section, key, def ? 1 : 0) != 0;
}

void WriteFlag(platform::TIniFile& ini, std::string_view section, std::string_view key,
               bool value) {
    ini.WriteInteger(section, key, value ? 1 : 0);
}

} // namespace

std::string SettingsFileName(const std::string& programDir) {
    return programDir + "VOLUTRAK.INI";
}

bool LoadSettings(const std::string& programDir, TSettings& s, TScreenSize screen) {
    s = TSettings{};
    platform::TIniFile ini(SettingsFileName(programDir));
    if (ini.Failed()) {
        s.NameL = kDefaultFace;
        s.SizeL = 10;
        s.NameM = kDefaultFace;
        s.SizeM = 8;
        return false;
    }

    s.WinX = InRangeOr(ini.ReadInteger(kInits, "WIN_X", 10), 0, screen.Width - 100, 10);
    s.WinY = InRangeOr(ini.ReadInteger(kInits, "WIN_Y", 10), 0, screen.Height - 100, 10);
    s.WinW = InRangeOr(ini.ReadInteger(kInits, "WIN_W", 620), 0, screen.Width, 620);
    s.WinH = InRangeOr(ini.ReadInteger(kInits, "WIN_H", 460), 0, screen.Height, 460);
    s.SplitX = SplitRule(ini.ReadInteger(kInits, "SplitX", 180), 30, s.WinW, 40, 180);
    s.SplitYL = SplitRule(ini.ReadInteger(kInits, "SplitYL", 50), 15, s.WinH, 120, 50);
    s.SplitYR = SplitRule(ini.ReadInteger(kInits, "SplitYR", 50), 15, s.WinH, 120, 50);
    s.W1 = InRangeOr(ini.ReadInteger(kInits, "W1", 120), 50, 1200, 120);
    s.W2 = InRangeOr(ini.ReadInteger(kInits, "W2", kSizeColumnWidth), 30, 1200, kSizeColumnWidth);
    s.W3 = InRangeOr(ini.ReadInteger(kInits, "W3", kDateColumnWidth), 30, 1200, kDateColumnWidth);
    s.W4 = InRangeOr(ini.ReadInteger(kInits, "W4", 80), 30, 1200, 80);
    s.Drive = DriveLetter(ReadText(ini, kInits, "DRIVE", "", kMaxProfileString));
    s.Background = ReadFlag(ini, kInits, "BGND", true);
    s.Memos = LowByte(ini.ReadInteger(kInits, "MEMOS", 3));

    s.NameL = ReadText(ini, kFonts, "NAME_L", kDefaultFace, kMaxFaceName);
    s.SizeL = FontSize(ini.ReadInteger(kFonts, "SIZE_L", 10));
    s.StyleL = LowByte(ini.ReadInteger(kFonts, "STYLE_L", 0));
    s.NameM = ReadText(ini, kFonts, "NAME_M", kDefaultFace, kMaxFaceName);
    s.SizeM = FontSize(ini.ReadInteger(kFonts, "SIZE_M", 8));
    s.StyleM = LowByte(ini.ReadInteger(kFonts, "STYLE_M", 0));

    const int where = ini.ReadInteger(kSearch, "WHERE", 3);
    s.SearchFiles = (where & 1) != 0;
    s.SearchDirs = (where & 2) != 0;
    s.SearchRemarks = (where & 4) != 0;
    s.WholeWord = ReadFlag(ini, kSearch, "WORDS", false);
    s.MatchCase = ReadFlag(ini, kSearch, "CASE", false);
    s.OnlyBelow = ReadFlag(ini, kSearch, "FROM", false);
    return true;
}

bool SaveSettings(const std::string& programDir, const TSettings& s) {
    platform::TIniFile ini(SettingsFileName(programDir));
    if (ini.Failed()) return false; // rewriting would drop the lines that could not be read

    ini.WriteInteger(kInits, "WIN_X", s.WinX);
    ini.WriteInteger(kInits, "WIN_Y", s.WinY);
    ini.WriteInteger(kInits, "WIN_W", s.WinW);
    ini.WriteInteger(kInits, "WIN_H", s.WinH);
    ini.WriteInteger(kInits, "SplitX", s.SplitX);
    ini.WriteInteger(kInits, "SplitYL", s.SplitYL);
    ini.WriteInteger(kInits, "SplitYR", s.SplitYR);
    ini.WriteInteger(kInits, "W1", s.W1);
    ini.WriteInteger(kInits, "W2", s.W2);
    ini.WriteInteger(kInits, "W3", s.W3);
    ini.WriteInteger(kInits, "W4", s.W4);
    ini.WriteString(kInits, "DRIVE", s.Drive ? std::string(1, s.Drive) : std::string());
    WriteFlag(ini, kInits, "BGND", s.Background);
    ini.WriteInteger(kInits, "MEMOS", s.Memos);

    ini.WriteString(kFonts, "NAME_L", s.NameL);
    ini.WriteInteger(kFonts, "SIZE_L", s.SizeL);
    ini.WriteInteger(kFonts, "STYLE_L", s.StyleL);
    ini.WriteString(kFonts, "NAME_M", s.NameM);
    ini.WriteInteger(kFonts, "SIZE_M", s.SizeM);
    ini.WriteInteger(kFonts, "STYLE_M", s.StyleM);

    const int where = s.SearchRemarks ? 4 : (s.SearchFiles ? 1 : 0) + (s.SearchDirs ? 2 : 0);
    ini.WriteInteger(kSearch, "WHERE", where);
    WriteFlag(ini, kSearch, "WORDS", s.WholeWord);
    WriteFlag(ini, kSearch, "CASE", s.MatchCase);
    WriteFlag(ini, kSearch, "FROM", s.OnlyBelow);
    return ini.UpdateFile();
}
