/*
 * Removes flashed pads layer by layer by three tests: pads stacked on other pads, pads no trace
 * reaches, and pads whose centres nearly coincide. RemovePads wraps the run in one command and an
 * error guard and has TreatLayer handle each chosen layer. The first two tests run per shown bank
 * and D-code, the third once per layer over the board's banks. The tests walk the layer's flashes
 * and hand their hits to one shared verdict, which counts them and deletes or transfers them.
 */
#include "edit/pads/pad_removal.hpp"

#include "board/dcodes/aperture_shapes.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/edit/edit_command_scope.hpp"
#include "board/edit/undo.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/flash_pads.hpp"
#include "board/store/board_database.hpp"
#include "board/walks/action_loop.hpp"
#include "board/walks/board_walks.hpp"
#include "edit/pads/trace_crossings.hpp"
#include "edit/pads/working_status.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/reporting/abort_guard.hpp"
#include "foundation/reporting/busy_scope.hpp"
#include "foundation/reporting/messages.hpp"
#include "geometry/polygon/pad_geometry.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <unordered_set>

namespace kv {

namespace {

// State shared by the steps of one run. The settings are held by reference, so they must outlive
// it; the search members are refilled for each D-code.
struct REMOVAL_RUN {
    REMOVAL_RUN(const PAD_REMOVAL_SETTINGS& s, std::int32_t dcode)
        : settings(s), currentDcode(dcode) {}

    const PAD_REMOVAL_SETTINGS& settings;
    std::int32_t currentDcode;
    bool transfer = false;
    bool areaFilter = false;
    int found = 0;
    CROSSING_SEARCH search;
    std::uint32_t searchDcode = 0;
    // The searched pad and, in the stacked search, the pad of the other
    // D-code being compared, each relative to its flash point.
    SIMPLE_PAD searchPad{};
    SIMPLE_PAD otherPad{};
};

bool Has(const REMOVAL_RUN& run, std::uint8_t flag) {
    return (run.settings.flags & flag) != 0;
}

// The removal verdict; every one counts as a pad found.
ACT_V PadRemovalVerdict(REMOVAL_RUN& run) {
    ++run.found;
    if (!run.transfer) {
        return ACT_UNDO_DELETE;
    }
    ELEMENT_REC& element = Board().currentElement;
    const int destination = Board().action.destinationLayer;
    if (destination != 0 && element.layer != destination) {
        // The undo record must come before the layer changes, or undoing would put back the new
        // layer. A pad that keeps its layer still returns ACT_CHANGED.
        RecordUndoCurrentElement(1);
        element.layer = destination;
    }
    return ACT_CHANGED;
}

// The flash's pad about its own point, for placing at other points.
SIMPLE_PAD RelativePad(const DBP& flash) {
    SIMPLE_PAD pad = PadFromFlash(flash);
    const lPOINT at = static_cast<const FLASH_RECORD*>(flash.element)->point;
    pad.x -= at.x;
    pad.y -= at.y;
    pad.element = {nullptr, nullptr};
    return pad;
}

SIMPLE_PAD PlacedPad(SIMPLE_PAD pad, lPOINT at) {
    pad.x += at.x;
    pad.y += at.y;
    return pad;
}

// Walks the current layer's elements of the banks with the filter and the
// verdict; a failed walk ends the run at the error guard.
void WalkLayer(REMOVAL_RUN& run, std::uint32_t banks, ActionRegionFilter filter,
               const ElementAction& verdict) {
    const ActionRegionFilterScope scope(std::move(filter));
    KIND_ACTION_TABLE table{};
    table[kFlash] = verdict;
    if (!ForEachActiveLayer(table, {.areaFilter = run.areaFilter, .banks = banks})) {
        AbortOperation();
    }
}

// Pads lying on pads: of identical pads at one point all but the last in
// store order; a pad of another D-code lying wholly within a searched pad.
void RemoveStackedPads(REMOVAL_RUN& run, std::uint32_t banks) {
    const SHAPE_EXTENT searched = GetShapeExtent(ShapeOfDCode(run.searchDcode), true);
    const auto filter = [&run, searched](REGION* region) {
        if (region->kind != kFlash || region->records == nullptr) {
            return false;
        }
        if (region->dcode == run.searchDcode) {
            return true;
        }
        const SHAPE_EXTENT extent = GetShapeExtent(ShapeOfDCode(region->dcode), true);
        // A pad wider or higher than the searched one can't lie within it, so its whole D-code is
        // dropped before any flash is looked at.
        if (extent.width == 0 || extent.height == 0 || extent.width > searched.width ||
            extent.height > searched.height) {
            return false;
        }
        // The verdict below reads otherPad for this region's flashes, so it relies on the walk
        // filtering a region just before visiting them.
        run.otherPad = RelativePad({region, region->records});
        return run.otherPad.kind != kNoSimplePad;
    };
    WalkLayer(run, banks, filter, [&run] {
        const DBP& flash = Board().currentDbp;
        const lPOINT at = static_cast<const FLASH_RECORD*>(flash.element)->point;
        EDGE_RECORD_ARRAY& pads = run.search.pads;
        if (flash.region->dcode == run.searchDcode) {
            const EDGE_RECORD* own = pads.OfElement(flash.element);
            const std::span<EDGE_RECORD> all = pads.Records();
            const EDGE_RECORD* next = own == nullptr ? nullptr : own + 1;
            // Records at one point stand next to each other, so a flash goes when the following
            // record has the same start. Of three pads at (100, 200) the first two find such a
            // neighbour and go; the last finds none and stays.
            return next != nullptr && next != all.data() + all.size() && next->start == at
                       ? PadRemovalVerdict(run)
                       : ACT_KEEP;
        }
        const SIMPLE_PAD pad = PlacedPad(run.otherPad, at);
        const lRECT box = PadBox(pad);
        for (const EDGE_RECORD& record :
             pads.InXRange(std::int64_t{at.x} - pad.width, std::int64_t{at.x} + pad.width)) {
            const SIMPLE_PAD host = PlacedPad(run.searchPad, record.start);
            if (!box.IsDisjoint(PadBox(host)) && PadCoveredBy(pad, host)) {
                return PadRemovalVerdict(run);
            }
        }
        return ACT_KEEP;
    });
}

// Pads of the searched D-code that no trace of the layer reaches.
void RemoveUnusedPads(REMOVAL_RUN& run, std::uint32_t banks) {
    // Traces are taken from the board's banks, not just the bank of the pads, so a pad whose trace
    // lies in the other bank isn't taken for unused. The walk below reads the states set here.
    BuildTraceCrossings(run.search,
                        {.banks = kBoardBanks, .areaFilter = run.areaFilter, .linearise = true});
    const std::uint32_t dcode = run.searchDcode;
    WalkLayer(
        run, banks,
        [dcode](REGION* region) { return region->kind == kFlash && region->dcode == dcode; },
        [&run] {
            const EDGE_RECORD* record = run.search.pads.OfElement(Board().currentDbp.element);
            // A flash with no record was not tested against the traces, so it stays.
            return record != nullptr && record->state != kEdgeRecordReached ? PadRemovalVerdict(run)
                                                                            : ACT_KEEP;
        });
}

void SearchDCode(REMOVAL_RUN& run, REGION* region, std::uint32_t bank) {
    const std::uint32_t dcode = region->dcode;
    const DC_SHAPE& shape = ShapeOfDCode(dcode);
    // Not strict, so kinds without a reach of their own count as rectangles. Targets and custom
    // shapes off their origin skip both tests.
    if (!ClassifyPadKindForCrossing(shape, false, run.search.pad)) {
        return;
    }
    run.searchDcode = dcode;
    if (!CollectFlashesOfSearchDCode(run.search.pads, dcode, BankBit(bank), run.areaFilter)) {
        return;
    }
    const SHAPE_EXTENT extent = GetShapeExtent(shape, true);
    if (extent.width == 0 || extent.height == 0) {
        return;
    }
    run.search.margin = run.settings.padGap;
    // The region's first flash serves as the sample, as its flashes share one D-code. If no simple
    // pad describes it, only the stacked test is left out.
    run.searchPad = RelativePad({region, region->records});
    if (Has(run, kPadRemovalStacked) && run.searchPad.kind != kNoSimplePad) {
        RemoveStackedPads(run, BankBit(bank));
    }
    if (Has(run, kPadRemovalUnused)) {
        RemoveUnusedPads(run, BankBit(bank));
    }
    run.search.pads.Clear();
    run.search.crossings.clear();
    run.search.runs.clear();
}

// The index of the current D-code when the run is limited to it, else none.
std::uint32_t OnlyDCode(const REMOVAL_RUN& run) {
    return Has(run, kPadRemovalCurrentDCode) ? BoardDCodes().GetDCodeIndex(run.currentDcode)
                                             : kNoDCode;
}

// Pads whose centres lie within the centre offset of each other: of each
// such group, one of the largest stays.
void RemoveCentreOffsetPads(REMOVAL_RUN& run) {
    struct CENTRE {
        lPOINT at;
        const ELEMENT_RECORD* element;
        double size;
        std::size_t order;
    };
    std::vector<CENTRE> centres;
    const std::uint32_t current = OnlyDCode(run);
    // Two walks are needed, since a group is known only once all its pads have been seen. This
    // first one must change nothing, as the second looks pads up by element pointer.
    WalkLayer(
        run, kBoardBanks,
        [current](REGION* region) {
            return region->kind == kFlash && (current == kNoDCode || region->dcode == current);
        },
        [&centres] {
            const DBP& flash = Board().currentDbp;
            const SHAPE_EXTENT extent = GetShapeExtent(ShapeOfDCode(flash.region->dcode), true);
            centres.push_back({static_cast<const FLASH_RECORD*>(flash.element)->point,
                               flash.element, static_cast<double>(extent.width) * extent.height,
                               centres.size()});
            return ACT_KEEP;
        });
    // Sorting by x lets the pair search below stop early. Indexes then follow x, so order keeps
    // the walk position for breaking ties.
    std::sort(centres.begin(), centres.end(), [](const CENTRE& a, const CENTRE& b) {
        return a.at.x != b.at.x ? a.at.x < b.at.x : a.order < b.order;
    });
    std::vector<std::size_t> group(centres.size());
    std::iota(group.begin(), group.end(), std::size_t{0});
    // Finds the group's representative, the entry that points to itself, and shortens the path on
    // the way so that later calls take fewer steps.
    const auto root = [&group](std::size_t i) {
        while (group[i] != i) {
            i = group[i] = group[group[i]];
        }
        return i;
    };
    const double reach = run.settings.centreOffset;
    for (std::size_t i = 0; i < centres.size(); ++i) {
        // Ends at the first centre too far away in x, as the later ones are no nearer. An offset
        // of 0 still pairs pads with the same centre.
        for (std::size_t j = i + 1;
             j < centres.size() && static_cast<double>(centres[j].at.x) - centres[i].at.x <= reach;
             ++j) {
            const double dx = static_cast<double>(centres[j].at.x) - centres[i].at.x;
            const double dy = static_cast<double>(centres[j].at.y) - centres[i].at.y;
            if (std::hypot(dx, dy) <= reach) {
                // Joining is transitive: with an offset of 10, centres in a row at x = 0, 8 and 16
                // form one group although the ends are 16 apart, and only one of the three stays.
                group[root(j)] = root(i);
            }
        }
    }
    // The pad that stays in each group: the largest, the first in store order.
    std::vector<std::size_t> keeper(centres.size(), centres.size());
    std::vector<int> members(centres.size(), 0);
    for (std::size_t i = 0; i < centres.size(); ++i) {
        const std::size_t g = root(i);
        ++members[g];
        std::size_t& k = keeper[g];
        // centres.size() marks a group with no keeper yet. Equal sizes go to the lower order, so
        // the choice doesn't depend on x.
        if (k == centres.size() || centres[i].size > centres[k].size ||
            (centres[i].size == centres[k].size && centres[i].order < centres[k].order)) {
            k = i;
        }
    }
    std::unordered_set<const ELEMENT_RECORD*> removed;
    for (std::size_t i = 0; i < centres.size(); ++i) {
        const std::size_t g = root(i);
        if (members[g] > 1 && keeper[g] != i) {
            removed.insert(centres[i].element);
        }
    }
    if (removed.empty()) {
        return;
    }
    WalkLayer(
        run, kBoardBanks, [](REGION* region) { return region->kind == kFlash; },
        [&run, &removed] {
            return removed.count(Board().currentDbp.element) != 0 ? PadRemovalVerdict(run)
                                                                  : ACT_KEEP;
        });
}

bool TreatLayer(REMOVAL_RUN& run) {
    const int before = run.found;
    if (Has(run, kPadRemovalUnused | kPadRemovalStacked)) {
        // Each bank is searched by itself, so a selected and an unselected pad are not compared as
        // stacked.
        for (const std::uint32_t bank : {kUnselectedBank, kSelectedBank}) {
            if (!IsBankShown(bank)) {
                continue;
            }
            for (REGION* region : FlashDCodesOfLayer(BankBit(bank), OnlyDCode(run))) {
                AbortIfCancelled();
                OverlapWorkingStatus(static_cast<int>(BoardDCodes().Record(region->dcode).number),
                                     Board().action.firstActiveLayer);
                SearchDCode(run, region, bank);
            }
        }
    }
    if (Has(run, kPadRemovalCentreOffset)) {
        RemoveCentreOffsetPads(run);
    }
    return run.found > before;
}

} // namespace

PAD_REMOVAL_SETTINGS& PadRemovalSettings() {
    static PAD_REMOVAL_SETTINGS settings;
    return settings;
}

int RemovePads(const PAD_REMOVAL_SETTINGS& settings, const PAD_REMOVAL_TARGET& target) {
    // The option is set first because the macro statement and the run's area filter both read it
    // back through LayerLoopOption.
    SetLayerLoopOption(settings.flags & kPadRemovalInsideFrame);
    const auto flag = [&settings](std::uint8_t bit) { return (settings.flags & bit) != 0; };
    FileService().RecordMacroStatementCode(
        kMacroRemovePads,
        {flag(kPadRemovalClearDestination), LayerLoopOption(), flag(kPadRemovalCurrentDCode),
         !flag(kPadRemovalTransfer), flag(kPadRemovalUnused), flag(kPadRemovalStacked),
         flag(kPadRemovalCentreOffset), settings.padGap, settings.centreOffset});
    REMOVAL_RUN run(settings, target.currentDcode);
    int destination = target.destination;
    run.transfer = (settings.flags & kPadRemovalTransfer) != 0;
    run.areaFilter = LayerLoopOption();
    // A deleting run has no destination, so a layer passed in by the caller is neither cleared nor
    // moved to.
    if (!run.transfer) {
        destination = 0;
    }
    const bool clear = (settings.flags & kPadRemovalClearDestination) != 0;
    const CBusyScope busy(1);
    EditCommandScope command;
    const bool done = command.Run([&] {
        if (destination == 0 && clear) {
            SetAllSelected(false);
        }
        // Set only by the last guarded statement, so an abort or a user stop leaves it false and
        // the caller gets -1.
        bool completed = false;
        RunWithLongJumpGuard(
            [&](int) {
                if (clear && destination != 0) {
                    // Both banks of the destination are emptied with undo and inside the command,
                    // so taking the run back restores them as well.
                    for (const std::uint32_t bank : {kUnselectedBank, kSelectedBank}) {
                        ClearLayerEntryWithUndo(
                            Board().banks[bank].entries[static_cast<std::size_t>(destination)],
                            true);
                    }
                }
                ForEachLayerOfSetCommitted([&run] { return TreatLayer(run); }, destination, 0,
                                           [&target](int layer) {
                                               // Starts just below the layer, so the next member
                                               // equals it only when the set holds it. With layers
                                               // 2 and 5, layer 3 starts at 2, gets 5 and is
                                               // refused.
                                               int member = layer - 1;
                                               return target.layers.Next(member) && member == layer;
                                           });
                completed = true;
            },
            false, destination);
        return completed;
    });
    if (!done) {
        return -1;
    }
    InfoBox("%d found", run.found);
    return run.found;
}

} // namespace kv
