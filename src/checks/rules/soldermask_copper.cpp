/*
 * Judges the flash openings of one soldermask layer, first against each other and then against the
 * copper layer of the same side. The steps share one MASK_OPENINGS: its pad list, a spatial index,
 * list positions and the set of openings already reported. Covered openings are dropped first, and
 * the index and positions are then rebuilt because they hold pointers into the list. A finding
 * marks its opening, which silences most later findings on it, so the order of the steps decides
 * which finding an opening gets. When a layer or its pads are missing, a message is stored and the
 * findings made so far stay.
 */
#include "checks/rules/soldermask_copper.hpp"

#include "board/elements/flash_pads.hpp"
#include "board/outlines/layer_outline_lists.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/text/format.hpp"
#include "geometry/polygon/pad_geometry.hpp"
#include "geometry/polygon/polygon_set.hpp"
#include "geometry/search/edge_distance.hpp"
#include "geometry/search/simple_pad_index.hpp"

#include <set>
#include <tuple>
#include <unordered_map>

namespace kv {

namespace {

// Mask layer types lie 4 above the copper type of their side.
constexpr int kMaskToCopperType = 4;

using PadKey = std::tuple<std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t>;

// Two openings with equal keys count as duplicates: same kind, same centre, same size. The tuple's
// ordering only serves the std::set in DropCoveredOpenings.
PadKey Geometry(const SIMPLE_PAD& pad) {
    return {pad.kind, pad.x, pad.y, pad.width, pad.height};
}

lPOINT Centre(const SIMPLE_PAD& pad) {
    return {pad.x, pad.y};
}

// Growing from the empty box makes the order of the two ends irrelevant; a level or upright
// segment gives a box without height or width.
lRECT SegmentBox(const END_PTS& s) {
    lRECT box = kEmptyRect;
    box.IncludePoint(s.start.x, s.start.y);
    box.IncludePoint(s.end.x, s.end.y);
    return box;
}

// The openings of one run of the engine and what has been said about them.
// Pads live in their lists, so the pointers stay valid while the lists do.
struct MASK_OPENINGS {
    CListE<SIMPLE_PAD> pads;
    // Describes the list as it was at the last Index() call, so any change to pads leaves it and
    // the ranks stale.
    SIMPLE_PAD_INDEX index;
    // List position, for "judge each pair once".
    std::unordered_map<const SIMPLE_PAD*, int> rank;
    // Keyed by address, so an entry means something only while its node is still in pads.
    std::set<const SIMPLE_PAD*> reported;

    // True only the first time an opening is named. The call also marks the opening, so callers
    // must put their own test before it.
    bool Report(const SIMPLE_PAD& pad) { return reported.insert(&pad).second; }
    // The index and ranks over the list as it now stands.
    void Index() {
        index.Build(pads);
        // Entries of removed nodes must go, or a lookup could meet the address of an opening that
        // no longer exists.
        rank.clear();
        int position = 0;
        for (const auto* node = pads.head; node != nullptr; node = node->next) {
            rank[&node->item] = position++;
        }
    }
};

// Identical openings lie within each other; only the later one in list
// order counts as covering the earlier, so that a pair is listed once.
const SIMPLE_PAD* FindCoveredOpening(const MASK_OPENINGS& openings, const SIMPLE_PAD& outer) {
    const SIMPLE_PAD* found = nullptr;
    openings.index.AnyInBox(PadBox(outer), [&](const SIMPLE_PAD& inner) {
        // An opening lies within itself and would otherwise always be found.
        if (&inner == &outer) {
            return false;
        }
        // With identical openings at positions 3 and 7, only the search from 7 accepts the other
        // one; the search from 3 sees 7 < 3 fail. Openings that differ in any part of the key are
        // judged by PadCoveredBy alone.
        const bool covered = Geometry(inner) == Geometry(outer)
                                 ? openings.rank.at(&inner) < openings.rank.at(&outer)
                                 : PadCoveredBy(inner, outer);
        if (covered) {
            found = &inner;
        }
        return covered;
    });
    return found;
}

// Steps 2 and 3: covered and duplicate openings leave the list, all of
// their shape, so both of two identical openings go.
void DropCoveredOpenings(SOLDERMASK_CHECK_RESULT& result, MASK_OPENINGS& openings) {
    std::set<PadKey> coveredShapes;
    for (const auto* node = openings.pads.head; node != nullptr; node = node->next) {
        if (const SIMPLE_PAD* inner = FindCoveredOpening(openings, node->item)) {
            openings.reported.insert(inner);
            result.covered.push_back(Centre(*inner));
            // The shape is kept rather than the address. Of two identical openings only the
            // earlier is listed, yet both match this key and both are dropped below.
            coveredShapes.insert(Geometry(*inner));
        }
    }
    if (coveredShapes.empty()) {
        return;
    }
    CListE<SIMPLE_PAD> kept;
    for (const auto* node = openings.pads.head; node != nullptr; node = node->next) {
        if (!coveredShapes.contains(Geometry(node->item))) {
            kept.AddTail(node->item);
        }
    }
    // The reported set names dropped openings only, which no later step meets.
    openings.reported.clear();
    // The survivors are put back as new nodes, so the index and ranks point at removed ones until
    // the caller runs Index() again.
    openings.pads.RemoveAll();
    while (kept.head != nullptr) {
        openings.pads.AddTail(kept.PopFront());
    }
}

// Compares the smaller side with the limit: an 8 by 20 opening fails a limit of 10, a 10 by 20 one
// passes. A limit of 0 finds nothing, as no unsigned value is below it.
void FindNarrowOpenings(SOLDERMASK_CHECK_RESULT& result, MASK_OPENINGS& openings) {
    for (const auto* node = openings.pads.head; node != nullptr; node = node->next) {
        const SIMPLE_PAD& pad = node->item;
        const auto smaller = static_cast<std::uint32_t>(std::min(pad.width, pad.height));
        // The size test must come first, since Report would otherwise mark wide openings and hide
        // their later findings.
        if (smaller < result.minOpening && openings.Report(pad)) {
            result.narrow.push_back(Centre(pad));
        }
    }
}

// Sorts each pair of neighbouring openings into overlapping, too thin a web between them, or fine.
// Overlaps are still looked for when the web limit is 0.
void FindOverlapsAndWebs(SOLDERMASK_CHECK_RESULT& result, MASK_OPENINGS& openings) {
    const std::uint32_t web = result.minWebLimit;
    for (const auto* node = openings.pads.head; node != nullptr; node = node->next) {
        const SIMPLE_PAD& p = node->item;
        const lRECT pBox = PadBox(p);
        lRECT near = pBox;
        // Widening by the limit lets the index return neighbours that lie across a web, not just
        // those touching p.
        near.Inflate(static_cast<std::int32_t>(web));
        openings.index.ForEachInBox(near, [&](const SIMPLE_PAD& q) {
            // The rank test keeps one of the two orders of a pair and also drops p itself. The box
            // distance then spares the exact pad geometry for pairs that are too far apart.
            if (openings.rank.at(&p) >= openings.rank.at(&q) ||
                GapDistance(pBox, PadBox(q)) > web) {
                return;
            }
            if (PadsOverlap(p, q)) {
                // An opening that overlaps several others, or was already found narrow, is not
                // listed again.
                for (const SIMPLE_PAD* pad : {&p, &q}) {
                    if (openings.Report(*pad)) {
                        result.overlapping.push_back(Centre(*pad));
                    }
                }
                return;
            }
            if (web == 0) {
                return;
            }
            const END_PTS gap = PadClosestPoints(p, q);
            const std::uint32_t d = SegmentLengthRounded(gap);
            // With a limit of 10 a web of 9 is listed and one of 10 passes. A distance that rounds
            // to 0 is not listed as a web.
            if (d > 0 && d < web) {
                result.minWeb.push_back(gap);
                // The web itself is listed even when an opening was reported before; marking both
                // only keeps the later copper steps quiet about them.
                openings.reported.insert(&p);
                openings.reported.insert(&q);
            }
        });
    }
}

// Step 9: each opening against the copper pads under it.
void MatchPads(SOLDERMASK_CHECK_RESULT& result, MASK_OPENINGS& openings,
               const CListE<SIMPLE_PAD>& copperPads) {
    // A second index, over the copper pads; the one in openings holds mask openings only.
    SIMPLE_PAD_INDEX index;
    index.Build(copperPads);
    for (const auto* node = openings.pads.head; node != nullptr; node = node->next) {
        const SIMPLE_PAD& m = node->item;
        bool any = false;
        const SIMPLE_PAD* centred = nullptr;
        // Collects two facts about the opening: whether any copper pad overlaps it, and the first
        // overlapping pad that shares its centre.
        index.ForEachInBox(PadBox(m), [&](const SIMPLE_PAD& k) {
            if (!PadsOverlap(k, m)) {
                return;
            }
            any = true;
            // Centres must agree exactly; one database unit of difference makes the pad
            // off-centre.
            if (centred == nullptr && k.x == m.x && k.y == m.y) {
                centred = &k;
            }
        });
        if (!any) {
            if (openings.Report(m)) {
                result.missingPad.push_back(Centre(m));
            }
        } else if (centred == nullptr) {
            if (openings.Report(m)) {
                result.offCentre.push_back(Centre(m));
            }
        } else if (result.innerPadToMaskLimit != 0 && PadCoveredBy(*centred, m)) {
            const END_PTS gap = PadClosestPoints(m, *centred);
            if (SegmentLengthRounded(gap) < result.innerPadToMaskLimit &&
                !openings.reported.contains(&m)) {
                result.innerPadToMask.push_back(gap);
                openings.reported.insert(&m);
            }
        }
    }
}

// Step 10: copper other than an opening's own pad coming near the opening.
void FindCopperNearOpenings(SOLDERMASK_CHECK_RESULT& result, const MASK_OPENINGS& openings) {
    const auto limit = static_cast<std::int32_t>(result.outerCopperToMaskLimit);
    // Built from the layer's outlines rather than its flash pads, so the distance is taken to
    // whole copper areas.
    GRP_QT copper(static_cast<std::uint32_t>(result.copperLayer), true);
    AddLayerOutlinesToSet(copper, OUTLINE_SET_OPTIONS{});
    copper.BuildTree();
    for (const auto* node = openings.pads.head; node != nullptr; node = node->next) {
        const SIMPLE_PAD& m = node->item;
        // Openings with an earlier finding are left out here. This step marks none itself, so one
        // opening can yield several gaps.
        if (openings.reported.contains(&m)) {
            continue;
        }
        const std::unique_ptr<pkPOLY_D> opening = PadToEdgeTrees(m);
        if (opening->OutlinePoly() == nullptr) {
            continue;
        }
        const lRECT openingBox = opening->OutlinePoly()->box;
        const lPOINT boxCentre = openingBox.Centre();
        lRECT near = openingBox;
        near.Inflate(limit);
        AnyInGroupTree(
            copper.Root(),
            [&](GRP_QT_ENTRY& entry) {
                // Boxes further apart than the limit rule the entry out before its trees are
                // needed.
                if (GapDistance(entry.box, openingBox) > result.outerCopperToMaskLimit) {
                    return false;
                }
                entry.trees.Ensure(1);
                // Copper under the middle of the opening's box is taken as the opening's own pad
                // and is not measured.
                if (entry.trees.ContainsPoint(boxCentre.x, boxCentre.y)) {
                    return false;
                }
                const std::uint32_t d = GroupToGroupDistance(*opening, entry.trees);
                // Takes no argument and gives the pair found by the distance search just made, so
                // no other search may come between the two calls.
                const END_PTS gap = SearchBestPair();
                if (d == 0xFFFFFFFF || d >= result.outerCopperToMaskLimit) {
                    return false;
                }
                // A gap with just one end inside some other opening is dropped.
                const bool inOtherOpening =
                    openings.index.AnyInBox(SegmentBox(gap), [&](const SIMPLE_PAD& other) {
                        return PadHasOneEndInside(other, gap);
                    });
                if (!inOtherOpening) {
                    result.outerCopperToMask.push_back(gap);
                }
                // False even after a finding, so that the walk goes on to the other copper near
                // this opening.
                return false;
            },
            &near);
    }
}

} // namespace

// Scans upwards from layer 1, so the first match is the lowest; a mask layer of type t looks for a
// shown layer of type t - 4.
std::int32_t CopperLayerOfMask(int maskLayer) {
    const int copperType = LayerDesc(maskLayer).cfg.type - kMaskToCopperType;
    for (int layer = 1; layer < 256; ++layer) {
        if (LayerDesc(layer).cfg.type == copperType && IsLayerShown(layer)) {
            return layer;
        }
    }
    return -1;
}

void FindSoldermaskCopperViolations(SOLDERMASK_CHECK_RESULT& result, int maskLayer) {
    MASK_OPENINGS openings;
    CollectFlashPads(maskLayer, openings.pads);
    if (openings.pads.head == nullptr) {
        result.messages.push_back(
            FormatString("There are no pads in the soldermask layer %d", maskLayer));
        return;
    }
    openings.Index();
    DropCoveredOpenings(result, openings);
    // Needed even though the list was indexed above, because dropping openings replaces its nodes.
    openings.Index();
    FindNarrowOpenings(result, openings);
    FindOverlapsAndWebs(result, openings);

    // Stored in the result even when it is -1, since the caller records its copper findings under
    // this layer.
    result.copperLayer = CopperLayerOfMask(maskLayer);
    if (result.copperLayer <= 0) {
        result.messages.push_back(FormatString("No matching copper layer for layer %d", maskLayer));
        return;
    }
    CListE<SIMPLE_PAD> copperPads;
    CollectFlashPads(result.copperLayer, copperPads);
    if (copperPads.head == nullptr) {
        result.messages.push_back(
            FormatString("There are no pads in the copper layer %d", result.copperLayer));
        return;
    }
    MatchPads(result, openings, copperPads);
    if (result.outerCopperToMaskLimit != 0) {
        FindCopperNearOpenings(result, openings);
    }
}

} // namespace kv
