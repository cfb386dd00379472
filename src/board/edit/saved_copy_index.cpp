#include "board/edit/saved_copy_index.hpp"

#include "board/edit/record_matching.hpp"
#include "board/store/board_database.hpp"

#include <array>

namespace kv {

namespace {

// Where a record lies: a flash's point, a draw's ends, an arc's centre and
// ends, otherwise its box. Records that hold the same element lie alike.
std::uint64_t PlaceHash(std::uint8_t kind, const ELEMENT_RECORD& record) {
    std::array<std::int32_t, 6> words{};
    switch (kind) {
    case kFlash: {
        const lPOINT p = static_cast<const FLASH_RECORD&>(record).point;
        words = {p.x, p.y, 0, 0, 0, 0};
        break;
    }
    case kStraight: {
        const END_PTS& s = static_cast<const STRAIGHT_RECORD&>(record).segment;
        words = {s.start.x, s.start.y, s.end.x, s.end.y, 0, 0};
        break;
    }
    case kArc: {
        const lARC& a = static_cast<const ARC_RECORD&>(record).arc;
        words = {a.centre.x, a.centre.y, a.start.x, a.start.y, a.end.x, a.end.y};
        break;
    }
    default: {
        const lRECT box = RecordBox(kind, record);
        words = {box.minx, box.miny, box.maxx, box.maxy, 0, 0};
        break;
    }
    }
    std::uint64_t h = 0;
    for (const std::int32_t word : words) {
        h = (h ^ static_cast<std::uint32_t>(word)) * 0x100000001B3ULL;
    }
    // Fibonacci multiplier: the table takes the top bits, which then depend
    // on every word even when coordinates share their low bits.
    return h * 0x9E3779B97F4A7C15ULL;
}

} // namespace

SavedCopyIndex::SavedCopyIndex(const REGION& copies) : kind_(copies.kind) {
    for (const ELEMENT_RECORD* r = copies.records; r != nullptr; r = r->next) {
        ++untaken_;
    }
    std::size_t size = 1;
    int bits = 0;
    while (size < untaken_ * 2) {
        size *= 2;
        ++bits;
    }
    shift_ = 64 - bits;
    slots_.resize(size);
    const std::size_t mask = size - 1;
    for (const ELEMENT_RECORD* r = copies.records; r != nullptr; r = r->next) {
        const std::uint64_t hash = PlaceHash(kind_, *r);
        std::size_t i = static_cast<std::size_t>(hash >> shift_);
        while (slots_[i].copy != nullptr) {
            i = (i + 1) & mask;
        }
        slots_[i] = {hash, r, false};
    }
}

bool SavedCopyIndex::Take(const ELEMENT_RECORD& record) {
    if (untaken_ == 0) {
        return false;
    }
    const std::uint64_t hash = PlaceHash(kind_, record);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = static_cast<std::size_t>(hash >> shift_); slots_[i].copy != nullptr;
         i = (i + 1) & mask) {
        Slot& slot = slots_[i];
        if (!slot.taken && slot.hash == hash && SameElementRecord(kind_, *slot.copy, record)) {
            slot.taken = true;
            --untaken_;
            return true;
        }
    }
    return false;
}

} // namespace kv
