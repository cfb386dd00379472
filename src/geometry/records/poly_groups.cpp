/*
 * Keeps groups of polygons and the lists they form: a group owns a chain whose first polygon is
 * the outline and whose others are its holes, and groups link to each other through next.
 * Destroying a group frees its chain but not its successors, so a whole list has to be walked to
 * be freed. Functions that may replace the first group take the head by reference. Records made by
 * the sharing function own nothing and need their own way of freeing. The end of the file sorts
 * point lists and handles integer ranges.
 */
#include "foundation/containers/chains.hpp"
#include "geometry/primitives/point_ops.hpp"
#include "geometry/records/poly_group.hpp"
#include "geometry/records/poly_lists.hpp"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <utility>
#include <vector>

namespace kv {

void FreePolyChain(lPOLY* chain) {
    while (chain != nullptr) {
        lPOLY* next = chain->next;
        delete chain;
        chain = next;
    }
}

PolyChainPtr CopyPolyChain(const lPOLY* chain) {
    return CopyChain<PolyChainPtr>(chain);
}

std::int32_t PolyChainBBoxAndCount(const lPOLY* chain, lRECT& box) {
    box = kEmptyRect;
    std::int32_t n = 0;
    for (const lPOLY* poly = chain; poly != nullptr; poly = poly->next) {
        box.Include(poly->box);
        ++n;
    }
    return n;
}

lPOLYGROUP::lPOLYGROUP(const lPOLY& outline) : polys(new lPOLY(outline)) {}

lPOLYGROUP::lPOLYGROUP(lPOLY&& outline) : polys(new lPOLY(std::move(outline))) {
    polys->next = nullptr;
}

lPOLYGROUP::lPOLYGROUP(const lPOLYGROUP& other)
    : polys(CopyPolyChain(other.polys).release()), tag(other.tag) {}

lPOLYGROUP& lPOLYGROUP::operator=(const lPOLYGROUP& other) {
    if (this != &other) {
        // The copy is made before anything is released, so a failed allocation leaves the target
        // as it was. The target comes out unlinked, so its old successor must be held elsewhere.
        PolyChainPtr copy = CopyPolyChain(other.polys);
        next = nullptr;
        tag = other.tag;
        FreePolyChain(polys);
        polys = copy.release();
    }
    return *this;
}

lPOLYGROUP::~lPOLYGROUP() {
    FreePolyChain(polys);
}

bool lPOLYGROUP::IsDegenerate(const lPOLYGROUP* group) {
    return group == nullptr || lPOLY::IsDegenerate(group->polys);
}

bool IsPolyGroupDegenerate(const lPOLYGROUP* group) {
    return lPOLYGROUP::IsDegenerate(group);
}

// The hole comes back with its link cleared and belongs to the caller; null means the group has no
// hole, or no outline.
lPOLY* lPOLYGROUP::PopHole() {
    if (polys == nullptr || polys->next == nullptr) {
        return nullptr;
    }
    lPOLY* hole = polys->next;
    polys->next = hole->next;
    hole->next = nullptr;
    return hole;
}

lPOLY* lPOLYGROUP::DetachHoles() {
    if (polys == nullptr) {
        return nullptr;
    }
    return std::exchange(polys->next, nullptr);
}

void lPOLYGROUP::FreeHoles() {
    FreePolyChain(DetachHoles());
}

// Takes ownership of one polygon and overwrites its link. In a group without polygons it becomes
// the outline; otherwise it goes directly behind the outline, so adding A and then B gives
// outline, B, A.
void lPOLYGROUP::AddHole(lPOLY* poly) {
    if (poly == nullptr) {
        return;
    }
    if (polys == nullptr) {
        poly->next = nullptr;
        polys = poly;
        return;
    }
    poly->next = polys->next;
    polys->next = poly;
}

bool lPOLYGROUP::HasArcs() const {
    for (const lPOLY* poly = polys; poly != nullptr; poly = poly->next) {
        if ((poly->flags & PF_ARCS) != 0) {
            return true;
        }
    }
    return false;
}

lPOINT lPOLYGROUP::BoxCentre() const {
    return MidPoint({polys->box.minx, polys->box.miny}, {polys->box.maxx, polys->box.maxy});
}

// Outline and holes are compared in chain order, so the same holes in another order make the
// groups unequal; tag and next play no part.
bool lPOLYGROUP::operator==(const lPOLYGROUP& other) const {
    const lPOLY* a = polys;
    const lPOLY* b = other.polys;
    for (; a != nullptr && b != nullptr; a = a->next, b = b->next) {
        if (!(*a == *b)) {
            return false;
        }
    }
    return a == nullptr && b == nullptr;
}

void lPOLYGROUP::RemoveHolesIf(std::function<bool(const lPOLY*)> predicate) {
    if (polys == nullptr) {
        return;
    }
    // link points at the field that leads to the current hole, so removal needs no separate
    // predecessor. It starts behind the outline, which the predicate never sees.
    lPOLY** link = &polys->next;
    while (*link != nullptr) {
        lPOLY* hole = *link;
        if (predicate(hole)) {
            *link = hole->next;
            delete hole;
        } else {
            link = &hole->next;
        }
    }
}

void lPOLYGROUP::RemoveDegenerateHoles() {
    RemoveHolesIf([](const lPOLY* hole) { return lPOLY::IsDegenerate(hole); });
}

std::uint32_t lPOLYGROUP::DistanceToBoundary(std::int32_t x, std::int32_t y) const {
    std::uint32_t best = 0xFFFFFFFFU;
    for (const lPOLY* poly = polys; poly != nullptr; poly = poly->next) {
        best = std::min(best, poly->DistanceToBoundary(x, y));
    }
    return best;
}

lPOLYGROUP* NewPolyGroup(lPOLY* poly) {
    auto* group = new lPOLYGROUP;
    if (poly != nullptr) {
        poly->next = nullptr;
    }
    group->polys = poly;
    return group;
}

// The new record points at the same polygons as the source, which must outlive it. Deleting it
// normally would free them a second time, so it has to be released through FreeGroupRecords.
lPOLYGROUP* NewPolyGroupSharing(const lPOLYGROUP* group) {
    auto* shared = new lPOLYGROUP;
    shared->polys = group->polys;
    shared->tag = group->tag;
    return shared;
}

void PrunePolyGroup(lPOLYGROUP& group) {
    if (group.polys == nullptr) {
        return;
    }
    if (lPOLY::IsDegenerate(group.polys)) {
        FreePolyChain(std::exchange(group.polys, nullptr));
        return;
    }
    group.RemoveDegenerateHoles();
}

std::int64_t PolyGroupMemorySize(const lPOLYGROUP* group) {
    return kPolyGroupBytes + (group != nullptr ? PolyChainMemorySize(group->polys) : 0);
}

void TranslatePolyChain(lPOLYGROUP* group, lPOINT d) {
    if (group == nullptr) {
        return;
    }
    for (lPOLY* poly = group->polys; poly != nullptr; poly = poly->next) {
        poly->Translate(d);
    }
}

void TranslatePolyChainBack(lPOLYGROUP* group, lPOINT d) {
    TranslatePolyChain(group, ORIGIN - d);
}

void FreePolyGroupList(lPOLYGROUP*& head) {
    while (head != nullptr) {
        // The exchange moves head to the next group before the delete, so head never points at a
        // freed record and ends null.
        delete std::exchange(head, head->next);
    }
}

GroupListPtr CopyPolyGroupList(const lPOLYGROUP* head) {
    return CopyChain<GroupListPtr>(head);
}

void AppendPolyGroupList(GroupListPtr& to, GroupListPtr from) {
    if (to == nullptr) {
        to = std::move(from);
        return;
    }
    lPOLYGROUP* last = to.get();
    while (last->next != nullptr) {
        last = last->next;
    }
    last->next = from.release();
}

void FreeGroupRecords(lPOLYGROUP* head) {
    while (head != nullptr) {
        lPOLYGROUP* next = head->next;
        // Clearing polys first makes the destructor free nothing, which leaves the polygons with
        // their real owner.
        head->polys = nullptr;
        delete head;
        head = next;
    }
}

void AssignPolyGroupListFromPoly(lPOLYGROUP*& head, const lPOLY& poly) {
    FreePolyGroupList(head);
    head = new lPOLYGROUP(poly);
}

void AssignPolyGroupListFromGroup(lPOLYGROUP*& head, const lPOLYGROUP& group) {
    // The copy comes first because the group may itself be in the list about to be freed.
    auto* copy = new lPOLYGROUP(group);
    FreePolyGroupList(head);
    head = copy;
}

void AssignPolyGroupList(lPOLYGROUP*& head, const lPOLYGROUP* other) {
    GroupListPtr copy = CopyPolyGroupList(other);
    FreePolyGroupList(head);
    head = copy.release();
}

void PrependPolyGroupListCopy(lPOLYGROUP*& head, const lPOLYGROUP* other) {
    // The copy is complete before linking starts, so other may be the same list; A, B then becomes
    // A, B, A, B.
    LinkChainInFront(head, CopyPolyGroupList(other).release());
}

void ReplacePolyGroupList(lPOLYGROUP*& head, lPOLYGROUP*& other) {
    if (&head == &other) {
        return;
    }
    FreePolyGroupList(head);
    head = std::exchange(other, nullptr);
}

// Each group is pushed to the front, so pointers to A, B, C put C, B, A before the old head. The
// groups' own next links are overwritten, while the pointer list keeps its nodes.
void PrependPolyGroupsFromPointerList(lPOLYGROUP*& head, const CListE<lPOLYGROUP*>& pointers) {
    for (auto* node = pointers.head; node != nullptr; node = node->next) {
        ListPushFront(head, node->item);
    }
}

void PrependPolyGroupsFromPolyList(lPOLYGROUP*& head, CListE<lPOLY*>& polys) {
    while (polys.head != nullptr) {
        ListPushFront(head, NewPolyGroup(polys.PopFront()));
    }
}

void AssignPolyGroupListFromPolyList(lPOLYGROUP*& head, CListE<lPOLY*>& polys) {
    FreePolyGroupList(head);
    PrependPolyGroupsFromPolyList(head, polys);
}

void TranslatePolyGroupList(lPOLYGROUP* head, lPOINT d) {
    if (d == ORIGIN) {
        return;
    }
    for (lPOLYGROUP* group = head; group != nullptr; group = group->next) {
        TranslatePolyChain(group, d);
    }
}

void TranslatePolyGroupListBack(lPOLYGROUP* head, lPOINT d) {
    TranslatePolyGroupList(head, ORIGIN - d);
}

lRECT PolyGroupListBBox(const lPOLYGROUP* head) {
    lRECT box = kEmptyRect;
    PolyGroupListBBoxAndCount(head, box);
    return box;
}

// Only outlines widen the box. A group with null polys adds nothing to it but still counts, so the
// count can exceed the number of boxes merged.
std::int32_t PolyGroupListBBoxAndCount(const lPOLYGROUP* head, lRECT& box) {
    box = kEmptyRect;
    std::int32_t n = 0;
    for (const lPOLYGROUP* group = head; group != nullptr; group = group->next) {
        if (group->polys != nullptr) {
            box.Include(group->polys->box);
        }
        ++n;
    }
    return n;
}

POLYGROUP_EXTENT PolyGroupListExtent(const lPOLYGROUP* head) {
    POLYGROUP_EXTENT extent{kEmptyRect, 0};
    extent.count = PolyGroupListBBoxAndCount(head, extent.box);
    return extent;
}

std::int32_t CountPolyGroups(const lPOLYGROUP* head) {
    return static_cast<std::int32_t>(CountListNodes(head));
}

std::int32_t CountPolygonsInList(const lPOLYGROUP* head) {
    std::int32_t n = 0;
    for (; head != nullptr; head = head->next) {
        for (const lPOLY* poly = head->polys; poly != nullptr; poly = poly->next) {
            ++n;
        }
    }
    return n;
}

// Degenerate groups count as nothing here, so a list can have members and still be reported empty.
bool IsPolyGroupListEmpty(const lPOLYGROUP* head) {
    for (; head != nullptr; head = head->next) {
        if (!lPOLYGROUP::IsDegenerate(head)) {
            return false;
        }
    }
    return true;
}

std::uint32_t PolyGroupListDistanceToBoundary(const lPOLYGROUP* head, std::int32_t x,
                                              std::int32_t y) {
    std::uint32_t best = 0xFFFFFFFFU;
    for (; head != nullptr; head = head->next) {
        best = std::min(best, head->DistanceToBoundary(x, y));
    }
    return best;
}

bool AllPolyGroupsSatisfy(const lPOLYGROUP* head, bool (*predicate)(const lPOLYGROUP*)) {
    for (; head != nullptr; head = head->next) {
        if (!predicate(head)) {
            return false;
        }
    }
    return true;
}

// Each removed group is deleted with its polygons, and link then stays put so that the group moved
// into its place is tested next. The head needs no special case because link starts at head
// itself.
void RemovePolyGroupsIf(lPOLYGROUP*& head, std::function<bool(const lPOLYGROUP*)> predicate) {
    lPOLYGROUP** link = &head;
    while (*link != nullptr) {
        lPOLYGROUP* group = *link;
        if (predicate(group)) {
            *link = group->next;
            delete group;
        } else {
            link = &group->next;
        }
    }
}

void RemoveDegenerateGroups(lPOLYGROUP*& head) {
    RemovePolyGroupsIf(head, IsPolyGroupDegenerate);
}

void RemovePolyGroupsIfWith(lPOLYGROUP*& head, bool (*predicate)(const lPOLYGROUP*, std::intptr_t),
                            std::intptr_t context) {
    RemovePolyGroupsIf(
        head, [predicate, context](const lPOLYGROUP* group) { return predicate(group, context); });
}

void RemoveHolesIfInList(lPOLYGROUP* head, const std::function<bool(const lPOLY*)>& predicate) {
    for (; head != nullptr; head = head->next) {
        head->RemoveHolesIf(predicate);
    }
}

void CentrePolyGroupListOnOrigin(lPOLYGROUP* head) {
    const lRECT box = PolyGroupListBBox(head);
    if (head == nullptr || box.IsInverted()) {
        return;
    }
    TranslatePolyGroupListBack(head, MidPoint({box.minx, box.miny}, {box.maxx, box.maxy}));
}

CListE<lPOLYGROUP*>* MakePolyGroupPointerList(lPOLYGROUP* head) {
    auto* pointers = new CListE<lPOLYGROUP*>;
    AppendPolyGroupPointers(*pointers, head);
    return pointers;
}

void AppendPolyGroupPointers(CListE<lPOLYGROUP*>& pointers, lPOLYGROUP* head) {
    for (; head != nullptr; head = head->next) {
        pointers.AddTail(head);
    }
}

void MovePolyGroupsToPointerList(CListE<lPOLYGROUP*>& pointers, lPOLYGROUP*& head) {
    while (head != nullptr) {
        lPOLYGROUP* group = std::exchange(head, head->next);
        group->next = nullptr;
        pointers.AddTail(group);
    }
}

// Deletes the groups as well as the nodes, so it fits only lists whose groups are owned by nobody
// else.
void FreePolyGroupPointerList(CListE<lPOLYGROUP*>& pointers) {
    while (pointers.head != nullptr) {
        delete pointers.PopFront();
    }
}

std::int32_t CountPolysInPointerList(const CListE<lPOLYGROUP*>& pointers) {
    std::int32_t n = 0;
    for (auto* node = pointers.head; node != nullptr; node = node->next) {
        for (const lPOLY* poly = node->item->polys; poly != nullptr; poly = poly->next) {
            ++n;
        }
    }
    return n;
}

// The nodes are relinked in sorted order rather than having their points moved, so a pointer to a
// node keeps showing the same point. Equal points keep their relative order.
void SortPointList(CListE<lPOINT>& points) {
    using NODE = CListE<lPOINT>::NODE;
    std::vector<NODE*> nodes;
    nodes.reserve(static_cast<std::size_t>(points.count));
    for (NODE* node = points.head; node != nullptr; node = node->next) {
        nodes.push_back(node);
    }
    std::stable_sort(nodes.begin(), nodes.end(), [](const NODE* a, const NODE* b) {
        return ComparePoints(a->item, b->item) < 0;
    });
    NODE* prev = nullptr;
    for (NODE* node : nodes) {
        node->prev = prev;
        (prev != nullptr ? prev->next : points.head) = node;
        prev = node;
    }
    if (prev != nullptr) {
        // The node that ends up last may still hold a link from the old order, which could make
        // the chain loop.
        prev->next = nullptr;
    }
    points.tail = prev;
}

namespace {

// Skips blanks, reads one integer; false (field untouched) when none is there.
bool ReadInt(const char*& p, const char* end, std::int32_t& out) {
    while (p != end && *p == ' ') {
        ++p;
    }
    std::int32_t v = 0;
    // from_chars skips no blanks of its own, takes a minus but no plus sign, and reports a value
    // beyond 32 bits as an error, which counts as no number.
    const auto [stop, ec] = std::from_chars(p, end, v);
    if (ec != std::errc{}) {
        return false;
    }
    out = v;
    p = stop;
    return true;
}

} // namespace

// The text 3,7 gives lo 3 and hi 7, and 5 alone sets only lo. Blanks may come before a number but
// not before the comma, so 3 ,7 stops after lo. The text must not be null, since strlen reads it.
lRANGE::lRANGE(const char* text) {
    const char* p = text;
    const char* end = text + std::strlen(text);
    if (!ReadInt(p, end, lo)) {
        return;
    }
    if (p == end || *p != ',') {
        return;
    }
    ++p;
    ReadInt(p, end, hi);
}

std::int32_t lRANGE::Include(std::int32_t v) {
    lo = std::min(lo, v);
    hi = std::max(hi, v);
    return v;
}

// Touching ranges overlap: 2 to 8 with 8 to 12 gives 8 to 8. Ranges with no common value reset
// this one to a default lRANGE.
void lRANGE::Intersect(const lRANGE& other) {
    if (other.lo <= hi && other.hi >= lo) {
        lo = std::max(lo, other.lo);
        hi = std::min(hi, other.hi);
    } else {
        *this = lRANGE{};
    }
}

} // namespace kv
