/*
 * Saves, loads and applies the table that gives each layer type a colour, and checks the side
 * effects of each step. The colours live in the global CAM settings, which the tests change
 * through Colors() and the fixture puts back at the end. Recording doubles note the job change
 * notices and the macro statements, so a test can tell a completed command from one that stopped
 * early. LoadLayerTypeColorMap throws on a bad line, while the automation call returns false and
 * leaves the error text.
 */
#include "board/store/board_services.hpp"
#include "board/store/document_services.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/files/text_files.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"
#include "job/settings/settings_services.hpp"
#include "layers/colours/type_color_map.hpp"
#include "paint_board.hpp"
#include "recording_layer_table.hpp"

#include <array>
#include <filesystem>
#include <fstream>
#include <span>
#include <sstream>
#include <stdexcept>
#include <stdlib.h>
#include <string>

namespace kv {

namespace {

class JobChangeNotes : public DocumentServices {
public:
    void NotifyJobChanged(bool layersChanged, bool visibleChanged) override {
        notes.push_back({layersChanged, visibleChanged});
    }
    // One entry per notice in order of arrival: layersChanged, then visibleChanged.
    std::vector<std::array<bool, 2>> notes;
};

class TypeColorMapTest : public PaintBoardTest {
protected:
    TypeColorMapTest() {
        // mkdtemp writes the unique name over the X characters in place, so the pattern must be a
        // writable buffer.
        std::string pattern =
            (std::filesystem::temp_directory_path() / "kv-typemap-XXXXXX").string();
        folder = mkdtemp(pattern.data());
        path = folder + "/map.txt";
        SetDocumentServices(&document);
        SetBoardSettingsServices(&boardSettings_);
    }
    ~TypeColorMapTest() override {
        // The services are registered by pointer to members of this fixture, so they are taken out
        // before those members are destroyed.
        SetBoardSettingsServices(nullptr);
        SetDocumentServices(nullptr);
        CamSettings() = savedSettings_;
        std::filesystem::remove_all(folder);
    }

    // A view into the global settings, not a copy: writing through it changes the colours in use.
    static std::span<std::uint8_t> Colors() {
        return CamSettings().Block(settings::kLayerTypeColors);
    }
    static std::string ReadFile(const std::string& name) {
        std::ifstream file(name, std::ios::binary);
        std::ostringstream bytes;
        bytes << file.rdbuf();
        return bytes.str();
    }
    void WriteMap(const std::string& text) const { std::ofstream(path, std::ios::binary) << text; }

    RecordingLayerTable table;
    JobChangeNotes document;
    std::string folder;
    std::string path;

private:
    // Copied before the constructor body and any test code run, so the destructor can restore the
    // colours a test has changed.
    CAM_SETTINGS savedSettings_ = CamSettings();
    RecordBoardSettings boardSettings_{CamSettings()};
};

TEST_F(TypeColorMapTest, TheSavedMapIsTheGoldenTextAndReadsBack) {
    Colors()[5] = 4;
    Colors()[149] = 15;
    ASSERT_TRUE(SaveLayerTypeColorMap(path));
    EXPECT_EQ(StatusText(), "Saved to \"" + path + "\"");
    EXPECT_EQ(ReadFile(path),
              WithCrLfLineEnds(ReadFile(KV_TEST_DATA_DIR "/layers/type_color_map.txt")));
    const std::array<std::uint8_t, 255> saved = [] {
        std::array<std::uint8_t, 255> copy{};
        std::copy(Colors().begin(), Colors().end(), copy.begin());
        return copy;
    }();
    // Overwrites the types that the map file has to bring back; the full comparison below would
    // show one that was not restored.
    for (const int type : {0, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 34, 36, 139, 148, 149}) {
        Colors()[static_cast<std::size_t>(type)] = 1;
    }
    Colors()[40] = 9;
    EXPECT_TRUE(LoadLayerTypeColorMap(path));
    EXPECT_EQ(Colors()[40], 9) << "a type without a keyword keeps its index";
    // Loading leaves type 40 alone, so its old value is put back by hand before the whole block is
    // compared.
    Colors()[40] = saved[40];
    EXPECT_TRUE(std::equal(saved.begin(), saved.end(), Colors().begin()));
    EXPECT_EQ(StatusText(), "Restored from \"" + path + "\"");
    // Saving and loading together leave one notice and one statement, and the statement carries
    // the load code.
    EXPECT_EQ(document.notes, (std::vector<std::array<bool, 2>>{{false, false}}));
    ASSERT_EQ(table.statements.statements.size(), 1U);
    EXPECT_EQ(table.statements.statements[0].code, kMacroLoadLayerTypeToColorMap);
}

TEST_F(TypeColorMapTest, ABadLineStopsTheReadKeepingTheLinesBefore) {
    // The colours 0 and 16 lie outside the range, "Copper" is no keyword, case matters, the equals
    // sign is required, and a blank line is an error too.
    for (const char* bad : {"Signal=0", "Signal=16", "Copper=3", "signal=3", "Drill 7", ""}) {
        Colors()[2] = 1;
        Colors()[0] = 1;
        // The blanks before the equals sign are accepted, so Drill (type 2) becomes 7. Signal
        // (type 0) must stay 1, as the read never gets to the last line.
        WriteMap(std::string("Drill  =7\r\n") + bad + "\r\nSignal=5\r\n");
        try {
            LoadLayerTypeColorMap(path);
            ADD_FAILURE() << bad;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), std::string("Invalid line: ") + bad);
        }
        EXPECT_EQ(Colors()[2], 7) << bad;
        EXPECT_EQ(Colors()[0], 1) << bad;
    }
    // The file still holds the last case, the blank line, so nothing follows the colon in the
    // error text.
    EXPECT_FALSE(AutomationLoadLayerTypeToColorMap(path));
    EXPECT_EQ(LastErrorText(), "Invalid line: ");
    // Drill's colour did change, yet a read that stops early sends no notice.
    EXPECT_TRUE(document.notes.empty());
}

TEST_F(TypeColorMapTest, AFileThatCannotBeOpenedIsErrorTwentyFive) {
    // Cleared first, so that an error left from earlier cannot satisfy the check.
    SetLastErrorNumber(kErrNone);
    EXPECT_FALSE(AutomationLoadLayerTypeToColorMap(folder + "/missing.txt"));
    EXPECT_EQ(LastErrorNumber(), kErrFileAccess);
    EXPECT_FALSE(SaveLayerTypeColorMap(folder + "/no/such/map.txt"));
    EXPECT_EQ(LastErrorNumber(), kErrFileAccess);
    EXPECT_TRUE(document.notes.empty());
}

TEST_F(TypeColorMapTest, LayersWithDataTakeTheColourOfTheirType) {
    // Layers 3 and 4 get the same type, but only layer 3 is given content, so layer 4 must keep
    // its colour 2.
    Stack(3, kUnselectedBank, {1});
    SetLayerType(3, 5);
    SetLayerType(4, 5);
    WritableLayerDesc(4).color = 2;
    Colors()[5] = 12;
    SetLayerColorsFromLayerType();
    EXPECT_EQ(LayerDesc(3).color, 12);
    EXPECT_EQ(LayerDesc(4).color, 2);
    EXPECT_EQ(document.notes, (std::vector<std::array<bool, 2>>{{true, true}}));
    ASSERT_EQ(table.statements.statements.size(), 1U);
    EXPECT_EQ(table.statements.statements[0].code, kMacroSetLayerColorsFromLayerType);
}

} // namespace

} // namespace kv
