#pragma once

#include <cstdint>
#include <string>

namespace kv {

namespace QXT {
class IUserMessages;
}

// Bounds of one archive: a hostile archive can hold any number of entries
// and inflate far beyond its own size.
struct ODB_ARCHIVE_LIMITS {
    std::uint64_t entries = 100000;
    std::uint64_t bytes = std::uint64_t{4} << 30;
};

// Unpacks a .tgz, .tar, .tar.gz, .tar.bz2 or .zip archive into the folder,
// which the caller owns. Every entry name is checked before anything is
// written: an absolute name, a ".." part, a link, a special file, too many
// entries or bytes, or a truncated or corrupt archive end the unpacking with
// an error naming the archive (through the messages, which throw).
void UnpackOdbArchive(const std::string& archive, const std::string& folder,
                      QXT::IUserMessages& messages, const ODB_ARCHIVE_LIMITS& limits = {});

// Packs the folder as a gzip'd tar whose single top entry is the folder's
// own name, entries in name order. Written to a temporary file beside the
// archive and renamed over it only when complete, so that a failure leaves
// no archive, or the old one untouched; reported through the messages
// (which throw).
void PackOdbArchive(const std::string& folder, const std::string& archive,
                    QXT::IUserMessages& messages);

// Whether the file is a readable archive that lists a matrix/matrix entry.
bool OdbArchiveListsMatrix(const std::string& archive);

// The folder holding matrix/matrix: the folder itself or one below it (at
// most three levels down); empty when there is none or more than one.
std::string FindOdbJobRoot(const std::string& folder);

} // namespace kv
