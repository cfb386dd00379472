// The board's settings questions answered from the program's settings record
// once InstallSettingsServices has run, and what the board does with them.
#include "board/store/board_services.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_services.hpp"

#include <gtest/gtest.h>
#include <span>

namespace kv {

namespace {

using namespace settings;

// Puts the record behind the board's settings questions for one test. Going back, the services are
// removed and the record restored before layers 3 and 7, which the last test changes, are set up
// anew; in another order they would take their defaults from the test's settings.
class RecordSettingsAnswers : public ::testing::Test {
protected:
    RecordSettingsAnswers() { InstallSettingsServices(); }
    ~RecordSettingsAnswers() override {
        SetBoardSettingsServices(nullptr);
        CamSettings() = saved_;
        for (const int layer : {3, 7}) {
            InitLayerDescriptor(layer);
        }
    }

private:
    CAM_SETTINGS saved_ = CamSettings();
};

TEST_F(RecordSettingsAnswers, AnswersFollowTheRecordAsItChanges) {
    CAM_SETTINGS& record = CamSettings();
    // The same object is asked before and after each change, which shows that answers are read
    // from the record at the call and not kept from installation.
    BoardSettingsServices& answers = BoardSettingsService();
    EXPECT_FALSE(answers.DropLayerPathOnImport());
    record.Set(kDropLayerFolder, std::uint8_t{1});
    EXPECT_TRUE(answers.DropLayerPathOnImport());

    EXPECT_EQ(answers.LayerTypeColor(9), 7);
    EXPECT_EQ(answers.LayerTypeColor(150), 1);
    record.Block(kLayerTypeColors)[9] = 11;
    EXPECT_EQ(answers.LayerTypeColor(9), 11);
    // Types 255 and -1 have no colour of their own and give 0 instead of reading outside the
    // table.
    EXPECT_EQ(answers.LayerTypeColor(255), 0);
    EXPECT_EQ(answers.LayerTypeColor(-1), 0);

    record.Set(kPaletteColors, 0x000080U);
    // Palette entries are four bytes apart, so colour 15 lies 60 bytes behind colour 0. Colour 16
    // has a field of its own, and 17 is past the palette and gives 0.
    record.SetU32(kPaletteColors.offset + 4 * 15, 0x00FF00U);
    record.Set(kPaletteColor16, 0x123456U);
    EXPECT_EQ(answers.PaletteColor(0), 0x000080U);
    EXPECT_EQ(answers.PaletteColor(15), 0x00FF00U);
    EXPECT_EQ(answers.PaletteColor(16), 0x123456U);
    EXPECT_EQ(answers.PaletteColor(17), 0U);

    record.Set(kDrillImportFirstDCode, 700);
    EXPECT_EQ(answers.ToolDCodeStart(), 700);
}

// Factory formats are those the board assumes without settings; each answer
// then follows its own bytes.
TEST_F(RecordSettingsAnswers, NumberFormatsComeFromTheirOwnBytes) {
    CAM_SETTINGS& record = CamSettings();
    BoardSettingsServices& answers = BoardSettingsService();
    // This plain object answers as the board does with no settings installed.
    BoardSettingsServices defaults;
    const auto same = [](SETTINGS_NUMBER_FORMAT a, SETTINGS_NUMBER_FORMAT b) {
        return a.flags == b.flags && a.integers == b.integers && a.decimals == b.decimals;
    };
    const NumberFormatUse uses[] = {NumberFormatUse::GerberImport, NumberFormatUse::GerberExport,
                                    NumberFormatUse::DrillImport, NumberFormatUse::DrillExport};
    for (const NumberFormatUse use : uses) {
        EXPECT_TRUE(same(answers.NumberFormat(use), defaults.NumberFormat(use)));
    }
    // The drill export format is the live NC export block's, from its byte 2.
    const std::span<std::uint8_t> bytes[] = {record.Block({0x18A, 3}), record.Block({0x1CD, 3}),
                                             record.Block({0x076, 3}),
                                             record.NcExportFormat().subspan(2, 3)};
    // The spans stand in the order of the uses, and each holds flags, integers and decimals. The
    // integers run from 3 to 6, so an answer taken from another use's bytes would show.
    for (std::size_t i = 0; i < std::size(uses); ++i) {
        bytes[i][0] = 0x07;
        bytes[i][1] = static_cast<std::uint8_t>(3 + i);
        bytes[i][2] = 6;
        const SETTINGS_NUMBER_FORMAT format = answers.NumberFormat(uses[i]);
        EXPECT_EQ(format.flags, 0x07) << i;
        EXPECT_EQ(format.integers, 3 + i) << i;
        EXPECT_EQ(format.decimals, 6) << i;
    }
}

TEST_F(RecordSettingsAnswers, ALayerColourOutsideThePaletteIsColourOne) {
    CAM_SETTINGS& record = CamSettings();
    const auto colors = record.Block(kLayerColorMap);
    colors[3] = 12;
    colors[4] = 0;
    colors[5] = 16;
    colors[255] = 15;
    BoardSettingsServices& answers = BoardSettingsService();
    // Colours 1 to 15 are valid for a layer; 0 and 16 fall back to 1, and so does layer 256, which
    // is past the map.
    EXPECT_EQ(answers.DefaultLayerColor(3), 12);
    EXPECT_EQ(answers.DefaultLayerColor(4), 1);
    EXPECT_EQ(answers.DefaultLayerColor(5), 1);
    EXPECT_EQ(answers.DefaultLayerColor(255), 15);
    EXPECT_EQ(answers.DefaultLayerColor(256), 1);
}

TEST_F(RecordSettingsAnswers, TheBoardNamesAndColoursLayersFromTheRecord) {
    CAM_SETTINGS& record = CamSettings();
    record.Block(kLayerColorMap)[3] = 12;
    record.Block(kLayerTypeColors)[2] = 6;
    record.Set(kDropLayerFolder, std::uint8_t{1});

    // The descriptor takes its colour from the map when it is set up, so the record has to be
    // changed first.
    InitLayerDescriptor(3);
    LYDESC& desc = WritableLayerDesc(3);
    EXPECT_EQ(desc.color, 12);
    EXPECT_TRUE(IsLayerDescriptorDefault(desc, 3));
    SetLayerName(desc, "gerber/drill/holes.dri");
    EXPECT_EQ(desc.name, "holes.dri");
    // A freshly set up layer 3 counts as type 2, hence the 6 stored for that type above.
    SetLayerColorByType(desc);
    EXPECT_EQ(desc.color, 6);

    record.Set(kPaletteColors, 0U);
    for (int index = 1; index <= 15; ++index) {
        // 0x101010 * 15 is 0xF0F0F0, a light grey far from the colour asked for below.
        record.SetU32(kPaletteColors.offset + 4 * static_cast<std::size_t>(index), 0x101010U * 15);
    }
    record.SetU32(kPaletteColors.offset + 4 * 7, 0x0000FEU);
    // No entry equals 0x0000FF, so the nearest must be found: entry 7 is 0x0000FE, one step away.
    SetLayerColorFromRGB(WritableLayerDesc(7), 0x0000FFU);
    EXPECT_EQ(LayerDesc(7).color, 7);
}

} // namespace

} // namespace kv
