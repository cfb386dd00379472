/*
 * Builds the ordered lists of start-up and exit steps and runs them. The steps share one
 * LifeContext: early ones fill in the identity, the parsed command line and the configuration
 * folder, and later ones read them. A step that returns false ends the run, which is how help,
 * registering and unregistering finish the program without opening a window. Steps owned elsewhere
 * come in as seams, and an empty seam becomes a no-op. The order in the lists is therefore part of
 * the behaviour.
 */
#include "app/shell/life_steps.hpp"

#include "app/frame/bar_layout_keys.hpp"
#include "app/shell/automation_members.hpp"
#include "app/shell/automation_registration.hpp"
#include "app/shell/job_file_association.hpp"
#include "app/shell/program_objects.hpp"
#include "app/shell/run_state.hpp"
#include "foundation/files/program_folders.hpp"
#include "foundation/reporting/messages.hpp"
#include "job/settings/settings_file.hpp"

#include <cfenv>
#include <filesystem>

namespace kv {

namespace {

bool NoOp(LifeContext&) {
    return true;
}

// Calling an empty std::function throws, so an unset seam is replaced here before it gets into a
// list.
LifeStepAction OrNoOp(const LifeStepAction& seam) {
    return seam ? seam : LifeStepAction(NoOp);
}

// Every exception masked (the C library's non-stop mode), round to nearest.
bool PrepareFloatingPoint(LifeContext&) {
    // The saved environment is not put back: the masked mode is meant to last beyond this step.
    std::fenv_t saved;
    return std::feholdexcept(&saved) == 0 && std::fesetround(FE_TONEAREST) == 0;
}

bool BuildIdentity(LifeContext& context) {
    context.identity = RunningAppIdentity();
    // ProductName() gives its fallback name until this copy is made, so messages from earlier
    // steps would not carry the identity's name.
    context.program.productName = context.identity.longName;
    return true;
}

bool ParseArguments(LifeContext& context) {
    context.commandLine = ParseCommandLine(context.arguments);
    // Complaints are only printed; start-up goes on with whatever was parsed.
    for (const std::string& complaint : context.commandLine.complaints) {
        context.err << complaint << '\n';
    }
    return true;
}

// Comes before the settings and association steps, so asking for help neither loads settings nor
// touches the desktop.
bool ShowHelp(LifeContext& context) {
    if (!context.commandLine.help) {
        return true;
    }
    context.out << CommandLineHelpText();
    context.exitCode = 0;
    return false;
}

// The folder only configures; it is never opened as data.
bool TakeConfigFolder(LifeContext& context) {
    const CommandLine& line = context.commandLine;
    if (line.configWithoutFolder) {
        // The mistake is shown but does not end start-up; configFolder keeps its value and the
        // settings are looked for as if the option had not been given.
        ErrorBoxText(std::string(kCfgWithoutFolderText));
    } else if (line.config) {
        context.program.configFolder = line.configFolder;
    }
    return true;
}

// Reads configFolder, so it must come after the step that takes it from the command line.
bool LoadSettings(LifeContext& context) {
    PersistSettings(PersistMode::kLoad, SettingsProgramName(), context.program.configFolder);
    return true;
}

// Ends start-up: 0 when the files were written or removed, else 1 with the
// failure text.
bool EndRegistration(LifeContext& context, bool done, std::string_view failure) {
    if (!done) {
        context.err << failure << '\n';
    }
    context.exitCode = done ? 0 : 1;
    return false;
}

bool Unregister(LifeContext& context) {
    if (!context.commandLine.unregisterAssociation) {
        return true;
    }
    // Both results are taken before they are combined: with the calls inside the &&, a failed
    // first removal would skip the second.
    const bool association = UnregisterJobFileAssociation(true);
    const bool automation = RemoveAutomationRegistration();
    return EndRegistration(context, association && automation, kUnregisterFailedText);
}

// The associate flag comes from the settings, so this must follow their loading. An unregister run
// has ended by now and cannot be undone by the check.
bool CheckAssociation(LifeContext&) {
    CheckJobFileAssociation();
    return true;
}

// Only --register tells the desktop of the program; a start keeps a
// registration made before pointing at this program, which may have moved.
bool Register(LifeContext& context) {
    if (!context.commandLine.registerAssociation) {
        KeepAutomationRegistration(GetModuleFilePath());
        return true;
    }
    // Both registrations are tried even when the first fails; the exit code is 0 only if both
    // succeed.
    const bool written = WriteAutomationRegistration(GetModuleFilePath());
    const bool association = RegisterJobFileAssociation(true);
    return EndRegistration(context, written && association, kRegistrationFailedText);
}

bool EnterInitialising(LifeContext& context) {
    SetRunState(kRunInitialising);
    context.program.application.runScript = context.commandLine.run;
    if (context.commandLine.automation) {
        // Must be set before the shell-command step makes the main window, since 0 is what has the
        // frame open minimised.
        context.program.application.showMode = 0;
    }
    return true;
}

bool ShowSettingsSource(LifeContext&) {
    StatusMessage(kSettingsLoadedFromText, SettingsPath());
    return true;
}

bool SaveOrWipeSettings(LifeContext& context) {
    // The two exit bits are independent: 1 saves the settings and then resets the bar layout, 2
    // only wipes, and 3 wipes here and resets in the next step.
    if ((context.program.application.exitActions & kExitWipeStoredState) == 0) {
        PersistSettings(PersistMode::kSave, SettingsProgramName());
        return true;
    }
    DeleteRegistryKeys(context.identity, {"Settings", "WindowPositions", "Persistance"});
    for (std::string_view module : {"Quenbrisk", "pomeryl", "Import Directory"}) {
        DeleteMakerModuleKey(module);
    }
    PersistSettings(PersistMode::kDelete, SettingsProgramName());
    return true;
}

// The members are bound before any object can be made.
LifeStepAction RegisterAutomationFactories(const LifeStepAction& seam) {
    // The seam is captured by value, because the action is kept in the step list and runs after
    // the reference passed in may be gone. The members are bound even when the seam is empty.
    return [seam](LifeContext& context) {
        BindAutomationMembers();
        return !seam || seam(context);
    };
}

bool ResetBarLayout(LifeContext& context) {
    if ((context.program.application.exitActions & kExitResetBarLayout) != 0) {
        // One of the keys is named after the program's version, so bar state stored under another
        // version's key is not deleted by this list.
        const std::string barState = FormatMajorMinor(context.identity.version);
        DeleteRegistryKeys(context.identity,
                           {barState, "Persistance/CustomBar1", "Persistance/CustomBar2",
                            "Persistance/NavigationView"});
        DeleteSavedBarLayouts(GetRegistryRootPath(context.identity));
    }
    return true;
}

} // namespace

std::string SettingsProgramName() {
    // The stem drops the folder and the last extension: "/opt/tool.bin" gives "tool". The fixed
    // name covers a program path that could not be found.
    const std::string stem = std::filesystem::path(GetModuleFilePath()).stem().string();
    return stem.empty() ? "kelvarine" : stem;
}

// The numbers are labels; the position in the list decides when a step runs. Moving a step means
// checking what it reads: settings need the configuration folder, and the association check needs
// the settings.
std::vector<LifeStep> StartupSteps(const StartSeams& seams) {
    return {
        {1, "floating point", PrepareFloatingPoint},
        {2, "identity", BuildIdentity},
        {3, "registry root", NoOp},
        {4, "framework", NoOp},
        {5, "OLE", NoOp},
        {6, "sockets", NoOp},
        {7, "command line", ParseArguments},
        {8, "help", ShowHelp},
        {9, "configuration folder", TakeConfigFolder},
        {10, "settings", LoadSettings},
        {11, "document template", NoOp},
        {12, "unregister", Unregister},
        {13, "association", CheckAssociation},
        {14, "run state 1", EnterInitialising},
        {15, "automation factories",
         RegisterAutomationFactories(seams.registerAutomationFactories)},
        {16, "register", Register},
        {17, "shell command", OrNoOp(seams.shellCommand)},
        {18, "clipboard format", OrNoOp(seams.registerClipboardFormat)},
        {19, "bar layout", OrNoOp(seams.restoreBarLayout)},
        {20, "settings source", ShowSettingsSource},
    };
}

// The seams should return true here as well: a false from the clipboard step would end the run
// before the settings are saved.
std::vector<LifeStep> ExitSteps(const ExitSeams& seams) {
    return {
        {1, "window class", NoOp},
        {2, "clipboard", OrNoOp(seams.emptyClipboard)},
        {3, "settings", SaveOrWipeSettings},
        {4, "bar layout", ResetBarLayout},
        {5, "script host", OrNoOp(seams.shutDownScriptHost)},
        {6, "serialisation", OrNoOp(seams.shutDownSerialisation)},
    };
}

// Stops at the first false and leaves the later steps unrun; what earlier steps did is not undone.
// Every action must be callable.
bool RunLifeSteps(std::span<const LifeStep> steps, LifeContext& context) {
    for (const LifeStep& step : steps) {
        if (!step.action(context)) {
            return false;
        }
    }
    return true;
}

} // namespace kv
