// Gerber X2 component layers of real boards opened as File Open opens them.
#include "../job/job_tables_fixture.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/walks/board_walks.hpp"
#include "camcommon/components/component_geometry.hpp"
#include "camcommon/packages/package_list.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/text/tokens.hpp"
#include "io/import/import_readers.hpp"
#include "sample_boards.hpp"
#include "sample_skip.hpp"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sstream>

namespace kv::QXT {
namespace {

// What the file says of each component: its main flash and its pin flashes,
// in nanometres, read with the plainest scan of KiCad's layout.
struct FILE_COMPONENT {
    // Stays empty when the scan meets no main flash for the component, so the placement check
    // asserts it before use.
    std::optional<lPOINT> centre;
    std::vector<lPOINT> pins;
    std::string footprint;
};

// Carries state from line to line: the last aperture function is tied to each aperture number
// defined after it, a D line selects the aperture, and the last %TO.C names the component. A flash
// goes to that name as centre or pin by the function of its aperture, so the order of the lines
// decides the result.
std::map<std::string, FILE_COMPONENT> ScanComponents(const std::string& path) {
    std::ifstream file(path);
    std::map<std::string, FILE_COMPONENT> found;
    std::map<int, std::string> functions;
    std::string line;
    std::string function;
    std::string name;
    int dcode = 0;
    while (std::getline(file, line)) {
        line = TrimStdString(line);
        const auto quoted = [&line] {
            const std::size_t first = line.find('"');
            return line.substr(first + 1, line.find('"', first + 1) - first - 1);
        };
        if (line.starts_with("%TA.AperFunction,")) {
            function = line.substr(17, line.find_first_of(",*", 17) - 17);
        } else if (line.starts_with("%ADD")) {
            // stoi stops at the first character that is no digit, so "%ADD10C,0.5*%" gives 10.
            functions[std::stoi(line.substr(4))] = function;
        } else if (line.starts_with("%TO.C,")) {
            name = quoted();
        } else if (line.starts_with("%TO.CFtp,")) {
            found[name].footprint = quoted();
        } else if (line.starts_with("D") && line.size() > 1 && std::isdigit(line[1]) != 0) {
            dcode = std::stoi(line.substr(1));
        } else if (line.starts_with("X") && line.find("D03") != std::string::npos) {
            const std::size_t y = line.find('Y');
            // For "X1000Y-2000D03*" y is 5: the first substr is the four characters 1000, and the
            // second, "-2000D03*", reads as -2000 because stoi stops at the D.
            const lPOINT at{std::stoi(line.substr(1, y - 1)), std::stoi(line.substr(y + 1))};
            if (functions[dcode] == "ComponentMain") {
                found[name].centre = at;
            } else if (functions[dcode] == "ComponentPin") {
                found[name].pins.push_back(at);
            }
        }
    }
    return found;
}

std::vector<std::pair<REGION*, const ComponentInfo*>> Components(int layer) {
    std::vector<std::pair<REGION*, const ComponentInfo*>> found;
    ForEachElementInLayers(SingleLayerSet(layer), [&found] {
        if (Board().currentDbp.region->kind == kComponent) {
            // The walk leaves the element it is visiting in currentDbp. The cast holds because the
            // region's kind was checked first. The pointers are borrowed from the board, so they
            // must not be used after its elements are gone.
            found.emplace_back(
                Board().currentDbp.region,
                static_cast<const COMPONENT_RECORD*>(Board().currentDbp.element)->component.get());
        }
        return true;
    });
    return found;
}

// The imports install the real readers, which later tests must not find.
class X2ComponentSamplesTest : public JobTablesTest {
protected:
    X2ComponentSamplesTest() { InstallComponentGeometry(); }
    ~X2ComponentSamplesTest() override { SetElementGeometryServices(nullptr); }

    ImportReaderScope gerber{ImportKind::kGerber, {}};
    ImportReaderScope drills{ImportKind::kDrillRout, {}};

    // The file opened into a new layer: that layer, 0 when it failed.
    static int Open(const std::string& name) {
        // Taken before the import, so the caller learns which layer the file was opened into.
        const int layer = PrepareSampleImport();
        return OpenAnyFile(CurrentJob(), {.path = SampleFormatPath("gerber-x2-component/" + name)})
                   ? layer
                   : 0;
    }

    // Every component sits at its main flash and has a pin on each of its
    // pin flashes, within a micrometre.
    static void ExpectPlacedAsTheFileSays(const std::string& name, int layer, bool mirrored) {
        const std::map<std::string, FILE_COMPONENT> file =
            ScanComponents(SampleFormatPath("gerber-x2-component/" + name));
        // Database units per nanometre: the factor for one millimetre divided by a million. A
        // flash at 50000000 nm is thus compared at 50 times the millimetre factor, and 1000 * f is
        // the micrometre allowed on each axis.
        const double f = UnitsToDatabaseFactor(kUnitsMm) / 1e6;
        const auto near = [f](lPOINT board, lPOINT nanometres) {
            return std::abs(board.x - nanometres.x * f) <= 1000 * f &&
                   std::abs(board.y - nanometres.y * f) <= 1000 * f;
        };
        const auto placed = Components(layer);
        ASSERT_EQ(placed.size(), file.size()) << name;
        for (const auto& [region, component] : placed) {
            // at() throws for a designator the file does not have, so a component with a wrong
            // name cannot pass on the equal counts alone.
            const FILE_COMPONENT& expected = file.at(component->refDesignator);
            EXPECT_EQ(component->mirrorX, mirrored) << component->refDesignator;
            ASSERT_TRUE(expected.centre.has_value());
            EXPECT_TRUE(near(component->center, *expected.centre)) << component->refDesignator;
            const std::vector<PLACED_PIN> pins = GetPlacedPinPoints(*component, JobPackages());
            EXPECT_EQ(pins.size(), expected.pins.size()) << component->refDesignator;
            for (const lPOINT flash : expected.pins) {
                // Pins are matched by place, not by order, because the package may list them
                // differently from the file. The equal counts checked above rule out surplus pins.
                EXPECT_TRUE(
                    std::any_of(pins.begin(), pins.end(),
                                [&](const PLACED_PIN& pin) { return near(pin.centre, flash); }))
                    << component->refDesignator << " pin at " << flash.x << "," << flash.y;
            }
            EXPECT_EQ(GetComponentPackageRecord(*component, JobPackages()).name,
                      expected.footprint);
        }
    }
};

TEST_F(X2ComponentSamplesTest, TopComponentsOfAKicadBoard) {
    KV_SKIP_WITHOUT_SAMPLES();
    const int layer = Open("pic_programmer-pnp_top.gbr");
    ASSERT_NE(layer, 0);
    EXPECT_EQ(LayerDesc(layer).cfg.type, 148);
    EXPECT_EQ(Components(layer).size(), 56U);
    // Components of the same kind share a package: 56 components need 19.
    EXPECT_EQ(JobPackages().Count(), 19);
    ExpectPlacedAsTheFileSays("pic_programmer-pnp_top.gbr", layer, false);
    for (const auto& [region, component] : Components(layer)) {
        if (component->refDesignator == "J1") {
            EXPECT_EQ(GetPlacedPinPoints(*component, JobPackages()).size(), 11U);
        }
    }
}

TEST_F(X2ComponentSamplesTest, BottomComponentsAreMirroredWithTheirRotations) {
    KV_SKIP_WITHOUT_SAMPLES();
    const int layer = Open("StickHub-pnp_bottom.gbr");
    ASSERT_NE(layer, 0);
    EXPECT_EQ(LayerDesc(layer).cfg.type, 149);
    const auto placed = Components(layer);
    EXPECT_EQ(placed.size(), 51U);
    // A set keeps each angle once, so more than one entry proves that rotations differ between
    // components and were not all read as one value.
    std::set<double> rotations;
    for (const auto& [region, component] : placed) {
        rotations.insert(component->ccwDegrees);
    }
    EXPECT_GT(rotations.size(), 1U);
    ExpectPlacedAsTheFileSays("StickHub-pnp_bottom.gbr", layer, true);
}

// KiCad writes its board profile into every component file; alone it reads
// as no component, and the layer, left empty, keeps what it was.
TEST_F(X2ComponentSamplesTest, ABoardProfileAloneGivesNoComponentAndNoError) {
    KV_SKIP_WITHOUT_SAMPLES();
    const int layer = Open("pic_programmer-pnp_bottom.gbr");
    ASSERT_NE(layer, 0);
    // The import itself counts as a success, as the layer is not 0, although nothing was added to
    // it.
    EXPECT_FALSE(LayerHasData(layer));
    EXPECT_EQ(JobPackages().Count(), 0);
}

} // namespace
} // namespace kv::QXT
