/*
 * Keeps silkscreen clear of pads in two ways. ScratchSilkscreen leaves the silkscreen as it is and
 * adds clear polygons over it, made from the pads grown by the clearance; ClipSilkscreenTraces
 * cuts the traces themselves and replaces them with the pieces that stay outside. Both gather
 * elements through ForEachElement and search them with GROUP_SET, which finds candidates by box
 * before an exact test is made. New elements go to the work banks first and are committed in one
 * step at the end. A result of -1 means the command stopped before changing anything.
 */
#include "generate/clip/silkscreen_clipping.hpp"

#include "board/dcodes/aperture_shapes.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/elements/element_bbox.hpp"
#include "board/elements/element_outlines.hpp"
#include "board/elements/flash_pads.hpp"
#include "board/store/board_database.hpp"
#include "board/store/board_services.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/walks/action_loop.hpp"
#include "board/walks/sorted_dbp_list.hpp"
#include "foundation/element_banks.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/reporting/count_texts.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/messages.hpp"
#include "geometry/polygon/cut_outs.hpp"
#include "geometry/polygon/list_union.hpp"
#include "geometry/polygon/offset.hpp"
#include "geometry/polygon/pair_classification.hpp"
#include "geometry/polygon/polygon_probes.hpp"
#include "geometry/records/poly_lists.hpp"
#include "geometry/search/group_trees.hpp"
#include "geometry/search/quadtree.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

namespace kv {

namespace {

// The widest a sliver scratch grows its remnant.
constexpr std::int32_t kSliverGrowthLimit = 600;
// The growth is the shortest length divided by this, up to the limit: 3000 gives 200, while 12000
// would give 800 and is held at 600.
constexpr std::int32_t kSliverGrowthDivisor = 15;

const char* kSameLayers = "Pad and silk layers must be different";

using ElementVisit = std::function<void(REGION&, ELEMENT_RECORD&, std::int32_t sublayer)>;

// The top-level elements of the layer's bank, within the frame when asked.
void ForEachElement(std::uint32_t bank, std::uint32_t layer, const SILK_CLIP& clip,
                    const ElementVisit& visit) {
    // Read once for the whole walk. Without insideFrame the empty rectangle is never consulted.
    const lRECT frame = clip.insideFrame ? BoardViewService().FrameRect() : kEmptyRect;
    for (SUBLAYER* s = BankLayerEntry(bank, static_cast<int>(layer)).first; s != nullptr;
         s = s->next) {
        for (REGION* r = s->chain; r != nullptr; r = r->next) {
            // Starting from null skips the contents of block regions, so only elements that stand
            // directly in the layer are visited.
            for (ELEMENT_RECORD* e = IsBlockKind(r->kind) ? nullptr : r->records; e != nullptr;
                 e = e->next) {
                // The whole element has to lie in the frame; one that crosses its edge is left
                // out.
                if (!clip.insideFrame || ElementBBox({r, e}, true).IsInside(frame)) {
                    visit(*r, *e, s->number);
                }
            }
        }
    }
}

// Polygon groups with their edge trees and a tree of their boxes.
class GROUP_SET {
public:
    // A group whose trees cannot be built is dropped, so the set may hold fewer groups than it was
    // given.
    void Add(const lPOLYGROUP& group) {
        auto trees = std::make_unique<GROUP_EDGE_TREES>(group);
        if (trees->IsBuilt()) {
            groups_.push_back(std::move(trees));
        }
    }
    void AddList(const lPOLYGROUP* list) {
        for (const lPOLYGROUP* g = list; g != nullptr; g = g->next) {
            Add(*g);
        }
    }
    // Call this after the last Add and before the first AnyInBox. The tree stores positions in
    // groups_, so adding, removing or reordering groups afterwards makes it stale.
    void Index() {
        lRECT box = kEmptyRect;
        for (const auto& g : groups_) {
            box.Include(g->OutlinePoly()->box);
        }
        BuildOrClear(tree_, box, static_cast<std::int64_t>(groups_.size()), [this] {
            for (std::size_t i = 0; i < groups_.size(); ++i) {
                tree_.InsertBoxed(i, groups_[i]->OutlinePoly()->box);
            }
        });
    }
    // Until fn returns true; whether it did.
    template <typename Fn>
    bool AnyInBox(const lRECT& box, Fn fn) {
        // Only the boxes are compared here, so fn has to make the exact test. An fn that keeps
        // returning false is shown every candidate, which CutSegment uses to collect them.
        return VisitItemsInBox(tree_.root.get(), box,
                               [&](BBNODE<std::size_t>& node) { return fn(*groups_[node.item]); });
    }
    std::vector<std::unique_ptr<GROUP_EDGE_TREES>>& Groups() { return groups_; }

private:
    std::vector<std::unique_ptr<GROUP_EDGE_TREES>> groups_;
    QT1P<std::size_t> tree_;
};

bool Meets(GROUP_EDGE_TREES& a, GROUP_EDGE_TREES& b) {
    return GroupsTouchOrOverlap(*a.group, *b.group);
}

// ---- Scratches -------------------------------------------------------------

GroupListPtr OutlinesOf(std::uint32_t layer, const SILK_CLIP& clip) {
    GroupListPtr all;
    const ShapeCachePassScope shapes;
    // Selected elements count too, unlike in the trace clipping, which reads the unselected bank
    // alone.
    for (const std::uint32_t bank : {kUnselectedBank, kSelectedBank}) {
        ForEachElement(bank, layer, clip, [&all](REGION& r, ELEMENT_RECORD& e, std::int32_t) {
            if (CanElementBePolygon(r)) {
                GroupListPtr groups = ElementToPolyGroups({&r, &e});
                LinkChainInFront(all, std::move(groups));
            }
        });
    }
    return all;
}

// The next clear sub-layer number after the layer's last, in either bank.
std::int32_t NextScratchSublayer(std::uint32_t layer) {
    std::int32_t last = 0;
    for (const std::uint32_t bank : {kUnselectedBank, kSelectedBank}) {
        const SUBLAYER* s = BankLayerEntry(bank, static_cast<int>(layer)).last;
        if (s != nullptr) {
            last = std::max(last, s->number);
        }
    }
    // Gives the next even number above the last: 0 becomes 2, 1 becomes 2, 2 becomes 4 and 3
    // becomes 4. Being above the last one, the scratches get a sub-layer of their own after all
    // existing silkscreen.
    return last + 2 - (last & 1);
}

// Grows the pads, keeps those that meet silkscreen, and adds them as clear polygons. When a
// shortest length is set, it also covers the small remnants the pads leave behind. Returns what
// the commit reports, or 0 when no pad interferes.
int AddScratches(const SILK_CLIP& clip) {
    GROUP_SET silk;
    GroupListPtr silkOutlines = OutlinesOf(clip.silkLayer, clip);
    silk.AddList(silkOutlines.get());
    silk.Index();
    GroupListPtr pads = OutlinesOf(clip.padLayer, clip);
    // Offsets are passed as twice the distance, so a clearance of 100 is given as 200.
    OffsetPolygonList(pads, 2 * clip.clearance, false, nullptr);
    // The grown pads that meet the silkscreen.
    GroupListPtr kept;
    GroupListPtr rest = std::move(pads);
    while (rest != nullptr) {
        // Takes the first group off the list. Its link is cleared so that only this one group
        // moves to the kept list, not the whole tail behind it.
        GroupListPtr pad(rest.release());
        rest.reset(pad->next);
        pad->next = nullptr;
        GROUP_EDGE_TREES trees(*pad);
        if (trees.IsBuilt() &&
            silk.AnyInBox(pad->polys->box, [&](GROUP_EDGE_TREES& s) { return Meets(trees, s); })) {
            LinkChainInFront(kept, std::move(pad));
        }
    }
    // Returns before a region is opened, so nothing is left waiting in the work banks.
    if (kept == nullptr) {
        return 0;
    }
    const std::int32_t sublayer = NextScratchSublayer(clip.silkLayer);
    const POSITION at{kNewUnselectedBank, static_cast<std::int32_t>(clip.silkLayer), sublayer};
    OpenRegion(at, kRegionKind, 0);
    AddPolygonListCopies(kept.get());
    if (clip.shortest > 0) {
        // The silkscreen the pads cut into, less the pads: remnants whose
        // perimeter is at most twice the shortest length go as well.
        GroupListPtr touched;
        // Filled while the kept pads are still separate, since the union below changes that list.
        // Separate pads also have tighter boxes to search by.
        GROUP_SET grown;
        grown.AddList(kept.get());
        grown.Index();
        // Only silkscreen that a pad meets can leave remnants, so short pieces elsewhere on the
        // layer are not scratched away.
        for (auto& s : silk.Groups()) {
            if (grown.AnyInBox(s->OutlinePoly()->box,
                               [&](GROUP_EDGE_TREES& p) { return Meets(*s, p); })) {
                LinkChainInFront(touched, GroupListPtr(new lPOLYGROUP(*s->group)));
            }
        }
        // The scratches were copied from the kept list above, so merging it here affects only the
        // subtraction.
        UnionPolygonList(kept, true);
        SubtractPolygonList(touched, kept.get());
        GroupListPtr slivers;
        for (const lPOLYGROUP* piece = touched.get(); piece != nullptr; piece = piece->next) {
            // A thin strip has a perimeter of about twice its length. With a shortest length of
            // 1000, a remnant of 900 by 50 has 1900 and goes, while one of 1000 by 50 has 2100 and
            // stays.
            if (piece->polys->Perimeter() <= 2.0 * clip.shortest) {
                LinkChainInFront(slivers, GroupListPtr(new lPOLYGROUP(*piece)));
            }
        }
        // The remnants are grown so that their scratches reach a little past their edges instead
        // of ending exactly on them.
        OffsetPolygonList(slivers,
                          2 * std::min(clip.shortest / kSliverGrowthDivisor, kSliverGrowthLimit),
                          false, nullptr);
        OpenRegion(at, kRegionKind, 0);
        AddPolygonListCopies(slivers.get());
    }
    // The sliver region is opened even if no sliver was found, and must not be committed empty.
    DiscardCurrentRegionIfEmpty();
    return CommitNewElementsRedraw(false, true, false);
}

// ---- Clipping ------------------------------------------------------------

bool LayerHoldsKind(std::uint32_t layer, std::uint8_t kind) {
    // A hidden layer counts as holding nothing, as does a region without records. Only the
    // unselected bank is read, the same one ClipTraces works on.
    if (!IsLayerShown(static_cast<int>(layer))) {
        return false;
    }
    for (const SUBLAYER* s = BankLayerEntry(kUnselectedBank, static_cast<int>(layer)).first;
         s != nullptr; s = s->next) {
        for (const REGION* r = s->chain; r != nullptr; r = r->next) {
            if (r->kind == kind && r->records != nullptr) {
                return true;
            }
        }
    }
    return false;
}

// Looks in both banks, because its answer only decides whether the user is warned.
bool LayerHoldsTextBlocks(std::uint32_t layer) {
    for (const std::uint32_t bank : {kUnselectedBank, kSelectedBank}) {
        for (const SUBLAYER* s = BankLayerEntry(bank, static_cast<int>(layer)).first; s != nullptr;
             s = s->next) {
            for (const REGION* r = s->chain; r != nullptr; r = r->next) {
                if (r->kind == kTextBlock) {
                    return true;
                }
            }
        }
    }
    return false;
}

// The pads of one reach (clearance plus a trace width's half), each grown
// by it.
struct PAD_REACHES {
    // The outlines as drawn, filled by CollectPads before the first call of For; each reach is
    // grown from these and not from another reach.
    GroupListPtr pads;
    std::map<std::int32_t, std::unique_ptr<GROUP_SET>> byReach;

    // Traces of the same width share a reach, so each grown set is built on first use and kept.
    // Growing the pads anew for every trace would repeat the costly offset.
    GROUP_SET& For(std::int32_t reach) {
        std::unique_ptr<GROUP_SET>& set = byReach[reach];
        if (!set) {
            set = std::make_unique<GROUP_SET>();
            GroupListPtr grown;
            // The offset changes its list in place, so it is given a copy and the original pads
            // stay ready for the next reach.
            for (const lPOLYGROUP* g = pads.get(); g != nullptr; g = g->next) {
                LinkChainInFront(grown, GroupListPtr(new lPOLYGROUP(*g)));
            }
            // Doubled in 64 bits and then limited: a reach of 1500000000 would give 3000000000,
            // which does not fit, and becomes 2147483647.
            OffsetPolygonList(grown, SaturateToInt32(2 * std::int64_t{reach}), false, nullptr);
            set->AddList(grown.get());
            set->Index();
        }
        return *set;
    }
};

// False after error 50.
bool CollectPads(const SILK_CLIP& clip, GroupListPtr& pads) {
    const ShapeCachePassScope shapes;
    // The walk cannot be stopped from inside the visit, so this flag makes the remaining visits
    // return at once and keeps the error to a single report.
    bool defined = true;
    ForEachElement(kUnselectedBank, clip.padLayer, clip,
                   [&](REGION& r, ELEMENT_RECORD& e, std::int32_t) {
                       if (r.kind != kFlash || !defined) {
                           return;
                       }
                       const DC_SHAPE& shape = RegionShape(r);
                       if (shape.kind == kShapeUndefined) {
                           ReportError(kErrUndefinedShape, BoardDCodes().Record(r.dcode).number);
                           defined = false;
                           return;
                       }
                       // A blank aperture leaves no pad on the board, so it needs no clearance.
                       if (shape.kind != kShapeBlank && CanElementBePolygon(r)) {
                           LinkChainInFront(pads, ElementToPolyGroups({&r, &e}));
                       }
                   });
    return defined;
}

// The segment's parameters (0..1) where it meets the group's edges.
void AddCrossings(const END_PTS& segment, GROUP_EDGE_TREES& pad, std::vector<double>& at) {
    const lPOLY_EDGE line = lPOLY_EDGE::Straight(segment.start, segment.end);
    const double dx = static_cast<double>(segment.end.x) - segment.start.x;
    const double dy = static_cast<double>(segment.end.y) - segment.start.y;
    // The division below needs a length above 0; CutSegment returns early for a segment whose ends
    // coincide. The differences are taken in doubles because their squares would overflow 32 bits.
    const double length2 = dx * dx + dy * dy;
    // Goes through the holes as well as the outline, so a trace that enters a hole in a pad also
    // gets a crossing there.
    for (const lPOLY* poly = pad.group->polys; poly != nullptr; poly = poly->next) {
        poly->ForEachEdge([&](const lPOLY_EDGE& edge, std::int32_t) {
            const END_PTS points = PairIntersection(line, edge);
            // A pair of edges can give up to two points; unused ones hold kNoPoint.
            for (const lPOINT p : {points.start, points.end}) {
                if (p != kNoPoint) {
                    // Projects the point onto the segment. From (0,0) to (100,0), a hit at (25,0)
                    // gives 2500 / 10000 = 0.25.
                    const double t =
                        ((p.x - segment.start.x) * dx + (p.y - segment.start.y) * dy) / length2;
                    // A crossing rounded to whole units can fall slightly past an end of the
                    // segment.
                    at.push_back(std::clamp(t, 0.0, 1.0));
                }
            }
        });
    }
}

lPOINT PointAt(const END_PTS& s, double t) {
    return {RoundToInt(s.start.x + t * (static_cast<double>(s.end.x) - s.start.x)),
            RoundToInt(s.start.y + t * (static_cast<double>(s.end.y) - s.start.y))};
}

// The pieces of the segment outside every pad; none when it meets no pad,
// and then the trace is not cut.
struct CUT {
    // Kept apart from the pieces because a trace wholly under a pad is cut and leaves none. Read
    // this first: near a pad that it does not enter, a segment has cut false and itself as the
    // only piece.
    bool cut = false;
    std::vector<END_PTS> pieces;
};

// Splits the segment at its crossings and keeps the stretches outside the pads. For a trace from x
// 0 to 1000 and a grown pad from 300 to 500, the parameters are 0, 0.3, 0.5 and 1; the midpoints
// 150 and 750 are outside and 400 is inside, which leaves 0 to 300 and 500 to 1000.
CUT CutSegment(const END_PTS& segment, GROUP_SET& pads) {
    CUT result;
    if (segment.start == segment.end) {
        return result;
    }
    lRECT box = lRECT::FromCorners(segment);
    std::vector<GROUP_EDGE_TREES*> near;
    pads.AnyInBox(box, [&](GROUP_EDGE_TREES& pad) {
        near.push_back(&pad);
        return false;
    });
    if (near.empty()) {
        return result;
    }
    // The ends are included so that a trace without crossings still forms one stretch, which is
    // how one lying entirely inside a pad is found.
    std::vector<double> at{0.0, 1.0};
    for (GROUP_EDGE_TREES* pad : near) {
        AddCrossings(segment, *pad, at);
    }
    std::sort(at.begin(), at.end());
    // Parameters run from 0 to 1, so -1 means that no piece is open.
    double pieceStart = -1;
    for (std::size_t i = 0; i + 1 < at.size(); ++i) {
        // Equal parameters come from crossings at a corner shared by two edges, or at an end of
        // the segment.
        if (at[i + 1] - at[i] <= 0) {
            continue;
        }
        // No pad edge is crossed between two neighbouring parameters, so the midpoint speaks for
        // the whole stretch. The test is strict: a trace that runs exactly along a grown edge has
        // its clearance and is not cut.
        const lPOINT mid = PointAt(segment, (at[i] + at[i + 1]) / 2);
        const bool inside = std::any_of(near.begin(), near.end(), [mid](GROUP_EDGE_TREES* pad) {
            return pad->ContainsPointStrictly(mid.x, mid.y);
        });
        if (inside) {
            result.cut = true;
            if (pieceStart >= 0) {
                result.pieces.push_back({PointAt(segment, pieceStart), PointAt(segment, at[i])});
                pieceStart = -1;
            }
        } else if (pieceStart < 0) {
            // Set only when no piece is open, so neighbouring outside stretches join and a mere
            // touch does not split the trace.
            pieceStart = at[i];
        }
    }
    if (pieceStart >= 0) {
        result.pieces.push_back({PointAt(segment, pieceStart), segment.end});
    }
    return result;
}

double Length(const END_PTS& s) {
    return std::hypot(static_cast<double>(s.end.x) - s.start.x,
                      static_cast<double>(s.end.y) - s.start.y);
}

// Cut traces are handed to the action loop: deleted with undo, or re-filed
// into the selected work bank.
void ReplaceCutTraces(std::uint32_t layer, SORTED_DBP_LIST& cut, bool deleteOriginals) {
    // Sorted before the first Contains, which is asked for each trace the loop visits.
    cut.Sort();
    const ElementAction act = [&cut, deleteOriginals]() {
        if (!cut.Contains(Board().currentDbp)) {
            return ACT_KEEP;
        }
        return deleteOriginals ? ACT_UNDO_DELETE : ACT_CHANGED;
    };
    // Only straight elements get an action; the entries of the other kinds stay empty.
    KIND_ACTION_TABLE table{};
    table[kStraight] = act;
    const BankBytesScope banks;
    Board().sourceBank = kUnselectedBank;
    Board().insertBank = kNewSelectedBank;
    ProcessLayerEntryForAction(false, table,
                               BankLayerEntry(kUnselectedBank, static_cast<int>(layer)), false);
}

// Works in two phases: the walk only reads the layer and notes the cut traces and their pieces,
// and the changes follow once it has ended. Returns the number of traces cut, or -1 when a pad has
// an undefined shape.
int ClipTraces(const SILK_CLIP& clip) {
    PAD_REACHES reaches;
    if (!CollectPads(clip, reaches.pads)) {
        return -1;
    }
    SORTED_DBP_LIST cut;
    int count = 0;
    std::vector<std::pair<POSITION, std::pair<std::uint32_t, END_PTS>>> pieces;
    // The status names each group of traces once.
    const REGION* shown = nullptr;
    ForEachElement(
        kUnselectedBank, clip.silkLayer, clip,
        [&](REGION& r, ELEMENT_RECORD& e, std::int32_t sublayer) {
            if (r.kind != kStraight) {
                return;
            }
            if (&r != shown) {
                shown = &r;
                WorkingStatus("Working on D Code %d, layer %d",
                              BoardDCodes().Record(r.dcode).number, clip.silkLayer);
            }
            const SHAPE_EXTENT extent = GetShapeExtent(RegionShape(r), true);
            // Growing the pads by half the trace width as well lets the trace be tested by its
            // centre line alone. A clearance of 50 and a round aperture of 20 give a reach of 60.
            // The larger side of the aperture is taken, whatever the direction of the trace.
            const std::int32_t reach = clip.clearance + std::max(extent.width, extent.height) / 2;
            const END_PTS& segment = static_cast<STRAIGHT_RECORD&>(e).segment;
            const CUT result = CutSegment(segment, reaches.For(reach));
            if (!result.cut) {
                return;
            }
            // Counted and replaced even if every piece turns out too short to keep.
            ++count;
            cut.Add({&r, &e});
            for (const END_PTS& piece : result.pieces) {
                // The length is rounded first, so with a shortest length of 100 a piece of 99.6
                // stays. A shortest length of 0 keeps every piece.
                if (RoundToInt(Length(piece)) >= clip.shortest) {
                    pieces.push_back(
                        {{kNewUnselectedBank, static_cast<std::int32_t>(clip.silkLayer), sublayer},
                         {r.dcode, piece}});
                }
            }
        });
    for (const auto& [at, piece] : pieces) {
        OpenRegion(at, kStraight, piece.first);
        AddStraightElement(piece.second);
    }
    // The new pieces wait in a work bank, so this walk over the unselected bank does not meet
    // them. It runs before the commit so that the pieces and the replaced traces take effect
    // together.
    ReplaceCutTraces(clip.silkLayer, cut, clip.deleteOriginals);
    CommitNewElements(true, false);
    return count;
}

} // namespace

int ScratchSilkscreen(const SILK_CLIP& clip) {
    // On a single layer the pads would be found to interfere with themselves.
    if (clip.silkLayer == clip.padLayer) {
        ErrorBox("%s", kSameLayers);
        return -1;
    }
    const int added = AddScratches(clip);
    if (added > 0) {
        InfoBox("%s", CountText(added, "interference", "corrected", false));
    } else {
        InfoBox("No interfering elements found in layer %d", clip.padLayer);
    }
    return added;
}

int ClipSilkscreenTraces(const SILK_CLIP& clip) {
    if (clip.silkLayer == clip.padLayer) {
        ErrorBox("%s", kSameLayers);
        return -1;
    }
    // Pads are checked first, so when both layers lack what is needed only the missing pads are
    // reported.
    const struct {
        std::uint32_t layer;
        std::uint8_t kind;
        const char* noun;
        const char* word;
    } checks[] = {{clip.padLayer, kFlash, "pads", "PADMASTER"},
                  {clip.silkLayer, kStraight, "traces", "SILKSCREEN"}};
    for (const auto& check : checks) {
        if (!LayerHoldsKind(check.layer, check.kind)) {
            ErrorBox("No %s found in %s layer (%d)", check.noun, check.word, check.layer);
            return -1;
        }
    }
    // The question appears only if there are text blocks, and declining ends the command with the
    // board unchanged.
    if (LayerHoldsTextBlocks(clip.silkLayer) &&
        !AskWarning(kWarnTextBlocksNotClipped, kAskYesDefault, clip.silkLayer)) {
        return -1;
    }
    const int count = ClipTraces(clip);
    // A negative count has already been reported by CollectPads and gets no second message.
    if (count >= 0) {
        InfoBox("%d traces changed", count);
    }
    return count;
}

} // namespace kv
