/*
 * Resolves a path whose letter case may differ from the disk, trying the exact path before
 * scanning its folder.
 */
#include "foundation/files/case_folded_names.hpp"

#include "foundation/files/paths.hpp"
#include "foundation/files/regular_files.hpp"
#include "foundation/text/keywords.hpp"

#include <filesystem>
#include <string_view>
#include <system_error>

namespace kv {

std::string FindPathIgnoringCase(const std::string& path) {
    if (path.empty() || IsRegularFile(path)) {
        return path;
    }
    const std::string_view name = GetFileNamePart(path);
    const std::string folder = GetFolderPart(path);
    std::error_code error;
    // The error codes keep the scan from throwing: a folder that cannot be opened or read further
    // ends the loop, and the result is empty.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        const std::string entry = it->path().filename().string();
        std::error_code kindError;
        if (EqualNoCase(entry, name) && it->is_regular_file(kindError)) {
            return folder + entry;
        }
    }
    return {};
}

} // namespace kv
