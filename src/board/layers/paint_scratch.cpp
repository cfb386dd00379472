/*
 * Treats the number of a sub-layer as its polarity, odd for paint and even for scratch, and
 * counts, shows and changes how the two alternate in a layer. The switch counts and sequence texts
 * gather sub-layers from both banks through InitSublayerArray and compare neighbours. The
 * negative-to-positive conversion clips to a frame, shifts the numbers by one to swap the
 * polarities and paints the frame below; its recorded undo reverses the last two.
 * InstallPaintScratchUndo has to have run before that undo is played.
 */
#include "board/layers/paint_scratch.hpp"

#include "board/dcodes/dcode_table.hpp"
#include "board/edit/undo.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/elements/element_bbox.hpp"
#include "board/elements/element_outlines.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/layers/separate_combine.hpp"
#include "board/layers/sublayer_merge.hpp"
#include "board/outlines/board_outline.hpp"
#include "board/store/board_database.hpp"
#include "board/store/board_services.hpp"
#include "board/store/document_services.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/walks/board_extents.hpp"
#include "board/walks/board_walks.hpp"
#include "board/walks/selection_walk.hpp"
#include "board/walks/traversal.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/busy_scope.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/text/format.hpp"
#include "geometry/polygon/polygon_probes.hpp"
#include "geometry/records/poly_group.hpp"

#include <algorithm>
#include <memory>

namespace kv {

namespace {

constexpr int kMaxSequenceWords = 10;
constexpr double kExposeMarginMils = 10;
// Ties the record made by ConvertNegativeToPositive to the action that InstallPaintScratchUndo
// registers; it has to differ from other kinds, such as the 9 of a layer move.
constexpr int kPolarityUndoKind = 10;

bool IsPaintNumber(std::int32_t number) {
    // The bit test also holds for negative numbers, where number % 2 would give -1: -3 is paint,
    // -2 is scratch.
    return (number & 1) != 0;
}

// The lowest sub-layer number over both banks; false when the layer has none.
bool LowestSublayerNumber(int layer, std::int32_t& lowest) {
    bool any = false;
    for (const std::uint32_t bank : {kUnselectedBank, kSelectedBank}) {
        if (const SUBLAYER* first = BankLayerEntry(bank, layer).first) {
            lowest = any ? std::min(lowest, first->number) : first->number;
            any = true;
        }
    }
    return any;
}

// The largest paint number below every sub-layer of the layer, and at most 1.
std::int32_t PaintNumberBelow(int layer) {
    std::int32_t lowest = 0;
    if (!LowestSublayerNumber(layer, lowest) || lowest > 1) {
        return 1;
    }
    // Odd steps down by two and even by one, so the result stays odd: lowest 1 gives -1, 0 gives
    // -1 and -1 gives -3. A layer with no sub-layers, or with a lowest of 2 or more, took the 1
    // above.
    return IsPaintNumber(lowest) ? lowest - 2 : lowest - 1;
}

// A closed rectangle counter-clockwise, as one polygon group.
lPOLYGROUP* NewRectangleGroup(const lRECT& box) {
    auto poly = std::make_unique<lPOLY>();
    const std::int32_t words[] = {box.minx, box.miny, box.maxx, box.miny,
                                  box.maxx, box.maxy, box.minx, box.maxy};
    poly->SetVertexWords(words, 0);
    poly->RecomputeBBox();
    return NewPolyGroup(poly.release());
}

lPOLYGROUP* NewGroupOfCopy(const lPOLY& poly) {
    // The new group takes over its polygon, so it needs one of its own: the same frame is painted
    // on several layers and still belongs to ConvertNegativeToPositive.
    auto copy = std::make_unique<lPOLY>(poly);
    lPOLYGROUP* group = NewPolyGroup(copy.release());
    OrientPolyGroup(group, 1);
    return group;
}

// The board outline, else the view's frame; throws when neither has extent.
GroupListPtr ConversionFrame() {
    const std::unique_ptr<lPOLY> outline =
        BoardOutlinePolygon(LayerSetOfTypes({kBoardOutlineLayerType}));
    if (outline) {
        return GroupListPtr(NewGroupOfCopy(*outline));
    }
    const lRECT frame = BoardViewService().FrameRect();
    if (frame.minx == frame.maxx && frame.miny == frame.maxy) {
        ThrowError("Frame is empty. You need a frame or board outline layer");
    }
    return GroupListPtr(NewRectangleGroup(frame));
}

bool CornerInside(const lPOLYGROUP& frame, std::int32_t x, std::int32_t y) {
    return frame.polys->ContainsPoint(x, y);
}

// Kept when its box lies in the frame by both corners, else deleted as soon
// as one of its outline polygons is disjoint from the frame.
ACT_V DeleteOutsideFrame(const lPOLYGROUP& frame) {
    const DBP& current = Board().currentDbp;
    const lRECT box = ElementBBox(current, true);
    if (CornerInside(frame, box.minx, box.miny) && CornerInside(frame, box.maxx, box.maxy)) {
        return ACT_KEEP;
    }
    const GroupListPtr outlines = ElementToPolyGroups(current);
    for (const lPOLYGROUP* group = outlines.get(); group != nullptr; group = group->next) {
        if (!GroupsTouchOrOverlap(*group, frame)) {
            return ACT_UNDO_DELETE;
        }
    }
    return ACT_KEEP;
}

// An odd k turns paint into scratch and the reverse while the order stays: 1, 2, 3 shifted by 1
// become 2, 3, 4. Both banks move together, or the selection would change its place and polarity
// against the rest.
void ShiftSublayerNumbers(int layer, std::int32_t k) {
    OffsetSublayerNumbers(BankLayerEntry(kUnselectedBank, layer), k);
    OffsetSublayerNumbers(BankLayerEntry(kSelectedBank, layer), k);
}

// Paint becomes scratch and scratch paint over the frame painted below.
void PaintFrameUnder(int layer, const lPOLYGROUP& frame) {
    // Shifted first, as PaintNumberBelow has to see the new numbers: a lone paint sub-layer 1
    // becomes scratch 2 and the frame goes in at 1, while a scratch sub-layer 0 becomes paint 1
    // and gets its frame at -1.
    ShiftSublayerNumbers(layer, 1);
    OpenRegion({kUnselectedBank, layer, PaintNumberBelow(layer)}, kRegionKind, kNoDCode);
    AddRegionElement(NewGroupOfCopy(*frame.polys));
    // The swapped numbers now carry the inversion, so a flag left on would apply it to the layer a
    // second time.
    SetLayerFlagBits(layer, false, kLayerNegative);
}

MENU_ITEM_STATE Enabled(bool enabled) {
    return {enabled, {}};
}

} // namespace

// The array points into the board's own lists and holds no copies, so it is good only until a
// sub-layer is deleted or merged. Filling it is not a pure read: equal neighbours in each entry
// visited are merged first.
SUBL_ARRAY InitSublayerArray(const SET_OF_SMALL_INTS& layers, bool onlyShown) {
    SUBL_ARRAY array;
    for (const std::uint32_t bank : {kUnselectedBank, kSelectedBank}) {
        if (onlyShown && !IsBankShown(bank)) {
            continue;
        }
        for (int layer = 0; layers.Next(layer);) {
            if (!(onlyShown ? IsLayerShown(layer) : LayerHasData(layer))) {
                continue;
            }
            LAYER_ENTRY& entry = BankLayerEntry(bank, layer);
            MergeAdjacentEqualSublayers(entry);
            for (SUBLAYER* s = entry.first; s != nullptr; s = s->next) {
                array.push_back(s);
            }
        }
    }
    // Sorting by layer and then number interleaves the banks. Being stable, the sort leaves an
    // unselected sub-layer ahead of a selected one with the same number.
    std::stable_sort(array.begin(), array.end(), [](const SUBLAYER* a, const SUBLAYER* b) {
        const std::uint32_t la = a->ownerEntry->layer;
        const std::uint32_t lb = b->ownerEntry->layer;
        return la != lb ? la < lb : a->number < b->number;
    });
    return array;
}

int CountPolaritySwitches(const SUBL_ARRAY& array) {
    int switches = 0;
    // Numbers 1, 3, 4, 5 are paint, paint, scratch, paint and so make 2 switches. An array of
    // several layers also counts a change from one layer to the next.
    for (std::size_t i = 1; i < array.size(); ++i) {
        switches += IsPaintNumber(array[i - 1]->number) != IsPaintNumber(array[i]->number) ? 1 : 0;
    }
    return switches;
}

int PolaritySwitchCount(int layer) {
    return CountPolaritySwitches(InitSublayerArray(SingleLayerSet(layer), false));
}

bool StartsWithScratch(int layer) {
    std::int32_t lowest = 0;
    return LowestSublayerNumber(layer, lowest) && !IsPaintNumber(lowest);
}

bool AnyLayerNeedsSeparation() {
    for (int layer = HighestUsedLayer(); layer >= 1; --layer) {
        // A layer of scratch alone has no switch, so the second test is needed to find it.
        if (PolaritySwitchCount(layer) > 0 || StartsWithScratch(layer)) {
            return true;
        }
    }
    return false;
}

std::string PolaritySequenceText(const SUBL_ARRAY& array) {
    std::string text;
    int words = 0;
    for (std::size_t i = 0; i < array.size(); ++i) {
        const bool paint = IsPaintNumber(array[i]->number);
        if (i > 0 && IsPaintNumber(array[i - 1]->number) == paint) {
            continue;
        }
        // Reached only when an eleventh run begins, so exactly ten runs print in full without the
        // dots. Numbers 1, 3, 4, 5 give "P S P".
        if (words == kMaxSequenceWords) {
            return text + " ...";
        }
        text += words++ == 0 ? "" : " ";
        text += paint ? "P" : "S";
    }
    return text;
}

std::string LayerPolaritySequenceText(int layer) {
    return PolaritySequenceText(InitSublayerArray(SingleLayerSet(layer), false));
}

void RecountElementCounts() {
    BOARD_DATABASE& board = Board();
    for (auto& counts : board.layerKindCounts) {
        counts.fill(0);
    }
    board.tools.useCount.fill(0);
    board.regionComponentCount = 0;
    board.dcodes->ForEachDCode([](DIX_DESC& record) {
        record.flashCount = 0;
        record.straightCount = 0;
        record.arcCount = 0;
    });
    // The decrement sits in the test so that the unsigned bank reaches 0 and the loop still ends.
    for (std::uint32_t bank = kBankCount; bank-- > 0;) {
        RecountBank(bank, false);
    }
}

bool ExposeScratch(int layer) {
    MoveLayerSelection(layer);
    const SUBLAYER* lowest = BankLayerEntry(kUnselectedBank, layer).first;
    if (lowest == nullptr || IsPaintNumber(lowest->number)) {
        return false;
    }
    lRECT box = GetRegionChainExtent(*lowest, true, false);
    if (box == kEmptyRect) {
        return false;
    }
    const std::int32_t margin = MilsToDbUnits(kExposeMarginMils);
    box = {box.minx - margin, box.miny - margin, box.maxx + margin, box.maxy + margin};
    // Built in a bank for new elements and then committed, so the rectangle becomes an undo step.
    // Scratch at 0 gets paint at -1, scratch at 2 gets paint at 1.
    OpenRegion({kNewUnselectedBank, layer, PaintNumberBelow(layer)}, kRegionKind, kNoDCode);
    AddRegionElement(NewRectangleGroup(box));
    CommitNewElementsAsUndoStep(false);
    StatusMessage("Exposed layed %d", layer);
    return true;
}

bool RaiseSelection() {
    bool changed = false;
    for (int layer = 1; layer <= Board().banks[kSelectedBank].highestUsedLayer; ++layer) {
        const SUBLAYER* top = BankLayerEntry(kUnselectedBank, layer).last;
        LAYER_ENTRY& selected = BankLayerEntry(kSelectedBank, layer);
        // A selection already above the rest stays as it is.
        if (top == nullptr || top->number == 0 || selected.first == nullptr ||
            selected.first->number >= top->number) {
            continue;
        }
        // The call stands first because || would otherwise skip it for the later layers once one
        // has changed. With 4 on top of the unselected bank and 2 lowest in the selection, the
        // selection is renumbered from 4.
        changed = RenumberSublayersFrom(selected, top->number) || changed;
    }
    if (changed) {
        Board().dataChanged = 1;
        BoardViewService().JobDataChanged();
    }
    ShowDone();
    return changed;
}

void ToggleScratchFlag(int layer) {
    // Numbers and flag change together. A second call restores the flag and the polarities but not
    // the numbers, which go down each time: 3, then 2, then 1.
    ShiftSublayerNumbers(layer, -1);
    LYDESC& desc = WritableLayerDesc(layer);
    desc.cfg.state = static_cast<std::uint8_t>(desc.cfg.state ^ kLayerScratch);
    Board().dataChanged = 1;
}

int ConvertNegativeToPositive(const SET_OF_SMALL_INTS& layers) {
    FileService().RecordMacroStatementCode(kMacroConvertNegativeToPositive, {layers.ToText()});
    SET_OF_SMALL_INTS set = layers;
    set.Filter([](int layer) {
        const std::uint8_t state = LayerDesc(layer).cfg.state;
        return (state & kLayerNegative) != 0 && (state & kLayerVisible) != 0;
    });
    if (!set.HasAny()) {
        StatusMessage("There are no negative layers to process");
        return 0;
    }
    const CBusyScope busy(1);
    // Fetched before the edit step opens, so that its throw for an empty frame leaves no step open
    // and the layers unchanged.
    const GroupListPtr frame = ConversionFrame();
    DocumentService().SetEditStepOpen(true);
    const bool clipped =
        ProcessBothBanksForAction(set, nullptr, [&frame] { return DeleteOutsideFrame(*frame); });
    // The clip is a step of its own, so that its undo puts elements back at
    // the numbers they had before the shift.
    DocumentService().SetEditStepOpen(false);
    // The first step is closed by now on either outcome. Stopping here leaves numbers and flags
    // untouched, and -1 sets this apart from the 0 for no negative layers.
    if (!clipped) {
        return -1;
    }
    DocumentService().SetEditStepOpen(true);
    for (int layer = 0; set.Next(layer);) {
        PaintFrameUnder(layer, *frame);
    }
    // The filtered set is stored, not the one passed in, so undo reverts just the layers that were
    // shifted.
    RecordUndoData(kPolarityUndoKind, UndoLayerSet{set});
    DocumentService().SetEditStepOpen(false);
    Board().dataChanged = 1;
    DocumentService().NotifyJobChanged(true, true);
    StatusMessage("%s converted to positive", FormatLayerSetText(set, true));
    return set.Count();
}

void RevertNegativeConversion(const SET_OF_SMALL_INTS& layers) {
    for (int layer = 0; layers.Next(layer);) {
        // Counts on the frame still being the lowest unselected sub-layer, where PaintFrameUnder
        // put it. With frame 1 gone, the shift below turns scratch 2 back into paint 1.
        if (SUBLAYER* frame = BankLayerEntry(kUnselectedBank, layer).first) {
            for (REGION* region = frame->chain; region != nullptr;) {
                region = DeleteRegion(region);
            }
        }
        ShiftSublayerNumbers(layer, -1);
        SetLayerFlagBits(layer, true, kLayerNegative);
    }
    Board().dataChanged = 1;
}

SET_OF_SMALL_INTS NegativeLayersWithData() {
    return SET_OF_SMALL_INTS(
        [](int layer) {
            return layer >= 1 && (LayerDesc(layer).cfg.state & kLayerNegative) != 0 &&
                   LayerHasData(layer);
        },
        0);
}

int ConvertNegativeLayersCommand(const LayerSetChooser& choose) {
    SET_OF_SMALL_INTS set = NegativeLayersWithData();
    if (!set.HasAny()) {
        ErrorBox("There are no negative layers");
        return -1;
    }
    if (choose && !choose(set)) {
        return -1;
    }
    // Stays -1 unless the conversion runs through to its return, so an error thrown for an empty
    // frame also reads as not converted.
    int converted = -1;
    RunGuarded([&] { converted = ConvertNegativeToPositive(set); });
    return converted;
}

void InstallPaintScratchUndo() {
    RegisterUndoAction(kPolarityUndoKind, [](const UNDO_PAYLOAD& payload) {
        RevertNegativeConversion(std::get<UndoLayerSet>(payload).layers);
        return UndoActionResult{};
    });
}

int GetLayerPolarityChanges(int layer) {
    if (!IsValidLayerNumber(layer)) {
        return -1;
    }
    return PolaritySwitchCount(layer);
}

int AutomationConvertNegativeToPositive(const char* layerList) {
    SET_OF_SMALL_INTS set;
    if (!ParseLayerList(set, layerList)) {
        ReportError(kErrInvalidLayerNumber, 0);
        return -1;
    }
    int converted = -1;
    RunGuarded([&] { converted = ConvertNegativeToPositive(set); });
    return converted;
}

MENU_ITEM_STATE ExposeScratchMenuState(int target) {
    return Enabled(StartsWithScratch(target));
}

MENU_ITEM_STATE SeparateMenuState(int target) {
    const int switches = PolaritySwitchCount(target);
    // Each switch starts one more layer: paint, scratch, paint in layer 3 has 2 switches and gives
    // the range 3 to 5.
    if (switches > 0) {
        return {true, FormatString("&Separate Layer %d Into %s", target,
                                   FormatIntRange({target, target + switches}))};
    }
    if (StartsWithScratch(target)) {
        return {true, FormatString("&Extract Inner Scratch In Layer %d", target)};
    }
    return Enabled(false);
}

MENU_ITEM_STATE SeparateAllMenuState() {
    return Enabled(AnyLayerNeedsSeparation());
}

MENU_ITEM_STATE CombineMenuState(const IntRange& combinable) {
    // A single layer such as {4, 4} has nothing to combine with; two are the least.
    if (combinable.IsEmpty() || combinable.last - combinable.first < 1) {
        return Enabled(false);
    }
    return {true, FormatString("&Combine Layers %s", FormatIntRange(combinable))};
}

MENU_ITEM_STATE CombineAllMenuState() {
    return Enabled(AnyAdjacentLayersShareBoardLayer());
}

MENU_ITEM_STATE RaiseMenuState() {
    for (int layer = 1; layer <= Board().banks[kSelectedBank].highestUsedLayer; ++layer) {
        const SUBLAYER* top = BankLayerEntry(kUnselectedBank, layer).last;
        const SUBLAYER* lowest = BankLayerEntry(kSelectedBank, layer).first;
        if (top != nullptr && lowest != nullptr && lowest->number < top->number) {
            return Enabled(true);
        }
    }
    return Enabled(false);
}

MENU_ITEM_STATE CompactMenuState() {
    const int highest = HighestUsedLayer();
    // Stops short of the highest used layer, so only gaps below it count: with data in 1, 2 and 4,
    // the empty layer 3 enables the command.
    for (int layer = 1; layer < highest; ++layer) {
        if (!LayerHasData(layer)) {
            return Enabled(true);
        }
    }
    return Enabled(false);
}

} // namespace kv
