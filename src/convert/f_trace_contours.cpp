#include "convert/f_trace_contours.hpp"

#include "board/dcodes/aperture_shape.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/elements/element_edges.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/walks/selection_walk.hpp"
#include "convert/draw_splitting.hpp"
#include "convert/f_trace_walk.hpp"
#include "convert/result_edges.hpp"
#include "convert/store_order.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/reporting/abort_guard.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/reporting/progress.hpp"
#include "geometry/polygon/edge_list.hpp"
#include "geometry/polygon/grouping.hpp"
#include "geometry/polygon/medial_axis.hpp"
#include "geometry/polygon/offset.hpp"
#include "geometry/polygon/self_crossings.hpp"
#include "geometry/records/poly_group.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace kv {

namespace {

// Progress and the abort key are looked at on every eighth contour.
constexpr std::int32_t kContourProgressStride = 8;
// The F classes, traced apart.
constexpr int kFClasses = 3;
// Offsets of a resized loop keep their corners sharp.
constexpr bool kSharpCorners = true;

const DC_SHAPE& ShapeOf(const REGION& region) {
    return BoardDCodes().Record(region.dcode).shape;
}

bool IsDrawRegion(const REGION& region) {
    return region.kind == kStraight || region.kind == kArc;
}

bool IsFTrace(const REGION& region) {
    return IsDrawRegion(region) && ShapeOf(region).kind == kShapePolygon;
}

template <typename Fn>
void ForEachShownSelectedEntry(Fn&& fn) {
    ELEMENT_BANK& bank = Board().banks[kSelectedBank];
    for (int layer = 1; layer <= bank.highestUsedLayer; ++layer) {
        LAYER_ENTRY& entry = bank.entries[static_cast<std::size_t>(layer)];
        if (entry.first != nullptr && IsLayerShown(layer)) {
            fn(entry);
        }
    }
}

std::vector<DBP> DrawsOf(SUBLAYER& sublayer, const TracedRegionTest& test) {
    std::vector<DBP> draws;
    for (REGION* region = sublayer.chain; region != nullptr; region = region->next) {
        if (IsDrawRegion(*region) && test(*region)) {
            for (ELEMENT_RECORD* record = region->records; record != nullptr;
                 record = record->next) {
                draws.push_back({region, record});
            }
        }
    }
    return draws;
}

void AppendAsGroups(GroupListPtr& results, std::vector<TRACED_CONTOUR>& contours) {
    for (TRACED_CONTOUR& contour : contours) {
        auto* group = new lPOLYGROUP(std::move(contour.poly));
        group->next = results.release();
        results.reset(group);
    }
}

// The contours, each split where it crosses itself, grouped into outlines
// with their holes. A plain contour has no crossing to split at: the walk's
// test is the one the split starts with.
void NestContours(F_TO_POLYGONS& options, std::vector<TRACED_CONTOUR>& contours) {
    for (TRACED_CONTOUR& contour : contours) {
        const lPOLYGROUP whole(std::move(contour.poly));
        GroupListPtr pieces =
            contour.plain ? GroupListPtr(new lPOLYGROUP(whole)) : SplitGroupAtSelfCrossings(whole);
        while (lPOLYGROUP* piece = pieces.release()) {
            pieces.reset(piece->next);
            piece->next = options.results.release();
            options.results.reset(piece);
        }
    }
    GroupPolygons(options.results, static_cast<GROUPING_MODE>(options.holeMode), false);
}

// A sub-layer's polygons, filed once the draws are gone: a walk that fails
// gives back what the work banks hold.
struct TRACED_POLYGONS {
    POSITION position;
    GroupListPtr groups;
};

// The records of a list of draws, looked up by address in an open-addressed
// table at most half full: no node per draw, no sort, and a look-up touches
// one or two slots where a binary search over millions touches twenty.
class RECORD_ADDRESSES {
public:
    explicit RECORD_ADDRESSES(const std::vector<DBP>& draws) {
        while ((std::size_t{1} << bits_) < 2 * draws.size()) {
            ++bits_;
        }
        slots_.assign(std::size_t{1} << bits_, nullptr);
        for (const DBP& draw : draws) {
            std::size_t at = SlotOf(draw.element);
            while (slots_[at] != nullptr && slots_[at] != draw.element) {
                at = (at + 1) & (slots_.size() - 1);
            }
            slots_[at] = draw.element;
        }
    }

    bool Contains(const ELEMENT_RECORD* record) const {
        for (std::size_t at = SlotOf(record); slots_[at] != nullptr;
             at = (at + 1) & (slots_.size() - 1)) {
            if (slots_[at] == record) {
                return true;
            }
        }
        return false;
    }

private:
    // Fibonacci hashing of the address: the top bits of its product.
    std::size_t SlotOf(const ELEMENT_RECORD* record) const {
        constexpr std::uint64_t kGolden = 0x9E3779B97F4A7C15ULL;
        const auto address = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(record));
        return static_cast<std::size_t>((address * kGolden) >> (64 - bits_));
    }

    int bits_ = 1;
    std::vector<const ELEMENT_RECORD*> slots_;
};

// The listed selected draws deleted with undo; their number. A failed
// deletion walk has reported itself and taken itself back; the command then
// ends as cancelled, so that the take-back of the step is silent about it.
// The walk asks about every selected draw, by record address, which needs
// no store order.
int DeleteDraws(const std::vector<DBP>& draws) {
    if (draws.empty()) {
        return 0;
    }
    const RECORD_ADDRESSES records(draws);
    const int deleted = DeleteSelectedElementsWhere(
        [&records](const DBP& element) { return records.Contains(element.element); });
    if (deleted < 0) {
        ThrowUserCancel();
    }
    return deleted;
}

} // namespace

// The selected draws of every shown layer broken where they cross, so that
// a walk can turn there: the pieces are committed with undo before the
// crossed draws are deleted, so that a failure later in the step takes both
// back in order.
void SplitSelectedDrawsAtOverlaps() {
    std::vector<DBP> crossed;
    ForEachShownSelectedEntry([&](LAYER_ENTRY& entry) {
        std::vector<DBP> listed;
        for (SUBLAYER* sublayer = entry.first; sublayer != nullptr; sublayer = sublayer->next) {
            const std::vector<DBP> some = DrawsOf(*sublayer, [](const REGION&) { return true; });
            listed.insert(listed.end(), some.begin(), some.end());
        }
        // Edges are large: the list is sized once, not grown.
        std::vector<EDGE> draws;
        draws.reserve(listed.size());
        for (const DBP& draw : listed) {
            EDGE edge = MakeElementEdge(draw);
            if (!(edge.edge.IsArc() && edge.edge.IsFullCircle())) {
                draws.push_back(std::move(edge));
            }
        }
        EdgeList pieces;
        const std::vector<DBP> split = SplitAtIntersections(pieces, draws);
        AddResultEdges(pieces, kNewSelectedBank);
        crossed.insert(crossed.end(), split.begin(), split.end());
    });
    if (crossed.empty()) {
        return;
    }
    CommitWorkBanks(kUnselectedBank, kSelectedBank, true, false);
    DeleteDraws(crossed);
}

namespace {

// The closed contours of the listed draws (see TraceContoursInLayer).
std::vector<TRACED_CONTOUR> TraceContoursOfDraws(F_TO_POLYGONS& options, SUBLAYER& sublayer,
                                                 std::vector<DBP> listed) {
    std::vector<TRACED_CONTOUR> contours;
    std::vector<DBP> draws;
    std::vector<lPOLY_EDGE> edges;
    draws.reserve(listed.size());
    edges.reserve(listed.size());
    // Room for every draw on the removal list, grown geometrically.
    const std::size_t removals = options.removals.size() + listed.size();
    if (removals > options.removals.capacity()) {
        options.removals.reserve(std::max(removals, 2 * options.removals.capacity()));
    }
    for (const DBP& draw : listed) {
        const lPOLY_EDGE edge = MakeElementEdge(draw).edge;
        if (edge.IsArc() && edge.IsFullCircle()) {
            contours.push_back({CirclePolygon(edge.centre, edge.radius)});
            options.removals.push_back(draw);
        } else {
            draws.push_back(draw);
            edges.push_back(edge);
        }
    }
    if (draws.empty()) {
        return contours;
    }
    CONNECTED_DBP_TREE tree(std::move(draws), std::move(edges), options.tolerance.ToDatabaseSize(),
                            [&options](std::span<const DBP> walked, const lPOLY& contour) {
                                if (options.accept && !options.accept(contour)) {
                                    return false;
                                }
                                options.removals.insert(options.removals.end(), walked.begin(),
                                                        walked.end());
                                return true;
                            });
    const auto layer = static_cast<std::int32_t>(sublayer.ownerEntry->layer);
    for (std::int32_t calls = 1; tree.NextContour(options.smallestGap, options.openPoint, contours);
         ++calls) {
        if (calls % kContourProgressStride == 0 && ProgressIntervalElapsed()) {
            CheckUserAbort();
            if (options.progress) {
                ProgressText("Contours in layer %d: %d", layer, calls);
            }
        }
    }
    return contours;
}

// The draws of the first shown selected layer that the trace of a resize
// takes: any REGION, but all of one D-code.
TracedRegionTest OneDCode(std::optional<std::uint32_t>& dcode) {
    return [&dcode](const REGION& region) {
        if (dcode && *dcode != region.dcode) {
            ThrowError("Selection contains more than one D Code");
        }
        dcode = region.dcode;
        return true;
    };
}

void DrawEdges(const lPOLY& poly, const POSITION& position, std::uint32_t dcode) {
    poly.ForEachEdge([&](const lPOLY_EDGE& edge, std::int32_t) {
        OpenRegion(position, edge.IsArc() ? kArc : kStraight, dcode);
        if (edge.IsArc()) {
            lPOLY_EDGE clockwise = edge;
            clockwise.NormalizeDirection();
            lARC arc;
            arc = clockwise;
            AddArcElement(arc);
        } else {
            AddStraightElement(edge.EndPoints());
        }
        DiscardCurrentRegionIfEmpty();
    });
}

} // namespace

std::int32_t CountSelectedFTraces() {
    std::int32_t count = 0;
    ELEMENT_BANK& bank = Board().banks[kSelectedBank];
    for (int layer = 1; layer <= bank.highestUsedLayer; ++layer) {
        for (SUBLAYER* sublayer = bank.entries[static_cast<std::size_t>(layer)].first;
             sublayer != nullptr; sublayer = sublayer->next) {
            for (REGION* region = sublayer->chain; region != nullptr; region = region->next) {
                if (IsFTrace(*region)) {
                    for (ELEMENT_RECORD* record = region->records; record != nullptr;
                         record = record->next) {
                        ++count;
                    }
                }
            }
        }
    }
    return count;
}

std::vector<lPOLY> TraceContoursInLayer(F_TO_POLYGONS& options, SUBLAYER& sublayer,
                                        const TracedRegionTest& test) {
    std::vector<lPOLY> contours;
    for (TRACED_CONTOUR& contour :
         TraceContoursOfDraws(options, sublayer, DrawsOf(sublayer, test))) {
        contours.push_back(std::move(contour.poly));
    }
    return contours;
}

void ConvertSublayerFTraces(F_TO_POLYGONS& options, SUBLAYER& sublayer) {
    std::vector<TRACED_CONTOUR> contours;
    auto append = [&](std::vector<DBP> draws) {
        for (TRACED_CONTOUR& contour : TraceContoursOfDraws(options, sublayer, std::move(draws))) {
            contours.push_back(std::move(contour));
        }
    };
    if (options.anyZeroWidth) {
        append(DrawsOf(sublayer, [](const REGION& region) {
            const DC_SHAPE& shape = ShapeOf(region);
            return shape.x == 0 && shape.y == 0;
        }));
    } else {
        // Draws of different classes never join. One walk of the sub-layer
        // sorts the draws by class.
        std::array<std::vector<DBP>, kFClasses> classes;
        for (REGION* region = sublayer.chain; region != nullptr; region = region->next) {
            if (!IsFTrace(*region)) {
                continue;
            }
            const std::int32_t fClass = ShapeOf(*region).y;
            if (fClass < 0 || fClass >= kFClasses) {
                continue;
            }
            for (ELEMENT_RECORD* record = region->records; record != nullptr;
                 record = record->next) {
                classes[static_cast<std::size_t>(fClass)].push_back({region, record});
            }
        }
        for (std::vector<DBP>& draws : classes) {
            append(std::move(draws));
        }
    }
    if (options.nest) {
        NestContours(options, contours);
    } else {
        AppendAsGroups(options.results, contours);
    }
}

std::int32_t ConvertFTracesToPolygons(F_TO_POLYGONS& options) {
    options.results.reset();
    options.removals.clear();
    options.smallestGap = -1;
    options.openPoint = {kNoOpenCoordinate, kNoOpenCoordinate};
    options.progress = true;
    if (options.continueAtOverlap) {
        SplitSelectedDrawsAtOverlaps();
    }
    std::vector<TRACED_POLYGONS> traced;
    ForEachShownSelectedEntry([&](LAYER_ENTRY& entry) {
        for (SUBLAYER* sublayer = entry.first; sublayer != nullptr; sublayer = sublayer->next) {
            ConvertSublayerFTraces(options, *sublayer);
            if (options.results) {
                const auto layer = static_cast<std::int32_t>(entry.layer);
                traced.push_back(
                    {{kNewSelectedBank, layer, sublayer->number}, std::move(options.results)});
            }
        }
    });
    if (options.smallestGap >= 0 && options.autoset) {
        options.tolerance.SetFromDatabase(options.smallestGap);
    }
    SetStatusText("Removing F traces");
    const int removed = DeleteDraws(options.removals);
    options.removals.clear();
    for (TRACED_POLYGONS& polygons : traced) {
        OpenRegion(polygons.position, kRegionKind, kNoDCode);
        AddPolygonListElements(LENT_HEAD(polygons.groups));
    }
    return removed;
}

std::int32_t TraceSelectedSublayers(F_TO_POLYGONS& options, const TracedContoursSink& sink) {
    options.results.reset();
    options.removals.clear();
    ForEachShownSelectedEntry([&](LAYER_ENTRY& entry) {
        for (SUBLAYER* sublayer = entry.first; sublayer != nullptr; sublayer = sublayer->next) {
            ConvertSublayerFTraces(options, *sublayer);
            if (options.results) {
                sink({kNewSelectedBank, static_cast<std::int32_t>(entry.layer), sublayer->number},
                     std::move(options.results));
            }
        }
    });
    SetStatusText("Removing F traces");
    const int removed = DeleteDraws(options.removals);
    options.removals.clear();
    return removed;
}

std::int32_t ResizeFTraceContour(F_TO_POLYGONS& options, const DIM_OR_PERCENT& amount) {
    options.removals.clear();
    options.smallestGap = -1;
    LAYER_ENTRY* first = nullptr;
    ForEachShownSelectedEntry([&](LAYER_ENTRY& entry) {
        if (first == nullptr) {
            first = &entry;
        }
    });
    std::vector<lPOLY> contours;
    std::optional<std::uint32_t> dcode;
    SUBLAYER* traced = nullptr;
    for (SUBLAYER* sublayer = first != nullptr ? first->first : nullptr; sublayer != nullptr;
         sublayer = sublayer->next) {
        for (lPOLY& contour : TraceContoursInLayer(options, *sublayer, OneDCode(dcode))) {
            contours.push_back(std::move(contour));
            traced = sublayer;
        }
    }
    if (contours.empty()) {
        ThrowError("No closed contour found in selection");
    }
    if (contours.size() > 1) {
        ThrowError("Selection contains more than one closed contour");
    }
    GroupListPtr loop(new lPOLYGROUP(std::move(contours.front())));
    std::int32_t distance = 0;
    if (amount.isPercent) {
        const double radius = InscribedCircleOfPolyGroup(*loop).radius;
        distance = RoundToInt(2 * radius * amount.percent / 100);
    } else {
        distance = amount.ToDatabase(0);
    }
    OffsetPolygonList(loop, distance, kSharpCorners, nullptr);
    if (!loop || loop->next != nullptr || loop->polys == nullptr || loop->polys->next != nullptr) {
        ThrowError("Could not process selection");
    }
    // The sub-layer may go with its draws.
    const POSITION position{kNewUnselectedBank,
                            static_cast<std::int32_t>(traced->ownerEntry->layer), traced->number};
    // Nothing is drawn before the deletion, which may fail.
    DeleteDraws(options.removals);
    options.removals.clear();
    DrawEdges(*loop->polys, position, *dcode);
    CommitNewElements(true, false);
    return 1;
}

} // namespace kv
