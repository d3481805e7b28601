// volutrak-bench-gui-add TREE (host directory)
//
// Adds TREE as a medium through the main window (offscreen), as a user does: the add command,
// the medium dialog confirmed, the import question answered No. A 2 ms timer stands for the
// window's painting: the longest gap between two of its ticks while the run is active is the
// longest time the window could not repaint. Prints that gap and the run's time, in seconds.
// Any failure exits with 2, which the driver does not take for a time.

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "mainwin/Cd_main.h"
#include "mainwin/dialogs/MessageDialog.h"
#include "media/Dlg_add.h"
#include "platform/DriveTable.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: volutrak-bench-gui-add TREE\n");
        return 2;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    char scratch[] = "/tmp/volutrak-gui-add-XXXXXX";
    if (!mkdtemp(scratch)) return 2;
    const std::string mapping = std::string("E=") + argv[1] + ";K=" + scratch;
    setenv("VOLUTRAK_DRIVES", mapping.c_str(), 1);
    platform::ReloadDrives();

    int status = 2;
    double longestGap = 0;
    double total = 0;
    {
        QApplication app(argc, argv);
        const ScopedMessageAnswerer answers(
            [](const TMessageRequest&) { return static_cast<std::uint16_t>(mrNo); });
        TVolutrakForm form("K:\\");
        form.show();
        QApplication::processEvents();

        QTimer confirm;
        QObject::connect(&confirm, &QTimer::timeout, &confirm, [&confirm] {
            auto* dialog = qobject_cast<TDlgAddDrive*>(QApplication::activeModalWidget());
            if (!dialog) return;
            confirm.stop();
            dialog->SetDrive('e');
            dialog->EditName->setText(QStringLiteral("bench"));
            dialog->ButtonOk->click();
        });
        confirm.start(5);

        QTimer tick;
        QElapsedTimer sinceTick;
        bool running = false;
        QObject::connect(&tick, &QTimer::timeout, &tick, [&] {
            if (!form.CommandRunning()) {
                running = false;
                return;
            }
            if (running)
                longestGap =
                    std::max(longestGap, static_cast<double>(sinceTick.nsecsElapsed()) / 1e9);
            running = true;
            sinceTick.start();
        });
        tick.start(2);

        QElapsedTimer run;
        run.start();
        form.findChild<QAction*>(QStringLiteral("ItemAddFile"))->trigger();
        total = static_cast<double>(run.nsecsElapsed()) / 1e9;
        if (form.MediaList().size() == 1) status = 0;
        form.close();
    }
    std::filesystem::remove_all(scratch);
    if (status == 0) std::printf("%.4f %.4f\n", longestGap, total);
    return status;
}
