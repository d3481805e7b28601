#include <fnmatch.h>

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/CatalogFiles.h"
#include "catalog/MediumIndex.h"
#include "cli/Catalog.h"
#include "cli/Commands.h"
#include "cli/TextFormat.h"
#include "platform/Charset.h"
#include "search/HitPaths.h"
#include "search/MediaSearch.h"
#include "search/SearchParams.h"

namespace cli {

namespace {

// Names as the data files store them, read once a medium has its first hit (the search itself
// reads names as the window shows them).
class TStoredNames {
public:
    void Begin(const TMediumRecord& medium) {
        m_medium = &medium;
        m_read = false;
    }
    // The stored path of a hit of the medium begun; shown, the path the search built, when the
    // data file cannot be read again as far as the hit (a damaged file is read up to its damage).
    std::string_view PathOf(std::int32_t dirNo, std::int32_t fileNo, std::string_view shown) {
        if (!m_read) {
            m_read = true;
            m_index.Clear();
            ReadMediumIndex(m_medium->Info->FileName, m_index, TReadOptions{false, false, true});
            m_paths.emplace(m_medium->Info->Drive, m_index);
        }
        const std::string_view stored = m_paths->PathOf(dirNo, fileNo);
        return stored.empty() ? shown : stored;
    }

private:
    const TMediumRecord* m_medium = nullptr;
    bool m_read = false;
    TMediumIndex m_index;
    std::optional<THitPaths> m_paths;
};

// Where the hits go: one record MEDIUM, PATH per hit, with -c one record MEDIUM, COUNT per
// medium searched, with -q nothing.
class TPrintedResults final : public ISearchResults {
public:
    enum class Form { Hits, Counts, Quiet };

    TPrintedResults(TConsole& console, Form form) : m_console(console), m_form(form) {}
    ~TPrintedResults() override { EndMedium(); }
    TPrintedResults(const TPrintedResults&) = delete;
    TPrintedResults& operator=(const TPrintedResults&) = delete;

    void BeginMedium(const TMediumRecord& medium) override {
        EndMedium();
        m_medium = &medium;
        m_count = 0;
        m_stored.Begin(medium);
    }
    bool AddResult(std::string_view mediumName, std::string_view path, std::int32_t dirNo,
                   std::int32_t fileNo, std::int32_t) override {
        ++m_count;
        if (m_form == Form::Hits)
            m_console.Record({{"medium", mediumName, TFieldKind::Name},
                              {"path", m_stored.PathOf(dirNo, fileNo, path), TFieldKind::Path}});
        return true;
    }
    bool AbortRequested() const override { return false; }
    bool Closed() const override { return false; }

    // Writes the count of the medium begun last.
    void EndMedium() {
        if (m_form != Form::Counts || !m_medium) return;
        const std::string count = std::to_string(m_count);
        m_console.Record(
            {{"medium", m_medium->Name, TFieldKind::Name}, {"count", count, TFieldKind::Number}});
        m_medium = nullptr;
    }

private:
    TConsole& m_console;
    Form m_form;
    const TMediumRecord* m_medium = nullptr;
    std::int32_t m_count = 0;
    TStoredNames m_stored;
};

// The search of names with a shell pattern (fnmatch; without case: pattern and names in lower
// case), medium after medium in the order of the name search: a directory's name before its
// files.
TMediaSearchOutcome RunGlobSearch(std::span<const TMediumRecord* const> media,
                                  const TSearchParams& params, ISearchResults& results) {
    const std::string pattern =
        params.MatchCase ? params.SearchText : platform::AnsiLower(params.SearchText);
    const auto matches = [&](std::string_view name) {
        return fnmatch(pattern.c_str(), ShownPath(name, !params.MatchCase).c_str(), 0) == 0;
    };
    TMediaSearchOutcome outcome;
    TMediumIndex index;
    for (const TMediumRecord* medium : media) {
        index.Clear();
        const std::string& path = medium->Info->FileName;
        const ResultCode code = ReadMediumIndex(path, index, TReadOptions{false, false, true});
        if (code != ResultCode::Ok) outcome.Unreadable.push_back({medium, code, path});
        results.BeginMedium(*medium);
        THitPaths paths(medium->Info->Drive, index);
        const auto hit = [&](std::int32_t dirNo, std::int32_t fileNo) {
            ++outcome.Hits;
            results.AddResult(medium->Name, paths.PathOf(dirNo, fileNo), dirNo, fileNo, -1);
        };
        for (std::int32_t dir = 1; dir <= index.DirCount(); ++dir) {
            if (params.SearchDirs && dir > 1 && matches(index.DirName(dir))) hit(dir, -1);
            if (!params.SearchFiles) continue;
            const std::int32_t first = index.FirstFile(dir);
            for (std::int32_t file = first; file < index.FirstFile(dir + 1); ++file)
                if (matches(index.Files().Name(file))) hit(dir, file - first);
        }
    }
    return outcome;
}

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

// The search of a command line; an empty text when it is sound, else the usage error.
std::string ParamsOf(const CommandLine& line, TSearchParams& params) {
    params.SearchText = line.Arguments[0];
    if (params.SearchText.empty()) return "Der Suchbegriff ist leer.";
    if (params.SearchText.size() > TSearchParams::kMaxSearchText)
        return "Der Suchbegriff ist länger als " + std::to_string(TSearchParams::kMaxSearchText) +
               " Byte.";
    int modes = 0;
    for (const std::string_view mode : kModeOptions)
        modes += line.Has(std::string(mode));
    if (modes > 1)
        return "Nur eine der Optionen --files, --dirs, --both und --remarks ist möglich.";
    if (line.Has("--count") && line.Has("--quiet"))
        return "Nur eine der Optionen --count und --quiet ist möglich.";
    params.SeveralMedia = true;
    params.SearchRemarks = line.Has("--remarks");
    params.SearchFiles = !params.SearchRemarks && !line.Has("--dirs");
    params.SearchDirs = !params.SearchRemarks && !line.Has("--files");
    params.WholeWord = line.Has("--word");
    params.MatchCase = line.Has("--case");
    if (line.Has("--glob") && (params.SearchRemarks || params.WholeWord))
        return "Die Option --glob gilt nur für Namen und nicht mit --word.";
    return {};
}

} // namespace

// The search across media: names (files, directories or both) or remarks; one line per hit.
int RunSearch(TConsole& console, const CommandLine& line) {
    TSearchParams params;
    if (const std::string error = ParamsOf(line, params); !error.empty())
        return console.UsageError(error);
    const bool glob = line.Has("--glob");
    if (!glob && !params.SearchRemarks &&
        params.SearchText.find_first_of("*?") != std::string::npos)
        console.Message(kSearchCaption, texts::kWildcardsText);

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

    const auto form = line.Has("--count")   ? TPrintedResults::Form::Counts
                      : line.Has("--quiet") ? TPrintedResults::Form::Quiet
                                            : TPrintedResults::Form::Hits;
    TMediaSearchOutcome outcome;
    {
        TPrintedResults results(console, form);
        outcome =
            glob ? RunGlobSearch(media, params, results) : RunMediaSearch(media, params, results);
    }
    for (const TUnreadableMedium& unreadable : outcome.Unreadable)
        console.CatalogError(TCatalogOperation::ReadContents, unreadable.Code, unreadable.Path);
    if (!outcome.ListsCreated || outcome.RowFailed)
        return console.CatalogError(TCatalogOperation::ReadContents, ResultCode::NoMemory, "");
    if (outcome.Hits == 0 && form != TPrintedResults::Form::Quiet)
        console.Message(kSearchCaption, kNothingFoundText);
    // Media that could not be read whole make the result uncertain, hits or not.
    if (!outcome.Unreadable.empty()) return kExitCatalogError;
    return outcome.Hits == 0 ? kExitNothingFound : kExitOk;
}

} // namespace cli
