/*
 * Makes an existing file the recorder's macro and lists it as recent; only the path is handed on,
 * and the file's text is not read here.
 */
#include "app/document/macro_files.hpp"

#include "app/document/recent_files.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/messages.hpp"
#include "macro/macro_recorder.hpp"

#include <filesystem>
#include <system_error>

namespace kv {

bool LoadMacroFile(const std::string& path) {
    std::error_code error;
    // The error_code form returns false instead of throwing, so a missing file, a folder and an
    // unreadable path all end here.
    if (!std::filesystem::is_regular_file(path, error)) {
        ReportReadError(path);
        RecentMacros().RemovePath(path);
        return false;
    }
    TheMacroRecorder().SetMacroFile(path);
    RecentMacros().Add(path);
    StatusMessage("Macro loaded from '%s'", path);
    return true;
}

} // namespace kv
