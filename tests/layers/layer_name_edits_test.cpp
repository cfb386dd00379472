/*
 * Exercises edits of layer names: the rename with a star, the path operations and naming layers
 * from a list of files. Load puts data and names on the shared board, one operation runs, and
 * Names reads back a range of layers. Most of those ranges reach past the layers that should
 * change, so a write too far shows up. PathOperationResult works on plain strings and is checked
 * without a board, while the other calls write the layer descriptors.
 */
#include "board/edit/work_banks.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "layers/table/layer_name_edits.hpp"
#include "paint_board.hpp"
#include "recording_layer_table.hpp"

#include <string>
#include <utility>
#include <vector>

namespace kv {

namespace {

// Loaded layers with the given names, the rest empty and unnamed.
class LayerNameEditsTest : public PaintBoardTest {
protected:
    RecordingLayerTable table;

    static void Load(const std::vector<std::pair<int, const char*>>& named) {
        for (const auto& [layer, name] : named) {
            // A name alone is not enough: the star rename ends at the highest used layer, so named
            // layers need data too.
            Stack(layer, kUnselectedBank, {1});
            WritableLayerDesc(layer).name = name;
        }
        RecountBankTopLayers(kBoardBanks);
    }
    static std::vector<std::string> Names(int first, int last) {
        std::vector<std::string> names;
        for (int layer = first; layer <= last; ++layer) {
            names.push_back(LayerDesc(layer).name);
        }
        return names;
    }
    using Texts = std::vector<std::string>;
};

TEST_F(LayerNameEditsTest, StarKeepsEachExtensionWhenEveryFollowingNameStartsAlike) {
    Load({{2, "other.gtl"}, {3, "board.gtl"}, {4, "board.gbl"}, {5, "board-x.gto"}});
    // The names from layer 3 on all begin with "board", and "board-x.gto" counts as well, so the
    // star stands for each layer's own extension. Layer 2 lies below the start and its other name
    // does not matter.
    EXPECT_TRUE(RenameLayersWithWildcard(3, "new.*"));
    EXPECT_EQ(Names(2, 6), (Texts{"other.gtl", "new.gtl", "new.gbl", "new.gto", ""}));
}

TEST_F(LayerNameEditsTest, StarNumbersTheExtensionsWhenANameStartsOtherwise) {
    // Layer 5 is empty and unnamed: it is renamed as well.
    Load({{3, "board.gtl"}, {4, "board.gbl"}, {6, "top.gto"}});
    // "top.gto" on layer 6 breaks the common start, so the star becomes the layer number in two
    // digits, 3 giving "03". Layer 7 is past the highest used layer and stays unnamed.
    EXPECT_TRUE(RenameLayersWithWildcard(3, "new.*"));
    EXPECT_EQ(Names(3, 7), (Texts{"new.03", "new.04", "new.05", "new.06", ""}));
}

TEST_F(LayerNameEditsTest, OtherTextsAndTheHighestLayerAreNoStarRename) {
    Load({{3, "board.gtl"}, {4, "board.gbl"}});
    EXPECT_FALSE(RenameLayersWithWildcard(3, "new.gtl"));
    EXPECT_FALSE(RenameLayersWithWildcard(3, "new"));
    EXPECT_FALSE(RenameLayersWithWildcard(4, "new.*")) << "no layer after the highest used";
    EXPECT_EQ(Names(3, 4), (Texts{"board.gtl", "board.gbl"}));
    // A refused rename must not leave a macro statement behind either.
    EXPECT_TRUE(table.statements.statements.empty());
}

TEST_F(LayerNameEditsTest, PathOperationsTreatBothSeparatorsAlike) {
    struct Case {
        const char* name;
        LayerPathOperation operation;
        const char* result;
    };
    // The folders are compared without regard to case: "/Work/Sub/top.gbr" loses "/Work/" and
    // keeps "Sub/top.gbr". "/jobs/ab/" does not match "/jobs/a/", because the closing separator is
    // part of the comparison.
    const Case cases[] = {
        {"/jobs/a/top.gbr", LayerPathOperation::StripPath, "top.gbr"},
        {"C:\\cam\\top.gbr", LayerPathOperation::StripPath, "top.gbr"},
        {"/Work/Sub/top.gbr", LayerPathOperation::RelativeToCurrent, "Sub/top.gbr"},
        {"\\work\\top.gbr", LayerPathOperation::RelativeToCurrent, "top.gbr"},
        {"/elsewhere/top.gbr", LayerPathOperation::RelativeToCurrent, "/elsewhere/top.gbr"},
        {"/jobs/a/top.gbr", LayerPathOperation::RelativeToJob, "top.gbr"},
        {"/jobs/ab/top.gbr", LayerPathOperation::RelativeToJob, "/jobs/ab/top.gbr"},
        {"top.gbr", LayerPathOperation::FullPath, "/jobs/a/top.gbr"},
        {"/abs/top.gbr", LayerPathOperation::FullPath, "/abs/top.gbr"},
        {"\\abs\\top.gbr", LayerPathOperation::FullPath, "\\abs\\top.gbr"},
        {"C:\\top.gbr", LayerPathOperation::FullPath, "C:\\top.gbr"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PathOperationResult(c.name, c.operation, "/work/", "/jobs/a/"), c.result);
    }
}

TEST_F(LayerNameEditsTest, PathOperationChangesNamedLayersOnly) {
    Load({{1, "/jobs/a/top.gbr"}, {2, "bottom.gbr"}});
    EXPECT_TRUE(ApplyPathOperation(1, LayerPathOperation::StripPath, "/work/", "/jobs/a/"));
    // False because the name has no path to strip and so stays the same.
    EXPECT_FALSE(ApplyPathOperation(2, LayerPathOperation::StripPath, "/work/", "/jobs/a/"));
    // An unnamed layer must not end up with the bare job folder as its name.
    EXPECT_FALSE(ApplyPathOperation(3, LayerPathOperation::FullPath, "/work/", "/jobs/a/"));
    EXPECT_EQ(Names(1, 3), (Texts{"top.gbr", "bottom.gbr", ""}));
}

TEST_F(LayerNameEditsTest, ChosenFilesNameFollowingLayersUpToTheLast) {
    const std::vector<std::string> paths{"/work/a.gtl", "/other/b.gbl", "/work/c.gto"};
    EXPECT_EQ(NameLayersFromFiles(7, paths, "/work/"), 3);
    EXPECT_EQ(Names(7, 9), (Texts{"a.gtl", "/other/b.gbl", "c.gto"}));
    // Layers 254 and 255 take the first two paths. The third has no layer left, so the count
    // returned is 2.
    EXPECT_EQ(NameLayersFromFiles(254, paths, "/work/"), 2);
    EXPECT_EQ(Names(254, 255), (Texts{"a.gtl", "/other/b.gbl"}));
}

} // namespace

} // namespace kv
