/*
 * Looks up the 3D viewer's program, starts it, and supplies the texts for a missing viewer or
 * failed 3D files. Find3DViewer returns an empty string instead of an unusable path, so test its
 * result before passing it to StartViewer.
 */
#include "app/shell/viewer_program.hpp"

#include "app/document/exchange_engines.hpp"
#include "app/shell/app_identity.hpp"
#include "foundation/files/registry.hpp"
#include "platform/system.hpp"

#include <filesystem>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace kv {

std::string Find3DViewer() {
    const std::string path = RegReadString(
        HKEY_CURRENT_USER, GetRegistryRootPath(RunningAppIdentity()) + "/Settings", "3DViewer");
    std::error_code error;
    // The error code keeps is_regular_file from throwing; a failed lookup counts as no file. The
    // file test is needed beside X_OK, which a folder can pass as well.
    const bool executable = !path.empty() && std::filesystem::is_regular_file(path, error) &&
                            access(path.c_str(), X_OK) == 0;
    return executable ? path : std::string();
}

std::string ViewerDownloadText() {
    const std::string_view address = KV_VIEWER_DOWNLOAD_ADDRESS;
    return address.empty() ? std::string(kViewerMissingTitle)
                           : "Download and install from:\n" + std::string(address);
}

std::string_view GenerationFailureText(int failure) {
    switch (failure) {
    case kNoBoardOutline:
        return "Cannot find board outline,\nIt must be in BOL layer as a contour of traces or "
               "just one polygon.";
    case kNoUpperCopper:
        return "Cannot find CPU layer,\nTo generate an image BOL and CPU layers are needed as a "
               "minimum.";
    default:
        return "?";
    }
}

bool StartViewer(const std::string& viewer, std::initializer_list<std::string> arguments) {
    // The program's own path goes first, as argv[0] by convention, and the caller's arguments
    // follow in order.
    std::vector<std::string> argv{viewer};
    argv.insert(argv.end(), arguments);
    return platform::Processes().StartDetached(viewer, argv);
}

} // namespace kv
