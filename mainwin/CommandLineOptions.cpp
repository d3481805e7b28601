/*
 * Parses the arguments twice through one shared helper, once for the information options and once
 * for mistakes. The first pass ignores parse errors and looks at just the two flags, while the
 * second looks at just the errors. Either one yields an exit status, or nothing to let the start
 * go on.
 */
#include "mainwin/CommandLineOptions.h"

#include <QCommandLineParser>

namespace {

constexpr char kHelpText[] =
    "Aufruf: VOLUTRAK [OPTIONEN]\n"
    "\n"
    "V&T Volutrak, die Verwaltung von Datenträgern: erfasst CDs, USB-Sticks und andere\n"
    "Laufwerke in einem Katalog, zeigt ihre Verzeichnisse und Dateien ohne den Datenträger,\n"
    "nimmt Bemerkungen auf und sucht in Namen und Bemerkungen.\n"
    "\n"
    "Der Katalog liegt im Programmverzeichnis; ist das Programm in das System installiert\n"
    "(ein Verzeichnis, in das Sie nicht schreiben dürfen), in C:\\VOLUTRAK, unter Linux\n"
    "~/.local/share/volutrak/drive_c/VOLUTRAK. Die Befehle für Skripte bietet volutrak-cli.\n"
    "\n"
    "Optionen:\n"
    "  -h, --help     zeigt diese Hilfe\n"
    "  -v, --version  zeigt die Version des Programms\n"
    "Dazu die Optionen von Qt, etwa -platform NAME, -display ANZEIGE oder -style NAME.\n";

// Error is empty when Ok is true; Help and Version are filled in even after a failed parse.
struct TParsed {
    bool Ok;
    bool Help;
    bool Version;
    QString Error;
};

TParsed Parse(const QStringList& arguments) {
    QCommandLineParser parser;
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("zeigt diese Hilfe"));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("zeigt die Version des Programms"));
    parser.addOption(help);
    parser.addOption(version);
    // parse() reports a failure through its result, where process() would print a message and end
    // the program itself; the callers thus choose stream and status.
    const bool ok = parser.parse(arguments);
    const QStringList unknown = parser.unknownOptionNames();
    // The first unknown name is reported without its dashes: --foo gives Unbekannte Option "foo".
    // Other failures, such as the value in --help=x, fall back to Qt's own error text.
    return {ok, parser.isSet(help), parser.isSet(version),
            unknown.isEmpty() ? parser.errorText()
                              : QStringLiteral("Unbekannte Option \"%1\".").arg(unknown.front())};
}

} // namespace

std::optional<int> AnswerInformationOptions(const QStringList& arguments, std::FILE* out) {
    const TParsed parsed = Parse(arguments);
    // Tested before the version, so help wins when both options are given.
    if (parsed.Help) {
        std::fputs(kHelpText, out);
        return 0;
    }
    if (parsed.Version) {
        // VOLUTRAK_VERSION has to be a string literal, as it is joined to its neighbours at
        // compile time.
        std::fputs("VOLUTRAK " VOLUTRAK_VERSION "\n", out);
        return 0;
    }
    return std::nullopt;
}

std::optional<int> RefuseUnknownOptions(const QStringList& arguments, std::FILE* err) {
    const TParsed parsed = Parse(arguments);
    if (parsed.Ok) return std::nullopt;
    std::fprintf(err, "VOLUTRAK: %s\nVOLUTRAK --help zeigt die Optionen.\n",
                 parsed.Error.toLocal8Bit().constData());
    return 2;
}
