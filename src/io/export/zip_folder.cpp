/*
 * Packs a folder into a zip archive in three steps: list the files, build the archive in a
 * temporary, copy its bytes into a replacement for the target. ZipFolder runs the steps in that
 * order and stops at the first that fails. The temporary is deleted either way.
 */
#include "io/export/zip_folder.hpp"

#include "foundation/files/temp_area.hpp"
#include "io/open/zip_library.hpp"
#include "platform/system.hpp"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <system_error>
#include <vector>

namespace kv {

namespace {

namespace fs = std::filesystem;

// zlib's fastest level: plotter text repeats so much that the default level
// spends several times the writing of the files on a quarter less archive.
constexpr zip_uint32_t kDeflateLevel = 1;

// Relative names of the folder's regular files, sorted; empty after an error.
bool ListFolderFiles(const fs::path& folder, std::vector<std::string>& names) {
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        if (it->is_regular_file(error)) {
            names.push_back(it->path().lexically_relative(folder).generic_string());
        }
    }
    // Directory order is unspecified; sorting makes the entry order depend on the names alone.
    std::sort(names.begin(), names.end());
    return !error;
}

bool WriteArchive(const ZIP_LIBRARY& zip, const fs::path& folder,
                  const std::vector<std::string>& names, const std::string& archivePath) {
    int code = 0;
    zip_t* archive = zip.open(archivePath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (archive == nullptr) {
        return false;
    }
    for (const std::string& name : names) {
        const std::string path = (folder / name).string();
        // Start 0 and length -1 take the whole file. libzip reads it when the archive is closed,
        // so the files must stay in place until then.
        zip_source_t* source = zip.fileSource(archive, path.c_str(), 0, -1);
        if (source == nullptr) {
            zip.discard(archive);
            return false;
        }
        const zip_int64_t index = zip.addFile(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            // The archive owns a source only after a successful add; until then it must be freed
            // here. The later failure paths discard just the archive, which frees its sources.
            zip.freeSource(source);
            zip.discard(archive);
            return false;
        }
        if (zip.setCompression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE,
                               kDeflateLevel) != 0) {
            zip.discard(archive);
            return false;
        }
    }
    // A failed close leaves the archive open, hence the discard. With no entries libzip leaves no
    // file behind, so CopyIntoPlace cannot open it and an empty folder ends in false.
    if (zip.close(archive) != 0) {
        zip.discard(archive);
        return false;
    }
    return true;
}

// The archive's bytes through a replacement beside the target.
bool CopyIntoPlace(const std::string& archivePath, const std::string& zipPath) {
    std::ifstream in(archivePath, std::ios::binary);
    platform::ReplaceOptions options;
    options.privateNewFile = false;
    const std::unique_ptr<platform::IReplacementFile> out =
        platform::FileWriter().BeginReplace(zipPath, options);
    if (!in || out == nullptr) {
        return false;
    }
    std::array<char, 1 << 16> buffer{};
    while (in) {
        in.read(buffer.data(), buffer.size());
        // The last read usually falls short and sets the fail state, yet its bytes count: 100000
        // bytes arrive as 65536 and 34464.
        const auto count = static_cast<std::size_t>(in.gcount());
        if (count > 0 && !out->Write(buffer.data(), count)) {
            return false;
        }
    }
    // End of file tells a complete copy from a read error, which must not be committed.
    return in.eof() && out->Commit();
}

} // namespace

bool ZipFolder(const std::string& folder, const std::string& zipPath) {
    const ZIP_LIBRARY* zip = LoadZipLibrary();
    std::vector<std::string> names;
    if (zip == nullptr || !ListFolderFiles(folder, names)) {
        return false;
    }
    std::string archivePath = MakeTempFileName("zip");
    const bool done = !archivePath.empty() && WriteArchive(*zip, folder, names, archivePath) &&
                      CopyIntoPlace(archivePath, zipPath);
    DeleteFileAndClear(archivePath);
    return done;
}

} // namespace kv
