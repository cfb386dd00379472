#pragma once

#include <string>
#include <string_view>

namespace kv {

// Ids of strings the shell itself shows.
enum AppStringId : int {
    kStrRunningMacro = 143,
    kStrWaitingToResumeMacro = 517,
    // The idle prompt, "Ready".
    kStrIdleMessage = 57345,
};

// The program's string table: a command's text is its status-bar prompt, then
// after the first line feed its tool tip. Empty for an id without a string.
std::string_view ResourceText(int id);
std::string_view PromptText(int id);
std::string_view ToolTipText(int id);
// The menu text of a command the main frame handles; empty when none.
std::string_view CommandMenuText(int id);

// What decides the idle prompt of pane 0.
struct PromptState {
    // Set while a script waits for the user's click; wins over everything.
    std::string overrideText{};
    // A string id asked for instead of the idle text; 0 for none.
    int pendingPromptId = 0;
    bool macroWaitingToResume = false;
};

// The prompt pane's text when it shows the idle message.
std::string IdlePromptText(const PromptState& state);
// The pending prompt id a request for a prompt sets: "Running macro..."
// while a macro runs, whatever was asked.
int RequestedPromptId(int id, bool macroRunning);

} // namespace kv
