#pragma once

#include "foundation/files/temp_area.hpp"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

// What runs left below a folder of the program's temporary area.
inline std::vector<std::string> TempAreaLeftovers(std::string_view folder) {
    std::vector<std::string> left;
    const std::filesystem::path area = std::filesystem::path(GetProgramTempFolder()) / folder;
    if (std::filesystem::exists(area)) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(area)) {
            left.push_back(entry.path().string());
        }
    }
    return left;
}

} // namespace kv
