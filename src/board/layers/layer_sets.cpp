/*
 * Turns text, layer properties and bank contents into sets and ranges of layers, and steps through
 * them one layer at a time. Text goes through ReadInt into ParseLayerRange, which ParseLayerList
 * calls for one field after another, while the property sets run a predicate over layers 1 to 255.
 * A LAYER_ITERATOR is set up first and then passed to the same Next call until that returns false
 * or 0. SetPickedLayers, the active range calls and FindOrAssignLayerByName also write to the
 * board.
 */
#include "board/layers/layer_sets.hpp"

#include "board/dcodes/aperture_shapes.hpp"
#include "board/store/board_database.hpp"
#include "board/store/board_services.hpp"
#include "board/walks/board_extents.hpp"
#include "board/walks/board_walks.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/text/format.hpp"
#include "foundation/text/keywords.hpp"
#include "foundation/text/macro_args.hpp"
#include "foundation/text/strings.hpp"

#include <algorithm>
#include <charconv>
#include <cstdlib>

namespace kv {

namespace {

// scanf's %d: an optional sign and digits; false when no digit reads.
bool ReadInt(std::string_view& text, int& value) {
    std::size_t used = 0;
    bool negative = false;
    if (used < text.size() && (text[used] == '-' || text[used] == '+')) {
        negative = text[used] == '-';
        ++used;
    }
    const std::size_t digits = used;
    long long n = 0;
    while (used < text.size() && text[used] >= '0' && text[used] <= '9') {
        // Capped at each digit so that a long run of digits can't overflow n. The cap times ten
        // still fits in 64 bits and lies far outside int, so the clamp below turns 99999999999999
        // into 2147483647.
        n = std::min(n * 10 + (text[used] - '0'), 100000000000LL);
        ++used;
    }
    if (used == digits) {
        return false;
    }
    n = negative ? -n : n;
    value = static_cast<int>(std::clamp(n, -2147483648LL, 2147483647LL));
    text.remove_prefix(used);
    return true;
}

SET_OF_SMALL_INTS LayerSetWhere(const std::function<bool(int)>& pred) {
    SET_OF_SMALL_INTS set;
    for (int layer = 1; layer <= 255; ++layer) {
        set.Set(layer, pred(layer));
    }
    return set;
}

SET_OF_SMALL_INTS BoardLayersWhere(const std::function<bool(int)>& pred) {
    SET_OF_SMALL_INTS set;
    // Base -1 makes Next start below 0, so a board number of 0 can be a member. Layers sharing a
    // board number fall together into one.
    set.base = -1;
    for (int layer = 1; layer <= 255; ++layer) {
        if (pred(layer)) {
            set.Set(LayerDesc(layer).cfg.bnum, true);
        }
    }
    return set;
}

bool IsVisible(int layer) {
    return (LayerDesc(layer).cfg.state & kLayerVisible) != 0;
}

template <typename Accept>
bool StepIterator(LAYER_ITERATOR& it, Accept accept) {
    // The step comes before the test, so current must start one below the first layer wanted:
    // {last 8, current 0} tries 1 first. Once run out, further calls stay false.
    while (it.current < it.last) {
        ++it.current;
        if (it.current >= 1 && it.current <= 255 && accept(it.current)) {
            return true;
        }
    }
    return false;
}

std::string PluralLayerText(const SET_OF_SMALL_INTS& set, const char* noun) {
    return FormatString("%s%s %s", noun, set.HasSeveral() ? "s" : "", set.ToText().c_str());
}

} // namespace

int HighestUsedLayer() {
    const BOARD_DATABASE& board = Board();
    return std::max(board.banks[kUnselectedBank].highestUsedLayer,
                    board.banks[kSelectedBank].highestUsedLayer);
}

SET_OF_SMALL_INTS ShownLayersWithData() {
    return SET_OF_SMALL_INTS([](int layer) { return IsLayerShown(layer) && LayerHasData(layer); },
                             0);
}

bool ParseLayerRange(IntRange& range, std::string_view text) {
    if (IsPrefixNoCase(text, "All")) {
        const IntRange all = FullLayerRange();
        if (all.IsEmpty()) {
            return false;
        }
        range = all;
        return true;
    }
    std::string compact;
    for (const char c : text) {
        if (c != ' ' && c != '\t') {
            compact += c;
        }
    }
    std::string_view rest = compact;
    IntRange read;
    if (!ReadInt(rest, read.first)) {
        return false;
    }
    // Last starts as first, so a lone "5" gives {5, 5}, and so does "5-", where no digit follows
    // the dash and ReadInt leaves last alone.
    read.last = read.first;
    if (!rest.empty() && rest.front() == '-') {
        rest.remove_prefix(1);
        ReadInt(rest, read.last);
    }
    // Signed numbers do read, so the limits are checked here: "-3" fails as below 0, "3--5" as
    // first above last, "1-300" as above 255.
    if (read.first > read.last || read.first < 0 || read.last > 255) {
        return false;
    }
    range = read;
    return true;
}

IntRange ParseLayerRangeToPair(std::string_view text) {
    IntRange range;
    if (!ParseLayerRange(range, text)) {
        return IntRange{};
    }
    return range;
}

IntRange FullLayerRange() {
    return {1, HighestUsedLayer()};
}

bool ParseLayerList(SET_OF_SMALL_INTS& set, const char* text) {
    // Only the bits are cleared; the base the caller chose is kept, and read below starts from it.
    std::fill(std::begin(set.bits), std::end(set.bits), 0U);
    if (text == nullptr) {
        return false;
    }
    if (IsPrefixNoCase(text, "All")) {
        // This fills the whole set, beyond the highest used layer. An "All" that is one field of a
        // longer list, as in "2,All", goes through ParseLayerRange and stops at that layer.
        std::fill(std::begin(set.bits), std::end(set.bits), 0xFFFFFFFFU);
        if (set.base == 0) {
            set.Set(0, false);
        }
        return true;
    }
    // Fields gather in a copy, so a bad field late in the list leaves set empty and not half
    // filled.
    SET_OF_SMALL_INTS read = set;
    bool ok = true;
    int members = 0;
    MACRO_ARGS fields(",");
    fields.text = std::string(TrimSpace(text));
    fields.ForEachField([&](const std::string& field, int) {
        const std::string_view trimmed = TrimSpace(field);
        if (trimmed.empty()) {
            return true;
        }
        IntRange range;
        if (!ParseLayerRange(range, trimmed)) {
            ok = false;
            return false;
        }
        // Overlaps count twice, "1-3,2" making 4, which does no harm as the sum is only compared
        // with 0.
        members += range.last - range.first + 1;
        AddRangeToSet(read, range);
        return true;
    });
    if (!ok || members == 0) {
        return false;
    }
    set = read;
    if (set.base == 0) {
        set.Set(0, false);
    }
    return set.HasAny();
}

void InitLayerSetFromRange(SET_OF_SMALL_INTS& set, const IntRange& range, int base) {
    set = SET_OF_SMALL_INTS{};
    set.base = base;
    AddRangeToSet(set, range);
}

void AddRangeToSet(SET_OF_SMALL_INTS& set, const IntRange& range) {
    // {250, 300} adds 250 to 255; a range with first above last adds nothing.
    for (int n = std::max(range.first, 0); n <= std::min(range.last, 255); ++n) {
        set.Set(n, true);
    }
}

std::string FormatLayerSetText(const SET_OF_SMALL_INTS& set, bool capital) {
    if (!set.HasAny()) {
        return capital ? "No layers" : "no layers";
    }
    return PluralLayerText(set, capital ? "Layer" : "layer");
}

std::string FormatLayerSetTextCapital(const SET_OF_SMALL_INTS& set) {
    return FormatLayerSetText(set, true);
}

std::string FormatBoardLayerSetText(const SET_OF_SMALL_INTS& set, bool capital) {
    return PluralLayerText(set, capital ? "Board layer" : "board layer");
}

std::string FormatLayerRangesText(const std::array<SET_OF_SMALL_INTS, 2>& sets) {
    MACRO_ARGS text(", ");
    int a = sets[0].base;
    int b = sets[1].base;
    // Each Next moves its own counter on, and the walk ends with the shorter set. {1, 4} and {3,
    // 4} pair 1 with 3 and 4 with 4, so "1-3" is added and then "4".
    while (sets[0].Next(a) && sets[1].Next(b)) {
        text.AddText(a < b ? FormatString("%d-%d", a, b) : FormatString("%d", a));
    }
    return text.text;
}

SET_OF_SMALL_INTS SingleLayerSet(int layer) {
    SET_OF_SMALL_INTS set;
    set.Set(layer & 0xFF, true);
    return set;
}

SET_OF_SMALL_INTS LayerSetOfTypes(std::initializer_list<int> types) {
    return LayerSetOfTypeList(std::vector<int>(types));
}

SET_OF_SMALL_INTS LayerSetOfTypeList(const std::vector<int>& types) {
    return LayerSetWhere([&](int layer) {
        return std::find(types.begin(), types.end(), LayerDesc(layer).cfg.type) != types.end();
    });
}

SET_OF_SMALL_INTS LayerSetFromNumbers(const std::vector<int>& numbers) {
    SET_OF_SMALL_INTS set;
    for (const int n : numbers) {
        set.Set(n, true);
    }
    return set;
}

SET_OF_SMALL_INTS LayersOnBoardLayers(const SET_OF_SMALL_INTS& boardLayers) {
    SET_OF_SMALL_INTS probe = boardLayers;
    return LayerSetWhere([&](int layer) {
        // Next finds the nearest member above n, so starting one below the board number and
        // landing on it proves membership. BoardLayersOfLayers and SetPickedLayers use the same
        // test.
        int n = LayerDesc(layer).cfg.bnum - 1;
        return probe.Next(n) && n == LayerDesc(layer).cfg.bnum;
    });
}

SET_OF_SMALL_INTS BoardLayersOfLayers(const SET_OF_SMALL_INTS& layers) {
    return BoardLayersWhere([&](int layer) {
        int n = layer - 1;
        return layers.Next(n) && n == layer;
    });
}

SET_OF_SMALL_INTS BoardLayerSetOf(const std::function<bool(int)>& pred) {
    return BoardLayersWhere(pred);
}

SET_OF_SMALL_INTS UsedBoardLayerSet() {
    return BoardLayersWhere([](int) { return true; });
}

SET_OF_SMALL_INTS SelectedLayerSet() {
    const ELEMENT_BANK& selected = Board().banks[kSelectedBank];
    return LayerSetWhere([&](int layer) {
        // The entry is that of the selected bank alone: data in the unselected bank doesn't count,
        // and neither does a hidden bank or entry.
        const LAYER_ENTRY& entry = selected.entries[static_cast<std::size_t>(layer)];
        return layer <= selected.highestUsedLayer && entry.count != 0 &&
               IsBankShown(kSelectedBank) && IsLayerEntryVisible(entry);
    });
}

int SetPickedLayers(const SET_OF_SMALL_INTS& set) {
    int count = 0;
    for (int layer = 255; layer >= 1; --layer) {
        int n = layer - 1;
        const bool member = set.Next(n) && n == layer;
        // Non-members are cleared as well as members set, so the set replaces the earlier pick and
        // does not add to it.
        SetLayerFlagBits(layer, member, kLayerPicked);
        count += member ? 1 : 0;
    }
    return count;
}

int ComputeActiveLayerRange() {
    ACTION_CONTEXT& action = Board().action;
    if (!AllLayersMode()) {
        action.firstActiveLayer = action.lastActiveLayer = CurrentLayer();
        return action.lastActiveLayer;
    }
    ComputeAllActiveLayerRange();
    return action.lastActiveLayer;
}

void ComputeAllActiveLayerRange() {
    ACTION_CONTEXT& action = Board().action;
    const int top = std::max(HighestUsedLayer(), 1);
    int first = 1;
    int last = top;
    // The ends close in on the outermost visible layers, and hidden ones between them stay in the
    // range: with 3 and 5 visible out of 8 it is {3, 5}. With none visible, first climbs to top
    // and last stays there, giving {top, top}.
    while (!IsVisible(first) && first < top) {
        ++first;
    }
    while (!IsVisible(last) && first < last) {
        --last;
    }
    action.firstActiveLayer = first;
    action.lastActiveLayer = last;
}

bool NextPickedLayer(LAYER_ITERATOR& it) {
    return StepIterator(it, IsLayerPicked);
}

bool NextLayerWithData(LAYER_ITERATOR& it) {
    return StepIterator(it, LayerHasData);
}

bool NextVisibleLayer(LAYER_ITERATOR& it) {
    return StepIterator(it, IsVisible);
}

bool NextShownLayer(LAYER_ITERATOR& it) {
    return StepIterator(it, IsLayerShown);
}

bool NextShownOnCurrentBoardLayer(LAYER_ITERATOR& it) {
    const int board = BoardViewService().CurrentBoardLayer();
    return StepIterator(it, [board](int layer) {
        return LayerDesc(layer).cfg.bnum == board && IsLayerShown(layer);
    });
}

int NextActiveOrShownLayer(LAYER_ITERATOR& it, bool active) {
    return StepIterator(it, active ? IsLayerActive : IsLayerShown) ? it.current : 0;
}

void InitActiveLayerIterator(LAYER_ITERATOR& it, int bank) {
    if (!AllLayersMode()) {
        // Current starts one below last, so the first Next call tries the current layer and the
        // second one ends.
        it = {CurrentLayer(), CurrentLayer() - 1};
        return;
    }
    const int top =
        bank >= static_cast<int>(kBankCount)
            ? HighestUsedLayer()
            : Board().banks[BankIndex(static_cast<std::uint32_t>(bank))].highestUsedLayer;
    it = {top, 0};
}

IntRange CopperLayerRange() {
    const int top = HighestUsedLayer();
    IntRange range{1, top};
    // Bounded by top before the type is looked up. With no copper layer, first ends at top + 1
    // while last stays at top, an empty range such as {9, 8}.
    while (range.first <= top && !IsCopperLayerType(LayerDesc(range.first).cfg.type)) {
        ++range.first;
    }
    while (range.last >= range.first && !IsCopperLayerType(LayerDesc(range.last).cfg.type)) {
        --range.last;
    }
    return range;
}

int FindOrAssignLayerByName(std::string_view name, int start) {
    for (int layer = 1; layer <= 254; ++layer) {
        if (LayerDesc(layer).name == name) {
            SetLayerFlagBits(layer, true, kLayerVisible);
            return layer;
        }
    }
    const int layer = FirstEmptyLayerFrom(start);
    // FirstEmptyLayerFrom can come back with a layer in use, which here means that none was free;
    // the test keeps that layer from being renamed.
    if (LayerHasData(layer)) {
        ReportError(kErrTooManyLayers, 255);
        return 0;
    }
    AssignLayerNameText(WritableLayerDesc(layer), name);
    SetLayerType(layer, 33);
    SetLayerFlagBits(layer, true, kLayerVisible);
    return layer;
}

lRECT GetLayerSetExtent(const SET_OF_SMALL_INTS& set, bool withAperture, bool allSublayers) {
    lRECT box = kEmptyRect;
    for (int layer = 0; set.Next(layer);) {
        for (std::size_t bank = kUnselectedBank; bank <= kSelectedBank; ++bank) {
            box.Include(GetLayerEntryExtent(
                Board().banks[bank].entries[static_cast<std::size_t>(layer & 0xFF)], withAperture,
                true, allSublayers));
        }
    }
    constexpr std::int64_t kFar = 1000000000;
    // Widened first: a box grown to the coordinate limits holds INT32_MIN.
    const auto far = [](std::int32_t v) { return std::abs(std::int64_t{v}) > kFar; };
    // One coordinate past the limit discards the whole box, not just that side; exactly
    // 1,000,000,000 still passes.
    if (box.IsInverted() || far(box.minx) || far(box.miny) || far(box.maxx) || far(box.maxy)) {
        return {0, 0, 0, 0};
    }
    return box;
}

FLASH_FOOTPRINT GetFlashFootprintAt(const REGION& region, lPOINT point) {
    const DC_SHAPE& shape = BoardDCodes().Record(region.dcode).shape;
    const std::uint8_t kind = shape.VisibleKind();
    FLASH_FOOTPRINT footprint;
    footprint.centre = point;
    footprint.round = kind == kShapeRound || kind == kShapeTool ||
                      ((kind == kShapeObround || kind == kShapeBullet) && shape.y == 0);
    if (footprint.round) {
        const SHAPE_EXTENT extent = GetShapeExtent(shape, true);
        // Rounded up, so the box isn't smaller than the shape: size 5 gives radius 3 and a box 6
        // wide, size 4 gives radius 2.
        footprint.radius = (std::max(extent.width, extent.height) + 1) / 2;
        footprint.box = {point.x - footprint.radius, point.y - footprint.radius,
                         point.x + footprint.radius, point.y + footprint.radius};
    } else {
        const lRECT box = GetShapeBox(shape, true);
        footprint.box = {box.minx + point.x, box.miny + point.y, box.maxx + point.x,
                         box.maxy + point.y};
    }
    return footprint;
}

FLASH_FOOTPRINT GetFlashFootprint(const DBP& flash) {
    // The cast is unchecked: flash must refer to a flash element with its region set.
    return GetFlashFootprintAt(*flash.region,
                               static_cast<const FLASH_RECORD*>(flash.element)->point);
}

} // namespace kv
