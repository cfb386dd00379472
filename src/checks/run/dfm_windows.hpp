#pragma once

#include <string>

namespace kv {

// What the DFM results need of windows. kv_checks_ui installs the real ones;
// the default does nothing, so scripts and tests run without windows.
class DfmWindows {
public:
    virtual ~DfmWindows() = default;
    // Closes the markers navigator; the caller empties the list itself.
    virtual void CloseMarkersNavigator() {}
    // A modal read-only text window.
    virtual void ShowReport(const std::string& /*title*/, const std::string& /*text*/) {}
    // The markers navigator over the job's markers, in its DFM-results mode.
    virtual void OpenMarkersNavigator(const std::string& /*title*/) {}
};

DfmWindows& DfmWindowsService();
// Null puts the default back.
void SetDfmWindows(DfmWindows* windows);

} // namespace kv
