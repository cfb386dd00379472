/*
 * Finds where the pads of a layer repeat a selected model group, turned or not, and then selects,
 * deletes or merely reports the matched pads. CollectModelPads comes first: it fills the model and
 * yields its layer. FindMatches then searches each bank by itself, one class of rotations at a
 * time, turning the candidates instead of the model and looking up the model's pads in a tree of
 * candidate positions. PATTERN_SEARCH carries the matched pads through these steps. Unsuitable
 * selections and cancelled actions leave by exceptions.
 */
#include "edit/pads/pad_patterns.hpp"

#include "board/dcodes/aperture_shapes.hpp"
#include "board/dcodes/dcode_texts.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_lists.hpp"
#include "board/elements/flash_pads.hpp"
#include "board/landings/landing_tree.hpp"
#include "board/store/board_database.hpp"
#include "board/walks/action_loop.hpp"
#include "board/walks/board_walks.hpp"
#include "foundation/element_banks.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/reporting/count_texts.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/messages.hpp"
#include "geometry/primitives/point_ops.hpp"
#include "geometry/primitives/rotations.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

namespace kv {

namespace {

constexpr std::size_t kPairLimit = 2;
constexpr std::size_t kModelLimit = 2000;

bool KindOfMode(PatternMode mode, int kind) {
    // Decides for the model and for the searched pads alike, so that both take the same shapes.
    switch (kind) {
    case kShapeSquare:
    case kShapeRect:
        return true;
    case kShapeObround:
    case kShapeRoundRect:
        return mode != kPatternPair;
    case kShapeRound:
        return mode == kPatternGeneral;
    default:
        return false;
    }
}

bool IsPadGroup(const REGION* region) {
    return region->kind == kFlash && !IsRegionInScratchSublayer(region);
}

// The rotation folded into -90..90 and rounded.
std::int32_t FoldedRotation(double rotation) {
    // fmod keeps the sign, so the value lies between -180 and 180 before it is folded: 135 becomes
    // -45 and -100 becomes 80. A half turn leaves rectangles, obrounds and circles unchanged.
    double r = std::fmod(rotation, 180.0);
    if (r > 90) {
        r -= 180;
    } else if (r < -90) {
        r += 180;
    }
    return RoundToInt(r);
}

std::int32_t PositiveModulo(std::int32_t a, std::int32_t m) {
    // In C++ % takes the sign of a, so -30 % 180 is -30; adding m and reducing again gives 150.
    return ((a % m) + m) % m;
}

double ModelAngle(const LANDING_PATTERN& model) {
    if (model.mode == kPatternPair) {
        // The direction runs from the last pad to the first; two equal centres have none and give
        // 0.
        const lPOINT d = model.landings.front().centre - model.landings.back().centre;
        return d == lPOINT{0, 0} ? 0 : std::atan2(double(d.y), double(d.x)) / kRadiansPerDegree;
    }
    if (model.mode == kPatternGeneral) {
        // The set is ordered, so this is the smallest rotation. It must not be empty, which
        // CollectModelPads ensures by checking for landings first.
        return *model.rotations.begin();
    }
    if (model.rotations.size() == 1) {
        return *model.rotations.begin();
    }
    if (model.rotations.size() != 2) {
        ThrowError("Component pads have more than two different rotations");
    }
    const std::int32_t low = *model.rotations.begin();
    // Rotations -30 and 60 pass and give -30; 0 and 45 are refused.
    if (*model.rotations.rbegin() - low != 90) {
        ThrowError("Component pads rotations are not orthogonal");
    }
    return low;
}

void AcceptModelRegion(LANDING_PATTERN& model, REGION* region) {
    if (!IsPadGroup(region)) {
        ThrowError("Selection must contain only pads");
    }
    const DC_SHAPE& shape = RegionShape(*region);
    const DC_SHAPE landingShape = LandingShapeFromDCode(shape, false);
    std::size_t limit = kModelLimit;
    if (model.mode == kPatternPair) {
        if (!KindOfMode(kPatternPair, landingShape.kind)) {
            ThrowError("Selection must contain rectangular pads only");
        }
        limit = kPairLimit;
    } else {
        if (!KindOfMode(model.mode, landingShape.kind)) {
            ThrowError("Shape %s in selection is not supported", DescribeDCode(shape));
        }
        model.rotations.insert(FoldedRotation(landingShape.rotation));
    }
    model.AddRegion(region);
    if (model.Count() > limit) {
        ThrowError("Selection contains too many pads");
    }
}

bool ExtentsNear(SHAPE_EXTENT a, SHAPE_EXTENT b, std::int32_t tolerance) {
    const auto near = [tolerance](std::int32_t w, std::int32_t h, SHAPE_EXTENT e) {
        return std::max(std::abs(w - e.width), std::abs(h - e.height)) <= tolerance;
    };
    // Width and height may be swapped, as the same pad can be described a quarter turn apart: with
    // tolerance 2, 100 x 50 fits 51 x 99.
    return near(a.width, a.height, b) || near(a.height, a.width, b);
}

using RECORD_SET = std::set<const ELEMENT_RECORD*>;

// One search: the model, the flashes matched so far (each joins one repeat
// at most, whichever rotation class finds it first) and their groups.
struct PATTERN_SEARCH {
    LANDING_PATTERN& model;
    const PatternMatchCallback& onMatch;
    std::function<bool(REGION*)> filter;
    std::int32_t tolerance = LandingTolerance();
    RECORD_SET matched;
    // Selecting needs the REGION as well as the record, so it is kept from the time a pad becomes
    // a candidate.
    std::map<const ELEMENT_RECORD*, REGION*> groups;
    int repeats = 0;
};

// The repeats among the candidates, turned by -angle; matched candidates
// leave the list.
void MatchAtAngle(PATTERN_SEARCH& search, LANDING_PATTERN& candidates, double angle) {
    const LANDING& reference = search.model.landings.front();
    const std::int32_t t = search.tolerance;
    std::vector<lPOINT> anchors;
    for (const LANDING& candidate : candidates.landings) {
        // Each pad that could stand for the model's first one is tried as the place of a repeat.
        if (candidate.SameShape(reference, t)) {
            anchors.push_back(candidate.centre);
        }
    }
    if (anchors.empty()) {
        return;
    }
    // The repeats are found and reported in point order, whatever the order of the REGION chains;
    // where groups overlap, the earlier anchor wins.
    std::sort(anchors.begin(), anchors.end(), PointLess);
    LANDING_TREE tree;
    BuildLandingTree(tree, candidates.landings);
    RECORD_SET found;
    for (const lPOINT p : anchors) {
        // A set, so two model pads that find the same candidate leave it smaller than the model,
        // and the repeat is refused.
        RECORD_SET repeat;
        std::vector<const LANDING*> hits;
        for (const LANDING& m : search.model.landings) {
            // Model centres are taken as offsets from the first pad: for p (500, 300) and a model
            // pad at (100, 0) the tree is asked near (600, 300). A landing used by an earlier
            // repeat has left the tree and is not found again.
            const LANDING* hit = LandingTreeNearest(
                tree, p + m.centre, static_cast<std::uint32_t>(t),
                [&m, t](const LANDING& l, std::uint32_t) { return l.SameShape(m, t); });
            if (hit == nullptr) {
                break;
            }
            repeat.insert(hit->source);
            hits.push_back(hit);
        }
        if (repeat.size() == search.model.Count()) {
            // Each matched landing leaves the tree from its own point, so a
            // match costs a few nodes, not a walk of the whole tree.
            for (const LANDING* hit : hits) {
                const lRECT at{hit->centre.x, hit->centre.y, hit->centre.x, hit->centre.y};
                LandingTreeRemove(tree, at, [hit](const LANDING& l) { return &l == hit; });
            }
            found.insert(repeat.begin(), repeat.end());
            ++search.repeats;
            if (search.onMatch) {
                // p is still in the turned frame, so the callback needs the angle to get back to
                // the board's position.
                search.onMatch(p, angle);
            }
        }
        if (LandingTreeIsEmpty(tree)) {
            break;
        }
    }
    tree.Clear();
    candidates.landings.remove_if([&found](const LANDING& l) { return found.contains(l.source); });
    candidates.CentresMoved();
    search.matched.insert(found.begin(), found.end());
}

// The flashes of the groups that pass the test, not matched before.
void CollectCandidates(PATTERN_SEARCH& search, LAYER_ENTRY& entry, LANDING_PATTERN& candidates,
                       const std::function<bool(std::int32_t)>& rotationFits) {
    ForEachRegionFunctor(entry, [&](REGION* region) {
        if (!search.filter(region)) {
            return;
        }
        // The flashes of a REGION share its D-code, so shape and rotation are worked out once for
        // the group.
        DC_SHAPE shape = LandingShapeFromDCode(RegionShape(*region), false);
        if (!rotationFits(RoundToInt(shape.rotation))) {
            return;
        }
        for (const ELEMENT_RECORD* record = region->records; record != nullptr;
             record = record->next) {
            if (!search.matched.contains(record)) {
                candidates.landings.emplace_back(static_cast<const FLASH_RECORD*>(record)->point,
                                                 shape, record);
                search.groups[record] = region;
            }
        }
    });
    candidates.CentresMoved();
}

void SearchEntry(PATTERN_SEARCH& search, LAYER_ENTRY& entry) {
    const LANDING& reference = search.model.landings.front();
    const SHAPE_EXTENT extent = GetShapeExtent(reference.shape, false);
    // The rotations at which the reference shape occurs.
    std::set<std::int32_t> rotations;
    ForEachRegionFunctor(entry, [&](REGION* region) {
        if (!search.filter(region)) {
            return;
        }
        const DC_SHAPE shape = LandingShapeFromDCode(RegionShape(*region), false);
        if (shape.kind == reference.shape.kind &&
            ExtentsNear(GetShapeExtent(shape, false), extent, search.tolerance)) {
            rotations.insert(RoundToInt(shape.rotation));
        }
    });
    // Quarter turns of one rotation cover the rotations congruent to it
    // (modulo a half turn, or a quarter for four sides and irregular
    // layouts), which would only find the same repeats again.
    const std::int32_t modulus = search.model.Classify().rows > 2 ? 90 : 180;
    std::set<std::int32_t> classes;
    for (const std::int32_t r : rotations) {
        // With modulus 180, -90 and 90 both give 90 and are searched once, while 0 is a class of
        // its own; with modulus 90 all three fall together.
        if (!classes.insert(PositiveModulo(r, modulus)).second) {
            continue;
        }
        LANDING_PATTERN candidates(search.model.mode);
        CollectCandidates(search, entry, candidates, [r, modulus](std::int32_t q) {
            return PositiveModulo(q - r, modulus) == 0;
        });
        if (candidates.landings.empty()) {
            continue;
        }
        // A turn by -r followed by k turns of 90 equals a turn by -(r - 90k), which keeps the
        // angle passed on in step: r = 30 and k = 1 give a turn of 60 and the angle -60.
        candidates.Rotate(-r);
        for (int k = 0; k <= 4; ++k) {
            MatchAtAngle(search, candidates, r - 90.0 * k);
            if (candidates.landings.empty() || k == 4) {
                break;
            }
            candidates.Rotate(90);
        }
    }
}

std::vector<std::uint32_t> BanksOf(PatternSearchAction action) {
    switch (action) {
    case kMatchPlaceOnSelected:
        return {kSelectedBank};
    case kMatchSelect:
        return {kUnselectedBank};
    default:
        return {kSelectedBank, kUnselectedBank};
    }
}

void DeleteMatched(const PATTERN_SEARCH& search, int layer, std::uint32_t bankMask) {
    // The search's own filter limits the walk to REGIONs that can hold matched pads; the test of
    // the record then spares their other pads.
    const ActionRegionFilterScope scope(search.filter);
    KIND_ACTION_TABLE table{};
    table[kFlash] = [&search] {
        return search.matched.contains(Board().currentDbp.element) ? ACT_UNDO_DELETE : ACT_KEEP;
    };
    if (!ProcessLayerForAction(layer, false, table, false, bankMask, false)) {
        throw USER_CANCEL_EXCEPTION();
    }
}

} // namespace

std::function<bool(REGION*)> PatternShapeFilter(PatternMode mode) {
    return [mode](REGION* region) {
        return IsPadGroup(region) &&
               KindOfMode(mode, LandingShapeFromDCode(RegionShape(*region), false).kind);
    };
}

MODEL_PLACE CollectModelPads(LANDING_PATTERN& model) {
    model.Clear();
    int layer = 0;
    for (int l = 1; l <= Board().banks[kSelectedBank].highestUsedLayer; ++l) {
        const LAYER_ENTRY& entry =
            Board().banks[kSelectedBank].entries[static_cast<std::size_t>(l)];
        // Hidden REGIONs count here, but only shown ones enter the model below. A selection that
        // is wholly hidden therefore passes the layer tests and ends in the error about model
        // pads.
        if (!AnyRegionInEntry(entry, [](REGION* region) { return region->records != nullptr; })) {
            continue;
        }
        if (layer != 0) {
            ThrowError("All selected elements must be in one layer");
        }
        layer = l;
    }
    if (layer == 0) {
        ThrowError("Could not find any selected pads");
    }
    const LAYER_ENTRY& entry =
        Board().banks[kSelectedBank].entries[static_cast<std::size_t>(layer)];
    if (IsLayerEntryShown(entry)) {
        ForEachRegionFunctor(entry, [&model](REGION* region) {
            if (region->records != nullptr && IsRegionShown(region)) {
                AcceptModelRegion(model, region);
            }
        });
    }
    if (model.landings.empty()) {
        ThrowError("Could not find any model pads");
    }
    MODEL_PLACE place;
    place.layer = layer;
    // The angle has to be known before Normalise, which takes it, and ModelAngle needs at least
    // one landing, hence the check above.
    place.angle = ModelAngle(model);
    model.angle = place.angle;
    place.reference = model.Normalise(place.angle);
    return place;
}

int FindMatches(LANDING_PATTERN& model, int layer, const PatternMatchCallback& onMatch,
                PatternSearchAction action) {
    PATTERN_SEARCH search{model, onMatch, PatternShapeFilter(model.mode), LandingTolerance(), {},
                          {},    0};
    const std::vector<std::uint32_t> banks = BanksOf(action);
    std::uint32_t bankMask = 0;
    for (const std::uint32_t bank : banks) {
        // Each bank is searched by itself, so a repeat never mixes selected and unselected pads.
        SearchEntry(search, Board().banks[bank].entries[static_cast<std::size_t>(layer)]);
        bankMask |= BankBit(bank);
    }
    if (search.matched.empty()) {
        return 0;
    }
    switch (action) {
    case kMatchSelect: {
        std::vector<DBP> list;
        list.reserve(search.matched.size());
        for (const ELEMENT_RECORD* record : search.matched) {
            // The lookup finds an entry for each matched record, because groups is filled when a
            // pad becomes a candidate and only candidates can match.
            list.push_back({search.groups.at(record), const_cast<ELEMENT_RECORD*>(record)});
        }
        if (SelectListedElements(list, false) < 0) {
            throw USER_CANCEL_EXCEPTION();
        }
        break;
    }
    case kMatchKeep:
        break;
    // Placing on selected pads ends here too: the matched pads are deleted after the callback has
    // been given the repeats, and only in the banks that were searched.
    default:
        DeleteMatched(search, layer, bankMask);
        break;
    }
    return search.repeats;
}

int PlaceOnMatchingPadGroups(LANDING_PATTERN& model, int layer,
                             const PatternMatchCallback& onMatch) {
    // Points the current element at the new unselected bank, so that what the callback adds there
    // stays out of the selected bank being searched.
    Board().currentElement.bank = kNewUnselectedBank;
    Board().currentElement.layer = layer;
    Board().currentElement.sublayer = -1;
    Board().insertBank = kNewUnselectedBank;
    return FindMatches(model, layer, onMatch, kMatchPlaceOnSelected);
}

int CommitModelConversions(const LANDING_PATTERN& model, bool redraw) {
    // The new elements are committed even for an empty model; only the division is avoided. A
    // result of 12 with a model of 4 pads gives 3, and a remainder is dropped.
    const int merged = CommitNewElements(redraw, true);
    return model.Count() == 0 ? 0 : merged / static_cast<int>(model.Count());
}

int SelectSimilarFootprints() {
    WorkingMessage();
    LANDING_PATTERN model(kPatternGeneral);
    // Throws when the selection makes no usable model, so the search does not start then.
    const MODEL_PLACE place = CollectModelPads(model);
    // Only unselected flashes are searched, so every repeat found is a
    // whole group newly selected.
    const int n = FindMatches(model, place.layer, {}, kMatchSelect);
    ShowCountMessage(n, "pattern", "selected", false);
    return n;
}

} // namespace kv
