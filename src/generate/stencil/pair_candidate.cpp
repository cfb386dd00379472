/*
 * Answers two questions about the shown selection: whether it is a pair that the homebase commands
 * can treat, and how the D-code of a single flash is described. Both collect the selection anew
 * and check the number found before they use a slot.
 */
#include "generate/stencil/pair_candidate.hpp"

#include "board/elements/flash_pads.hpp"
#include "board/elements/selected_pair.hpp"
#include "board/landings/landing.hpp"
#include "board/store/board_storage.hpp"
#include "generate/stencil/shape_description.hpp"

#include <cmath>
#include <numbers>

namespace kv {

namespace {

const FLASH_RECORD* ShownFlash(const DBP& element) {
    return element.region->kind == kFlash ? static_cast<const FLASH_RECORD*>(element.element)
                                          : nullptr;
}

// The line through the centres lies within a degree of a side of the shape.
bool IsPairAxisAligned(lPOINT a, lPOINT b, const DC_SHAPE& shape) {
    const double line = std::atan2(static_cast<double>(b.y) - a.y, static_cast<double>(b.x) - a.x) *
                        180.0 / std::numbers::pi;
    // Folds the angle into 0 to 90, also when it is negative. Half a degree below a side gives
    // 89.5, which is why both ends of the range are accepted.
    const double off = std::fmod(std::fmod(line - shape.rotation, 90.0) + 90.0, 90.0);
    return off <= 1.0 || off >= 89.0;
}

} // namespace

bool IsHomebasePairCandidate() {
    const SELECTED_PAIR pair = CollectUpToTwoShownElements();
    if (pair.foundCount != 2) {
        return false;
    }
    const FLASH_RECORD* first = ShownFlash(pair.slots[0]);
    const FLASH_RECORD* second = ShownFlash(pair.slots[1]);
    const REGION& a = *pair.slots[0].region;
    const REGION& b = *pair.slots[1].region;
    // Owners are tested for null first, so two elements without an owner entry do not pass as
    // sharing one.
    if (first == nullptr || second == nullptr || a.dcode != b.dcode || a.owner == nullptr ||
        b.owner == nullptr || a.owner->ownerEntry == nullptr ||
        a.owner->ownerEntry != b.owner->ownerEntry) {
        return false;
    }
    // Either region would do, as both have the same D-code by now.
    const DC_SHAPE shape = LandingShapeFromDCode(RegionShape(b), false);
    return (shape.kind == kShapeRect || shape.kind == kShapeSquare) &&
           IsPairAxisAligned(first->point, second->point, shape);
}

std::string ShapeDescriptionOfSelection() {
    const SELECTED_PAIR pair = CollectUpToTwoShownElements();
    const REGION* region = pair.foundCount == 1 ? pair.slots[0].region : nullptr;
    return region != nullptr && region->kind == kFlash
               ? FormatShapeDescription(RegionShape(*region))
               : std::string();
}

} // namespace kv
