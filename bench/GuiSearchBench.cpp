// volutrak-bench-gui-search CATALOGDIR TERM (host path of a directory of data files)
//
// Searches every medium of the catalog for TERM in file and directory names, once with the
// core loop alone (hits counted) and once with the results window open (offscreen), all hits
// listed and the window painted at the end; prints the best of three runs of each in seconds
// and the number of hits: "CORE WINDOW HITS". Any failure exits with 2.

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "catalog/MediaList.h"
#include "platform/DosPath.h"
#include "search/Dlg_sres.h"

namespace {

class TCountingResults final : public ISearchResults {
public:
    bool AddResult(std::string_view, std::string_view, std::int32_t, std::int32_t,
                   std::int32_t) override {
        ++Hits;
        return true;
    }
    bool AbortRequested() const override { return false; }
    bool Closed() const override { return false; }
    std::int32_t Hits = 0;
};

double Best(const std::function<void()>& run) {
    double best = 1e300;
    for (int k = 0; k < 3; ++k) {
        const auto start = std::chrono::steady_clock::now();
        run();
        best = std::min(
            best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: volutrak-bench-gui-search CATALOGDIR TERM\n");
        return 2;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    std::string dos = platform::DosPathOf(argv[1]);
    if (dos.empty() || dos.back() != '\\') dos += '\\';
    TMediaList media;
    TFileNumbering numbering;
    if (!ReadMediaList(nullptr, dos, media, numbering) || media.empty()) {
        std::fprintf(stderr, "volutrak-bench-gui-search: no media in %s\n", argv[1]);
        return 2;
    }
    std::vector<const TMediumRecord*> chosen;
    for (const auto& medium : media)
        chosen.push_back(medium.get());
    TSearchParams params;
    params.SearchText = argv[2];
    params.SeveralMedia = true;
    params.SearchDirs = true;
    params.SearchFiles = true;

    std::int32_t coreHits = 0;
    const double core = Best([&] {
        TCountingResults results;
        RunMediaSearch(chosen, params, results);
        coreHits = results.Hits;
    });

    TDlgSearchResults window(nullptr, nullptr);
    window.show();
    QApplication::processEvents();
    std::int32_t windowHits = 0;
    bool unreadable = false;
    const double withWindow = Best([&] {
        window.ClearResults();
        window.SetSearchTerm(params.SearchText);
        const TMediaSearchOutcome outcome = window.Search(chosen, params);
        window.FinishResults(outcome.Hits > 0);
        QApplication::processEvents();
        windowHits = window.HitCount();
        unreadable = unreadable || !outcome.Unreadable.empty();
    });
    if (unreadable || windowHits != coreHits) {
        std::fprintf(stderr, "volutrak-bench-gui-search: %d hits in the window, %d in the core\n",
                     windowHits, coreHits);
        return 2;
    }
    std::printf("%.6f %.6f %d\n", core, withWindow, coreHits);
    return 0;
}
