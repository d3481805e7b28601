/*
 * Moves the program's settings between a record and an INI file, driven by one table of keys.
 * Loading goes through the table in order, takes a default for a missing key, passes integers
 * through the row's rule and stores the result in the field that the row names. Saving walks the
 * same table and writes the record's values as they are, without applying the rules. Rows that
 * depend on others, such as the splitters on the window size, must come after them.
 */
#include "mainwin/Settings.h"

#include <string_view>
#include <type_traits>
#include <variant>

#include "platform/AsciiCase.h"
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
    // An outlier becomes the fallback, not the nearest limit: with 50 to 1200 and fallback 120, a
    // stored 40 gives 120.
    return static_cast<std::int16_t>(value < low || value > high ? fallback : value);
}

// Too small is raised to the minimum, but too large is replaced by the fallback. For SplitX in a
// window 620 wide the limit is 620 - 40 = 580: 20 becomes 30, 580 stays and 600 becomes 180.
std::int16_t SplitRule(int value, int minimum, int windowExtent, int margin, int fallback) {
    if (value < minimum) value = minimum;
    if (value > windowExtent - margin) value = fallback;
    return static_cast<std::int16_t>(value);
}

std::uint8_t LowByte(int value) {
    // Keeps the low eight bits, so 259 becomes 3 and -1 becomes 255.
    return static_cast<std::uint8_t>(value & 0xFF);
}

std::uint8_t FontSize(int value) {
    // The range is tested on the full integer before narrowing; 264 would otherwise pass as 8.
    // Sizes outside 8 to 14 become 10 for both fonts.
    return LowByte(value < 8 || value > 14 ? 10 : value);
}

// Looks at the first character alone: "c:\" gives 'C'. An empty text or another first character
// gives 0, meaning no drive.
char DriveLetter(const std::string& value) {
    if (value.empty()) return 0;
    const char letter = platform::AsciiUpper(value[0]);
    return letter >= 'A' && letter <= 'Z' ? letter : 0;
}

// The three search-area flags, stored together in one key: bit 0 files, bit 1 directories,
// bit 2 remarks. Remarks are searched alone, so a save stores 4 then.
struct SearchArea {};

// The field of the record a key fills; char and std::string fields are text keys, the others
// integer keys (a bool stored as 0 or 1).
using Member = std::variant<std::int16_t TSettings::*, std::uint8_t TSettings::*, bool TSettings::*,
                            char TSettings::*, std::string TSettings::*, SearchArea>;

// Brings a stored integer into its range; settings holds the keys read before this one.
using Rule = int (*)(int value, const TSettings& settings, TScreenSize screen);

// One row ties a key to a field, and the field's type selects how Load and Save treat it. A
// setting of a type already in Member needs no more than a new row; a new type needs an
// alternative there and, unless it is a plain integer, a branch in both functions.
struct SettingsKey {
    std::string_view Section;
    std::string_view Key;
    Member Field;
    int Default = 0;            // integer keys
    Rule Range = nullptr;       // integer keys; nullptr keeps the value
    std::string_view Text = {}; // text keys: the default
    // Text rows have to set this, since the default of 0 leaves no room for a value.
    std::size_t MaxBytes = 0;   // text keys: longer values are cut to this many bytes
};

// Gives LowByte the signature that the table expects; neither the other settings nor the screen
// matter here.
int LowByteRule(int value, const TSettings&, TScreenSize) {
    return LowByte(value);
}
int FontSizeRule(int value, const TSettings&, TScreenSize) {
    return FontSize(value);
}

// All keys of the file, in the order they are read and written.
const SettingsKey kKeys[] = {
    {kInits, "WIN_X", &TSettings::WinX, 10,
     [](int v, const TSettings&, TScreenSize screen) -> int {
         // Keeps the window's left edge at least 100 pixels inside the screen: at a width of 1920,
         // 1820 is accepted and 1821 becomes 10.
         return InRangeOr(v, 0, screen.Width - 100, 10);
     }},
    {kInits, "WIN_Y", &TSettings::WinY, 10,
     [](int v, const TSettings&, TScreenSize screen) -> int {
         return InRangeOr(v, 0, screen.Height - 100, 10);
     }},
    {kInits, "WIN_W", &TSettings::WinW, 620,
     [](int v, const TSettings&, TScreenSize screen) -> int {
         // A window wider than the screen, perhaps saved on a larger one, falls back to the
         // default width.
         return InRangeOr(v, 0, screen.Width, 620);
     }},
    {kInits, "WIN_H", &TSettings::WinH, 460,
     [](int v, const TSettings&, TScreenSize screen) -> int {
         return InRangeOr(v, 0, screen.Height, 460);
     }},
    {kInits, "SplitX", &TSettings::SplitX, 180,
     [](int v, const TSettings& s, TScreenSize) -> int {
         // Reads WinW, which the WIN_W row has already checked and stored; moved above that row,
         // it would test against the value from the reset record.
         return SplitRule(v, 30, s.WinW, 40, 180);
     }},
    {kInits, "SplitYL", &TSettings::SplitYL, 50,
     [](int v, const TSettings& s, TScreenSize) -> int {
         // Uses WinH in the same way: at a height of 460 the limit is 340, and anything above
         // becomes 50.
         return SplitRule(v, 15, s.WinH, 120, 50);
     }},
    {kInits, "SplitYR", &TSettings::SplitYR, 50,
     [](int v, const TSettings& s, TScreenSize) -> int {
         return SplitRule(v, 15, s.WinH, 120, 50);
     }},
    {kInits, "W1", &TSettings::W1, 120,
     [](int v, const TSettings&, TScreenSize) -> int { return InRangeOr(v, 50, 1200, 120); }},
    {kInits, "W2", &TSettings::W2, kSizeColumnWidth,
     [](int v, const TSettings&, TScreenSize) -> int {
         return InRangeOr(v, 30, 1200, kSizeColumnWidth);
     }},
    {kInits, "W3", &TSettings::W3, kDateColumnWidth,
     [](int v, const TSettings&, TScreenSize) -> int {
         return InRangeOr(v, 30, 1200, kDateColumnWidth);
     }},
    {kInits, "W4", &TSettings::W4, 80,
     [](int v, const TSettings&, TScreenSize) -> int { return InRangeOr(v, 30, 1200, 80); }},
    {kInits, "DRIVE", &TSettings::Drive, 0, nullptr, "", kMaxProfileString},
    {kInits, "BGND", &TSettings::Background, 1},
    {kInits, "MEMOS", &TSettings::Memos, 3, LowByteRule},
    {kFonts, "NAME_L", &TSettings::NameL, 0, nullptr, kDefaultFace, kMaxFaceName},
    {kFonts, "SIZE_L", &TSettings::SizeL, 10, FontSizeRule},
    {kFonts, "STYLE_L", &TSettings::StyleL, 0, LowByteRule},
    {kFonts, "NAME_M", &TSettings::NameM, 0, nullptr, kDefaultFace, kMaxFaceName},
    {kFonts, "SIZE_M", &TSettings::SizeM, 8, FontSizeRule},
    {kFonts, "STYLE_M", &TSettings::StyleM, 0, LowByteRule},
    {kSearch, "WHERE", SearchArea{}, 3},
    {kSearch, "WORDS", &TSettings::WholeWord, 0},
    {kSearch, "CASE", &TSettings::MatchCase, 0},
    {kSearch, "FROM", &TSettings::OnlyBelow, 0},
};

// A missing key yields the row's default text. The result is cut to 255 bytes and then to the
// row's own limit, 31 for a font name.
std::string ReadText(const platform::TIniFile& ini, const SettingsKey& key) {
    std::string value = ini.ReadString(key.Section, key.Key, key.Text);
    value = std::string(platform::CutUtf8(value, kMaxProfileString));
    return std::string(platform::CutUtf8(value, key.MaxBytes));
}

void Load(const platform::TIniFile& ini, const SettingsKey& key, TSettings& s, TScreenSize screen) {
    // Shared by the integer branches. The default goes through the rule as well, and the rule sees
    // the record as filled by the rows before this one.
    const auto integer = [&] {
        const int value = ini.ReadInteger(key.Section, key.Key, key.Default);
        return key.Range ? key.Range(value, s, screen) : value;
    };
    std::visit(
        [&](auto member) {
            using T = decltype(member);
            if constexpr (std::is_same_v<T, SearchArea>) {
                // The bits are independent on loading: 3 sets files and directories, and 6 sets
                // directories and remarks.
                const int where = integer();
                s.SearchFiles = (where & 1) != 0;
                s.SearchDirs = (where & 2) != 0;
                s.SearchRemarks = (where & 4) != 0;
            } else if constexpr (std::is_same_v<T, std::string TSettings::*>) {
                s.*member = ReadText(ini, key);
            } else if constexpr (std::is_same_v<T, char TSettings::*>) {
                s.*member = DriveLetter(ReadText(ini, key));
            } else if constexpr (std::is_same_v<T, bool TSettings::*>) {
                // Any stored number other than 0 counts as true; the next save writes it as 1.
                s.*member = integer() != 0;
            } else {
                using Field = std::remove_reference_t<decltype(s.*member)>;
                // Narrows to the field's type. Without a rule that limits the value, one too large
                // for the field would wrap here.
                s.*member = static_cast<Field>(integer());
            }
        },
        key.Field);
}

void Save(platform::TIniFile& ini, const SettingsKey& key, const TSettings& s) {
    std::visit(
        [&](auto member) {
            using T = decltype(member);
            if constexpr (std::is_same_v<T, SearchArea>) {
                // Files and directories add up to 3, while remarks give 4 whatever the other flags
                // say; after the next load those two are then false.
                const int where =
                    s.SearchRemarks ? 4 : (s.SearchFiles ? 1 : 0) + (s.SearchDirs ? 2 : 0);
                ini.WriteInteger(key.Section, key.Key, where);
            } else if constexpr (std::is_same_v<T, std::string TSettings::*>) {
                ini.WriteString(key.Section, key.Key, s.*member);
            } else if constexpr (std::is_same_v<T, char TSettings::*>) {
                // No drive is written as an empty text, which DriveLetter turns back into 0.
                ini.WriteString(key.Section, key.Key,
                                s.*member ? std::string(1, s.*member) : std::string());
            } else if constexpr (std::is_same_v<T, bool TSettings::*>) {
                ini.WriteInteger(key.Section, key.Key, s.*member ? 1 : 0);
            } else {
                ini.WriteInteger(key.Section, key.Key, s.*member);
            }
        },
        key.Field);
}

} // namespace

std::string SettingsFileName(const std::string& programDir) {
    // Adds no separator, so programDir must already end with one.
    return programDir + "VOLUTRAK.INI";
}

bool LoadSettings(const std::string& programDir, TSettings& s, TScreenSize screen) {
    // Resets the record first, so that nothing from an earlier load survives, even when the file
    // cannot be read.
    s = TSettings{};
    platform::TIniFile ini(SettingsFileName(programDir));
    if (ini.Failed()) {
        // The table is not applied on this path, so the fonts are set by hand; the values must
        // match the defaults of the NAME and SIZE rows. Other fields keep what TSettings itself
        // starts with.
        s.NameL = kDefaultFace;
        s.SizeL = 10;
        s.NameM = kDefaultFace;
        s.SizeM = 8;
        return false;
    }

    // Table order is essential here, because the splitter rules use the window size loaded earlier
    // in the same loop.
    for (const SettingsKey& key : kKeys)
        Load(ini, key, s, screen);
    return true;
}

bool SaveSettings(const std::string& programDir, const TSettings& s) {
    platform::TIniFile ini(SettingsFileName(programDir));
    if (ini.Failed()) return false; // rewriting would drop the lines that could not be read

    for (const SettingsKey& key : kKeys)
        Save(ini, key, s);
    // The writes above report nothing; success or failure comes from UpdateFile alone.
    return ini.UpdateFile();
}
