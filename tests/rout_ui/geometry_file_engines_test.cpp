// The scripts' geometry-file hooks over the real geometry file.
#include "../rout/rout_fixture.hpp"
#include "app/document/module_engines.hpp"
#include "board/layers/layer_sets.hpp"
#include "rout/geometry_file.hpp"
#include "rout/ui/geometry_file_engines.hpp"
#include "view/selection/selection_job_state.hpp"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace kv {

namespace {

// Exercises the three geometry-file hooks of the shared ModuleEngines table, which the constructor
// installs and the destructor empties again so that they don't stay behind for other tests. A
// flash on layer 1 is written to a temporary file and read back into layer 2, and the texts of
// both layers must match. The picked element is then filled in by hand and described.
class GeometryFileEnginesTest : public RoutTest {
protected:
    GeometryFileEnginesTest() { InstallGeometryFileEngines(); }
    ~GeometryFileEnginesTest() override {
        ModuleEngines().readGeometryFile = {};
        ModuleEngines().writeGeometryFile = {};
        ModuleEngines().pickedElementGeometryRecord = {};
    }
};

TEST_F(GeometryFileEnginesTest, ScriptsWriteReadAndDescribeThroughTheHooks) {
    AddFlashes(Group(1, 1, kFlash, DCode(10, false)), {{1000000, 2000000}});
    const std::string path =
        (std::filesystem::temp_directory_path() / "kv-geometry-engines.txt").string();
    ASSERT_TRUE(ModuleEngines().writeGeometryFile(path, "1"));
    // The read hook takes no layer, so the current layer is switched first to keep the copy apart
    // from the original.
    SetCurrentLayer(2);
    ASSERT_TRUE(ModuleEngines().readGeometryFile(path));
    std::filesystem::remove(path);
    SetLayerFlagBits(2, true, kLayerVisible);
    EXPECT_EQ(GeometryFileText(SingleLayerSet(2)), GeometryFileText(SingleLayerSet(1)));

    ELEMENT_REC& picked = view::PickedElement(job());
    picked.kind = kFlash;
    picked.dcode = DCode(10, false);
    picked.point = {1000000, 2000000};
    // The coordinates 1000000 and 2000000 appear in the text as X1 and Y2.
    EXPECT_EQ(ModuleEngines().pickedElementGeometryRecord(), "Pad, D10, X1, Y2");
}

} // namespace

} // namespace kv
