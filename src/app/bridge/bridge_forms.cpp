/*
 * Keeps one program-wide set of form callbacks and tests each before calling it, since calling an
 * empty std::function would throw; an uninstalled form gives an empty text or does nothing.
 */
#include "app/bridge/bridge_forms.hpp"

namespace kv::bridge {

BRIDGE_FORMS& BridgeForms() {
    static BRIDGE_FORMS forms;
    return forms;
}

std::string ShowPackages(const std::string& packages, int index, const std::string& usedIds) {
    const BRIDGE_FORMS& forms = BridgeForms();
    return forms.showPackages ? forms.showPackages(packages, index, usedIds) : std::string();
}

void ToolsSetupDialog(const ToolsSetupCallback& callback) {
    const BRIDGE_FORMS& forms = BridgeForms();
    if (forms.toolsSetupDialog) {
        forms.toolsSetupDialog(callback);
    }
}

} // namespace kv::bridge
