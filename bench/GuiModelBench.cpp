// volutrak-bench-gui DATAFILE (host path)
//
// Opens the medium of DATAFILE in the main window (offscreen) as a user does: the data file
// lies in a catalog of its own, the medium is selected in the overview and opened by the menu,
// up to its tree and its first file list painted. Each open takes turns with a plain read of
// the same data file into a TOutlineDirList in this process, so that both meet the same cache
// and allocator; the best of several runs of each is kept. A 2 ms timer stands for the window's
// painting: the longest gap between two of its ticks from the command to the painted window is
// the longest time the window could not repaint (the worst of all runs). Then the whole tree
// is expanded and scrolled to its end and back, painted.
//
// Prints: read, open, longest gap, expand and scroll, in seconds. Any failure exits with 2,
// which the driver does not take for a time.

#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "catalog/CatalogFiles.h"
#include "catalog/LongList.h"
#include "mainwin/Cd_main.h"
#include "mainwin/dialogs/MessageDialog.h"
#include "platform/DriveTable.h"
#include "platform/vcl/TOutline.h"
#include "platform/vcl/TStringGrid.h"

namespace {

constexpr int kRuns = 5;

// Counts the paint events of a widget, so that a run can tell that it was drawn.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int Paints() const { return m_paints; }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++m_paints;
        return false;
    }

private:
    int m_paints = 0;
};

// The longest gap between the ticks of a 2 ms timer while a measure is on; the gap from the
// start of the measure to the first tick counts as well.
class GapMeter {
public:
    GapMeter() {
        QObject::connect(&m_tick, &QTimer::timeout, &m_tick, [this] { Tick(); });
        m_tick.start(2);
    }
    void Start() {
        m_on = true;
        m_since.start();
    }
    // Ends the measure at the next tick.
    void StopAtNextTick() { m_stopping = true; }
    bool On() const { return m_on; }
    double Longest() const { return m_longest; }

private:
    void Tick() {
        if (!m_on) return;
        m_longest = std::max(m_longest, static_cast<double>(m_since.nsecsElapsed()) / 1e9);
        m_since.start();
        if (m_stopping) m_on = m_stopping = false;
    }

    QTimer m_tick;
    QElapsedTimer m_since;
    bool m_on = false;
    bool m_stopping = false;
    double m_longest = 0;
};

double Read(const std::string& dataPath) {
    TOutlineDirList dirs;
    dirs.Add(nullptr);
    QElapsedTimer timer;
    timer.start();
    if (ReadMedium(dataPath, nullptr, dirs) != ResultCode::Ok) return -1;
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "volutrak-bench-gui: %s\n", what);
    std::exit(2);
}

// A catalog of its own that holds the data file as its only medium: a hard link, so that it
// is the very file (and pages) the plain read reads.
void MakeCatalog(const std::string& dataFile, const std::string& dir) {
    const std::string target = dir + "/CD000001.DAT";
    if (link(dataFile.c_str(), target.c_str()) != 0) {
        std::error_code error;
        std::filesystem::copy_file(dataFile, target, error);
        if (error) Fail("cannot put the data file into a catalog");
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: volutrak-bench-gui DATAFILE\n");
        return 2;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    char scratch[] = "/tmp/volutrak-gui-open-XXXXXX";
    if (!mkdtemp(scratch)) return 2;
    MakeCatalog(argv[1], scratch);
    setenv("VOLUTRAK_DRIVES", (std::string("K=") + scratch).c_str(), 1);
    platform::ReloadDrives();
    const std::string dataPath = "K:\\CD000001.DAT";

    double read = 1e300, open = 1e300, longestGap = 0, expandScroll = 0;
    bool messaged = false;
    {
        QApplication app(argc, argv);
        const ScopedMessageAnswerer answers([&messaged](const TMessageRequest&) {
            messaged = true;
            return static_cast<std::uint16_t>(mrOk);
        });
        TVolutrakForm form("K:\\");
        form.resize(800, 600);
        form.show();
        QApplication::processEvents();
        auto* tree = form.findChild<vcl::TOutline*>(QStringLiteral("OutlineDirs"));
        auto* grid = form.findChild<vcl::TStringGrid*>(QStringLiteral("StringGridDirs"));
        QAction* openCommand = form.findChild<QAction*>(QStringLiteral("ItemChooseFile"));
        QAction* backCommand = form.findChild<QAction*>(QStringLiteral("ItemContentsFile"));
        if (!tree || !grid || !openCommand || !backCommand || form.MediaList().size() != 1)
            Fail("the window does not show the medium");
        const PaintCounter treePaints(tree->viewport());
        const PaintCounter gridPaints(grid->viewport());

        // One run more than timed: the first warms the caches of both.
        for (int run = 0; run <= kRuns; ++run) {
            const double readTime = Read(dataPath);
            if (readTime < 0) Fail("cannot read the data file");

            tree->SetSelectedItem(1);
            QApplication::processEvents();
            GapMeter runGaps;
            QElapsedTimer timer;
            timer.start();
            runGaps.Start();
            openCommand->trigger();
            // The window as the open left it, painted by the event loop.
            const int treeBefore = treePaints.Paints(), gridBefore = gridPaints.Paints();
            while (treePaints.Paints() == treeBefore || gridPaints.Paints() == gridBefore) {
                if (timer.elapsed() > 60000) Fail("the open medium was not painted");
                QApplication::processEvents(QEventLoop::WaitForMoreEvents);
            }
            const double openTime = static_cast<double>(timer.nsecsElapsed()) / 1e9;
            runGaps.StopAtNextTick();
            while (runGaps.On())
                QApplication::processEvents(QEventLoop::WaitForMoreEvents);
            if (messaged || form.ViewMode() != TVolutrakForm::TViewMode::Contents ||
                tree->ItemCount() < 2)
                Fail("the medium did not open");
            if (run > 0) {
                read = std::min(read, readTime);
                open = std::min(open, openTime);
                longestGap = std::max(longestGap, runGaps.Longest());
            }
            if (run < kRuns) {
                backCommand->trigger();
                QApplication::processEvents();
            }
        }

        // The medium open: its whole tree expanded, then scrolled to its end and back, painted
        // at each end.
        QElapsedTimer timer;
        timer.start();
        tree->FullExpand();
        QApplication::processEvents();
        tree->scrollToBottom();
        QApplication::processEvents();
        tree->scrollToTop();
        QApplication::processEvents();
        expandScroll = static_cast<double>(timer.nsecsElapsed()) / 1e9;
        form.close();
    }
    std::filesystem::remove_all(scratch);
    std::printf("%.6f %.6f %.6f %.6f\n", read, open, longestGap, expandScroll);
    return 0;
}
