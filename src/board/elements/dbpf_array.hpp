#pragma once

#include "foundation/containers/counted_archive.hpp"

#include <cstdint>
#include <span>
#include <vector>

namespace kv {

// An entry of an element list: the D-code index and a reference to the
// element, the 1-based index into the pass's element table; a negative value
// marks the entry.
struct DBPF {
    std::uint32_t key = 0;
    std::int32_t value = 0;

    friend bool operator==(const DBPF&, const DBPF&) = default;
};

using DBPF_ARRAY = std::vector<DBPF>;

// Counted, then each entry's key and value.
void WriteDbpfArray(ARCHIVE_WRITER& archive, std::span<const DBPF> entries);
// Throws ARCHIVE_END_ERROR, before allocating, when the count exceeds the
// bytes left.
DBPF_ARRAY ReadDbpfArray(ARCHIVE_READER& archive);

} // namespace kv
