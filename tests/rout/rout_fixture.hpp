/*
 * Gives tests a job of their own and short helpers that build regions of flashes or straights and
 * read them back. A test makes a D-code, opens a region with Group, fills it with AddFlashes or
 * AddStraights, and compares the result through FlashPoints or Segments. The macro recorder is
 * installed as the global file services for the lifetime of the fixture.
 */
#pragma once

#include "board/dcodes/aperture_shape.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/elements/element_adding.hpp"
#include "board/job.hpp"
#include "board/store/board_database.hpp"
#include "board/store/board_storage.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/numbers/units.hpp"
#include "recorded_statements.hpp"
#include "reporting_fixture.hpp"
#include "units_fixture.hpp"

#include <cstdint>
#include <vector>

namespace kv {

// A job of its own in millimetres at 1000 units each, with recorded macro
// statements and message boxes.
class RoutTest : public ReportingTest {
protected:
    RoutTest() : units_(kUnitsMm, 1000) { SetFileServices(&macros); }
    // Runs before the members are destroyed, so the global pointer is cleared while macros still
    // exists.
    ~RoutTest() override { SetFileServices(nullptr); }

    Job& job() { return scope_.job(); }

    // The D-code index of an NC tool D-code (shape N), or of a round one.
    std::uint32_t DCode(std::int32_t number, bool tool) {
        DIX_DESC* d = scope_.board().dcodes->GetOrAddDCode(number);
        d->shape = tool ? MakeShape(kShapeTool, 0, 3) : MakeShape(kShapeRound, 100, 100);
        return scope_.board().dcodes->GetDCodeIndex(number);
    }

    // A new REGION at the head of the sub-layer's chain, its records in the
    // order given; the layer is switched on.
    REGION* Group(std::int32_t layer, std::int32_t sublayer, std::uint8_t kind, std::uint32_t dcode,
                  std::uint32_t bank = kUnselectedBank) {
        SetLayerFlagBits(layer, true, kLayerVisible);
        NODE* node = GetTargetSublayer(bank, layer, sublayer);
        REGION* region = InitRegion(kind, dcode);
        LinkRegionAtHead(*node, region);
        ELEMENT_BANK& b = scope_.board().banks[bank];
        // Group links its region by hand, so it also raises the bank's highest used layer; it is
        // never lowered here.
        b.highestUsedLayer = std::max(b.highestUsedLayer, layer);
        return region;
    }
    void AddFlashes(REGION* region, const std::vector<lPOINT>& points) {
        // Walks backwards because a record joins the chain at its head: points A, B, C are added
        // as C, B, A and read back as A, B, C. A second call on the same region puts its points
        // before the earlier ones.
        for (auto it = points.rbegin(); it != points.rend(); ++it) {
            auto* record = new FLASH_RECORD;
            record->point = *it;
            AddRecordToRegion(region, record);
        }
    }
    void AddStraights(REGION* region, const std::vector<END_PTS>& segments) {
        for (auto it = segments.rbegin(); it != segments.rend(); ++it) {
            auto* record = new STRAIGHT_RECORD;
            record->segment = *it;
            AddRecordToRegion(region, record);
        }
    }
    static std::vector<lPOINT> FlashPoints(const REGION& region) {
        std::vector<lPOINT> points;
        for (ELEMENT_RECORD* r = region.records; r != nullptr; r = r->next) {
            // The cast is unchecked, so the region must hold flash records and nothing else.
            points.push_back(static_cast<FLASH_RECORD*>(r)->point);
        }
        return points;
    }
    static std::vector<END_PTS> Segments(const REGION& region) {
        std::vector<END_PTS> segments;
        for (ELEMENT_RECORD* r = region.records; r != nullptr; r = r->next) {
            // Needs a region of straight records, for the same reason as FlashPoints.
            segments.push_back(static_cast<STRAIGHT_RECORD*>(r)->segment);
        }
        return segments;
    }

    RecordedMacroStatements macros;

private:
    DisplayUnitsScope units_;
    JobScope scope_;
    // Built from scope_, so it must stay declared after it; it is then also destroyed first.
    CurrentJobScope current_{scope_.job()};
};

} // namespace kv
