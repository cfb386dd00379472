// The AOI menu's run-length output in the real main window, chosen with the
// mouse and answered with the keyboard; the files read back by a decoder of
// the test's own.
#include "../app_ui/shell_fixture.hpp"
#include "../app_ui/user_input.hpp"
#include "app/menus/command_ids.hpp"
#include "board/walks/board_layer_order.hpp"
#include "foundation/numbers/database_units.hpp"
#include "io/ui/aoi_commands.hpp"
#include "kicad_copper_open.hpp"
#include "raster/raster_context.hpp"
#include "sample_skip.hpp"
#include "view/overlays/view_frame.hpp"

#include <QDir>
#include <QListWidget>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {

namespace {

namespace fs = std::filesystem;

// Reads text from the offset up to the next zero byte. The offset must lie within the file.
std::string HeaderField(const std::string& file, std::size_t offset) {
    return std::string(file.c_str() + offset);
}

// The columns of an ".rle" file, each its pixels from the bottom.
std::vector<std::vector<bool>> DecodeRleColumns(const std::string& file) {
    // The column height stands as decimal text at offset 152, and the column data begins after the
    // first 512 bytes.
    const auto height = static_cast<std::size_t>(std::stoul(HeaderField(file, 152)));
    std::vector<std::vector<bool>> columns;
    std::size_t at = 512;
    // Reading past the end yields 255, the same value that closes a column, so a truncated last
    // column ends the run loop instead of reading on.
    const auto next = [&]() -> int {
        return at < file.size() ? static_cast<std::uint8_t>(file[at++]) : 255;
    };
    while (at < file.size()) {
        // The first byte of a column says how many further copies follow it: 0 means one column, 2
        // means three.
        const int repeat = next();
        std::vector<bool> column(height, false);
        std::size_t y = 0;
        bool set = false;
        // Runs alternate in colour, starting with clear. With height 10 the bytes 2, 3, 4, 255
        // give three equal columns of 3 clear, 4 set and 3 clear pixels. A count of 0 only
        // switches the colour, so 254, 0, 46 makes one run of 300.
        for (int count = next(); count != 255; count = next()) {
            for (int i = 0; i < count && y < height; ++i) {
                column[y++] = set;
            }
            set = !set;
        }
        // A column may close early; the rest takes the colour whose turn it is. After 3, 255 at
        // height 10 the upper 7 pixels are set. A clear rest needs no work, as the column starts
        // out all clear.
        while (set && y < height) {
            column[y++] = true;
        }
        columns.insert(columns.end(), static_cast<std::size_t>(repeat) + 1, column);
    }
    return columns;
}

class AoiMenuTest : public ShellTest {
protected:
    AoiMenuTest() {
        // The static makes the registration happen once per process, although the fixture is built
        // anew for each test.
        static const bool installed = (InstallAoiCommands(), true);
        (void)installed;
        // EXPECT and not ASSERT, because ASSERT returns from the function and cannot be used in a
        // constructor.
        EXPECT_TRUE(Start());
        SetMessageLevel(1);
        // The steps send real mouse and key input, which needs the window on the screen first.
        EXPECT_TRUE(RunEventsUntil([this] { return Frame().windowHandle()->isExposed(); }));
    }

    // The actions to click from the menu bar down to the command, the command itself last.
    std::vector<QAction*> AoiPath(int id) {
        return MenuPathTo(*Frame().menuBar(), Frame().Commands().Find(id));
    }
};

TEST_F(AoiMenuTest, RunLengthFilesOfThePickedLayersReadBackAsTheirBoardLayersRender) {
    KV_SKIP_WITHOUT_SAMPLES();
    ASSERT_NO_FATAL_FAILURE(OpenOlderKicadCopperLayers(FileMenu()));
    const QString start = QDir::currentPath();
    // No output folder is entered in the sheet; the files are looked for in root, so root is made
    // the current folder before the output runs.
    QDir::setCurrent(QString::fromStdString(root));

    const std::vector<QAction*> path = AoiPath(kCmdAoiRleOutput);
    ASSERT_EQ(path.size(), 2U);
    const std::vector<QAction*> iniPath = AoiPath(kCmdCamtekIni);
    ASSERT_EQ(iniPath.size(), 3U);
    bool enabled = false;
    UserSteps steps;
    AddMenuChoiceSteps(steps, *Frame().menuBar(), path);
    steps
        .Then(
            "the sheet",
            [] {
                return TopWindow() != nullptr &&
                       TopWindow()->windowTitle() == "D.U.D. Ozizadazarode";
            },
            [&] {
                // Noted while the sheet is open and checked after the steps have run.
                enabled = path.back()->isEnabled() && iniPath.back()->isEnabled();
                // Every layer picked on the Layer Selection page, then OK.
                auto* list = TopWindow()->findChild<QListWidget*>(QStringLiteral("sources"));
                ASSERT_NE(list, nullptr);
                // The click gives the list the keyboard focus, without which Ctrl+A would not
                // reach it.
                ClickOn(*list);
                PressKey(Qt::Key_A, Qt::ControlModifier);
                PressKey(Qt::Key_Return);
            })
        .Then("the files written", [] { return TopWindow() == nullptr; }, {});
    ASSERT_EQ(steps.Run(), "");
    QDir::setCurrent(start);
    EXPECT_TRUE(enabled);
    EXPECT_EQ(Pane(1), "Done");

    int files = 0;
    for (const auto& entry : fs::directory_iterator(root)) {
        if (entry.path().extension() != ".rle") {
            continue;
        }
        ++files;
        const std::string file = Read(entry.path().string());
        EXPECT_EQ(HeaderField(file, 0), "AOI RLE/Brisvel");
        EXPECT_EQ(HeaderField(file, 112), MetricDatabase() ? "MM" : "INCHES");
        EXPECT_EQ(HeaderField(file, 136), MetricDatabase() ? "100" : "1000");
        // The number of the board layer follows the first six characters of this field.
        const int boardLayer = std::stoi(HeaderField(file, 88).substr(6));
        const std::vector<std::vector<bool>> columns = DecodeRleColumns(file);

        // That board layer alone, as the rasteriser draws it.
        SetCurrentBoardLayer(boardLayer);
        const lRECT& frame = view::TheFrame().rect;
        // The frame clips the rendering only if it has an area. An empty one is passed as null, so
        // that the picture is fitted to the layers alone.
        const bool clip = frame.maxx > frame.minx && frame.maxy > frame.miny;
        view::RASTER_CONTEXT context(view::RASTER_AREA_OPTIONS{
            .fitToLayers = true, .resolution = 1.0, .clip = clip ? &frame : nullptr});
        ASSERT_EQ(context.Render(), 1);
        const view::RASTER_BUFFER& raster = context.Raster();
        // The raster has one row more than the file's columns have pixels; its last row is not
        // compared.
        const auto height = static_cast<std::uint32_t>(raster.Rows() - 1);
        // The file holds the padded width, so the columns that pad the raster are compared as
        // well.
        ASSERT_EQ(columns.size(), raster.PaddedWidth()) << entry.path();
        std::vector<bool> expected(height);
        for (std::uint32_t x = 0; x < columns.size(); ++x) {
            for (std::uint32_t y = 0; y < height; ++y) {
                // Decoded columns count from the bottom and raster rows from the top. At height 5,
                // y = 0 is compared with row 4 and y = 4 with row 0.
                expected[y] = raster.GetPixel(x, height - 1 - y);
            }
            ASSERT_TRUE(columns[x] == expected) << entry.path() << " column " << x;
        }
        SetCurrentBoardLayer(0);
    }
    // Without this the test would pass if no .rle file had been written, since the loop would have
    // compared nothing.
    EXPECT_GE(files, 1);
}

} // namespace

} // namespace kv
