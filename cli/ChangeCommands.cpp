#include <cctype>
#include <optional>
#include <string>

#include "catalog/CatalogFiles.h"
#include "catalog/CommentList.h"
#include "catalog/MediumChange.h"
#include "catalog/MediumHeader.h"
#include "cli/Catalog.h"
#include "cli/CatalogChange.h"
#include "cli/Commands.h"
#include "cli/TextCheck.h"
#include "cli/TextFormat.h"
#include "platform/Charset.h"

namespace cli {

namespace {

// The remark of an argument, with CR LF line breaks; empty with the usage error in error.
std::string RemarkOf(std::string_view text, std::size_t limit, std::string& error) {
    std::string remark = WithCrLf(text);
    error = CheckText("Die Bemerkung", remark, limit, true);
    return remark;
}

// The key (directory, file or -1) of the entry that path names as `tree` prints it: exactly,
// else in lower case; a directory also without its trailing backslash. False when no entry
// has that path, or none exactly and more than one in lower case.
bool FindEntry(const TOutlineDirList& dirs, char drive, std::string_view path, std::int32_t& dirNo,
               std::int32_t& fileNo) {
    // The path and, for a directory but the root, the path without its backslash.
    const auto names = [](std::string_view entry, std::string_view wanted, const TEntryView& view) {
        return entry == wanted ||
               (view.FileNo < 0 && view.Depth > 0 && entry.substr(0, entry.size() - 1) == wanted);
    };
    const std::string lowered = LowerPath(path);
    int folded = 0;
    bool exact = false;
    ForEachEntry(dirs, drive, [&](const TEntryView& entry) {
        exact = names(entry.Path, path, entry);
        if (exact || names(LowerPath(entry.Path), lowered, entry)) {
            if (exact || ++folded == 1) {
                dirNo = entry.DirNo;
                fileNo = entry.FileNo;
            }
        }
        return !exact;
    });
    return exact || folded == 1;
}

} // namespace

// Removes a medium from the catalog: its data file and its remarks file.
int RunRemove(TConsole& console, const CommandLine& line) {
    TCatalogChange change;
    if (const int status = change.Open(console, line)) return status;
    if (const std::string kept = RemoveMediumFiles(change.Medium->Info->FileName); !kept.empty()) {
        console.Message(texts::kDeleteCaption, texts::FileNotDeletedText(kept));
        return kExitCatalogError;
    }
    return kExitOk;
}

// Gives a medium a new name, which no other medium may have.
int RunRename(TConsole& console, const CommandLine& line) {
    const std::string& name = line.Arguments[1];
    if (name.empty()) return console.UsageError("Die Bezeichnung darf nicht leer sein.");
    if (const std::string error = CheckText("Die Bezeichnung", name, kMaxMediumName, false);
        !error.empty())
        return console.UsageError(error);
    TCatalogChange change;
    if (const int status = change.Open(console, line)) return status;
    for (const auto& record : change.Catalog.Media) {
        if (record.get() != change.Medium && CompareMediumNames(record->Name, name) == 0) {
            console.Message(kChangeCaption, NameTakenText(name));
            return kExitUsage;
        }
    }
    TMediumHeader header = change.Header();
    header.Name = name;
    return change.WriteHeader(console, header);
}

// Changes the drive letter a medium was read from or its remark.
int RunSet(TConsole& console, const CommandLine& line) {
    const std::optional<std::string> driveText = line.Value("--drive");
    const std::optional<std::string> remarkText = line.Value("--remark");
    if (!driveText && !remarkText)
        return console.UsageError("Der Befehl \"set\" erwartet --drive oder --remark.");
    const char letter = driveText ? ParseDrive(*driveText) : 0;
    if (driveText && !letter)
        return console.UsageError("\"" + *driveText + "\" ist kein Laufwerk (etwa e:).");
    std::string error;
    const std::string remark = RemarkOf(remarkText.value_or(""), kMaxMediumComment, error);
    if (!error.empty()) return console.UsageError(error);

    TCatalogChange change;
    if (const int status = change.Open(console, line)) return status;
    TMediumHeader header = change.Header();
    if (letter) header.Drive = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
    if (remarkText) header.Comment = remark;
    return change.WriteHeader(console, header);
}

// Prints the remark of one entry (status 1 when it has none) or, with a text, sets it (an
// empty text removes it) and saves the remarks file.
int RunRemark(TConsole& console, const CommandLine& line) {
    const bool setting = line.Arguments.size() == 3;
    std::string error;
    const std::string text =
        setting ? RemarkOf(line.Arguments[2], kMaxCommentText, error) : std::string();
    if (!error.empty()) return console.UsageError(error);

    TCatalogChange change;
    TOpenedMedium opened;
    const TMediumRecord* medium = nullptr;
    if (setting) {
        if (const int status = change.Open(console, line)) return status;
        medium = change.Medium;
        if (!ReadContents(console, *medium, opened.Dirs)) return kExitCatalogError;
    } else {
        if (const int status = OpenNamedMedium(console, line, opened)) return status;
        medium = opened.Medium;
    }
    std::int32_t dirNo = 0, fileNo = -1;
    if (!FindEntry(opened.Dirs, medium->Info->Drive, line.Arguments[1], dirNo, fileNo))
        return console.UsageError("Der Datenträger \"" + CleanName(medium->Name) +
                                  "\" hat keinen Eintrag \"" + CleanName(line.Arguments[1]) +
                                  "\".");

    TFileCommentList remarks;
    const std::string remarksPath = RemarksPathOf(medium->Info->FileName);
    if (const ResultCode code = remarks.LoadMediumRemarks(remarksPath); code != ResultCode::Ok)
        return console.CatalogError(TCatalogOperation::ReadContents, code, remarksPath);
    if (!setting) {
        std::int32_t index = 0;
        if (!remarks.FindComment(dirNo, fileNo, index)) return kExitNothingFound;
        console.Record({{"remark", remarks.Comment(index)->Text, TFieldKind::Text}});
        return kExitOk;
    }
    if (remarks.SetComment(dirNo, fileNo, text) < 0)
        return console.CatalogError(TCatalogOperation::SaveRemarks, ResultCode::NoMemory,
                                    remarksPath);
    if (const ResultCode code = remarks.SaveToFile(remarksPath); code != ResultCode::Ok)
        return console.CatalogError(TCatalogOperation::SaveRemarks, code, remarksPath);
    return kExitOk;
}

} // namespace cli
