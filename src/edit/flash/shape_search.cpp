/*
 * Finds occurrences of an old shape on the chosen layers and replaces, moves, deletes or selects
 * them as the run's modes ask. ConvertActiveLibraryEntries drives one SHAPE_SEARCH through the
 * active entries; Entry resolves the texts and goes layer by layer, and SearchLayer makes up to
 * four quarter-turn passes. A pass collects candidates, marks the matched ones, takes their
 * elements off the layer and then adds the new shapes at the anchors. Copies of kept elements
 * gather over all entries and are added at the end, just before the commit.
 */
#include "edit/flash/shape_search.hpp"

#include "board/dcodes/dcode_generation.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/dcodes/shape_transforms.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/layers/sublayer_states.hpp"
#include "board/store/board_database.hpp"
#include "board/walks/action_loop.hpp"
#include "edit/flash/shape_model.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/messages.hpp"
#include "geometry/arcs/arc.hpp"
#include "geometry/records/poly_group.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <unordered_set>
#include <vector>

namespace kv {

namespace {

// A candidate starts free, is consumed once it stands for a record of an occurrence, and is freed
// again when the rest of that occurrence is not found. Each occurrence keeps one anchor, the
// candidate that matched the model's first record, and Insert adds one new shape per anchor.
constexpr std::uint8_t kCandidateFree = 0;
constexpr std::uint8_t kCandidateConsumed = 1;
constexpr std::uint8_t kCandidateAnchor = 8;
// The widest shape that is still taken as a circle: 30 times the difference
// of its sides.
constexpr std::int64_t kRoundnessRatio = 30;

// An element of the searched layer as a record; the shape is the D-code's
// record index.
struct SHAPE_CANDIDATE {
    MODEL_RECORD record;
    // Points at the element on the searched layer, so it must not be used after Dispose has
    // removed the matched ones. The edges of one region all share the same pointer.
    const ELEMENT_RECORD* element = nullptr;
    std::uint8_t state = kCandidateFree;
    // The occurrence's origin, for an anchor.
    lPOINT at{0, 0};
};

// What an entry's text resolved to.
struct RESOLVED_LIBRARY_SHAPE {
    LIBRARY_SHAPE::Kind kind = LIBRARY_SHAPE::kNone;
    // Set for a D-code only, and it is the index of the table record, not the D-code's number. The
    // model is filled for a file only.
    std::uint32_t dcode = kNoDCode;
    SHAPE_MODEL model;
};

// A matched element moved to the work bank: its copy's place and geometry.
struct REFILED_ELEMENT {
    POSITION place;
    std::uint8_t kind = kFlash;
    std::uint32_t dcode = 0;
    lPOINT point{0, 0};
    END_PTS segment{};
    lARC arc{};
    GroupListPtr group;
};

bool SizesAlmostEqual(std::int64_t a, std::int64_t b) {
    const std::int64_t larger = std::max(std::llabs(a), std::llabs(b));
    // The difference may be one ten-thousandth of the larger size: 10000 and 10001 agree, 10000
    // and 10002 do not. Two zeros agree.
    return static_cast<double>(std::llabs(a - b)) <= static_cast<double>(larger) * 1e-4;
}

bool NearWithin(lPOINT a, lPOINT b, std::int64_t t) {
    // Each axis is tested by itself, in 64 bits so that distant points cannot overflow. A t of 0
    // asks for equal points.
    return std::llabs(std::int64_t{a.x} - b.x) <= t && std::llabs(std::int64_t{a.y} - b.y) <= t;
}

lPOINT PointMinus(lPOINT a, lPOINT b) {
    return {a.x - b.x, a.y - b.y};
}

void CommitRefiled(std::vector<REFILED_ELEMENT>& refiled) {
    for (REFILED_ELEMENT& copy : refiled) {
        OpenRegion(copy.place, copy.kind, copy.dcode);
        switch (copy.kind) {
        case kFlash:
            AddFlashElement(copy.point);
            break;
        case kStraight:
            AddStraightElement(copy.segment);
            break;
        case kArc:
            AddArcElement(copy.arc);
            break;
        default:
            // The copy owned the group until here; release hands it to the new element, so each
            // copy can be added once only.
            AddRegionElement(copy.group.release());
            break;
        }
    }
    refiled.clear();
}

class SHAPE_SEARCH {
public:
    SHAPE_SEARCH(const LIBRARY_RUN& run, LIBRARY_RUN_RESULT& result) : run_(run), result_(result) {}

    std::uint32_t Entry(const LIBRARY_ENTRY& entry);
    // The matched elements the mode keeps, into the work bank.
    void AddRefiled() { CommitRefiled(refiled_); }

private:
    RESOLVED_LIBRARY_SHAPE Resolve(const std::string& text, bool old);
    void Fit(const SHAPE_MODEL& model);
    int SearchLayer(int layer, int destination, int transferLayer);
    void CollectCandidates();
    void CollectFlashes();
    int MatchPass(int pass, std::int64_t tolerance);
    bool Compatible(const SHAPE_CANDIDATE& c, const MODEL_RECORD& m, int pass) const;
    bool Matches(const SHAPE_CANDIDATE& c, const MODEL_RECORD& m, lPOINT offset, std::int64_t t,
                 bool reversed, int pass) const;
    void Dispose(int transferLayer);
    void Insert(int layer, int pass);
    void InsertNewModel(int layer, lPOINT at, int pass);
    std::uint32_t TurnedDCode();
    std::uint32_t JobDCodeOf(const SHAPE_MODEL& model, std::uint32_t shape);
    std::string OldName() const { return run_.frameModel ? "in frame" : oldText_; }

    const LIBRARY_RUN& run_;
    LIBRARY_RUN_RESULT& result_;
    std::string oldText_;
    RESOLVED_LIBRARY_SHAPE old_;
    RESOLVED_LIBRARY_SHAPE new_;
    std::uint32_t turnedDCode_ = kNoDCode;
    std::vector<SHAPE_CANDIDATE> candidates_;
    std::vector<REFILED_ELEMENT> refiled_;
    // Set by Insert and read by Entry, which moves on to the next destination layer only when
    // something was added.
    bool inserted_ = false;
};

RESOLVED_LIBRARY_SHAPE SHAPE_SEARCH::Resolve(const std::string& text, bool old) {
    RESOLVED_LIBRARY_SHAPE resolved;
    const LIBRARY_SHAPE shape = ResolveLibraryText(text);
    resolved.kind = shape.kind;
    if (shape.kind == LIBRARY_SHAPE::kDCode) {
        std::uint32_t index = kNoDCode;
        // The text gives a D-code number, while regions and candidates carry the record index, so
        // the number is turned into an index here.
        if (!BoardDCodes().FindOrAddDCode(index, shape.dcode) || index == kNoDCode) {
            throw QXT_EXCEPTION(kErrTooManyDCodes);
        }
        resolved.dcode = index;
    } else if (shape.kind == LIBRARY_SHAPE::kFile) {
        if (!LoadShapeModel(text, resolved.model)) {
            throw QXT_EXCEPTION("");
        }
        // MatchPass takes the model's first record unasked, so an old model without records has to
        // be refused here.
        if (resolved.model.records.empty()) {
            if (old) {
                throw QXT_EXCEPTION(FormatString("Shape %s is empty", OldName()));
            }
            throw QXT_EXCEPTION(FormatString("Shape %s is empty", text));
        }
    }
    return resolved;
}

// The aperture's width and height: a round, square or diamond shape gives
// its one size for both.
lPOINT ApertureSides(const DC_SHAPE& shape) {
    // A rectangle of 40 by 20 gives (40, 20); a square of 40 gives (40, 40) whatever its y holds.
    const bool twoSided = shape.y > 0 && shape.kind != kShapeRound && shape.kind != kShapeSquare &&
                          shape.kind != kShapeDiamond;
    return {shape.x, twoSided ? shape.y : shape.x};
}

lPOINT ApertureHalfExtents(const DC_SHAPE& shape) {
    const lPOINT sides = ApertureSides(shape);
    return {sides.x / 2, sides.y / 2};
}

// A standard aperture over the model's extent: round or obround when every
// record's outline lies within it, else a rectangle or a square.
void SHAPE_SEARCH::Fit(const SHAPE_MODEL& model) {
    lRECT box = model.Box();
    for (const MODEL_RECORD& record : model.records) {
        // The model's box covers bare ends only; half the aperture is added on each side, and
        // nothing for a polygon edge, whose shape value is no index into the shapes.
        const lPOINT half = record.shape == kModelPolygonEdge
                                ? lPOINT{0, 0}
                                : ApertureHalfExtents(model.shapes[record.shape]);
        for (const lPOINT p : {record.start, record.end}) {
            box.minx = std::min(box.minx, p.x - half.x);
            box.maxx = std::max(box.maxx, p.x + half.x);
            box.miny = std::min(box.miny, p.y - half.y);
            box.maxy = std::max(box.maxy, p.y + half.y);
        }
    }
    const std::int64_t w = std::int64_t{box.maxx} - box.minx;
    const std::int64_t h = std::int64_t{box.maxy} - box.miny;
    const lPOINT centre{static_cast<std::int32_t>((std::int64_t{box.minx} + box.maxx) / 2),
                        static_cast<std::int32_t>((std::int64_t{box.miny} + box.maxy) / 2)};
    // With sides 100 and 98, 100 is not below 30 * 2 = 60, so the fit is a circle; with 100 and 96
    // it is below 120, so the fit is an obround.
    const bool obround = std::max(w, h) < kRoundnessRatio * std::llabs(w - h);
    // The slack, the run's tolerance or a resolution-based least value, keeps rounding of the
    // centre and the halves from turning a round shape into a rectangle.
    const double radius = static_cast<double>(obround ? std::min(w, h) : std::max(w, h)) / 2.0 +
                          std::max<double>(run_.tolerance, ResolutionFactor() * 12.7);
    const double halfStraight = obround ? static_cast<double>(std::llabs(w - h)) / 2.0 : 0.0;
    const bool alongX = w >= h;
    // The distance from the fitted shape's middle segment.
    const auto distance = [&](lPOINT p) {
        double dx = p.x - centre.x;
        double dy = p.y - centre.y;
        double& along = alongX ? dx : dy;
        // Along the longer axis only the part beyond the straight middle counts. Two round 20
        // flashes at (0, 0) and (100, 0) give a box of 120 by 20, a half straight of 50 and a
        // distance of 0 for both; their reach of 10 is within the radius, so the fit is an obround
        // of 120 by 20.
        along = std::max(0.0, std::abs(along) - halfStraight);
        return std::hypot(dx, dy);
    };
    bool round = true;
    for (const MODEL_RECORD& record : model.records) {
        const double reach =
            record.shape == kModelPolygonEdge
                ? 0.0
                : static_cast<double>(std::max(ApertureHalfExtents(model.shapes[record.shape]).x,
                                               ApertureHalfExtents(model.shapes[record.shape]).y));
        for (const lPOINT p : {record.start, record.end}) {
            // The reach is the larger half side of the aperture, taken in every direction from the
            // end.
            round = round && distance(p) + reach <= radius;
        }
    }
    const auto width = static_cast<std::int32_t>(w);
    const auto height = static_cast<std::int32_t>(h);
    if (round) {
        result_.fitted = obround ? MakeShape(kShapeObround, width, height)
                                 : MakeShape(kShapeRound, std::max(width, height), 0);
    } else {
        result_.fitted = width != height ? MakeShape(kShapeRect, width, height)
                                         : MakeShape(kShapeSquare, width, 0);
    }
}

void SHAPE_SEARCH::CollectCandidates() {
    candidates_.clear();
    const auto add = [this](const MODEL_RECORD& record) {
        candidates_.push_back({record, Board().currentDbp.element});
    };
    const auto dcode = [] { return Board().currentDbp.region->dcode; };
    const KIND_ACTION_TABLE table{
        [&] {
            const lPOINT p = static_cast<const FLASH_RECORD*>(Board().currentDbp.element)->point;
            add({p, p, {0, 0}, dcode(), kModelFlash});
            return ACT_KEEP;
        },
        [&] {
            const END_PTS& s =
                static_cast<const STRAIGHT_RECORD*>(Board().currentDbp.element)->segment;
            add({s.start, s.end, {0, 0}, dcode(), kModelStraight});
            return ACT_KEEP;
        },
        [&] {
            const lARC& a = static_cast<const ARC_RECORD*>(Board().currentDbp.element)->arc;
            add({a.centre + a.start, a.centre + a.end, a.centre, dcode(),
                 a.radius >= 0 ? kModelArcCcw : kModelArcCw});
            return ACT_KEEP;
        },
        [&] {
            const lPOLYGROUP& group =
                static_cast<const REGION_RECORD*>(Board().currentDbp.element)->group;
            // A region yields one candidate per edge, so polygons can be matched edge by edge like
            // draws.
            ForEachPolygonEdgeRecord(group, add);
            return ACT_KEEP;
        },
        nullptr,
        nullptr,
    };
    // The actions only read and keep the elements. Regions in scratch sub-layers are passed over
    // here, and Dispose uses the same filter.
    VisitActiveLayers(run_.insideArea, table,
                      [](REGION* region) { return !IsRegionInScratchSublayer(region); }, {});
    // Brings the candidates to the end order NormaliseModel gives the model, without which the
    // exact match would miss lines drawn the other way.
    for (SHAPE_CANDIDATE& c : candidates_) {
        OrderRecordEnds(c.record);
    }
    // Must come after the ends are ordered. The order begins with the start's x, which the binary
    // search in MatchPass relies on.
    std::stable_sort(candidates_.begin(), candidates_.end(),
                     [](const SHAPE_CANDIDATE& a, const SHAPE_CANDIDATE& b) {
                         return ModelRecordLess(a.record, b.record);
                     });
}

void SHAPE_SEARCH::CollectFlashes() {
    candidates_.clear();
    KIND_ACTION_TABLE table{};
    table[kFlash] = [this] {
        const lPOINT p = static_cast<const FLASH_RECORD*>(Board().currentDbp.element)->point;
        // A flash of the old D-code is a whole occurrence by itself, so it enters as an anchor at
        // its own point and needs no MatchPass.
        candidates_.push_back({{p, p, {0, 0}, Board().currentDbp.region->dcode, kModelFlash},
                               Board().currentDbp.element,
                               kCandidateAnchor,
                               p});
        return ACT_KEEP;
    };
    const std::uint32_t dcode = old_.dcode;
    VisitActiveLayers(run_.insideArea, table,
                      [dcode](REGION* region) {
                          return region->dcode == dcode && !IsRegionInScratchSublayer(region);
                      },
                      {});
}

bool SHAPE_SEARCH::Compatible(const SHAPE_CANDIDATE& c, const MODEL_RECORD& m, int pass) const {
    if (c.state != kCandidateFree || c.record.type != m.type) {
        return false;
    }
    // Polygon edges have no aperture to compare and match only each other; this also keeps their
    // marker value from being used as an index below.
    if (m.shape == kModelPolygonEdge || c.record.shape == kModelPolygonEdge) {
        return m.shape == c.record.shape;
    }
    const DIX_DESC& record = BoardDCodes().Record(c.record.shape);
    const DC_SHAPE& mine = record.shape;
    const DC_SHAPE& model = old_.model.shapes[m.shape];
    if (mine.VisibleKind() != model.VisibleKind()) {
        return false;
    }
    // The same D-code number in the file and in the job is accepted without comparing sizes, but
    // only where the turn cannot matter: at no turn or a half turn, and for a custom shape at no
    // turn only. Other passes go on to the sizes.
    const bool sameNumber = static_cast<std::int32_t>(record.number) == old_.model.numbers[m.shape];
    if (sameNumber && (model.kind == kShapeCustom ? pass == 0 : pass % 2 == 0)) {
        return true;
    }
    // These kinds are accepted on their visible kind alone, without a comparison of sizes.
    if (model.kind == kShapePolygon || model.kind == kShapeEmpty) {
        return true;
    }
    // A turned candidate's sides are exchanged; a shape of one size has none.
    const lPOINT mySides = ApertureSides(mine);
    const lPOINT modelSides = ApertureSides(model);
    // Passes 1 and 3 are quarter turns. A model rectangle of 40 by 20 then matches a job rectangle
    // of 20 by 40, since its y is held against 40 and its x against 20.
    const bool odd = pass % 2 != 0;
    return SizesAlmostEqual(odd ? mySides.y : mySides.x, modelSides.x) &&
           SizesAlmostEqual(odd ? mySides.x : mySides.y, modelSides.y);
}

bool SHAPE_SEARCH::Matches(const SHAPE_CANDIDATE& c, const MODEL_RECORD& m, lPOINT offset,
                           std::int64_t t, bool reversed, int pass) const {
    if (!Compatible(c, m, pass)) {
        return false;
    }
    // Within a tolerance the ends may have been ordered the other way. A model line (0, 0) to (0,
    // 100) drawn in the job as (1, 0) to (0, 100) is stored from (0, 100) to (1, 0), and only the
    // reversed comparison finds it.
    const lPOINT start = reversed ? c.record.end : c.record.start;
    const lPOINT end = reversed ? c.record.start : c.record.end;
    if (!NearWithin(start, m.start + offset, t) || !NearWithin(end, m.end + offset, t)) {
        return false;
    }
    return m.type < kModelArcCcw || NearWithin(c.record.centre, m.centre + offset, t);
}

// Anchors every free occurrence of the model; the number found.
int SHAPE_SEARCH::MatchPass(int pass, std::int64_t t) {
    const std::vector<MODEL_RECORD>& model = old_.model.records;
    const MODEL_RECORD& first = model.front();
    int found = 0;
    std::vector<std::size_t> taken;
    for (std::size_t i = 0; i < candidates_.size(); ++i) {
        for (const bool reversed : {false, true}) {
            // In an exact match both sides have their ends in the same order, so the reversed try
            // is needed with a tolerance only.
            if (reversed && t == 0) {
                break;
            }
            SHAPE_CANDIDATE& c = candidates_[i];
            if (!Compatible(c, first, pass)) {
                break;
            }
            // The offset lays the model's first record on this candidate; all other records are
            // then looked for at that same offset.
            const lPOINT offset = reversed ? PointMinus(c.record.end, first.start)
                                           : PointMinus(c.record.start, first.start);
            if (!Matches(c, first, offset, t, reversed, pass)) {
                continue;
            }
            // Marked before the other records are looked for, so that none of them can take this
            // candidate as well.
            c.state = kCandidateConsumed;
            taken.assign(1, i);
            bool all = true;
            for (std::size_t k = 1; k < model.size() && all; ++k) {
                const MODEL_RECORD& m = model[k];
                // Only candidates whose start x lies in the possible range are tried. With start x
                // 10, end x 50, offset 100 and t = 2, the bounds are 108 and 148, and the scan
                // runs from 108 to 152 because a reversed candidate may start near the model's
                // end. With t = 0 it looks at x = 110 alone.
                const std::int64_t low = std::int64_t{m.start.x} + offset.x - t;
                const std::int64_t lowEnd = std::int64_t{m.end.x} + offset.x - t;
                const auto from = std::lower_bound(
                    candidates_.begin(), candidates_.end(), std::min(low, t > 0 ? lowEnd : low),
                    [](const SHAPE_CANDIDATE& x, std::int64_t value) {
                        return x.record.start.x < value;
                    });
                bool hit = false;
                for (auto it = from; it != candidates_.end() && !hit; ++it) {
                    const std::int64_t x = it->record.start.x;
                    if (x > std::max(low, t > 0 ? lowEnd : low) + 2 * t) {
                        break;
                    }
                    // The first free candidate that fits is taken for the record; no second choice
                    // is tried if a later record then fails.
                    if (Matches(*it, m, offset, t, false, pass) ||
                        (t > 0 && Matches(*it, m, offset, t, true, pass))) {
                        it->state = kCandidateConsumed;
                        taken.push_back(static_cast<std::size_t>(it - candidates_.begin()));
                        hit = true;
                    }
                }
                all = hit;
            }
            if (!all) {
                // The list begins with the starting candidate, so that one is freed too and can be
                // tried reversed or serve another occurrence.
                for (const std::size_t index : taken) {
                    candidates_[index].state = kCandidateFree;
                }
                continue;
            }
            c.state = kCandidateAnchor;
            // The model's origin at this offset is the place the new shape goes to. An origin of
            // (30, 0) and an offset of (500, 200) give (530, 200).
            c.at = old_.model.origin + offset;
            ++found;
            break;
        }
    }
    return found;
}

void SHAPE_SEARCH::Dispose(int transferLayer) {
    std::unordered_set<const ELEMENT_RECORD*> matched;
    for (const SHAPE_CANDIDATE& c : candidates_) {
        if (c.state != kCandidateFree) {
            // The set folds the edges of one region into a single element; one matched edge is
            // enough for the whole region to be taken.
            matched.insert(c.element);
        }
    }
    const std::int8_t mode = run_.oldShapesMode;
    const auto verdict = [&]() -> ACT_V {
        const DBP& dbp = Board().currentDbp;
        if (!matched.contains(dbp.element)) {
            return ACT_KEEP;
        }
        // Deleting needs no copy. In every other mode the element also leaves its layer, but a
        // copy is kept for AddRefiled.
        if (mode == kOldShapesDelete) {
            return ACT_UNDO_DELETE;
        }
        REFILED_ELEMENT copy;
        // The copy keeps its region's sub-layer, and its layer too unless the mode transfers it.
        copy.place = GetRegionPosition(dbp.region);
        copy.place.bank = kNewUnselectedBank;
        if (mode == kOldShapesTransfer) {
            copy.place.layer = transferLayer;
        }
        copy.kind = dbp.region->kind;
        copy.dcode = dbp.region->dcode;
        switch (copy.kind) {
        case kFlash:
            copy.point = static_cast<const FLASH_RECORD*>(dbp.element)->point;
            break;
        case kStraight:
            copy.segment = static_cast<const STRAIGHT_RECORD*>(dbp.element)->segment;
            break;
        case kArc:
            copy.arc = static_cast<const ARC_RECORD*>(dbp.element)->arc;
            break;
        default:
            copy.group = CopyPolyGroupList(&static_cast<const REGION_RECORD*>(dbp.element)->group);
            copy.group->next = nullptr;
            break;
        }
        // Copies are only gathered during the walk and added after all entries are done, so a
        // later pass or entry does not meet them on the searched layer.
        refiled_.push_back(std::move(copy));
        return ACT_UNDO_DELETE;
    };
    const KIND_ACTION_TABLE table{verdict, verdict, verdict, verdict, nullptr, nullptr};
    const ActionRegionFilterScope filter(
        [](REGION* region) { return !IsRegionInScratchSublayer(region); });
    if (!ForEachActiveLayer(table, {.areaFilter = run_.insideArea})) {
        throw QXT_EXCEPTION("");
    }
}

// The sub-layer new shapes of the layer go to: above every paint level it
// holds, so that no scratch level of the old data erases them.
std::int32_t NewShapeSublayer(int layer) {
    const std::int32_t top = TopSublayerNumberOfLayer(layer);
    // The result is odd and at least 1: a top of 0 gives 1, 2 gives 3, and 3 stays 3.
    return top <= 0 ? 1 : top + (top % 2 == 0 ? 1 : 0);
}

std::uint32_t SHAPE_SEARCH::TurnedDCode() {
    // Made when first needed and then kept, so all turned insertions of one entry share a D-code.
    // Entry resets it, as the next entry may have another new shape.
    if (turnedDCode_ != kNoDCode) {
        return turnedDCode_;
    }
    DCODE_TABLE& table = BoardDCodes();
    DC_SHAPE turned = table.Record(new_.dcode).shape;
    RotateShape(turned, 90.0);
    const std::int32_t number = static_cast<std::int32_t>(table.Record(new_.dcode).number);
    turnedDCode_ = FindOrCreateDCodeForShape(table, turned, kGenEqualAnyFree, number + 1, 0.0);
    if (turnedDCode_ == kNoDCode) {
        throw QXT_EXCEPTION(kErrTooManyDCodes);
    }
    return turnedDCode_;
}

std::uint32_t SHAPE_SEARCH::JobDCodeOf(const SHAPE_MODEL& model, std::uint32_t shape) {
    DCODE_TABLE& table = BoardDCodes();
    if (shape == kModelPolygonEdge) {
        constexpr std::int32_t kPolygonEdgeWidth = 2000;
        if (!SetPolygonDCodeForWidth(table, 10, 0, kPolygonEdgeWidth)) {
            throw QXT_EXCEPTION("");
        }
        return table.polygonDCodes[0];
    }
    const std::int32_t number = model.numbers[shape];
    const DC_SHAPE* own = table.GetDCodeShape(number);
    // The file's number is kept only when the job's D-code of that number has exactly the same
    // shape. If D12 is a circle in the file and a square in the job, an equal D-code is looked for
    // or a new one made.
    if (own != nullptr && ShapesEqual(*own, model.shapes[shape], 0.0)) {
        return table.GetDCodeIndex(number);
    }
    std::uint32_t index = kNoDCode;
    if (!FindOrCreateDCode(table, index, model.shapes[shape], kGenEqualAnyFree, 10, false)) {
        throw QXT_EXCEPTION("");
    }
    return index;
}

void SHAPE_SEARCH::InsertNewModel(int layer, lPOINT at, int pass) {
    const bool turn = (run_.options & kLibraryInsertRotated) != 0;
    const SHAPE_MODEL& model = new_.model;
    const auto place = [&](lPOINT p) {
        // The point is taken relative to the file's zero, turned about it and moved to the
        // anchor's place. With an origin of (0, 0), pass 1 and a place of (100, 100), the point
        // (20, 0) becomes (0, 20) and lands at (100, 120).
        return TurnQuarters(PointMinus(p, model.origin), turn ? pass : 0) + at;
    };
    // Read once, before any record is added, so that all records of this occurrence share one
    // sub-layer.
    const std::int32_t sublayer = NewShapeSublayer(layer);
    for (const MODEL_RECORD& record : model.records) {
        const std::uint8_t kind = record.type == kModelFlash      ? kFlash
                                  : record.type == kModelStraight ? kStraight
                                                                  : kArc;
        OpenRegion({kNewUnselectedBank, layer, sublayer}, kind, JobDCodeOf(model, record.shape));
        if (kind == kFlash) {
            AddFlashElement(place(record.start));
        } else if (kind == kStraight) {
            AddStraightElement({place(record.start), place(record.end)});
        } else {
            lARC arc{};
            arc.centre = place(record.centre);
            // The record's absolute ends go back to being relative to the centre, so the centre
            // has to be placed first.
            arc.start = PointMinus(place(record.start), arc.centre);
            arc.end = PointMinus(place(record.end), arc.centre);
            const double r = std::hypot(arc.start.x, arc.start.y);
            // The radius sign carries the direction, positive for counter-clockwise. A turn does
            // not mirror the arc, so the record's type still holds.
            arc.radius =
                static_cast<std::int32_t>(std::lround(record.type == kModelArcCcw ? r : -r));
            arc.ComputeQuadrantMask();
            AddArcElement(arc);
        }
    }
}

void SHAPE_SEARCH::Insert(int layer, int pass) {
    // A new text that names nothing still lets Dispose treat the old shapes; there is just nothing
    // to put in their place.
    if (new_.kind == LIBRARY_SHAPE::kNone) {
        return;
    }
    for (const SHAPE_CANDIDATE& c : candidates_) {
        if (c.state != kCandidateAnchor) {
            continue;
        }
        if (new_.kind == LIBRARY_SHAPE::kFile) {
            InsertNewModel(layer, c.at, pass);
        } else {
            // A single flash knows only turned and not turned: passes 1 and 3 share the D-code
            // turned by 90 degrees, pass 2 uses the plain one.
            const bool turned = (run_.options & kLibraryInsertRotated) != 0 && pass % 2 != 0;
            OpenRegion({kNewUnselectedBank, layer, NewShapeSublayer(layer)}, kFlash,
                       turned ? TurnedDCode() : new_.dcode);
            AddFlashElement(c.at);
        }
        inserted_ = true;
    }
}

int SHAPE_SEARCH::SearchLayer(int layer, int destination, int transferLayer) {
    SetCurrentLayer(layer);
    ACTION_CONTEXT& action = Board().action;
    // Narrows the active range to this one layer, so that the walks that collect and dispose do
    // not touch others.
    action.firstActiveLayer = action.lastActiveLayer = layer;
    const bool fromFile = old_.kind == LIBRARY_SHAPE::kFile;
    const int lastPass = fromFile && (run_.options & kLibraryRotatedOrientations) != 0 ? 3 : 0;
    // The passes turn the model in place; this copy is put back at the end so that the next layer
    // starts unturned again.
    SHAPE_MODEL original = old_.model;
    int found = 0;
    for (int pass = 0; pass <= lastPass; ++pass) {
        WorkingStatus("Searching layer %d for shape %s", layer, OldName());
        int inPass = 0;
        if (fromFile) {
            CollectCandidates();
            if (!candidates_.empty()) {
                inPass = MatchPass(pass, 0);
                // Exact occurrences are claimed first, and the tolerant search then works on the
                // candidates still free, so neither counts the other's finds.
                if (run_.tolerance > 0) {
                    inPass += MatchPass(pass, run_.tolerance);
                }
            }
        } else {
            CollectFlashes();
            inPass = static_cast<int>(candidates_.size());
        }
        if (inPass > 0) {
            found += inPass;
            // Runs before the next pass collects again, so a shape that looks the same after a
            // turn is counted in the first pass that finds it and not once more.
            Dispose(transferLayer);
            if (run_.oldShapesMode != kOldShapesHighlight) {
                Insert(destination, pass);
            }
        }
        if (pass < lastPass) {
            TurnModelQuarter(old_.model);
        }
        candidates_.clear();
    }
    old_.model = std::move(original);
    return found;
}

std::uint32_t SHAPE_SEARCH::Entry(const LIBRARY_ENTRY& entry) {
    oldText_ = entry.oldShape;
    old_ = Resolve(entry.oldShape, true);
    if (old_.kind == LIBRARY_SHAPE::kNone) {
        return 0;
    }
    // Highlighting inserts nothing, so the new text is not resolved at all: no file is read for it
    // and no D-code is looked up.
    new_ = run_.oldShapesMode == kOldShapesHighlight ? RESOLVED_LIBRARY_SHAPE{}
                                                     : Resolve(entry.newShape, false);
    turnedDCode_ = kNoDCode;
    if (old_.kind == LIBRARY_SHAPE::kFile) {
        Fit(old_.model);
        // With automatic centres the box centre becomes the point that anchors are reported at;
        // otherwise it stays the file's zero.
        result_.modelCentre =
            (run_.options & kLibraryAutoCentres) != 0 ? CentreModel(old_.model) : lPOINT{0, 0};
        // Sets the end order an exact match compares by and drops duplicates, each of which would
        // ask for a further candidate in the job.
        NormaliseModel(old_.model);
    }
    if (run_.setNewDimensions && new_.kind == LIBRARY_SHAPE::kDCode &&
        old_.kind == LIBRARY_SHAPE::kFile) {
        DIX_DESC& record = BoardDCodes().Record(new_.dcode);
        // Only a new D-code without dimensions takes the fitted shape; one that already has a size
        // is left as it is. The old shape must be a file, since Fit has run for this entry only
        // then.
        if (record.shape.kind == kShapeEmpty || (record.shape.x == 0 && record.shape.y == 0)) {
            BoardDCodes().ReplaceDCodeShape(record, result_.fitted);
        }
    }
    std::uint32_t found = 0;
    // Counted per entry, so each entry starts at the run's first destination again. With
    // destination 20 and shapes inserted from layers 1 and 3 but not 2, they go to layers 20 and
    // 21. A destination of 0 means the searched layer itself.
    int destination = run_.destinationLayer;
    const int first = run_.layers.First();
    for (int layer = first; layer > 0;) {
        const int target = destination != 0 ? destination : layer;
        // Transfer layers keep the distances of the searched ones: with first layer 3 and transfer
        // layer 10, layer 5 goes to 12.
        const int transfer = layer + run_.transferLayer - first;
        if (run_.oldShapesMode == kOldShapesTransfer && transfer > 255) {
            throw QXT_EXCEPTION(kErrLayerAbove255);
        }
        inserted_ = false;
        found += static_cast<std::uint32_t>(SearchLayer(layer, target, transfer));
        if (destination != 0 && inserted_ && ++destination > 255) {
            throw QXT_EXCEPTION(kErrLayerAbove255);
        }
        if (!run_.layers.Next(layer)) {
            break;
        }
    }
    return found;
}

} // namespace

void ConvertActiveLibraryEntries(SHAPE_LIBRARY& library, const LIBRARY_RUN& run,
                                 LIBRARY_RUN_RESULT& result) {
    result.found = 0;
    bool anyActive = false;
    for (LIBRARY_ENTRY& entry : library) {
        if (entry.active) {
            // An inactive entry keeps the count of its last run. The check for an active entry
            // comes before anything in the job is changed.
            entry.count = 0;
            anyActive = true;
        }
    }
    if (!anyActive) {
        throw QXT_EXCEPTION(kErrNoActiveLibraryEntries);
    }
    if (run.clearDestination && run.destinationLayer != 0) {
        // As many layers as are searched are cleared from the destination on, up to 255:
        // destination 250 with 10 layers clears 250 to 255.
        const int last = std::min(run.destinationLayer + run.layers.Count() - 1, 255);
        for (int layer = run.destinationLayer; layer <= last; ++layer) {
            for (const std::uint32_t bank : {kUnselectedBank, kSelectedBank}) {
                ClearLayerEntryWithUndo(
                    Board().banks[bank].entries[static_cast<std::size_t>(layer)], true);
            }
        }
    }
    // One object serves all entries, since it gathers the copies AddRefiled adds later. Entries
    // run in list order, and elements an earlier one has matched are gone from the layer when a
    // later one looks.
    SHAPE_SEARCH search(run, result);
    for (LIBRARY_ENTRY& entry : library) {
        if (!entry.active) {
            continue;
        }
        entry.count = search.Entry(entry);
        result.found += static_cast<int>(entry.count);
    }
    if (result.found == 0) {
        return;
    }
    search.AddRefiled();
    // The new elements become the selection when the old shapes were only highlighted, or were
    // deleted with the new ones going to the searched layers themselves.
    const bool select = run.oldShapesMode == kOldShapesHighlight ||
                        (run.oldShapesMode == kOldShapesDelete && run.destinationLayer == 0);
    CommitNewElementsRedraw(select, true, false);
}

} // namespace kv
