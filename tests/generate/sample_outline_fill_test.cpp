// A real board outline filled as a polygon, checked with Boost.Geometry.
#include "../convert/convert_board.hpp"
#include "board/store/board_storage.hpp"
#include "convert/fill_driver.hpp"
#include "foundation/numbers/units.hpp"
#include "generate/fill/polygon_fill.hpp"
#include "generate/fill/polygon_fill_run.hpp"
#include "sample_boards.hpp"
#include "sample_skip.hpp"

#include <boost/geometry.hpp>
#include <boost/geometry/geometries/multi_polygon.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>
#include <gtest/gtest.h>
#include <vector>

namespace kv::polyfill {

namespace {

namespace bg = boost::geometry;
using OraclePoint = bg::model::d2::point_xy<double>;
using OraclePolygon = bg::model::polygon<OraclePoint>;

// The straight draws of a layer's unselected entry.
std::vector<END_PTS> StraightDraws(int layer) {
    std::vector<END_PTS> draws;
    for (const SUBLAYER* s = BankLayerEntry(kUnselectedBank, layer).first; s != nullptr;
         s = s->next) {
        for (const REGION* r = s->chain; r != nullptr; r = r->next) {
            for (const ELEMENT_RECORD* e = r->kind == kStraight ? r->records : nullptr;
                 e != nullptr; e = e->next) {
                draws.push_back(static_cast<const STRAIGHT_RECORD*>(e)->segment);
            }
        }
    }
    return draws;
}

using SampleOutlineFillTest = ConvertBoardTest;

} // namespace

// The board outline of chibi's Edge.Cuts (four draws of a 100 x 78 mm
// rectangle) drawn with an 'F' D code and filled with a 0.3 mm pen.
TEST_F(SampleOutlineFillTest, ABoardOutlineFillsItsInnerOffsetAndNothingOutside) {
    KV_SKIP_WITHOUT_SAMPLES();
    const int layer = ImportSampleGerber("kicad-older/chibi_2024-Edge.Cuts.gbr");
    ASSERT_NE(layer, 0);
    InstallPolygonFill();
    dcodes().SetDCodeShape(20, MakeShape(kShapePolygon, 1, 0));
    // The outline's draws moved to the 'F' D code, on the next layer.
    const std::vector<END_PTS> draws = StraightDraws(layer);
    ASSERT_EQ(draws.size(), 4u);
    const int source = layer + 1;
    OpenRegion({kUnselectedBank, source, 1}, kStraight, dcodes().GetDCodeIndex(20));
    for (const END_PTS& d : draws) {
        ASSERT_TRUE(AddStraightElement(d));
    }
    // The outline through the draws' ends, each draw taken once.
    OraclePolygon outline;
    std::vector<bool> used(draws.size(), false);
    lPOINT at = draws.front().start;
    for (std::size_t n = 0; n < draws.size(); ++n) {
        bg::append(outline.outer(), OraclePoint(at.x, at.y));
        std::size_t next = 0;
        while (next < draws.size() &&
               (used[next] || (draws[next].start != at && draws[next].end != at))) {
            ++next;
        }
        ASSERT_LT(next, draws.size());
        used[next] = true;
        at = draws[next].start == at ? draws[next].end : draws[next].start;
    }
    bg::append(outline.outer(), OraclePoint(at.x, at.y));
    bg::correct(outline);

    const std::int32_t pen = MilsToDbUnits(0.3 / 0.0254);
    POLYGON_FILL_OPTIONS options;
    options.outlineMode = 0;
    POLYGON_FILL_REQUEST request;
    request.dcode = 300;
    request.size = pen;
    request.layers.Set(source, true);
    request.destination = static_cast<std::uint32_t>(source + 1);
    ASSERT_TRUE(RunPolygonFill(options, request)) << LastErrorText();

    // The area the pen's centre may reach (its radius in whole units), less
    // a unit for the rounding of the traces' ends.
    bg::model::multi_polygon<OraclePolygon> inner;
    bg::buffer(outline, inner, bg::strategy::buffer::distance_symmetric<double>(1.0 - pen / 2),
               bg::strategy::buffer::side_straight(), bg::strategy::buffer::join_miter(),
               bg::strategy::buffer::end_flat(), bg::strategy::buffer::point_square());
    ASSERT_EQ(inner.size(), 1u);
    double covered = 0;
    int traces = 0;
    for (const SUBLAYER* s = BankLayerEntry(kUnselectedBank, source + 1).first; s != nullptr;
         s = s->next) {
        for (const REGION* r = s->chain; r != nullptr; r = r->next) {
            for (const ELEMENT_RECORD* e = r->records; e != nullptr; e = e->next) {
                const END_PTS& t = static_cast<const STRAIGHT_RECORD*>(e)->segment;
                for (const lPOINT p : {t.start, t.end}) {
                    EXPECT_TRUE(bg::covered_by(OraclePoint(p.x, p.y), inner.front()))
                        << p.x << "," << p.y;
                }
                covered += std::hypot(t.end.x - t.start.x, t.end.y - t.start.y) * pen;
                ++traces;
            }
        }
    }
    EXPECT_GT(traces, 200);
    EXPECT_NEAR(covered / bg::area(inner.front()), 1.0, 0.02);
}

} // namespace kv::polyfill
