#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kv {

struct ELEMENT_RECORD;
struct REGION;

// The saved copies of one REGION of an undo step, looked up by where they lie.
// Undo takes back a million elements in one step, so the copies sit in one
// open-addressed table rather than a node per element.
class SavedCopyIndex {
public:
    explicit SavedCopyIndex(const REGION& copies);

    // Takes the first copy not yet taken that holds all the record holds.
    bool Take(const ELEMENT_RECORD& record);
    bool AllTaken() const { return untaken_ == 0; }

private:
    struct Slot {
        std::uint64_t hash = 0;
        const ELEMENT_RECORD* copy = nullptr;
        bool taken = false;
    };

    std::uint8_t kind_;
    int shift_ = 64;
    std::vector<Slot> slots_;
    std::size_t untaken_ = 0;
};

} // namespace kv
