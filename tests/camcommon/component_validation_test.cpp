#include "../job/job_tables_fixture.hpp"
#include "board/elements/element_adding.hpp"
#include "board/store/markers.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "camcommon/components/component_geometry.hpp"
#include "camcommon/packages/package_library_text.hpp"
#include "camcommon/packages/package_list.hpp"
#include "camcommon/validate/component_validation.hpp"
#include "foundation/numbers/units.hpp"
#include "shown_layers.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <tuple>
#include <vector>

namespace kv::QXT {
namespace {

// R2: a 4 x 2 mm body with pins at x = -1 and +1; OVL: pins that overlap;
// OUT: pins beside a small body.
constexpr const char* kValidationLibrary = "UNITS=MM\n"
                                           "PKG R2 0 -2 -1 2 1\nRC -2 -1 4 2\n"
                                           "PIN 1\nSQ -1 0 0.6\nPIN 2\nSQ 1 0 0.6\n"
                                           "PKG OVL 0 -2 -1 2 1\nRC -2 -1 4 2\n"
                                           "PIN 1\nSQ -0.2 0 0.6\nPIN 2\nSQ 0.2 0 0.6\n"
                                           "PKG OUT 0 -3.3 -0.5 3.3 0.5\nRC -0.5 -0.5 1 1\n"
                                           "PIN 1\nSQ -3 0 0.6\nPIN 2\nSQ 3 0 0.6\n";

constexpr int kComponents = 1;
constexpr int kCopper = 2;
constexpr int kOutline = 3;
constexpr int kDrill = 4;

std::int32_t Mm(double mm) {
    return static_cast<std::int32_t>(std::lround(mm * 1e6 / 25.4));
}

lPOINT At(double x, double y) {
    return {Mm(x), Mm(y)};
}

void Rectangle(int layer, double x0, double y0, double x1, double y1) {
    OpenRegion({kUnselectedBank, layer, 1}, kRegionKind, 10000);
    AddRegionElement(NewPolyGroup(new lPOLY(lRECT{Mm(x0), Mm(y0), Mm(x1), Mm(y1)})));
}

// A square pad of the side around the point.
void Pad(double x, double y, double side) {
    Rectangle(kCopper, x - side / 2, y - side / 2, x + side / 2, y + side / 2);
}

struct SEEN {
    std::string text;
    lPOINT at;
    int second;
};

class ComponentValidationTest : public JobTablesTest {
protected:
    ComponentValidationTest() {
        UseCoarseInchJob();
        SetDisplayUnits(kUnitsMil);
        InstallComponentGeometry();
        ReadLibraryText(JobPackages(), kValidationLibrary);
    }
    ~ComponentValidationTest() override {
        SetElementGeometryServices(nullptr);
        SetDisplayUnits(kUnitsInch);
    }

    void Place(const char* name, const char* package, double x, double y) {
        OpenRegion({kUnselectedBank, kComponents, 1}, kComponent, 10000);
        auto* record = new COMPONENT_RECORD;
        record->component = std::make_shared<ComponentInfo>(
            static_cast<std::uint32_t>(JobPackages().FindPackageByName(package)), name, At(x, y),
            0);
        AddRecordToCurrentRegion(record);
    }

    // Sorted by text, then place; every marker on the component layer.
    std::vector<SEEN> Seen() const {
        std::vector<SEEN> seen;
        for (const GX_MARKER& marker : CurrentJob().markers.items) {
            EXPECT_EQ(marker.layer, kComponents) << marker.text;
            seen.push_back({marker.text, MarkerCentre(marker), marker.second});
        }
        std::sort(seen.begin(), seen.end(), [](const SEEN& a, const SEEN& b) {
            return std::tie(a.text, a.at.x, a.at.y) < std::tie(b.text, b.at.x, b.at.y);
        });
        return seen;
    }

    static COMPONENT_VALIDATION_OPTIONS Options(bool connectors) {
        return {Mm(120 * 0.0254), connectors};
    }
};

// Each of the board's parts shows one rule; positions within 2 units (pin
// boxes round separately from the centre).
TEST_F(ComponentValidationTest, EveryFindingIsMarkedAtItsPlace) {
    ShowLayer(kComponents, 148);
    ShowLayer(kCopper, 5);
    ShowLayer(kOutline, kBoardOutlineLayerType);
    ShowLayer(kDrill, 2);
    Rectangle(kOutline, 0, 0, 100, 100);
    // R1 and C1 each with both pins on one island: the resistor passes.
    Place("R1", "R2", 20, 20);
    Rectangle(kCopper, 18.5, 19.5, 21.5, 20.5);
    Place("C1", "R2", 20, 30);
    Rectangle(kCopper, 18.5, 29.5, 21.5, 30.5);
    // C2's first pin has a quarter of its area on copper.
    Place("C2", "R2", 20, 40);
    Pad(19, 40, 0.3);
    Pad(21, 40, 0.8);
    // R3's first pin sits on a drill hit without copper, R4's on nothing.
    Place("R3", "R2", 20, 60);
    Pad(21, 60, 0.8);
    OpenRegion({kUnselectedBank, kDrill, 1}, kFlash, BoardDCodes().GetDCodeIndex(10));
    AddFlashElement(At(19, 60));
    Place("R4", "R2", 20, 80);
    Pad(21, 80, 0.8);
    // U1 and U2 overlap, each pin on its own pad.
    Place("U1", "R2", 50, 50);
    Place("U2", "R2", 51, 50);
    for (const double x : {49.0, 50.0, 51.0, 52.0}) {
        Pad(x, 50, 0.8);
    }
    // D1 100 mil inside the left edge, U9 off the board, J1 off the board
    // and without copper (connectors get no outline test).
    Place("D1", "R2", 2.54 + 2, 70);
    Place("U9", "R2", 200, 20);
    Place("J1", "R2", 150, 50);
    // Packages judged once, at the first component visited: the layer's
    // chain holds the newest group first, so U6 before U5.
    Place("U5", "OVL", 70, 20);
    Place("U6", "OVL", 70, 30);
    Place("U7", "OUT", 70, 40);

    const std::string result = ValidateComponents(CurrentJob(), Options(true));
    EXPECT_EQ(result, "Layers 1 <-> 2: errors found");
    const std::vector<SEEN> expected = {
        {"All pins connect to same copper", At(20, 30), kCopper},
        {"Component closer than 120 to board outline", {}, kOutline},
        {"Component outside board outline", At(200, 20), kOutline},
        {"Component overlaps other component", At(50, 50), 0},
        {"Component overlaps other component", At(51, 50), 0},
        {"Disconnected pin", At(19, 80), kCopper},
        {"No connection to copper", At(150, 50), kCopper},
        {"Package OUT has all pins outside outline", At(70, 40), 0},
        {"Package OVL has overlapping pins", At(70, 30), 0},
        {"Pad too small", At(19, 40), kCopper},
    };
    const std::vector<SEEN> seen = Seen();
    ASSERT_EQ(seen.size(), expected.size());
    for (std::size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(expected[i].text);
        EXPECT_EQ(seen[i].text, expected[i].text);
        EXPECT_EQ(seen[i].second, expected[i].second);
        if (expected[i].text.starts_with("Component closer")) {
            continue;
        }
        EXPECT_LE(std::abs(seen[i].at.x - expected[i].at.x), 2);
        EXPECT_LE(std::abs(seen[i].at.y - expected[i].at.y), 2);
    }
    // The margin's finding measures from the body to the edge.
    const auto closer =
        std::find_if(CurrentJob().markers.items.begin(), CurrentJob().markers.items.end(),
                     [](const GX_MARKER& m) { return m.text.starts_with("Component closer"); });
    ASSERT_NE(closer, CurrentJob().markers.items.end());
    EXPECT_EQ(closer->kind, kMarkerArrow);
    EXPECT_NEAR(MarkerLength(*closer), Mm(2.54), 2);

    // Without connectors J1 is left out.
    CurrentJob().markers.items.clear();
    ValidateComponents(CurrentJob(), Options(false));
    const std::vector<SEEN> withoutConnectors = Seen();
    EXPECT_EQ(withoutConnectors.size(), expected.size() - 1);
    EXPECT_TRUE(std::none_of(withoutConnectors.begin(), withoutConnectors.end(),
                             [](const SEEN& s) { return s.text == "No connection to copper"; }));
}

TEST_F(ComponentValidationTest, EachSideNeedsBothItsLayers) {
    Place("R1", "R2", 20, 20);
    Rectangle(kCopper, 18.5, 19.5, 19.5, 20.5);
    Rectangle(kCopper, 20.5, 19.5, 21.5, 20.5);
    // Nothing typed: no side to validate.
    EXPECT_EQ(ValidateComponents(CurrentJob(), Options(true)), "");
    ShowLayer(kComponents, 148);
    EXPECT_EQ(ValidateComponents(CurrentJob(), Options(true)), "");
    // Lower copper does not pair with upper components.
    ShowLayer(kCopper, 6);
    EXPECT_EQ(ValidateComponents(CurrentJob(), Options(true)), "");
    ShowLayer(kCopper, 5);
    EXPECT_EQ(ValidateComponents(CurrentJob(), Options(true)), "Layers 1 <-> 2: validated OK");
    EXPECT_TRUE(CurrentJob().markers.items.empty());
    // A hidden component layer does not count.
    WritableLayerDesc(kComponents).cfg.state &= static_cast<std::uint8_t>(~kLayerVisible);
    EXPECT_EQ(ValidateComponents(CurrentJob(), Options(true)), "");
}

} // namespace
} // namespace kv::QXT
