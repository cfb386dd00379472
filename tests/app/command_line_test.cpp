#include "app/shell/command_line.hpp"

#include <gtest/gtest.h>

namespace kv {

namespace {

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
    const std::vector<std::string> arguments = {"--makebmp", "-Register", "--UNREGISTER"};
    const CommandLine line = ParseCommandLine(arguments);
    EXPECT_TRUE(line.makeBitmap);
    EXPECT_TRUE(line.registerAssociation);
    EXPECT_TRUE(line.unregisterAssociation);
    EXPECT_TRUE(line.complaints.empty());
}

TEST(CommandLine, HelpTextNamesTheLinuxFlags) {
    EXPECT_EQ(CommandLineHelpText(),
              "\nCommand line arguments:\n--help\nfilename\nfoldername\n--Register\n--Unregister\n"
              "--run scriptfilename\n--cfg foldername\n\nfilename can be:\n"
              "\tTessaralon .bin file: opened\n\tGerber file: imported\n"
              "\tTessaralon .env file: imported together with any referenced files\n"
              "\t.zip file: contained files imported\n"
              "\t.bas file: loaded. With --run command also executed\n"
              "If foldername is used, all files in the folder will be imported\n");
}

} // namespace

} // namespace kv
