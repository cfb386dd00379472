/*
 * Turns the openings, paste deposits and copper pads collected in one picked area into the rows
 * and text of a check plot. CheckPlotRows reduces the outlines to unique shapes with
 * DescribeCheckPlotShape, finds through quadtrees which deposits and pads belong to which
 * openings, and computes the ratios for the stencil thickness. Groups are identified by their
 * place in list order, so the places an INDEXED_SET returns can index the vectors DescribeAll
 * filled from the same list. CheckPlotCsv then writes the rows out, while PlaceCheckPlotLabel
 * works on its own and needs only boxes.
 */
#include "generate/stencil/check_plot.hpp"

#include "board/dcodes/aperture_shape.hpp"
#include "board/dcodes/aperture_shapes.hpp"
#include "board/dcodes/shape_fitting.hpp"
#include "foundation/numbers/number_texts.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/numbers/unit_words.hpp"
#include "foundation/numbers/units.hpp"
#include "geometry/polygon/level_list.hpp"
#include "geometry/polygon/polygon_set.hpp"
#include "geometry/search/point_tree.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <optional>

namespace kv {

namespace {

std::int32_t Mils(double mils) {
    return RoundToInt(mils * UnitsToDatabaseFactor(kUnitsMil));
}

// The groups of a list in order, borrowed.
std::vector<const lPOLYGROUP*> GroupsOf(const lPOLYGROUP* head) {
    std::vector<const lPOLYGROUP*> groups;
    for (const lPOLYGROUP* g = head; g != nullptr; g = g->next) {
        groups.push_back(g);
    }
    return groups;
}

// The box function measures a whole list, so the group is copied and its link cleared to leave its
// successors out.
lRECT GroupBox(const lPOLYGROUP& group) {
    lPOLYGROUP alone(group);
    alone.next = nullptr;
    return PolyGroupListBBox(&alone);
}

// The unique shapes of one layer kind in an area.
struct SHAPE_SET {
    std::vector<SHAPE_DIMS> dims;
    // Per shape (in list order) its index in dims.
    std::vector<std::size_t> index;
    // Per index the number of shapes that have it and the last one met.
    std::vector<int> count;
    // A place in the group list, not in dims; CheckPlotRows looks for copper under this opening.
    std::vector<std::size_t> last;
};

// Shapes A, B, A give index 0, 1, 0, count 2, 1 and last 2, 1. The two per-shape vectors are
// resized on each pass because the describing call may have just appended to dims.
SHAPE_SET DescribeAll(const std::vector<const lPOLYGROUP*>& groups, bool wide) {
    SHAPE_SET set;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const std::size_t at = DescribeCheckPlotShape(*groups[i], wide, set.dims);
        set.index.push_back(at);
        set.count.resize(set.dims.size(), 0);
        set.last.resize(set.dims.size(), 0);
        ++set.count[at];
        set.last[at] = i;
    }
    return set;
}

// A quadtree over copies of the groups, each entry knowing its group's place
// in the list.
class INDEXED_SET {
public:
    // The map's keys are the addresses of the copies in set_, since the entries a search returns
    // refer to those and not to the caller's groups.
    explicit INDEXED_SET(const lPOLYGROUP* head) : set_(head) {
        std::size_t i = 0;
        for (lPOLYGROUP* g = set_.Groups(); g != nullptr; g = g->next) {
            place_[g] = i++;
        }
        set_.IndexList();
    }

    // The places of the groups that meet the probe.
    std::vector<std::size_t> Interacting(const lPOLYGROUP& probe) {
        lPOLYGROUP copy(probe);
        copy.next = nullptr;
        std::vector<std::size_t> found;
        set_.FindInteracting(&copy, [&](GRP_QT_ENTRY& entry) {
            if (InteractsWithCurrent(entry)) {
                found.push_back(place_.at(entry.Group()));
            }
            return false;
        });
        // Puts the places back in list order, whatever order the tree was walked in.
        std::sort(found.begin(), found.end());
        return found;
    }

    // The place of the group holding the point; none when no group does.
    std::optional<std::size_t> Containing(lPOINT p) {
        const GRP_QT_ENTRY* entry = FindGroupContainingPoint(set_.Root(), p.x, p.y);
        if (entry == nullptr) {
            return std::nullopt;
        }
        return place_.at(entry->Group());
    }

private:
    GRP_QT set_;
    std::map<const lPOLYGROUP*, std::size_t> place_;
};

std::string NumberText(double value, int decimals) {
    return FormatNumberTrimmed(value, decimals);
}

std::string LengthText(std::int32_t value, int decimals) {
    return NumberText(value / UnitsPerDisplayUnit(), decimals);
}

const char* CodeText(char code) {
    switch (code) {
    case 'C':
        return "CI";
    case 'L':
        return "BS";
    case 'O':
        return "OB";
    case 'Q':
        return "RR";
    case 'R':
        return "RE";
    case 'S':
        return "SQ";
    case 'U':
        return "US";
    case 'V':
        return "HS";
    case 'X':
        return "XX";
    default:
        return nullptr;
    }
}

// Adds five fields in either case: second size, first size, shape text, area ratio and aspect
// ratio. A missing shape gets five blanks, so the columns after it stay aligned.
void AppendRatios(std::vector<std::string>& fields, const SHAPE_RATIOS& r, int decimals) {
    if (r.shape.first == 0) {
        fields.insert(fields.end(), 5, std::string());
        return;
    }
    fields.push_back(LengthText(r.shape.second, decimals));
    fields.push_back(LengthText(r.shape.first, decimals));
    const char* code = CodeText(r.shape.code);
    // A letter without a two-letter text is written as it is.
    fields.push_back(code != nullptr ? code : std::string(1, r.shape.code));
    fields.push_back(NumberText(r.areaRatio, decimals));
    fields.push_back(NumberText(r.aspectRatio, decimals));
}

} // namespace

std::size_t DescribeCheckPlotShape(const lPOLYGROUP& outline, bool wide,
                                   std::vector<SHAPE_DIMS>& table) {
    lPOLYGROUP centred(outline);
    centred.next = nullptr;
    const lRECT box = PolyGroupListBBox(&centred);
    TranslatePolyGroupList(&centred, lPOINT{0, 0} - box.Centre());
    SHAPE_DIMS dims;
    std::int32_t w = 0;
    std::int32_t h = 0;
    bool fitted = false;
    // The fit without rotation is tried first and the first success ends the loop, so a rotated
    // fit counts only when the plain one fails.
    for (const bool rotate : {false, true}) {
        const DC_SHAPE shape = FitStandardShape(centred, Mils(0.2), 0, false, rotate);
        if (shape.kind != kShapeEmpty && shape.kind != kShapeUndefined) {
            const SHAPE_EXTENT extent = GetShapeExtent(shape, false);
            dims.code = ShapeKindLetter(shape.kind);
            w = extent.width;
            h = extent.height;
            fitted = true;
            break;
        }
    }
    if (!fitted) {
        dims.code = centred.polys != nullptr && centred.polys->IsConvex() ? 'V' : 'U';
        // Moving the copy to the origin did not change its size, so the box taken before the move
        // still serves.
        w = box.maxx - box.minx;
        h = box.maxy - box.miny;
    }
    // In a wide area 300 by 100 becomes (100, 300), while 150 by 100 stays (150, 100); in an area
    // that is not wide the height comes first for both. The 64-bit operand keeps the doubled
    // height from overflowing.
    const bool across = w >= 2 * static_cast<std::int64_t>(h) || !wide;
    dims.first = across ? h : w;
    dims.second = across ? w : h;
    // Letter and both sizes must match exactly; shapes one database unit apart are separate
    // entries.
    const auto found = std::find(table.begin(), table.end(), dims);
    if (found != table.end()) {
        return static_cast<std::size_t>(found - table.begin());
    }
    table.push_back(dims);
    return table.size() - 1;
}

SHAPE_RATIOS CheckPlotRatios(const SHAPE_DIMS& shape, const DIM_UNITS& thickness) {
    SHAPE_RATIOS ratios;
    ratios.shape = shape;
    ratios.thickness = thickness;
    const std::int32_t t = thickness.ToDatabaseSize();
    // Guards the divisions below; without a positive thickness both ratios keep their 0.
    if (t > 0) {
        // Doubles keep the product of two sizes from overflowing. An opening of 10 by 20 in a wall
        // of 5 has aspect ratio 10 / 5 = 2 and area ratio 200 / (2 * 30 * 5) = 0.67.
        const double a = shape.first;
        const double b = shape.second;
        ratios.aspectRatio = std::min(a, b) / t;
        ratios.areaRatio = a * b / (2 * (a + b) * t);
    }
    return ratios;
}

std::string PastePitchText(const std::vector<lPOINT>& points, int decimals) {
    const POINT_PAIR pair = FindClosestPointPair(points);
    // The largest 32-bit value as the first x marks that no pair was found.
    if (pair.first.x == 0x7FFFFFFF) {
        return "0";
    }
    const double length = std::hypot(static_cast<double>(pair.second.x) - pair.first.x,
                                     static_cast<double>(pair.second.y) - pair.first.y);
    return LengthText(RoundToInt(length), decimals);
}

std::vector<CHECKPLOT_ROW> CheckPlotRows(const CHECKPLOT_AREA& area, const std::string& label,
                                         const CHECKPLOT_OPTIONS& options) {
    const std::vector<const lPOLYGROUP*> openings = GroupsOf(area.stencil.get());
    const SHAPE_SET stencil = DescribeAll(openings, area.wide);

    // The paste shapes each opening meets, by the opening's place.
    std::vector<std::vector<const lPOLYGROUP*>> received(openings.size());
    INDEXED_SET openingSet(area.stencil.get());
    for (const lPOLYGROUP* paste : GroupsOf(area.paste.get())) {
        // The tree holds the openings and the deposits probe it, so a deposit that spans several
        // openings is recorded under each of them.
        for (const std::size_t opening : openingSet.Interacting(*paste)) {
            received[opening].push_back(paste);
        }
    }
    // Per unique opening shape, the unique paste shapes of its openings.
    std::vector<std::vector<SHAPE_DIMS>> pasteOf(stencil.dims.size());
    for (std::size_t i = 0; i < openings.size(); ++i) {
        for (const lPOLYGROUP* paste : received[i]) {
            // Called for what it appends to the table; the returned index is not needed. Equal
            // deposits under openings of one shape collapse into one entry.
            DescribeCheckPlotShape(*paste, area.wide, pasteOf[stencil.index[i]]);
        }
    }

    std::vector<std::size_t> order(stencil.dims.size());
    std::iota(order.begin(), order.end(), 0);
    // Being stable, the sort keeps shapes with equal count and equal product in the order they
    // were first met.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (stencil.count[a] != stencil.count[b]) {
            return stencil.count[a] > stencil.count[b];
        }
        const auto product = [&](std::size_t i) {
            return static_cast<std::int64_t>(stencil.dims[i].first) * stencil.dims[i].second;
        };
        return product(a) > product(b);
    });

    const std::vector<const lPOLYGROUP*> pads = GroupsOf(area.copper.get());
    const SHAPE_SET copper = DescribeAll(pads, area.wide);
    std::optional<INDEXED_SET> padSet;
    if (area.hasCopper) {
        padSet.emplace(area.copper.get());
    }

    std::vector<CHECKPLOT_ROW> rows;
    // One row object is reused for the whole area, so whatever a shape does not overwrite carries
    // over to the next one.
    CHECKPLOT_ROW row;
    row.label = label;
    row.pitch = PastePitchText(area.pastePoints, options.decimals);
    for (const std::size_t shape : order) {
        row.stencil = CheckPlotRatios(stencil.dims[shape], options.thickness);
        // Clears the pad of the previous shape, which would otherwise show up for an opening with
        // no copper under it.
        row.copper = SHAPE_RATIOS{};
        if (padSet) {
            const lRECT box = GroupBox(*openings[stencil.last[shape]]);
            // The pad is the one that holds the middle of the opening's box; a pad that merely
            // touches the opening elsewhere is not taken.
            if (const std::optional<std::size_t> pad = padSet->Containing(box.Centre())) {
                const SHAPE_DIMS& dims = copper.dims[copper.index[*pad]];
                if (dims.first != 0) {
                    row.copper = CheckPlotRatios(dims, options.thickness);
                }
            }
        }
        // A shape whose openings meet no paste adds no row. Label and pitch are blanked only after
        // a row has been stored, so they land on the first stored row even when earlier shapes
        // were skipped.
        for (const SHAPE_DIMS& paste : pasteOf[shape]) {
            row.paste = CheckPlotRatios(paste, options.thickness);
            rows.push_back(row);
            row.label = " ";
            row.pitch = " ";
        }
    }
    return rows;
}

// A row has 18 fields with copper and 13 without: label, pitch, five per shape and the thickness.
std::string CheckPlotCsv(const std::vector<CHECKPLOT_ROW>& rows, bool hasCopper, int decimals) {
    std::string text;
    for (const CHECKPLOT_ROW& row : rows) {
        std::vector<std::string> fields{row.label, row.pitch};
        AppendRatios(fields, row.stencil, decimals);
        if (hasCopper) {
            AppendRatios(fields, row.copper, decimals);
        }
        AppendRatios(fields, row.paste, decimals);
        fields.push_back("THK " + FormatDimWithUnit(row.stencil.thickness));
        // The break goes between rows, so the text does not end with one.
        if (!text.empty()) {
            text += '\n';
        }
        for (std::size_t i = 0; i < fields.size(); ++i) {
            text += (i == 0 ? "" : ", ") + fields[i];
        }
    }
    return text;
}

lPOINT PlaceCheckPlotLabel(const lRECT& area, lPOINT size, std::int32_t gap,
                           const std::vector<lRECT>& placed) {
    const lPOINT centre = area.Centre();
    const lPOINT candidates[] = {
        {centre.x, area.maxy + gap + size.y / 2},
        {centre.x, area.miny - gap - size.y / 2},
        {area.maxx + gap + size.x / 2, centre.y},
        {area.minx - gap - size.x / 2, centre.y},
    };
    for (const lPOINT at : candidates) {
        // The far edges are computed from the near ones, so an odd size is kept: a width of 5 runs
        // from at.x - 2 to at.x + 3.
        const lRECT box{at.x - size.x / 2, at.y - size.y / 2, at.x - size.x / 2 + size.x,
                        at.y - size.y / 2 + size.y};
        if (std::all_of(placed.begin(), placed.end(),
                        [&](const lRECT& other) { return box.IsDisjoint(other); })) {
            return at;
        }
    }
    // With no free side the label goes above even though it overlaps, and the caller is not told.
    return candidates[0];
}

} // namespace kv
