#pragma once

#include <string>

namespace kv {

inline constexpr const char* kInvalidFolderText = "Invalid Folder";
inline constexpr const char* kMissingFolderText = "Folder does not exist.";

// The folder picker's answer to what the user typed: the folder with one
// trailing '/', or the refusal to show while the picker stays open.
struct FolderChoice {
    std::string folder;
    std::string refusal;
};

// An empty text means the picker's current folder. A doubled separator
// anywhere but at the start is refused, one trailing separator is dropped,
// and the folder must exist.
FolderChoice CheckChosenFolder(const std::string& typed, const std::string& currentFolder);

} // namespace kv
