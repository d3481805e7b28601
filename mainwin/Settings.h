#pragma once

#include <cstdint>
#include <string>

// The settings record of the main window: one field per key of VOLUTRAK.INI, read once at
// start-up and written once at shutdown.
struct TSettings {
    // "Inits"
    std::int16_t WinX = 0, WinY = 0, WinW = 0, WinH = 0;
    std::int16_t SplitX = 0, SplitYL = 0, SplitYR = 0;
    std::int16_t W1 = 0, W2 = 0, W3 = 0, W4 = 0;
    char Drive = 0; // 'A' .. 'Z', 0 for none
    bool Background = false;
    std::uint8_t Memos = 0; // bit 0 directory remark pane, bit 1 file remark pane
    // "Fonts": list font (tree, file list, medium remark) and remark font (both panes)
    std::string NameL;
    std::uint8_t SizeL = 0, StyleL = 0; // style bit 0 bold, bit 1 italic
    std::string NameM;
    std::uint8_t SizeM = 0, StyleM = 0;
    // "Search"
    bool SearchDirs = false, SearchFiles = false, SearchRemarks = false;
    bool WholeWord = false, MatchCase = false, OnlyBelow = false;

    bool operator==(const TSettings&) const = default;
};

// The size of the screen the window is placed on, for the range rules of the window bounds.
struct TScreenSize {
    int Width = 0;
    int Height = 0;
};

// The settings file of a program directory ("C:\VOLUTRAK\" + "VOLUTRAK.INI").
std::string SettingsFileName(const std::string& programDir);

// Fills the record from the settings file, with each key's default and range rule. A missing
// file, section or key gives the defaults. Returns false when the file exists but cannot be
// read; the record is then zero apart from the two font names and sizes.
bool LoadSettings(const std::string& programDir, TSettings& settings, TScreenSize screen);

// Writes all 24 keys in table order, keeping every other line of the file; the file is
// replaced in one go. False when writing failed (the old file is then untouched).
bool SaveSettings(const std::string& programDir, const TSettings& settings);
