#include "geometry/polygon/cut_outs.hpp"

#include "foundation/containers/chains.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/progress.hpp"
#include "foundation/threads/worker_indices.hpp"
#include "geometry/polygon/cutter_frame.hpp"
#include "geometry/polygon/engine_context.hpp"
#include "geometry/polygon/engine_error.hpp"
#include "geometry/polygon/list_union.hpp"
#include "geometry/polygon/pair_classification.hpp"
#include "geometry/polygon/pairwise_intersections.hpp"
#include "geometry/polygon/poly_boolean.hpp"

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <numeric>
#include <utility>
#include <vector>

namespace kv {

namespace {

// Progress shows the number of cutters left at every 32nd.
constexpr std::int32_t kCuttersPerProgressStep = 32;

// A cutter that needs the Boolean difference, with its trees and its place
// in the cutter list.
struct BOOLEAN_CUTTER {
    GroupListPtr group;
    std::unique_ptr<GRP_QT_ENTRY> probe;
    std::size_t order = 0;
};

// The state of one CutPolygonsFromSet.
struct CUT_CONTEXT {
    GRP_QT& set;
    // Cutters that become holes, in the order they were set aside, with
    // their places in the cutter list.
    std::vector<GroupListPtr> holes;
    std::vector<std::size_t> holeOrder;
    // Cutters for the Boolean difference, in list order.
    std::vector<BOOLEAN_CUTTER> booleans;
    // The pieces of the groups cut so far, kept out of the tree until its
    // walk is over so that the walk never meets them.
    GroupListPtr pieces;
};

enum class CUTTER_FATE { Drop, Hole, Boolean };

// Whether a hole's first vertex lies inside the cutter's outline.
struct CONTANINS_A_HOLE {
    const pkPOLY_PG& cutter;
    lRECT box;

    bool operator()(const BBNODE<pkPOLY_PG>& hole) const {
        const lPOINT p = hole.item.poly->PointOf(0);
        return cutter.tree.ContainsPoint(p.x, p.y);
    }
};

bool AnyHoleMatches(QT1P_NODE<pkPOLY_PG>* node, CONTANINS_A_HOLE& routine) {
    return VisitItemsInBox(node, routine.box, routine);
}

// The stored group lies inside the cutter or their boundaries meet.
bool CutterMeetsEntry(GRP_QT_ENTRY& probe, GRP_QT_ENTRY& entry) {
    if (entry.Group() == nullptr) {
        return false;
    }
    if (entry.box.IsInside(probe.box)) {
        const lPOINT p = entry.Group()->polys->PointOf(0);
        if (probe.trees.ContainsPoint(p.x, p.y)) {
            return true;
        }
    }
    entry.trees.Ensure(1);
    return entry.trees.IsBuilt() && GroupsEdgesMeet(&probe.trees, &entry.trees);
}

// A cutter without holes that meets no stored group and lies inside one
// without covering any of its holes becomes a hole of it; one inside no group
// is dropped; everything else needs the Boolean difference.
CUTTER_FATE FateOfCutter(GRP_QT& set, GRP_QT_ENTRY& probe) {
    if (probe.Group()->polys->next != nullptr) {
        return CUTTER_FATE::Boolean;
    }
    const auto meets = [&probe](GRP_QT_ENTRY& entry) { return CutterMeetsEntry(probe, entry); };
    if (FindInGroupTree(set.Root(), meets, &probe.box) != nullptr) {
        return CUTTER_FATE::Boolean;
    }
    const lPOINT p = probe.Group()->polys->PointOf(0);
    GRP_QT_ENTRY* around = FindGroupContainingPoint(set.Root(), p.x, p.y);
    if (around == nullptr) {
        return CUTTER_FATE::Drop;
    }
    if (!around->trees.holes) {
        return CUTTER_FATE::Hole;
    }
    CONTANINS_A_HOLE routine{*probe.trees.outline, probe.box};
    return AnyHoleMatches(around->trees.holes->root.get(), routine) ? CUTTER_FATE::Boolean
                                                                    : CUTTER_FATE::Hole;
}

void MoveTrees(GROUP_EDGE_TREES& from, GROUP_EDGE_TREES& to) {
    to.group = std::exchange(from.group, nullptr);
    to.outline = std::move(from.outline);
    to.holes = std::move(from.holes);
}

using TREES_PTR = std::unique_ptr<GROUP_EDGE_TREES>;

// A hole whose box keeps this far from the other operand's box cannot meet
// it: wider than the engine's tolerances.
constexpr std::int32_t kFarHoleMargin = 10;

// A copy of the group's outline with only the holes that come near the box,
// in their order; null when too few stay out to pay for the copy. A pour's
// hundreds of holes would otherwise go through the Boolean with every small
// operand on it.
GroupListPtr CopyWithHolesNear(const lPOLYGROUP& group, const lRECT& box) {
    lRECT reach = box;
    reach.Inflate(kFarHoleMargin);
    std::int32_t holes = 0;
    std::int32_t near = 0;
    for (const lPOLY* hole = group.polys->next; hole != nullptr; hole = hole->next) {
        ++holes;
        near += hole->box.IsDisjoint(reach) ? 0 : 1;
    }
    if (2 * near >= holes) {
        return nullptr;
    }
    PolyChainPtr outline(new lPOLY(*group.polys));
    GroupListPtr copy(NewPolyGroup(outline.get()));
    outline.release();
    copy->tag = group.tag;
    lPOLY** tail = &copy->polys->next;
    for (const lPOLY* hole = group.polys->next; hole != nullptr; hole = hole->next) {
        if (!hole->box.IsDisjoint(reach)) {
            *tail = new lPOLY(*hole);
            tail = &(*tail)->next;
        }
    }
    return copy;
}

// The answers of ClassifyPolyGroupPair (piece, cutter) that settle a cut.
constexpr INTERACTION_RESULT kPieceApart = 0;
constexpr INTERACTION_RESULT kPieceInsideCutter = 1;

// The statuses of BooleanSubtractGroups that a cut settled without it gives.
constexpr int kPieceUnchanged = 0;
constexpr int kPieceCutAway = 1;
constexpr int kPieceSplit = 3;

// The piece's holes whose boxes keep clear of the box's reach, in their order.
PolyChainPtr FarHoleCopies(const lPOLYGROUP& piece, const lRECT& box) {
    lRECT reach = box;
    reach.Inflate(kFarHoleMargin);
    PolyChainPtr far;
    lPOLY* tail = nullptr;
    for (const lPOLY* hole = piece.polys->next; hole != nullptr; hole = hole->next) {
        if (!hole->box.IsDisjoint(reach)) {
            continue;
        }
        auto* copy = new lPOLY(*hole);
        copy->next = nullptr;
        AppendToChain(far, tail, copy);
    }
    return far;
}

// Gives each hole to the piece whose area holds its first vertex, the one
// piece without asking; false, nothing given, when a hole has no such piece.
// The pieces' trees are left unbuilt.
bool GiveHolesToPieces(PolyChainPtr& holes, const std::vector<GROUP_EDGE_TREES*>& pieces) {
    std::vector<GROUP_EDGE_TREES*> owners;
    if (pieces.size() > 1) {
        for (const lPOLY* hole = holes.get(); hole != nullptr; hole = hole->next) {
            const lPOINT p = hole->PointOf(0);
            const auto owner = std::find_if(pieces.begin(), pieces.end(), [p](GROUP_EDGE_TREES* g) {
                g->Ensure(1);
                return g->ContainsPoint(p.x, p.y);
            });
            if (owner == pieces.end()) {
                return false;
            }
            owners.push_back(*owner);
        }
    }
    for (GROUP_EDGE_TREES* piece : pieces) {
        piece->Free();
    }
    for (std::size_t i = 0; holes != nullptr; ++i) {
        lPOLY* hole = holes.release();
        holes.reset(std::exchange(hole->next, nullptr));
        (owners.empty() ? pieces.front() : owners[i])->group->AddHole(hole);
    }
    return true;
}

// The piece minus the cutter through the part of the piece without its holes
// far from the cutter, when there is one, those holes then given back to what
// is left: a pour's hundreds of holes would otherwise go through the Boolean
// with every small cutter on it. The engine's status.
int SubtractFromNearPart(SUBTRACT_STACK& stack, TREES_PTR& piece, TREES_PTR part,
                         GROUP_EDGE_TREES& cutter) {
    if (!part) {
        return BooleanSubtractGroups(stack, piece, cutter);
    }
    PolyChainPtr far = FarHoleCopies(*piece->group, cutter.group->polys->box);
    SUBTRACT_STACK partStack;
    const int status = BooleanSubtractGroups(partStack, part, cutter);
    if (status == kPieceUnchanged || status == kPieceCutAway) {
        return status;
    }
    std::vector<GROUP_EDGE_TREES*> owners;
    if (status == kPieceSplit) {
        for (const TREES_PTR& p : partStack) {
            owners.push_back(p.get());
        }
    } else {
        owners.push_back(part.get());
    }
    if (!GiveHolesToPieces(far, owners)) {
        return BooleanSubtractGroups(stack, piece, cutter);
    }
    if (status == kPieceSplit) {
        stack = std::move(partStack);
    } else {
        piece->Swap(*part);
    }
    return status;
}

// The piece minus the cutter, through a copy of the cutter without the holes
// far from the piece where that pays; the engine's status. A piece whose
// boundary keeps clear of the cutter's is told apart or covered from the
// trees near it: the engine would learn as much only after a pass over every
// edge of the cutter, a pour's thousands. A piece with holes far from the
// cutter is told, and cut, through its near part: its own trees hold all its
// holes, and every cut of it leaves them to be built again.
int SubtractCutterFromPiece(SUBTRACT_STACK& stack, TREES_PTR& piece, GRP_QT_ENTRY& cutter) {
    TREES_PTR part;
    if (GroupListPtr near = CopyWithHolesNear(*piece->group, cutter.box)) {
        part = std::make_unique<GROUP_EDGE_TREES>();
        part->group = near.release();
    }
    GROUP_EDGE_TREES* judged = part ? part.get() : piece.get();
    const INTERACTION_RESULT relation = ClassifyPolyGroupPair(judged, &cutter.trees);
    if (relation == kPieceApart) {
        return kPieceUnchanged;
    }
    if (relation == kPieceInsideCutter &&
        ClassifyPolyGroupPairDetailed(&cutter.trees, judged, 0) == 1) {
        piece.reset();
        return kPieceCutAway;
    }
    const GroupListPtr near = CopyWithHolesNear(*cutter.Group(), piece->group->polys->box);
    if (!near) {
        return SubtractFromNearPart(stack, piece, std::move(part), cutter.trees);
    }
    GRP_QT_ENTRY probe(near.get(), 0);
    return SubtractFromNearPart(stack, piece, std::move(part), probe.trees);
}

// Runs cut(i) for every i below count, cut answering false when it failed:
// `first`, when below count, alone on this thread so that its own work may
// use the workers, then the others on up to `workers` threads with this
// thread's engine words. A failure stops the cuts not yet begun; the user's
// abort while the workers finish is handed back.
template <typename CUT>
std::exception_ptr CutFirstThenOnWorkers(std::size_t count, std::size_t first, std::size_t workers,
                                         CUT& cut) {
    if (first < count && !cut(first)) {
        return nullptr;
    }
    const ENGINE_WORDS engineWords;
    std::atomic<bool> failed{false};
    auto cutOther = [&](std::size_t i) {
        if (failed.load(std::memory_order_relaxed)) {
            return;
        }
        const ENGINE_WORDS_SCOPE scope(engineWords);
        if (!cut(i < first ? i : i + 1)) {
            failed.store(true, std::memory_order_relaxed);
        }
    };
    try {
        RunIndicesOnWorkers(first < count ? count - 1 : count, workers, cutOther);
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

// One piece's cut by a cutter, made apart from the others.
struct PIECE_CUT {
    std::size_t piece = 0;
    SUBTRACT_STACK stack;
    int status = kPieceUnchanged;
    std::exception_ptr failure;
};

// Below this many pieces to cut, or a cutter of fewer words, the pieces are
// cut on the calling thread: starting workers would cost more than they take.
constexpr std::size_t kFewestPiecesOnWorkers = 16;
constexpr std::int32_t kFewestCutterWordsOnWorkers = 4096;

std::int32_t GroupWords(const lPOLYGROUP& group) {
    std::int32_t words = 0;
    for (const lPOLY* poly = group.polys; poly != nullptr; poly = poly->next) {
        words += poly->used;
    }
    return words;
}

// The index of the cut whose piece has the most words.
std::size_t LargestPieceCut(const std::vector<TREES_PTR>& pieces,
                            const std::vector<PIECE_CUT>& cuts) {
    std::size_t largest = 0;
    std::int32_t most = -1;
    for (std::size_t i = 0; i < cuts.size(); ++i) {
        const std::int32_t words = GroupWords(*pieces[cuts[i].piece]->group);
        if (words > most) {
            most = words;
            largest = i;
        }
    }
    return largest;
}

// Each cut reads only the cutter, whose trees are built, and its own piece, so
// many cuts by a large cutter run on workers, the largest piece first, alone,
// so that its own Boolean may use them. A failure, or the user's abort, which
// is handed back, stops the cuts not yet begun, whose pieces stay whole.
std::exception_ptr CutEachPiece(std::vector<TREES_PTR>& pieces, GRP_QT_ENTRY& cutter,
                                std::vector<PIECE_CUT>& cuts) {
    const std::size_t workers = cuts.size() >= kFewestPiecesOnWorkers &&
                                        GroupWords(*cutter.Group()) >= kFewestCutterWordsOnWorkers
                                    ? WorkerCount()
                                    : 1;
    auto cutOne = [&](std::size_t i) {
        PIECE_CUT& cut = cuts[i];
        try {
            cut.status = SubtractCutterFromPiece(cut.stack, pieces[cut.piece], cutter);
            return true;
        } catch (...) {
            cut.failure = std::current_exception();
            return false;
        }
    };
    const std::size_t first = workers > 1 ? LargestPieceCut(pieces, cuts) : cuts.size();
    return CutFirstThenOnWorkers(cuts.size(), first, workers, cutOne);
}

// Takes the cutter out of every piece whose box meets its box: a piece cut
// away is left null, the new pieces are appended in the order of the pieces
// they came from. When a cut fails the others made keep their pieces, and
// the first failure in piece order is thrown.
void SubtractFromPieces(std::vector<TREES_PTR>& pieces, GRP_QT_ENTRY& cutter) {
    std::vector<PIECE_CUT> cuts;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (pieces[i] && pieces[i]->group != nullptr &&
            !pieces[i]->group->polys->box.IsDisjoint(cutter.box)) {
            cuts.push_back({i, {}, kPieceUnchanged, nullptr});
        }
    }
    const std::exception_ptr abort = CutEachPiece(pieces, cutter, cuts);
    std::exception_ptr failure;
    for (PIECE_CUT& cut : cuts) {
        if (cut.failure && !failure) {
            failure = cut.failure;
        }
        // Room first, so that no piece is lost to a failed allocation.
        pieces.reserve(pieces.size() + cut.stack.size());
        if (cut.status == kPieceCutAway || cut.status == kPieceSplit) {
            // Freed by the engine, or left to us when the two coincide.
            pieces[cut.piece].reset();
        }
        for (TREES_PTR& piece : cut.stack) {
            pieces.push_back(std::move(piece));
        }
    }
    if (failure || abort) {
        std::rethrow_exception(failure ? failure : abort);
    }
}

// Below this many hole-free cutters, or this many words, a group is cut
// by one cutter at a time: each Boolean costs the group's size, which only
// a pour's makes worth a pass with all the cutters at once.
constexpr std::size_t kFewestCutAtOnce = 2;
constexpr std::int32_t kFewestWordsCutAtOnce = 32768;

// The group minus the hole-free cutters in one intersection with a frame
// they hole, each Boolean on a large group costing its whole size; the
// united cutters that ring a hole of their own are handed back.
std::vector<TREES_PTR> CutAtOnce(GROUP_EDGE_TREES& group,
                                 const std::vector<const lPOLYGROUP*>& cutters,
                                 GroupListPtr& rings) {
    GroupListPtr united = UnitedOutlines(cutters);
    rings = TakeHoledGroups(united);
    GROUP_EDGE_TREES frame;
    frame.Reset(CutterFrame(*group.group->polys, std::move(united)).release());
    GroupListPtr result = BooleanIntersectGroups(group, frame);
    std::vector<TREES_PTR> pieces;
    pieces.reserve(static_cast<std::size_t>(CountPolyGroups(result.get())));
    while (result != nullptr) {
        GroupListPtr piece = PopFrontGroup(result);
        if (piece->polys != nullptr) {
            pieces.push_back(std::make_unique<GROUP_EDGE_TREES>());
            pieces.back()->group = piece.release();
        }
    }
    return pieces;
}

// The pieces minus the cutters: those without holes at once when there are
// enough of them and the pass can be made, the rest one by one in list order.
void CutPieces(std::vector<TREES_PTR>& pieces, const std::vector<BOOLEAN_CUTTER*>& cutters) {
    std::vector<const lPOLYGROUP*> holeFree;
    for (const BOOLEAN_CUTTER* cutter : cutters) {
        if (cutter->group->polys->next == nullptr) {
            holeFree.push_back(cutter->group.get());
        }
    }
    GroupListPtr rings;
    // Freed on the way out, so that no later piece takes the address the
    // caller knows the group by.
    std::vector<TREES_PTR> whole;
    bool cutAtOnce = false;
    if (holeFree.size() >= kFewestCutAtOnce && pieces.front()->group != nullptr &&
        GroupWords(*pieces.front()->group) >= kFewestWordsCutAtOnce) {
        try {
            std::vector<TREES_PTR> cut = CutAtOnce(*pieces.front(), holeFree, rings);
            whole = std::exchange(pieces, std::move(cut));
            cutAtOnce = true;
        } catch (const POLYGON_ENGINE_ERROR&) {
            rings.reset();
        }
    }
    for (BOOLEAN_CUTTER* cutter : cutters) {
        if (!cutAtOnce || cutter->group->polys->next != nullptr) {
            SubtractFromPieces(pieces, *cutter->probe);
        }
    }
    for (lPOLYGROUP* ring = rings.get(); ring != nullptr; ring = ring->next) {
        GRP_QT_ENTRY probe(ring, 0);
        SubtractFromPieces(pieces, probe);
    }
}

// The original group, when still whole, goes back to the entry; every other
// piece onto the list. True when the entry has lost its group.
bool SettlePieces(GRP_QT_ENTRY& entry, std::vector<TREES_PTR>& pieces,
                  const GROUP_EDGE_TREES* original, GroupListPtr& list) noexcept {
    bool kept = false;
    for (TREES_PTR& piece : pieces) {
        if (!piece) {
            continue;
        }
        if (piece.get() == original) {
            MoveTrees(*piece, entry.trees);
            if (entry.Group() != nullptr && entry.Group()->polys != nullptr) {
                entry.box = entry.Group()->polys->box;
            }
            kept = true;
            continue;
        }
        piece->Free();
        if (lPOLYGROUP* g = std::exchange(piece->group, nullptr)) {
            g->next = list.release();
            list.reset(g);
        }
    }
    return !kept;
}

// The Boolean cutters filed by box, each under its index.
void FileCutterBoxes(QT1P<std::size_t>& tree, const std::vector<BOOLEAN_CUTTER>& cutters,
                     lRECT& extent) {
    extent = kEmptyRect;
    for (const BOOLEAN_CUTTER& cutter : cutters) {
        extent.Include(cutter.probe->box);
    }
    tree.Reset(extent, static_cast<std::int64_t>(cutters.size()));
    for (std::size_t i = 0; i < cutters.size(); ++i) {
        tree.InsertBoxed(i, cutters[i].probe->box);
    }
}

// The cutters whose boxes meet the box, in list order.
std::vector<BOOLEAN_CUTTER*> CuttersInBox(const QT1P<std::size_t>& tree,
                                          std::vector<BOOLEAN_CUTTER>& cutters, const lRECT& box) {
    std::vector<std::size_t> found;
    VisitItemsInBox(tree.root.get(), box, [&found](const BBNODE<std::size_t>& item) {
        found.push_back(item.item);
        return false;
    });
    std::sort(found.begin(), found.end());
    std::vector<BOOLEAN_CUTTER*> meeting;
    meeting.reserve(found.size());
    for (const std::size_t i : found) {
        meeting.push_back(&cutters[i]);
    }
    return meeting;
}

// The pieces join the tree; those that cannot (no memory) go on the set's
// list, where FlattenTree finds them.
void InsertPieces(CUT_CONTEXT& cut) {
    try {
        cut.set.MoveListIntoTree(LENT_HEAD(cut.pieces), 0);
    } catch (...) {
        cut.set.AddGroupList(cut.pieces.release());
        throw;
    }
}

// One entry's cut, made apart from the tree: the cutters its box meets, its
// pieces, the record among them that took its group, and what stopped it.
struct ENTRY_CUT {
    GRP_QT_ENTRY* entry = nullptr;
    std::vector<BOOLEAN_CUTTER*> meeting;
    std::vector<TREES_PTR> pieces;
    GROUP_EDGE_TREES* original = nullptr;
    std::exception_ptr failure;
};

void CutEntry(ENTRY_CUT& cut) {
    try {
        cut.entry->trees.Ensure(1);
        cut.pieces.push_back(std::make_unique<GROUP_EDGE_TREES>());
        cut.original = cut.pieces.front().get();
        MoveTrees(cut.entry->trees, *cut.original);
        CutPieces(cut.pieces, cut.meeting);
    } catch (...) {
        cut.failure = std::current_exception();
    }
}

// The pieces were made on several threads: their polygons' ages are set by
// the order of the tree's walk.
void RenumberPieces(const std::vector<TREES_PTR>& pieces) {
    for (const TREES_PTR& piece : pieces) {
        if (piece && piece->group != nullptr) {
            RenumberPolygons(piece->group->polys);
        }
    }
}

// Below this many words of entries and cutters, a cut stays on the calling
// thread: starting workers would cost more than they take.
constexpr std::int64_t kFewestWordsOnWorkers = 32768;

std::int64_t CutWords(const ENTRY_CUT& cut) {
    std::int64_t words = cut.entry->Group() != nullptr ? GroupWords(*cut.entry->Group()) : 0;
    for (const BOOLEAN_CUTTER* cutter : cut.meeting) {
        words += GroupWords(*cutter->group);
    }
    return words;
}

// Each entry's cut reads only its own group and the cutters, whose trees are
// built, so the cuts run on workers. The largest goes first, alone, so that
// its own cuts may use the workers. A failure, or the user's abort, which is
// handed back, stops the entries not yet begun, which stay whole.
std::exception_ptr CutEntries(std::vector<ENTRY_CUT>& cuts) {
    if (cuts.empty()) {
        return nullptr;
    }
    std::vector<std::int64_t> words(cuts.size());
    std::int64_t total = 0;
    for (std::size_t i = 0; i < cuts.size(); ++i) {
        words[i] = CutWords(cuts[i]);
        total += words[i];
    }
    std::vector<std::size_t> order(cuts.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&words](std::size_t a, std::size_t b) { return words[a] > words[b]; });
    const std::size_t workers = total >= kFewestWordsOnWorkers ? WorkerCount() : 1;
    auto cutOne = [&](std::size_t i) {
        ENTRY_CUT& cut = cuts[order[i]];
        CutEntry(cut);
        return !cut.failure;
    };
    return CutFirstThenOnWorkers(cuts.size(), 0, workers, cutOne);
}

// Every entry minus the Boolean cutters its box meets, group by group, each
// group's pieces cut by the cutters after the one that made them. When a cut
// fails the entries already cut keep their pieces, so no area is lost, and
// the first failure in the tree's order is thrown.
void SubtractCuttersFromTree(CUT_CONTEXT& cut) {
    std::vector<BOOLEAN_CUTTER>& cutters = cut.booleans;
    if (cutters.empty() || cut.set.IsTreeEmpty()) {
        return;
    }
    QT1P<std::size_t> boxes;
    lRECT extent;
    FileCutterBoxes(boxes, cutters, extent);
    // Found by the walk that settles them, so that both meet them in one order.
    std::vector<ENTRY_CUT> cuts;
    RemoveTreeEntriesIf(
        cut.set.Root(),
        [&](GRP_QT_ENTRY& entry) {
            std::vector<BOOLEAN_CUTTER*> meeting = CuttersInBox(boxes, cutters, entry.box);
            if (!meeting.empty()) {
                cuts.push_back({&entry, std::move(meeting), {}, nullptr, nullptr});
            }
            return false;
        },
        &extent);
    std::exception_ptr failure;
    std::size_t next = 0;
    // Made before any entry gives up its group, so that nothing can fail
    // between the cuts and their settling.
    const GRP_QT_PREDICATE settle = [&](GRP_QT_ENTRY& entry) {
        if (next == cuts.size() || cuts[next].entry != &entry) {
            return false;
        }
        ENTRY_CUT& done = cuts[next++];
        if (!failure) {
            failure = done.failure;
        }
        if (done.original == nullptr) {
            return false;
        }
        RenumberPieces(done.pieces);
        return SettlePieces(entry, done.pieces, done.original, cut.pieces);
    };
    const std::exception_ptr abort = CutEntries(cuts);
    RemoveTreeEntriesIf(cut.set.Root(), settle, &extent);
    if (!failure) {
        failure = abort;
    }
    if (failure) {
        cut.set.AddGroupList(cut.pieces.release());
        std::rethrow_exception(failure);
    }
    InsertPieces(cut);
}

// The cutter's fate against the set as it stands: set aside as a hole, kept
// for the Boolean difference with its trees, or dropped.
void SortCutter(CUT_CONTEXT& cut, GroupListPtr cutter, std::size_t order) {
    // Puts the probe word back when the probe goes.
    const CURRENT_GRP_QT_SCOPE current(&cut.set);
    auto probe = std::make_unique<GRP_QT_ENTRY>(cutter.get(), 0);
    SetCurrentProbe(probe.get());
    switch (FateOfCutter(cut.set, *probe)) {
    case CUTTER_FATE::Hole:
        cut.holes.push_back(std::move(cutter));
        cut.holeOrder.push_back(order);
        break;
    case CUTTER_FATE::Boolean:
        cut.booleans.push_back({std::move(cutter), std::move(probe), order});
        break;
    case CUTTER_FATE::Drop:
        break;
    }
}

// A hole set aside before an earlier Boolean cutter that overlaps it was
// applied is sorted again against the set as that cut left it; the Boolean
// cutters are then only those so sorted.
void ResortOverlappedHoles(CUT_CONTEXT& cut) {
    if (cut.holes.empty() || cut.booleans.empty()) {
        cut.booleans.clear();
        return;
    }
    QT1P<std::size_t> boxes;
    lRECT extent;
    FileCutterBoxes(boxes, cut.booleans, extent);
    std::vector<std::size_t> booleanOrder;
    for (const BOOLEAN_CUTTER& cutter : cut.booleans) {
        booleanOrder.push_back(cutter.order);
    }
    std::vector<GroupListPtr> holes = std::move(cut.holes);
    std::vector<std::size_t> order = std::move(cut.holeOrder);
    cut.holes.clear();
    cut.holeOrder.clear();
    cut.booleans.clear();
    for (std::size_t i = 0; i < holes.size(); ++i) {
        const std::size_t place = order[i];
        const bool overlapped = VisitItemsInBox(
            boxes.root.get(), holes[i]->polys->box,
            [&](const BBNODE<std::size_t>& item) { return booleanOrder[item.item] < place; });
        if (!overlapped || cut.set.IsTreeEmpty()) {
            cut.holes.push_back(std::move(holes[i]));
            cut.holeOrder.push_back(place);
        } else {
            SortCutter(cut, std::move(holes[i]), place);
        }
    }
}

// Every group that receives holes has its trees rebuilt once. A hole whose
// group a later cutter cut away makes the whole batch fail before anything
// is attached.
void AttachSetAsideHoles(CUT_CONTEXT& cut) {
    if (cut.holes.empty() || cut.set.IsTreeEmpty()) {
        return;
    }
    std::vector<GRP_QT_ENTRY*> targets;
    targets.reserve(cut.holes.size());
    for (const GroupListPtr& hole : cut.holes) {
        const lPOINT p = hole->polys->PointOf(0);
        GRP_QT_ENTRY* around = FindGroupContainingPoint(cut.set.Root(), p.x, p.y);
        if (around == nullptr) {
            ThrowEngineError("cut-out lies in no polygon; cutters must be united first");
        }
        targets.push_back(around);
    }
    std::vector<GRP_QT_ENTRY*> changed(targets);
    std::sort(changed.begin(), changed.end());
    changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
    for (std::size_t i = 0; i < targets.size(); ++i) {
        targets[i]->Group()->AddHole(std::exchange(cut.holes[i]->polys, nullptr));
    }
    // Freed first: should a rebuild fail, the rest are built when next needed.
    for (GRP_QT_ENTRY* entry : changed) {
        entry->trees.Free();
    }
    for (GRP_QT_ENTRY* entry : changed) {
        entry->trees.Build();
    }
}

// Nothing of the copy of `from` is left once the united cutters are cut out.
bool CutLeavesNothing(const lPOLYGROUP* from, const lPOLYGROUP* cutters) {
    GRP_QT set(from);
    set.UnionAll();
    GroupListPtr united = CopyPolyGroupList(cutters);
    UnionPolygonList(united, true);
    CutPolygonsFromSet(set, united);
    return set.IsEmpty();
}

} // namespace

void CutPolygonsFromSet(GRP_QT& set, GroupListPtr& cutters) {
    std::int32_t n = CountPolyGroups(cutters.get());
    if (n == 0) {
        return;
    }
    SetCurrentGrpQt(&set);
    // A list beside the tree (an index over it, or groups added since) joins
    // the tree, so that no group is cut while the list still links it.
    if (set.Root() != nullptr && set.Groups() != nullptr) {
        set.FlattenTree();
    }
    set.BuildTree();
    CUT_CONTEXT cut{set, {}, {}, {}, {}};
    for (std::size_t order = 0; cutters; ++order) {
        GroupListPtr cutter(cutters.release());
        cutters.reset(std::exchange(cutter->next, nullptr));
        if (n % kCuttersPerProgressStep == 0) {
            ShowProgressCount(n);
        }
        --n;
        if (set.IsTreeEmpty()) {
            cutters.reset();
            break;
        }
        // Building the probe of a degenerate cutter would free it.
        if (!lPOLYGROUP::IsDegenerate(cutter.get())) {
            SortCutter(cut, std::move(cutter), order);
        }
    }
    SubtractCuttersFromTree(cut);
    ResortOverlappedHoles(cut);
    SubtractCuttersFromTree(cut);
    AttachSetAsideHoles(cut);
    if (set.IsTreeEmpty()) {
        set.FlattenTree();
    }
}

void SubtractPolygonList(GroupListPtr& list, const lPOLYGROUP* cutters) {
    const OperationScope scope(nullptr, 1);
    GRP_QT set(static_cast<const lPOLYGROUP*>(list.get()));
    GroupListPtr copies = CopyPolyGroupList(cutters);
    CutPolygonsFromSet(set, copies);
    set.FlattenTree();
    list.reset(set.ReleaseGroups());
}

void SubtractFromPolygon(lPOLYGROUP& group, const lPOLYGROUP* cutters) {
    const OperationScope scope(nullptr, 1);
    GroupListPtr copy(new lPOLYGROUP(group));
    GRP_QT set(copy.release(), true);
    GroupListPtr copies = CopyPolyGroupList(cutters);
    CutPolygonsFromSet(set, copies);
    set.FlattenTree();
    GroupListPtr rest(set.ReleaseGroups());
    if (rest && rest->next != nullptr) {
        ThrowError("Polygon is being cut");
    }
    const PolyChainPtr old(
        std::exchange(group.polys, rest ? std::exchange(rest->polys, nullptr) : nullptr));
}

void SubtractUnitedLists(GroupListPtr& list, GroupListPtr& cutters, bool alreadyUnited) {
    if (IsPolyGroupListEmpty(cutters.get())) {
        return;
    }
    const OperationScope scope(nullptr, 1);
    GRP_QT cutterSet(cutters.release(), true);
    GRP_QT set(list.release(), true);
    try {
        if (!alreadyUnited) {
            set.UnionAll();
            cutterSet.UnionAll();
        }
        GroupListPtr united(cutterSet.ReleaseGroups());
        CutPolygonsFromSet(set, united);
    } catch (...) {
        set.FlattenTree();
        list.reset(set.ReleaseGroups());
        throw;
    }
    set.FlattenTree();
    list.reset(set.ReleaseGroups());
}

bool PolygonListsCoverSameArea(const lPOLYGROUP* a, const lPOLYGROUP* b) {
    if (PolyGroupListBBox(a) != PolyGroupListBBox(b)) {
        return false;
    }
    const CURRENT_GRP_QT_SCOPE current(CurrentGrpQt());
    return CutLeavesNothing(a, b) && CutLeavesNothing(b, a);
}

} // namespace kv
