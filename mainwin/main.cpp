#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstdio>

#include "mainwin/Cd_main.h"
#include "mainwin/CommandLineOptions.h"
#include "platform/CatalogDirectory.h"
#include "platform/DosPath.h"
#include "platform/DriveTable.h"
#include "platform/InstanceLock.h"

// The catalog program: one instance per catalog directory, the program directory or, for a
// program installed into the system, C:\VOLUTRAK. The help file lies beside the program file.
int main(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (const std::optional<int> status = AnswerInformationOptions(arguments, stdout))
        return *status;

    // Drive mappings that cannot be used go to the start-up log.
    for (const std::string& warning : platform::CurrentDrives().Warnings())
        std::fprintf(stderr, "VOLUTRAK: %s\n", warning.c_str());
    const std::string catalogDir = platform::CatalogDirectory();
    const platform::InstanceLock instance(catalogDir);
    if (!instance.Acquired()) return 0; // another instance runs: end silently

    QApplication app(argc, argv);
    // The window class the desktop entry names (StartupWMClass) and the desktop file it belongs to.
    QApplication::setApplicationName(QStringLiteral("Volutrak"));
    QApplication::setApplicationVersion(QStringLiteral(VOLUTRAK_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("volutrak"));
    // German key names in the menus ("Strg+Z", "Entf") and German texts in Qt's dialogs.
    QTranslator qtTranslation;
    if (qtTranslation.load(QLocale(QLocale::German), QStringLiteral("qtbase"), QStringLiteral("_"),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslation);
    if (const std::optional<int> status = RefuseUnknownOptions(QApplication::arguments(), stderr))
        return *status;

    TVolutrakForm form(catalogDir, platform::ProgramDirectory() + "VOLUTRAK.HLP");
    QApplication::setWindowIcon(form.windowIcon());
    form.show();
    return QApplication::exec();
}
