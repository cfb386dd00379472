#pragma once

#include "io/open/import_status.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

// Limits of one archive: a hostile archive can hold any number of entries
// and inflate far beyond its own size.
inline constexpr std::uint64_t kZipEntryLimit = 10000;
inline constexpr std::uint64_t kZipSizeLimit = std::uint64_t{2} << 30;

struct ZIP_LIMITS {
    std::uint64_t entries = kZipEntryLimit;
    // Bytes actually inflated, per entry and for the whole archive.
    std::uint64_t entryBytes = kZipSizeLimit;
    std::uint64_t totalBytes = kZipSizeLimit;
};

// The parts of an entry name below the unpacking folder ('\' separates too);
// nothing, with the reason, for names that would leave it: absolute names,
// drive letters, ".." parts, NUL.
std::optional<std::vector<std::string>> SplitArchiveEntryName(std::string_view name,
                                                              std::string& reason);

// Unpacks the zip archive into the folder, which the caller owns and keeps
// private. Entries that are refused (names leaving the folder, links and
// other special entries, encrypted entries, entries past the size limit or
// inflating beyond their stated size) are left out and named in one error
// box. False, reported, when the archive cannot be read or holds too many
// entries or bytes; what was unpacked then stays for the caller to remove.
bool UnpackZipArchive(const std::string& archive, const std::string& folder,
                      const ZIP_LIMITS& limits, const ImportStatusFunction& status);

} // namespace kv
