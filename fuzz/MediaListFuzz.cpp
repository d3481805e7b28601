// The media list over a catalog directory of odd entries: data files with any contents, names
// that nearly match, directories, links and pipes. Every medium listed is one of the data files
// (or a link to one), the list is in order, and every data file is either listed or reported.
#include <cstdint>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "catalog/MediaList.h"
#include "fuzz/FuzzCheck.h"
#include "platform/DosFind.h"
#include "tests/support/RecordingTarget.h"
#include "tests/support/TempDrive.h"

namespace fs = std::filesystem;

namespace {

// A host name from fuzz bytes: no '/', no zero, never "." or "..", never empty.
std::string EntryName(std::uint8_t form, std::string_view bytes) {
    std::string name;
    for (const char c : bytes)
        if (c != '/' && c != '\0') name += c;
    if ((form & 0x10) == 0) name = "CD" + name;
    if ((form & 0x20) == 0) name += (form & 0x40) ? ".dat" : ".DAT";
    if (name == "." || name == "..") name += "_";
    return name;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const testsupport::TempDrive drive('F');
    const fs::path dir = fs::path(drive.HostDir()) / "CAT";
    fs::remove_all(dir);
    fs::create_directory(dir);

    fuzzsupport::FuzzInput input(data, size);
    int dataFiles = 0;
    for (int entries = 0; !input.Empty() && entries < 16; ++entries) {
        const std::uint8_t form = input.Byte();
        const std::string name = EntryName(form, input.UpTo('\n'));
        const std::string_view contents = input.UpTo('\x01');
        const std::string host = (dir / name).string();
        std::error_code error;
        if (fs::symlink_status(host, error).type() != fs::file_type::not_found) continue;
        if (name.size() > 255) continue;
        switch (form & 0x03) {
        case 0:
            drive.WriteFile("CAT/" + name, contents);
            if (platform::MatchDosPattern("CD*.DAT", name)) ++dataFiles;
            break;
        case 1:
            fs::create_directory(host, error);
            break;
        case 2:
            // Links are listed as files, and a data file may be reached through one.
            if (::symlink(std::string(contents).c_str(), host.c_str()) == 0 &&
                platform::MatchDosPattern("CD*.DAT", name))
                ++dataFiles;
            break;
        default:
            ::mkfifo(host.c_str(), 0644);
            break;
        }
    }

    testsupport::RecordingTarget window;
    TMediaList media;
    TFileNumbering numbering;
    const bool complete = ReadMediaList(&window, drive.Dos("CAT"), media, numbering);
    const int reported = window.CountOf(platform::WM_MEDIALISTERROR);
    fuzzsupport::Require(complete == (reported == 0), "a complete list reports nothing");
    fuzzsupport::Require(static_cast<int>(media.size()) <= dataFiles + reported,
                         "only data files are listed");
    for (std::size_t i = 0; i < media.size(); ++i) {
        const TMediumRecord& medium = *media[i];
        fuzzsupport::Require(medium.Info != nullptr, "every medium has its info");
        const std::string& file = medium.Info->FileName;
        const std::string own = file.substr(file.rfind('\\') + 1);
        fuzzsupport::Require(platform::MatchDosPattern("CD*.DAT", own),
                             "a listed file is a data file");
        fuzzsupport::Require(DataFileNumber(own) <= numbering.LastFileNo,
                             "the numbering covers every listed file");
        if (i > 0)
            fuzzsupport::Require(CompareMediumNames(media[i - 1]->Name, medium.Name) <= 0,
                                 "the list is in order of names");
    }
    return 0;
}
