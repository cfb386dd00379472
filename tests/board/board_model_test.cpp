/*
 * Keeps a second, much simpler copy of the board in plain vectors, applies each randomly drawn
 * operation to both and compares them as sorted text lines. Run loops over RunOne, which draws and
 * performs an operation, and Check, which compares elements, counters, work banks and the number
 * of undo steps. Some commands are made to fail halfway; the model then stays as it was, so the
 * comparison shows whether the board was rolled back. The draws follow from the sequence number
 * alone, so a failing sequence can be run again.
 */
#include "board/edit/element_transforms.hpp"
#include "board/edit/undo.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/job.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/board_storage.hpp"
#include "board/walks/action_loop.hpp"
#include "board_dump.hpp"
#include "board_fixture.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "geometry/primitives/point_transforms.hpp"
#include "geometry/primitives/rotation.hpp"
#include "point_motions.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <new>
#include <random>
#include <string>
#include <vector>

// Random command sequences run through the real command paths and checked,
// after every operation, against a plain model of the board: the elements,
// their counts, the work banks and the undo steps.
namespace kv {

namespace {

// Elements are put on layers 1 to 6, inside the range 1 to 8 that SetActiveLayers opens to the
// commands.
constexpr int kTopLayer = 6;
// The board's lines print a region's D-code field as it is stored, so this must equal what
// kNoDCode puts there, see IndexOf.
constexpr std::int32_t kRegionDCode = 10000;

// What the model knows of an element. Regions are rectangles; an arc keeps
// its absolute clockwise ends.
struct Element {
    std::uint8_t kind = kFlash;
    std::int32_t dcode = 10;
    int layer = 1;
    bool selected = false;
    std::int32_t net = 0;
    // The point of a flash, the start of a straight or an arc, or one corner of a region. Motions
    // move all three points, also those the kind has no use for; ModelLines prints just the ones
    // it uses.
    lPOINT a{0, 0};
    lPOINT b{0, 0};
    lPOINT centre{0, 0};
};

// A region as the rectangle it covers, whichever corners the model holds.
std::array<std::int32_t, 4> Cover(const Element& e) {
    // A mirror may leave the corners in another order: 0,0 and 10,10 mirrored in x are 0,0 and
    // -10,10, which still cover -10,0 to 0,10.
    return {std::min(e.a.x, e.b.x), std::min(e.a.y, e.b.y), std::max(e.a.x, e.b.x),
            std::max(e.a.y, e.b.y)};
}

// Undo finds elements by what they hold, not by who they are; a region by
// its shape.
bool SameContent(const Element& x, const Element& y) {
    // The selected flag is left out of the comparison on purpose of the callers' search order:
    // RemoveLike tests it separately.
    const bool sameGeometry = x.kind == kRegionKind
                                  ? Cover(x) == Cover(y)
                                  : x.a == y.a && x.b == y.b && x.centre == y.centre;
    return x.kind == y.kind && x.dcode == y.dcode && x.layer == y.layer && x.net == y.net &&
           sameGeometry;
}

// One undo step: the elements as they were before the command and as they were after it. A
// deletion leaves added empty.
struct Step {
    std::vector<Element> removed;
    std::vector<Element> added;
};

struct Model {
    // Selected and unselected elements together, in no order that matters, since the lines are
    // sorted before comparing.
    std::vector<Element> elements;
    // Oldest first: Undo takes from the back, Check drops from the front.
    std::vector<Step> steps;
};

// Both sides build their lines here, so a difference between two lines is one of content and not
// of format.
std::string Line(std::uint8_t kind, std::uint32_t dcode, const std::string& geometry,
                 std::int32_t net, int layer, bool selected) {
    return FormatString("k%d D%u %s n%d L%d %s", kind, dcode, geometry.c_str(), net, layer,
                        selected ? "sel" : "-");
}

std::string PointsText(lPOINT a, lPOINT b) {
    return FormatString("%d,%d %d,%d", a.x, a.y, b.x, b.y);
}

std::vector<std::string> ModelLines(const Model& model) {
    std::vector<std::string> lines;
    for (const Element& e : model.elements) {
        std::string geometry;
        switch (e.kind) {
        case kFlash:
            geometry = FormatString("%d,%d", e.a.x, e.a.y);
            break;
        case kArc:
            geometry = FormatString("%d,%d ", e.centre.x, e.centre.y) + PointsText(e.a, e.b);
            break;
        case kRegionKind:
            geometry = PointsText({std::min(e.a.x, e.b.x), std::min(e.a.y, e.b.y)},
                                  {std::max(e.a.x, e.b.x), std::max(e.a.y, e.b.y)});
            break;
        default:
            geometry = PointsText(e.a, e.b);
            break;
        }
        lines.push_back(Line(e.kind, static_cast<std::uint32_t>(e.dcode), geometry, e.net, e.layer,
                             e.selected));
    }
    // The board is walked in another order than the model was filled, so both are sorted. Equal
    // elements give equal lines that are kept, so their number is compared too.
    std::sort(lines.begin(), lines.end());
    return lines;
}

// The board in the model's terms: sub-layers left out, the bank kept.
std::vector<std::string> BoardLines() {
    return SortedElementLines([](const DBP& dbp, POSITION position, std::uint32_t number) {
        const REGION& region = *dbp.region;
        std::string geometry;
        switch (region.kind) {
        case kFlash: {
            const lPOINT p = static_cast<const FLASH_RECORD&>(*dbp.element).point;
            geometry = FormatString("%d,%d", p.x, p.y);
            break;
        }
        case kStraight: {
            const END_PTS& s = static_cast<const STRAIGHT_RECORD&>(*dbp.element).segment;
            geometry = PointsText(s.start, s.end);
            break;
        }
        case kArc: {
            const lARC& arc = static_cast<const ARC_RECORD&>(*dbp.element).arc;
            // The record holds the ends relative to the centre, the model absolute: centre 50,50
            // with start 10,0 gives 60,50.
            geometry = FormatString("%d,%d ", arc.centre.x, arc.centre.y) +
                       PointsText(arc.centre + arc.start, arc.centre + arc.end);
            break;
        }
        default: {
            // The box is enough to compare a region, since the regions are squares along the axes
            // and every motion used here keeps their sides along the axes.
            const lRECT box = RecordBox(region.kind, *dbp.element);
            geometry = PointsText({box.minx, box.miny}, {box.maxx, box.maxy});
            break;
        }
        }
        const std::int32_t* net = GetRecordNetWord(region.kind, dbp.element);
        return Line(region.kind, number, geometry, net != nullptr ? *net : 0, position.layer,
                    position.bank == kSelectedBank);
    });
}

// The exact plane transforms of the commands, on integer points.
enum class Motion { kMirrorX, kMirrorY, kTurn, kScale, kMirrorTurn };

// Must agree case by case with TransformOf, which gives the board's function for the same motion.
// The last case mirrors in x and then turns: 30,10 becomes -30,10 and then -10,-30.
lPOINT Moved(Motion motion, lPOINT p) {
    switch (motion) {
    case Motion::kMirrorX:
        return {-p.x, p.y};
    case Motion::kMirrorY:
        return {p.x, -p.y};
    case Motion::kTurn:
        return {-p.y, p.x};
    case Motion::kScale:
        return {p.x * 2, p.y * 2};
    default:
        return {-p.y, -p.x};
    }
}

PointTransformFn TransformOf(Motion motion) {
    switch (motion) {
    case Motion::kMirrorX:
        return MirrorPointX;
    case Motion::kMirrorY:
        return MirrorPointY;
    case Motion::kTurn:
        return RotatePoint90;
    case Motion::kScale:
        return ScaleTwice;
    default:
        return MirrorXThenTurn;
    }
}

// The motions that reverse the sense of rotation; a quarter turn and a scaling keep it.
bool Mirrors(Motion motion) {
    return motion == Motion::kMirrorX || motion == Motion::kMirrorY ||
           motion == Motion::kMirrorTurn;
}

void ApplyMotion(Element& e, Motion motion) {
    e.a = Moved(motion, e.a);
    e.b = Moved(motion, e.b);
    e.centre = Moved(motion, e.centre);
    // An arc runs clockwise from a to b, and a mirror reverses that. A quarter from r,0 clockwise
    // to 0,-r would run anticlockwise from -r,0 to 0,-r, so the ends change places to describe the
    // same curve clockwise.
    if (e.kind == kArc && Mirrors(motion)) {
        std::swap(e.a, e.b);
    }
}

// What a command does to one element it visits.
enum class Edit { kMove, kTransform, kDCode, kLayer, kDelete };

// How the command's callback fails, if it does.
enum class Failure { kNone, kCancel, kOutOfMemory, kLongJump, kAbortVerdict };

class BoardModelTest : public BoardTest {
protected:
    // One sequence from an empty board.
    void Run(std::uint32_t seed, int operations) {
        // All sequences share the one job of the test, so the previous one is cleared away before
        // the pooled records are counted.
        ClearDatabase(true, true);
        const std::size_t pooledBefore = PooledRecordCount();
        limit_ = kMaxUndoMemory;
        // An earlier sequence may have left a lower limit or none at all.
        SetUndoMemoryLimit(limit_);
        model_ = Model{};
        rng_.seed(seed);
        DefineDCodes();
        std::string history;
        for (int op = 0; op < operations; ++op) {
            history += FormatString("%d: ", op) + RunOne();
            history += FormatString(" (%zu elements, %zu steps)\n", model_.elements.size(),
                                    Board().undo->nodes.size());
            Check();
            // Stops at the first operation that went wrong, as later differences could merely
            // follow from it; the history then ends with the culprit.
            if (::testing::Test::HasFailure()) {
                ADD_FAILURE() << "seed " << seed << ", operations:\n" << history;
                return;
            }
        }
        // Every path that dropped a record gave its pooled slot back.
        ClearDatabase(true, true);
        EXPECT_EQ(PooledRecordCount(), pooledBefore) << "seed " << seed << "\n" << history;
    }

private:
    // Gives 0 to n - 1; n must be above 0, as the modulo has no result for 0. The generator's
    // output is fixed by the standard, so a seed draws the same numbers on every platform.
    int Pick(int n) { return static_cast<int>(rng_() % static_cast<std::uint32_t>(n)); }
    // Multiples of 10 from -200 to 200, a grid coarse enough for elements to coincide now and
    // then.
    std::int32_t Coordinate() { return (Pick(41) - 20) * 10; }

    void DefineDCodes() {
        for (const std::int32_t number : {10, 11, 12}) {
            BoardDCodes().GetOrAddDCodeIndex(number);
        }
    }

    std::uint32_t IndexOf(std::int32_t number) {
        // Regions have no entry in the D-code table, so their number is never looked up there.
        return number == kRegionDCode ? kNoDCode : BoardDCodes().GetDCodeIndex(number);
    }

    std::string RunOne() {
        // Out of 20 draws, Command gets seven, Add four and most of a fifth, Undo three, and the
        // others one each.
        switch (Pick(20)) {
        case 0:
        case 1:
        case 2:
        case 3:
            return Add();
        case 4:
            return SelectKind();
        case 5:
            return SelectAll(Pick(2) == 0);
        case 6:
        case 7:
        case 8:
        case 9:
        case 10:
            return Command();
        case 11:
            return TransformLayerSet();
        case 12:
            return CopyLayer();
        case 13:
        case 14:
        case 15:
            return Undo();
        case 16:
            return UndoLimit();
        case 17:
            if (Pick(8) == 0) {
                // This drops the D-codes and the undo steps along with the elements, so the codes
                // are defined again and the model loses its steps too.
                ClearDatabase(true, true);
                DefineDCodes();
                model_.elements.clear();
                model_.steps.clear();
                return "clear";
            }
            return Add();
        default:
            return Command();
        }
    }

    std::string Add() {
        // Adding opens no undo step, so the model records none, and a later Undo passes over the
        // new element.
        Element e;
        e.kind = static_cast<std::uint8_t>(Pick(4));
        e.layer = 1 + Pick(kTopLayer);
        e.dcode = e.kind == kRegionKind ? kRegionDCode : 10 + Pick(3);
        e.net = Pick(3) * 64;
        // The draws inside braces are made from left to right by the rules of the language, which
        // keeps a seed's sequence fixed.
        e.a = {Coordinate(), Coordinate()};
        // The region has to be open before an element is added, as the add calls name neither
        // layer nor D-code.
        OpenRegion({kUnselectedBank, e.layer, 1}, e.kind, IndexOf(e.dcode));
        switch (e.kind) {
        case kFlash:
            AddFlashElement(e.a);
            break;
        case kStraight:
            // The x part is 10 to 50, so no straight has length zero.
            e.b = e.a + lPOINT{10 + 10 * Pick(5), 10 * Pick(3)};
            AddStraightElement({e.a, e.b});
            break;
        case kArc: {
            const std::int32_t r = 10 * (1 + Pick(3));
            // Ends lie on the axes through the centre, so they stay exact integers under quarter
            // turns and mirrors.
            const lPOINT axis[] = {{r, 0}, {0, r}, {-r, 0}, {0, -r}};
            const int from = Pick(4);
            const int to = Pick(4);
            e.centre = e.a;
            lARC arc{axis[from], axis[to], e.centre, r, 0};
            arc.ComputeQuadrantMask();
            // Equal ends do not tell an empty arc from a full one, so this case is made a full
            // circle explicitly.
            if (from == to) {
                arc = lARC::SetCircle(e.centre, r);
            }
            // Read back from the arc and not from axis, since SetCircle takes only centre and
            // radius and sets the ends itself.
            e.a = e.centre + arc.start;
            e.b = e.centre + arc.end;
            AddArcElement(arc);
            break;
        }
        default: {
            const std::int32_t size = 10 * (1 + Pick(4));
            AddRegionElement(NewSquareGroup(e.a, size));
            e.b = e.a + lPOINT{size, size};
            break;
        }
        }
        // Applies to the element just added, so it must come before anything else changes the
        // current element.
        SetCurrentElementNet(e.net);
        model_.elements.push_back(e);
        return FormatString("add k%d L%d", e.kind, e.layer);
    }

    std::string SelectAll(bool select) {
        SetAllSelected(select);
        for (Element& e : model_.elements) {
            e.selected = select;
        }
        return select ? "select all" : "deselect all";
    }

    std::string SelectKind() {
        const auto kind = static_cast<std::uint8_t>(Pick(4));
        SetActiveLayers();
        // Elements of the drawn kind are reported as changed and the commit then puts them in the
        // selected bank; the others stay where they are. Like SelectAll, this opens no undo step.
        ForEachActiveLayer(All([kind] {
                               return Board().currentDbp.region->kind == kind ? ACT_CHANGED
                                                                              : ACT_KEEP;
                           }),
                           {.banks = BankBit(kUnselectedBank)});
        CommitNewElementsTo(true, false, false);
        for (Element& e : model_.elements) {
            e.selected = e.selected || e.kind == kind;
        }
        return FormatString("select k%d", kind);
    }

    static void SetActiveLayers() {
        Board().action.firstActiveLayer = 1;
        Board().action.lastActiveLayer = 8;
    }

    static KIND_ACTION_TABLE All(const ElementAction& action) {
        return {action, action, action, action, action, action};
    }

    static bool Passes(const Element& e, std::int32_t filter) {
        // Commands walk the selected bank alone. Filter 0 lets every kind through, while a D-code
        // filter shuts out regions, which have no such code.
        return e.selected && (filter == 0 || (e.kind <= kArc && e.dcode == filter));
    }

    static bool Visited(const Element& e, Edit edit) {
        // Must match the early ACT_KEEP in Command's callback; otherwise the predicted number of
        // visits and the model's result would be wrong.
        return !(edit == Edit::kDCode && e.kind > kArc);
    }

    // The edit applied to the board's current element in place, as the
    // command's callback does.
    static void EditBoard(Edit edit, lPOINT d, Motion motion, std::uint32_t dcode, int layer) {
        const DBP& dbp = Board().currentDbp;
        switch (edit) {
        case Edit::kMove:
            switch (dbp.region->kind) {
            case kFlash:
                static_cast<FLASH_RECORD*>(dbp.element)->point =
                    static_cast<FLASH_RECORD*>(dbp.element)->point + d;
                break;
            case kStraight: {
                END_PTS& s = static_cast<STRAIGHT_RECORD*>(dbp.element)->segment;
                s = {s.start + d, s.end + d};
                break;
            }
            case kArc:
                // The ends are relative to the centre, so moving the centre moves the whole arc.
                static_cast<ARC_RECORD*>(dbp.element)->arc.centre =
                    static_cast<ARC_RECORD*>(dbp.element)->arc.centre + d;
                break;
            default:
                TranslatePolyChain(&static_cast<REGION_RECORD*>(dbp.element)->group, d);
                break;
            }
            break;
        case Edit::kTransform: {
            const ScopedTransformState transform(TransformOf(motion));
            TransformElementRecord(dbp.region->kind, dbp.element);
            break;
        }
        case Edit::kDCode:
            // D-code and layer belong to the region an element is filed under and not to its
            // record, so they are set on the current element instead.
            Board().currentElement.dcode = dcode;
            break;
        case Edit::kLayer:
            Board().currentElement.layer = layer;
            break;
        default:
            break;
        }
    }

    // The abort verdict is absent here because the callback gives it as its return value instead
    // of leaving by a throw or jump.
    static void Fail(Failure failure) {
        if (failure == Failure::kCancel) {
            ThrowUserCancel();
        } else if (failure == Failure::kOutOfMemory) {
            throw std::bad_alloc();
        } else if (failure == Failure::kLongJump) {
            AbortJobLongJump(kErrSilent);
        }
    }

    std::string Command() {
        const Edit edit = static_cast<Edit>(Pick(5));
        // One draw in three filters by D-code 10 to 13. No element has 13, so that filter gives a
        // command that changes nothing.
        const std::int32_t filter = Pick(3) == 0 ? 10 + Pick(4) : 0;
        const lPOINT d{Coordinate(), Coordinate()};
        auto motion = static_cast<Motion>(Pick(5));
        // Repeated doubling would overflow 32 bits within one long sequence. Up to 100000 a
        // scaling is still allowed, giving at most 200000.
        if (motion == Motion::kScale && MaxCoordinate() > 100000) {
            motion = Motion::kTurn;
        }
        const std::int32_t newDCode = 10 + Pick(3);
        const int newLayer = 1 + Pick(kTopLayer);
        const auto failure = static_cast<Failure>(Pick(3) == 0 ? 1 + Pick(4) : 0);
        const int visits = static_cast<int>(
            std::count_if(model_.elements.begin(), model_.elements.end(),
                          [&](const Element& e) { return Passes(e, filter) && Visited(e, edit); }));
        // The visit that fails, counted from 1. With no visits it is 0, which no visit reaches,
        // and Pick is not called with 0.
        const int failAt = visits == 0 ? 0 : 1 + Pick(visits);
        // Decides whether the failure strikes after the element was edited or before, so a
        // rollback is tried on both changed and unchanged records.
        const bool editFirst = Pick(2) == 0;
        const std::uint32_t dcodeIndex = IndexOf(newDCode);

        int visited = 0;
        const ElementAction action = [&]() -> ACT_V {
            if (edit == Edit::kDCode && Board().currentDbp.region->kind > kArc) {
                return ACT_KEEP;
            }
            // Recorded before the edit, while the record still holds the content that undo has to
            // bring back.
            RecordUndoCurrentElement(1);
            // Visits are counted only when a failure was drawn, because the left side is tested
            // first; nothing else uses the count.
            const bool failHere = failure != Failure::kNone && ++visited == failAt;
            if (!failHere || editFirst) {
                EditBoard(edit, d, motion, dcodeIndex, newLayer);
            }
            if (failHere) {
                if (failure == Failure::kAbortVerdict) {
                    return ACT_ABORT;
                }
                Fail(failure);
            }
            return edit == Edit::kDelete ? ACT_DELETE : ACT_CHANGED;
        };
        SetActiveLayers();
        // Stays false when the walk is left by a throw or jump, since the assignment inside
        // RunGuarded is then not reached.
        bool ok = false;
        SetUndoStepOpen(true);
        RunGuarded([&] {
            ok = ForEachActiveLayer(All(action),
                                    {.banks = BankBit(kSelectedBank), .dcodeNumber = filter});
        });
        // Runs inside the open undo step, after successful and failed walks alike; ok tells it
        // which one it was.
        FinishEditCommand(ok, "element", "changed");
        SetUndoStepOpen(false);
        // A drawn failure that had no element to strike never happened, so such a command counts
        // as done. After a real one the model stays untouched, and Check then expects the board's
        // elements, selection and steps as before.
        const bool failed = failure != Failure::kNone && failAt != 0;
        if (!failed) {
            ApplyCommand(edit, filter, d, motion, newDCode, newLayer);
        }
        return FormatString("command edit %d filter D%d failure %d at %d of %d",
                            static_cast<int>(edit), filter, static_cast<int>(failure), failAt,
                            visits);
    }

    std::int32_t MaxCoordinate() const {
        std::int32_t most = 0;
        for (const Element& e : model_.elements) {
            for (const lPOINT p : {e.a, e.b, e.centre}) {
                most = std::max({most, std::abs(p.x), std::abs(p.y)});
            }
        }
        return most;
    }

    void ApplyCommand(Edit edit, std::int32_t filter, lPOINT d, Motion motion,
                      std::int32_t newDCode, int newLayer) {
        Step step;
        std::vector<Element> kept;
        for (Element& e : model_.elements) {
            if (!Passes(e, filter) || !Visited(e, edit)) {
                kept.push_back(e);
                continue;
            }
            // The old state goes into the step before anything is changed. A deleted element is in
            // neither kept nor added.
            step.removed.push_back(e);
            if (edit == Edit::kDelete) {
                continue;
            }
            Element changed = e;
            switch (edit) {
            case Edit::kMove:
                changed.a = changed.a + d;
                changed.b = changed.b + d;
                changed.centre = changed.centre + d;
                break;
            case Edit::kTransform:
                ApplyMotion(changed, motion);
                break;
            case Edit::kDCode:
                changed.dcode = newDCode;
                break;
            // Only the layer edit is left here, as deletions have already moved on to the next
            // element.
            default:
                changed.layer = newLayer;
                break;
            }
            step.added.push_back(changed);
            // The copy keeps its selected flag, so a changed element is still selected after the
            // command.
            kept.push_back(changed);
        }
        model_.elements = std::move(kept);
        PushStep(std::move(step));
    }

    // With undo off no step is opened; older steps stay.
    void PushStep(Step step) {
        // A command that touched nothing leaves no step, for example one filtered by D-code 13.
        if (limit_ != 0 && (!step.removed.empty() || !step.added.empty())) {
            model_.steps.push_back(std::move(step));
        }
    }

    std::string TransformLayerSet() {
        const int first = 1 + Pick(kTopLayer);
        // One to three layers in a row, cut off at layer 6: first 5 with a draw of 2 gives 5 and
        // 6.
        const int last = std::min(kTopLayer, first + Pick(3));
        auto motion = static_cast<Motion>(Pick(5));
        if (motion == Motion::kScale && MaxCoordinate() > 100000) {
            motion = Motion::kMirrorY;
        }
        SET_OF_SMALL_INTS layers;
        for (int layer = first; layer <= last; ++layer) {
            layers.Set(layer, true);
        }
        // Covers both banks, since the transform takes the chosen layers whole, whether or not an
        // element is selected.
        auto record = [&](int operation) {
            for (int layer = 0; layers.Next(layer);) {
                for (std::size_t bank = kUnselectedBank; bank <= kSelectedBank; ++bank) {
                    RecordUndoLayerEntry(
                        Board().banks[bank].entries[static_cast<std::size_t>(layer)], operation);
                }
            }
        };
        SetUndoStepOpen(true);
        // Recorded once before the transform with 1 and once after it with 0: the first gives the
        // elements undo restores, the second those it removes.
        record(1);
        {
            const ScopedTransformState transform(TransformOf(motion));
            TransformLayers(layers);
        }
        record(0);
        SetUndoStepOpen(false);
        Step step;
        for (Element& e : model_.elements) {
            if (e.layer >= first && e.layer <= last) {
                step.removed.push_back(e);
                ApplyMotion(e, motion);
                step.added.push_back(e);
            }
        }
        PushStep(std::move(step));
        return FormatString("transform layers %d-%d motion %d", first, last,
                            static_cast<int>(motion));
    }

    std::string CopyLayer() {
        const int from = 1 + Pick(kTopLayer);
        const int to = 1 + Pick(kTopLayer);
        // The model would double the layer in this case, so it is skipped on both sides.
        if (from == to) {
            return "copy to itself skipped";
        }
        // Only the unselected bank is copied, so the model leaves selected elements out. The
        // target layer keeps what it had, and no undo step is opened.
        CopyLayerEntry(Board().banks[kUnselectedBank].entries[static_cast<std::size_t>(to)],
                       Board().banks[kUnselectedBank].entries[static_cast<std::size_t>(from)]);
        // Gathered apart, since growing the vector while looping over it would invalidate the
        // loop's iterators.
        std::vector<Element> copies;
        for (const Element& e : model_.elements) {
            if (e.layer == from && !e.selected) {
                Element copy = e;
                copy.layer = to;
                copies.push_back(copy);
            }
        }
        model_.elements.insert(model_.elements.end(), copies.begin(), copies.end());
        return FormatString("copy layer %d to %d", from, to);
    }

    std::string Undo() {
        const std::size_t times = 1 + static_cast<std::size_t>(Pick(3));
        for (std::size_t i = 0; i < times; ++i) {
            const bool undone = UndoLastStep();
            // An undo must succeed exactly when the model still has a step, which is why Check
            // keeps both numbers equal after every operation.
            EXPECT_EQ(undone, !model_.steps.empty());
            // Also stops when only the model has run out, as back() on an empty vector is
            // undefined.
            if (!undone || model_.steps.empty()) {
                break;
            }
            const Step step = std::move(model_.steps.back());
            model_.steps.pop_back();
            for (const Element& added : step.added) {
                RemoveLike(added);
            }
            // Restored elements come back selected.
            for (Element e : step.removed) {
                // This holds too for elements that were unselected before, such as those of a
                // layer transform.
                e.selected = true;
                model_.elements.push_back(e);
            }
        }
        return FormatString("undo %zu", times);
    }

    // One element that holds what the given one does, the unselected bank
    // searched first.
    void RemoveLike(const Element& added) {
        for (const bool selected : {false, true}) {
            const auto it =
                std::find_if(model_.elements.begin(), model_.elements.end(), [&](const Element& e) {
                    // The flag stored in added is not consulted, because a later selection may
                    // have moved the element to the other bank.
                    return e.selected == selected && SameContent(e, added);
                });
            if (it != model_.elements.end()) {
                model_.elements.erase(it);
                return;
            }
        }
    }

    std::string UndoLimit() {
        // The largest limit, undo switched off, and one small enough for old steps to be dropped.
        const std::uint32_t limits[] = {kMaxUndoMemory, 0, 4000};
        limit_ = limits[Pick(3)];
        SetUndoMemoryLimit(limit_);
        return FormatString("undo limit %u", limit_);
    }

    void Check() {
        const std::vector<std::string> board = BoardLines();
        const std::vector<std::string> model = ModelLines(model_);
        std::vector<std::string> onlyBoard;
        std::vector<std::string> onlyModel;
        // Needs both lists sorted, which their makers see to. Repeated lines are counted: one
        // found twice on the board and once in the model comes out once.
        std::set_difference(board.begin(), board.end(), model.begin(), model.end(),
                            std::back_inserter(onlyBoard));
        std::set_difference(model.begin(), model.end(), board.begin(), board.end(),
                            std::back_inserter(onlyModel));
        EXPECT_TRUE(onlyBoard.empty() && onlyModel.empty())
            << "only on the board: " << ::testing::PrintToString(onlyBoard)
            << "\nonly in the model: " << ::testing::PrintToString(onlyModel);
        // The work banks hold elements only while a command runs, so they must be empty here, also
        // after a command that failed.
        EXPECT_EQ(Board().banks[kNewUnselectedBank].highestUsedLayer, 0);
        EXPECT_EQ(Board().banks[kNewSelectedBank].highestUsedLayer, 0);
        ExpectCountersMatchRecount();
        const std::size_t kept = Board().undo->nodes.size();
        // The model does not know how much memory a step takes, so under a lower limit it accepts
        // the board's number and drops its oldest steps: with 5 in the model and 3 on the board
        // the first 2 go. At the full limit nothing is trimmed, so a lost step fails the check
        // below.
        if (limit_ != kMaxUndoMemory && kept < model_.steps.size()) {
            model_.steps.erase(model_.steps.begin(),
                               model_.steps.begin() +
                                   static_cast<std::ptrdiff_t>(model_.steps.size() - kept));
        }
        EXPECT_EQ(kept, model_.steps.size());
    }

    // Each draw shifts the ones after it, so an added or removed Pick changes what every seed
    // does.
    std::mt19937 rng_;
    Model model_;
    // The limit last given to the board; PushStep and Check decide by it.
    std::uint32_t limit_ = kMaxUndoMemory;
};

// The sequences CI runs; for a longer run by hand KV_MODEL_SEQUENCES sets
// another count and KV_MODEL_FIRST the first sequence.
int SequenceCount() {
    const char* text = std::getenv("KV_MODEL_SEQUENCES");
    // Text that is not a number reads as 0, and then no sequence runs.
    return text != nullptr ? std::atoi(text) : 300;
}

int FirstSequence() {
    const char* text = std::getenv("KV_MODEL_FIRST");
    return text != nullptr ? std::atoi(text) : 0;
}

// Runs without the fixture, so the inner block alone decides when the job is closed.
TEST(PooledRecordsTest, ClosingAJobGivesItsRecordsBack) {
    const std::size_t before = PooledRecordCount();
    {
        const JobScope job;
        const std::uint32_t dcode = BoardDCodes().GetOrAddDCodeIndex(10);
        OpenRegion({kUnselectedBank, 1, 1}, kFlash, dcode);
        for (std::int32_t i = 0; i < 3000; ++i) {
            AddFlashElement({i, i});
        }
        OpenRegion({kUnselectedBank, 1, 1}, kStraight, dcode);
        AddStraightElement({{0, 0}, {10, 0}});
        // 3000 flashes and one straight, counted while the job is still open.
        EXPECT_EQ(PooledRecordCount(), before + 3001);
    }
    EXPECT_EQ(PooledRecordCount(), before);
}

TEST_F(BoardModelTest, RandomCommandSequencesMatchTheModel) {
    const int sequences = SequenceCount();
    // SequenceCount is the end of the range and not a length: first 500 with a count of 510 runs
    // ten sequences.
    for (int sequence = FirstSequence(); sequence < sequences && !HasFailure(); ++sequence) {
        // The seed is one more than the sequence number, so a reported seed 38 is sequence 37,
        // with 38 operations. Setting the first to 37 and the count to 38 runs it alone. Lengths
        // go from 1 to 200 and then start over.
        Run(static_cast<std::uint32_t>(sequence) + 1, 1 + sequence % 200);
    }
}

} // namespace

} // namespace kv
