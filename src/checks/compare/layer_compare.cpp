/*
 * Finds where pairs of board layers differ and leaves each difference as a marker in the job.
 * Layers are paired either from two requested sets in ascending order or by equal names, and both
 * ways end in CompareLayerPair, which runs one of three methods: outline matching, area
 * subtraction or raster. A LAYER_COMPARE carries the marker list, tolerance, frame and remaining
 * budget through the work. Using up the budget throws, and CompareLayerPair turns that and other
 * failures into false, so its callers look at the budget or the markers to tell a full list from a
 * failed run.
 */
#include "checks/compare/layer_compare.hpp"

#include "board/edit/work_banks.hpp"
#include "board/elements/element_lists.hpp"
#include "board/elements/element_outlines.hpp"
#include "board/job.hpp"
#include "board/outlines/layer_outline_lists.hpp"
#include "board/store/board_database.hpp"
#include "board/store/board_services.hpp"
#include "board/store/markers.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/walks/board_walks.hpp"
#include "checks/run/dfm_windows.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/files/paths.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/abort_guard.hpp"
#include "foundation/reporting/busy_scope.hpp"
#include "foundation/reporting/count_texts.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/reporting/user_messages.hpp"
#include "foundation/text/strings.hpp"
#include "geometry/polygon/cut_outs.hpp"
#include "geometry/polygon/list_union.hpp"
#include "geometry/polygon/medial_axis.hpp"
#include "geometry/polygon/pair_classification.hpp"
#include "geometry/polygon/polygon_set.hpp"
#include "geometry/primitives/step_repeat.hpp"

#include <cmath>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <tuple>
#include <vector>

namespace kv {

namespace {

// What makes two text blocks alike: text, place, angle, mirroring and font.
using TEXT_BLOCK_KEY = std::tuple<std::string, std::int32_t, std::int32_t, double, bool,
                                  std::string, std::int32_t, std::int32_t>;

// Equality of keys is exact, with no tolerance: a block moved by one database unit or turned by
// the smallest angle counts as a different text.
TEXT_BLOCK_KEY KeyOf(const TEXT_BLOCK_NODE& block) {
    return {block.text,        block.origin.x, block.origin.y,    block.form.angle,
            block.form.mirror, block.fontName, block.form.height, block.form.width};
}

[[noreturn]] void RefuseTextBlockInStepRepeat() {
    ThrowError("Cannot process text blocks inside step and repeat blocks");
}

// The visitor answers false at a text block, which stops the walk, and the negation turns that
// into true.
bool HoldsTextBlock(REGION* chain) {
    return !VisitRegionsDeep(chain, [](REGION* region) { return region->kind != kTextBlock; });
}

// Lets one walk serve both the collecting pass and the matching pass. Both callbacks must be set,
// as the walk calls them without testing for an empty function.
struct COMPARE_VISITS {
    // own: the element is a record of its layer, not a step-and-repeat copy.
    std::function<void(const DBP&, lPOINT offset, bool own)> element;
    std::function<void(const TEXT_BLOCK_NODE&)> textBlock;
};

// Elements of a chain, step-and-repeat copies at their offsets; text blocks
// whole.
void VisitCompareChain(REGION* chain, const COMPARE_VISITS& visits) {
    for (REGION* region = chain; region != nullptr; region = region->next) {
        if (region->kind == kTextBlock) {
            if (region->contents) {
                visits.textBlock(static_cast<const TEXT_BLOCK_NODE&>(*region->contents));
            }
        } else if (region->kind == kStepRepeat) {
            if (!region->contents) {
                continue;
            }
            // Tested before the copies are walked, so a block with text is refused before any
            // element of it reaches the visitor.
            if (HoldsTextBlock(region->contents->chain)) {
                RefuseTextBlockInStepRepeat();
            }
            const StepCopyOffsetScope offset;
            VisitElementsInChain(
                region->contents->chain, [](REGION*) { return true; },
                [&] {
                    // The walk hands over its current element through board state, not as an
                    // argument, so the visitor has to use it during the call.
                    visits.element(Board().currentDbp, StepCopyOffset, false);
                    return true;
                },
                true);
        } else {
            for (ELEMENT_RECORD* record = region->records; record != nullptr;
                 record = record->next) {
                visits.element(DBP{region, record}, lPOINT{0, 0}, true);
            }
        }
    }
}

// Both banks of the layer.
void VisitCompareLayer(int layer, const COMPARE_VISITS& visits) {
    // Selected elements live in a bank of their own; walking both keeps the result independent of
    // what happens to be selected.
    for (std::uint32_t bank : {kUnselectedBank, kSelectedBank}) {
        const LAYER_ENTRY& entry = Board().banks[bank].entries[static_cast<std::size_t>(layer)];
        for (SUBLAYER* sublayer = entry.first; sublayer != nullptr; sublayer = sublayer->next) {
            VisitCompareChain(sublayer->chain, visits);
        }
    }
}

// Without a frame every point counts as inside.
bool InFrame(const LAYER_COMPARE& compare, lPOINT point) {
    return !compare.Frame() || compare.Frame()->ContainsPoint(point);
}

// The element's outline groups at the offset; empty for none.
GroupListPtr OffsetOutline(const DBP& pair, lPOINT offset) {
    GroupListPtr groups = ElementToPolyGroups(pair);
    if (groups && (offset.x != 0 || offset.y != 0)) {
        TranslatePolyGroupList(groups.get(), offset);
    }
    return groups;
}

// Whether a group of the set coincides with the probe within the tolerance.
bool HasCoincidingGroup(GRP_QT& set, GROUP_EDGE_TREES& probe, std::uint32_t tolerance) {
    // An empty set, or a probe without edge trees, can match nothing. For the caller that means a
    // difference.
    if (set.Root() == nullptr || !probe.IsBuilt()) {
        return false;
    }
    // Only the search box grows by the tolerance: with tolerance 5, a probe spanning 100 to 200
    // searches 95 to 205. The box kept for the corner test stays as it is, because that test
    // applies the tolerance itself.
    lRECT box = probe.group->polys->box;
    const auto grow = static_cast<std::int32_t>(tolerance);
    box = {box.minx - grow, box.miny - grow, box.maxx + grow, box.maxy + grow};
    const lRECT probeBox = probe.group->polys->box;
    return FindInGroupTree(
               set.Root(),
               [&](GRP_QT_ENTRY& entry) {
                   // The cheap corner test goes first, so edge trees are needed only for groups of
                   // nearly the same size and place.
                   if (!BoxCornersNear(entry.box, probeBox, tolerance)) {
                       return false;
                   }
                   entry.trees.Ensure(1);
                   lPOINT where{};
                   return PolyGroupsCoincide(&probe, tolerance, &entry.trees, where);
               },
               &box) != nullptr;
}

} // namespace

// Masks the two method bits and shifts them down: 0x0D gives 4, then 2, the raster method. The
// fourth pattern, 0x06, gives 3, which names no method and falls back to elements.
CompareMethod CompareMethodOf(std::uint8_t options) {
    const int method = (options & kCompareMethodBits) >> 1;
    return method > 2 ? CompareMethod::kElements : static_cast<CompareMethod>(method);
}

// Clears the old method bits before setting the new ones, so the frame and fallback bits survive:
// 0x0B with kRaster becomes 0x09, then 0x0D.
std::uint8_t WithCompareMethod(std::uint8_t options, CompareMethod method) {
    return static_cast<std::uint8_t>((options & ~kCompareMethodBits) |
                                     (static_cast<int>(method) << 1));
}

LAYER_COMPARE::LAYER_COMPARE(MARKER_LIST& markers, std::int32_t tolerance, std::int32_t stopCount,
                             std::optional<lRECT> frame)
    : markers_(markers), tolerance_(std::max(tolerance, kSmallestCompareTolerance)),
      left_(stopCount), unlimited_(stopCount < 0), frame_(frame) {}

// The marker is stored before the budget is counted, so the difference that ends the comparison is
// kept. With a stop count of 50, the fiftieth is in the list when the exception leaves.
void LAYER_COMPARE::AddDifference(int layer, int other, lPOINT point) {
    GX_MARKER& marker = markers_.items.emplace_back(MakeErrorMarker(layer, point));
    marker.second = other;
    if (!unlimited_ && --left_ < 1) {
        throw COMPARE_LIMIT_REACHED{};
    }
}

// Works one way only: it indexes what q holds, then looks up each element and text of p. What q
// has and p lacks shows up only in a second call with the layers swapped.
void FindDifferentElements(LAYER_COMPARE& compare, int p, int q) {
    WorkingStatus("Finding elements in layer %d that are different from layer %d", p, q);
    const auto tolerance = CoincidenceTolerance(static_cast<std::uint32_t>(compare.Tolerance()));
    const ShapeCachePassScope shapes;
    GRP_QT others(static_cast<std::uint32_t>(q), true);
    std::set<TEXT_BLOCK_KEY> otherTexts;
    VisitCompareLayer(q, {[&](const DBP& pair, lPOINT offset, bool) {
                              // The anchor alone decides whether an element belongs to the frame,
                              // on both layers. An element reaching in from an anchor outside is
                              // left out.
                              if (!InFrame(compare, GetElementAnchor(pair) + offset)) {
                                  return;
                              }
                              GroupListPtr groups = OffsetOutline(pair, offset);
                              // Takes the list apart from the front. The rest goes back to the
                              // owning pointer before the group's link is cut, so the remaining
                              // groups are not lost and the set receives a single group.
                              while (groups) {
                                  lPOLYGROUP* group = groups.release();
                                  groups.reset(group->next);
                                  group->next = nullptr;
                                  others.AddGroup(group);
                              }
                          },
                          [&](const TEXT_BLOCK_NODE& block) {
                              if (InFrame(compare, block.origin)) {
                                  otherTexts.insert(KeyOf(block));
                              }
                          }});
    // Must follow the last AddGroup and precede the walk over p, which searches the tree.
    others.BuildTree();
    const CURRENT_GRP_QT_SCOPE current(&others);
    int visited = 0;
    VisitCompareLayer(
        p, {[&](const DBP& pair, lPOINT offset, bool own) {
                const lPOINT anchor = GetElementAnchor(pair) + offset;
                if (!InFrame(compare, anchor)) {
                    return;
                }
                // The abort is polled on every sixteenth element inside the frame, and leaves as
                // an exception.
                if (++visited % 16 == 0) {
                    ThrowIfUserAborted();
                }
                GroupListPtr groups = OffsetOutline(pair, offset);
                // Starts true, so an element without outline groups is never a difference. Every
                // group needs a counterpart, but these may come from separate elements of q: a
                // two-group element on p matches two single elements of the same shapes.
                bool matches = true;
                for (lPOLYGROUP* g = groups.get(); g != nullptr && matches; g = g->next) {
                    GROUP_EDGE_TREES probe(*g);
                    matches = HasCoincidingGroup(others, probe, tolerance);
                }
                if (!matches) {
                    // Tested before marking, so that no element ends up marked without a marker to
                    // go with it, as would happen with a stop count of 0.
                    if (!compare.BudgetLeft()) {
                        throw COMPARE_LIMIT_REACHED{};
                    }
                    if (own) {
                        compare.MarkElement(pair);
                    }
                    compare.AddDifference(p, q, anchor);
                }
            },
            [&](const TEXT_BLOCK_NODE& block) {
                // The set holds each key once, so the number of blocks is not compared: two
                // identical texts on p are both satisfied by one on q.
                if (InFrame(compare, block.origin) && otherTexts.count(KeyOf(block)) == 0) {
                    compare.AddDifference(p, q, block.origin);
                }
            }});
}

namespace {

// Clipping happens while the outlines are collected, so both layers are cut at the same frame edge
// and the frame itself produces no differences.
GroupListPtr CompareOutlines(const LAYER_COMPARE& compare, int layer) {
    SET_OF_SMALL_INTS layers;
    layers.Set(layer, true);
    OUTLINE_SET_OPTIONS options;
    options.clipToFrame = compare.Frame().has_value();
    if (options.clipToFrame) {
        options.frame = *compare.Frame();
    }
    return CollectLayerOutlines(layers, options);
}

// What p covers and q does not, as differences on p.
void FindAreaDifferences(LAYER_COMPARE& compare, int p, const lPOLYGROUP* pAreas, int q,
                         const lPOLYGROUP* qAreas) {
    WorkingStatus("Processing layer %d:", p);
    GRP_QT left(pAreas);
    // The cutters are a copy because the caller needs the same areas again, in the other role, for
    // the opposite direction.
    GroupListPtr cutters = CopyPolyGroupList(qAreas);
    if (cutters) {
        CutPolygonsFromSet(left, cutters);
    }
    // The tree is flattened before the groups are released, since the loop below follows them as
    // one linked list.
    left.FlattenTree();
    GroupListPtr remains(left.ReleaseGroups());
    NormalizePolyGroupList(remains, {.distance = MilsToDbUnits(0.01)});
    int visited = 0;
    for (lPOLYGROUP* group = remains.get(); group != nullptr; group = group->next) {
        if (++visited % 8 == 0) {
            ThrowIfUserAborted();
        }
        if (group->polys == nullptr) {
            continue;
        }
        const INSCRIBED_CIRCLE circle = InscribedCircleOfPolyGroup(*group);
        // Drops slivers too thin to matter. At tolerance 20, a radius of 8 gives 19 and is
        // skipped, while 9 gives 21 and is reported.
        if (2.0 * circle.radius + 3.0 <= compare.Tolerance()) {
            continue;
        }
        // The marker has to sit on copper that differs, so a circle whose centre is not inside its
        // group gives none.
        GROUP_EDGE_TREES trees(*group);
        if (trees.IsBuilt() && trees.ContainsPoint(circle.centre.x, circle.centre.y)) {
            compare.AddDifference(p, q, circle.centre);
        }
    }
}

} // namespace

// The outlines are collected once and serve both directions. Differences on a come first, so with
// a small budget they can use it up before b is looked at.
void CompareCopperAreas(LAYER_COMPARE& compare, int a, int b) {
    const GroupListPtr areasA = CompareOutlines(compare, a);
    const GroupListPtr areasB = CompareOutlines(compare, b);
    FindAreaDifferences(compare, a, areasA.get(), b, areasB.get());
    FindAreaDifferences(compare, b, areasB.get(), a, areasA.get());
}

bool CompareLayerPair(LAYER_COMPARE& compare, int a, int b, CompareMethod method,
                      bool errorOnRasterFailure) {
    // The fallback to copper areas also runs inside this block, so a budget used up there ends the
    // pair in the same way as in the other methods.
    try {
        switch (method) {
        case CompareMethod::kElements:
            FindDifferentElements(compare, a, b);
            FindDifferentElements(compare, b, a);
            return true;
        case CompareMethod::kCopperArea:
            CompareCopperAreas(compare, a, b);
            return true;
        case CompareMethod::kRaster:
            break;
        }
        std::optional<lPOINT> found;
        try {
            found = RasterCompareLayers(a, b, compare.Tolerance(), compare.Frame());
        } catch (const USER_CANCEL_EXCEPTION&) {
            // Caught ahead of the general handler, so that an abort is not taken for a lack of
            // memory and followed by a copper comparison.
            throw;
        } catch (const std::exception&) {
            if (errorOnRasterFailure) {
                ReportError(kErrRasterCompareMemory);
                return false;
            }
            StatusMessage("Not enough memory to do Raster compare of layers %d and %d, switching "
                          "to Copper",
                          a, b);
            CompareCopperAreas(compare, a, b);
            return true;
        }
        if (found) {
            // The raster method yields at most one difference for a pair, however many places
            // differ.
            compare.AddDifference(a, b, *found);
        }
        return true;
    } catch (const COMPARE_LIMIT_REACHED&) {
        // COMPARE_LIMIT_REACHED has no base class, so the handlers for standard exceptions would
        // let it through. The markers collected so far stay.
        return false;
    } catch (const USER_CANCEL_EXCEPTION&) {
        return false;
    } catch (const QXT_EXC_BASE& e) {
        HandleException(e);
        return false;
    } catch (const std::exception& e) {
        HandleStdException(e);
        return false;
    }
}

int CompareLayerSets(Job& job, const COMPARE_REQUEST& request) {
    // Leaves before anything is cleared, so earlier markers and the selection remain.
    if (request.stopCount == 0) {
        return 0;
    }
    const CBusyScope busy(1);
    // Forgets an abort from earlier work, which would otherwise end this run at its first poll.
    ClearUserAbort();
    // The navigator is closed before the list it shows is emptied.
    DfmWindowsService().CloseMarkersNavigator();
    ClearMarkerList(job.markers);
    DeselectAll();
    std::optional<lRECT> frame;
    if ((request.options & kCompareInsideFrame) != 0) {
        frame = BoardViewService().FrameRect();
    }
    LAYER_COMPARE compare(job.markers, request.tolerance, request.stopCount, frame);
    const CompareMethod method = CompareMethodOf(request.options);
    const bool errorOnRasterFailure = (request.options & kCompareRasterFallback) == 0;
    bool stopped = false;
    // Both numbers advance together, and hidden layers are skipped on each side separately. With a
    // = {1, 2, 4}, b = {5, 6} and layer 2 hidden, the pairs are 1 with 5 and 4 with 6. The shorter
    // side ends the loop.
    for (int a = 0, b = 0;;) {
        if (!request.a.Next(a) || !request.b.Next(b)) {
            break;
        }
        while (!IsLayerShown(a) && request.a.Next(a)) {
        }
        while (!IsLayerShown(b) && request.b.Next(b)) {
        }
        // The skipping loops also end when a set runs out while still on a hidden layer, so both
        // layers are tested once more.
        if (!IsLayerShown(a) || !IsLayerShown(b)) {
            break;
        }
        // Recorded before the comparison, with the tolerance in force: a requested 2 is written as
        // 5.
        FileService().RecordMacroStatementCode(kMacroCompareTwoLayersEx,
                                               {a, b, static_cast<std::int32_t>(request.options),
                                                request.stopCount,
                                                static_cast<std::int32_t>(compare.Tolerance())});
        const bool finished = CompareLayerPair(compare, a, b, method, errorOnRasterFailure);
        // An abort counts even when the pair came to its end.
        if (PollUserAbort()) {
            stopped = true;
            break;
        }
        if (!finished) {
            // The budget ends the loop with its markers; anything else empties them.
            stopped = compare.BudgetLeft();
            break;
        }
    }
    // Runs before the stop is handled, so differing elements found up to an abort are selected
    // although their markers are emptied.
    if (method == CompareMethod::kElements) {
        SelectListedElements(compare.MarkedElements(), false);
    }
    BoardViewService().JobDataChanged();
    if (stopped) {
        ClearMarkerList(job.markers);
        return -1;
    }
    const int n = ShowCompareMarkers(job);
    ShowCountMessage(n, "difference", nullptr, false);
    return n;
}

// The title is set before the navigator opens and is what HasCompareMarkers later recognises. An
// empty list is neither titled nor shown.
int ShowCompareMarkers(Job& job) {
    if (!job.markers.items.empty()) {
        job.markers.title = kLayerCompareTitle;
        DfmWindowsService().OpenCompareNavigator();
    }
    return static_cast<int>(job.markers.items.size());
}

// Other checks append to the same job markers, so a non-empty list alone does not prove that it
// holds layer differences.
bool HasCompareMarkers(const Job& job) {
    return !job.markers.items.empty() && job.markers.title == kLayerCompareTitle;
}

bool SaveDifferenceMarkers(Job& job, const std::string& path) {
    if (!HasCompareMarkers(job) ||
        !DfmWindowsService().WriteMarkersFile(MarkerPoints(job.markers), path)) {
        return false;
    }
    // Reached only once the file is written, so a failed save leaves no macro statement.
    FileService().RecordMacroStatementCode(kMacroSaveCompareLayersErrors, {path});
    StatusMessage("Difference markers saved to %s", path);
    return true;
}

namespace {

// The file-name part of the layer's name, trimmed, in lower case.
std::string ComparableLayerName(int layer) {
    // Keeps what follows the last colon, so "gerber: Top " and "TOP" both become "top". A name
    // ending in a colon becomes empty and is treated as unnamed.
    std::string name(GetFileNamePart(GetLayerNameRaw(layer)));
    if (const std::size_t colon = name.find_last_of(':'); colon != std::string::npos) {
        name.erase(0, colon + 1);
    }
    return ToLowerBytes(TrimSpace(name));
}

} // namespace

int CompareLayersByName(Job& job) {
    const CBusyScope busy(1);
    CAMUserMessages messages("Comparing Layers by Name", false);
    std::map<std::string, int> first;
    std::map<std::string, int> second;
    try {
        for (int layer = 1; layer <= 255; ++layer) {
            if (!IsLayerShown(layer)) {
                continue;
            }
            const std::string name = ComparableLayerName(layer);
            // Emplace never overwrites, which sorts the layers by occurrence: if 1, 4 and 9 share
            // a name, 1 goes to the first map, 4 to the second, and 9 only earns a warning.
            if (name.empty()) {
                messages.Warning(0, FormatString("Unnamed layer found (L#%d)", layer), nullptr, {});
            } else if (first.emplace(name, layer).second) {
            } else if (!second.emplace(name, layer).second) {
                messages.Warning(0, FormatString("Name %s occurs more than twice", name), nullptr,
                                 {});
            }
        }
    } catch (const std::exception&) {
        return -1;
    }
    std::vector<std::pair<int, int>> pairs;
    // Pairs come out in the order of their names, not of their layer numbers. Within a pair the
    // first layer is the lower one, because the scan ran upwards.
    for (const auto& [name, layer] : first) {
        if (const auto other = second.find(name); other != second.end()) {
            pairs.emplace_back(layer, other->second);
        }
    }
    // Nothing has been cleared yet, so markers from an earlier check outlast this failure.
    if (pairs.empty()) {
        ErrorBox("Could not find pairs of layers with the same name");
        return -1;
    }
    DfmWindowsService().CloseMarkersNavigator();
    ClearMarkerList(job.markers);
    int compared = 0;
    for (const auto& [a, b] : pairs) {
        // A fresh state with a budget of 1 for each pair: the first difference ends it.
        LAYER_COMPARE compare(job.markers, MilsToDbUnits(1.5), 1, std::nullopt);
        const bool finished = CompareLayerPair(compare, a, b, CompareMethod::kRaster, false);
        // The markers must be looked at before the result, because the single allowed difference
        // uses up the budget and makes CompareLayerPair answer false. In the other order, a found
        // difference would return as a failure and never be shown.
        if (!job.markers.items.empty()) {
            ShowCompareMarkers(job);
            // The differing pair is not counted: if the third pair differs, the answer is 2.
            return compared;
        }
        ++compared;
        if (!finished) {
            return -1;
        }
    }
    InfoBox("No errors found. %d pairs of layers compared", compared);
    return compared;
}

} // namespace kv
