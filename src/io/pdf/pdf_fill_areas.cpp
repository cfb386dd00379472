/*
 * Turns one fill item into polygon groups that cover the area it paints. Contours rounds the
 * subpaths and drops those without area, Classify works out from nesting and winding which
 * contours border the paint and on which side it lies, and FilledArea makes groups from the
 * outlines, hangs the holes on them, unions the groups and cuts the holes in. Nesting has to be
 * settled before the contours are moved into groups, because Holds reads their polygons.
 */
#include "io/pdf/pdf_fill_areas.hpp"

#include "geometry/polygon/hole_cutting.hpp"
#include "geometry/polygon/list_union.hpp"

#include <algorithm>
#include <cmath>
#include <memory>

namespace kv {

namespace {

// The width of the cuts that join holes to their outline: 0.01 mil.
constexpr std::int32_t kHoleCut = 10;

struct CONTOUR {
    std::unique_ptr<lPOLY> poly;
    double area = 0.0;
    // +1 counter-clockwise, -1 clockwise.
    int direction = 0;
    // The winding (non-zero) or the count (even-odd) of the other contours
    // around it.
    int around = 0;
    // The smallest contour holding it; -1 for none.
    int parent = -1;
    // outline counts only together with boundary: on a boundary it tells that the paint is on the
    // inner side, and without it the contour is a hole.
    bool outline = false;
    bool boundary = false;
};

std::vector<CONTOUR> Contours(const PDF_PAINT_ITEM& fill) {
    std::vector<CONTOUR> contours;
    for (const PDF_SUBPATH& subpath : fill.subpaths) {
        std::vector<lPOINT> points = SubpathMicroInches(subpath);
        // The polygon closes itself, so a repeated first point is removed; fewer than three
        // points, or zero area, enclose nothing to paint.
        if (points.size() > 1 && points.front() == points.back()) {
            points.pop_back();
        }
        if (points.size() < 3) {
            continue;
        }
        auto poly =
            std::make_unique<lPOLY>(points.data(), static_cast<std::int32_t>(points.size()));
        const double area = poly->SignedArea();
        if (area == 0.0) {
            continue;
        }
        contours.push_back({std::move(poly), std::abs(area), area > 0 ? 1 : -1});
    }
    return contours;
}

// Whether a holds b: b's first vertex lies inside a and off its boundary.
bool Holds(const CONTOUR& a, const CONTOUR& b) {
    // The strict area test means two contours cannot hold each other, so the parent links lead to
    // ever larger areas and OutlineOf comes to an end.
    if (a.area <= b.area || !b.poly->box.IsInside(a.poly->box)) {
        return false;
    }
    const lPOINT p = b.poly->PointOf(0);
    return a.poly->ContainsPointStrictly(p.x, p.y);
}

// Which contours bound the painted area, and whether as outline or hole.
void Classify(std::vector<CONTOUR>& contours, bool evenOdd) {
    for (std::size_t i = 0; i < contours.size(); ++i) {
        CONTOUR& c = contours[i];
        for (std::size_t j = 0; j < contours.size(); ++j) {
            if (j == i || !Holds(contours[j], c)) {
                continue;
            }
            c.around += evenOdd ? 1 : contours[j].direction;
            if (c.parent < 0 ||
                contours[j].area < contours[static_cast<std::size_t>(c.parent)].area) {
                c.parent = static_cast<int>(j);
            }
        }
        if (evenOdd) {
            c.boundary = true;
            c.outline = c.around % 2 == 0;
        } else {
            // inside is the winding just within the contour. In a lone counter-clockwise outline
            // (+1), a clockwise contour gives 1 - 1 = 0 and is a hole; a counter-clockwise one
            // gives 2, paint on both sides, and is no boundary.
            const int inside = c.around + c.direction;
            c.boundary = (c.around == 0) != (inside == 0);
            c.outline = c.around == 0;
        }
    }
}

// The nearest contour holding c that is a boundary and an outline.
int OutlineOf(const std::vector<CONTOUR>& contours, const CONTOUR& c) {
    int at = c.parent;
    while (at >= 0) {
        const CONTOUR& up = contours[static_cast<std::size_t>(at)];
        if (up.boundary && up.outline) {
            return at;
        }
        at = up.parent;
    }
    return -1;
}

} // namespace

std::vector<lPOINT> SubpathMicroInches(const PDF_SUBPATH& subpath) {
    std::vector<lPOINT> points;
    points.reserve(subpath.points.size());
    for (const DPOINT p : subpath.points) {
        // 72 points give 1,000,000. The page reader's limit of 1000 inches gives 1,000,000,000,
        // which fits 32 bits. Different points may round to the same value, hence the repeat test
        // after rounding.
        const lPOINT q{static_cast<std::int32_t>(std::lround(p.x * kMicroInchPerPoint)),
                       static_cast<std::int32_t>(std::lround(p.y * kMicroInchPerPoint))};
        if (points.empty() || !(points.back() == q)) {
            points.push_back(q);
        }
    }
    return points;
}

GroupListPtr FilledArea(const PDF_PAINT_ITEM& fill) {
    std::vector<CONTOUR> contours = Contours(fill);
    Classify(contours, fill.kind == PDF_PAINT_KIND::FillEvenOdd);
    std::vector<lPOLYGROUP*> groups(contours.size(), nullptr);
    GroupListPtr list;
    // Outlines go first so that groups is complete when the holes look up their owner, whatever
    // order the subpaths came in.
    for (std::size_t i = 0; i < contours.size(); ++i) {
        if (contours[i].boundary && contours[i].outline) {
            auto* group = new lPOLYGROUP(std::move(*contours[i].poly));
            group->next = list.release();
            list.reset(group);
            groups[i] = group;
        }
    }
    for (CONTOUR& c : contours) {
        if (!c.boundary || c.outline) {
            continue;
        }
        const int outline = OutlineOf(contours, c);
        if (outline >= 0) {
            // The group takes over the hole's polygon; a hole with no outline around it is left
            // out.
            groups[static_cast<std::size_t>(outline)]->AddHole(c.poly.release());
        }
    }
    if (!list) {
        return list;
    }
    NormalizePolyGroupList(list, {});
    UnionPolygonList(list, true);
    CutInHoles(list, kHoleCut);
    return list;
}

} // namespace kv
