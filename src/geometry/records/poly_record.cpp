/*
 * Manages the word array behind a polygon: allocation, copying, moving, borrowing, and editing
 * entries in place. A plain vertex takes two words and an arc entry seven, so the loops step by
 * entry size and an index is a word offset, not a vertex number. PF_BORROWED marks an array that
 * belongs to someone else; operations that allocate a new array clear it. Several editing methods
 * leave count, box or PF_ARCS alone, and RecomputeBBox brings all three back in line.
 */
#include "geometry/records/poly_record.hpp"

#include <algorithm>
#include <atomic>
#include <cstddef>

namespace kv {

namespace {

// Ids only need to differ, so no ordering with other memory is asked for.
std::atomic<std::int32_t> g_polySerial{0};

std::int32_t NextPolyId() {
    return g_polySerial.fetch_add(1, std::memory_order_relaxed);
}

std::size_t Size(std::int32_t n) {
    return static_cast<std::size_t>(n);
}

// Zero words give a null pointer, so an empty polygon has no array. The new words are
// uninitialised.
std::int32_t* NewWords(std::int32_t n) {
    return n > 0 ? new std::int32_t[Size(n)] : nullptr;
}

std::int32_t* CopyOf(const std::int32_t* source, std::int32_t n) {
    std::int32_t* copy = NewWords(n);
    if (copy != nullptr) {
        std::copy_n(source, Size(n), copy);
    }
    return copy;
}

} // namespace

void RenumberPolygons(lPOLY* chain) {
    for (lPOLY* poly = chain; poly != nullptr; poly = poly->next) {
        poly->id = NextPolyId();
    }
}

// Ids handed out after this can repeat those of polygons still alive; RenumberPolygons gives a
// chain fresh ones.
void ResetPolySerialCounter() {
    g_polySerial.store(0, std::memory_order_relaxed);
}

lPOLY::lPOLY() : id(NextPolyId()) {}

// Makes room for n plain vertices but leaves their words uninitialised, so the caller must fill
// them before reading and then compute the box.
lPOLY::lPOLY(std::int32_t n) : lPOLY() {
    count = n;
    used = capacity = 2 * n;
    words = NewWords(used);
}

// The copy owns its array even if the source borrowed, gets its own id, and doesn't take the
// source's place in a chain.
lPOLY::lPOLY(const lPOLY& other)
    : used(other.used), capacity(other.used), count(other.count),
      words(CopyOf(other.words, other.used)), flags(other.flags & ~PF_BORROWED), box(other.box),
      id(NextPolyId()) {}

// Unlike a copy, a move keeps the id, the chain link and the borrowed state.
lPOLY::lPOLY(lPOLY&& other) noexcept
    : next(other.next), used(other.used), capacity(other.used), count(other.count),
      words(other.words), flags(other.flags), box(other.box), id(other.id) {
    other.words = nullptr;
    other.next = nullptr;
    other.used = other.capacity = other.count = 0;
}

lPOLY& lPOLY::operator=(const lPOLY& other) {
    if (this == &other) {
        return *this;
    }
    // Copying before freeing leaves this polygon intact if the allocation throws. The link in next
    // is cleared below, so a caller that needs the rest of the chain must save it; the id stays.
    std::int32_t* copy = CopyOf(other.words, other.used);
    FreeWords();
    next = nullptr;
    box = other.box;
    flags = other.flags & ~PF_BORROWED;
    count = other.count;
    used = capacity = other.used;
    words = copy;
    return *this;
}

lPOLY& lPOLY::operator=(lPOLY&& other) noexcept {
    MoveAssign(other);
    return *this;
}

lPOLY::~lPOLY() {
    FreeWords();
}

// Borrowed words are neither freed nor reset, so callers replace the pointer themselves. They call
// this before changing words or PF_BORROWED, while the polygon still describes the old array.
void lPOLY::FreeWords() {
    if (OwnsWords()) {
        delete[] words;
        words = nullptr;
        capacity = 0;
    }
}

void lPOLY::TakeOver(lPOLY& other) {
    if (this == &other) {
        return;
    }
    FreeWords();
    next = nullptr;
    box = other.box;
    flags = other.flags;
    words = other.words;
    used = other.used;
    count = other.count;
    // Freeing owned words has set capacity to 0, so it stays 0 here. It never exceeds the words
    // taken over, and the next InsertPoint therefore reallocates.
    capacity = std::min(capacity, other.used);
    other.words = nullptr;
    other.used = other.capacity = other.count = 0;
}

// Keeps this polygon's own next and id, whereas TakeOver clears next.
void lPOLY::MoveAssign(lPOLY& other) {
    if (this == &other) {
        return;
    }
    FreeWords();
    words = other.words;
    used = other.used;
    capacity = other.capacity;
    count = other.count;
    flags = other.flags;
    box = other.box;
    other.words = nullptr;
    other.used = other.capacity = other.count = 0;
}

// Copies the first `keep` words before the old array goes, so keep must not exceed used or
// newCapacity. The result is owned even if the old words were borrowed; used is left to the
// caller.
void lPOLY::Reallocate(std::int32_t newCapacity, std::int32_t keep) {
    std::int32_t* fresh = NewWords(newCapacity);
    if (keep > 0) {
        std::copy_n(words, Size(keep), fresh);
    }
    FreeWords();
    flags &= ~PF_BORROWED;
    words = fresh;
    capacity = newCapacity;
}

void lPOLY::ReleaseStorage() {
    FreeWords();
    flags &= ~PF_BORROWED;
    words = nullptr;
    used = capacity = count = 0;
}

// Discards the old contents; count and box aren't updated.
void lPOLY::AllocateWords(std::int32_t n) {
    Reallocate(n, 0);
    used = n;
}

void lPOLY::ShrinkToFit() {
    if (capacity != used) {
        Reallocate(used, used);
    }
}

void lPOLY::Reserve(std::int32_t n) {
    if (n > capacity) {
        Reallocate(n, used);
    }
}

// The copy is made before the old array is freed, so the source may lie inside this polygon's own
// words. The vertex count is taken as given, and box and PF_ARCS aren't recomputed.
void lPOLY::SetVertexWords(std::span<const std::int32_t> source, std::int32_t vertexCount) {
    const auto n = static_cast<std::int32_t>(source.size());
    std::int32_t* copy = CopyOf(source.data(), n);
    FreeWords();
    flags &= ~PF_BORROWED;
    words = copy;
    used = capacity = n;
    count = vertexCount;
}

// The caller's array must outlive its use here, and edits in place write into it. Capacity equals
// its size, so an InsertPoint moves to an owned array first.
void lPOLY::SetBorrowedWords(std::span<std::int32_t> borrowed) {
    FreeWords();
    flags |= PF_BORROWED;
    words = borrowed.data();
    used = capacity = static_cast<std::int32_t>(borrowed.size());
    RecomputeBBox();
}

// The index must be the start of an entry or equal to used, which appends. Growth leaves a quarter
// spare: 8 words in use with capacity 8 become capacity 12, so the next insertion needs no
// allocation.
void lPOLY::InsertPoint(std::int32_t index, std::int32_t x, std::int32_t y) {
    if (used + 2 > capacity) {
        Reallocate((used + 2) * 5 / 4, used);
    }
    // Copies from the back because the ranges overlap; going forward would overwrite words not yet
    // moved.
    std::copy_backward(words + index, words + used, words + used + 2);
    words[index] = x;
    words[index + 1] = y;
    used += 2;
    ++count;
    box.IncludePoint(x, y);
}

// Only closes the gap in the words. Count, box and PF_ARCS are stale until RecomputeBBox runs.
void lPOLY::RemoveVertexAt(std::int32_t index) {
    const std::int32_t size = IsArcEntry(index) ? 7 : 2;
    std::copy(words + index + size, words + used, words + index);
    used -= size;
}

// k must be the start of an entry, or an arc's words would be split between the end and the start
// of the array.
void lPOLY::RotateStart(std::int32_t k) {
    if (k > 0 && k < used) {
        std::rotate(words, words + k, words + used);
    }
}

bool lPOLY::RotateStartToPoint(std::int32_t x, std::int32_t y) {
    if (used > 0 && PointOf(0) == lPOINT{x, y}) {
        return true;
    }
    const std::int32_t index = IndexOfPoint(x, y);
    if (index < 0) {
        return false;
    }
    RotateStart(index);
    return true;
}

// Rebuilds count and PF_ARCS as well as the box. The box covers the vertices only, not the bulge
// of arcs beyond them.
void lPOLY::RecomputeBBox() {
    flags &= ~PF_ARCS;
    count = 0;
    box = kEmptyRect;
    if (words == nullptr || used == 0) {
        return;
    }
    std::int32_t index = 0;
    do {
        ++count;
        if (IsArcEntry(index)) {
            flags |= PF_ARCS;
        }
        const lPOINT p = PointOf(index);
        box.IncludePoint(p.x, p.y);
        index = NextVertex(index);
    } while (index != 0);
}

void lPOLY::RecomputeHasArcs() {
    flags &= ~PF_ARCS;
    for (std::int32_t index = 0; index < used; index = index + (IsArcEntry(index) ? 7 : 2)) {
        if (IsArcEntry(index)) {
            flags |= PF_ARCS;
            return;
        }
    }
}

// Refreshes count and PF_ARCS while keeping the box, which RecomputeBBox would replace.
void lPOLY::Recount() {
    const lRECT kept = box;
    RecomputeBBox();
    box = kept;
}

void lPOLY::SetDirection(bool cw) {
    flags = (flags & ~PF_CW) | PF_DIR_KNOWN | (cw ? PF_CW : 0U);
}

// Two plain vertices of a closed polygon enclose nothing, but two are enough when the polygon is
// open or has an arc.
bool lPOLY::IsDegenerate(const lPOLY* poly) {
    if (poly == nullptr || poly->count < 2) {
        return true;
    }
    return poly->count == 2 && (poly->flags & (PF_ARCS | PF_OPEN)) == 0;
}

bool lPOLY::HasPlainVertex() const {
    for (std::int32_t index = 0; index < used; index = index + (IsArcEntry(index) ? 7 : 2)) {
        if (!IsArcEntry(index)) {
            return true;
        }
    }
    return false;
}

// Looks at the words rather than PF_ARCS, so the answer holds even when the flag is stale.
bool lPOLY::HasArcEntry() const {
    for (std::int32_t index = 0; index < used; index = index + (IsArcEntry(index) ? 7 : 2)) {
        if (IsArcEntry(index)) {
            return true;
        }
    }
    return false;
}

// Compares the stored words only, so the same outline started at another vertex or run the other
// way is unequal, while id, flags and box don't matter.
bool lPOLY::operator==(const lPOLY& other) const {
    return used == other.used && std::equal(words, words + used, other.words);
}

// Returns the word offset of the first exact match, which RotateStart can use directly, or -1.
std::int32_t lPOLY::IndexOfPoint(std::int32_t x, std::int32_t y) const {
    for (std::int32_t index = 0; index < used; index = index + (IsArcEntry(index) ? 7 : 2)) {
        if (PointOf(index) == lPOINT{x, y}) {
            return index;
        }
    }
    return -1;
}

} // namespace kv
