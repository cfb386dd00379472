/*
 * Replaces pads drawn with strokes in the selection by flashes of matching apertures. One run
 * object goes through the shown layers that hold selected elements: it unites their outlines into
 * candidates, matches each to a shape record, deletes the elements lying in a matched candidate
 * and flashes the candidates that have no fitting flash yet. With a guide layer, just the pieces
 * that meet its areas become candidates. Shape records outlive a layer, so equal pads on several
 * layers share a D-code. Everything happens inside a single edit command, and a failure in any
 * layer ends the whole step by a throw.
 */
#include "edit/flash/draw_to_flash.hpp"

#include "board/dcodes/dcode_table.hpp"
#include "board/dcodes/shape_fitting.hpp"
#include "board/dcodes/shape_poly_cache.hpp"
#include "board/dcodes/shape_transforms.hpp"
#include "board/edit/edit_command_scope.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/elements/element_outlines.hpp"
#include "board/elements/element_queries.hpp"
#include "board/outlines/layer_outline_kinds.hpp"
#include "board/store/board_database.hpp"
#include "board/store/board_services.hpp"
#include "board/store/document_services.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/walks/selection_walk.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/files/macro_statement_codes.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/reporting/busy_scope.hpp"
#include "foundation/reporting/count_texts.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/text/format.hpp"
#include "geometry/polygon/offset.hpp"
#include "geometry/polygon/pair_classification.hpp"
#include "geometry/polygon/polygon_probes.hpp"
#include "geometry/polygon/polygon_set.hpp"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace kv {

namespace {

// The display bit of the selected elements.
constexpr std::uint8_t kSelectedElementsShown = 0x08;
// Limits below this many units are raised to it.
constexpr std::uint32_t kLeastPadLimit = 3;
// Gerber keeps the D-code numbers below 10 for operations such as draw, move and flash, so the
// search for a free aperture number starts here at the earliest.
constexpr std::int32_t kLeastNewDCode = 10;
constexpr int kErrNoNewDCode = 121;
constexpr int kErrNoGuideAreas = 141;
// A guided flash counts when its box, less this on every side, lies in the
// candidate's.
constexpr std::int32_t kGuidedFlashInset = 20;
// A guided candidate covering less of its guide area than this is no pad.
constexpr double kLeastGuideCover = 0.3;

// One distinct shape of the run: its aperture, the D-code it got (none until
// its first pad is flashed) and the contours it was made from, centred.
struct DRAWN_SHAPE_REC {
    DC_SHAPE shape;
    // Filled by DCodeOf. RunText counts the records that have one as the new D-codes of the run.
    std::uint32_t dcode = kNoDCode;
    lPOLYGROUP contours;
};

// A matched candidate: its shape record, and whether a flash that draws it
// exists already.
struct CANDIDATE {
    // An index and not a pointer, because the shapes vector can move its records when it grows.
    std::size_t record = 0;
    bool flashed = false;
};

std::int32_t SmallerSide(const lRECT& box) {
    return std::min(box.maxx - box.minx, box.maxy - box.miny);
}

// The guide areas of a guided run, and those that paint met in the current
// pass: scratch is taken only where paint came first.
class GUIDE_AREAS {
public:
    // The layer number travels as the set's tag; Build reads it back for collecting the outlines
    // and for the error.
    explicit GUIDE_AREAS(int layer) : set_(static_cast<std::uint32_t>(layer), true) {}

    // The guide layer's united areas, grown by the margin, those whose larger
    // side is below the least size dropped; false after error 141.
    bool Build(std::int32_t margin, std::uint32_t leastSize);
    // The area the group meets; null when none.
    lPOLYGROUP* Meeting(lPOLYGROUP& group);
    // Whether a group of an element of this kind counts: paint marks the area
    // it meets, scratch needs a marked one.
    bool Takes(lPOLYGROUP& group, bool scratch);
    // Any group of the list counts.
    bool TakesAny(const GroupListPtr& outline, bool scratch);
    // Marks hold for one walk over a layer. Both walks of a guided run clear them first, or paint
    // of an earlier walk would let scratch through.
    void ClearMarks() { touched_.clear(); }

private:
    GRP_QT set_;
    // These point at groups owned by set_, so the set must not be changed once Build has
    // succeeded.
    std::unordered_set<const lPOLYGROUP*> touched_;
};

// Must succeed before Meeting or Takes is used, since those search the tree built at its end.
bool GUIDE_AREAS::Build(std::int32_t margin, std::uint32_t leastSize) {
    const int layer = static_cast<int>(set_.UserTag());
    LayerOutlinesInArea(set_, ActiveLayerWalk{}, nullptr);
    set_.UnionAll();
    set_.FlattenTree();
    GroupListPtr areas(set_.ReleaseGroups());
    OffsetPolygonList(areas, 2 * margin, false, nullptr);
    // The size test follows the offset, so the margin counts towards an area's size. Groups
    // without a polygon go first, as they have no box to read.
    RemovePolyGroupsIf(areas, [leastSize](const lPOLYGROUP* area) {
        if (area->polys == nullptr) {
            return true;
        }
        const lRECT& box = area->polys->box;
        return static_cast<std::uint32_t>(std::max(box.maxx - box.minx, box.maxy - box.miny)) <
               leastSize;
    });
    set_.AddGroupList(areas.release());
    if (set_.IsEmpty()) {
        ReportError(kErrNoGuideAreas, layer);
        return false;
    }
    // The groups were taken out of the set and put back, so the tree is built anew for the
    // searches.
    set_.BuildTree();
    return true;
}

// Hands back a single area even when the group meets several. The pointer belongs to the set and
// also serves as the area's identity in the marks.
lPOLYGROUP* GUIDE_AREAS::Meeting(lPOLYGROUP& group) {
    GRP_QT_ENTRY* entry = set_.FindInteracting(&group, [](GRP_QT_ENTRY& e) {
        // Search trees are made on demand, just for the entries that are really compared.
        e.trees.Ensure(1);
        return ClassifyPolyGroupPair(&e.trees, &CurrentProbe()->trees) != 0;
    });
    return entry != nullptr ? entry->Group() : nullptr;
}

// The result depends on the order of the walk: scratch that comes before the first paint on its
// area is refused, while the same scratch after it is taken.
bool GUIDE_AREAS::Takes(lPOLYGROUP& group, bool scratch) {
    const lPOLYGROUP* area = Meeting(group);
    if (area == nullptr) {
        return false;
    }
    if (!scratch) {
        touched_.insert(area);
        return true;
    }
    return touched_.contains(area);
}

bool GUIDE_AREAS::TakesAny(const GroupListPtr& outline, bool scratch) {
    bool taken = false;
    for (lPOLYGROUP* group = outline.get(); group != nullptr; group = group->next) {
        // Takes stands before the "or" on purpose. The other way round, the first hit would skip
        // the remaining groups, and the areas they meet would stay unmarked.
        taken = Takes(*group, scratch) || taken;
    }
    return taken;
}

class DRAWN_PAD_RUN {
public:
    // The two sizes may come in either order: 50 and 10 give the range 10 to 50. Negative ones
    // count as 0. Only the lower limit is raised, so with both sizes at 0 the range is 3 to 0 and
    // Match accepts nothing.
    explicit DRAWN_PAD_RUN(const DRAWN_PAD_OPTIONS& options) : options_(options) {
        const auto a = static_cast<std::uint32_t>(std::max(0, options.size1));
        const auto b = static_cast<std::uint32_t>(std::max(0, options.size2));
        minSize_ = std::max(std::min(a, b), kLeastPadLimit);
        maxSize_ = std::max(a, b);
        tolerance_ = std::max(options.tolerance, static_cast<std::int32_t>(kLeastPadLimit));
        if (options.guideLayer != 0) {
            guides_ = std::make_unique<GUIDE_AREAS>(options.guideLayer);
        }
    }

    // The guide areas of a guided run; false after error 141.
    bool Prepare() { return guides_ == nullptr || guides_->Build(options_.margin, minSize_); }
    bool IsGuideLayer(int layer) const {
        return guides_ != nullptr && layer == options_.guideLayer;
    }

    // The layer's candidates matched, their strokes deleted and flashes
    // added; throws when the step fails.
    void ConvertLayer(int layer);

    // Set once a layer has deleted something; it decides whether the command commits new elements
    // and whether the job change is announced.
    bool changed = false;
    // Counts candidates that already had a fitting flash, each once however many such flashes lie
    // on it.
    int detected = 0;
    // Grows by appending only, so the indices kept in the candidates stay valid for the whole run.
    std::vector<DRAWN_SHAPE_REC> shapes;

private:
    // A resolution of 0 switches rounding off.
    std::int32_t Rounded(std::int32_t v) const {
        return options_.resolution != 0 ? RoundToStep(v, options_.resolution) : v;
    }
    // The index of the candidate's shape record; none when it is no pad.
    std::optional<std::size_t> Match(lPOLYGROUP group);
    bool FlashDrawsCandidate(const DC_SHAPE& shape, lPOINT at, const lPOLYGROUP& candidate) const;
    // Const for the run alone: it writes the D-code into the record and changes the board's D-code
    // table.
    std::uint32_t DCodeOf(DRAWN_SHAPE_REC& record) const;
    // The layer's candidate pads, united.
    GroupListPtr StandaloneCandidates(int layer) const;
    GroupListPtr GuidedCandidates(int layer);
    // Whether the current element, found in a candidate, is part of the pad.
    bool GuidedElementTaken();

    // Null means a standalone run; the other methods choose their way by this.
    std::unique_ptr<GUIDE_AREAS> guides_;

    DRAWN_PAD_OPTIONS options_;
    std::uint32_t minSize_ = kLeastPadLimit;
    std::uint32_t maxSize_ = 0;
    std::int32_t tolerance_ = 0;
};

// Takes the group by value because it strips holes and moves the outline to the origin, while the
// caller still needs the original in its place. The cheap size tests come before the shape
// fitting.
std::optional<std::size_t> DRAWN_PAD_RUN::Match(lPOLYGROUP group) {
    if (group.polys == nullptr) {
        return std::nullopt;
    }
    const lRECT box = group.polys->box;
    const auto size = static_cast<std::uint32_t>(
        std::max(Rounded(box.maxx - box.minx), Rounded(box.maxy - box.miny)));
    // Both limits are included, and the larger side is compared after rounding to the resolution.
    if (size < minSize_ || size > maxSize_) {
        return std::nullopt;
    }
    // A concave outline needs both option bits; allowing concave pads without allowing custom
    // shapes has no effect here.
    const bool concaveCustom =
        (options_.options & (kDrawnPadsMakeCustom | kDrawnPadsAllowConcave)) ==
        (kDrawnPadsMakeCustom | kDrawnPadsAllowConcave);
    if (!concaveCustom && !group.polys->IsNearlyConvex(tolerance_)) {
        return std::nullopt;
    }
    const std::int32_t t = tolerance_;
    // The size range looked at the larger side, this looks at the smaller: at a tolerance of 3, an
    // outline of 40 by 3 is refused and one of 40 by 4 goes on.
    if (SmallerSide(box) <= t) {
        return std::nullopt;
    }
    group.RemoveHolesIf([t](const lPOLY* hole) { return SmallerSide(hole->box) <= t; });
    // Centring makes outlines comparable wherever they lie. ConvertLayer later flashes at the same
    // box centre, which puts the shape back where the strokes were.
    TranslatePolyChainBack(&group, box.Centre());
    DRAWN_SHAPE_REC record;
    record.shape = MakeDrawnCustomShape(group);
    if (record.shape.kind != kShapeCustom) {
        return std::nullopt;
    }
    // Tries to fit a standard aperture within the tolerance. A shape that is still custom
    // afterwards is accepted only when the options allow custom ones.
    ConvertCustomShapeToStandard(record.shape, t, false, true);
    if (record.shape.kind == kShapeCustom) {
        if ((options_.options & kDrawnPadsMakeCustom) == 0) {
            return std::nullopt;
        }
    } else {
        // Only standard shapes get their dimensions rounded; a custom one keeps its contours as
        // drawn.
        record.shape.x = Rounded(record.shape.x);
        record.shape.y = Rounded(record.shape.y);
    }
    // The contours are compared, not the fitted shapes, and the first record within tolerance
    // wins. That record's aperture then stands for every later pad that matches it.
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        if (GroupChainsMatch(shapes[i].contours, static_cast<std::uint32_t>(t), group)) {
            return i;
        }
    }
    record.contours = std::move(group);
    shapes.push_back(std::move(record));
    return shapes.size() - 1;
}

// Tells whether a flash of the shape at the point already gives the candidate's outline, within
// the tolerance. A shape whose outline can't be built, or has more than one group, counts as not
// drawing it.
bool DRAWN_PAD_RUN::FlashDrawsCandidate(const DC_SHAPE& shape, lPOINT at,
                                        const lPOLYGROUP& candidate) const {
    if (!BuildShapePolyCache(shape)) {
        return false;
    }
    const lPOLYGROUP* outline = ShapePolyCache().polys.get();
    if (outline == nullptr || outline->next != nullptr || outline->polys == nullptr) {
        return false;
    }
    const auto t = static_cast<std::uint32_t>(tolerance_);
    // A quick comparison of the boxes spares copying and matching the contours of flashes that
    // plainly differ.
    if (!BoxCornersNear(outline->polys->box.Translated(at), candidate.polys->box, t)) {
        return false;
    }
    // The cached outline is shared, so a copy is moved to the flash's place.
    lPOLYGROUP placed(*outline);
    TranslatePolyChain(&placed, at);
    return GroupChainsMatch(placed, t, candidate);
}

// Makes the D-code at the first call for a record and returns the same one afterwards, so shapes
// that are never flashed use up no number.
std::uint32_t DRAWN_PAD_RUN::DCodeOf(DRAWN_SHAPE_REC& record) const {
    if (record.dcode != kNoDCode) {
        return record.dcode;
    }
    DCODE_TABLE& table = *Board().dcodes;
    const std::int32_t number =
        table.FirstFreeDCodeNumber(std::max(options_.dcodeStart, kLeastNewDCode));
    const std::uint32_t index = number > 0 ? table.GetOrAddDCodeIndex(number) : kNoDCode;
    if (index == kNoDCode) {
        ReportError(kErrNoNewDCode);
        // Throws, so the code below never runs without a valid index and the whole conversion
        // ends.
        ThrowUserCancel();
    }
    table.ReplaceDCodeShape(table.Record(index), record.shape);
    record.dcode = index;
    return index;
}

// The walk of the layer's selected elements.
SelectionRegionAction OnlyLayer(int layer) {
    // The layer is captured by value because the filter is used after this function has returned.
    return [layer](REGION& region) {
        return GetRegionPosition(&region).layer == layer ? ACT_KEEP : ACT_STOP;
    };
}

GroupListPtr DRAWN_PAD_RUN::StandaloneCandidates(int layer) const {
    GRP_QT islands(static_cast<std::uint32_t>(layer), true);
    if (!GenerateSelectedOutlines(islands)) {
        ThrowUserCancel();
    }
    islands.FlattenTree();
    return GroupListPtr(islands.ReleaseGroups());
}

// Works group by group, so an element can contribute some of its groups and not others. The
// accepted pieces are united, then weighed against the guide area they meet.
GroupListPtr DRAWN_PAD_RUN::GuidedCandidates(int layer) {
    guides_->ClearMarks();
    GRP_QT pieces(static_cast<std::uint32_t>(layer), true);
    const bool walked = ForEachSelectedElement(OnlyLayer(layer), [&]() -> ACT_V {
        const DBP& current = Board().currentDbp;
        const bool scratch = IsRegionInScratchSublayer(current.region);
        GroupListPtr outline = ElementToPolyGroups(current);
        for (lPOLYGROUP* group = outline.get(); group != nullptr; group = group->next) {
            if (group->polys != nullptr && guides_->Takes(*group, scratch)) {
                // The outline list is freed when the callback ends, so the set gets its own copy.
                pieces.AddGroup(new lPOLYGROUP(*group));
            }
        }
        return ACT_KEEP;
    });
    if (!walked) {
        ThrowUserCancel();
    }
    pieces.UnionAll();
    pieces.FlattenTree();
    GroupListPtr candidates;
    for (lPOLYGROUP* group = pieces.ReleaseGroups(); group != nullptr;) {
        lPOLYGROUP* next = group->next;
        // Cut from the chain before it gets an owner; otherwise freeing a rejected piece would
        // free the ones behind it too.
        group->next = nullptr;
        GroupListPtr owned(group);
        const lPOLYGROUP* area = guides_->Meeting(*group);
        // A guide area of 1000 square units needs a piece of at least 300. Absolute values keep
        // the contours' direction out of the comparison.
        if (area != nullptr &&
            std::abs(PolyGroupArea(group)) >= kLeastGuideCover * std::abs(PolyGroupArea(area))) {
            LinkChainInFront(candidates, std::move(owned));
        }
        group = next;
    }
    return candidates;
}

// Applies the rule of the first walk to the whole element: one group that counts is enough.
bool DRAWN_PAD_RUN::GuidedElementTaken() {
    const DBP& current = Board().currentDbp;
    return guides_->TakesAny(ElementToPolyGroups(current),
                             IsRegionInScratchSublayer(current.region));
}

// Runs in three steps: match the candidates, walk the selected elements to delete or keep them,
// then add flashes. The flashes wait until after the walk because only then is it known which
// candidates already have one.
void DRAWN_PAD_RUN::ConvertLayer(int layer) {
    const GroupListPtr found =
        guides_ != nullptr ? GuidedCandidates(layer) : StandaloneCandidates(layer);
    GRP_QT candidates(static_cast<std::uint32_t>(layer), true);
    std::vector<CANDIDATE> matched;
    for (const lPOLYGROUP* group = found.get(); group != nullptr; group = group->next) {
        // A candidate that matches no shape stays out of the tree, so the strokes drawing it are
        // not found below and remain.
        if (const std::optional<std::size_t> record = Match(*group)) {
            auto* kept = new lPOLYGROUP(*group);
            // The tag leads from a group found in the tree back to its entry in matched.
            kept->tag = static_cast<std::int32_t>(matched.size());
            matched.push_back({*record, false});
            candidates.AddGroup(kept);
        }
    }
    if (matched.empty()) {
        return;
    }
    candidates.BuildTree();
    const auto inCandidate = [&](lPOINT p) -> lPOLYGROUP* {
        GRP_QT_ENTRY* entry = FindGroupContainingPoint(candidates.Root(), p.x, p.y);
        return entry != nullptr ? entry->Group() : nullptr;
    };
    int deleted = 0;
    const bool guided = guides_ != nullptr;
    // The second walk has to judge paint and scratch from the start again, without the marks the
    // first one left.
    if (guided) {
        guides_->ClearMarks();
    }
    const bool walked = ForEachSelectedElement(OnlyLayer(layer), [&]() -> ACT_V {
        const DBP& current = Board().currentDbp;
        const REGION& region = *current.region;
        lPOINT probe{0, 0};
        if (region.kind == kFlash) {
            const DC_SHAPE& shape = Board().dcodes->Record(region.dcode).shape;
            const lPOINT at = static_cast<const FLASH_RECORD*>(current.element)->point;
            if (!BuildShapePolyCache(shape)) {
                return ACT_KEEP;
            }
            // Probes the shape's inside point rather than the flash point, which can lie in a
            // hole, as in the middle of a ring.
            lPOLYGROUP* candidate = inCandidate(at + ShapePolyCache().insidePoint);
            if (candidate == nullptr) {
                return ACT_KEEP;
            }
            // The inset lets a flash stick out a little: a box from 0 to 100 is tested as 20 to
            // 80. A flash reaching further out is kept.
            if (guided) {
                lRECT box = PolyGroupListBBox(ShapePolyCache().polys.get()).Translated(at);
                box.Inflate(-kGuidedFlashInset);
                if (!box.IsInside(candidate->polys->box)) {
                    return ACT_KEEP;
                }
            }
            // A flash that already draws the pad stays and spares the candidate a new one; strokes
            // over it are still deleted. Any other flash in the candidate is taken as part of the
            // drawing and goes.
            if (FlashDrawsCandidate(shape, at, *candidate)) {
                CANDIDATE& info = matched[static_cast<std::size_t>(candidate->tag)];
                if (!info.flashed) {
                    info.flashed = true;
                    ++detected;
                }
                return ACT_KEEP;
            }
            ++deleted;
            return ACT_UNDO_DELETE;
        }
        if (region.kind == kRegionKind) {
            probe =
                InteriorPointOfPolyGroup(static_cast<const REGION_RECORD*>(current.element)->group);
        } else if (region.kind == kArc) {
            const lARC& arc = static_cast<const ARC_RECORD*>(current.element)->arc;
            probe = guided ? arc.MidPoint() : ElementEndPoints(current).end;
        } else {
            const END_PTS ends = ElementEndPoints(current);
            // The middle keeps a guided run from taking a trace that just ends in the pad: one
            // from (0, 0) to (1000, 0) is probed at (500, 0), outside a pad that reaches to x =
            // 50.
            probe = guided ? MidPoint(ends.start, ends.end) : ends.start;
        }
        // The cheaper point test goes first; the element's outline is built only when the probe
        // lies in a candidate.
        if (inCandidate(probe) == nullptr || (guided && !GuidedElementTaken())) {
            return ACT_KEEP;
        }
        ++deleted;
        return ACT_UNDO_DELETE;
    });
    if (!walked) {
        ThrowUserCancel();
    }
    // Without a deletion nothing on this layer was replaced, so no flash is added either.
    if (deleted == 0) {
        return;
    }
    changed = true;
    candidates.ForEachGroup([&](lPOLYGROUP* group) {
        const CANDIDATE& info = matched[static_cast<std::size_t>(group->tag)];
        if (info.flashed) {
            return;
        }
        OpenRegion({kNewSelectedBank, layer, 0}, kFlash, DCodeOf(shapes[info.record]));
        // For a box from (100, 200) to (140, 260) the flash goes to (120, 230), the point Match
        // subtracted when it centred the contours.
        AddFlashElement(group->polys->box.Centre());
    });
}

// Refuses with an error when selected elements are not displayed or none exist. Layers count from
// 1, and a single layer with a region is enough.
bool SelectionIsShown() {
    if ((BoardViewService().DisplayFlags() & kSelectedElementsShown) == 0) {
        ReportError(kErrSelectionNotVisible);
        return false;
    }
    const ELEMENT_BANK& bank = Board().banks[kSelectedBank];
    for (int layer = 1; layer <= bank.highestUsedLayer; ++layer) {
        if (bank.entries[static_cast<std::size_t>(layer)].first != nullptr) {
            return true;
        }
    }
    ReportError(kErrNoSelectedElements);
    return false;
}

// New D-codes are mentioned only when pads were converted, and existing flashes only when none
// were. Two new shapes, one of them custom, add ". 2 new D Codes (1 M type)".
std::string RunText(int converted, const DRAWN_PAD_RUN& run) {
    std::string text = CountText(converted, "drawn pad", "converted", false);
    int made = 0;
    int custom = 0;
    for (const DRAWN_SHAPE_REC& record : run.shapes) {
        if (record.dcode != kNoDCode) {
            ++made;
            custom += record.shape.kind == kShapeCustom ? 1 : 0;
        }
    }
    if (converted > 0 && made > 0) {
        text += FormatString(". %d new D Codes", made);
        if (custom > 0) {
            text += FormatString(" (%d M type)", custom);
        }
    } else if (converted == 0 && run.detected > 0) {
        text += ". " + CountText(run.detected, "flashed pad", "detected", false);
    }
    return text;
}

} // namespace

// Returns the number of converted pads, which may be 0, or -1 when the run was refused or stopped.
int ConvertDrawnPadsInSelection(const DRAWN_PAD_OPTIONS& options) {
    if (!SelectionIsShown()) {
        return -1;
    }
    const auto bits = static_cast<std::int32_t>(options.options);
    // The macro statement is recorded before the run starts, so it is there even when the
    // conversion then stops. A guided run records the guide layer and margin ahead of the values
    // both forms share.
    if (options.guideLayer != 0) {
        FileService().RecordMacroStatementCode(kMacroConvertDrawnPads,
                                               {options.guideLayer, options.margin, options.size1,
                                                options.size2, options.dcodeStart,
                                                options.resolution, options.tolerance, bits});
    } else {
        FileService().RecordMacroStatementCode(kMacroConvertStandaloneDrawnPads,
                                               {options.size1, options.size2, options.dcodeStart,
                                                options.resolution, options.tolerance, bits});
    }
    const CBusyScope busy(2);
    DRAWN_PAD_RUN run(options);
    int converted = 0;
    // Separates a run that already reported its missing guide areas from one that was stopped, so
    // the status text below appears just for the latter.
    bool refused = false;
    EditCommandScope command;
    const bool done = command.Run([&] {
        if (!run.Prepare()) {
            refused = true;
            return false;
        }
        const ELEMENT_BANK& bank = Board().banks[kSelectedBank];
        for (int layer = 1; layer <= bank.highestUsedLayer; ++layer) {
            // Skips layers without selected elements, hidden layers and the guide layer itself,
            // whose areas only steer the run.
            if (bank.entries[static_cast<std::size_t>(layer)].first != nullptr &&
                IsLayerShown(layer) && !run.IsGuideLayer(layer)) {
                run.ConvertLayer(layer);
            }
        }
        if (run.changed) {
            // The old selection is cleared before the new flashes are committed, so the two don't
            // mix.
            SetAllSelected(false);
            converted = CommitNewElementsTo(true, true, true);
        }
        return true;
    });
    if (!done) {
        if (!refused) {
            SetStatusText("Drawn pads: conversion stopped, nothing changed");
        }
        return -1;
    }
    // Announced after the edit command has finished, and left out when no element was replaced.
    if (run.changed) {
        DocumentService().NotifyJobChanged(false, true);
    }
    SetStatusText(RunText(converted, run));
    return converted;
}

} // namespace kv
