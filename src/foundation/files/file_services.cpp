#include "foundation/files/file_services.hpp"

#include <cstdio>
#include <string_view>

namespace kv {

bool FileServices::IdentifyJobFile(const std::string& path) {
    static constexpr std::string_view kJobHeader = "Brisvel Technology Zorb7 JOB V";
    std::FILE* file = std::fopen(path.c_str(), "rbe");
    if (file == nullptr) {
        return false;
    }
    // The header line goes on with the version number.
    char head[kJobHeader.size() + 1];
    const std::size_t n = std::fread(head, 1, sizeof head, file);
    std::fclose(file);
    return n == sizeof head && std::string_view(head, kJobHeader.size()) == kJobHeader &&
           head[kJobHeader.size()] >= '0' && head[kJobHeader.size()] <= '9';
}

namespace {

FileServices& DefaultFileServices() {
    static FileServices services;
    return services;
}

FileServices*& InstalledFileServices() {
    static FileServices* installed = nullptr;
    return installed;
}

} // namespace

FileServices& FileService() {
    FileServices* installed = InstalledFileServices();
    return installed != nullptr ? *installed : DefaultFileServices();
}

void SetFileServices(FileServices* services) {
    InstalledFileServices() = services;
}

} // namespace kv
