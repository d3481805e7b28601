// volutrak-render-icons OUTDIR SIZE...: writes the program's icon as OUTDIR/SIZExSIZE/volutrak.png
// for the icon theme of the desktop; the build runs it, nothing installs it.
#include <QDir>
#include <QString>

#include <cstdio>
#include <cstdlib>

#include "mainwin/ProgramIcon.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("Aufruf: volutrak-render-icons VERZEICHNIS GRÖSSE...\n", stderr);
        return 2;
    }
    const QString outDir = QString::fromLocal8Bit(argv[1]);
    for (int i = 2; i < argc; ++i) {
        const int pixels = std::atoi(argv[i]);
        const QString dir = QStringLiteral("%1/%2x%2").arg(outDir).arg(pixels);
        if (pixels <= 0 || !QDir().mkpath(dir) ||
            !ProgramIconPicture(pixels).save(dir + QStringLiteral("/volutrak.png"), "PNG")) {
            std::fprintf(stderr,
                         "volutrak-render-icons: %s: das Bild kann nicht geschrieben werden\n",
                         argv[i]);
            return 1;
        }
    }
    return 0;
}
