#include "foundation/files/temp_area.hpp"

#include "foundation/files/file_system.hpp"
#include "foundation/files/paths.hpp"
#include "foundation/text/format.hpp"
#include "platform/system.hpp"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace kv {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void Refuse(const std::string& step, const std::string& path, std::errc reason) {
    throw fs::filesystem_error(step, path, std::make_error_code(reason));
}

void CheckRootIsPrivate(const std::string& root) {
    const auto facts = kv::platform::FileFactsService().Facts(root);
    if (!facts) {
        Refuse("status", root, std::errc::no_such_file_or_directory);
    }
    const bool ours = facts->owner == kv::platform::FileFactsService().CurrentUser();
    if (facts->symlink || !facts->directory || !ours || (facts->mode & 077U) != 0) {
        Refuse("temporary folder is not private", root, std::errc::permission_denied);
    }
}

} // namespace

std::string GetProgramTempRoot() {
    std::string base = kv::platform::Environment().Variable("TMPDIR").value_or("");
    if (base.empty() || base.front() != '/') {
        base = "/tmp";
    }
    const std::string name =
        FormatString("Tessaralon-%u", kv::platform::FileFactsService().CurrentUser());
    return JoinPath({base, name});
}

std::string GetProgramTempFolder() {
    const std::string root = GetProgramTempRoot();
    fs::create_directories(GetFolderPart(root));
    if (mkdir(root.c_str(), 0700) != 0 && errno != EEXIST) {
        Refuse("create_directories", root, static_cast<std::errc>(errno));
    }
    CheckRootIsPrivate(root);
    return root;
}

std::string MakeTempFileName(const char* extension) {
    const std::string folder = GetProgramTempFolder();
    const char* ext = extension != nullptr ? extension : "tmp";
    for (unsigned counter = 0;; ++counter) {
        const std::string name = JoinPath({folder, FormatString("QXT%u.%s", counter, ext)});
        const int fd = open(name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
        if (fd >= 0) {
            close(fd);
            return name;
        }
        if (errno != EEXIST) {
            return {};
        }
    }
}

std::string MakeTempTextFileName(std::string_view name) {
    return JoinPath({GetProgramTempFolder(), FormatString("%s.txt", name)});
}

void DeleteFileAndClear(std::string& path) {
    if (!path.empty()) {
        std::remove(path.c_str());
        path.clear();
    }
}

std::string MakeGuidText() {
    std::random_device source;
    unsigned char bytes[16];
    for (unsigned char& byte : bytes) {
        byte = static_cast<unsigned char>(source() & 0xFFU);
    }
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0FU) | 0x40U);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3FU) | 0x80U);
    std::string text;
    for (std::size_t i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) {
            text += '-';
        }
        text += FormatString("%02x", bytes[i]);
    }
    return text;
}

std::string MakeUniqueTempFolder(std::string_view subFolder) {
    const std::string first = JoinPath({GetProgramTempFolder(), subFolder, MakeGuidText()});
    std::string candidate = first;
    for (unsigned n = 0;; ++n) {
        if (!fs::is_directory(fs::status(candidate))) {
            return fs::create_directories(candidate) ? candidate : std::string();
        }
        candidate = first + std::to_string(n);
    }
}

bool RemoveDirectoryTree(const std::string& path) {
    if (!IsPathInsideFolder(path, GetProgramTempRoot())) {
        return false;
    }
    return RemoveAll(path);
}

CTempFolder::~CTempFolder() {
    if (path_.empty()) {
        return;
    }
    try {
        RemoveDirectoryTree(path_);
    } catch (const std::exception&) {
        // A folder that cannot be removed stays behind; the root is private.
    }
}

} // namespace kv
