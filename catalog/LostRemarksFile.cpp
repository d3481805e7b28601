/*
 * Adds a report of remarks that lost their entry to the end of a text file. AppendLostRemarks has
 * RunText build the whole report in memory, gets the file from OpenForAppending, which creates it
 * when missing, and writes the text with a single call.
 */
#include "catalog/LostRemarksFile.h"

#include <ctime>

#include "catalog/MediaList.h"
#include "platform/DosError.h"
#include "platform/DosFile.h"

namespace {

constexpr std::string_view kLineBreak = "\r\n";

// CR LF, a lone CR and a lone LF each end a line, and each line goes out with CR LF. A break at
// the very end of the text starts no further line, and an empty text adds nothing.
void AppendIndented(std::string& out, std::string_view text) {
    while (!text.empty()) {
        std::size_t end = text.find_first_of("\r\n");
        if (end == std::string_view::npos) end = text.size();
        out.append("\t").append(text.substr(0, end)).append(kLineBreak);
        text.remove_prefix(end);
        if (text.substr(0, 2) == kLineBreak)
            text.remove_prefix(2);
        else if (!text.empty())
            text.remove_prefix(1);
    }
}

std::string RunText(std::string_view when, const std::vector<TLostRemark>& lost) {
    std::string text = "Bemerkungen ohne Eintrag nach dem Einlesen am ";
    text.append(when).append(":").append(kLineBreak);
    for (const TLostRemark& remark : lost) {
        text.append(remark.Path.empty() ? std::string_view("(ohne Pfad)") : remark.Path)
            .append(kLineBreak);
        AppendIndented(text, remark.Text);
    }
    return text.append(kLineBreak);
}

// Only a missing file is created; after a different error the failed handle goes back to the
// caller.
platform::HFILE OpenForAppending(std::string_view path) {
    platform::HFILE file = platform::_lopen(path, platform::OF_READWRITE);
    if (file != platform::HFILE_ERROR || platform::LastDosError() != platform::kDosFileNotFound)
        return file;
    file = platform::CreateExclusive(path);
    // Another run may have made it in between.
    if (file == platform::HFILE_ERROR && platform::LastDosError() == platform::kDosFileExists)
        file = platform::_lopen(path, platform::OF_READWRITE);
    return file;
}

} // namespace

std::string LostRemarksPathOf(std::string_view dataPath) {
    std::string path = RemarksPathOf(dataPath);
    // RemarksPathOf ends its result in ".CMT", so the last four characters are the extension.
    return path.replace(path.size() - 4, 4, ".LOS");
}

bool AppendLostRemarks(std::string_view path, std::string_view when,
                       const std::vector<TLostRemark>& lost) {
    const std::string text = RunText(when, lost);
    const platform::HFILE file = OpenForAppending(path);
    if (file == platform::HFILE_ERROR) return false;
    // A newly opened file is positioned at its start: without the seek the text would overwrite
    // earlier runs.
    bool ok = platform::_llseek(file, 0, platform::SEEK_END_OF_FILE) >= 0 &&
              platform::_lwrite(file, text.data(), text.size()) == static_cast<long>(text.size()) &&
              platform::FlushFile(file);
    // The file is closed after a failed write too, and a failing close also makes the result
    // false.
    if (platform::_lclose(file) != 0) ok = false;
    return ok;
}

std::string LostRemarksTimestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    const std::size_t length = std::strftime(text, sizeof text, "%d.%m.%Y %H:%M:%S", &local);
    return std::string(text, length);
}
