#pragma once

#include "app/shell/app_identity.hpp"
#include "app/shell/command_line.hpp"

#include <functional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

class ProgramObjects;

// What the start-up and exit steps work on.
struct LifeContext {
    ProgramObjects& program;
    // The arguments after Qt has taken its own; parsed by step 7.
    std::vector<std::string> arguments;
    CommandLine commandLine;
    CAppIdentity identity;
    std::ostream& out;
    std::ostream& err;
    // The process's exit code when a step ends start-up.
    int exitCode = 0;
};

// A step returns false to end start-up (the exit code is in the context).
using LifeStepAction = std::function<bool(LifeContext&)>;

struct LifeStep {
    int number = 0;
    std::string_view name;
    LifeStepAction action;
};

// The steps the Qt start-up and the subsystems that own them fill in; an
// empty one does nothing.
struct StartSeams {
    // Serves the automation objects to outside programs.
    LifeStepAction registerAutomationFactories;
    // Makes the main window and runs the command line's shell command: a new
    // job, or the file argument opened.
    LifeStepAction shellCommand;
    // Registers the clipboard element format.
    LifeStepAction registerClipboardFormat;
    // Restores the bar layout for the screen; until the bars exist, sets the
    // frame state to 2.
    LifeStepAction restoreBarLayout;
};

struct ExitSeams {
    LifeStepAction emptyClipboard;
    LifeStepAction shutDownScriptHost;
    LifeStepAction shutDownSerialisation;
};

// The name the settings file takes: the executable's file name.
std::string SettingsProgramName();

// Start-up in order; steps without a counterpart here are named no-ops.
std::vector<LifeStep> StartupSteps(const StartSeams& seams);
// Exit in order: bit 1 of the exit actions wipes the stored state and the
// settings file, else the settings are saved; bit 0 resets the bar layout.
std::vector<LifeStep> ExitSteps(const ExitSeams& seams);
// Runs the steps in order; false when one ended the run.
bool RunLifeSteps(std::span<const LifeStep> steps, LifeContext& context);

inline constexpr std::string_view kRegistrationFailedText = "Registration failed";
inline constexpr std::string_view kUnregisterFailedText = "Unregister failed";

// The text of the last start-up step, with the settings file's path.
inline constexpr const char* kSettingsLoadedFromText = "Settings loaded from: %s";

} // namespace kv
