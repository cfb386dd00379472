#include "../app_ui/shell_fixture.hpp"
#include "../app_ui/user_input.hpp"
#include "app/document/open_files.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "layers/ui/layers_table_commands.hpp"
#include "layers/ui/layers_table_model.hpp"
#include "layers/ui/setup_layers_dialog.hpp"
#include "sample_folder.hpp"
#include "sample_skip.hpp"

#include <QCheckBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {

namespace {

const char* const kEagleFiles[] = {
    "copper_top.gbr",        "copper_bottom.gbr",      "silkscreen_top.gbr",
    "silkscreen_bottom.gbr", "soldermask_top.gbr",     "soldermask_bottom.gbr",
    "solderpaste_top.gbr",   "solderpaste_bottom.gbr", "profile.gbr",
};

CSetupLayers* OpenDialog() {
    return dynamic_cast<CSetupLayers*>(TopWindow());
}

// The Layers dialog opened by F10 in the running program on eagle-newer's
// Gerber files (layers 1..9; the paste files hold nothing), driven through the window system.
class LayersDialogTest : public ShellTest {
protected:
    void SetUp() override {
        KV_SKIP_WITHOUT_SAMPLES();
        static const bool installed = (InstallLayersTableCommands(), true);
        (void)installed;
        LayersDialogGeometry() = {};
        ASSERT_TRUE(Start());
        Frame().resize(1000, 800);
        Frame().activateWindow();
        ASSERT_TRUE(RunEventsUntil([&] { return Frame().isActiveWindow(); }));
        std::vector<std::string> paths;
        for (const char* file : kEagleFiles) {
            paths.push_back(SampleBoardPath(std::string("eagle-newer/") + file));
        }
        ASSERT_TRUE(OpenChosenFiles(paths));
        ASSERT_GE(HighestUsedLayer(), 6);
        RunQueuedEvents();
    }
    void TearDown() override { LayersDialogGeometry() = {}; }

    // F10 in the main window, the steps in the dialog's own loop, then the
    // dialog gone.
    void WithDialog(const std::function<void(CSetupLayers&)>& steps) {
        // The window manager gives the keyboard back to the main window.
        Frame().activateWindow();
        ASSERT_TRUE(RunEventsUntil([&] { return Frame().isActiveWindow(); }));
        UserSteps user;
        user.Then(
                "main window", [] { return true; }, [this] { PressKey(Frame(), Qt::Key_F10); })
            .Then(
                "dialog", [] { return OpenDialog() != nullptr; },
                [&steps] {
                    steps(*OpenDialog());
                    if (OpenDialog() != nullptr) {
                        PressKey(Qt::Key_Escape);
                    }
                })
            .Then(
                "closed", [] { return OpenDialog() == nullptr; }, [] {});
        EXPECT_EQ(user.Run(), "");
    }

    // On the box itself: the check box spans the dialog's width.
    static void ClickByBoardLayer(CSetupLayers& dialog) {
        const QCheckBox& box = *dialog.findChild<QCheckBox*>("1852");
        Click(box, QPoint(8, box.height() / 2));
        RunQueuedEvents();
    }
    static void ClickCell(CSetupLayers& dialog, int row, int column,
                          Qt::KeyboardModifiers modifiers = {}) {
        QTableView& grid = dialog.Grid();
        const QModelIndex index = grid.model()->index(row, column);
        grid.scrollTo(index);
        const QPoint at = grid.viewport()->mapTo(&dialog, grid.visualRect(index).center());
        QTest::mouseClick(dialog.windowHandle(), Qt::LeftButton, modifiers, at);
        RunQueuedEvents();
    }
    static void TypeIntoCell(CSetupLayers& dialog, int row, int column, const char* text,
                             Qt::KeyboardModifiers modifiers = {}) {
        ClickCell(dialog, row, column, modifiers);
        TypeText(dialog, text);
        PressKey(dialog, Qt::Key_Return);
        RunQueuedEvents();
    }
};

TEST_F(LayersDialogTest, OpensWithDefaultWidthsFillingTheGridAndRowsPerLayer) {
    WithDialog([](CSetupLayers& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Layers Table");
        QTableView& grid = dialog.Grid();
        EXPECT_EQ(grid.model()->rowCount(), 255);
        int sum = grid.verticalHeader()->width();
        for (int column = 0; column < kLayersColumnCount; ++column) {
            sum += grid.columnWidth(column);
        }
        // Each of the twelve widths rounds on its own.
        EXPECT_NEAR(sum, grid.width() - 12, 12);
        EXPECT_EQ(grid.model()->headerData(0, Qt::Vertical).toInt(), 1);
        EXPECT_EQ(grid.model()->index(0, kColName).data().toString().toStdString(),
                  LayerDesc(1).name);
    });
}

TEST_F(LayersDialogTest, BoardLayerCellRefusesValuesOutsideAByte) {
    WithDialog([](CSetupLayers& dialog) {
        TypeIntoCell(dialog, 1, kColBoardLayer, "7");
        EXPECT_EQ(LayerDesc(2).cfg.bnum, 7);
        TypeIntoCell(dialog, 1, kColBoardLayer, "300");
        EXPECT_EQ(dialog.Grid().model()->index(1, kColBoardLayer).data().toInt(), 7);
        EXPECT_EQ(LayerDesc(2).cfg.bnum, 7);
    });
}

TEST_F(LayersDialogTest, ColourTypedIsClamped) {
    struct Case {
        const char* typed;
        int colour;
    };
    for (const Case& c : {Case{"20", 1}, Case{"0", 15}}) {
        SCOPED_TRACE(c.typed);
        WithDialog([&c](CSetupLayers& dialog) {
            TypeIntoCell(dialog, 2, kColColor, c.typed);
            EXPECT_EQ(LayerDesc(3).color, c.colour);
        });
    }
}

TEST_F(LayersDialogTest, LetterVTypesInTheNameColumnAndTogglesVisibilityElsewhere) {
    WithDialog([](CSetupLayers& dialog) {
        const bool visible = (LayerDesc(1).cfg.state & kLayerVisible) != 0;
        ClickCell(dialog, 0, kColTraces);
        PressKey(dialog, Qt::Key_V);
        RunQueuedEvents();
        EXPECT_NE((LayerDesc(1).cfg.state & kLayerVisible) != 0, visible);
        ClickCell(dialog, 0, kColName);
        PressKey(dialog, Qt::Key_V);
        RunQueuedEvents();
        EXPECT_NE((LayerDesc(1).cfg.state & kLayerVisible) != 0, visible);
        // The name cell's editor took the letter.
        PressKey(dialog, Qt::Key_Escape);
        RunQueuedEvents();
    });
}

TEST_F(LayersDialogTest, EnterClosesWithoutChangingTheCurrentLayer) {
    SetCurrentLayer(2);
    WithDialog([](CSetupLayers& dialog) {
        ClickCell(dialog, 5, kColTraces);
        PressKey(dialog, Qt::Key_Return);
        RunQueuedEvents();
    });
    EXPECT_EQ(CurrentLayer(), 2);
}

TEST_F(LayersDialogTest, BoardLayerModeShowsOneRowForNumberZeroAndUnusedNumbers) {
    for (int layer = 1; layer <= 255; ++layer) {
        WritableLayerDesc(layer).cfg.bnum = 0;
    }
    WithDialog([](CSetupLayers& dialog) {
        ClickByBoardLayer(dialog);
        RunQueuedEvents();
        QAbstractItemModel& model = *dialog.Grid().model();
        ASSERT_EQ(model.rowCount(), 1);
        EXPECT_EQ(model.headerData(0, Qt::Vertical).toInt(), 0);
        EXPECT_TRUE(dialog.Grid().isColumnHidden(kColBoardLayer));
        ClickByBoardLayer(dialog);
    });
    WritableLayerDesc(3).cfg.bnum = 3;
    WritableLayerDesc(1).cfg.bnum = 1;
    WithDialog([](CSetupLayers& dialog) {
        ClickByBoardLayer(dialog);
        RunQueuedEvents();
        QAbstractItemModel& model = *dialog.Grid().model();
        ASSERT_EQ(model.rowCount(), 4);
        EXPECT_EQ(model.index(2, kColName).data().toString(), "<Unused>");
        EXPECT_EQ(model.index(2, kColType).data().toString(), "");
        EXPECT_EQ(model.index(2, kColPads).data().toInt(), 0);
        ClickByBoardLayer(dialog);
    });
}

TEST_F(LayersDialogTest, WidthsAndRowHeightSurviveClosingAndTheStore) {
    WithDialog([](CSetupLayers& dialog) {
        dialog.Grid().setColumnWidth(kColName, 211);
        dialog.Grid().verticalHeader()->setDefaultSectionSize(27);
    });
    WithDialog([](CSetupLayers& dialog) {
        EXPECT_EQ(dialog.Grid().columnWidth(kColName), 211);
        EXPECT_EQ(dialog.Grid().verticalHeader()->defaultSectionSize(), 27);
    });
    Exit();
    LayersDialogGeometry() = {};
    ASSERT_TRUE(Start());
    WithDialog([](CSetupLayers& dialog) {
        EXPECT_EQ(dialog.Grid().columnWidth(kColName), 211);
        EXPECT_EQ(dialog.Grid().verticalHeader()->defaultSectionSize(), 27);
    });
}

} // namespace

} // namespace kv
