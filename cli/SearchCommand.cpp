#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "cli/Catalog.h"
#include "cli/Commands.h"
#include "cli/TextFormat.h"
#include "search/MediaSearch.h"
#include "search/SearchParams.h"

namespace cli {

namespace {

// Prints every hit as MEDIUM<TAB>PATH in the order the search hands them over.
class TPrintedResults final : public ISearchResults {
public:
    explicit TPrintedResults(TConsole& console) : m_console(console) {}

    bool AddResult(std::string_view mediumName, std::string_view path, std::int32_t, std::int32_t,
                   std::int32_t) override {
        m_console.Line({CleanName(mediumName), CleanName(path)});
        return true;
    }
    bool AbortRequested() const override { return false; }
    bool Closed() const override { return false; }

private:
    TConsole& m_console;
};

constexpr std::string_view kModeOptions[] = {"--files", "--dirs", "--both", "--remarks"};

// The media named by --media: each value a medium's name, or names separated by commas (a
// value that names a medium as a whole is taken as one name, commas and all).
bool NamedMedia(TConsole& console, const TMediaList& media, const std::vector<std::string>& values,
                std::vector<const TMediumRecord*>& chosen) {
    for (const std::string& value : values) {
        std::vector<std::string> names;
        if (!MediaNamed(media, value).empty()) {
            names.push_back(value);
        } else {
            std::size_t start = 0;
            for (std::size_t comma; (comma = value.find(',', start)) != std::string::npos;
                 start = comma + 1)
                names.push_back(value.substr(start, comma - start));
            names.push_back(value.substr(start));
        }
        for (const std::string& name : names) {
            const TMediumRecord* medium = FindNamedMedium(console, media, name);
            if (!medium) return false;
            if (std::find(chosen.begin(), chosen.end(), medium) == chosen.end())
                chosen.push_back(medium);
        }
    }
    return true;
}

} // namespace

// The search across media: names (files, directories or both) or remarks; one line per hit.
int RunSearch(TConsole& console, const CommandLine& line) {
    TSearchParams params;
    params.SearchText = line.Arguments[0];
    if (params.SearchText.empty()) return console.UsageError("Der Suchbegriff ist leer.");
    if (params.SearchText.size() > TSearchParams::kMaxSearchText)
        return console.UsageError("Der Suchbegriff ist länger als " +
                                  std::to_string(TSearchParams::kMaxSearchText) + " Byte.");
    int modes = 0;
    for (const std::string_view mode : kModeOptions)
        modes += line.Has(std::string(mode));
    if (modes > 1)
        return console.UsageError(
            "Nur eine der Optionen --files, --dirs, --both und --remarks ist möglich.");
    params.SeveralMedia = true;
    params.SearchRemarks = line.Has("--remarks");
    params.SearchFiles = !params.SearchRemarks && !line.Has("--dirs");
    params.SearchDirs = !params.SearchRemarks && !line.Has("--files");
    params.WholeWord = line.Has("--word");
    params.MatchCase = line.Has("--case");

    TCatalog catalog;
    bool complete = true;
    if (const int status = OpenCatalog(console, line.CatalogDir, catalog, complete)) return status;
    std::vector<const TMediumRecord*> media;
    if (line.Has("--media")) {
        if (!NamedMedia(console, catalog.Media, line.Options.at("--media"), media))
            return kExitUsage;
    } else {
        for (const auto& record : catalog.Media)
            media.push_back(record.get());
    }
    if (media.empty()) {
        console.Message(kSearchCaption, kNoMediaChosenText);
        return kExitNothingFound;
    }

    TPrintedResults results(console);
    const TMediaSearchOutcome outcome = RunMediaSearch(media, params, results);
    for (const TUnreadableMedium& unreadable : outcome.Unreadable)
        console.CatalogError(TCatalogOperation::ReadContents, unreadable.Code, unreadable.Path);
    if (!outcome.ListsCreated || outcome.RowFailed)
        return console.CatalogError(TCatalogOperation::ReadContents, ResultCode::NoMemory, "");
    if (outcome.Hits == 0) console.Message(kSearchCaption, kNothingFoundText);
    // Media that could not be read whole make the result uncertain, hits or not.
    if (!outcome.Unreadable.empty()) return kExitCatalogError;
    return outcome.Hits == 0 ? kExitNothingFound : kExitOk;
}

} // namespace cli
