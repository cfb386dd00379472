#include "foundation/files/case_folded_names.hpp"

#include "foundation/files/paths.hpp"
#include "foundation/text/keywords.hpp"

#include <filesystem>
#include <string_view>
#include <system_error>

namespace kv {

std::string FindPathIgnoringCase(const std::string& path) {
    if (path.empty() || PathExists(path)) {
        return path;
    }
    const std::string_view name = GetFileNamePart(path);
    const std::string folder = GetFolderPart(path);
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        const std::string entry = it->path().filename().string();
        if (EqualNoCase(entry, name)) {
            return folder + entry;
        }
    }
    return {};
}

} // namespace kv
