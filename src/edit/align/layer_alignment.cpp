/*
 * Moves whole board layers so that they line up: drill layers onto copper, one data set onto
 * another, layers into a frame, or shown layers onto a common point or a guide element. The
 * operations work out one displacement per layer and hand it to the layer-move functions, mostly
 * through a LayerOffsets table whose unfilled entries mean that a layer has no offset. In
 * AlignVisibleLayers that table first holds reference points and is then turned into
 * displacements. Centring instead passes its result through `Board().moveOffset`, which has to be
 * read before the next centring call.
 */
#include "edit/align/layer_alignment.hpp"

#include "board/dcodes/aperture_shapes.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/walks/board_extents.hpp"
#include "board/walks/board_walks.hpp"
#include "edit/align/pad_matching.hpp"
#include "edit/layer_moves.hpp"
#include "edit/remembered_options.hpp"
#include "edit/selection_centring.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/layer_types.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/text/format.hpp"
#include "geometry/arcs/arc.hpp"

#include <functional>
#include <map>
#include <vector>

namespace kv {

namespace {

// The two layer types that can serve as the copper reference for drill alignment; its error text
// calls them CPU and CPL.
constexpr int kTypeCopperUpper = 5;
constexpr int kTypeCopperLower = 6;

// Tests layers 1 to 255 and returns the matches in ascending order. Callers rely on that order:
// the first entry is taken as the lowest shown layer, and AlignNutToRef expects its reference
// drill before the tested one.
std::vector<int> ShownLayersWhere(const std::function<bool(int)>& pass) {
    std::vector<int> layers;
    for (int layer = 1; layer < 256; ++layer) {
        if (IsLayerShown(layer) && pass(layer)) {
            layers.push_back(layer);
        }
    }
    return layers;
}

int LayerType(int layer) {
    return LayerDesc(layer).cfg.type;
}

std::string PointInParentheses(lPOINT p) {
    return "(" + FormatPointInUnits(p.x, p.y, ", ", false) + ")";
}

// Both banks, shown elements only.
lRECT ShownLayerBox(int layer) {
    // Callers test the result with `IsInverted()` before they centre on it, since a layer may have
    // nothing to show.
    return GetBoardExtent(true, true, true, layer);
}

// Writable access to a layer's entry, which is a reference point or a displacement depending on
// the stage of the operation.
lPOINT& Entry(LayerOffsets& table, int layer) {
    return table.offsets[static_cast<std::size_t>(layer)];
}

// The records of the layer's shown REGIONs of both banks (or the selected
// one), with the current element descriptor set to each.
void ForEachShownRecord(int layer, bool selectedOnly,
                        const std::function<void(const REGION&, const ELEMENT_RECORD&)>& fn) {
    for (const std::uint32_t bank : {kUnselectedBank, kSelectedBank}) {
        if (selectedOnly && bank != kSelectedBank) {
            continue;
        }
        for (const SUBLAYER* s = BankLayerEntry(bank, layer).first; s != nullptr; s = s->next) {
            for (REGION* region = s->chain; region != nullptr; region = region->next) {
                // Blocks and hidden REGIONs are passed over whole, so the callbacks need no
                // visibility test of their own.
                if (IsBlockKind(region->kind) || !IsRegionShown(region)) {
                    continue;
                }
                for (ELEMENT_RECORD* r = region->records; r != nullptr; r = r->next) {
                    fn(*region, *r);
                }
            }
        }
    }
}

// Squares are enough to compare distances, so no root is taken. The first operand is widened
// before subtracting, because a difference can exceed 32 bits: 1,500,000,000 minus -1,000,000,000
// is 2,500,000,000.
std::int64_t SquaredDistance(lPOINT a, lPOINT b) {
    const std::int64_t dx = std::int64_t{a.x} - b.x;
    const std::int64_t dy = std::int64_t{a.y} - b.y;
    return dx * dx + dy * dy;
}

// Y grows upwards here, so the upper corners take maxy. The lower left corner is also the result
// for a value outside the enum.
lPOINT CornerOf(const lRECT& box, AlignCorner corner) {
    switch (corner) {
    case AlignCorner::kUpperRight:
        return {box.maxx, box.maxy};
    case AlignCorner::kLowerRight:
        return {box.maxx, box.miny};
    case AlignCorner::kUpperLeft:
        return {box.minx, box.maxy};
    case AlignCorner::kLowerLeft:
        break;
    }
    return {box.minx, box.miny};
}

// The layer's pad, or trace end, nearest the corner of its box.
void OfferCornerPoints(LayerOffsets& table, int layer, const ALIGN_VISIBLE_OPTIONS& options) {
    const lPOINT corner = CornerOf(ShownLayerBox(layer), options.corner);
    // Negative when the newcomer is nearer the corner than the held point, positive when it is
    // farther, zero on a tie. With the corner at (100,100), a newcomer at (90,100) scores 100
    // against 400 for a held point at (100,80), which gives -1.
    const OfferComparison nearer = [corner](lPOINT newcomer, lPOINT held) {
        const std::int64_t a = SquaredDistance(newcomer, corner);
        const std::int64_t b = SquaredDistance(held, corner);
        return a < b ? -1 : (a > b ? 1 : 0);
    };
    // Pads offer their flash point; otherwise both ends of each straight and arc are offered, and
    // other kinds are ignored.
    const bool pads = options.method == AlignMethod::kPadAtCorner;
    ForEachShownRecord(layer, false, [&](const REGION& region, const ELEMENT_RECORD& r) {
        if (pads && region.kind == kFlash) {
            OfferLayerPoint(table, layer, static_cast<const FLASH_RECORD&>(r).point, nearer);
        } else if (!pads && region.kind == kStraight) {
            const END_PTS& s = static_cast<const STRAIGHT_RECORD&>(r).segment;
            OfferLayerPoint(table, layer, s.start, nearer);
            OfferLayerPoint(table, layer, s.end, nearer);
        } else if (!pads && region.kind == kArc) {
            // Works on a copy, because MakeAbsolute changes the arc and the record must stay as it
            // is. The ends are read only after that call.
            lARC arc = static_cast<const ARC_RECORD&>(r).arc;
            arc.MakeAbsolute();
            OfferLayerPoint(table, layer, arc.start, nearer);
            OfferLayerPoint(table, layer, arc.end, nearer);
        }
    });
}

// False, with error 179 shown, when a layer holds two selected elements.
bool OfferSelectedAnchors(LayerOffsets& table, const std::vector<int>& layers) {
    for (const int layer : layers) {
        int selected = 0;
        ForEachShownRecord(layer, true, [&](const REGION& region, const ELEMENT_RECORD& r) {
            // The first selected element supplies the anchor; later ones are only counted, for the
            // test below. A layer without a selected element leaves its entry unfilled, which is
            // not an error at this point.
            if (++selected == 1) {
                Entry(table, layer) = GetElementAnchor(
                    DBP{const_cast<REGION*>(&region), const_cast<ELEMENT_RECORD*>(&r)});
            }
        });
        if (selected > 1) {
            ReportError(kErrMoreThanOneSelectedInLayer, layer);
            return false;
        }
    }
    return true;
}

// The point most layers share, else the current layer's, else the first's.
lPOINT CommonReferencePoint(const LayerOffsets& table, const std::vector<int>& layers) {
    std::map<std::pair<std::int32_t, std::int32_t>, int> uses;
    lPOINT best{};
    // Starting at 1 means that a point must be shared by at least two layers to win. On a tie the
    // point that reaches the count first stays: for layers at A, B, B, A the result is B, since
    // A's second use does not exceed 2.
    int most = 1;
    for (const int layer : layers) {
        const lPOINT p = table.offsets[static_cast<std::size_t>(layer)];
        if (!IsOffsetFilled(p)) {
            continue;
        }
        const int n = ++uses[{p.x, p.y}];
        if (n > most) {
            most = n;
            best = p;
        }
    }
    if (most > 1) {
        return best;
    }
    // The mask keeps the index within the table's 256 entries.
    const lPOINT current = table.offsets[static_cast<std::size_t>(CurrentLayer() & 0xFF)];
    if (IsOffsetFilled(current)) {
        return current;
    }
    for (const int layer : layers) {
        if (IsOffsetFilled(table.offsets[static_cast<std::size_t>(layer)])) {
            return table.offsets[static_cast<std::size_t>(layer)];
        }
    }
    // Reached only when no entry is filled; AlignVisibleLayers rules that out by requiring two
    // filled points first.
    return {};
}

// The one selected element that guides method 3, its point and its REGION.
struct GUIDE {
    // Null marks a selected element whose kind cannot serve as a guide.
    const REGION* region = nullptr;
    lPOINT point{};
    int layer = 0;
};

// Gathers the selected elements of all layers before judging them, so the count is tested first
// and the kind second. An unsuitable element still counts: selected beside a good one, it gives
// the message about more than one element.
std::optional<GUIDE> FindGuide() {
    std::vector<GUIDE> found;
    for (int layer = 1; layer < 256; ++layer) {
        ForEachShownRecord(layer, true, [&](const REGION& region, const ELEMENT_RECORD& r) {
            found.push_back({&region, {}, layer});
            GUIDE& guide = found.back();
            // Traces guide by their start, regions by the centre of their box and routing paths by
            // their first point.
            switch (region.kind) {
            case kFlash:
                guide.point = static_cast<const FLASH_RECORD&>(r).point;
                break;
            case kStraight:
                guide.point = static_cast<const STRAIGHT_RECORD&>(r).segment.start;
                break;
            case kArc: {
                lARC arc = static_cast<const ARC_RECORD&>(r).arc;
                arc.MakeAbsolute();
                guide.point = arc.start;
                break;
            }
            case kRegionKind:
                guide.point = static_cast<const REGION_RECORD&>(r).group.BoxCentre();
                break;
            case kRoutingPath:
                guide.point = static_cast<const ROUTING_PATH_RECORD&>(r).path.path.PointOf(0);
                break;
            default:
                guide.region = nullptr;
                break;
            }
        });
    }
    if (found.size() != 1) {
        ErrorBoxText(std::string("For this operation you need to select one element ONLY,\n"
                                 "the guide element. Layers will be moved so that the closest\n"
                                 "elements that match (on the active layers) end up aligned\n"
                                 "to this guide.\n\n") +
                     (found.empty() ? "Currently there are no elements selected.\n"
                                    : "More than one element is currently selected.\n"));
        return std::nullopt;
    }
    if (found[0].region == nullptr) {
        ReportError(kErrGuideNotPrimitive);
        return std::nullopt;
    }
    return found[0];
}

// The kind must agree before the D-codes are compared in the way that `match` asks for.
bool MatchesGuide(const REGION& region, const REGION& guide, GuideMatch match) {
    if (region.kind != guide.kind) {
        return false;
    }
    // Such a value must not index the D-code table, so the two are compared directly; two elements
    // with the same out-of-range value match.
    if (region.dcode >= kMaxDCodes || guide.dcode >= kMaxDCodes) {
        return region.dcode == guide.dcode;
    }
    const DIX_DESC& a = BoardDCodes().Record(region.dcode);
    const DIX_DESC& b = BoardDCodes().Record(guide.dcode);
    switch (match) {
    case GuideMatch::kDCodeNumber:
        return a.number == b.number;
    case GuideMatch::kShapeType:
        return a.shape.VisibleKind() == b.shape.VisibleKind();
    case GuideMatch::kShapeTypeAndSize:
        break;
    }
    return ShapesEqual(a.shape, b.shape, 0.01);
}

// Each layer but the guide's moves its nearest match onto the guide point.
bool GuideDisplacements(LayerOffsets& table, const std::vector<int>& layers,
                        const ALIGN_VISIBLE_OPTIONS& options) {
    const std::optional<GUIDE> guide = FindGuide();
    if (!guide) {
        return false;
    }
    for (const int layer : layers) {
        if (layer == guide->layer) {
            continue;
        }
        // Negative means no match yet, so the first match is taken at whatever distance; after
        // that only a strictly nearer one replaces it.
        std::int64_t best = -1;
        ForEachShownRecord(layer, false, [&](const REGION& region, const ELEMENT_RECORD& r) {
            if (!MatchesGuide(region, *guide->region, options.match)) {
                return;
            }
            const lPOINT at = GetElementAnchor(
                DBP{const_cast<REGION*>(&region), const_cast<ELEMENT_RECORD*>(&r)});
            const std::int64_t d = SquaredDistance(at, guide->point);
            if (best < 0 || d < best) {
                best = d;
                // This is already a displacement, not a point: with the guide at (500,300) and a
                // match at (480,310) the layer moves by (20,-10). A layer without a match keeps
                // its unfilled entry.
                Entry(table, layer) = guide->point - at;
            }
        });
    }
    return true;
}

} // namespace

DRILL_ALIGNMENT AlignDrillLayersToComponentLayer(std::int32_t tolerance) {
    // Recorded ahead of the checks, so a run that stops for want of layers is in the macro as
    // well.
    FileService().RecordMacroStatementCode(kMacroAutoAlignDrillLayer, {tolerance, std::string()});
    DRILL_ALIGNMENT result;
    // These four types count as plated drills here, while AlignNutToRef accepts only 2 and 135.
    const std::vector<int> drills = ShownLayersWhere([](int layer) {
        const int type = LayerType(layer);
        return type == 2 || type == 3 || type == 135 || type == 137;
    });
    if (drills.empty()) {
        ErrorBoxText("There are no visible plated drill layers");
        return result;
    }
    const std::vector<int> coppers = ShownLayersWhere([](int layer) {
        return LayerType(layer) == kTypeCopperUpper || LayerType(layer) == kTypeCopperLower;
    });
    if (coppers.empty()) {
        ErrorBoxText("There are no visible component layers (CPU or CPL)");
        return result;
    }
    const auto flashes = [](int layer) {
        return Board().layerKindCounts[static_cast<std::size_t>(layer)][kFlash];
    };
    // The size test comes first because `coppers[1]` may not exist. Equal flash counts keep the
    // lower-numbered layer: 40 against 40 stays with the first, 40 against 55 takes the second.
    const int reference =
        coppers.size() > 1 && flashes(coppers[1]) > flashes(coppers[0]) ? coppers[1] : coppers[0];
    LayerOffsets table = EmptyLayerOffsets();
    for (const int drill : drills) {
        std::string message;
        // Overwritten on each pass, so after the loop it tells the outcome of the last drill layer
        // only.
        result.last = AlignLayerToLayer(drill, reference, tolerance, message);
        const std::string name =
            FormatString("%d (%s)", drill, LayerTypeAbbreviation(LayerType(drill)));
        if (!result.last) {
            // A layer that fails or is already aligned only adds a line to the report; its entry
            // stays unfilled and the loop goes on with the next one.
            result.results +=
                FormatString("Cannot automatically align layer %s to layer %d.\n%s.\n", name,
                             reference, message);
        } else if (*result.last == lPOINT{0, 0}) {
            result.results +=
                FormatString("Layer %s is already aligned with layer %d\n", name, reference);
        } else {
            result.results +=
                FormatString("Layer %s moved by %s\n", name, PointInParentheses(*result.last));
            Entry(table, drill) = *result.last;
        }
    }
    // When the last drill layer found no match, the remembered displacement stays as it was, even
    // if earlier layers matched.
    if (result.last) {
        RememberedOptions().moveLayersDisplacement = *result.last;
    }
    MoveLayersByTable(table);
    // Means that the alignment was attempted, not that any layer moved.
    result.ran = true;
    return result;
}

bool AlignNutToRef(int firstTestLayer) {
    const std::vector<int> drills = ShownLayersWhere(
        [](int layer) { return LayerType(layer) == 2 || LayerType(layer) == 135; });
    // Exactly two drill layers must be shown, one on each side of firstTestLayer. With 20 as the
    // first test layer, 4 and 23 pass, while 4 and 9 or 22 and 25 do not. The ascending order
    // makes `drills[0]` the reference.
    if (drills.size() != 2 || drills[0] >= firstTestLayer || drills[1] < firstTestLayer) {
        ErrorBoxText("Could not find a drill layer in both REF and NUT");
        return false;
    }
    std::string message;
    // The tolerance is a tenth of a mil in database units. The first argument is the layer to be
    // moved, the second the one it is laid on.
    const std::optional<lPOINT> d =
        AlignLayerToLayer(drills[1], drills[0], RoundToInt(UnitsPerMil() * 0.1), message);
    if (!d) {
        ErrorBoxText(FormatString(
            "Cannot automatically align layer %d to layer %d.\n%s.\nPlease use one of the manual "
            "methods.",
            drills[1], drills[0], message));
        return false;
    }
    // Returns false here too, because nothing is moved.
    if (*d == lPOINT{0, 0}) {
        StatusMessage("REF is already aligned (using layers %d and %d)", drills[0], drills[1]);
        return false;
    }
    RememberedOptions().moveLayersDisplacement = *d;
    // The tested drill layer is itself at or above firstTestLayer, so it joins the set and moves
    // with the others.
    SET_OF_SMALL_INTS moved;
    for (const int layer : ShownLayersWhere([&](int layer) { return layer >= firstTestLayer; })) {
        moved.Set(layer, true);
    }
    return MoveLayersBy(*d, moved);
}

bool CenterLayers(const lRECT& frame, int first, int last, bool together) {
    if (together) {
        // The group's box takes in every shown layer that is not scratch, also those outside
        // first..last, although only that range is moved afterwards.
        lRECT box = kEmptyRect;
        for (int layer = 1; layer < 256; ++layer) {
            if (IsLayerShown(layer) && (LayerDesc(layer).cfg.state & kLayerScratch) == 0) {
                box.Include(ShownLayerBox(layer));
            }
        }
        if (box.IsInverted()) {
            return false;
        }
        // False means that there is nothing to move; on success the displacement is left in
        // `Board().moveOffset`.
        if (!CentreSelectionInFrame(frame, box)) {
            SetStatusText("Nothing moved");
            return false;
        }
        return MoveLayersInRange(first, last);
    }
    LayerOffsets table = EmptyLayerOffsets();
    for (int layer = first; layer <= last; ++layer) {
        const lRECT box = ShownLayerBox(layer);
        // The box is tested before the centring call, so hidden and empty layers keep their
        // unfilled entries. Each successful call overwrites moveOffset, hence the copy into the
        // table at once; the moves themselves follow in one go after the loop.
        if (IsLayerShown(layer) && !box.IsInverted() && CentreSelectionInFrame(frame, box)) {
            Entry(table, layer) = Board().moveOffset;
        }
    }
    return MoveLayersByTable(table);
}

bool CentreCurrentLayer() {
    const int current = CurrentLayer();
    const lRECT box = ShownLayerBox(current);
    if (box.IsInverted()) {
        ReportError(kErrNoVisibleInCurrentLayer, current);
        return false;
    }
    lRECT others = kEmptyRect;
    for (const int layer : ShownLayersWhere([current](int layer) { return layer != current; })) {
        others.Include(ShownLayerBox(layer));
    }
    if (others.IsInverted()) {
        ReportError(kErrNoVisibleInOtherLayers);
        return false;
    }
    // The joint box of the other layers acts as the frame. Equal centres do not imply equal boxes:
    // 0..10 and -5..15 both centre on 5, which is the case that the longer status text reports.
    if (!CentreSelectionInFrame(others, box)) {
        SetStatusText(std::string("Current layer is already centered") +
                      (box == others ? "" : " (but boundaries are different)"));
        return false;
    }
    return MoveLayersBy(Board().moveOffset, SingleLayerSet(current));
}

bool AlignVisibleLayers(const ALIGN_VISIBLE_OPTIONS& options) {
    const std::vector<int> shown = ShownLayersWhere([](int) { return true; });
    if (shown.size() < 2) {
        ErrorBoxText("At least 2 layers need to be visible");
        return false;
    }
    LayerOffsets table = EmptyLayerOffsets();
    // The guide method fills the table with displacements directly, so it skips the point counting
    // and conversion of the other branch.
    if (options.method == AlignMethod::kClosestToGuide) {
        if (!GuideDisplacements(table, shown, options)) {
            return false;
        }
    } else {
        if (options.method == AlignMethod::kSelectedElementInEachLayer) {
            if (!OfferSelectedAnchors(table, shown)) {
                return false;
            }
        } else {
            for (const int layer : shown) {
                OfferCornerPoints(table, layer, options);
            }
        }
        int found = 0;
        for (const int layer : shown) {
            found += IsOffsetFilled(Entry(table, layer)) ? 1 : 0;
        }
        if (found < 2) {
            // Indexed by the method's value, 0 to 2; the guide method, 3, never gets here.
            static constexpr const char* kWhat[] = {"pad", "trace", "element"};
            ErrorBoxText(FormatString("Could not find reference elements.\nThis operation needs "
                                      "one reference %s per layer.",
                                      kWhat[static_cast<int>(options.method)]));
            return false;
        }
        const lPOINT target = CommonReferencePoint(table, shown);
        // Copied before the conversion overwrites the table, since the loop below must still know
        // which layers had a point.
        const LayerOffsets points = table;
        PointsToDisplacements(table, target);
        // Layers without a point stay, and so do hidden ones.
        for (int layer = 0; layer < 256; ++layer) {
            if (!IsOffsetFilled(points.offsets[static_cast<std::size_t>(layer)])) {
                Entry(table, layer) = EmptyLayerOffsets().offsets[0];
            }
        }
    }
    // Runs on finished displacements, for all methods alike; kAuto leaves them unchanged.
    // `shown.front()` is the lowest layer because the list is ascending.
    if (options.fixed == FixedLayer::kLowestLayer) {
        MakeRelativeToLayer(table, shown.front());
    } else if (options.fixed == FixedLayer::kCurrentLayer) {
        MakeRelativeToLayer(table, CurrentLayer());
    }
    return MoveLayersByTable(table);
}

} // namespace kv
