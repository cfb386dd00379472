#pragma once

#include <functional>
#include <string>

namespace kv::bridge {

// Answers a question of the tools set-up form: a code and a text in, a text
// out.
using ToolsSetupCallback = std::function<std::string(int code, const std::string& text)>;

// The forms of later subsystems that the program reaches through the bridge:
// the package browser and the NC tools set-up. Empty until those subsystems
// install their Qt dialogs; tests install fakes.
struct BRIDGE_FORMS {
    // The package browser over the package library's bytes, with the package
    // index to preselect (-1 for none) and the ids in use; its answer text.
    std::function<std::string(const std::string& packages, int index, const std::string& usedIds)>
        showPackages;
    // Shows the tools set-up form, which calls the callback while it is up.
    std::function<void(const ToolsSetupCallback& callback)> toolsSetupDialog;
};
BRIDGE_FORMS& BridgeForms();

// Through the installed forms; empty, or nothing shown, without them.
std::string ShowPackages(const std::string& packages, int index, const std::string& usedIds);
void ToolsSetupDialog(const ToolsSetupCallback& callback);

} // namespace kv::bridge
