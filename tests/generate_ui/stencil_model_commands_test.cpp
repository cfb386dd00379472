/*
 * Exercises loading, saving and applying stencil models through the commands a user would run,
 * with file dialogs answered from preset values. Each case writes model files into a temporary
 * folder, points the chooser at them, and then checks the process-wide StencilModelState together
 * with the status and box texts. The fixture installs the chooser and the metric units before a
 * case and clears the model state, the chooser and the folder after it. Model files are made from
 * HomebaseText, so a loaded model has the same geometry as the pads that SelectedPair places.
 */
#include "../board/command_board.hpp"
#include "board/store/board_database.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/numbers/units.hpp"
#include "generate/stencil/stencil_definition.hpp"
#include "generate/ui/stencil_model_commands.hpp"
#include "units_fixture.hpp"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {
namespace {

// The model chooser's answers, set by the test.
class ChooserAnswers : public FileServices {
public:
    std::vector<std::string> BrowseFiles(const FileBrowseRequest&) override { return files; }
    std::string BrowseFolder(const std::string&, const std::string&) override { return folder; }

    // Handed back whatever the request says, for opening and saving alike. An empty list stands
    // for a cancelled dialog.
    std::vector<std::string> files;
    std::string folder;
};

// Metric units of 10 nm; pad pairs of 1 x 0.6 mm, 2 mm apart.
class StencilModelCommandsTest : public CommandBoardTest {
protected:
    // The shape must be entered in the table before its index can be looked up, and the folder
    // must exist before Write opens a stream in it.
    StencilModelCommandsTest() {
        // Lengths are written with the display units' name.
        units.Use(kUnitsMm, ResolutionFactor());
        // A plain pointer to a member is registered here, so the destructor has to withdraw it
        // before the chooser is destroyed.
        SetFileServices(&chooser);
        dcodes().SetDCodeShape(20, MakeShape(kShapeRect, mm(1), mm(0.6)));
        pad = dcodes().GetDCodeIndex(20);
        std::filesystem::create_directories(folder);
    }
    ~StencilModelCommandsTest() override {
        // The model state outlives the fixture, so a model left here would be the current one in
        // the next case.
        StencilModelState() = {};
        SetFileServices(nullptr);
        std::filesystem::remove_all(folder);
    }

    static std::int32_t mm(double v) { return RoundToInt(v * UnitsToDatabaseFactor(kUnitsMm)); }

    void SelectedPair(lPOINT at) const {
        Pad({kSelectedBank, 1, 1}, at, pad);
        Pad({kSelectedBank, 1, 1}, at + lPOINT{mm(2), 0}, pad);
    }

    // A homebase model of the pair, as its definition text.
    std::string HomebaseText() const {
        // The landings repeat the size and the 2 mm spacing of SelectedPair, with the first at the
        // origin. Changing one without the other would stop the model from fitting the selected
        // pads.
        STENCIL_MODEL model(kStencilHomebase);
        const DC_SHAPE shape = MakeShape(kShapeRect, mm(1), mm(0.6));
        model.pattern.landings.emplace_back(lPOINT{0, 0}, shape, nullptr);
        model.pattern.landings.emplace_back(lPOINT{mm(2), 0}, shape, nullptr);
        model.dimensions = {"0.2mm", "0.6mm", "", "", ""};
        return WriteStencilDefinition(model);
    }

    std::string Write(const std::string& name, const std::string& text) const {
        const std::string path = folder + name;
        // The stream is a temporary that closes at the end of the statement, so the text is on
        // disk before the path is returned.
        std::ofstream(path) << text;
        return path;
    }

    DisplayUnitsScope units;
    ChooserAnswers chooser;
    // Ends in a slash, because file names are appended to it directly and lastFolder is compared
    // with it as it stands.
    const std::string folder =
        (std::filesystem::temp_directory_path() / "kv_stencil_models/").string();
    std::uint32_t pad = 0;
};

TEST_F(StencilModelCommandsTest, LoadingReplacesTheCurrentModelOnlyWhenItReads) {
    StencilModelState().current = std::make_unique<STENCIL_MODEL>(kStencilWindows);
    // Kept as a bare address to compare identity: a failed load must leave this very object in
    // place, not an equal copy. It is not used once a load succeeds, as the object is then
    // replaced.
    const STENCIL_MODEL* before = StencilModelState().current.get();
    // Cancelled.
    EXPECT_FALSE(LoadStencilModel());
    EXPECT_EQ(StencilModelState().current.get(), before);
    // Not a model.
    chooser.files = {Write("bad.stmod", "Some text")};
    EXPECT_FALSE(LoadStencilModel());
    EXPECT_EQ(StencilModelState().current.get(), before);
    ASSERT_FALSE(platform.BoxTexts().empty());
    EXPECT_EQ(platform.BoxTexts().back(), "bad: Not stencil model file");
    // A model.
    chooser.files = {Write("pair.stmod", HomebaseText())};
    EXPECT_TRUE(LoadStencilModel());
    ASSERT_NE(StencilModelState().current, nullptr);
    EXPECT_EQ(StencilModelState().current->kind, kStencilHomebase);
    EXPECT_EQ(platform.StatusText(), "Model loaded from " + folder + "pair.stmod");
    EXPECT_EQ(StencilModelState().lastFolder, folder);

    // Saved again, the same text (in lines ending in CR LF).
    chooser.files = {folder + "saved.stmod"};
    // Writing the loaded model and comparing it with the original text shows that a load followed
    // by a save loses nothing.
    SaveStencilModel();
    std::ifstream saved(folder + "saved.stmod");
    std::string text((std::istreambuf_iterator<char>(saved)), {});
    std::erase(text, '\r');
    EXPECT_EQ(text, HomebaseText());
}

TEST_F(StencilModelCommandsTest, ALoadedModelGoesOnEveryRepeatOfItsPads) {
    chooser.files = {Write("pair.stmod", HomebaseText())};
    ASSERT_TRUE(LoadStencilModel());
    SelectedPair({0, 0});
    SelectedPair({mm(10), mm(5)});
    // Counts the places where the model fitted: four selected pads form two pairs, so the result
    // is 2.
    EXPECT_EQ(UseExistingStencilModel(), 2);
    EXPECT_NE(StencilModelState().current, nullptr);
}

TEST_F(StencilModelCommandsTest, ALibraryIsAppliedAndLeavesNoCurrentModel) {
    Write("pair.stmod", HomebaseText());
    chooser.folder = folder;
    // The chooser lists the folder's models by name.
    SelectedPair({0, 0});
    SelectedPair({mm(10), mm(5)});
    StencilModelState().current = std::make_unique<STENCIL_MODEL>(kStencilWindows);
    // Counts polygons rather than pairs: two pairs with two openings apiece give 4, where applying
    // a loaded model to the same selection gives 2.
    EXPECT_EQ(ConvertStencilLibrary(), 4);
    EXPECT_EQ(platform.StatusText(), "4 polygons generated");
    EXPECT_EQ(StencilModelState().current, nullptr);

    // With its one model file gone the folder is an empty library, which is reported by -1 and a
    // box rather than by a count of 0.
    std::filesystem::remove(folder + "pair.stmod");
    EXPECT_EQ(ConvertStencilLibrary(), -1);
    ASSERT_FALSE(platform.BoxTexts().empty());
    EXPECT_EQ(platform.BoxTexts().back(), "No stencil models found");
}

} // namespace
} // namespace kv
