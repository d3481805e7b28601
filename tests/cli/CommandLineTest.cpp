/*
 * Checks how argument lists become a command, its arguments and its options, and which German
 * message answers a wrong line. Two helpers carry every case: one expects the parser to succeed
 * and hands back the filled result, the other expects it to fail and hands back the error text.
 * The lists hold no program name; the first word is already an option or the command. The accepted
 * forms come first, and a table of usage errors closes the set, so a changed message text or rule
 * shows up there.
 */
#include "cli/CommandLine.h"

#include <gtest/gtest.h>

namespace {

// A failed parse is recorded with its error text but does not stop the test: the line is returned
// as far as it was filled, and the checks of the caller then fail as well.
cli::CommandLine Parse(std::vector<std::string> args) {
    cli::CommandLine line;
    std::string error;
    EXPECT_TRUE(cli::ParseCommandLine(args, line, error)) << error;
    return line;
}

std::string ParseError(std::vector<std::string> args) {
    cli::CommandLine line;
    std::string error;
    EXPECT_FALSE(cli::ParseCommandLine(args, line, error));
    return error;
}

TEST(CommandLineTest, OptionsFollowTheCommandAndTakeTheirValues) {
    const cli::CommandLine line = Parse(
        {"-C", "/srv/kat", "add", "e:", "--remark", "Zeile 1", "Urlaub", "--descriptions=yes"});
    EXPECT_EQ(line.Command, "add");
    // The option and its value stand between the two arguments and are taken out, so the order of
    // the remaining words is kept.
    EXPECT_EQ(line.Arguments, (std::vector<std::string>{"e:", "Urlaub"}));
    EXPECT_EQ(line.CatalogDir, "/srv/kat");
    EXPECT_EQ(line.Value("--remark"), "Zeile 1");
    EXPECT_EQ(line.Value("--descriptions"), "yes");
    EXPECT_FALSE(line.Help);
}

TEST(CommandLineTest, ValuesMayLookLikeOptionsAndDoubleDashEndsOptions) {
    const cli::CommandLine line = Parse({"search", "--media", "--word", "-Ckat", "--", "--case"});
    // "--media" takes the next word whatever it looks like, so "--word" becomes its value and is
    // not set as an option. "-Ckat" carries its value attached. The bare "--" is dropped, and
    // "--case" behind it is a plain argument.
    EXPECT_EQ(line.Arguments, (std::vector<std::string>{"--case"}));
    EXPECT_EQ(line.Options.at("--media"), (std::vector<std::string>{"--word"}));
    EXPECT_FALSE(line.Has("--word"));
    EXPECT_FALSE(line.Has("--case"));
    EXPECT_EQ(line.CatalogDir, "kat");
}

TEST(CommandLineTest, LongAndShortFormsFollowGetoptLong) {
    // "-0c" is two short options in one word, "--null" and "--count", and "--gl" is a shortened
    // "--glob". "-y*" needs the "--" before it to pass as an argument. Options are looked up by
    // their long names, whichever form was typed.
    const cli::CommandLine line =
        Parse({"--catalog=/srv/kat", "search", "-0c", "--gl", "-q", "--", "-y*"});
    EXPECT_EQ(line.CatalogDir, "/srv/kat");
    EXPECT_EQ(line.Arguments, (std::vector<std::string>{"-y*"}));
    for (const char* option : {"--null", "--count", "--glob", "--quiet"})
        EXPECT_TRUE(line.Has(option)) << option;
    EXPECT_EQ(Parse({"remark", "A", "e:\\x"}).Arguments.size(), 2u);
    EXPECT_EQ(Parse({"stats"}).Arguments.size(), 0u);
    EXPECT_EQ(Parse({"--catalog", "k", "set", "A", "--drive=e:", "--force"}).Value("--drive"),
              "e:");
}

TEST(CommandLineTest, RepeatableOptionsCollectEveryValue) {
    const cli::CommandLine line = Parse({"search", "doc", "--media", "A,B", "--media=C", "--word"});
    // Each use adds one entry, and the parser does not split at the comma: "A,B" stays a single
    // value beside "C".
    EXPECT_EQ(line.Options.at("--media"), (std::vector<std::string>{"A,B", "C"}));
    EXPECT_TRUE(line.Has("--word"));
}

TEST(CommandLineTest, HelpNeedsNothingElse) {
    EXPECT_TRUE(Parse({"--help"}).Help);
    EXPECT_TRUE(Parse({"help"}).Help);
    // "tree" without an argument is a usage error, but a request for help is accepted before that
    // counts.
    EXPECT_TRUE(Parse({"tree", "-h"}).Help);
    EXPECT_TRUE(Parse({"--version"}).Version);
    EXPECT_TRUE(Parse({"list", "--version"}).Version);
    EXPECT_FALSE(Parse({"list"}).Version);
}

TEST(CommandLineTest, UsageErrorsAreNamed) {
    struct Case {
        std::vector<std::string> Args;
        const char* Message;
    };
    // Each row breaks one rule. An option known to some command is still refused by a command that
    // does not take it, and is told apart from one placed before the command. "-C", "-Cb" and
    // "--catalog=b" count as the same option when repeated, as do "-0" and "--null", which is
    // reported under its long name.
    const Case cases[] = {
        {{}, "Es wurde kein Befehl angegeben."},
        {{"copy"}, "Unbekannter Befehl \"copy\"."},
        {{"list", "x"}, "Der Befehl \"list\" erwartet keine Argumente."},
        {{"tree"}, "Der Befehl \"tree\" erwartet ein Argument."},
        {{"add", "e:"}, "Der Befehl \"add\" erwartet 2 Argumente."},
        {{"tree", "A", "--word"}, "Unbekannte Option \"--word\" für den Befehl \"tree\"."},
        {{"--word", "search", "x"}, "Die Option \"--word\" gehört hinter einen Befehl."},
        {{"search", "x", "--word", "--word"}, "Die Option \"--word\" wurde mehrfach angegeben."},
        {{"search", "x", "--case=yes"}, "Die Option \"--case\" erwartet keinen Wert."},
        {{"add", "e:", "X", "--remark"}, "Die Option \"--remark\" erwartet einen Wert."},
        {{"list", "-C"}, "Die Option -C erwartet ein Verzeichnis."},
        {{"list", "-C", "a", "-Cb"}, "Die Option -C wurde mehrfach angegeben."},
        {{"list", "-C", "a", "--catalog=b"}, "Die Option -C wurde mehrfach angegeben."},
        {{"search", "x", "-x"}, "Unbekannte Option \"-x\" für den Befehl \"search\"."},
        {{"search", "x", "-0", "--null"}, "Die Option \"--null\" wurde mehrfach angegeben."},
        {{"remark", "A"}, "Der Befehl \"remark\" erwartet 2 oder 3 Argumente."},
        {{"stats", "A", "B"}, "Der Befehl \"stats\" erwartet keine oder ein Argument."},
        {{"remove", "A", "--remark", "x"},
         "Unbekannte Option \"--remark\" für den Befehl \"remove\"."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseError(c.Args), c.Message);
}

} // namespace
