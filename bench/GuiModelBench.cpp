// volutrak-bench-gui DATAFILE (host path)
//
// Reads a data file into a TOutlineDirList and hands it to the window's tree (a shown TOutline,
// offscreen), as opening a medium does; prints the best time of three runs in seconds.

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "catalog/CatalogFiles.h"
#include "catalog/LongList.h"
#include "platform/DosPath.h"
#include "platform/vcl/TOutline.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: volutrak-bench-gui DATAFILE\n");
        return 2;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    const std::string path = platform::DosPathOf(argv[1]);
    vcl::TOutline outline;
    outline.resize(400, 600);
    outline.show();
    QApplication::processEvents();
    double best = 1e300;
    for (int run = 0; run < 3; ++run) {
        FreeOutlineFiles(outline);
        outline.Clear();
        QApplication::processEvents();
        const auto start = std::chrono::steady_clock::now();
        TOutlineDirList dirs;
        dirs.Add(nullptr);
        if (ReadMedium(path, nullptr, dirs) != ResultCode::Ok) {
            std::fprintf(stderr, "volutrak-bench-gui: cannot read %s\n", argv[1]);
            return 1;
        }
        dirs.FillOutline(outline);
        QApplication::processEvents();
        best = std::min(
            best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    FreeOutlineFiles(outline);
    std::printf("%.6f\n", best);
    return 0;
}
