/*
 * Builds edge trees over polygon groups and answers location, distance and overlap queries on
 * them. There are two forms: one merged EDGE_TREE over a whole group, which the overlap test uses,
 * and the pkPOLY_D record, which keeps the outline's tree apart from a quadtree of hole trees.
 * Ensure orients the group and then builds, and the presence of the outline record is what marks a
 * record as built. Distance searches share the thread's search words, where the best distance so
 * far prunes the walk, so it must be set before a search starts. The plain group and list tests at
 * the end go to the polygons directly.
 */
#include "geometry/search/group_trees.hpp"

#include "foundation/containers/chains.hpp"
#include "geometry/polygon/pair_classification.hpp"
#include "geometry/primitives/rotation.hpp"
#include "geometry/primitives/segment_records.hpp"
#include "geometry/search/edge_distance.hpp"
#include "geometry/search/point_location.hpp"

#include <algorithm>
#include <utility>
#include <vector>

namespace kv {

namespace {

// The first polygon of the chain is the outline, so the holes start at its successor. The stable
// sort keeps chain order among holes with equal boxes, which makes the resulting tree the same on
// each run.
std::vector<const lPOLY*> HolesByBox(const lPOLYGROUP& group) {
    std::vector<const lPOLY*> holes;
    for (const lPOLY* h = group.polys != nullptr ? group.polys->next : nullptr; h != nullptr;
         h = h->next) {
        holes.push_back(h);
    }
    std::stable_sort(holes.begin(), holes.end(), [](const lPOLY* a, const lPOLY* b) {
        return CompareRects(a->box, b->box) < 0;
    });
    return holes;
}

} // namespace

EdgeNodePtr BuildGroupEdgeNodes(const lPOLYGROUP& group) {
    if (group.polys == nullptr) {
        return nullptr;
    }
    EdgeNodePtr outline = BuildPolyEdgeNodes(*group.polys);
    std::vector<EdgeNodePtr> holeTrees;
    for (const lPOLY* hole : HolesByBox(group)) {
        // A hole without edges yields a null tree and is left out, so the balancing step gets real
        // nodes only.
        if (EdgeNodePtr tree = BuildPolyEdgeNodes(*hole)) {
            holeTrees.push_back(std::move(tree));
        }
    }
    if (holeTrees.empty()) {
        return outline;
    }
    // The outline becomes one child and all holes together the other, so the outline's edges sit
    // just one level deeper however many holes there are.
    return MergeEdgeNodes(std::move(outline), BalancedOverSubtrees(holeTrees));
}

// Each group enters as one unit, so the balance is over the number of groups, not of edges: a
// group of a thousand edges counts as much as one of four.
EdgeNodePtr BuildGroupListEdgeNodes(const lPOLYGROUP* head) {
    std::vector<EdgeNodePtr> groups;
    for (const lPOLYGROUP* g = head; g != nullptr; g = g->next) {
        if (EdgeNodePtr tree = BuildGroupEdgeNodes(*g)) {
            groups.push_back(std::move(tree));
        }
    }
    return BalancedOverSubtrees(groups);
}

EDGE_TREE::EDGE_TREE(const lPOLYGROUP& group) : root(BuildGroupEdgeNodes(group)) {}

EDGE_TREE::EDGE_TREE(const lPOLYGROUP* head) : root(BuildGroupListEdgeNodes(head)) {}

// A degenerate source does not throw: Build drops the copy, and the record is left with a null
// group and no trees.
pkPOLY_D::pkPOLY_D(const lPOLYGROUP& source) : group(new lPOLYGROUP(source)) {
    try {
        Ensure(1);
    } catch (...) {
        // The destructor does not run for a constructor that throws.
        Free();
        delete group;
        throw;
    }
}

pkPOLY_D::~pkPOLY_D() {
    // The trees point into the group's polygons, so they go before the group does.
    Free();
    delete group;
}

void pkPOLY_D::Ensure(int flag) {
    // Once built, a further call does nothing, even with another flag. Orienting must come before
    // Build, because tree leaves hold word indices that a later edit of the polygons would make
    // wrong.
    if (outline != nullptr || group == nullptr) {
        return;
    }
    OrientPolyGroup(group, flag);
    Build();
}

void pkPOLY_D::CreateHoleTree(std::int32_t count) {
    holes = std::make_unique<PKPOLY_QT>();
    holes->Reset(group->polys->box, count);
}

void pkPOLY_D::BuildHoleTree() {
    holes.reset();
    const auto count = static_cast<std::int32_t>(CountListNodes(group->polys->next));
    // Without holes the quadtree stays null, and the queries take a null `holes` to mean that
    // there are none.
    if (count == 0) {
        return;
    }
    CreateHoleTree(count);
    for (lPOLY* h = group->polys->next; h != nullptr; h = h->next) {
        holes->InsertBoxed(pkPOLY_PG(h), h->box);
    }
}

void pkPOLY_D::Build() {
    if (group == nullptr) {
        return;
    }
    // Callers must expect the group to be gone after a build. Clearing the pointer keeps the
    // destructor from deleting it a second time.
    if (lPOLY::IsDegenerate(group->polys)) {
        Free();
        delete group;
        group = nullptr;
        return;
    }
    try {
        outline = std::make_unique<pkPOLY_PG>(group->polys);
        BuildHoleTree();
    } catch (...) {
        // The outline may already be set when the hole tree fails, and the record would then pass
        // for built while lacking its holes. The group is kept, still owned by the record.
        Free();
        throw;
    }
}

// Drops the trees but not the group, so a later Ensure can orient and build again.
void pkPOLY_D::Free() {
    holes.reset();
    outline.reset();
}

// The old group is deleted before the new one is taken, so `newGroup` must not be the group
// already held. Null leaves an empty record, since Ensure then returns at once.
void pkPOLY_D::Reset(lPOLYGROUP* newGroup) {
    Free();
    delete group;
    group = newGroup;
    spare = 0;
    Ensure(1);
}

// All fields must move together, because the outline and hole records point at polygons of the
// group they were built from.
void pkPOLY_D::Swap(pkPOLY_D& other) noexcept {
    std::swap(group, other.group);
    std::swap(outline, other.outline);
    std::swap(holes, other.holes);
    std::swap(spare, other.spare);
}

void pkPOLY_D::Translate(lPOINT offset) {
    Ensure(1);
    // Tested after Ensure, which may have found the outline degenerate and dropped the group.
    if (outline == nullptr) {
        return;
    }
    outline->poly->Translate(offset);
    // Tree boxes hold coordinates of their own and must move with the polygon; the word indices in
    // the leaves stay valid.
    TranslateEdgeTree(outline->tree.Root(), offset);
    if (holes) {
        // The quadtree's Translate takes its offset from this field, so it has to be set first.
        holes->parameter = offset;
        holes->Translate();
    }
}

const lPOLY* pkPOLY_D::OutlinePoly() const {
    if (outline) {
        return outline->poly;
    }
    return group != nullptr ? group->polys : nullptr;
}

// The shared empty tree lets callers use the reference without asking whether the record is built.
const EDGE_TREE& pkPOLY_D::OutlineTree() const {
    static const EDGE_TREE kEmpty;
    return outline ? outline->tree : kEmpty;
}

bool pkPOLY_D::AnyBoundaryEdgeInBox(
    const lRECT& box, const std::function<bool(const lPOLY*, std::int32_t, std::intptr_t)>& fn,
    std::intptr_t context) {
    if (!outline) {
        return false;
    }
    if (outline->tree.AnyEdgeInBox(box, fn, context)) {
        return true;
    }
    return holes && holes->AnyInBox(box, [&](pkPOLY_PG& hole) {
        return hole.tree.AnyEdgeInBox(box, fn, context);
    });
}

void pkPOLY_D::VisitPolygonsInBox(CALLBACK_ROUTINE<pkPOLY_PG>& callback, const lRECT& box) {
    if (!outline) {
        return;
    }
    if (!outline->poly->box.IsDisjoint(box)) {
        callback(outline.get());
    }
    if (holes) {
        holes->VisitInBox(box, callback);
    }
}

bool pkPOLY_D::AnyPolygonInBox(std::function<bool(lPOLY*, bool)> fn, const lRECT& box) {
    // Checked up front, so an empty function is reported even when no polygon meets the box.
    if (!fn) {
        throw std::bad_function_call();
    }
    if (lPOLYGROUP::IsDegenerate(group) || !outline) {
        return false;
    }
    // The flag tells fn what it gets: false for the outline, true for a hole.
    if (!outline->poly->box.IsDisjoint(box) && fn(outline->poly, false)) {
        return true;
    }
    return holes && holes->AnyInBox(box, [&](pkPOLY_PG& hole) { return fn(hole.poly, true); });
}

// `boundary` is the answer for a point on an edge: passing 1 makes edges count as inside, passing
// 0 as outside, once the caller compares with zero. A point in a hole gets, say, 1 from the
// outline and -1 from the hole, giving 0, which relies on the opposite orientations that Ensure
// sets.
int LocateInGroup(pkPOLY_D& group, double x, double y, int boundary) {
    return LocateInOutlineAndHoles(group.OutlineTree(), group.holes.get(), x, y, boundary);
}

bool pkPOLY_D::ContainsPoint(std::int32_t x, std::int32_t y) {
    const lPOLY* poly = OutlinePoly();
    return poly != nullptr && poly->box.ContainsPoint({x, y}) && LocateInGroup(*this, x, y, 1) != 0;
}

bool pkPOLY_D::ContainsPointD(double x, double y) {
    const lPOLY* poly = OutlinePoly();
    return poly != nullptr && poly->box.ContainsPointD({x, y}) &&
           LocateInGroup(*this, x, y, 1) != 0;
}

bool pkPOLY_D::ContainsPointStrictly(std::int32_t x, std::int32_t y) {
    const lPOLY* poly = OutlinePoly();
    return poly != nullptr && poly->box.ContainsPoint({x, y}) && LocateInGroup(*this, x, y, 0) != 0;
}

std::int32_t pkPOLY_D::WindingNumberD(double x, double y) {
    return static_cast<std::int32_t>(
        WindingNumberOfOutlineAndHoles(OutlineTree(), holes.get(), x, y));
}

std::int32_t pkPOLY_D::WindingNumberCountingD(double x, double y) {
    return WindingCountingOfOutlineAndHoles(OutlineTree(), holes.get(), x, y);
}

std::int32_t pkPOLY_D::WindingNumberNextDirD(double x, double y) {
    return WindingNextDirOfOutlineAndHoles(OutlineTree(), holes.get(), x, y);
}

lPOINT pkPOLY_D::InteriorPoint() {
    const lPOLY* poly = OutlinePoly();
    if (poly == nullptr) {
        return kNoPoint;
    }
    // The test passes 0 for the boundary, so candidates on an edge or inside a hole are refused.
    return InteriorPointSearch(*poly, poly->box,
                               [&](lPOINT p) { return LocateInGroup(*this, p.x, p.y, 0) != 0; });
}

std::uint32_t DistanceToGroupBoundary(pkPOLY_D& group, std::int32_t x, std::int32_t y) {
    return OutlineAndHolesDistance(group.OutlineTree(), group.holes.get(), x, y);
}

lPOINT NearestPointOnGroupBoundary(pkPOLY_D& group, std::int32_t x, std::int32_t y) {
    // Cleared first, so that a pair left by an earlier search is not taken for the answer when
    // this one finds nothing. The pair joins the query point and the boundary point, and the one
    // that is not the query is returned.
    SearchWords().bestPair = kNoPair;
    DistanceToGroupBoundary(group, x, y);
    const END_PTS pair = SearchBestPair();
    return pair.start == kNoPoint ? kNoPoint : PairPointOtherThan(pair, x, y);
}

END_PTS EdgeToGroupNearestPair(pkPOLY_D& group, const lPOLY_EDGE& edge, std::uint32_t limit) {
    return EdgeToOutlineAndHolesNearestPair(group.OutlineTree(), group.holes.get(), edge, limit);
}

namespace {

void OutlineToHolesSearch(const pkPOLY_PG& outline, const QT1P_NODE<pkPOLY_PG>* node) {
    SEARCH_WORDS& words = SearchWords();
    // Only a strictly smaller distance helps: with a best of 50, a node 50 away is skipped.
    // `words` is a reference, so each test sees improvements made deeper in the walk.
    if (node == nullptr || GapDistance(outline.poly->box, node->frame) >= words.best) {
        return;
    }
    if (node->bucket && GapDistance(outline.poly->box, node->bucket->box) < words.best) {
        for (const BBNODE<pkPOLY_PG>& item : node->bucket->items) {
            // Nothing can beat zero, and the recursive calls below then return at their first
            // test.
            if (words.best == 0) {
                break;
            }
            EdgeTreeNearestPairGlobal(outline.tree.Root(), item.item.tree.Root());
        }
    }
    for (int q = 3; q >= 0; --q) {
        OutlineToHolesSearch(outline, node->Child(q));
    }
}

void HolesToHolesSearch(const QT1P_NODE<pkPOLY_PG>* node, const PKPOLY_QT& other) {
    SEARCH_WORDS& words = SearchWords();
    if (node == nullptr || GapDistance(node->frame, other.treeBox) >= words.best) {
        return;
    }
    if (node->bucket) {
        for (const BBNODE<pkPOLY_PG>& item : node->bucket->items) {
            if (words.best == 0) {
                return;
            }
            // Each hole takes the outline's role here and is searched against the other group's
            // hole quadtree.
            OutlineToHolesSearch(item.item, other.root.get());
        }
    }
    for (int q = 3; q >= 0; --q) {
        HolesToHolesSearch(node->Child(q), other);
    }
}

} // namespace

void GroupToGroupSearch(pkPOLY_D& a, pkPOLY_D& b) {
    if (!a.outline || !b.outline) {
        return;
    }
    // The outlines go first, so the distance they give can prune the hole searches. The steps
    // below cover the other pairings: each outline with the other's holes, then holes with holes.
    EdgeTreeNearestPairGlobal(a.outline->tree.Root(), b.outline->tree.Root());
    if (b.holes) {
        OutlineToHolesSearch(*a.outline, b.holes->root.get());
    }
    if (a.holes) {
        OutlineToHolesSearch(*b.outline, a.holes->root.get());
        if (b.holes) {
            HolesToHolesSearch(a.holes->root.get(), *b.holes);
        }
    }
}

std::uint32_t GroupToGroupDistance(pkPOLY_D& a, pkPOLY_D& b) {
    const ScopedTransformState saved;
    // The largest value lets the first real distance win; it is also the result when either record
    // is not built.
    SearchWords().best = 0xFFFFFFFF;
    GroupToGroupSearch(a, b);
    return SearchBest();
}

namespace {

// Parity, so that a hole is outside whatever the group's orientation; the
// boundary counts as inside.
bool HoldsByParity(const EDGE_TREE& tree, lPOINT p) {
    // A point in a hole sums to 1 + 1 = 2 or 1 - 1 = 0, both even, so it is outside; a sum of -1
    // is still odd and so inside.
    return tree.Root() != nullptr && tree.Root()->box.ContainsPoint(p) &&
           (LocateInTree(tree, p.x, p.y, 1) & 1) != 0;
}

} // namespace

bool GroupsOverlap(const lPOLYGROUP* a, const lPOLYGROUP* b) {
    if (lPOLYGROUP::IsDegenerate(a) || lPOLYGROUP::IsDegenerate(b) ||
        a->polys->box.IsDisjoint(b->polys->box)) {
        return false;
    }
    const EDGE_TREE ta(*a);
    const EDGE_TREE tb(*b);
    if (FirstEdgeContact(ta.Root(), tb.Root())) {
        return true;
    }
    // With no contact between the boundaries, each outline lies wholly inside or outside the other
    // group's area, so one vertex decides. Both directions are needed, since either group may be
    // the inner one.
    return HoldsByParity(ta, b->polys->PointOf(0)) || HoldsByParity(tb, a->polys->PointOf(0));
}

bool lPOLYGROUP::ContainsPoint(std::int32_t x, std::int32_t y) const {
    if (polys == nullptr || !polys->ContainsPoint(x, y)) {
        return false;
    }
    for (const lPOLY* hole = polys->next; hole != nullptr; hole = hole->next) {
        // The strict test leaves a hole's own edge to the group: with a hole from 4 to 6 on both
        // axes, (4, 5) is in the group and (5, 5) is not.
        if (hole->ContainsPointStrictly(x, y)) {
            return false;
        }
    }
    return true;
}

bool PolyGroupListContainsPoint(const lPOLYGROUP* head, lPOINT p) {
    for (const lPOLYGROUP* g = head; g != nullptr; g = g->next) {
        if (g->ContainsPoint(p.x, p.y)) {
            return true;
        }
    }
    return false;
}

lPOINT PolyGroupListReferencePoint(const lPOLYGROUP* head) {
    if (head == nullptr || head->polys == nullptr) {
        return kNoPoint;
    }
    const lRECT box = PolyGroupListBBox(head);
    const lPOINT centre = MidPoint({box.minx, box.miny}, {box.maxx, box.maxy});
    // The centre can fall into a gap: for squares spanning x 0 to 10 and 90 to 100 it lies at x
    // 50, in neither, and the first vertex is used instead.
    return PolyGroupListContainsPoint(head, centre) ? centre : head->polys->PointOf(0);
}

lPOINT InteriorPointOfPolyGroup(const lPOLYGROUP& group) {
    if (group.polys == nullptr) {
        return kNoPoint;
    }
    const lPOINT centre = group.BoxCentre();
    if (group.ContainsPoint(centre.x, centre.y)) {
        return centre;
    }
    const lPOLY& outline = *group.polys;
    std::int32_t index = 0;
    // Tries a point offset from each outline corner until the index wraps to 0. If none fits, the
    // result is a vertex, so callers may get a point on the boundary rather than inside.
    do {
        const lPOINT p = OffsetVertexCorner(outline, index, -10);
        if (p != kNoPoint && group.ContainsPoint(p.x, p.y)) {
            return p;
        }
        index = outline.NextVertex(index);
    } while (index != 0);
    return outline.PointOf(0);
}

bool PolyGroupListsOverlap(const lPOLYGROUP* a, const lPOLYGROUP* b) {
    if (PolyGroupListBBox(a).IsDisjoint(PolyGroupListBBox(b))) {
        return false;
    }
    for (const lPOLYGROUP* ga = a; ga != nullptr; ga = ga->next) {
        for (const lPOLYGROUP* gb = b; gb != nullptr; gb = gb->next) {
            // Trees are built anew for each pair whose boxes meet; pairs with disjoint boxes
            // return before that cost.
            if (GroupsOverlap(ga, gb)) {
                return true;
            }
        }
    }
    return false;
}

} // namespace kv
