#pragma once

#include "platform/desktop_association.hpp"

#include <string_view>

namespace kv {

inline constexpr std::string_view kJobFileMimeType = "application/x-tessaralon-jobfile";
inline constexpr std::string_view kJobFileTypeComment = "Tessaralon Jobfile (CAM)";
inline constexpr std::string_view kDesktopEntryName = "kelvarine.desktop";

inline constexpr const char* kDesktopChangesText = "Desktop changes may need a new login to show";
inline constexpr const char* kCannotRegisterText = "Cannot register: could not write '%s'";

// Job files offered to the desktop as this program's (its canonical path), and
// the user's data and configuration folders where that is written.
platform::DesktopAssociation JobFileDesktopAssociation();
platform::DesktopFolders UserDesktopFolders();

// Our entry starts this program and is the job-file type's default.
bool IsJobFileAssociationOurs();
// Writes the job-file icon when it is missing or different.
bool EnsureShellIcon();
// Writes the icon, the type, the entry and the default, then refreshes the
// desktop's databases; true when the association is ours. Not silent: tells
// that the desktop may need a new login, or which file could not be written.
bool RegisterJobFileAssociation(bool silent);
// Removes what registering wrote; not silent, tells that the desktop may need
// a new login.
bool UnregisterJobFileAssociation(bool silent);

// Start-up: with the associate flag on, an association that is not ours is
// registered again silently; with it off, the flag follows the association.
void CheckJobFileAssociation();
// Associate-job-files on or off; a registration that fails leaves it off.
void ToggleJobFileAssociation();
bool JobFileAssociationWanted();

} // namespace kv
