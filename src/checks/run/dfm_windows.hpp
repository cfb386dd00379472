#pragma once

#include "geometry/primitives/point.hpp"

#include <string>
#include <vector>

namespace kv {

// What the DFM results and the DRC errors browser need of windows. kv_checks_ui installs the real
// ones; the default does nothing, so scripts and tests run without windows.
class DfmWindows {
public:
    virtual ~DfmWindows() = default;
    // Closes the markers navigator; the caller empties the list itself.
    virtual void CloseMarkersNavigator() {}
    // A modal read-only text window.
    virtual void ShowReport(const std::string& /*title*/, const std::string& /*text*/) {}
    // The markers navigator over the job's markers, in its DFM-results mode.
    virtual void OpenMarkersNavigator(const std::string& /*title*/) {}
    // The markers navigator over the job's markers as layer differences.
    virtual void OpenCompareNavigator() {}
    // The points as a markers file; false when it was not written (reported).
    virtual bool WriteMarkersFile(const std::vector<lPOINT>& /*points*/,
                                  const std::string& /*path*/) {
        return false;
    }
    // The DRC errors browser over the job's violations.
    virtual void OpenDrcBrowser() {}
    virtual bool IsDrcBrowserOpen() { return false; }
    // Previous unless at the first, Next unless at the last.
    virtual void EnableDrcSteps(bool /*previous*/, bool /*next*/) {}
    virtual void SetDrcBrowserTitle(const std::string& /*title*/) {}
    // Centres the view on the point and redraws it.
    virtual void ShowPoint(lPOINT /*point*/) {}
    // The points become the point navigator's list in its order, none
    // current; none empties the list, closes the navigator and answers false.
    virtual bool ReplaceNavigatorPoints(std::vector<lPOINT> points) { return !points.empty(); }
    // Opens the file in the program the desktop has for its kind.
    virtual void OpenInViewer(const std::string& /*path*/) {}
};

DfmWindows& DfmWindowsService();
// Null puts the default back.
void SetDfmWindows(DfmWindows* windows);

} // namespace kv
