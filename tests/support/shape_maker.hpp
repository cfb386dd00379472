#pragma once

#include "geometry/records/poly_group.hpp"

#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <utility>
#include <vector>

namespace kv {

// Random operands on a grid of `unit`, offset by (ox, oy): rectangles, Ls,
// convex polygons, circles and rectangles with a hole, so that edges often
// coincide or run along each other.
struct SHAPE_MAKER {
    std::mt19937 rng;
    std::int32_t unit = 1;
    std::int32_t ox = 0;
    std::int32_t oy = 0;

    std::int32_t Pick(std::int32_t lo, std::int32_t hi) {
        return std::uniform_int_distribution<std::int32_t>(lo, hi)(rng);
    }
    lPOINT At(std::int32_t gx, std::int32_t gy) const {
        return {static_cast<std::int32_t>(ox + std::int64_t{gx} * unit),
                static_cast<std::int32_t>(oy + std::int64_t{gy} * unit)};
    }

    // The points as they are: a builder would drop a small hole.
    lPOLY Polygon(const std::vector<lPOINT>& pts) {
        std::vector<std::int32_t> words;
        for (const lPOINT p : pts) {
            words.push_back(p.x);
            words.push_back(p.y);
        }
        lPOLY p;
        p.SetVertexWords(words, 0);
        p.RecomputeBBox();
        return p;
    }
    lPOLY Rect(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
        return Polygon({At(x0, y0), At(x1, y0), At(x1, y1), At(x0, y1)});
    }
    lPOLY RandomRect() {
        const std::int32_t x0 = Pick(0, 8);
        const std::int32_t y0 = Pick(0, 8);
        return Rect(x0, y0, x0 + Pick(2, 8), y0 + Pick(2, 8));
    }
    lPOLY Ell() {
        const std::int32_t x = Pick(0, 6);
        const std::int32_t y = Pick(0, 6);
        const std::int32_t w = Pick(3, 8);
        const std::int32_t h = Pick(3, 8);
        return Polygon({At(x, y), At(x + w, y), At(x + w, y + 2), At(x + 2, y + 2),
                        At(x + 2, y + h), At(x, y + h)});
    }
    lPOLY Convex() {
        const lPOINT c = At(Pick(3, 9), Pick(3, 9));
        const double r = unit * (2.0 + Pick(0, 30) / 10.0);
        const int n = Pick(3, 9);
        const double phase = Pick(0, 100) / 100.0;
        std::vector<lPOINT> pts;
        for (int i = 0; i < n; ++i) {
            const double a = (i + phase) * 2.0 * std::numbers::pi / n;
            pts.push_back({c.x + static_cast<std::int32_t>(std::lround(r * std::cos(a))),
                           c.y + static_cast<std::int32_t>(std::lround(r * std::sin(a)))});
        }
        return Polygon(pts);
    }
    // Off the grid, a circle is tangent to grid lines and to other circles;
    // on it, a quarter unit added to the diameter keeps it clear of both.
    lPOLY Circle(bool onGrid = false) {
        const lPOINT c = At(Pick(2, 10), Pick(2, 10));
        return lPOLY(c.x, c.y, unit * Pick(2, 8) + (onGrid ? unit / 4 : 0));
    }
    // A long box, and a triangle whose base runs along its top 0 to 2 units
    // off at each end and reaches past both ends.
    std::pair<lPOLYGROUP, lPOLYGROUP> NearParallel() {
        const std::int32_t length = Pick(1000, 60000) * unit;
        const std::int32_t height = Pick(20, 2000);
        const std::int32_t y0 = height + Pick(-2, 2);
        const std::int32_t y1 = height + Pick(-2, 2);
        const std::int32_t past = Pick(1, length / 2);
        const std::int32_t apex = Pick(0, 1) == 0 ? height + Pick(10, 20000) : -Pick(10, 20000);
        const lPOINT base0{ox - past, oy + y0};
        const lPOINT base1{ox + length + Pick(1, length / 2), oy + y1};
        const lPOINT top{ox + Pick(0, length), oy + apex};
        const bool ccw = apex > height;
        return {lPOLYGROUP(Polygon(
                    {{ox, oy}, {ox + length, oy}, {ox + length, oy + height}, {ox, oy + height}})),
                lPOLYGROUP(ccw ? Polygon({base0, base1, top}) : Polygon({base0, top, base1}))};
    }
    // Two outlines meeting at exactly one vertex: boxes at a corner, an L
    // and a box at its inner corner, circles tangent outside.
    std::pair<lPOLYGROUP, lPOLYGROUP> VertexTouch() {
        const std::int32_t w = Pick(2, 9) * unit;
        const std::int32_t h = Pick(2, 9) * unit;
        switch (Pick(0, 2)) {
        case 0:
            return {
                lPOLYGROUP(Rect(0, 0, w / unit, h / unit)),
                lPOLYGROUP(Rect(w / unit, h / unit, w / unit + Pick(1, 9), h / unit + Pick(1, 9)))};
        case 1: {
            const lPOLY ell = Ell();
            const lPOINT corner = ell.PointOf(0);
            return {lPOLYGROUP(ell), lPOLYGROUP(Polygon({{corner.x - w, corner.y - h},
                                                         {corner.x, corner.y - h},
                                                         corner,
                                                         {corner.x - w, corner.y}}))};
        }
        default: {
            const std::int32_t r1 = unit * Pick(1, 8);
            const std::int32_t r2 = unit * Pick(1, 8);
            return {lPOLYGROUP(lPOLY(ox, oy, 2 * r1)), lPOLYGROUP(lPOLY(ox + r1 + r2, oy, 2 * r2))};
        }
        }
    }
    // A valid operand: a small circle or polygon that collapses is drawn again.
    lPOLYGROUP Shape(bool onGrid = false) {
        lPOLYGROUP g = AnyShape(onGrid);
        while (lPOLYGROUP::IsDegenerate(&g) ||
               (g.polys->next != nullptr && lPOLY::IsDegenerate(g.polys->next))) {
            g = AnyShape(onGrid);
        }
        return g;
    }
    // On the grid, vertices and circle centres lie on grid points, so two
    // shapes meet along edges or lie a good part of a unit apart: no convex
    // polygons with rounded vertices, no tangent circles.
    lPOLYGROUP AnyShape(bool onGrid) {
        lPOLYGROUP g;
        int kind = Pick(0, 5);
        while (onGrid && kind == 2) {
            kind = Pick(0, 5);
        }
        switch (kind) {
        case 0:
            g.polys = new lPOLY(RandomRect());
            break;
        case 1:
            g.polys = new lPOLY(Ell());
            break;
        case 2:
            g.polys = new lPOLY(Convex());
            break;
        case 3:
            g.polys = new lPOLY(Circle(onGrid));
            break;
        default: {
            const std::int32_t x0 = Pick(0, 4);
            const std::int32_t y0 = Pick(0, 4);
            g.polys = new lPOLY(Rect(x0, y0, x0 + 8, y0 + 8));
            g.AddHole(new lPOLY(
                Rect(x0 + Pick(1, 3), y0 + Pick(1, 3), x0 + Pick(4, 7), y0 + Pick(4, 7))));
            break;
        }
        }
        return g;
    }
};

} // namespace kv
