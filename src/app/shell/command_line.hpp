#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

// The program's arguments after Qt has taken its own. A flag is "-word" or
// "--word" with one of the keywords below, compared whole and without regard
// to case; an argument starting with '/' is a path like any other.
struct CommandLine {
    // "help" or "?": print the help text and end.
    bool help = false;
    // "run": a BASIC file given as the file argument runs after loading.
    bool run = false;
    // "automation": started for an automation client: the window is made
    // but not shown; with "run" the script is the client (a batch run).
    bool automation = false;
    // "makebmp": accepted, no effect.
    bool makeBitmap = false;
    // "cfg": the next argument is the configuration folder.
    bool config = false;
    // "cfg" was the last argument, or another flag followed it.
    bool configWithoutFolder = false;
    // "register" and "unregister": write or remove the job-file association
    // and the automation registration files, and end.
    bool registerAssociation = false;
    bool unregisterAssociation = false;
    std::string configFolder;
    // The file or folder to open; the configuration folder is never one.
    std::string fileArgument;
    // One line each for standard error: unknown flags, extra file arguments.
    std::vector<std::string> complaints;
};

CommandLine ParseCommandLine(std::span<const std::string> arguments);

// The text "--help" prints to standard output.
std::string_view CommandLineHelpText();

inline constexpr std::string_view kCfgWithoutFolderText = "cfg without folder argument";

} // namespace kv
