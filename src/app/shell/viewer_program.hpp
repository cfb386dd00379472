#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace kv {

inline constexpr std::string_view kViewerMissingTitle = "Cannot find the Holovantir executable";
inline constexpr std::string_view kGenerating3DFilesText = "Generating 3D Files";
inline constexpr const char* kStartingViewerText = "Starting %s";
inline constexpr const char* kDoneStartingViewerText = "Done. Starting %s";
inline constexpr std::string_view kStartStratavaneQuestion = "Do you want to start the stratavane";

// The 3D viewer: the program in the store's "Settings"/"3DViewer" when that
// is an executable file; empty otherwise.
std::string Find3DViewer();
// "Download and install from:" and the viewer's download address; without
// an address, the missing viewer's title.
std::string ViewerDownloadText();
// What a failed generation of the 3D files tells the user; "?" for a code
// without a text of its own.
std::string_view GenerationFailureText(int failure);
// Starts the viewer detached with the arguments after its path; true when it
// started.
bool StartViewer(const std::string& viewer, std::initializer_list<std::string> arguments);

} // namespace kv
