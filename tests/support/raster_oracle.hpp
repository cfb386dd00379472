/*
 * Keeps one byte per pixel and lets shapes set or clear the pixels whose centres they contain.
 * Disc, Capsule, ConvexHull and ArcBand each hand a bounding box and an inside test to Fill, while
 * EvenOdd works out its spans row by row. A later shape overwrites an earlier one, so painting and
 * erasing must be done in the order the layers of the picture demand. The counting methods then
 * read the finished grid for areas, overlaps and enclosed holes.
 */
#pragma once

// An independent area oracle: shapes painted or erased on a grid of square
// pixels, each pixel taken by its centre. Plain floating-point geometry of
// its own, sharing nothing with the polygon engine, so that outline sets can
// be checked against it.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace kv {

struct RPOINT {
    double x = 0;
    double y = 0;
};

// The grid rounds the window up to whole pixels: 95 units at 10 per pixel give 10 columns, so the
// last one reaches past the window. The pixel size must be positive.
class RASTER_ORACLE {
public:
    // The window's lower-left corner and size in database units; pixel is the
    // side of one pixel.
    RASTER_ORACLE(double minX, double minY, double maxX, double maxY, double pixel)
        : minX_(minX), minY_(minY), pixel_(pixel),
          width_(static_cast<int>(std::ceil((maxX - minX) / pixel))),
          height_(static_cast<int>(std::ceil((maxY - minY) / pixel))),
          cells_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0) {}

    // Compares squared distances, which needs no root; a centre exactly on the circle counts as
    // inside.
    void Disc(RPOINT c, double r, bool paint) {
        Fill(c.x - r, c.y - r, c.x + r, c.y + r, paint, [&](double x, double y) {
            return (x - c.x) * (x - c.x) + (y - c.y) * (y - c.y) <= r * r;
        });
    }

    // Every point within r of the segment: a round-ended draw.
    void Capsule(RPOINT a, RPOINT b, double r, bool paint) {
        // The box around both end points, widened by r, holds the whole draw including its round
        // ends.
        Fill(std::min(a.x, b.x) - r, std::min(a.y, b.y) - r, std::max(a.x, b.x) + r,
             std::max(a.y, b.y) + r, paint, [&](double x, double y) {
                 return SegmentDistance2({x, y}, a, b) <= r * r;
             });
    }

    // The convex hull of the points: a rectangle, a regular polygon, or a box
    // swept along a draw (the box's corners at both ends).
    void ConvexHull(std::vector<RPOINT> points, bool paint) {
        // The points may come in any order and may include inner ones, because Hull sorts them and
        // keeps only the corners.
        const std::vector<RPOINT> hull = Hull(std::move(points));
        // Points that all lie on one line leave fewer than three corners and paint nothing.
        if (hull.size() < 3) {
            return;
        }
        double x0 = hull[0].x, y0 = hull[0].y, x1 = x0, y1 = y0;
        for (const RPOINT& p : hull) {
            x0 = std::min(x0, p.x);
            y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x);
            y1 = std::max(y1, p.y);
        }
        Fill(x0, y0, x1, y1, paint, [&](double x, double y) {
            for (std::size_t i = 0; i < hull.size(); ++i) {
                const RPOINT& p = hull[i];
                const RPOINT& q = hull[(i + 1) % hull.size()];
                // The cross product is negative when the pixel lies to the right of the edge,
                // which is outside for a counter-clockwise hull. For the edge (0, 0) to (10, 0)
                // and the point (5, -1) it is -10. Zero, on the edge, counts as inside.
                if ((q.x - p.x) * (y - p.y) - (q.y - p.y) * (x - p.x) < 0) {
                    return false;
                }
            }
            return true;
        });
    }

    // Every point within r of the arc of radius R about c that runs
    // clockwise from angle `from` through `sweep` radians (round ends).
    void ArcBand(RPOINT c, double radius, double from, double sweep, double r, bool paint) {
        // The two ends of the centre line; clockwise travel lowers the angle, hence from - sweep
        // for the second.
        const RPOINT a{c.x + radius * std::cos(from), c.y + radius * std::sin(from)};
        const RPOINT b{c.x + radius * std::cos(from - sweep),
                       c.y + radius * std::sin(from - sweep)};
        // The box covers the full circle whatever the sweep; the angle test below cuts it down to
        // the arc.
        const double reach = radius + r;
        Fill(c.x - reach, c.y - reach, c.x + reach, c.y + reach, paint, [&](double x, double y) {
            const double d = std::hypot(x - c.x, y - c.y);
            if (std::abs(d - radius) <= r &&
                ClockwiseFrom(from, std::atan2(y - c.y, x - c.x)) <= sweep) {
                return true;
            }
            // Discs about both ends add the round caps that lie beyond the swept angle.
            return Distance2({x, y}, a) <= r * r || Distance2({x, y}, b) <= r * r;
        });
    }

    // The rings filled even-odd, row by row.
    void EvenOdd(const std::vector<std::vector<RPOINT>>& rings, bool paint) {
        double y0 = 1e300, y1 = -1e300;
        for (const auto& ring : rings) {
            for (const RPOINT& p : ring) {
                y0 = std::min(y0, p.y);
                y1 = std::max(y1, p.y);
            }
        }
        const int j0 = std::max(0, static_cast<int>(std::floor((y0 - minY_) / pixel_)));
        const int j1 = std::min(height_ - 1, static_cast<int>(std::ceil((y1 - minY_) / pixel_)));
        std::vector<double> xs;
        for (int j = j0; j <= j1; ++j) {
            // Each row is judged along the line through its pixel centres.
            const double y = minY_ + (j + 0.5) * pixel_;
            xs.clear();
            for (const auto& ring : rings) {
                for (std::size_t i = 0; i < ring.size(); ++i) {
                    const RPOINT& p = ring[i];
                    const RPOINT& q = ring[(i + 1) % ring.size()];
                    // A vertex exactly on the row counts as below it, so a ring passing through
                    // the vertex is crossed once, not twice. Horizontal edges never pass this
                    // test, which also keeps the division below from being by zero.
                    if ((p.y <= y) != (q.y <= y)) {
                        xs.push_back(p.x + (y - p.y) * (q.x - p.x) / (q.y - p.y));
                    }
                }
            }
            std::sort(xs.begin(), xs.end());
            // Sorted crossings enter and leave the shape in turn: 0, 3, 7 and 10 fill 0 to 3 and 7
            // to 10 and leave the gap between as a hole.
            for (std::size_t k = 0; k + 1 < xs.size(); k += 2) {
                // The half pixel selects columns by their centres. With the window at 0 and a
                // pixel of 10, crossings at 12 and 38 give columns 1 to 3, whose centres are 15,
                // 25 and 35.
                const int i0 =
                    std::max(0, static_cast<int>(std::ceil((xs[k] - minX_) / pixel_ - 0.5)));
                const int i1 = std::min(
                    width_ - 1, static_cast<int>(std::floor((xs[k + 1] - minX_) / pixel_ - 0.5)));
                for (int i = i0; i <= i1; ++i) {
                    Cell(i, j) = paint ? 1 : 0;
                }
            }
        }
    }

    std::int64_t PaintedCount() const {
        return std::count(cells_.begin(), cells_.end(), std::uint8_t{1});
    }
    // Pixels painted here and in the other raster of the same grid.
    std::int64_t CommonCount(const RASTER_ORACLE& other) const {
        std::int64_t count = 0;
        // Pixels are matched by index, so both grids need the same origin, pixel size and width;
        // the second bound only stops the loop at the shorter one.
        for (std::size_t k = 0; k < cells_.size() && k < other.cells_.size(); ++k) {
            count += cells_[k] & other.cells_[k];
        }
        return count;
    }
    double PaintedArea() const { return static_cast<double>(PaintedCount()) * pixel_ * pixel_; }

    // Unpainted regions (4-connected) that touch no border of the window and
    // whose box is wider and taller than the given number of pixels.
    int HolesWiderThan(int pixels) {
        // Flood-fills each unpainted region once, using an explicit stack instead of recursion;
        // seen keeps a region from being started again from another of its pixels.
        std::vector<std::uint8_t> seen(cells_.size(), 0);
        std::vector<int> stack;
        int holes = 0;
        for (int start = 0; start < static_cast<int>(cells_.size()); ++start) {
            if (cells_[static_cast<std::size_t>(start)] != 0 ||
                seen[static_cast<std::size_t>(start)] != 0) {
                continue;
            }
            // Starts the box inside out, so the first pixel taken sets all four sides.
            int x0 = width_, y0 = height_, x1 = -1, y1 = -1;
            bool border = false;
            stack.assign(1, start);
            seen[static_cast<std::size_t>(start)] = 1;
            while (!stack.empty()) {
                const int at = stack.back();
                stack.pop_back();
                const int i = at % width_, j = at / width_;
                x0 = std::min(x0, i);
                x1 = std::max(x1, i);
                y0 = std::min(y0, j);
                y1 = std::max(y1, j);
                // One pixel at the border rules the whole region out, yet the fill goes on so that
                // the rest of it is marked as seen.
                border = border || i == 0 || j == 0 || i == width_ - 1 || j == height_ - 1;
                const int next[4][2] = {{i - 1, j}, {i + 1, j}, {i, j - 1}, {i, j + 1}};
                for (const auto& n : next) {
                    if (n[0] < 0 || n[1] < 0 || n[0] >= width_ || n[1] >= height_) {
                        continue;
                    }
                    const auto k = static_cast<std::size_t>(n[1] * width_ + n[0]);
                    if (cells_[k] == 0 && seen[k] == 0) {
                        // Marked when pushed rather than when popped, so a pixel enters the stack
                        // only once.
                        seen[k] = 1;
                        stack.push_back(static_cast<int>(k));
                    }
                }
            }
            // Both ends of the box are included: columns 4 to 8 are 5 pixels wide, which passes a
            // limit of 4 but not of 5.
            if (!border && x1 - x0 + 1 > pixels && y1 - y0 + 1 > pixels) {
                ++holes;
            }
        }
        return holes;
    }

    double Pixel() const { return pixel_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    // Column i, row j counted up from the window's lower edge.
    bool Painted(int i, int j) const {
        // Positions outside the grid read as unpainted.
        return i >= 0 && j >= 0 && i < width_ && j < height_ &&
               cells_[static_cast<std::size_t>(j) * static_cast<std::size_t>(width_) +
                      static_cast<std::size_t>(i)] != 0;
    }

private:
    static double Distance2(RPOINT p, RPOINT q) {
        return (p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y);
    }

    // Projects the point onto the line and clamps to the segment. From (13, 4) to the segment (0,
    // 0) to (10, 0), t is 1.3, clamped to 1, and the result is 9 + 16 = 25. A segment of no length
    // is treated as its start point.
    static double SegmentDistance2(RPOINT p, RPOINT a, RPOINT b) {
        const double dx = b.x - a.x, dy = b.y - a.y;
        const double length2 = dx * dx + dy * dy;
        double t = length2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0;
        t = std::clamp(t, 0.0, 1.0);
        return Distance2(p, {a.x + t * dx, a.y + t * dy});
    }

    // How far clockwise the angle lies from `from`, in [0, 2 pi).
    static double ClockwiseFrom(double from, double angle) {
        // The remainder keeps the sign of the difference, so a negative one is raised by a full
        // turn: from 0 to a quarter turn counter-clockwise is three quarters clockwise.
        double d = std::fmod(from - angle, 2 * std::numbers::pi);
        return d < 0 ? d + 2 * std::numbers::pi : d;
    }

    // Counter-clockwise, by Andrew's monotone chain.
    static std::vector<RPOINT> Hull(std::vector<RPOINT> p) {
        if (p.size() < 3) {
            return {};
        }
        std::sort(p.begin(), p.end(),
                  [](RPOINT a, RPOINT b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
        const auto cross = [](RPOINT o, RPOINT a, RPOINT b) {
            return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
        };
        std::vector<RPOINT> hull(2 * p.size());
        std::size_t k = 0;
        for (std::size_t i = 0; i < p.size(); ++i) {
            // Drops the last corner while it makes a right turn or none, which also removes
            // duplicates and points along a side.
            while (k >= 2 && cross(hull[k - 2], hull[k - 1], p[i]) <= 0) {
                --k;
            }
            hull[k++] = p[i];
        }
        // The way back builds the upper chain; t keeps it from removing corners of the lower one.
        for (std::size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
            while (k >= t && cross(hull[k - 2], hull[k - 1], p[i - 1]) <= 0) {
                --k;
            }
            hull[k++] = p[i - 1];
        }
        // The way back ends at the starting point, so the repeated last entry is cut off.
        hull.resize(k > 0 ? k - 1 : 0);
        return hull;
    }

    // Has no range check; callers clamp the column and row first.
    std::uint8_t& Cell(int i, int j) {
        return cells_[static_cast<std::size_t>(j) * static_cast<std::size_t>(width_) +
                      static_cast<std::size_t>(i)];
    }

    // Tests the centre of each pixel in the box, rounded outward and clamped to the grid. The box
    // only limits the work and must enclose the shape; pixels that fail the test keep their value.
    template <typename Inside>
    void Fill(double x0, double y0, double x1, double y1, bool paint, Inside inside) {
        const int i0 = std::max(0, static_cast<int>(std::floor((x0 - minX_) / pixel_)));
        const int j0 = std::max(0, static_cast<int>(std::floor((y0 - minY_) / pixel_)));
        const int i1 = std::min(width_ - 1, static_cast<int>(std::ceil((x1 - minX_) / pixel_)));
        const int j1 = std::min(height_ - 1, static_cast<int>(std::ceil((y1 - minY_) / pixel_)));
        for (int j = j0; j <= j1; ++j) {
            for (int i = i0; i <= i1; ++i) {
                if (inside(minX_ + (i + 0.5) * pixel_, minY_ + (j + 0.5) * pixel_)) {
                    Cell(i, j) = paint ? 1 : 0;
                }
            }
        }
    }

    double minX_;
    double minY_;
    double pixel_;
    int width_;
    int height_;
    // Row by row from the lower edge, holding 0 or 1, which CommonCount relies on for its bitwise
    // and. Declared after width_ and height_ because its initialiser multiplies them.
    std::vector<std::uint8_t> cells_;
};

} // namespace kv
