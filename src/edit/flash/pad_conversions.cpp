/*
 * Replaces selected pads and arcs by equivalent elements drawn with round apertures: full circles
 * become flashes, and obround pads become straight traces. Both conversions go through
 * ReplaceSelected and supply two functions, one that accepts and measures an old element and one
 * that adds its replacement. ReplaceSelected first walks the selection, then obtains the D-codes,
 * and only then adds anything, all within one edit command. REPLACED_ELEMENT carries the
 * measurements from the walk to the adding step.
 */
#include "edit/flash/pad_conversions.hpp"

#include "board/dcodes/aperture_shape.hpp"
#include "board/dcodes/dcode_generation.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/edit/edit_command_scope.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/elements/flash_pads.hpp"
#include "board/store/board_database.hpp"
#include "board/walks/selected_region_visits.hpp"
#include "board/walks/selection_walk.hpp"
#include "foundation/reporting/busy_scope.hpp"
#include "foundation/reporting/count_texts.hpp"
#include "foundation/reporting/messages.hpp"
#include "geometry/arcs/arc.hpp"
#include "geometry/primitives/rotations.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"

#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace kv {

namespace {

// One element to replace: where it was, where its new element goes and
// the round aperture that element takes.
struct REPLACED_ELEMENT {
    POSITION place;
    // Filled in by the circle conversion; the obround conversion uses segment instead.
    lPOINT centre{0, 0};
    std::int32_t diameter = 0;
    END_PTS segment{};
};

POSITION PendingPlace(const REGION& region) {
    POSITION place = GetRegionPosition(&region);
    // Only the bank differs from the old region's position, so the replacement goes to the same
    // place but stays among the new elements until the commit.
    place.bank = kNewUnselectedBank;
    return place;
}

// The round D-code of each diameter, found or made before anything is
// added; false, error 94 shown, when one cannot be had.
bool RoundDCodes(const std::vector<REPLACED_ELEMENT>& elements,
                 std::map<std::int32_t, std::uint32_t>& dcodes) {
    DCODE_TABLE& table = *Board().dcodes;
    for (const REPLACED_ELEMENT& element : elements) {
        // Many elements usually share a diameter, so each diameter goes through the D-code table
        // once.
        if (dcodes.contains(element.diameter)) {
            continue;
        }
        if (!SetCurrentDCodeFromShape(table, kGenEqualAnyFree,
                                      MakeShape(kShapeRound, element.diameter, 0))) {
            return false;
        }
        // The call above leaves its result as the table's current D-code, so the index must be
        // copied before the next diameter replaces it.
        dcodes[element.diameter] = table.currentIndex;
    }
    return true;
}

// The selected elements the test takes, deleted with undo, replaced by the
// new elements add makes with their round D-codes, committed selected. The
// number replaced, -1 when the step was taken back.
int ReplaceSelected(
    const std::function<bool(const REGION&, const ELEMENT_RECORD&, REPLACED_ELEMENT&)>& take,
    const std::function<void(const REPLACED_ELEMENT&, std::uint32_t)>& add) {
    if (!CheckSelectionStepRepeat()) {
        return -1;
    }
    const CBusyScope busy(1);
    EditCommandScope command;
    std::vector<REPLACED_ELEMENT> taken;
    const bool done = command.Run([&] {
        const bool walked = ForEachSelectedElement({}, [&] {
            const DBP& current = Board().currentDbp;
            REPLACED_ELEMENT element;
            // A refused element is kept as it is and is not counted.
            if (!take(*current.region, *current.element, element)) {
                return ACT_KEEP;
            }
            // The position and measurements are copied out during the walk, because the old
            // element is marked deleted as soon as this function returns.
            element.place = PendingPlace(*current.region);
            taken.push_back(element);
            return ACT_UNDO_DELETE;
        });
        if (!walked) {
            return false;
        }
        // Nothing suitable in the selection is a success with a count of 0; the selection stays as
        // it was.
        if (taken.empty()) {
            return true;
        }
        std::map<std::int32_t, std::uint32_t> dcodes;
        if (!RoundDCodes(taken, dcodes)) {
            // The old elements are already marked deleted at this point, so a missing D-code has
            // to fail the whole command, not just skip one element.
            return false;
        }
        // Clears what is still selected, such as the elements the test refused, so that the
        // replacements end up as the selection.
        SetAllSelected(false);
        for (const REPLACED_ELEMENT& element : taken) {
            add(element, dcodes.at(element.diameter));
        }
        CommitNewElementsRedraw(true, true, false);
        return true;
    });
    return done ? static_cast<int>(taken.size()) : -1;
}

} // namespace

int ConvertFullCirclesToPads() {
    const int answer = AskYesNo("Include D Code width also?",
                                CamSettings().Get(settings::kCirclePadsIncludeWidth) != 0, true);
    // A negative answer means the question was cancelled; it must not reach the setting, which
    // holds only no (0) or yes (1).
    if (answer < 0) {
        return -1;
    }
    CamSettings().Set(settings::kCirclePadsIncludeWidth, static_cast<std::uint8_t>(answer));
    const bool includeWidth = answer == 1;
    const int converted = ReplaceSelected(
        [includeWidth](const REGION& region, const ELEMENT_RECORD& record,
                       REPLACED_ELEMENT& element) {
            if (region.kind != kArc) {
                return false;
            }
            const lARC& arc = static_cast<const ARC_RECORD&>(record).arc;
            if (arc.mask != kFullCircleMask) {
                return false;
            }
            element.centre = arc.centre;
            // With radius 500 and a line width of 100, the pad is 1100 across when the width is
            // included, reaching the line's outer edge, and 1000 when it is not.
            element.diameter = 2 * arc.radius + (includeWidth ? RegionShape(region).x : 0);
            return true;
        },
        [](const REPLACED_ELEMENT& element, std::uint32_t dcode) {
            OpenRegion(element.place, kFlash, dcode);
            AddFlashElement(element.centre);
        });
    if (converted >= 0) {
        ShowCountMessage(converted, "circle", "converted", false);
    }
    return converted;
}

int ConvertObroundPadsToTraces() {
    const int converted = ReplaceSelected(
        [](const REGION& region, const ELEMENT_RECORD& record, REPLACED_ELEMENT& element) {
            const DC_SHAPE& shape = RegionShape(region);
            // Equal sides leave no length to draw. The kind test also has to come before the cast
            // to FLASH_RECORD below.
            if (region.kind != kFlash || shape.kind != kShapeObround || shape.x == shape.y) {
                return false;
            }
            const lPOINT at = static_cast<const FLASH_RECORD&>(record).point;
            // The trace runs between the centres of the rounded ends, so its length is the
            // difference of the sides; the sign tells which side is longer. A 31 by 20 pad gives
            // 11, and the round ends of diameter 20 bring the total back to 31.
            const std::int32_t d = shape.x - shape.y;
            const std::int32_t half = d / 2;
            lPOINT from = d > 0 ? lPOINT{-half, 0} : lPOINT{0, -half};
            // Using d - half instead of half keeps an odd length exact: for 11 the ends lie at -5
            // and 6. A negative d works the same way along y, where -11 gives 5 and -6.
            lPOINT to = d > 0 ? lPOINT{d - half, 0} : lPOINT{0, d - half};
            if (shape.rotation != 0) {
                const double a = shape.rotation * kRadiansPerDegree;
                // The ends are still relative to the pad's centre here, so they turn about it; the
                // pad's position is added afterwards. At 90 degrees, (6, 0) becomes (0, 6).
                const auto turn = [a](lPOINT p) {
                    return lPOINT{RoundToInt(p.x * std::cos(a) - p.y * std::sin(a)),
                                  RoundToInt(p.x * std::sin(a) + p.y * std::cos(a))};
                };
                from = turn(from);
                to = turn(to);
            }
            element.segment = {at + from, at + to};
            // The shorter side is the width of the trace, whichever direction the pad lies in.
            element.diameter = std::min(shape.x, shape.y);
            return true;
        },
        [](const REPLACED_ELEMENT& element, std::uint32_t dcode) {
            OpenRegion(element.place, kStraight, dcode);
            AddStraightElement(element.segment);
        });
    // A count of 0 is still reported; only a step that was taken back, -1, shows no message.
    if (converted >= 0) {
        ShowCountMessage(converted, "pad", "converted to traces", false);
    }
    return converted;
}

} // namespace kv
