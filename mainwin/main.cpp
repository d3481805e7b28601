#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cstdio>

#include "mainwin/Cd_main.h"
#include "platform/DosPath.h"
#include "platform/DriveTable.h"
#include "platform/InstanceLock.h"

// The catalog program: one instance per program directory, which is also its catalog.
int main(int argc, char** argv) {
    // Drive mappings that cannot be used go to the start-up log.
    for (const std::string& warning : platform::CurrentDrives().Warnings())
        std::fprintf(stderr, "VOLUTRAK: %s\n", warning.c_str());
    const std::string programDir = platform::ProgramDirectory();
    const platform::InstanceLock instance(programDir);
    if (!instance.Acquired()) return 0; // another instance runs: end silently

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Volutrak"));
    // German key names in the menus ("Strg+Z", "Entf") and German texts in Qt's dialogs.
    QTranslator qtTranslation;
    if (qtTranslation.load(QLocale(QLocale::German), QStringLiteral("qtbase"), QStringLiteral("_"),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslation);

    TVolutrakForm form(programDir);
    QApplication::setWindowIcon(form.windowIcon());
    form.show();
    return QApplication::exec();
}
