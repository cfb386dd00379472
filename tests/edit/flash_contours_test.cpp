/*
 * Checks that FlashContours turns closed outlines of draws and arcs into flashes with fitting
 * D-codes, and that a run which cannot make its D-code leaves the board alone. Outline, fed by
 * Rectangle, puts contours into the selected bank; Run converts them inside a command scope and
 * hands back the number of elements removed. FlashShapes then walks the same bank and counts
 * flashes by aperture, so the tests compare shapes and sizes rather than exact D-code numbers.
 */
#include "../board/command_board.hpp"
#include "board/dcodes/custom_shapes.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/edit/edit_command_scope.hpp"
#include "edit/flash/flash_contours.hpp"
#include "foundation/numbers/units.hpp"
#include "geometry/arcs/arc.hpp"

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace kv {

namespace {

// Pads outlined by zero-width draws of D10 in layer 1, selected; a mil is
// 1000 units.
class FlashContoursTest : public CommandBoardTest {
protected:
    FlashContoursTest() {
        SetDisplayUnits(kUnitsMil);
        d10 = RoundDCode(10, 0);
    }

    void Outline(const std::vector<lPOINT>& corners) const {
        OpenRegion({kSelectedBank, 1, 1}, kStraight, d10);
        // The index wraps at the end, so the last draw runs from the last corner back to the first
        // and closes the contour.
        for (std::size_t i = 0; i < corners.size(); ++i) {
            AddStraightElement({corners[i], corners[(i + 1) % corners.size()]});
        }
    }
    // A w x h rectangle about the centre turned by the angle.
    void Rectangle(lPOINT centre, std::int32_t w, std::int32_t h, double degrees) const {
        const double a = degrees * 0.017453292519943295;
        std::vector<lPOINT> corners;
        for (const auto& [sx, sy] : {std::pair{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}) {
            const double x = sx * w / 2.0;
            const double y = sy * h / 2.0;
            // At 90 degrees the corner (-10, -5) of a 20 x 10 rectangle lands on (5, -10), so the
            // box becomes 10 wide and 20 high.
            corners.push_back({centre.x + RoundToInt(x * std::cos(a) - y * std::sin(a)),
                               centre.y + RoundToInt(x * std::sin(a) + y * std::cos(a))});
        }
        Outline(corners);
    }

    std::int32_t Run(std::int32_t start) {
        std::int32_t removed = -1;
        EditCommandScope command;
        command.Run([&] {
            removed = FlashContours(start);
            CommitNewElementsRedraw(true, true, false);
            return true;
        });
        return removed;
    }

    // "letter X Y" (in mils) of each flash's aperture, with its count.
    static std::map<std::string, int> FlashShapes() {
        std::map<std::string, int> shapes;
        for (const SUBLAYER* s = Board().banks[kSelectedBank].entries[1].first; s != nullptr;
             s = s->next) {
            for (const REGION* r = s->chain; r != nullptr; r = r->next) {
                if (r->kind != kFlash) {
                    continue;
                }
                // 500 is the start passed to Run; new D-codes must be numbered from there up.
                EXPECT_GE(Board().dcodes->Record(r->dcode).number, 500u);
                const DC_SHAPE& shape = Board().dcodes->Record(r->dcode).shape;
                std::string key = std::string(1, ShapeKindLetter(shape.kind)) + " " +
                                  std::to_string(std::lround(shape.x / 1000.0)) + " " +
                                  std::to_string(std::lround(shape.y / 1000.0));
                // A custom shape is counted under its name, which replaces the size key.
                if (const CUSTOM_SHAPE_DATA* data = GetCustomShapeData(shape)) {
                    key = "M " + data->name;
                }
                for (const ELEMENT_RECORD* e = r->records; e != nullptr; e = e->next) {
                    ++shapes[key];
                }
            }
        }
        return shapes;
    }
};

constexpr std::int32_t kMil = 1000;

TEST_F(FlashContoursTest, CirclesAndRectanglesBecomeFlashesSharingDCodes) {
    for (int i = 0; i < 4; ++i) {
        Rectangle({i * 100 * kMil, 0}, 20 * kMil, 10 * kMil, 0);
    }
    Rectangle({0, 100 * kMil}, 20 * kMil, 10 * kMil, 90);
    // Half a degree of tilt still counts as upright: over 20 mils an edge climbs only about 0.17
    // mil, and the flash joins the four upright ones under R 20 10. At 1.5 and 45 degrees the
    // result is a custom shape.
    Rectangle({100 * kMil, 100 * kMil}, 20 * kMil, 10 * kMil, 0.5);
    Rectangle({200 * kMil, 100 * kMil}, 20 * kMil, 10 * kMil, 1.5);
    Rectangle({300 * kMil, 100 * kMil}, 20 * kMil, 10 * kMil, 45);
    OpenRegion({kSelectedBank, 1, 1}, kArc, d10);
    AddArcElement(lARC::SetCircle({0, 200 * kMil}, 15 * kMil));
    Outline({{100 * kMil, 200 * kMil}, {120 * kMil, 200 * kMil}, {110 * kMil, 220 * kMil}});

    // Eight rectangles of four draws and the single arc of the circle make 33; the triangle's
    // three draws are not removed.
    EXPECT_EQ(Run(500), 8 * 4 + 1);
    const std::map<std::string, int> expected = {
        {"R 20 10", 5},
        {"R 10 20", 1},
        {"C 30 0", 1},
        {"M <Drawn>", 2},
    };
    EXPECT_EQ(FlashShapes(), expected);
    EXPECT_EQ(StraightDrawLines(kSelectedBank, 1).size(), 3u) << "the triangle stays drawn";
}

TEST_F(FlashContoursTest, ADCodeThatCannotBeMadeChangesNothing) {
    Rectangle({0, 0}, 20 * kMil, 10 * kMil, 0);
    const std::vector<std::string> before = Snapshot();
    // The returned count is not looked at; the two snapshots decide.
    Run(2000000000);
    EXPECT_EQ(Snapshot(), before);
}

} // namespace

} // namespace kv
