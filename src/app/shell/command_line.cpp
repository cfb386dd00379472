/*
 * Sorts the program's arguments into a CommandLine record without acting on them or printing
 * anything. ParseCommandLine walks the list once: an argument that is not a flag becomes the file
 * to open, a flag is looked up in a table of words and sets its field, and only the configuration
 * flag takes the argument after it. Problems are collected as text lines in the record, so parsing
 * goes on to the end and the caller decides what to do.
 */
#include "app/shell/command_line.hpp"

#include "foundation/text/keywords.hpp"

#include <optional>

namespace kv {

namespace {

enum class Flag { kHelp, kRun, kMakeBitmap, kConfig, kRegister, kUnregister, kAutomation };

struct FlagWord {
    std::string_view word;
    Flag flag;
};

// Several words may lead to the same flag, as "help" and "?" do. A new word needs an entry here,
// and a new flag also a case in ParseCommandLine.
constexpr FlagWord kFlagWords[] = {
    {"help", Flag::kHelp},
    {"?", Flag::kHelp},
    {"run", Flag::kRun},
    {"makebmp", Flag::kMakeBitmap},
    {"automation", Flag::kAutomation},
    {"cfg", Flag::kConfig},
    {"register", Flag::kRegister},
    {"unregister", Flag::kUnregister},
};

// A lone "-" is too short to be a flag and is taken as a file name.
bool IsFlag(std::string_view argument) {
    return argument.size() > 1 && argument.front() == '-';
}

// Expects an argument that IsFlag accepted, so at least one dash is there to remove. At most two
// are removed: "---run" leaves "-run", which matches nothing, and "--" leaves an empty word, which
// does not match either.
std::optional<Flag> FlagOf(std::string_view argument) {
    argument.remove_prefix(argument.starts_with("--") ? 2 : 1);
    for (const FlagWord& entry : kFlagWords) {
        if (EqualNoCase(entry.word, argument)) {
            return entry.flag;
        }
    }
    return std::nullopt;
}

void TakeFileArgument(CommandLine& line, const std::string& argument) {
    // The first name wins and later ones become complaints. An empty argument leaves the place
    // free for the next.
    if (line.fileArgument.empty()) {
        line.fileArgument = argument;
    } else {
        line.complaints.push_back("Extra argument ignored: " + argument);
    }
}

} // namespace

CommandLine ParseCommandLine(std::span<const std::string> arguments) {
    CommandLine line;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (!IsFlag(argument)) {
            TakeFileArgument(line, argument);
            continue;
        }
        const std::optional<Flag> flag = FlagOf(argument);
        if (!flag) {
            line.complaints.push_back("Unknown option: " + argument);
            continue;
        }
        switch (*flag) {
        case Flag::kHelp:
            line.help = true;
            break;
        case Flag::kRun:
            line.run = true;
            break;
        case Flag::kMakeBitmap:
            line.makeBitmap = true;
            break;
        case Flag::kConfig:
            line.config = true;
            // A following flag is not swallowed as the folder: "--cfg --run" sets
            // configWithoutFolder and still handles "--run".
            if (i + 1 < arguments.size() && !IsFlag(arguments[i + 1])) {
                // Advancing i here consumes the folder, so the loop does not take it for the file
                // to open as well. If the flag is repeated, the last folder stands.
                line.configFolder = arguments[++i];
            } else {
                line.configWithoutFolder = true;
            }
            break;
        case Flag::kRegister:
            line.registerAssociation = true;
            break;
        case Flag::kUnregister:
            line.unregisterAssociation = true;
            break;
        case Flag::kAutomation:
            line.automation = true;
            break;
        }
    }
    return line;
}

std::string_view CommandLineHelpText() {
    return "\nCommand line arguments:\n--help\nfilename\nfoldername\n--register\n--unregister\n"
           "--automation\n--run scriptfilename\n--cfg foldername\n\nfilename can be:\n"
           "\tTessaralon .bin file: opened\n\tGerber file: imported\n"
           "\tTessaralon .env file: imported together with any referenced files\n"
           "\t.zip file: contained files imported\n"
           "\t.bas file: loaded. With --run command also executed\n"
           "If foldername is used, all files in the folder will be imported\n"
           "With --automation no window is shown: the program serves automation clients,\n"
           "or with --run it runs the script and ends\n";
}

} // namespace kv
