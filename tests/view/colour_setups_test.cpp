/*
 * Takes the colour settings through saving as default, comparing, going back and a round trip
 * through a file. Each test changes layer colours or palette entries directly, calls a setup
 * function, and then reads the colours, the status text and the counted change notes. Palette,
 * settings and both services are global, so the fixture sets them before each test and puts them
 * back or unhooks them afterwards.
 */
#include "board/job.hpp"
#include "board/store/document_services.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "job/settings/cam_settings.hpp"
#include "recorded_statements.hpp"
#include "scratch_fixture.hpp"
#include "view/colours/colour_setups.hpp"
#include "view/colours/layer_colors.hpp"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>

namespace kv::view {

namespace {

class CountingDocument : public DocumentServices {
public:
    void NotifyJobChanged(bool layersChanged, bool visibleChanged) override {
        // A note with both flags set adds 1 and one with any other flags adds 100, so an expected
        // total of 1 or 2 proves the flags as well as the number of notes.
        notes += layersChanged && visibleChanged ? 1 : 100;
    }
    int notes = 0;
};

// A fresh job on the factory palette, the settings and the palette put back
// afterwards, and the job's change notes and statements counted.
class ColourSetupsTest : public ScratchTest {
protected:
    ColourSetupsTest() {
        SetMessageLevel(1);
        CurrentPalette() = FactoryPalette();
        SetDocumentServices(&document);
        SetFileServices(&statements);
    }
    ~ColourSetupsTest() override {
        // Both services point at members of this fixture, so they are unhooked here, before those
        // members are destroyed.
        SetDocumentServices(nullptr);
        SetFileServices(nullptr);
        CurrentPalette() = savedPalette_;
        CamSettings() = savedSettings_;
    }

    JobScope scope;
    CountingDocument document;
    RecordedMacroStatements statements;

private:
    // Member initialisers run before the constructor body, so this copy holds the palette from
    // before the factory one is put in.
    PALETTE savedPalette_ = CurrentPalette();
    CAM_SETTINGS savedSettings_ = CamSettings();
};

TEST_F(ColourSetupsTest, DefaultAfterSavingAsDefaultChangesNothing) {
    SetLayerColor(WritableLayerDesc(4), 13);
    CurrentPalette()[2] = 0x102030;
    SaveColorsAsDefault();
    EXPECT_EQ(StatusText(), "Current color settings saved as default");
    // False compares with the saved default and true with the factory setup, which layer 4 and
    // palette entry 2 no longer match.
    EXPECT_FALSE(ColorSetupDiffers(false));
    EXPECT_TRUE(ColorSetupDiffers(true));
    SetColorsToDefault();
    EXPECT_EQ(document.notes, 0);
    EXPECT_EQ(LayerDesc(4).color, 13);
    EXPECT_EQ(CurrentPalette()[2], 0x102030U);
}

TEST_F(ColourSetupsTest, TheDefaultAndTheFactorySetupGoBackToTheLayers) {
    const std::uint8_t saved = LayerDesc(4).color;
    SaveColorsAsDefault();
    // Whatever the starting colour is, this one differs: 13 becomes 12 and anything else becomes
    // 13.
    SetLayerColor(WritableLayerDesc(4), saved == 13 ? 12 : 13);
    EXPECT_TRUE(ColorSetupDiffers(false));
    SetColorsToDefault();
    EXPECT_EQ(LayerDesc(4).color, saved);
    EXPECT_EQ(document.notes, 1);

    SetLayerColor(WritableLayerDesc(9), 3);
    CurrentPalette()[7] = 0x010203;
    SaveColorsAsDefault();
    EXPECT_TRUE(ColorSetupDiffers(true));
    RestoreFactoryColors();
    EXPECT_EQ(LayerDesc(9).color, FactoryLayerColorIndex(9));
    EXPECT_EQ(CurrentPalette(), FactoryPalette());
    EXPECT_FALSE(ColorSetupDiffers(true));
    // The default saved above differed from the factory setup, so this holds only if going back to
    // the factory setup brings the default along.
    EXPECT_FALSE(ColorSetupDiffers(false));
    EXPECT_EQ(document.notes, 2);
}

TEST_F(ColourSetupsTest, AColoursFileSavedIsRestoredAndRecorded) {
    const std::string path = root + "/colours.txt";
    SetLayerColor(WritableLayerDesc(6), 11);
    ASSERT_TRUE(ColorsSetupFile(false, path));
    EXPECT_EQ(StatusText(), "Current color settings saved to: '" + path + "'");
    SetLayerColor(WritableLayerDesc(6), 2);
    ASSERT_TRUE(ColorsSetupFile(true, path));
    EXPECT_EQ(LayerDesc(6).color, 11);
    EXPECT_EQ(document.notes, 1);
    EXPECT_EQ(StatusText(), "Current color settings restored from: '" + path + "'");
    // One statement comes from saving and one from restoring, so index 1 is the restore.
    ASSERT_EQ(statements.statements.size(), 2U);
    EXPECT_EQ(statements.statements[1].code, kMacroColorsSetup);
    EXPECT_EQ(statements.statements[1].arguments, (MacroArguments{true, path}));

    // Without this the success text of the restore above could still be there and be found below.
    ClearStatusText();
    EXPECT_FALSE(ColorsSetupFile(true, root + "/missing.txt"));
    EXPECT_EQ(LayerDesc(6).color, 11);
    EXPECT_EQ(StatusText().find("Current color settings"), std::string::npos);
}

} // namespace

} // namespace kv::view
