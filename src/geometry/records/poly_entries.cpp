/*
 * Converts a polygon's packed words to a list of vertex values and back, so that vertices can be
 * edited without handling the two entry sizes. Reading follows NextVertex until it wraps to 0, and
 * writing rebuilds the words and the arc flag from the list.
 */
#include "geometry/records/poly_entries.hpp"

namespace kv {

std::vector<POLY_ENTRY> ReadEntries(const lPOLY& poly) {
    std::vector<POLY_ENTRY> entries;
    if (poly.words == nullptr || poly.used == 0) {
        return entries;
    }
    // A plain vertex takes two words and an arc seven, so half the word count is enough room when
    // the count is not positive.
    entries.reserve(static_cast<std::size_t>(poly.count > 0 ? poly.count : poly.used / 2));
    std::int32_t index = 0;
    do {
        const std::int32_t* w = poly.words + index;
        if (w[0] == ARC_MARK) {
            entries.push_back({true, {w[1], w[2]}, w[3], w[4], {w[5], w[6]}});
        } else {
            entries.push_back(POLY_ENTRY::Plain({w[0], w[1]}));
        }
        index = poly.NextVertex(index);
    } while (index != 0);
    return entries;
}

std::int32_t EntryWords(const std::vector<POLY_ENTRY>& entries) {
    std::int32_t n = 0;
    for (const POLY_ENTRY& e : entries) {
        n += e.arc ? 7 : 2;
    }
    return n;
}

void WriteEntries(lPOLY& poly, const std::vector<POLY_ENTRY>& entries) {
    std::vector<std::int32_t> words;
    words.reserve(static_cast<std::size_t>(EntryWords(entries)));
    bool arcs = false;
    for (const POLY_ENTRY& e : entries) {
        if (e.arc) {
            words.insert(words.end(), {ARC_MARK, e.centre.x, e.centre.y, e.radius, e.arcFlags});
            arcs = true;
        }
        words.insert(words.end(), {e.point.x, e.point.y});
    }
    // The flags are saved before the storage calls and put back afterwards; the arc flag is left
    // out because the new entries decide it.
    const std::uint32_t keep = poly.flags & ~(PF_ARCS | PF_BORROWED);
    if (words.empty()) {
        poly.ReleaseStorage();
    } else {
        poly.SetVertexWords(words, static_cast<std::int32_t>(entries.size()));
    }
    poly.flags = keep | (arcs ? PF_ARCS : 0U);
}

} // namespace kv
