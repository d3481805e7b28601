// volutrak-cli: the catalog of VOLUTRAK for scripts, servers and quick look-ups.
#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/Cli.h"
#include "cli/Console.h"

int main(int argc, char** argv) {
    // Listings of large media run to millions of lines: write them in large blocks.
    static char outBuffer[1 << 16];
    std::setvbuf(stdout, outBuffer, _IOFBF, sizeof outBuffer);
    // Names are UTF-8: shell patterns (search --glob) match characters, not bytes.
    std::setlocale(LC_CTYPE, "C.UTF-8");
    const std::vector<std::string> args(argv + 1, argv + argc);
    int status = cli::Run(args, stdout, stderr);
    // A listing that could not be written completely must not end as a success.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fputs("volutrak-cli: Die Ausgabe kann nicht geschrieben werden!\n", stderr);
        status = cli::kExitCatalogError;
    }
    return status;
}
