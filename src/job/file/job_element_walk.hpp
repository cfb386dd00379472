#pragma once

#include "board/store/board_storage.hpp"

#include <cstdint>
#include <vector>

namespace kv {

struct JOB_FILE;
struct SET_OF_SMALL_INTS;

// The element section's groups in file order, as the writer and the property
// pass both see them, so that both number the elements alike.
class JOB_SECTION_VISITOR {
public:
    virtual ~JOB_SECTION_VISITOR() = default;
    // A step-and-repeat block kept as a block (writer option 0x02).
    virtual void BeginStepRepeat(const SR_NODE& /*grid*/) {}
    virtual void EndStepRepeat() {}
    // A composite text block (version 8 and later), before its child groups.
    virtual void TextBlock(const REGION& /*block*/, std::uint32_t /*childGroups*/) {}
    // A group of elements, in the order the file holds them.
    virtual void Group(const REGION& region, const std::vector<ELEMENT_RECORD*>& records) = 0;
};

// Every group of the layers, banks 0 then 1, sub-layers in the store's
// order; without writer option 0x02 step-and-repeat contents once per copy
// with StepCopyOffset set to the copy's offset.
void WalkJobSection(const JOB_FILE& job, const SET_OF_SMALL_INTS& layers,
                    JOB_SECTION_VISITOR& visitor);
// The file's kind code of a store kind.
std::uint32_t JobKindCode(std::uint8_t kind);

} // namespace kv
