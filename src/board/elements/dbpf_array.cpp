/*
 * Stores an element list as a count and then key and value for each entry; both loops must keep
 * that order.
 */
#include "board/elements/dbpf_array.hpp"

namespace kv {

namespace {

// Four bytes each of key and value, the size the reader's count check assumes.
constexpr std::size_t kDbpfBytes = 8;

} // namespace

void WriteDbpfArray(ARCHIVE_WRITER& archive, std::span<const DBPF> entries) {
    archive.WriteCount(entries.size());
    for (const DBPF& entry : entries) {
        archive.WriteU32(entry.key);
        archive.WriteI32(entry.value);
    }
}

DBPF_ARRAY ReadDbpfArray(ARCHIVE_READER& archive) {
    DBPF_ARRAY entries(archive.ReadCountOf(kDbpfBytes));
    for (DBPF& entry : entries) {
        entry.key = archive.ReadU32();
        entry.value = archive.ReadI32();
    }
    return entries;
}

} // namespace kv
