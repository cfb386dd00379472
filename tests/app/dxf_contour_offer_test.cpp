#include "app/document/module_engines.hpp"
#include "app/document/polygon_conversions.hpp"
#include "board/elements/element_adding.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "convert/f_to_polygons_options.hpp"
#include "convert/polygon_operations.hpp"
#include "document_fixture.hpp"
#include "foundation/element_banks.hpp"
#include "foundation/numbers/units.hpp"
#include "io/import/install_readers.hpp"
#include "io/open/open_file.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace kv {
namespace {

constexpr const char* kQuestion =
    "Data contained zero width lines.\nDo you want to convert contours to filled "
    "polygons?\nNote: you can also do this later with:\n\"Edit/Edit Selection/Polygons/F To "
    "Polygons\"";

// A DXF drawing of one line, with a width (group 39) or without.
std::string OneLine(const char* width) {
    std::string line = "0\nLINE\n8\nA\n";
    if (width != nullptr) {
        line += std::string("39\n") + width + "\n";
    }
    return "0\nSECTION\n2\nENTITIES\n" + line + "10\n0\n20\n0\n11\n1\n21\n0\n0\nENDSEC\n0\nEOF\n";
}

class DxfContourOfferTest : public DocumentTest {
protected:
    DxfContourOfferTest() { InstallImportReaders(); }
    ~DxfContourOfferTest() override {
        ModuleEngines().convertSelection = {};
        RememberedFToPolygons() = F_TO_POLYGONS{};
    }

    // Each drawing into a layer of its own, so that none asks to overwrite.
    bool Import(const std::string& text) {
        SetCurrentLayer(++layer_);
        const std::string path = root + "/drawing.dxf";
        std::ofstream(path) << text;
        return ImportFileAsKind(CurrentJob(), ImportKind::kDxf, {.path = path}, false);
    }
    // Records each call with the tolerance the conversion would read.
    void InstallEngine() {
        ModuleEngines().convertSelection = [this](int operation, std::int32_t argument) {
            calls.emplace_back(operation, argument);
            tolerances.push_back(RememberedFToPolygons().tolerance.value);
            return CONVERSION_COUNTS{};
        };
    }
    bool Asked() {
        for (const std::string& box : TakeBoxes()) {
            if (box.find(kQuestion) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    std::vector<std::pair<int, std::int32_t>> calls;
    std::vector<double> tolerances;

private:
    int layer_ = 0;
};

TEST_F(DxfContourOfferTest, ZeroWidthLinesOfferTheirContoursAsPolygons) {
    // Without the conversion, or without a zero-width line, nothing is asked.
    ASSERT_TRUE(Import(OneLine(nullptr)));
    EXPECT_FALSE(Asked());
    InstallEngine();
    ASSERT_TRUE(Import(OneLine("1")));
    EXPECT_FALSE(Asked());

    // No (the default) leaves the lines selected.
    Answer({platform::BoxAnswer::No});
    ASSERT_TRUE(Import(OneLine(nullptr)));
    EXPECT_TRUE(Asked());
    EXPECT_TRUE(calls.empty());
    EXPECT_GT(Board().banks[kSelectedBank].highestUsedLayer, 0);

    // Yes converts once at 3 mil; the user's own tolerance comes back.
    RememberedFToPolygons().tolerance = DIM_UNITS{7.0, kUnitsMil};
    Answer({platform::BoxAnswer::Yes});
    ASSERT_TRUE(Import(OneLine(nullptr)));
    EXPECT_TRUE(Asked());
    EXPECT_EQ(calls, (std::vector<std::pair<int, std::int32_t>>{{kOpFTracesToPolygons, 0}}));
    EXPECT_EQ(tolerances, std::vector<double>{3.0});
    EXPECT_EQ(RememberedFToPolygons().tolerance.value, 7.0);
}

} // namespace
} // namespace kv
