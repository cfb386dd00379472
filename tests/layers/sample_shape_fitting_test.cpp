/*
 * Imports sample Gerber files and tries to turn their custom aperture shapes into standard ones,
 * then compares the polygons of both forms. Single polygon groups are compared edge against edge,
 * several groups by area.
 */
#include "board/dcodes/aperture_shapes.hpp"
#include "board/dcodes/custom_shapes.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/dcodes/shape_fitting.hpp"
#include "board/dcodes/shape_polygons.hpp"
#include "board/dcodes/shape_transforms.hpp"
#include "board_fixture.hpp"
#include "foundation/numbers/units.hpp"
#include "geometry/records/poly_lists.hpp"
#include "sample_boards.hpp"
#include "sample_skip.hpp"

#include <algorithm>
#include <map>
#include <string>

namespace kv {

namespace {

using SampleShapeFittingTest = BoardTest;

// Goes through the polygon form, so a custom shape and its fitted counterpart are measured in the
// same way.
double AreaOf(const DC_SHAPE& shape) {
    GroupListPtr groups;
    ShapeToPolyGroups(groups, shape, true);
    return PolyGroupListArea(groups.get());
}

// Every macro D-code of the sample files through the fitter at 1 mil: a
// shape that becomes standard draws its macro within the tolerance the
// fitter used (1/80 of the smaller extent for small shapes).
TEST_F(SampleShapeFittingTest, FittedMacroApertureDrawTheirMacros) {
    KV_SKIP_WITHOUT_SAMPLES();
    const char* files[] = {
        "altium-composite-drill/Gerber/LimeSDR-QPCIe_1v2.GTL",
        "therm_1.gbr",
        "example_am_exposure_modifier.gbr",
    };
    std::map<char, int> fittedKinds;
    int custom = 0;
    for (const char* file : files) {
        SCOPED_TRACE(file);
        ASSERT_NE(ImportSampleGerber(file), 0);
        const std::int32_t mil = MilsToDbUnits(1);
        DCODE_ITERATOR it;
        while (Board().dcodes->NextDCodeRecord(it)) {
            const DC_SHAPE& macro = it.record->shape;
            if (macro.kind != kShapeCustom) {
                continue;
            }
            ++custom;
            SCOPED_TRACE("D" + std::to_string(it.record->number));
            // The fitter rewrites its argument, so it gets a copy and the macro in the table stays
            // as the reference.
            DC_SHAPE fitted = macro;
            ConvertCustomShapeToStandard(fitted, mil, false, true);
            // Staying custom is an accepted outcome; the checks below are for shapes that were
            // converted.
            if (fitted.kind == kShapeCustom) {
                continue;
            }
            ++fittedKinds[ShapeKindLetter(fitted.kind)];
            const SHAPE_EXTENT extent = GetShapeExtent(macro, false);
            // An extent of 400 by 240 allows 240 / 80 = 3 units, or one mil if that is less. The
            // division drops the remainder, so below 80 units the tolerance is 0.
            const std::int32_t t = std::min(mil, std::min(extent.width, extent.height) / 80);
            GroupListPtr own;
            ShapeToPolyGroups(own, macro, true);
            GroupListPtr standard;
            ShapeToPolyGroups(standard, fitted, true);
            // Both lists are dereferenced next, so an empty one has to end the test here.
            ASSERT_TRUE(own && standard);
            if (own->next == nullptr && standard->next == nullptr) {
                EXPECT_TRUE(ShapeFitsWithin(standard.get(), POLYGON_EDGE_TREE(*own->polys), t))
                    << ShapeKindLetter(fitted.kind) << " " << fitted.x << " " << fitted.y;
            } else {
                // A thermal of pieces: the areas agree within 5 %.
                const double a = AreaOf(macro);
                EXPECT_NEAR(AreaOf(fitted), a, 0.05 * a);
            }
        }
    }
    // Without these counts the test would pass even if no macro had been found or converted.
    EXPECT_GT(custom, 0);
    EXPECT_GT(fittedKinds['R'], 0) << "LimeSDR's ROTATEDRECT macros are rectangles";
    EXPECT_GT(fittedKinds['S'], 0) << "the square with a hole";
}

} // namespace

} // namespace kv
