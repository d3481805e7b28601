// volutrak-bench-gui DATAFILE (host path)
//
// Reads a data file into a TOutlineDirList and hands it to the window's tree (a shown TOutline,
// offscreen), as opening a medium does, up to the tree's first layout and paint; prints the best
// time of three runs in seconds; then the time to expand the whole tree and scroll it to its end
// and back, painted. Any failure exits with 2, which the driver does not take for a
// time.

#include <QApplication>
#include <QEvent>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "catalog/CatalogFiles.h"
#include "catalog/LongList.h"
#include "mainwin/OutlineDirAdapter.h"
#include "platform/DosPath.h"
#include "platform/vcl/TOutline.h"

namespace {

// Counts the paint events of a widget, so that a run can tell that the tree was drawn.
class PaintCounter : public QObject {
public:
    int Paints() const { return m_paints; }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++m_paints;
        return false;
    }

private:
    int m_paints = 0;
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: volutrak-bench-gui DATAFILE\n");
        return 2;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    const std::string path = platform::DosPathOf(argv[1]);
    vcl::TOutline outline;
    OutlineDirAdapter tree(outline);
    outline.resize(400, 600);
    outline.show();
    PaintCounter painted;
    outline.viewport()->installEventFilter(&painted);
    QApplication::processEvents();
    double best = 1e300;
    for (int run = 0; run < 3; ++run) {
        FreeOutlineFiles(tree);
        outline.Clear();
        QApplication::processEvents();
        const int paintsBefore = painted.Paints();
        const auto start = std::chrono::steady_clock::now();
        TOutlineDirList dirs;
        dirs.Add(nullptr);
        if (ReadMedium(path, nullptr, dirs) != ResultCode::Ok) {
            std::fprintf(stderr, "volutrak-bench-gui: cannot read %s\n", argv[1]);
            return 2;
        }
        dirs.FillOutline(tree);
        QApplication::processEvents();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (outline.ItemCount() == 0 || painted.Paints() == paintsBefore) {
            std::fprintf(stderr, "volutrak-bench-gui: the tree was not filled and painted\n");
            return 2;
        }
        best = std::min(best, seconds);
    }
    // The tree filled once more, then expanded whole and scrolled to its end and back, painted
    // at each end.
    FreeOutlineFiles(tree);
    outline.Clear();
    TOutlineDirList dirs;
    dirs.Add(nullptr);
    if (ReadMedium(path, nullptr, dirs) != ResultCode::Ok) return 2;
    dirs.FillOutline(tree);
    QApplication::processEvents();
    const auto start = std::chrono::steady_clock::now();
    outline.FullExpand();
    QApplication::processEvents();
    outline.scrollToBottom();
    QApplication::processEvents();
    outline.scrollToTop();
    QApplication::processEvents();
    const double expandScroll =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    FreeOutlineFiles(tree);
    std::printf("%.6f %.6f\n", best, expandScroll);
    return 0;
}
