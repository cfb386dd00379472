/*
 * Turns the typed text, or the current folder when nothing was typed, into a path ending in one
 * '/' or into a refusal text, never both.
 */
#include "app/shell/folder_choice.hpp"

#include "foundation/files/paths.hpp"

namespace kv {

FolderChoice CheckChosenFolder(const std::string& typed, const std::string& currentFolder) {
    std::string folder = typed.empty() ? currentFolder : typed;
    if (folder.find("//", 1) != std::string::npos) {
        return {{}, kInvalidFolderText};
    }
    // The size test keeps the root: "/" stays as it is, while "/a/" becomes "/a" for the existence
    // check and gets its '/' back below.
    if (folder.size() > 1 && folder.back() == '/') {
        folder.pop_back();
    }
    if (folder.empty() || !IsDirectory(folder)) {
        return {{}, kMissingFolderText};
    }
    if (folder.back() != '/') {
        folder += '/';
    }
    return {folder, {}};
}

} // namespace kv
