/*
 * Supplies the steps around a drive walk: checking its arguments, letting Ctrl-C cancel it, and
 * reporting unreadable directories afterwards. The signal handler only sets a flag, and a message
 * hook passes that on to the scan. The flag is shared by the whole process.
 */
#include "cli/ScanRun.h"

#include <string>

#include "catalog/MediumScan.h"
#include "cli/TextCheck.h"
#include "platform/DriveTable.h"

namespace cli {

namespace {

volatile std::sig_atomic_t g_interrupted = 0;

extern "C" void OnInterrupt(int) {
    g_interrupted = 1;
}

} // namespace

// The flag is cleared before the handler is installed, so a Ctrl-C from an earlier walk cannot
// cancel this one.
TScanInterrupt::TScanInterrupt(TMediumScan& scan)
    : m_previous((g_interrupted = 0, std::signal(SIGINT, OnInterrupt))), m_hook([&scan] {
          if (g_interrupted) scan.SetScanAborted(true);
      }) {}

TScanInterrupt::~TScanInterrupt() {
    std::signal(SIGINT, m_previous);
}

char DriveArgument(TConsole& console, std::string_view text) {
    const char letter = ParseDrive(text);
    if (!letter) {
        console.UsageError("\"" + std::string(text) + "\" ist kein Laufwerk (etwa e:).");
        return 0;
    }
    if (!platform::CurrentDrives().Find(letter)) {
        console.UsageError(std::string("Das Laufwerk ") + letter + ": ist nicht vorhanden.");
        return 0;
    }
    return letter;
}

int DescriptionsOption(TConsole& console, const CommandLine& line, bool& importing) {
    const std::string descriptions = line.Value("--descriptions").value_or("no");
    // The spelling must match exactly; on an error importing keeps its old value.
    if (descriptions != "yes" && descriptions != "no")
        return console.UsageError("Die Option \"--descriptions\" erwartet yes oder no.");
    importing = descriptions == "yes";
    return kExitOk;
}

void WarnOfUnreadableDirs(TConsole& console, const TMediumScan& scan) {
    const std::int32_t unreadable = scan.UnreadableDirs();
    // One directory needs the singular wording.
    if (unreadable > 0)
        console.Warning(unreadable == 1 ? std::string("1 Verzeichnis konnte nicht gelesen werden.")
                                        : std::to_string(unreadable) +
                                              " Verzeichnisse konnten nicht gelesen werden.");
}

} // namespace cli
