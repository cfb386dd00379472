#pragma once

// A layer drawn by the view's rasterisers set against an independent
// reference: each element's outline polygons (ElementToPolyGroups) filled at
// pixel centres on a RASTER_ORACLE in level order, clear levels erasing.
#include "board/elements/element_outlines.hpp"
#include "board/store/board_database.hpp"
#include "board/store/board_storage.hpp"
#include "element_raster.hpp"
#include "raster/layer_levels.hpp"
#include "raster_oracle.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace kv::view {

inline RASTER_ORACLE ReferenceOfEntry(const LAYER_ENTRY& entry, const PIXEL_MAP& map) {
    // The far sides half a pixel in, so that rounding cannot add a row or a
    // column the raster does not have.
    const double pixel = 1.0 / map.scale;
    RASTER_ORACLE oracle(map.left, map.top - map.height * pixel,
                         map.left + (map.width - 0.5) * pixel, map.top - 0.5 * pixel, pixel);
    for (const SUBLAYER* sublayer = entry.first; sublayer != nullptr; sublayer = sublayer->next) {
        const bool paint = (sublayer->number & 1) != 0;
        for (REGION* region = sublayer->chain; region != nullptr; region = region->next) {
            if (!CanElementBePolygon(*region)) {
                continue;
            }
            for (ELEMENT_RECORD* record = region->records; record != nullptr;
                 record = record->next) {
                const GroupListPtr groups = ElementToPolyGroups({region, record});
                for (const lPOLYGROUP* g = groups.get(); g != nullptr; g = g->next) {
                    std::vector<std::vector<RPOINT>> rings;
                    for (const lPOLY* poly = g->polys; poly != nullptr; poly = poly->next) {
                        rings.push_back(RasterRingOf(*poly));
                    }
                    oracle.EvenOdd(rings, paint);
                }
            }
        }
        FreeShapePolyCache();
    }
    return oracle;
}

struct RASTER_AGREEMENT {
    std::int64_t ours = 0;
    std::int64_t reference = 0;
    std::int64_t oursStray = 0;      // ours with no reference pixel within one pixel
    std::int64_t referenceStray = 0; // the reverse
};

// Both ways: painted pixels without a painted pixel of the other within one
// pixel (8-neighbourhood), and the painted counts. painted(x, row) answers
// for our picture, row 0 at the top. With boundaryOnly the reference is the
// edge of its painted area (painted pixels with an unpainted 4-neighbour),
// for pictures drawn as outlines.
inline RASTER_AGREEMENT CompareWithReference(const std::function<bool(int, int)>& painted,
                                             const RASTER_ORACLE& oracle,
                                             bool boundaryOnly = false) {
    const auto ours = [&](int i, int j) { return painted(i, oracle.Height() - 1 - j); };
    const auto near = [](int i, int j, const auto& isPainted) {
        for (int dj = -1; dj <= 1; ++dj) {
            for (int di = -1; di <= 1; ++di) {
                if (isPainted(i + di, j + dj)) {
                    return true;
                }
            }
        }
        return false;
    };
    const auto reference = [&](int i, int j) { return oracle.Painted(i, j); };
    const auto theirs = [&](int i, int j) {
        return reference(i, j) && (!boundaryOnly || !reference(i - 1, j) || !reference(i + 1, j) ||
                                   !reference(i, j - 1) || !reference(i, j + 1));
    };
    RASTER_AGREEMENT a;
    for (int j = 0; j < oracle.Height(); ++j) {
        for (int i = 0; i < oracle.Width(); ++i) {
            if (ours(i, j)) {
                ++a.ours;
                a.oursStray += near(i, j, theirs) ? 0 : 1;
            }
            if (theirs(i, j)) {
                ++a.reference;
                a.referenceStray += near(i, j, ours) ? 0 : 1;
            }
        }
    }
    return a;
}

// The raster's pixels as painted(x, row), false outside it.
inline std::function<bool(int, int)> PaintedIn(const RASTER_BUFFER& raster) {
    return [&raster](int x, int row) {
        return x >= 0 && row >= 0 && x < static_cast<int>(raster.Width()) && row < raster.Rows() &&
               raster.GetPixel(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(row));
    };
}

inline RASTER_AGREEMENT CompareWithReference(const RASTER_BUFFER& raster,
                                             const RASTER_ORACLE& oracle,
                                             bool boundaryOnly = false) {
    return CompareWithReference(PaintedIn(raster), oracle, boundaryOnly);
}

// The samples whose layers, one at a time, the view must draw as their
// outlines: a two-layer board with an outline and a drill layer, and a plane
// with clear levels bounded by arcs.
inline constexpr const char* kAgreementSamples[] = {
    "kicad-older", "allegro-2/MinnowMax_RevA1_GAF_Gerber/MinnowMax_lyr2.art"};

// The strays the sample layers may keep, measured at most 10 (the LimeSDR
// GBL at 8x) and 7 (the kicad B.SilkS fitted in the window): single pixels
// at acute tips and slivers under a pixel wide, and the poles of large round
// flashes, whose pixel disc has its centre and diameter rounded to whole
// pixels.
constexpr std::int64_t kSampleStrayAllowance = 10;

// The centre pixel of the eighth of a width x height picture (by width and
// height) with the most painted pixels.
inline lPOINT DensestCell(const std::function<bool(int, int)>& painted, int width, int height) {
    const int w = width / 8;
    const int h = height / 8;
    lPOINT best{0, 0};
    int most = -1;
    for (int cy = 0; cy < 8; ++cy) {
        for (int cx = 0; cx < 8; ++cx) {
            int count = 0;
            for (int y = cy * h; y < (cy + 1) * h; ++y) {
                for (int x = cx * w; x < (cx + 1) * w; ++x) {
                    count += painted(x, y) ? 1 : 0;
                }
            }
            if (count > most) {
                most = count;
                best = {cx * w + w / 2, cy * h + h / 2};
            }
        }
    }
    return best;
}

inline void ExpectAgreement(const RASTER_AGREEMENT& a, const std::string& name,
                            std::int64_t strayAllowed = 0) {
    const std::string figures = name + ": " + std::to_string(a.ours) + " painted, reference " +
                                std::to_string(a.reference) + ", strays " +
                                std::to_string(a.oursStray) + " / " +
                                std::to_string(a.referenceStray);
    EXPECT_GT(a.reference, 0) << figures;
    EXPECT_LE(a.oursStray, strayAllowed) << figures;
    EXPECT_LE(a.referenceStray, strayAllowed) << figures;
    EXPECT_LE(std::abs(a.ours - a.reference), a.reference / 20) << figures;
}

} // namespace kv::view
