#include "geometry/polygon/grouping.hpp"

#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/progress.hpp"
#include "geometry/polygon/edge_cleanup.hpp"
#include "geometry/polygon/list_union.hpp"
#include "geometry/polygon/pair_classification.hpp"
#include "geometry/polygon/pairwise_intersections.hpp"
#include "geometry/polygon/poly_boolean.hpp"
#include "geometry/polygon/polygon_probes.hpp"
#include "geometry/polygon/polygon_set.hpp"
#include "geometry/records/poly_lists.hpp"
#include "geometry/search/edge_tree.hpp"
#include "geometry/search/quadtree.hpp"

#include <cstddef>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace kv {

namespace {

// Progress is shown whenever the contours left reach a multiple of this.
constexpr std::int32_t kGroupingProgressStep = 8;
// The covered-area rule: a crossing contour lies in a larger one when more
// than this share of its area does.
constexpr double kCoveredShare = 0.5;
// Holes of one outline are cleaned and repaired with this distance before
// they are united.
constexpr std::int32_t kHoleNormalizeDistance = 10;
// Edge clean-up before grouping only notes repeated vertices: contours that
// touch themselves are grouped, not split.
constexpr std::uint32_t kCleanNoteRepeatedVertices = 2;
constexpr std::uint32_t kCleanDistance = 10;

// A contour being grouped with its edge tree. It owns its polygon and the
// chain behind it (holes it came with, or holes attached to it). The tree is
// built at the first containment question: a contour whose box meets no
// other's is never asked one.
class GROUPED_CONTOUR {
public:
    explicit GROUPED_CONTOUR(lPOLY* poly) : pg_(EDGE_TREE(), poly) {}
    GROUPED_CONTOUR(GROUPED_CONTOUR&& other) noexcept : pg_(std::move(other.pg_)) {
        other.pg_.poly = nullptr;
    }
    GROUPED_CONTOUR(const GROUPED_CONTOUR&) = delete;
    GROUPED_CONTOUR& operator=(const GROUPED_CONTOUR&) = delete;
    GROUPED_CONTOUR& operator=(GROUPED_CONTOUR&&) = delete;
    ~GROUPED_CONTOUR() { FreePolyChain(pg_.poly); }

    pkPOLY_PG& Record() {
        if (pg_.tree.Root() == nullptr) {
            pg_.tree.Assign(*pg_.poly);
        }
        return pg_;
    }
    lPOLY* Poly() const { return pg_.poly; }
    // The polygon with its chain; the edge tree goes.
    lPOLY* Release() {
        pg_.tree = EDGE_TREE();
        return std::exchange(pg_.poly, nullptr);
    }

private:
    pkPOLY_PG pg_;
};

using CONTOUR_ENTRY = BBNODE<GROUPED_CONTOUR>;
using CONTOUR_LIST = std::vector<CONTOUR_ENTRY>;
// Whether b lies inside a.
using CONTAINS_ROUTINE = bool (*)(pkPOLY_PG& a, pkPOLY_PG& b);

bool LooselyContains(pkPOLY_PG& a, pkPOLY_PG& b) {
    return PolyContainsPoly(&a, &b, false);
}

bool StrictlyContains(pkPOLY_PG& a, pkPOLY_PG& b) {
    return PolyContainsPoly(&a, &b, true);
}

// A contour's chain seen as a group, without taking it over.
class BORROWED_GROUP {
public:
    explicit BORROWED_GROUP(lPOLY* chain) { group_.polys = chain; }
    BORROWED_GROUP(const BORROWED_GROUP&) = delete;
    BORROWED_GROUP& operator=(const BORROWED_GROUP&) = delete;
    ~BORROWED_GROUP() { group_.polys = nullptr; }

    const lPOLYGROUP& Group() const { return group_; }

private:
    lPOLYGROUP group_;
};

// The area comparison reads the chains: once a hole is attached to an outline
// the outline covers less, so the routine is not transitive and a hole may
// find no outline that takes it.
bool CoversMostOf(pkPOLY_PG& a, pkPOLY_PG& b) {
    if (&a == &b) {
        return false;
    }
    const int relation = PolyRelation(&b, &a);
    if (relation == 0 || relation == 1) {
        return true;
    }
    if (relation != 5) {
        return false;
    }
    const BORROWED_GROUP ga(a.poly);
    const BORROWED_GROUP gb(b.poly);
    const double areaB = PolyGroupArea(&gb.Group());
    if (PolyGroupArea(&ga.Group()) <= areaB) {
        return false;
    }
    const GroupListPtr common = IntersectGroups(ga.Group(), gb.Group());
    return PolyGroupListArea(common.get()) > kCoveredShare * areaB;
}

CONTAINS_ROUTINE ContainsRoutineOf(GROUPING_MODE mode) {
    switch (mode) {
    case GROUPING_MODE::CoversMostOf:
        return CoversMostOf;
    case GROUPING_MODE::StrictSplitHoles:
    case GROUPING_MODE::StrictMergeHoles:
        return StrictlyContains;
    default:
        return LooselyContains;
    }
}

// A quiet call silences the reporter for its length; otherwise the reporter
// shows the grouping's activity text until the call ends.
class GROUPING_PROGRESS {
public:
    explicit GROUPING_PROGRESS(bool quiet) {
        if (CurrentProgressReporter() == nullptr) {
            return;
        }
        if (quiet) {
            silent_.emplace(NullProgressText);
        } else {
            SetProgressPrefixText("Grouping polygons");
            titled_ = true;
        }
    }
    GROUPING_PROGRESS(const GROUPING_PROGRESS&) = delete;
    GROUPING_PROGRESS& operator=(const GROUPING_PROGRESS&) = delete;
    // Shows the title taken off. Showing polls the abort key, so it is done
    // here and not in the destructor, from which a cancel would end the
    // program.
    void End() {
        if (titled_) {
            titled_ = false;
            SetProgressPrefixText({});
        }
    }
    // After a failure the title goes without being shown.
    ~GROUPING_PROGRESS() {
        if (PROGRESS_REPORTER* reporter = CurrentProgressReporter();
            titled_ && reporter != nullptr) {
            reporter->prefix.clear();
        }
    }

private:
    std::optional<PROGRESS_REPORTER> silent_;
    bool titled_ = false;
};

// Takes the hole right after the outline off the chain; the group record is
// made first so that a failed allocation loses nothing.
GroupListPtr PopHoleAsGroup(lPOLYGROUP& group) {
    GroupListPtr hole(new lPOLYGROUP);
    hole->polys = group.PopHole();
    return hole;
}

std::int32_t CountHoles(const lPOLYGROUP& group) {
    std::int32_t n = 0;
    for (const lPOLY* p = group.polys->next; p != nullptr; p = p->next) {
        ++n;
    }
    return n;
}

// Of two holes whose edges cross, the one visited first leaves the outline and
// becomes a group of its own.
void SplitOffCrossingHoles(lPOLYGROUP& group, GroupListPtr& result) {
    QT1P<pkPOLY_PG> holes;
    lRECT box = kEmptyRect;
    for (lPOLY* h = group.polys->next; h != nullptr; h = h->next) {
        box.Include(h->box);
    }
    holes.Reset(box, CountHoles(group));
    for (lPOLY* h = group.polys->next; h != nullptr; h = h->next) {
        h->flags &= ~PF_GROUPING_MARK;
        holes.InsertBoxed(pkPOLY_PG(h), h->box);
    }
    PairState().selfMode = 1;
    BBNODE<pkPOLY_PG>* current = nullptr;
    auto markAndRemoveIntersecting = [&holes, &current](pkPOLY_PG& hole) {
        auto intersects = [&hole](BBNODE<pkPOLY_PG>& other) {
            return &other.item != &hole &&
                   FindSelfIntersection(hole.tree.Root(), other.item.tree.Root());
        };
        if (!VisitItemsInBox(holes.root.get(), current->box, intersects)) {
            return false;
        }
        hole.poly->flags |= PF_GROUPING_MARK;
        hole.tree = EDGE_TREE();
        return true;
    };
    PickAndRemoveItems(holes.root.get(), box, markAndRemoveIntersecting, current);
    holes.Clear();
    for (lPOLY** link = &group.polys->next; *link != nullptr;) {
        lPOLY* h = *link;
        if ((h->flags & PF_GROUPING_MARK) == 0) {
            link = &h->next;
            continue;
        }
        GroupListPtr own(new lPOLYGROUP);
        *link = h->next;
        h->next = nullptr;
        h->flags &= ~PF_GROUPING_MARK;
        own->polys = h;
        LinkChainInFront(result, std::move(own));
    }
}

// The outline of each united hole becomes a hole of the group; with
// keepIslands every island inside a united hole becomes a group of its own,
// otherwise it goes with the list.
void AttachMergedHoles(lPOLYGROUP& group, GroupListPtr& holes, bool keepIslands,
                       GroupListPtr& result) {
    for (lPOLYGROUP* united = holes.get(); united != nullptr; united = united->next) {
        lPOLY* outline = united->polys;
        if (outline == nullptr) {
            continue;
        }
        united->polys = std::exchange(outline->next, nullptr);
        group.AddHole(outline);
        while (keepIslands && united->polys != nullptr) {
            GroupListPtr island(new lPOLYGROUP);
            lPOLY* poly = united->polys;
            united->polys = std::exchange(poly->next, nullptr);
            island->polys = poly;
            LinkChainInFront(result, std::move(island));
        }
    }
}

void MergeHoles(lPOLYGROUP& group, GROUPING_MODE mode, bool quiet, GroupListPtr& result) {
    GroupListPtr holes;
    while (group.polys->next != nullptr) {
        LinkChainInFront(holes, PopHoleAsGroup(group));
    }
    NormalizePolyGroupList(holes, NORMALIZE_OPTIONS{true, SELF_INTERSECTION_TEST::Tolerant, false,
                                                    kHoleNormalizeDistance});
    const std::int32_t normalized = CountPolyGroups(holes.get());
    const bool keepOverlaps = mode == GROUPING_MODE::MergeHolesKeepOverlaps;
    GroupListPtr overlaps = keepOverlaps ? CopyPolyGroupList(holes.get()) : GroupListPtr();
    if (UnionPolygonList(holes, false) != normalized && !quiet) {
        AskWarning(kWarnOverlappingHolesMerged, kInformOnly);
    }
    AttachMergedHoles(group, holes, keepOverlaps, result);
    if (keepOverlaps) {
        PairwiseOverlaps(overlaps);
        LinkChainInFront(result, std::move(overlaps));
    }
}

// Wraps the outline with its attached holes into a group, applies the mode's
// hole rule and links the group, and any group split off, onto the front of
// the result.
void FinishOutline(GROUPED_CONTOUR& outline, GROUPING_MODE mode, bool quiet, GroupListPtr& result) {
    GroupListPtr group(new lPOLYGROUP);
    group->polys = outline.Release();
    if (mode != GROUPING_MODE::CoversMostOf && CountHoles(*group) >= 2) {
        if (mode == GROUPING_MODE::LooseSplitHoles || mode == GROUPING_MODE::StrictSplitHoles) {
            SplitOffCrossingHoles(*group, result);
        } else {
            MergeHoles(*group, mode, quiet, result);
        }
    }
    LinkChainInFront(result, std::move(group));
}

// The state of one grouping call: the contours not yet grouped, the routine
// that says whether one lies inside another, and the groups made so far.
class GROUPING_CONTEXT {
public:
    GROUPING_CONTEXT(GroupListPtr& list, CONTAINS_ROUTINE contains, GROUPING_MODE holeRule,
                     bool quiet)
        : contains_(contains), holeRule_(holeRule), quiet_(quiet) {
        const POLYGROUP_EXTENT extent = PolyGroupListExtent(list.get());
        remaining_ = extent.count;
        tree_.Reset(extent.box, extent.count);
        while (list) {
            lPOLYGROUP* group = list.get();
            if (lPOLY* poly = group->polys) {
                poly->flags &= ~PF_GROUPING_MARK;
                GROUPED_CONTOUR contour(poly);
                group->polys = nullptr;
                tree_.InsertBoxed(std::move(contour), poly->box);
            }
            const GroupListPtr emptied(list.release());
            list.reset(std::exchange(emptied->next, nullptr));
        }
    }

    // Peels the tree level by level: the outlines of a pass, then their
    // holes; what lies inside the holes is left for the next pass.
    GroupListPtr Run() {
        while (TreeHoldsAny()) {
            CONTOUR_LIST outlines;
            MarkUncontained();
            MoveMarked(outlines);
            if (outlines.empty()) {
                // Every contour lies in another (copies of one contour under
                // strict containment): all of them become outlines.
                MarkAll();
                MoveMarked(outlines);
            }
            CONTOUR_LIST holes;
            MarkUncontained();
            MoveMarked(holes);
            AttachHoles(outlines, holes);
            for (CONTOUR_ENTRY& outline : outlines) {
                FinishOutline(outline.item, holeRule_, quiet_, result_);
            }
        }
        return std::move(result_);
    }

private:
    bool TreeHoldsAny() const { return tree_.root && !tree_.root->IsEmpty(); }

    void Mark(GROUPED_CONTOUR& contour) {
        contour.Poly()->flags |= PF_GROUPING_MARK;
        if (--remaining_ % kGroupingProgressStep == 0) {
            ShowProgressCount(remaining_);
        }
    }

    // IS_CONTAINED: some other contour of the tree whose box meets the probe's
    // holds it. No routine says a contour holds itself, so the probe is not
    // asked (which would build its edge tree).
    bool IsContained(CONTOUR_ENTRY& probe) {
        return VisitItemsInBox(tree_.root.get(), probe.box, [this, &probe](CONTOUR_ENTRY& other) {
            return &other != &probe && contains_(other.item.Record(), probe.item.Record());
        });
    }

    void MarkUncontained() {
        tree_.ForEachItem(
            [this](CONTOUR_ENTRY& entry, QT1P<GROUPED_CONTOUR>&, std::intptr_t) {
                if (!IsContained(entry)) {
                    Mark(entry.item);
                }
            },
            0);
    }

    void MarkAll() {
        tree_.ForEachItem([this](CONTOUR_ENTRY& entry, QT1P<GROUPED_CONTOUR>&,
                                 std::intptr_t) { Mark(entry.item); },
                          0);
    }

    // MOVE_MARKED: the marked contours leave the tree for the target, in
    // the tree's walk order, their marks cleared.
    void MoveMarked(CONTOUR_LIST& target) {
        CONTOUR_ENTRY* current = nullptr;
        auto moveMarked = [&target, &current](GROUPED_CONTOUR& contour) {
            if ((contour.Poly()->flags & PF_GROUPING_MARK) == 0) {
                return false;
            }
            target.push_back({std::move(contour), current->box});
            target.back().item.Poly()->flags &= ~PF_GROUPING_MARK;
            return true;
        };
        PickAndRemoveItems(tree_.root.get(), tree_.treeBox, moveMarked, current);
        if (!TreeHoldsAny()) {
            tree_.Clear();
        }
    }

    // Each hole goes into the chain of the first outline of its level that
    // holds it, right after the outline. A hole that none holds (possible
    // only with the area rule) is kept as an outline of its own.
    void AttachHoles(CONTOUR_LIST& outlines, CONTOUR_LIST& holes) {
        if (holes.empty()) {
            return;
        }
        lRECT box = kEmptyRect;
        for (const CONTOUR_ENTRY& outline : outlines) {
            box.Include(outline.box);
        }
        QT1P<std::size_t> outlineTree;
        outlineTree.Reset(box, static_cast<std::int64_t>(outlines.size()));
        for (std::size_t i = 0; i < outlines.size(); ++i) {
            outlineTree.InsertBoxed(i, outlines[i].box);
        }
        const std::size_t outlineCount = outlines.size();
        for (CONTOUR_ENTRY& hole : holes) {
            std::size_t owner = std::numeric_limits<std::size_t>::max();
            VisitItemsInBox(
                outlineTree.root.get(), hole.box,
                [this, &outlines, &hole, &owner](BBNODE<std::size_t>& candidate) {
                    if (!contains_(outlines[candidate.item].item.Record(), hole.item.Record())) {
                        return false;
                    }
                    owner = candidate.item;
                    return true;
                });
            if (owner < outlineCount) {
                lPOLY* outline = outlines[owner].item.Poly();
                lPOLY* chain = hole.item.Release();
                LinkChainInFront(outline->next, chain);
            } else {
                outlines.push_back(std::move(hole));
            }
        }
    }

    CONTAINS_ROUTINE contains_;
    GROUPING_MODE holeRule_;
    bool quiet_;
    std::int32_t remaining_ = 0;
    QT1P<GROUPED_CONTOUR> tree_;
    GroupListPtr result_;
};

// Works in place: the caller hands in a list of its own.
void GroupContours(GroupListPtr& list, CONTAINS_ROUTINE contains, GROUPING_MODE holeRule,
                   bool quiet) {
    GROUPING_CONTEXT context(list, contains, holeRule, quiet);
    list = context.Run();
}

void RemoveCoincidentDuplicates(GroupListPtr& list) {
    const CURRENT_GRP_QT_SCOPE restore(CurrentGrpQt());
    GRP_QT set(list.release(), true);
    set.RemoveCoincidentGroups();
    set.FlattenTree();
    list.reset(set.ReleaseGroups());
}

} // namespace

void GroupPolygons(GroupListPtr& list, GROUPING_MODE mode, bool quiet) {
    if (CountPolyGroups(list.get()) <= 1) {
        return;
    }
    GROUPING_PROGRESS progress(quiet);
    GroupListPtr work = CopyPolyGroupList(list.get());
    GroupContours(work, ContainsRoutineOf(mode), mode, quiet);
    progress.End();
    list = std::move(work);
}

void CleanAndGroupPolygons(GroupListPtr& list) {
    if (!list || list->next == nullptr) {
        return;
    }
    const GROUPING_PROGRESS progress(true);
    GroupListPtr work = CopyPolyGroupList(list.get());
    CleanPolyGroupListEdges(work, kCleanNoteRepeatedVertices, kCleanDistance);
    RemoveCoincidentDuplicates(work);
    if (CountPolyGroups(work.get()) >= 2) {
        GroupContours(work, LooselyContains, GROUPING_MODE::LooseMergeHoles, true);
    }
    list = std::move(work);
}

} // namespace kv
