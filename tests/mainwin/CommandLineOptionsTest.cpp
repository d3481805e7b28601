/*
 * Checks what the window program does with its arguments before the window appears. One function
 * answers help and version requests, the other refuses unknown options; both write to a given
 * stream and return an exit status, or nothing when the start may go on. A helper runs either of
 * them on a temporary file and returns status and text together.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "mainwin/CommandLineOptions.h"

namespace {

// An empty Status means the function had nothing to answer; 0 and 2 are exit codes that end the
// program.
struct Answer {
    std::optional<int> Status;
    std::string Text;
};

// Runs one of the two answers with its output captured.
template <typename Function> Answer Capture(Function answer, const QStringList& arguments) {
    std::FILE* file = std::tmpfile();
    Answer result{answer(arguments, file), {}};
    // The stream was just written to, and C requires a repositioning before it may be read; this
    // also goes back to the start. At most 4096 bytes are read afterwards, so a longer answer
    // would be cut.
    std::rewind(file);
    char buffer[4096];
    const std::size_t size = std::fread(buffer, 1, sizeof buffer, file);
    result.Text.assign(buffer, size);
    std::fclose(file);
    return result;
}

// The first entry of every list, as in the argument list Qt gives, where the program name comes
// before the real arguments.
const QString kProgram = QStringLiteral("VOLUTRAK");

TEST(CommandLineOptionsTest, HelpAndVersionAreAnsweredOnStandardOutput) {
    for (const char* option : {"--help", "-h"}) {
        const Answer help =
            Capture(AnswerInformationOptions, {kProgram, QString::fromLatin1(option)});
        EXPECT_EQ(help.Status, 0) << option;
        // A search backwards from position 0 can only match at the very start, so this tests for a
        // prefix.
        EXPECT_EQ(help.Text.rfind("Aufruf: VOLUTRAK [OPTIONEN]\n", 0), 0u) << help.Text;
        EXPECT_NE(help.Text.find("-v, --version"), std::string::npos);
    }
    // Qt's own options may stand beside them: QApplication has not taken them out yet.
    for (const char* option : {"--version", "-v"}) {
        const Answer version = Capture(AnswerInformationOptions,
                                       {kProgram, QStringLiteral("-platform"),
                                        QStringLiteral("offscreen"), QString::fromLatin1(option)});
        EXPECT_EQ(version.Status, 0) << option;
        EXPECT_EQ(version.Text, "VOLUTRAK " VOLUTRAK_VERSION "\n");
    }
}

TEST(CommandLineOptionsTest, TheWindowStartsWithArgumentsButNotWithUnknownOptions) {
    // The setup starts the program with its installation directory.
    const QStringList setup{kProgram, QStringLiteral("C:\\VOLUTRAK\\")};
    EXPECT_EQ(Capture(AnswerInformationOptions, setup).Status, std::nullopt);
    EXPECT_EQ(Capture(RefuseUnknownOptions, setup).Status, std::nullopt);
    EXPECT_EQ(Capture(RefuseUnknownOptions, {kProgram}).Status, std::nullopt);

    const QStringList unknown{kProgram, QStringLiteral("--verbose")};
    // The first function leaves an unknown option alone; only the second one refuses it, with
    // status 2. The message names the option without its dashes.
    EXPECT_EQ(Capture(AnswerInformationOptions, unknown).Status, std::nullopt);
    const Answer refused = Capture(RefuseUnknownOptions, unknown);
    EXPECT_EQ(refused.Status, 2);
    EXPECT_EQ(refused.Text, "VOLUTRAK: Unbekannte Option \"verbose\".\n"
                            "VOLUTRAK --help zeigt die Optionen.\n");
}

} // namespace
