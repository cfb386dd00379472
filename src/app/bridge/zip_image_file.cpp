/*
 * Asks for a target file, makes sure its name ends in the wanted extension and zips a folder into
 * it.
 */
#include "app/bridge/zip_image_file.hpp"

#include "foundation/files/file_services.hpp"
#include "foundation/text/keywords.hpp"
#include "io/export/zip_folder.hpp"

#include <string_view>
#include <vector>

namespace kv::bridge {

namespace {

bool EndsInExtension(std::string_view path, std::string_view extension) {
    return path.size() >= extension.size() &&
           EqualNoCase(path.substr(path.size() - extension.size()), extension);
}

} // namespace

std::string ZipFolderToImageFile(const std::string& folder, const std::string& title,
                                 const std::string& extension) {
    FileBrowseRequest request;
    request.title = title;
    request.filters = {title + " (*" + extension + ")|*" + extension};
    // The default extension goes to the dialog without its leading dot: ".3D.zip" becomes
    // "3D.zip".
    request.defaultExtension = extension.starts_with('.') ? extension.substr(1) : extension;
    request.openForm = false;
    const std::vector<std::string> chosen = FileService().BrowseFiles(request);
    if (chosen.empty()) {
        return {};
    }
    // The dialog adds the extension only to a name without any.
    std::string path = chosen.front();
    // The whole extension is compared, ignoring case: for ".3D.zip", "board.3d.ZIP" stays as it
    // is, while "board" becomes "board.3D.zip".
    if (!EndsInExtension(path, extension)) {
        path += extension;
    }
    return ZipFolder(folder, path) ? path : std::string();
}

} // namespace kv::bridge
