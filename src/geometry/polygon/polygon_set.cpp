/*
 * Holds a set of polygon groups in one of two forms, a linked list or a quadtree keyed by outline
 * boxes, and converts between them as the work requires. Box-bounded walks of the tree carry the
 * searches for interacting, nearest, coincident or point-containing groups, and edge trees are
 * built for an entry when an exact test first needs them. The tree's entries borrow their groups,
 * so whoever empties the tree must also settle where those groups go. An index over the list is a
 * third state, in which tree and list name the same groups and the list stays the owner. Merging
 * in new groups builds the tree to sort them by contact, then flattens it and unites just the
 * groups that meet.
 */
#include "geometry/polygon/polygon_set.hpp"

#include "foundation/reporting/progress.hpp"
#include "geometry/polygon/engine_error.hpp"
#include "geometry/polygon/list_union.hpp"
#include "geometry/polygon/pair_classification.hpp"
#include "geometry/polygon/strip_partition.hpp"
#include "geometry/records/poly_record.hpp"
#include "geometry/search/edge_distance.hpp"

#include <cmath>
#include <optional>
#include <utility>

namespace kv {

namespace {

// Per-thread context for the tree walks: predicates can reach the set and the probe through
// CurrentGrpQt and CurrentProbe without having them passed in. Both pointers are borrowed, so they
// have to be reset before their objects die.
struct SET_QUERY_WORDS {
    GRP_QT* set = nullptr;
    GRP_QT_ENTRY* probe = nullptr;
};

constinit thread_local SET_QUERY_WORDS setQueryWords;

// Entries within this distance of another that covers them are duplicates.
constexpr std::uint32_t kCoincidentGroupTolerance = 30;

// The starting box for a nearest search, when nothing is known yet that could rule a node out.
constexpr lRECT kWholePlane{INT32_MIN, INT32_MIN, 0x7FFFFFFF, 0x7FFFFFFF};

// The gap between two boxes, 0 when they meet.
std::uint32_t GapBetweenBoxes(const lRECT& a, const lRECT& b) {
    // Widening to double before subtracting keeps far-apart coordinates from overflowing 32 bits.
    // With a ending at (10, 0) and b starting at (13, 4), dx is 3, dy is 4 and the gap is 5.
    const double dx =
        std::max({0.0, static_cast<double>(a.minx) - b.maxx, static_cast<double>(b.minx) - a.maxx});
    const double dy =
        std::max({0.0, static_cast<double>(a.miny) - b.maxy, static_cast<double>(b.miny) - a.maxy});
    // The diagonal of the full coordinate range exceeds 32 bits, so the value is capped before the
    // cast.
    return static_cast<std::uint32_t>(std::min(std::round(std::hypot(dx, dy)), 4294967294.0));
}

void PushGroupFront(lPOLYGROUP*& head, lPOLYGROUP* group) {
    group->next = head;
    head = group;
}

void FreeOneGroup(lPOLYGROUP* group) {
    // Unlinking first limits the freeing to this one group; otherwise the rest of its list would
    // go with it.
    group->next = nullptr;
    FreePolyGroupList(group);
}

// The child array can exist with all four slots null, so the slots themselves are tested.
bool NodeHasChildren(const GRP_QT_NODE& node) {
    if (node.children) {
        for (const auto& child : *node.children) {
            if (child) {
                return true;
            }
        }
    }
    return false;
}

bool NodeIsEmpty(const GRP_QT_NODE& node) {
    return (!node.entries || node.entries->entries.empty()) && !NodeHasChildren(node);
}

// Requires node.children. Once the last child is gone the array goes too, so a caller looping over
// quadrants has to test node.children again after each call.
void PruneEmptySetChild(GRP_QT_NODE& node, int q) {
    auto& slot = (*node.children)[static_cast<std::size_t>(q)];
    if (slot && NodeIsEmpty(*slot)) {
        slot.reset();
    }
    if (!NodeHasChildren(node)) {
        node.children.reset();
    }
}

// The walk of FindInGroupTree, stopping at the first accepted entry.
GRP_QT_ENTRY* SearchSetNode(GRP_QT_NODE* node, const GRP_QT_PREDICATE& predicate,
                            const lRECT* box) {
    // Three boxes filter in turn: the node's frame, the joint box of its list and the entry's own
    // box. The box is read through the pointer at each test, so a predicate may shrink it during
    // the walk, as FindClosestGroup does.
    if (node == nullptr || node->frame.IsDisjoint(*box)) {
        return nullptr;
    }
    if (node->entries && !node->entries->box.IsDisjoint(*box)) {
        for (GRP_QT_ENTRY& entry : node->entries->entries) {
            if (!entry.box.IsDisjoint(*box) && predicate(entry)) {
                return &entry;
            }
        }
    }
    for (int q = 3; q >= 0; --q) {
        if (GRP_QT_ENTRY* found = SearchSetNode(node->Child(q), predicate, box)) {
            return found;
        }
    }
    return nullptr;
}

// A hole of the stored group has a vertex inside the probe's outline.
bool ProbeCoversHoleOf(GRP_QT_ENTRY& probe, const GRP_QT_ENTRY& stored) {
    const EDGE_TREE& outline = probe.trees.OutlineTree();
    for (const lPOLY* hole = stored.Group()->polys->next; hole != nullptr; hole = hole->next) {
        VERTEX_ITER it{0, hole, -1};
        // One vertex stands for the whole hole: the iterator is stepped once, and a hole without
        // vertices is passed over.
        if (it.Step() && outline.ContainsPoint(it.Point().x, it.Point().y)) {
            return true;
        }
    }
    return false;
}

void FreeSetEntryGroups(GRP_QT_NODE* node) {
    ForEachTreeEntry(node, [](GRP_QT_ENTRY& entry) {
        // The group pointer is saved, then the entry is emptied before the group is freed, so the
        // entry's destructor finds nothing left that refers to it. The nodes stay for the caller
        // to drop.
        lPOLYGROUP* group = entry.Group();
        entry.trees.Free();
        entry.trees.group = nullptr;
        if (group != nullptr) {
            FreeOneGroup(group);
        }
    });
}

// Each node and group is hung in the copy before the next allocation, so
// that a failure leaves every copied group reachable for freeing.
void CopySetNodeInto(const GRP_QT_NODE& node, GRP_QT_NODE& copy) {
    copy.frame = node.frame;
    if (node.entries) {
        copy.entries = std::make_unique<GRP_QT_ENTRY_LIST>();
        copy.entries->box = node.entries->box;
        for (const GRP_QT_ENTRY& source : node.entries->entries) {
            // The handle owns the new group while emplace_back may still throw, and lets go once
            // an entry exists to hold it.
            GroupListPtr group(new lPOLYGROUP(*source.Group()));
            GRP_QT_ENTRY& entry = copy.entries->entries.emplace_back();
            entry.trees.group = group.release();
            entry.box = source.box;
            // Edge trees are rebuilt for the copy if the source had them; other entries get theirs
            // at the first Ensure.
            if (source.trees.IsBuilt()) {
                entry.trees.Build();
            }
        }
    }
    if (node.children) {
        copy.children = std::make_unique<std::array<std::unique_ptr<GRP_QT_NODE>, 4>>();
        for (int q = 0; q < 4; ++q) {
            if (const GRP_QT_NODE* child = node.Child(q)) {
                auto& slot = (*copy.children)[static_cast<std::size_t>(q)];
                slot = std::make_unique<GRP_QT_NODE>();
                CopySetNodeInto(*child, *slot);
            }
        }
    }
}

} // namespace

GRP_QT* CurrentGrpQt() {
    return setQueryWords.set;
}

GRP_QT_ENTRY* CurrentProbe() {
    return setQueryWords.probe;
}

void SetCurrentGrpQt(GRP_QT* set) {
    setQueryWords.set = set;
}

void SetCurrentProbe(GRP_QT_ENTRY* probe) {
    setQueryWords.probe = probe;
}

// Saves both words but replaces just the set, so the outer probe stays visible until the query
// sets its own. The destructor puts both back, which lets queries nest.
CURRENT_GRP_QT_SCOPE::CURRENT_GRP_QT_SCOPE(GRP_QT* set)
    : saved_(setQueryWords.set), savedProbe_(setQueryWords.probe) {
    setQueryWords.set = set;
}

CURRENT_GRP_QT_SCOPE::~CURRENT_GRP_QT_SCOPE() {
    setQueryWords.set = saved_;
    setQueryWords.probe = savedProbe_;
}

// Borrows the group. With a null group or one without polygons no trees are built and the box
// keeps its default.
GRP_QT_ENTRY::GRP_QT_ENTRY(lPOLYGROUP* group, int flag) {
    trees.group = group;
    if (group != nullptr && group->polys != nullptr) {
        box = group->polys->box;
        try {
            trees.Ensure(flag);
        } catch (...) {
            // The trees would free the borrowed group on the way out.
            trees.group = nullptr;
            throw;
        }
    }
}

// Clearing the pointer after freeing the trees leaves the group alive: destroying an entry does
// not free its group.
GRP_QT_ENTRY::~GRP_QT_ENTRY() {
    trees.Free();
    trees.group = nullptr;
}

GRP_QT::GRP_QT(std::uint32_t userTag, bool ownsGroups)
    : ownsGroups_(ownsGroups), userTag_(userTag) {
    setQueryWords.set = this;
}

// Takes over the caller's list and reverses it, so A, B, C becomes C, B, A. The next link is read
// first because the push overwrites it.
GRP_QT::GRP_QT(lPOLYGROUP* head, bool ownsGroups) : ownsGroups_(ownsGroups) {
    while (head != nullptr) {
        lPOLYGROUP* next = head->next;
        PushGroupFront(groups_, head);
        head = next;
    }
    RecountList();
    setQueryWords.set = this;
}

// Copies the list instead of taking it over, so this set owns its groups whatever happens to the
// source.
GRP_QT::GRP_QT(const lPOLYGROUP* head)
    : ownsGroups_(true), groups_(CopyPolyGroupList(head).release()) {
    RecountList();
    setQueryWords.set = this;
}

GRP_QT::GRP_QT(const GRP_QT& other)
    : QTMAIN(other), queryRecord(other.queryRecord), ownsGroups_(true),
      groupCount_(other.groupCount_), userTag_(other.userTag_) {
    GroupListPtr list = CopyPolyGroupList(other.groups_);
    if (other.listIndexed_) {
        // The copy's tree must name the copy's groups, not a second copy; the
        // list stays owned by the handle until the tree is built.
        groups_ = list.get();
        IndexList();
        list.release();
        return;
    }
    // The tree is copied while the handle still owns the list copy, so a throw here frees that
    // list.
    root_ = CopyTreeNode(other.root_.get());
    groups_ = list.release();
}

GRP_QT::~GRP_QT() {
    Clear(ownsGroups_);
}

// Hands the list to the caller. An index is dropped first because its entries point at the groups
// that are leaving; groups held by a tree that is not an index stay in the set.
lPOLYGROUP* GRP_QT::ReleaseGroups() {
    if (listIndexed_) {
        FreeTree(false);
    }
    groupCount_ = 0;
    return std::exchange(groups_, nullptr);
}

void GRP_QT::RecountList() {
    groupCount_ = PolyGroupListBBoxAndCount(groups_, treeBox);
}

// For an index, freeGroups has no effect on the groups, because the list still links them.
void GRP_QT::FreeTree(bool freeGroups) {
    if (freeGroups && !listIndexed_) {
        FreeSetEntryGroups(root_.get());
    }
    root_.reset();
    listIndexed_ = false;
}

void GRP_QT::Clear(bool freeGroups) {
    // After IndexList the tree names the list's groups: they go with the list.
    FreeTree(freeGroups);
    if (freeGroups) {
        FreePolyGroupList(groups_);
    }
    groups_ = nullptr;
    groupCount_ = 0;
}

// A root without entries still counts as a tree for CountGroups, BBox and ForEachGroup, which
// would then ignore the list. Dropping it lets the list answer again.
void GRP_QT::DropEmptyTree() {
    if (root_ && IsTreeEmpty()) {
        root_.reset();
    }
}

void GRP_QT::MoveListIntoTree(lPOLYGROUP*& head, std::uint32_t flags) {
    while (head != nullptr) {
        lPOLYGROUP* group = head;
        if (group->polys != nullptr) {
            group->polys->flags |= flags;
        }
        // Unlinked only once filed, so that a failed insertion loses nothing.
        InsertEntry(group);
        head = std::exchange(group->next, nullptr);
    }
}

// Leaves a tree that already has entries as it is. Otherwise the list's groups move into the tree,
// and an inverted treeBox is measured first because the node frames derive from it.
void GRP_QT::BuildTree() {
    if (root_ && !IsTreeEmpty()) {
        return;
    }
    if (treeBox.IsInverted()) {
        RecountList();
    }
    if (groupCount_ == 0) {
        return;
    }
    // The depth must be set before the first insertion, since it limits how far InsertEntry
    // descends.
    SetDepthForCount(groupCount_);
    if (!root_) {
        MoveListIntoTree(groups_, 0);
        // groupCount_ covers the list alone, so it drops to zero when the groups move to the tree.
        groupCount_ = 0;
        // InsertEntry narrows the frame on its way down; this restores it to the whole set.
        SetFrame(treeBox);
    }
}

// Unlike BuildTree, this uses the depth and treeBox as they stand, so both must be set beforehand.
void GRP_QT::TreeFromList() {
    if (root_) {
        return;
    }
    MoveListIntoTree(groups_, 0);
    groupCount_ = 0;
    SetFrame(treeBox);
}

// Files the groups without unlinking them, so that tree queries work while the list remains the
// owner. The flag set at the end tells FreeTree, FlattenTree and ReleaseGroups about this sharing.
void GRP_QT::IndexList() {
    if (root_ || groupCount_ == 0) {
        return;
    }
    SetDepthForCount(groupCount_);
    for (lPOLYGROUP* g = groups_; g != nullptr; g = g->next) {
        InsertEntry(g);
    }
    listIndexed_ = true;
    SetFrame(treeBox);
}

void GRP_QT::FlattenTree() {
    if (!root_) {
        return;
    }
    if (listIndexed_) {
        // The groups are on the list already.
        FreeTree(false);
        return;
    }
    CURRENT_GRP_QT_SCOPE current(this);
    // The walk empties the entries but leaves the nodes standing, and the root is reset
    // afterwards. Each group is pushed to the front, so the list ends in the reverse of the walk
    // order, ahead of groups already there.
    ForEachTreeEntry(root_.get(), [this](GRP_QT_ENTRY& entry) {
        lPOLYGROUP* group = entry.Group();
        entry.trees.Free();
        entry.trees.group = nullptr;
        PushGroupFront(groups_, group);
        ++groupCount_;
    });
    root_.reset();
}

std::int32_t GRP_QT::UnionAll() {
    FlattenTree();
    GroupListPtr list(std::exchange(groups_, nullptr));
    try {
        UnionPolygonList(list, true);
    } catch (...) {
        // Whatever list the handle holds after a failed union goes back to the set before the
        // exception travels on.
        groups_ = list.release();
        throw;
    }
    groups_ = list.release();
    RecountList();
    return groupCount_;
}

// Files the group on the list alone; treeBox keeps its value until the next recount.
void GRP_QT::AddGroup(lPOLYGROUP* group) {
    PushGroupFront(groups_, group);
    ++groupCount_;
}

void GRP_QT::AddGroupList(lPOLYGROUP* head) {
    while (head != nullptr) {
        lPOLYGROUP* next = head->next;
        AddGroup(head);
        head = next;
    }
}

void GRP_QT::InsertGroup(lPOLYGROUP* group) {
    InsertEntry(group);
}

// Puts the group at the deepest node that its box and the depth limit allow, creating nodes along
// the way. The walk starts from treeBox, so treeBox has to stay the same between insertions into
// one tree, or new frames would not match the old ones.
GRP_QT_ENTRY& GRP_QT::InsertEntry(lPOLYGROUP* group) {
    SetFrame(treeBox);
    const lRECT box = group->polys != nullptr ? group->polys->box : kEmptyRect;
    std::unique_ptr<GRP_QT_NODE>* slot = &root_;
    for (std::int32_t level = 0;; ++level) {
        if (!*slot) {
            *slot = std::make_unique<GRP_QT_NODE>();
            (*slot)->frame = frame;
        }
        GRP_QT_NODE& node = **slot;
        // The root is level 0, so with depth 3 the descent ends at level 2, where 2 + 1 >= 3. A
        // frame shrunk to a single point cannot be divided and also ends it.
        if (level + 1 >= depth || (frame.minx == frame.maxx && frame.miny == frame.maxy)) {
            break;
        }
        const int q = QuadrantOfRect(box);
        // A negative quadrant keeps the group at this node, which is how entries come to sit in
        // inner nodes as well as leaves.
        if (q < 0) {
            break;
        }
        if (!node.children) {
            node.children = std::make_unique<std::array<std::unique_ptr<GRP_QT_NODE>, 4>>();
        }
        slot = &(*node.children)[static_cast<std::size_t>(q)];
        // Narrows the frame that the next new node will copy as its own.
        DescendToQuadrant(q);
    }
    GRP_QT_NODE& node = **slot;
    if (!node.entries) {
        node.entries = std::make_unique<GRP_QT_ENTRY_LIST>();
    }
    GRP_QT_ENTRY& entry = node.entries->entries.emplace_front();
    entry.trees.group = group;
    entry.box = box;
    // The joint box grows with each entry and is not shrunk on removal, so it can be larger than
    // the remaining entries need, but it still covers them.
    node.entries->box.Include(box);
    return entry;
}

bool GRP_QT::IsTreeEmpty() const {
    return !root_ || NodeIsEmpty(*root_);
}

bool GRP_QT::IsEmpty() const {
    return IsPolyGroupListEmpty(groups_) && IsTreeEmpty();
}

// The tree answers when there is one, otherwise the list; the two are not added up.
std::int32_t GRP_QT::CountGroups() const {
    return root_ ? CountTreeEntries(root_.get()) : CountPolyGroups(groups_);
}

lRECT GRP_QT::BBox() const {
    return root_ ? treeBox : PolyGroupListBBox(groups_);
}

// Measures the entries themselves, so after removals the result can be smaller than the treeBox
// that BBox returns.
lRECT GRP_QT::EntriesBBox() const {
    if (!root_) {
        return PolyGroupListBBox(groups_);
    }
    lRECT box = kEmptyRect;
    ForEachTreeEntry(root_.get(), [&box](GRP_QT_ENTRY& entry) {
        box.Include(entry.trees.IsBuilt() ? entry.trees.OutlinePoly()->box
                                          : entry.Group()->polys->box);
    });
    return box;
}

void GRP_QT::ForEachGroup(const std::function<void(lPOLYGROUP*)>& fn) {
    if (root_) {
        ForEachTreeGroupCall(root_.get(), fn);
        return;
    }
    for (lPOLYGROUP* g = groups_; g != nullptr; g = g->next) {
        fn(g);
    }
}

// Prefers the list where ForEachGroup prefers the tree. In the list loop the next link is read
// after the call, so fn must not free or relink its group.
void GRP_QT::ForEachGroupCall(const std::function<void(lPOLYGROUP*)>& fn) {
    if (groups_ == nullptr) {
        ForEachTreeGroupCall(root_.get(), fn);
        return;
    }
    for (lPOLYGROUP* g = groups_; g != nullptr; g = g->next) {
        fn(g);
    }
}

// Searches the tree alone, so a set still in list form gives null.
GRP_QT_ENTRY* GRP_QT::FindInteracting(lPOLYGROUP* probe, const GRP_QT_PREDICATE& predicate) {
    if (probe == nullptr) {
        return nullptr;
    }
    // Declared before the scope so that it is destroyed after it: the probe word is restored while
    // the entry it points to still exists.
    GRP_QT_ENTRY probeEntry(probe, 1);
    CURRENT_GRP_QT_SCOPE current(this);
    setQueryWords.probe = &probeEntry;
    return FindInGroupTree(root_.get(), predicate, &probeEntry.box);
}

GRP_QT_CLOSEST GRP_QT::FindClosestGroup(GRP_QT_ENTRY& probe) {
    GRP_QT_CLOSEST best;
    lRECT searchBox = kWholePlane;
    queryRecord = &best;
    CURRENT_GRP_QT_SCOPE current(this);
    FindInGroupTree(
        root_.get(),
        [&](GRP_QT_ENTRY& entry) {
            // The gap between boxes is a cheap lower bound. If it already reaches the best
            // distance, the exact measurement and the building of edge trees are skipped.
            std::uint32_t d = GapBetweenBoxes(probe.box, entry.box);
            if (d >= best.distance) {
                return d == 0;
            }
            entry.trees.Ensure(1);
            d = GroupToGroupDistance(entry.trees, probe.trees);
            if (d >= best.distance) {
                return d == 0;
            }
            best.distance = d;
            best.entry = &entry;
            best.points = SearchBestPair();
            // The search narrows with each improvement: at distance 40 the probe's box grows by 41
            // on each side, and entries whose boxes lie beyond that are no longer visited. The cap
            // keeps the cast and the added 1 within 32 bits.
            searchBox = probe.box;
            searchBox.Inflate(static_cast<std::int32_t>(std::min<std::uint32_t>(d, 0x3FFFFFFF)) +
                              1);
            // Nothing can be nearer than 0, so a contact ends the walk; returning false goes on to
            // look for a closer group.
            return d == 0;
        },
        &searchBox);
    // The record pointed at a local, which must not be reachable after the return.
    queryRecord = nullptr;
    return best;
}

void GRP_QT::RemoveCoincidentGroups() {
    CURRENT_GRP_QT_SCOPE current(this);
    if (listIndexed_) {
        // An index over the list would free groups the list still links.
        FreeTree(false);
    }
    BuildTree();
    const lRECT whole = treeBox;
    GRP_QT_NODE* root = root_.get();
    // Each entry looks for a partner in the same tree that is being thinned out. A duplicate is
    // erased before the next entry is tested, so of two coinciding groups A and B, A goes and B
    // then finds no partner and stays.
    RemoveTreeEntriesIf(
        root,
        [root](GRP_QT_ENTRY& entry) {
            entry.trees.Ensure(1);
            const GRP_QT_ENTRY* cover = FindInGroupTree(
                root,
                [&entry](GRP_QT_ENTRY& other) {
                    if (&other == &entry) {
                        return false;
                    }
                    other.trees.Ensure(1);
                    lPOINT where{};
                    return ClassifyPolyGroupPair(&entry.trees, &other.trees) == 3 &&
                           PolyGroupsCoincide(&entry.trees, kCoincidentGroupTolerance, &other.trees,
                                              where);
                },
                &entry.box);
            if (cover == nullptr) {
                return false;
            }
            lPOLYGROUP* group = entry.Group();
            entry.trees.Free();
            entry.trees.group = nullptr;
            FreeOneGroup(group);
            return true;
        },
        &whole);
}

void ForEachTreeEntry(GRP_QT_NODE* node, const std::function<void(GRP_QT_ENTRY&)>& fn) {
    if (node == nullptr) {
        return;
    }
    if (node->entries) {
        for (GRP_QT_ENTRY& entry : node->entries->entries) {
            fn(entry);
        }
    }
    for (int q = 3; q >= 0; --q) {
        ForEachTreeEntry(node->Child(q), fn);
    }
}

void ForEachTreeGroupCall(GRP_QT_NODE* node, const std::function<void(lPOLYGROUP*)>& fn) {
    ForEachTreeEntry(node, [&fn](GRP_QT_ENTRY& entry) { fn(entry.Group()); });
}

GRP_QT_ENTRY* FindInGroupTree(GRP_QT_NODE* node, const GRP_QT_PREDICATE& predicate,
                              const lRECT* box) {
    return SearchSetNode(node, predicate, box);
}

bool AnyInGroupTree(GRP_QT_NODE* node, const GRP_QT_PREDICATE& predicate, const lRECT* box) {
    return SearchSetNode(node, predicate, box) != nullptr;
}

// Visits the tree without a box filter and stops at the first refusal. An empty tree gives true.
bool AllTreeEntries(GRP_QT_NODE* node, const GRP_QT_PREDICATE& predicate) {
    if (node == nullptr) {
        return true;
    }
    if (node->entries) {
        for (GRP_QT_ENTRY& entry : node->entries->entries) {
            if (!predicate(entry)) {
                return false;
            }
        }
    }
    for (int q = 3; q >= 0; --q) {
        if (!AllTreeEntries(node->Child(q), predicate)) {
            return false;
        }
    }
    return true;
}

GRP_QT_ENTRY* FindGroupContainingPoint(GRP_QT_NODE* node, std::int32_t x, std::int32_t y) {
    if (node == nullptr || !node->frame.ContainsPoint({x, y})) {
        return nullptr;
    }
    // Children come before the node's own entries, the reverse of SearchSetNode, so a group filed
    // deeper wins over one kept higher up that also contains the point.
    for (int q = 3; q >= 0; --q) {
        if (GRP_QT_ENTRY* found = FindGroupContainingPoint(node->Child(q), x, y)) {
            return found;
        }
    }
    if (!node->entries || !node->entries->box.ContainsPoint({x, y})) {
        return nullptr;
    }
    for (GRP_QT_ENTRY& entry : node->entries->entries) {
        entry.trees.Ensure(1);
        if (entry.trees.ContainsPoint(x, y)) {
            return &entry;
        }
    }
    return nullptr;
}

// The predicate must dispose of the group before it returns true, because erasing the entry does
// not free it. The root node stays even when nothing is left in it.
void RemoveTreeEntriesIf(GRP_QT_NODE* node, const GRP_QT_PREDICATE& predicate, const lRECT* box) {
    if (node == nullptr || node->frame.IsDisjoint(*box)) {
        return;
    }
    if (node->entries) {
        auto& entries = node->entries->entries;
        for (auto it = entries.begin(); it != entries.end();) {
            if (!it->box.IsDisjoint(*box) && predicate(*it)) {
                it = entries.erase(it);
            } else {
                ++it;
            }
        }
        if (entries.empty()) {
            node->entries.reset();
        }
    }
    // Pruning may have dropped the child array in the previous round, so it is tested again for
    // each quadrant.
    for (int q = 3; q >= 0 && node->children; --q) {
        if (GRP_QT_NODE* child = node->Child(q)) {
            RemoveTreeEntriesIf(child, predicate, box);
            PruneEmptySetChild(*node, q);
        }
    }
}

bool PopTreeEntry(GRP_QT_NODE* node, GRP_QT_ENTRY& out) {
    if (node == nullptr) {
        return false;
    }
    if (node->entries) {
        auto& entries = node->entries->entries;
        // Relies on a list never being left empty in a node: each removal here resets the list
        // together with its last entry.
        GRP_QT_ENTRY& head = entries.front();
        out.trees.Free();
        // The group and its built trees pass to out, and the null left behind keeps the popped
        // entry from referring to the group.
        out.trees.group = std::exchange(head.trees.group, nullptr);
        out.trees.outline = std::move(head.trees.outline);
        out.trees.holes = std::move(head.trees.holes);
        out.trees.spare = 0;
        out.box = head.box;
        entries.pop_front();
        if (entries.empty()) {
            node->entries.reset();
        }
        return true;
    }
    for (int q = 3; q >= 0; --q) {
        if (PopTreeEntry(node->Child(q), out)) {
            // Runs on each level as the recursion unwinds, so a branch emptied by the pop
            // disappears up to the root's children.
            PruneEmptySetChild(*node, q);
            return true;
        }
    }
    return false;
}

// Gives the list if exactly one node of the tree has one, and null for none or several. The walk
// stops descending as soon as a second is counted.
GRP_QT_ENTRY_LIST* SoleEntryList(GRP_QT_NODE* node) {
    GRP_QT_ENTRY_LIST* found = nullptr;
    std::int32_t lists = 0;
    std::function<void(GRP_QT_NODE*)> visit = [&](GRP_QT_NODE* at) {
        if (at == nullptr || lists > 1) {
            return;
        }
        if (at->entries) {
            found = at->entries.get();
            ++lists;
        }
        for (int q = 3; q >= 0; --q) {
            visit(at->Child(q));
        }
    };
    visit(node);
    return lists == 1 ? found : nullptr;
}

std::int32_t CountTreeEntries(const GRP_QT_NODE* node) {
    if (node == nullptr) {
        return 0;
    }
    std::int32_t n = node->entries ? static_cast<std::int32_t>(node->entries->entries.size()) : 0;
    for (int q = 0; q < 4; ++q) {
        n += CountTreeEntries(node->Child(q));
    }
    return n;
}

// The groups are copied along with the nodes. The caller takes charge of both, as dropping the
// nodes alone would leave the groups behind.
std::unique_ptr<GRP_QT_NODE> CopyTreeNode(const GRP_QT_NODE* node) {
    if (node == nullptr) {
        return nullptr;
    }
    auto copy = std::make_unique<GRP_QT_NODE>();
    try {
        CopySetNodeInto(*node, *copy);
    } catch (...) {
        // Entries do not own their groups: everything copied so far hangs
        // from the partial copy, so free it from there.
        FreeSetEntryGroups(copy.get());
        throw;
    }
    return copy;
}

void GetGroupPointers(GRP_QT& set, CListE<lPOLYGROUP*>& out) {
    set.ForEachGroup([&out](lPOLYGROUP* group) { out.AddTail(group); });
}

namespace {

// The end is exclusive, and a null end means the whole list.
bool AllHoleFreeBefore(const lPOLYGROUP* head, const lPOLYGROUP* end) {
    for (const lPOLYGROUP* g = head; g != end; g = g->next) {
        if (g->polys->next != nullptr) {
            return false;
        }
    }
    return true;
}

} // namespace

// Takes over the list and sorts each new group by its contact with the set: one covered by a
// stored group is freed, one that meets the set is kept for a union, and one apart from it goes to
// a separate list. New groups are not compared with each other while sorting. A kept or separate
// group flattens the tree, so entry pointers from before the call no longer hold.
void AddGroupsUnited(GRP_QT& set, GroupListPtr& list) {
    if (!list) {
        return;
    }
    // An empty set adopts the list as it is, without a union. The old list is freed before being
    // replaced, and an empty root is dropped so that it does not hide the new list.
    if (IsPolyGroupListEmpty(set.groups_) && set.IsTreeEmpty()) {
        FreePolyGroupList(set.groups_);
        set.groups_ = list.release();
        set.RecountList();
        set.DropEmptyTree();
        return;
    }
    CURRENT_GRP_QT_SCOPE current(&set);
    set.BuildTree();
    GroupListPtr separate;
    std::int32_t n = CountPolyGroups(list.get());
    lPOLYGROUP* kept = nullptr;
    lPOLYGROUP** keptTail = &kept;
    while (list) {
        lPOLYGROUP* g = list.release();
        list.reset(std::exchange(g->next, nullptr));
        // Counts down the groups still to do: a list of 70 reports at 64, 32 and 0.
        if (--n % 32 == 0) {
            ShowProgressCount(n);
        }
        // For each new group this doubles as the sign that it met something, so it must start out
        // null.
        set.queryRecord = nullptr;
        GRP_QT_ENTRY probe(g, 1);
        setQueryWords.probe = &probe;
        const GRP_QT_ENTRY* inside = FindInGroupTree(
            set.Root(),
            [&set, &probe](GRP_QT_ENTRY& entry) {
                entry.trees.Ensure(1);
                const INTERACTION_RESULT r = ClassifyPolyGroupPair(&probe.trees, &entry.trees);
                if (r == 0) {
                    return false;
                }
                // A new group can be dropped if it has no holes of its own and covers no hole of
                // the stored group; one that covers a hole adds area there and has to be united.
                if (r == 1 && probe.Group()->polys->next == nullptr &&
                    !ProbeCoversHoleOf(probe, entry)) {
                    return true;
                }
                // Returning false keeps the walk going, so that each neighbour the group meets
                // gets marked for the union, not just the first.
                set.queryRecord = &entry;
                entry.Group()->polys->flags |= PF_SET_INTERACTS;
                return false;
            },
            &probe.box);
        // The trees go before the group they were built from may be freed, and the probe word is
        // cleared because the entry dies at the end of this round.
        probe.trees.Free();
        setQueryWords.probe = nullptr;
        if (inside != nullptr) {
            FreeOneGroup(g);
        } else if (set.queryRecord != nullptr) {
            *keptTail = g;
            keptTail = &g->next;
        } else {
            g->next = separate.release();
            separate.reset(g);
        }
    }
    set.queryRecord = nullptr;
    if (kept != nullptr) {
        set.FlattenTree();
        lPOLYGROUP* marked = nullptr;
        lPOLYGROUP** markedTail = &marked;
        // Splits the set by mark: marked groups go into the union, the others join the separate
        // list and skip its cost. The mark is cleared here so that it does not carry over to a
        // later call.
        for (lPOLYGROUP* g = std::exchange(set.groups_, nullptr); g != nullptr;) {
            lPOLYGROUP* next = std::exchange(g->next, nullptr);
            if ((g->polys->flags & PF_SET_INTERACTS) != 0) {
                g->polys->flags &= ~PF_SET_INTERACTS;
                *markedTail = g;
                markedTail = &g->next;
            } else {
                g->next = separate.release();
                separate.reset(g);
            }
            g = next;
        }
        *keptTail = marked;
        // One list now runs from the new groups to the marked ones. The pointer marked still names
        // the boundary inside it, which is what AllHoleFreeBefore and UnionWithApartGroups work
        // from.
        set.groups_ = kept;
        // Hole-free new groups against the set groups they meet, which are
        // apart from each other: each set group takes its neighbours in one
        // pass rather than being cut up and rebuilt by the whole list union.
        // A holed new group, such as another layer's pour, is left to the
        // list union: its holes would be cut against every hole it reaches.
        std::optional<GroupListPtr> united;
        // The input stays on set.groups_ throughout. If a new group has holes, the quick union
        // gives no result or the engine throws, UnionAll therefore starts from the complete list.
        try {
            if (AllHoleFreeBefore(kept, marked)) {
                united = UnionWithApartGroups(kept, marked);
            }
        } catch (const POLYGON_ENGINE_ERROR&) {
        }
        if (united) {
            // The quick union returns a list of its own, so its input is freed before being
            // replaced.
            FreePolyGroupList(set.groups_);
            set.groups_ = united->release();
            set.RecountList();
        } else {
            set.UnionAll();
        }
    }
    if (separate) {
        set.FlattenTree();
        const POLYGROUP_EXTENT extent = PolyGroupListExtent(separate.get());
        // After a union the count and box cover just the united groups, so the extent of the
        // separate ones is added here rather than measuring everything again.
        set.treeBox = lRECT::Union(set.treeBox, extent.box);
        lPOLYGROUP* head = separate.release();
        lPOLYGROUP* tail = head;
        // Finds the last separate group so that the set's list can be hung behind it.
        while (tail->next != nullptr) {
            tail = tail->next;
        }
        tail->next = set.groups_;
        set.groups_ = head;
        set.groupCount_ += extent.count;
    }
}

} // namespace kv
