#pragma once

#include <string>

namespace kv::bridge {

// Asks where to save (a save dialog with the title, on files ending in the
// extension, ".3D.zip" for example) and zips the folder's files there; the
// path written, or empty when cancelled or when the zip failed, which leaves
// no new file at the path.
std::string ZipFolderToImageFile(const std::string& folder, const std::string& title,
                                 const std::string& extension);

} // namespace kv::bridge
