/*
 * Gives the step-and-repeat tests a known starting board and a way to read back the result. One
 * helper puts a selected polygon on layer 1, another collects the parameters of the blocks found
 * there in a given bank, and a third turns millimetres into the rounded database units both sides
 * compare in.
 */
#pragma once

#include "board/edit/step_repeat_blocks.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/store/board_database.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/numbers/units.hpp"

#include <vector>

namespace kv {

inline std::int32_t StepMm(double mm) {
    return RoundToInt(mm * UnitsToDatabaseFactor(kUnitsMm));
}

// The top-level blocks of layer 1 in the bank.
inline std::vector<SR_PARAMS> LayerOneBlocks(std::uint32_t bank) {
    std::vector<SR_PARAMS> found;
    for (const SUBLAYER* s = BankLayerEntry(bank, 1).first; s != nullptr; s = s->next) {
        for (const REGION* r = s->chain; r != nullptr; r = r->next) {
            if (r->kind == kStepRepeat) {
                // The cast is valid only because the kind was checked just before.
                found.push_back(ParamsOf(static_cast<const SR_NODE&>(*r->contents)));
            }
        }
    }
    return found;
}

// A selected 10 x 5 mm polygon at the origin of layer 1.
inline void AddSelectedTenByFive() {
    OpenRegion({kSelectedBank, 1, 1}, kRegionKind, 10000);
    const std::int32_t w = StepMm(10);
    const std::int32_t h = StepMm(5);
    auto* poly = new lPOLY;
    poly->SetVertexWords(std::vector<std::int32_t>{0, 0, w, 0, w, h, 0, h}, 0);
    poly->RecomputeBBox();
    AddRegionElement(NewPolyGroup(poly));
    RecountBankTopLayers(kAllBanks);
}

} // namespace kv
