/*
 * Tests reading version values out of a named ELF section and looking them up by key. MakeElf
 * builds a small program image around a value block; the tests write it to a temporary drive and
 * address it by DOS path. A lookup takes three calls in order: ask for the size, copy that many
 * bytes into a buffer, then query the buffer. The damage tests alter one field of a good image at
 * a time and expect size 0 and a refused copy. The last test queries hand-written blocks without a
 * file.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/DosPath.h"
#include "platform/LittleEndian.h"
#include "platform/vcl/VersionInfo.h"
#include "tests/support/TempDrive.h"

namespace {

using namespace std::string_literals;

// A tag ending in NUL, then key and value in turn, each ending in NUL. The s suffix covers the
// whole joined literal and keeps the embedded NULs in its size. "1.0" is a literal of its own
// because \0 followed by 1 would be read as the single octal escape \01.
const std::string kValues = "VTVERS1\0"s
                            "StringFileInfo\\040704E4\\ProductName\0V&T Volutrak\0"s
                            "StringFileInfo\\040704E4\\ProductVersion\0"
                            "1.0\0"s
                            "StringFileInfo\\040704E4\\LegalCopyright\0Copyright \xC2\xA9 V&T\0"s;

// The field offsets a damaged variant may overwrite.
struct ElfLayout {
    std::size_t TableOffset = 0;   // of the section header table
    std::size_t VersionHeader = 0; // of the version section's header
};

// A minimal 64-bit ELF file: a null section, the section names, and one section with the
// given name and contents.
std::string MakeElf(const std::string& contents, ElfLayout* layout = nullptr,
                    const std::string& sectionName = ".volutrak.version") {
    // Section names are given as offsets into this table: byte 0 is the empty name, .shstrtab
    // starts at 1, and with its nine characters and NUL the next name starts at 11.
    const std::string names = "\0.shstrtab\0"s + sectionName + '\0';
    std::string file(64, '\0');
    // The literal is split because E is a hex digit and would otherwise be taken into the \x7F
    // escape.
    file.replace(0, 4,
                 "\x7F"
                 "ELF");
    file[4] = 2; // 64-bit
    file[5] = 1; // little-endian
    file[6] = 1;
    const std::size_t namesOffset = file.size();
    file += names;
    const std::size_t contentsOffset = file.size();
    file += contents;
    const std::size_t tableOffset = file.size();
    file += std::string(3 * 64, '\0');
    // Header fields: table offset, size of one section header, number of headers, and the index of
    // the section holding the names.
    PutLE64(&file[0x28], tableOffset);
    PutLE16(&file[0x3A], 64);
    PutLE16(&file[0x3C], 3);
    PutLE16(&file[0x3E], 1);
    // Writes through a pointer into file, so the string must have its final size before the first
    // call. Entry 0 is left zeroed as the null section.
    const auto section = [&](int i, std::uint32_t name, std::uint32_t type, std::size_t offset,
                             std::size_t size) {
        char* header = &file[tableOffset + static_cast<std::size_t>(i) * 64];
        PutLE32(header + 0x00, name);
        PutLE32(header + 0x04, type);
        PutLE64(header + 0x18, offset);
        PutLE64(header + 0x20, size);
    };
    section(1, 1, 3, namesOffset, names.size());
    // Type 1 marks a section with contents in the file; type 3 above marks a string table.
    section(2, 11, 1, contentsOffset, contents.size());
    if (layout) *layout = {tableOffset, tableOffset + 2 * 64};
    return file;
}

std::optional<std::string> ValueOf(const std::vector<char>& buffer, const char* key) {
    const auto value =
        platform::VerQueryValue(buffer.data(), static_cast<std::uint32_t>(buffer.size()),
                                std::string("StringFileInfo\\040704E4\\") + key);
    if (!value) return std::nullopt;
    return std::string(*value);
}

TEST(VersionInfoTest, ValuesAreReadBackFromTheProgramFile) {
    testsupport::TempDrive drive('T');
    drive.WriteFile("VOLUTRAK", MakeElf(kValues));
    const std::string program = drive.Dos("VOLUTRAK");

    const std::uint32_t size = platform::GetFileVersionInfoSize(program);
    ASSERT_EQ(size, kValues.size());
    std::vector<char> buffer(size);
    ASSERT_TRUE(platform::GetFileVersionInfo(program, size, buffer.data()));
    EXPECT_EQ(ValueOf(buffer, "ProductName"), "V&T Volutrak");
    EXPECT_EQ(ValueOf(buffer, "ProductVersion"), "1.0");
    EXPECT_EQ(ValueOf(buffer, "LegalCopyright"), "Copyright \xC2\xA9 V&T");
    EXPECT_EQ(ValueOf(buffer, "Comments"), std::nullopt);
    // A key must match in full; a prefix of an existing one finds nothing.
    EXPECT_EQ(ValueOf(buffer, "ProductNam"), std::nullopt);
    // The buffer holds just size bytes, so a request for one more than the section has must be
    // refused.
    EXPECT_FALSE(platform::GetFileVersionInfo(program, size + 1, buffer.data()));
}

TEST(VersionInfoTest, FilesWithoutSoundValuesHaveNone) {
    testsupport::TempDrive drive('T');
    using Damage = std::function<void(std::string&, const ElfLayout&)>;
    struct Case {
        const char* What;
        Damage Apply;
    };
    // Each entry breaks one thing. For example, index 3 is just past the three sections 0 to 2,
    // and the truncated file keeps the null header but only six bytes of the next.
    const std::vector<Case> cases{
        {"no ELF file", [](std::string& f, const ElfLayout&) { f[1] = 'X'; }},
        {"32-bit class", [](std::string& f, const ElfLayout&) { f[4] = 1; }},
        {"big-endian", [](std::string& f, const ElfLayout&) { f[5] = 2; }},
        {"table beyond the end",
         [](std::string& f, const ElfLayout&) { PutLE64(&f[0x28], f.size()); }},
        {"more sections than the table holds",
         [](std::string& f, const ElfLayout&) { PutLE16(&f[0x3C], 0xFFFF); }},
        {"names index out of range",
         [](std::string& f, const ElfLayout&) { PutLE16(&f[0x3E], 3); }},
        {"odd section header size",
         [](std::string& f, const ElfLayout&) { PutLE16(&f[0x3A], 40); }},
        {"contents beyond the end",
         [](std::string& f, const ElfLayout& l) {
             // The size is chosen so that offset plus size wraps around: the contents start at 64
             // + 29 = 93, and 93 + (2^64 - 9) gives 84 in 64 bits, which looks like a position
             // inside the file.
             PutLE64(&f[l.VersionHeader + 0x20], ~std::uint64_t{0} - 8);
         }},
        {"name beyond the names",
         [](std::string& f, const ElfLayout& l) { PutLE32(&f[l.VersionHeader], 5000); }},
        {"section without contents",
         [](std::string& f, const ElfLayout& l) { PutLE32(&f[l.VersionHeader + 4], 8); }},
        {"truncated file",
         [](std::string& f, const ElfLayout& l) { f.resize(l.TableOffset + 70); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        ElfLayout layout;
        // Built anew in each round, so that damage from one case does not carry over to the next.
        std::string file = MakeElf(kValues, &layout);
        c.Apply(file, layout);
        drive.WriteFile("PROG", file);
        EXPECT_EQ(platform::GetFileVersionInfoSize(drive.Dos("PROG")), 0u);
        std::vector<char> buffer(kValues.size());
        // Eight bytes fit both the buffer and the undamaged values, so the refusal comes from the
        // damage and not from the requested length.
        EXPECT_FALSE(platform::GetFileVersionInfo(drive.Dos("PROG"), 8, buffer.data()));
    }

    // An intact file whose section name merely begins with the expected one.
    drive.WriteFile("OTHER", MakeElf(kValues, nullptr, ".volutrak.versions"));
    EXPECT_EQ(platform::GetFileVersionInfoSize(drive.Dos("OTHER")), 0u);
    drive.WriteFile("SHORT", "\x7F"
                             "ELF");
    EXPECT_EQ(platform::GetFileVersionInfoSize(drive.Dos("SHORT")), 0u);
    EXPECT_EQ(platform::GetFileVersionInfoSize(drive.Dos("MISSING")), 0u);
    // This test program is built without version values.
    EXPECT_EQ(platform::GetFileVersionInfoSize(platform::GetModuleFileName()), 0u);
}

TEST(VersionInfoTest, QueryStopsAtUnsoundValues) {
    const auto query = [](const std::string& values, const char* key) {
        const auto value =
            platform::VerQueryValue(values.data(), static_cast<std::uint32_t>(values.size()), key);
        return value ? std::optional<std::string>(*value) : std::nullopt;
    };
    EXPECT_EQ(query("VTVERS1\0a\0"
                    "1\0b\0"
                    "2\0"s,
                    "b"),
              "2");
    // The string keeps a NUL of its own just past size(), so a query that ignored the given length
    // would wrongly find "2".
    EXPECT_EQ(query("VTVERS1\0a\0"
                    "1\0b\0"
                    "2"s,
                    "b"),
              std::nullopt);                              // value not terminated
    EXPECT_EQ(query("VTVERS1\0a\0"s, "a"), std::nullopt); // key without value
    EXPECT_EQ(query("VTVERS2\0a\0"
                    "1\0"s,
                    "a"),
              std::nullopt); // other layout
    EXPECT_EQ(query("VTVERS"s, "a"), std::nullopt);
    EXPECT_EQ(platform::VerQueryValue(nullptr, 20, "a"), std::nullopt);
}

} // namespace
