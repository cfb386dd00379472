/*
 * Turns a polygon group into triangles: arcs become chords, the loops are flattened into vertex
 * counts and coordinates, and a replaceable triangulator answers with vertex indices. The answer
 * is checked as a whole before the first triangle is appended, so a rejected one leaves the
 * caller's list as it was.
 */
#include "geometry/polygon/triangulation.hpp"

#include "geometry/polygon/arc_chords.hpp"
#include "geometry/records/poly_group.hpp"

#include <vector>

namespace kv {

void TriangulatePolyGroup(const lPOLYGROUP& group, std::list<TRIANGLE2D>& triangles,
                          const LoopTriangulator& triangulator) {
    // The arcs are replaced in place, so the work is done on a copy.
    lPOLYGROUP chords(group);
    GroupsArcsToChords(&chords, ARC_CHORD_PARAMS{});
    std::vector<std::int32_t> counts;
    std::vector<double> coordinates;
    for (const lPOLY* poly = chords.polys; poly != nullptr; poly = poly->next) {
        const std::size_t before = coordinates.size();
        poly->ForEachVertex([&coordinates](lPOINT p) {
            coordinates.push_back(p.x);
            coordinates.push_back(p.y);
        });
        counts.push_back(static_cast<std::int32_t>((coordinates.size() - before) / 2));
    }
    const auto vertices = static_cast<std::int64_t>(coordinates.size() / 2);
    // An outline of n vertices gives n - 2 triangles and each hole adds its vertices plus 2: a
    // square with a square hole gives 8 - 4 + 2 * 2 = 8. The sum is signed because an empty group
    // gives -4.
    const std::int64_t capacity = vertices - 4 + 2 * static_cast<std::int64_t>(counts.size());
    if (counts.empty() || capacity <= 0) {
        return;
    }
    std::int32_t reported = static_cast<std::int32_t>(capacity);
    std::vector<std::int32_t> indices(static_cast<std::size_t>(capacity) * 3);
    if (!triangulator(counts, coordinates, reported, indices)) {
        return;
    }
    // Another triangulator's answer is checked before any of it is used.
    if (reported < 0 || reported > capacity) {
        return;
    }
    // Only the reported part is checked and read; the buffer may be larger than the answer.
    const auto used = std::span(indices).first(static_cast<std::size_t>(reported) * 3);
    for (const std::int32_t index : used) {
        if (index < 0 || index >= vertices) {
            return;
        }
    }
    const auto corner = [&coordinates](std::int32_t index) {
        return DPOINT{coordinates[static_cast<std::size_t>(index) * 2],
                      coordinates[static_cast<std::size_t>(index) * 2 + 1]};
    };
    for (std::size_t k = 0; k < used.size(); k += 3) {
        triangles.push_back({{corner(used[k]), corner(used[k + 1]), corner(used[k + 2])}});
    }
}

void TriangulatePolygon(const lPOLY& poly, std::list<TRIANGLE2D>& triangles,
                        const LoopTriangulator& triangulator) {
    TriangulatePolyGroup(lPOLYGROUP(poly), triangles, triangulator);
}

} // namespace kv
