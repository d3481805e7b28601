// The data-file reader: any bytes read into the outline's directory list and into the search's
// flat index give the same code and the same directories and files; after an error the list
// keeps only whole directories, so it lacks the one being read when the error struck.
#include <cstdint>
#include <string>
#include <vector>

#include "catalog/CatalogFiles.h"
#include "fuzz/FuzzCheck.h"
#include "tests/support/TempDrive.h"

namespace {

// Both Dump overloads use this one format, so the two readers' results can be compared as plain
// strings.
std::string FileLine(const TFileRef& file) {
    return " " + std::string(file.Name) + "/" + std::to_string(file.Size) + "/" +
           std::to_string(file.Time) + "/" + std::to_string(file.Attr);
}

// Starts at 1 because slot 0 holds the null entry added before reading. A directory with no file
// list gives the same line as one with an empty list.
std::vector<std::string> Dump(const TOutlineDirList& list) {
    std::vector<std::string> lines;
    for (std::int32_t i = 1; i < list.Count(); ++i) {
        const TDirItem* dir = list.Dir(i);
        std::string line = std::to_string(dir->Level) + " " + dir->Name + ":";
        if (dir->Files)
            for (std::int32_t f = 0; f < dir->Files->Count(); ++f)
                line += FileLine(dir->Files->Get(f));
        lines.push_back(line);
    }
    return lines;
}

// Directories count from 1 up to and including DirCount(). The files of d run from FirstFile(d) to
// just before FirstFile(d + 1), so for the last directory FirstFile is asked for DirCount() + 1
// and must give the end of the files.
std::vector<std::string> Dump(const TMediumIndex& index) {
    std::vector<std::string> lines;
    for (std::int32_t d = 1; d <= index.DirCount(); ++d) {
        std::string line =
            std::to_string(index.DirLevel(d)) + " " + std::string(index.DirName(d)) + ":";
        for (std::int32_t f = index.FirstFile(d); f < index.FirstFile(d + 1); ++f)
            line += FileLine(index.Files().Get(f));
        lines.push_back(line);
    }
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const testsupport::TempDrive drive('F');
    fuzzsupport::FuzzInput input(data, size);
    TReadOptions options;
    // The lowest bit of the first byte turns on exactly one of the two options; the other seven
    // bits have no effect.
    options.LowerFileNames = (input.Byte() & 1) != 0;
    options.LowerDirNames = !options.LowerFileNames;
    drive.WriteFile("CD000001.DAT", input.Rest());
    const std::string path = drive.Dos("CD000001.DAT");

    TOutlineDirList list;
    // Fills slot 0, so that the directories read start at index 1 as Dump and the root check
    // expect.
    list.Add(nullptr);
    const ResultCode listed = ReadMedium(path, nullptr, list, options);
    TMediumIndex index;
    const ResultCode indexed = ReadMediumIndex(path, index, options);
    fuzzsupport::Require(listed == indexed, "both readers give the same code");
    std::vector<std::string> expected = Dump(index);
    // After an error the index still holds the directory being read, which the list lacks. If the
    // error strikes in the third directory, the index dumps three lines and two are expected. The
    // dump is empty when the error came before the first directory.
    if (indexed != ResultCode::Ok && !expected.empty()) expected.pop_back();
    fuzzsupport::Require(Dump(list) == expected, "both readers hold the same entries");
    // A count of 2 is the null entry plus the root, so even a medium without subdirectories meets
    // it.
    if (listed == ResultCode::Ok)
        fuzzsupport::Require(list.Count() >= 2 && list.Dir(1)->Level == 0,
                             "a medium read whole has its root first");
    return 0;
}
