/*
 * Tests how the program's arguments become flags, a file, a folder and complaints, and that the
 * help text agrees with the parser. A table of argument lists covers spelling, missing values and
 * extra arguments. The last test reads the flags out of the help text and feeds them back to the
 * parser, so a flag listed there but unknown to the parser fails.
 */
#include "app/shell/command_line.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <string_view>
#include <utility>

namespace kv {

namespace {

// One row: the arguments and what the parser must make of them. Fields a row leaves out keep their
// defaults and are compared too, so a row also shows that its arguments set none of the other
// listed results.
struct CommandLineCase {
    std::vector<std::string> arguments;
    bool help = false;
    bool run = false;
    bool config = false;
    bool configWithoutFolder = false;
    std::string configFolder{};
    std::string fileArgument{};
    std::vector<std::string> complaints{};
};

TEST(CommandLine, ParsesEachRowOfTheTable) {
    const CommandLineCase cases[] = {
        {.arguments = {"-help"}, .help = true},
        {.arguments = {"--help"}, .help = true},
        {.arguments = {"-?"}, .help = true},
        {.arguments = {"--HELP"}, .help = true},
        {.arguments = {"--run", "x.bas"}, .run = true, .fileArgument = "x.bas"},
        {.arguments = {"--cfg", "/etc/kv", "board.gbr"},
         .config = true,
         .configFolder = "/etc/kv",
         .fileArgument = "board.gbr"},
        {.arguments = {"--cfg"}, .config = true, .configWithoutFolder = true},
        {.arguments = {"--cfg", "--run"}, .run = true, .config = true, .configWithoutFolder = true},
        // A leading '/' is a path, not a flag, and "run" is no prefix match.
        {.arguments = {"/run/media/u/board.gbr"}, .fileArgument = "/run/media/u/board.gbr"},
        {.arguments = {"--helpme"}, .complaints = {"Unknown option: --helpme"}},
        {.arguments = {"-Running"}, .complaints = {"Unknown option: -Running"}},
        {.arguments = {"a.gbr", "b.gbr"},
         .fileArgument = "a.gbr",
         .complaints = {"Extra argument ignored: b.gbr"}},
        {.arguments = {"-"}, .fileArgument = "-"},
    };
    for (const CommandLineCase& c : cases) {
        // Names the row by its first argument in a failure, so a row needs at least one argument.
        SCOPED_TRACE(c.arguments.front());
        const CommandLine line = ParseCommandLine(c.arguments);
        EXPECT_EQ(line.help, c.help);
        EXPECT_EQ(line.run, c.run);
        EXPECT_EQ(line.config, c.config);
        EXPECT_EQ(line.configWithoutFolder, c.configWithoutFolder);
        EXPECT_EQ(line.configFolder, c.configFolder);
        EXPECT_EQ(line.fileArgument, c.fileArgument);
        EXPECT_EQ(line.complaints, c.complaints);
    }
}

TEST(CommandLine, KnowsTheRemainingKeywords) {
    // One or two dashes and any mix of case must give the same keyword.
    const std::vector<std::string> arguments = {"--makebmp", "-Register", "--UNREGISTER"};
    const CommandLine line = ParseCommandLine(arguments);
    EXPECT_TRUE(line.makeBitmap);
    EXPECT_TRUE(line.registerAssociation);
    EXPECT_TRUE(line.unregisterAssociation);
    EXPECT_TRUE(line.complaints.empty());
}

TEST(CommandLine, HelpTextNamesTheLinuxFlags) {
    EXPECT_EQ(CommandLineHelpText(),
              "\nCommand line arguments:\n--help\nfilename\nfoldername\n--register\n--unregister\n"
              "--automation\n--run scriptfilename\n--cfg foldername\n\nfilename can be:\n"
              "\tTessaralon .bin file: opened\n\tGerber file: imported\n"
              "\tTessaralon .env file: imported together with any referenced files\n"
              "\t.zip file: contained files imported\n"
              "\t.bas file: loaded. With --run command also executed\n"
              "If foldername is used, all files in the folder will be imported\n"
              "With --automation no window is shown: the program serves automation clients,\n"
              "or with --run it runs the script and ends\n");
}

// What the help lists, typed as it is written, is what the parser takes.
TEST(CommandLine, EveryFlagTheHelpListsParses) {
    std::vector<std::string> listed;
    const std::string_view help = CommandLineHelpText();
    for (std::size_t start = 0; start < help.size();) {
        // The help text has to end in a newline: without one, find gives npos, and the step past
        // it would wrap to 0 and start the scan again.
        const std::size_t end = help.find('\n', start);
        const std::string_view line = help.substr(start, end - start);
        // Sentences that mention a flag further along, such as "With --automation no window is
        // shown", don't start with the dashes and are passed over.
        if (line.starts_with("--")) {
            // Cuts off the value's placeholder: "--run scriptfilename" gives "--run". A line
            // without a blank is taken whole, because find then gives npos.
            listed.emplace_back(line.substr(0, line.find(' ')));
        }
        start = end + 1;
    }
    // The placeholders are gone, so "--cfg" comes last without a folder. That sets a flag of its
    // own and makes no complaint.
    const CommandLine line = ParseCommandLine(listed);
    EXPECT_EQ(line.complaints, std::vector<std::string>{});
    for (const auto& [flag, parsed] :
         {std::pair{"--automation", line.automation}, std::pair{"--run", line.run},
          std::pair{"--register", line.registerAssociation}}) {
        EXPECT_TRUE(parsed) << flag;
        // A count of one guards the scan itself: the flag was found in the list, and listed once.
        EXPECT_EQ(std::ranges::count(listed, flag), 1) << flag;
    }
}

} // namespace

} // namespace kv
