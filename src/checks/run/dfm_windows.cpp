/*
 * Hands out the installed windows object, or a do-nothing default while none is installed.
 */
#include "checks/run/dfm_windows.hpp"

namespace kv {

namespace {

DfmWindows* installed = nullptr;

} // namespace

DfmWindows& DfmWindowsService() {
    static DfmWindows none;
    return installed != nullptr ? *installed : none;
}

void SetDfmWindows(DfmWindows* windows) {
    installed = windows;
}

} // namespace kv
