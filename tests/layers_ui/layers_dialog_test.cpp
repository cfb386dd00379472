/*
 * Exercises the Layers Table dialog in the running program with real keys and mouse clicks on
 * layers loaded from sample Gerber files. SetUp loads the files, WithDialog opens the dialog with
 * F10, runs a test's steps inside its modal loop and makes sure it closes, and the tests then read
 * the layer table. Grid rows count from 0 and layers from 1, so row n is layer n + 1 unless the
 * board layer mode is on. Menus and nested dialogs block whoever opens them, so their answers have
 * to be registered before the click that opens them.
 */
#include "../app_ui/shell_fixture.hpp"
#include "../app_ui/user_input.hpp"
#include "app/document/open_files.hpp"
#include "app/frame/frame_options.hpp"
#include "app/menus/command_ids.hpp"
#include "app/ui/controls/layer_checklists.hpp"
#include "app/ui/dialogs/folder_picker.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/walks/traversal.hpp"
#include "foundation/files/paths.hpp"
#include "foundation/layer_types.hpp"
#include "foundation/numbers/int_ranges.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "foundation/ui/colour_swatch.hpp"
#include "io/ui/import_commands.hpp"
#include "job/settings/cam_settings.hpp"
#include "layers/table/layer_names_file.hpp"
#include "layers/table/layer_runs.hpp"
#include "layers/ui/layer_colour_dialog.hpp"
#include "layers/ui/layer_path_dialog.hpp"
#include "layers/ui/layers_grid_delegate.hpp"
#include "layers/ui/layers_range_dialog.hpp"
#include "layers/ui/layers_table_commands.hpp"
#include "layers/ui/layers_table_model.hpp"
#include "layers/ui/setup_layers_dialog.hpp"
#include "sample_folder.hpp"
#include "sample_skip.hpp"
#include "script/ui/fifteen_colour_list.hpp"
#include "view/colours/layer_colors.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QImage>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace kv {

namespace {

// The order matters: the first file lands in layer 1, and the import test reads that same file
// into layer 12 and compares the two.
const char* const kEagleFiles[] = {
    "copper_top.gbr",        "copper_bottom.gbr",      "silkscreen_top.gbr",
    "silkscreen_bottom.gbr", "soldermask_top.gbr",     "soldermask_bottom.gbr",
    "solderpaste_top.gbr",   "solderpaste_bottom.gbr", "profile.gbr",
};

// Gives null whenever another window is on top, so it serves both to wait for the dialog and to
// notice that it has closed.
CSetupLayers* OpenDialog() {
    return dynamic_cast<CSetupLayers*>(TopWindow());
}

// The Layers dialog opened by F10 in the running program on eagle-newer's
// Gerber files (layers 1..9; the paste files hold nothing), driven through the window system.
class LayersDialogTest : public ShellTest {
protected:
    void SetUp() override {
        KV_SKIP_WITHOUT_SAMPLES();
        // Installed once per process, since the flag is static and the fixture is set up anew for
        // each test.
        static const bool installed = (InstallLayersTableCommands(), InstallImportCommands(), true);
        (void)installed;
        // The geometry outlives a dialog, so widths left by an earlier test would otherwise
        // replace the defaults.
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
        // Several tests work on the first six layers and would mislead if fewer had been loaded.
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
        // The key press returns only when the dialog has closed, because the dialog runs its own
        // event loop inside it. The second step therefore runs within that loop, while the first
        // is still in progress.
        user.Then(
                "main window", [] { return true; }, [this] { PressKey(Frame(), Qt::Key_F10); })
            .Then(
                "dialog", [] { return OpenDialog() != nullptr; },
                [&steps] {
                    steps(*OpenDialog());
                    // The steps may have closed the dialog themselves, for example with Enter;
                    // Escape would then reach the main window.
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
        // Eight pixels from the left edge hits the check mark or its label; the middle of so wide
        // a box could be empty space that does not toggle it.
        Click(box, QPoint(8, box.height() / 2));
        RunQueuedEvents();
    }
    static void ClickCell(CSetupLayers& dialog, int row, int column,
                          Qt::KeyboardModifiers modifiers = {}) {
        QTableView& grid = dialog.Grid();
        const QModelIndex index = grid.model()->index(row, column);
        // A row out of view has a rectangle outside the viewport, and a click there would miss the
        // grid, so the cell is scrolled in before its position is taken.
        grid.scrollTo(index);
        const QPoint at = grid.viewport()->mapTo(&dialog, grid.visualRect(index).center());
        QTest::mouseClick(dialog.windowHandle(), Qt::LeftButton, modifiers, at);
        RunQueuedEvents();
    }
    // The click makes the cell current, the typing opens its editor and Return commits the text.
    // With Ctrl as modifier the rows selected before stay selected, so the edit can act on all of
    // them.
    static void TypeIntoCell(CSetupLayers& dialog, int row, int column, const char* text,
                             Qt::KeyboardModifiers modifiers = {}) {
        ClickCell(dialog, row, column, modifiers);
        TypeText(dialog, text);
        PressKey(dialog, Qt::Key_Return);
        RunQueuedEvents();
    }
    // Rows picked with Ctrl+clicks on a count cell.
    static void SelectRows(CSetupLayers& dialog, const std::vector<int>& rows) {
        // Ctrl+click toggles a row, so a row still selected from before would be switched off by
        // its click.
        dialog.Grid().clearSelection();
        for (const int row : rows) {
            ClickCell(dialog, row, kColTraces, Qt::ControlModifier);
        }
    }
    static void ClickButton(CSetupLayers& dialog, const char* id) {
        ClickOn(*dialog.findChild<QPushButton*>(QString::fromLatin1(id)));
        RunQueuedEvents();
    }
    // The range typed into the range dialog that the button opens; the
    // dialog's title.
    static std::string TypeRange(CSetupLayers& dialog, const char* button, const char* range) {
        std::string title;
        // Registered before the button is clicked, because the click does not return until the
        // range dialog has closed. That is also why the local title can be captured by reference.
        WhenModal<CLayersRangeDialog>(dialog, [&title, range](CLayersRangeDialog& ranges) {
            title = ranges.windowTitle().toStdString();
            WaitUntilActive(ranges);
            // The typed range has to replace whatever the edit proposes, not be added to it.
            ranges.RangeEdit().selectAll();
            TypeText(ranges, range);
            PressKey(ranges, Qt::Key_Return);
            RunQueuedEvents();
            // A text that is refused can leave the range dialog open; Escape then ends it, as the
            // button's click would otherwise never return.
            if (ranges.isVisible()) {
                PressKey(ranges, Qt::Key_Escape);
            }
        });
        ClickButton(dialog, button);
        return title;
    }
    // Runs the step once the context menu shows, from the menu's own loop.
    static void WhenLayersMenuShown(QObject& owner, std::function<void(QMenu&)> step) {
        // Polls for the menu from a timer, since the code that opens a popup menu is blocked in
        // the menu's loop. The interval of 0 fires on each pass of the event loop, the menu's
        // included. Call this before the right click.
        auto* watch = new QTimer(&owner);
        QObject::connect(watch, &QTimer::timeout, [watch, step = std::move(step)] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (menu == nullptr || !menu->isVisible()) {
                return;
            }
            // Stopped before the step runs: the step handles events itself, and a further tick
            // would run it a second time. The timer is still emitting its signal here, so it is
            // deleted later and not at once.
            watch->stop();
            watch->deleteLater();
            step(*menu);
        });
        watch->start(0);
    }
    // The window manager activates a new window when it has shown it.
    static void WaitUntilActive(QWidget& window) {
        // A failed ASSERT leaves only this helper; the caller goes on after the failure is
        // recorded.
        ASSERT_TRUE(RunEventsUntil([&window] { return window.isActiveWindow(); }));
    }
    static void RightClickCell(CSetupLayers& dialog, int row, int column) {
        WaitUntilActive(dialog);
        QTableView& grid = dialog.Grid();
        grid.scrollTo(dialog.Model().index(row, column));
        const QPoint at = grid.viewport()->mapTo(
            &dialog, grid.visualRect(dialog.Model().index(row, column)).center());
        // The click is sent to the dialog's window at mapped coordinates, and returns after the
        // context menu it opens has been dealt with by the watcher.
        QTest::mouseClick(dialog.windowHandle(), Qt::RightButton, {}, at);
        RunQueuedEvents();
    }
    // The window manager gives the keyboard back to the dialog after a menu
    // or a dialog over it closed; then the right click on the row.
    static void RightClickActiveCell(CSetupLayers& dialog, int row) {
        dialog.activateWindow();
        RightClickCell(dialog, row, kColTraces);
    }
    // The item of the row's context menu chosen with the mouse.
    static void ChooseRowMenuItem(CSetupLayers& dialog, int row, int id) {
        WhenLayersMenuShown(dialog, [id](QMenu& menu) {
            for (QAction* action : menu.actions()) {
                // Items are found by the command id in their data, which does not depend on the
                // text or on the layer range shown in it.
                if (action->data().toInt() == id) {
                    Click(menu, menu.actionGeometry(action).center());
                    return;
                }
            }
            // Without the item the menu has to be closed here, or its loop would keep the right
            // click from returning.
            ADD_FAILURE() << "no item " << id;
            menu.close();
        });
        RightClickActiveCell(dialog, row);
    }
    // The next file dialog answered with the path typed over its name and
    // Enter; its title.
    static void AnswerFileDialog(CSetupLayers& dialog, const std::string& path,
                                 std::string* title) {
        // Like the other watchers this only registers the answer, so it goes before the command
        // that opens the file dialog, and the title string has to live until then.
        WhenModal<QFileDialog>(dialog, [path, title](QFileDialog& files) {
            *title = files.windowTitle().toStdString();
            WaitUntilActive(files);
            // Selects the proposed name so that the typed path replaces it.
            PressKey(Qt::Key_A, Qt::ControlModifier);
            Type(QString::fromStdString(path));
            PressKey(Qt::Key_Return);
        });
    }
    // Both ends are included, and one empty layer in the range makes the answer false.
    static bool HasData(int first, int last) {
        for (int layer = first; layer <= last; ++layer) {
            if (!LayerHasData(layer)) {
                return false;
            }
        }
        return true;
    }
};

TEST_F(LayersDialogTest, OpensWithDefaultWidthsFillingTheGridAndRowsPerLayer) {
    WithDialog([](CSetupLayers& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Layers Table");
        QTableView& grid = dialog.Grid();
        EXPECT_EQ(grid.model()->rowCount(), 255);
        // The row header counts towards the width too. The check below accepts a sum from 24
        // pixels under the grid's width up to the width itself: for a grid of 800 that is 776 to
        // 800.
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

// The grid's own size hint would show five rows.
TEST_F(LayersDialogTest, OpensTallEnoughForManyRowsWithinTheScreen) {
    WithDialog([](CSetupLayers& dialog) {
        const QTableView& grid = dialog.Grid();
        // Integer division counts whole rows only, so a row cut off at the bottom does not help to
        // reach 15.
        EXPECT_GE(grid.viewport()->height() / grid.rowHeight(0), 15);
        EXPECT_LE(dialog.frameGeometry().height(), dialog.screen()->availableGeometry().height());
    });
}

// Row 1 is layer 2. A first valid 7 makes the refusal visible: 300 does not fit a byte, and plain
// truncation would have stored 300 - 256 = 44 where the test still expects 7.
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
    // A number outside 1 to 15 goes to the opposite end and not to the nearest one: 20 is too high
    // and becomes 1, 0 is too low and becomes 15.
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
        // The state still differs from the first one, so the second V did not toggle it back.
        EXPECT_NE((LayerDesc(1).cfg.state & kLayerVisible) != 0, visible);
        // The name cell's editor took the letter.
        PressKey(dialog, Qt::Key_Escape);
        RunQueuedEvents();
    });
}

// Clicking row 5 makes layer 6 the grid's current cell, which would show up as the current layer
// if Enter took it over.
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
    // With every board number at 0 the board layer mode has a single number to list.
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
        // Switches the mode off again, so that the click in the next dialog turns it on whether or
        // not the box remembers its state.
        ClickByBoardLayer(dialog);
    });
    WritableLayerDesc(3).cfg.bnum = 3;
    WritableLayerDesc(1).cfg.bnum = 1;
    WithDialog([](CSetupLayers& dialog) {
        ClickByBoardLayer(dialog);
        RunQueuedEvents();
        QAbstractItemModel& model = *dialog.Grid().model();
        // The numbers in use are 0, 1 and 3, and the rows run without gaps from 0 to the highest,
        // which makes four. Row 2 belongs to no layer, so it reads as unused, with an empty type
        // and no pads.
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
    // This reopening takes the sizes from memory; the one after the restart has to take them from
    // the store.
    WithDialog([](CSetupLayers& dialog) {
        EXPECT_EQ(dialog.Grid().columnWidth(kColName), 211);
        EXPECT_EQ(dialog.Grid().verticalHeader()->defaultSectionSize(), 27);
    });
    Exit();
    // Clears the sizes held in memory, so that after the restart 211 and 27 can come only from
    // what Exit stored.
    LayersDialogGeometry() = {};
    ASSERT_TRUE(Start());
    WithDialog([](CSetupLayers& dialog) {
        EXPECT_EQ(dialog.Grid().columnWidth(kColName), 211);
        EXPECT_EQ(dialog.Grid().verticalHeader()->defaultSectionSize(), 27);
    });
}

TEST_F(LayersDialogTest, TypeColumnListsEveryCodeOnceAndUnknownTextResetsTheCell) {
    const QStringList& codes = LayerTypeCodeList();
    ASSERT_EQ(codes.size(), 152);
    EXPECT_EQ(codes.front(), "SIG");
    EXPECT_EQ(codes[13], "GD1");
    EXPECT_EQ(codes.back(), "PS5");
    // As many different types as codes means that no two codes share a type, and the absence of -1
    // means that each of them was recognised.
    std::set<int> types;
    for (const QString& code : codes) {
        types.insert(ParseLayerType(code.toStdString()));
    }
    EXPECT_EQ(types.size(), 152U);
    EXPECT_EQ(types.count(-1), 0U);
    WithDialog([](CSetupLayers& dialog) {
        const std::uint8_t type = LayerDesc(1).cfg.type;
        const QString code = dialog.Model().index(0, kColType).data().toString();
        ClickCell(dialog, 0, kColType);
        // The first letter opens the cell's editor, a combo box that is a child of the viewport.
        // The two letters after it complete a text that matches no code, so Return leaves both the
        // type and the shown code as they were.
        TypeText(dialog, "x");
        RunQueuedEvents();
        const auto* list = dialog.Grid().viewport()->findChild<QComboBox*>();
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->count(), 152);
        TypeText(dialog, "yz");
        PressKey(dialog, Qt::Key_Return);
        RunQueuedEvents();
        EXPECT_EQ(LayerDesc(1).cfg.type, type);
        EXPECT_EQ(dialog.Model().index(0, kColType).data().toString(), code);
        TypeIntoCell(dialog, 0, kColType, "BOL");
        EXPECT_EQ(LayerDesc(1).cfg.type, 34);
    });
}

TEST_F(LayersDialogTest, NameCellsShowTheRowsBackgrounds) {
    // Gives row 1 the look of a loaded but hidden layer; row 0 stays visible, row 3 is selected
    // below and row 40 holds no data.
    WritableLayerDesc(2).cfg.state &= static_cast<std::uint8_t>(~kLayerVisible);
    WithDialog([](CSetupLayers& dialog) {
        QTableView& grid = dialog.Grid();
        grid.selectionModel()->select(dialog.Model().index(3, 0),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // The colours down the cell's left edge, left of its text.
        const auto colours = [&](int row) {
            const QModelIndex index = dialog.Model().index(row, kColName);
            grid.scrollTo(index);
            RunQueuedEvents();
            const QImage image = grid.viewport()->grab().toImage();
            const QRect cell = grid.visualRect(index);
            // Collecting a whole column of pixels tells a hatched cell from a plain one: the
            // hatching gives two colours, a plain background one. The sets are compared exactly,
            // so a stray frame or text pixel would fail the test.
            std::set<QRgb> seen;
            for (int y = cell.top() + 1; y < cell.bottom(); ++y) {
                // The mask drops the alpha byte, which the expected colours leave out.
                seen.insert(image.pixel(cell.left() + 1, y) & 0xFFFFFFU);
            }
            return seen;
        };
        EXPECT_EQ(colours(0), (std::set<QRgb>{0xFFFFFF})) << "loaded and shown";
        EXPECT_EQ(colours(1), (std::set<QRgb>{0xFFFFFF, 0xC0C0C0})) << "loaded, hidden: hatched";
        EXPECT_EQ(colours(3), (std::set<QRgb>{0x00007F})) << "selected";
        EXPECT_EQ(colours(40), (std::set<QRgb>{0xC0C0C0})) << "empty";
    });
}

TEST_F(LayersDialogTest, StarInTheNameCellRenamesTheFollowingLayers) {
    const int top = HighestUsedLayer();
    // Every following name starts like layer 2's: each keeps its extension.
    for (int layer = 2; layer <= top; ++layer) {
        WritableLayerDesc(layer).name =
            "cam" + std::to_string(layer) + ".g" + std::to_string(layer);
    }
    WritableLayerDesc(2).name = "cam.g2";
    // The star stands for the old extension here: layer 3 goes from cam3.g3 to new.g3, and so on
    // up to the highest used layer.
    WithDialog([](CSetupLayers& dialog) { TypeIntoCell(dialog, 1, kColName, "new.*"); });
    for (int layer = 2; layer <= top; ++layer) {
        EXPECT_EQ(LayerDesc(layer).name, "new.g" + std::to_string(layer));
    }
    // Layer 3 starts otherwise now: layers 2 to the top are numbered.
    WritableLayerDesc(2).name = "old.x";
    WithDialog([](CSetupLayers& dialog) { TypeIntoCell(dialog, 1, kColName, "b.*"); });
    for (int layer = 2; layer <= top; ++layer) {
        // With differing beginnings the star becomes the layer number in at least two digits, so
        // layer 2 is b.02 and layer 3 is b.03.
        EXPECT_EQ(LayerDesc(layer).name, FormatString("b.%02d", layer));
    }
    // Layer 1 lies before the edited row and has to keep its name.
    EXPECT_NE(LayerDesc(1).name.substr(0, 2), "b.");
}

TEST_F(LayersDialogTest, ColourTypedOnASelectedRowColoursEverySelectedLayer) {
    // Neither case below produces 5, so an unselected layer 1 that got coloured by mistake would
    // be noticed.
    WritableLayerDesc(1).color = 5;
    struct Case {
        const char* typed;
        int colour;
    };
    for (const Case& c : {Case{"20", 1}, Case{"0", 15}}) {
        SCOPED_TRACE(c.typed);
        WithDialog([&c](CSetupLayers& dialog) {
            SelectRows(dialog, {1, 3});
            // The Ctrl+click adds row 2 to rows 1 and 3, which makes layers 2 to 4 the selection,
            // and the typed colour then goes to all three. A plain click would have dropped the
            // other two rows.
            TypeIntoCell(dialog, 2, kColColor, c.typed, Qt::ControlModifier);
            EXPECT_EQ(dialog.SelectedLayers(), (std::vector<int>{2, 3, 4}));
        });
        for (int layer = 2; layer <= 4; ++layer) {
            EXPECT_EQ(LayerDesc(layer).color, c.colour) << layer;
        }
        EXPECT_EQ(LayerDesc(1).color, 5);
    }
}

TEST_F(LayersDialogTest, ColourCellButtonColoursTheSelectedRows) {
    WithDialog([](CSetupLayers& dialog) {
        SelectRows(dialog, {1, 2});
        std::string title;
        // Registered first, as the click on the cell's button below blocks until the colour dialog
        // has closed.
        WhenModal<CLayerColor>(dialog, [&title](CLayerColor& colours) {
            title = colours.windowTitle().toStdString();
            WaitUntilActive(colours);
            auto& list = *colours.findChild<script::C15Colors*>(QStringLiteral("colorList"));
            // Item 6 is the seventh in the list and stands for colour 7.
            const QPoint item = list.visualItemRect(list.item(6)).center();
            QTest::mouseClick(colours.windowHandle(), Qt::LeftButton, {},
                              list.viewport()->mapTo(&colours, item));
            ClickOn(*colours.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok));
        });
        QTableView& grid = dialog.Grid();
        const QRect cell = grid.visualRect(dialog.Model().index(1, kColColor));
        // Aims at the small button inside the cell and uses no modifier, yet layer 3 is coloured
        // as well, so a click on the button has to keep the selection. The title names only the
        // layer of the clicked row.
        QTest::mouseClick(dialog.windowHandle(), Qt::LeftButton, {},
                          grid.viewport()->mapTo(&dialog, CellButtonRect(cell).center()));
        RunQueuedEvents();
        EXPECT_EQ(title, "Set Layer 2 Color");
    });
    EXPECT_EQ(LayerDesc(2).color, 7);
    EXPECT_EQ(LayerDesc(3).color, 7);
}

TEST_F(LayersDialogTest, ASelectedRowKeepsItsColourSwatch) {
    WithDialog([](CSetupLayers& dialog) {
        SelectRows(dialog, {1});
        ASSERT_EQ(dialog.SelectedLayers(), std::vector<int>{2});
        QTableView& grid = dialog.Grid();
        const QImage image = grid.viewport()->grab().toImage();
        const QRect cell = grid.visualRect(dialog.Model().index(1, kColColor));
        // Down the swatch left of the cell's button, between the selection bands.
        std::set<QRgb> seen;
        // Four pixels are left out at the top and bottom, where the selection bands run. What
        // remains has to be the layer's colour alone, without any selection colour.
        for (int y = cell.top() + 4; y < cell.bottom() - 4; ++y) {
            seen.insert(image.pixel(cell.left() + 4, y) & 0xFFFFFFU);
        }
        const QRgb colour = ColorFromColorRef(view::GetLayerColor(2)).rgb() & 0xFFFFFFU;
        EXPECT_EQ(seen, std::set<QRgb>{colour});
    });
}

TEST_F(LayersDialogTest, IconButtonsShowEveryLayerOrToggleAndPrintPrintsTheRows) {
    // With layer 2 hidden the first button has something to show, and the toggle afterwards has a
    // known state to turn back.
    WritableLayerDesc(2).cfg.state &= static_cast<std::uint8_t>(~kLayerVisible);
    const std::string path = root + "/layers.pdf";
    WithDialog([&path](CSetupLayers& dialog) {
        const auto click = [&dialog](const char* id) {
            ClickOn(*dialog.findChild<QToolButton*>(QString::fromLatin1(id)));
            RunQueuedEvents();
        };
        click("1344");
        EXPECT_NE(LayerDesc(2).cfg.state & kLayerVisible, 0);
        // Layer 200 has no data here, so the button has to reach the empty layers as well as the
        // loaded ones.
        EXPECT_NE(LayerDesc(200).cfg.state & kLayerVisible, 0);
        click("1143");
        EXPECT_EQ(LayerDesc(2).cfg.state & kLayerVisible, 0);
        EXPECT_EQ(dialog.findChild<QToolButton*>("1345")->toolTip(), "Print");
        // Hands the dialog a printer that writes a PDF file, which gets to the printing without a
        // print dialog.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(path));
        dialog.Print(printer);
    });
    const std::string pdf = Read(path);
    // A search that may match only at position 0 tests for the file's leading mark.
    ASSERT_EQ(pdf.rfind("%PDF", 0), 0U);
    // 255 rows do not fit one page.
    EXPECT_EQ(pdf.find("/Count 1\n"), std::string::npos);
}

TEST_F(LayersDialogTest, NameCellButtonNamesTheLayerAndTheNextFromChosenFiles) {
    const QString folder = QString::fromStdString(root);
    // The dialog's OK makes the files' folder current, as every file dialog
    // of the program does; the names are then relative to it.
    const CCurrentFolderScope keepFolder((root + "/").c_str());
    for (const char* name : {"a.gbr", "b.gbr"}) {
        // The files have to exist for the file dialog to accept their names; their content plays
        // no part in the naming.
        std::ofstream(root + "/" + name) << "G04*";
    }
    std::string title;
    WithDialog([&title, &folder](CSetupLayers& dialog) {
        WhenModal<QFileDialog>(dialog, [&title, &folder](QFileDialog& files) {
            title = files.windowTitle().toStdString();
            WaitUntilActive(files);
            Type(folder);
            PressKey(Qt::Key_Return);
            // The names are typed only when the folder has changed, since they are looked up in
            // the folder then shown.
            ASSERT_TRUE(RunEventsUntil([&] { return files.directory().absolutePath() == folder; }));
            // Quoted names separated by a space choose several files at once. The click was on row
            // 2, so the first goes to layer 3 and the second to the layer after it.
            Type(QStringLiteral("\"a.gbr\" \"b.gbr\""));
            PressKey(Qt::Key_Return);
        });
        QTableView& grid = dialog.Grid();
        const QRect cell = grid.visualRect(dialog.Model().index(2, kColName));
        QTest::mouseClick(dialog.windowHandle(), Qt::LeftButton, {},
                          grid.viewport()->mapTo(&dialog, CellButtonRect(cell).center()));
        RunQueuedEvents();
    });
    EXPECT_EQ(title, "Layer Name(s)");
    EXPECT_EQ(LayerDesc(3).name, "a.gbr");
    EXPECT_EQ(LayerDesc(4).name, "b.gbr");
}

// "Import Layer &Files" is File ▸ Import's "Import files using layer names":
// a name that is not a full path asks for its base folder, then the file is
// read into its layer.
TEST_F(LayersDialogTest, ImportLayerFilesReadsTheNamedVisibleLayersFromTheChosenFolder) {
    FrameOptions().fromLayersUsesCurrentDirectory = true;
    const CCurrentFolderScope keepFolder((root + "/").c_str());
    // Empties all names first, so that layer 12 is the only one left to import.
    for (int layer = 1; layer <= 255; ++layer) {
        WritableLayerDesc(layer).name.clear();
    }
    LYDESC& named = WritableLayerDesc(12);
    // A bare file name without a folder is what makes the import ask for a base folder.
    named.name = kEagleFiles[0];
    named.cfg.state |= kLayerVisible;
    const QString samples = QString::fromStdString(SampleBoardPath("eagle-newer"));
    std::string title;
    WithDialog([&title, &samples](CSetupLayers& dialog) {
        WhenModal<CSelectFolderDialog>(dialog, [&title, &samples](CSelectFolderDialog& picker) {
            title = picker.windowTitle().toStdString();
            WaitUntilActive(picker);
            ClickOn(*picker.findChild<QLineEdit*>("folderEdit"));
            PressKey(Qt::Key_A, Qt::ControlModifier);
            Type(samples);
            // An open completer popup would take the Return meant for the folder dialog.
            CloseCompleterPopup();
            PressKey(Qt::Key_Return);
        });
        ClickButton(dialog, "33021");
    });
    // The option is shared by the process, so it is switched off again before the checks.
    FrameOptions().fromLayersUsesCurrentDirectory = false;
    EXPECT_EQ(title, "Select Base Folder for Files");
    EXPECT_TRUE(LayerHasData(12));
    // Layer 1 was read from the same file in SetUp, so equal counts show that the file reached
    // layer 12 complete.
    EXPECT_EQ(GetLayerKindCounts(12, false), GetLayerKindCounts(1, false));
    EXPECT_EQ(StatusText(), "Imported from layer names (12)");
}

TEST_F(LayersDialogTest, InsertSelectionFromTheMenuPutsTheSelectedRunBeforeTheClickedRow) {
    std::vector<std::string> before;
    for (int layer = 1; layer <= 6; ++layer) {
        before.push_back(LayerDesc(layer).name);
    }
    WithDialog([](CSetupLayers& dialog) {
        // Rows 4 and 5 are layers 5 and 6; inserted before row 1 they become layers 2 and 3, and
        // the old layers 2 to 4 move on to 4 to 6.
        SelectRows(dialog, {4, 5});
        WhenLayersMenuShown(dialog, [](QMenu& menu) {
            for (QAction* action : menu.actions()) {
                if (action->data().toInt() == kCmdLayersInsertSelection) {
                    Click(menu, menu.actionGeometry(action).center());
                    return;
                }
            }
            // Closes a menu that lacks the item, so that the right click can return and the checks
            // below report the failure.
            menu.close();
        });
        RightClickCell(dialog, 1, kColTraces);
        EXPECT_TRUE(dialog.SelectedLayers().empty());
    });
    const std::vector<std::string> expected{before[0], before[4], before[5],
                                            before[1], before[2], before[3]};
    for (int layer = 1; layer <= 6; ++layer) {
        EXPECT_EQ(LayerDesc(layer).name, expected[static_cast<std::size_t>(layer - 1)]) << layer;
    }
}

TEST_F(LayersDialogTest, MovingTheSelectionRefusesBadRangesAndSelectsTheDestinations) {
    WithDialog([this](CSetupLayers& dialog) {
        dialog.Grid().clearSelection();
        ClickButton(dialog, "1357");
        EXPECT_EQ(LastErrorText(), "You need to select one or more layers first");
        // Three layers are too many for a swap and set the size of the ranges refused below.
        SelectRows(dialog, {0, 1, 2});
        ClickButton(dialog, "1355");
        EXPECT_EQ(LastErrorText(), "You need to select one or two layers to swap");
        // Two places cannot take three layers, so this range fails on its size before anything
        // moves.
        EXPECT_EQ(TypeRange(dialog, "1357", "20-21"), "Transfer Selected Layers To");
        EXPECT_EQ(LastErrorText(), "Destination range 20-21 is too small");
        // A single number is the start of the destination: 254 with three layers would reach 256,
        // one past the last layer.
        EXPECT_EQ(TypeRange(dialog, "1357", "254"), "Transfer Selected Layers To");
        EXPECT_EQ(LastErrorText(), "Destination range 254-256 exceeds limits");
        // Copying layers 1 to 3 to 2 onwards would write to 2 to 4, and layers 2 and 3 would be
        // source and destination at once.
        EXPECT_EQ(TypeRange(dialog, "1356", "2"), "Replicate Selected Layers To");
        EXPECT_EQ(LastErrorText(), "Cannot replicate. Source and destination overlap");
        // Drops earlier messages, so that the one box counted below belongs to the invalid text.
        boxes.clear();
        TypeRange(dialog, "1357", "x");
        ASSERT_EQ(boxes.size(), 1U);
        EXPECT_EQ(boxes[0], "x is not a valid layer range.\nEnter a range (l or l-m)\nWhere l and "
                            "m are numbers between 1 and 255");
        // None of the refusals may have moved anything, so the three layers still have their data
        // where they were.
        EXPECT_TRUE(HasData(1, 3));
        TypeRange(dialog, "1357", "20");
        EXPECT_TRUE(HasData(20, 22));
        EXPECT_FALSE(LayerHasData(1));
        EXPECT_EQ(dialog.SelectedLayers(), (std::vector<int>{20, 21, 22}));
        // A click beside the controls deselects every row.
        QTest::mouseClick(dialog.windowHandle(), Qt::LeftButton, {}, QPoint(2, 2));
        EXPECT_TRUE(dialog.SelectedLayers().empty());
        // Row 19 is layer 20, filled by the transfer, while layer 1 is empty since then. Swapping
        // the two brings the data back to layer 1 and leaves 20 empty.
        SelectRows(dialog, {19});
        EXPECT_EQ(TypeRange(dialog, "1355", "1"), "Swap Layer 20 With");
        EXPECT_TRUE(LayerHasData(1));
        EXPECT_FALSE(LayerHasData(20));
    });
}

TEST_F(LayersDialogTest, PathNeedsASelectionAndStripsTheSelectedNames) {
    WritableLayerDesc(1).name = "/some/folder/one.gbr";
    WritableLayerDesc(2).name = "/some/folder/two.gbr";
    // Layer 3 has the same folder but is not selected, so it shows that only selected names are
    // changed.
    WritableLayerDesc(3).name = "/some/folder/three.gbr";
    WithDialog([](CSetupLayers& dialog) {
        dialog.Grid().clearSelection();
        ClickButton(dialog, "1358");
        EXPECT_EQ(LastErrorText(), "Error 93:\nNo layers selected");
        SelectRows(dialog, {0, 1});
        std::string title;
        WhenModal<CF10DlgOnPath>(dialog, [&title](CF10DlgOnPath& path) {
            title = path.windowTitle().toStdString();
            WaitUntilActive(path);
            // Return accepts the path dialog with its initial settings, which take the folder off
            // and keep the file name.
            PressKey(path, Qt::Key_Return);
        });
        ClickButton(dialog, "1358");
        EXPECT_EQ(title, "Manipulate layer name for selected layers");
    });
    EXPECT_EQ(LayerDesc(1).name, "one.gbr");
    EXPECT_EQ(LayerDesc(2).name, "two.gbr");
    EXPECT_EQ(LayerDesc(3).name, "/some/folder/three.gbr");
}

TEST_F(LayersDialogTest, ContextMenuOffersTheRowsRunAndSelectsTheRow) {
    std::vector<std::string> items;
    WithDialog([&items](CSetupLayers& dialog) {
        dialog.Grid().clearSelection();
        WhenLayersMenuShown(dialog, [&items](QMenu& menu) {
            QAction* select = nullptr;
            for (QAction* action : menu.actions()) {
                if (!action->isSeparator()) {
                    // Collects the texts in menu order with a mark on disabled items; separators
                    // are left out, so the positions checked below count real items.
                    items.push_back(action->text().toStdString() +
                                    (action->isEnabled() ? "" : " (off)"));
                }
                if (action->data().toInt() == kCmdLayersRowSelect) {
                    select = action;
                }
            }
            Click(menu, menu.actionGeometry(select).center());
        });
        RightClickCell(dialog, 0, kColTraces);
        EXPECT_EQ(dialog.SelectedLayers(), (std::vector<int>{1}));
    });
    // The move items show the unbroken run of loaded layers that starts at the clicked one. That
    // run begins at layer 1, so there is no room to move it up and that item is off.
    const std::string run = " " + FormatIntRange(LoadedRunFrom(1));
    ASSERT_GE(items.size(), 7U);
    EXPECT_EQ(items[0], "&Select");
    EXPECT_EQ(items[1], "&Deselect");
    EXPECT_EQ(items[2], "&Visible");
    EXPECT_EQ(items[5], "Move &Up" + run + " (off)");
    EXPECT_EQ(items[6], "Move D&own" + run);
    EXPECT_NE(items[7], "&Insert Selection") << "no row was selected";
}

TEST_F(LayersDialogTest, LargerFontIsChosenFromTheMenuAndShownWhenReopened) {
    // The setting is stored as a byte, and starting from 0 makes the menu item unchecked when it
    // is looked at.
    CamSettings().Set(settings::kLayersTableLargerFont, std::uint8_t{0});
    WithDialog([](CSetupLayers& dialog) {
        WhenLayersMenuShown(dialog, [](QMenu& menu) {
            for (QAction* action : menu.actions()) {
                if (action->data().toInt() == kCmdLayersLargerFont) {
                    EXPECT_FALSE(action->isChecked());
                    Click(menu, menu.actionGeometry(action).center());
                    return;
                }
            }
            menu.close();
        });
        RightClickCell(dialog, 0, kColName);
        // Below message level 1 the information goes to the status bar.
        EXPECT_EQ(StatusText(),
                  "You need to close this dialog and re-open for changes to take effect");
        // The open dialog keeps its font; only the setting has changed, and the next opening shows
        // it.
        EXPECT_FALSE(dialog.Grid().font().bold());
    });
    EXPECT_EQ(CamSettings().Get(settings::kLayersTableLargerFont), 1);
    WithDialog([](CSetupLayers& dialog) {
        EXPECT_TRUE(dialog.Grid().font().bold());
        EXPECT_EQ(dialog.Grid().font().pointSize(), 10);
    });
    CamSettings().Set(settings::kLayersTableLargerFont, std::uint8_t{0});
}

TEST_F(LayersDialogTest, NamesFileIsStoredAndLoadedAndTypesGuessedFromTheMenu) {
    const std::string stored = root + "/stored.txt";
    const std::string typed = root + "/typed.txt";
    const std::string names = LayerNamesText();
    std::string storeTitle;
    WithDialog([&](CSetupLayers& dialog) {
        // The answer to the file dialog is registered before the menu item that opens it is
        // chosen.
        AnswerFileDialog(dialog, stored, &storeTitle);
        ChooseRowMenuItem(dialog, 0, kCmdStoreLayerNames);
    });
    EXPECT_EQ(storeTitle, "Store Layer Names");
    std::string written = Read(stored);
    // Written as text files are here, with CR LF.
    std::erase(written, '\r');
    EXPECT_EQ(written, names);

    // Changes a name after storing, so that loading the file has something to put back.
    WritableLayerDesc(1).name = "renamed.gbr";
    // The second line has spaces around its bracket, which the reader has to accept and leave out
    // of the name.
    std::ofstream(typed) << "1) board.GBL\r\n2   )  board.GTL\r\n";
    std::string loadTitle;
    WithDialog([&](CSetupLayers& dialog) {
        AnswerFileDialog(dialog, stored, &loadTitle);
        ChooseRowMenuItem(dialog, 0, kCmdLoadLayerNames);
        EXPECT_EQ(LayerNamesText(), names);
        AnswerFileDialog(dialog, typed, &loadTitle);
        ChooseRowMenuItem(dialog, 0, kCmdLoadLayerNames);
        // The rows show the names at once.
        EXPECT_EQ(dialog.Model().index(1, kColName).data().toString(), "board.GTL");
        // The types are guessed from the names just loaded: the ending GBL gives layer 1 type 6
        // and GTL gives layer 2 type 5.
        ChooseRowMenuItem(dialog, 0, kCmdGuessLayerTypes);
    });
    EXPECT_EQ(loadTitle, "Load Layer Names");
    EXPECT_EQ(LayerDesc(1).cfg.type, 6);
    EXPECT_EQ(LayerDesc(2).cfg.type, 5);
}

TEST_F(LayersDialogTest, SetupViaIsOfferedOnViaRowsOnlyAndAsksTheSpan) {
    // Makes layer 3 the row on which the via item is expected; row 1, layer 2, is asked as well to
    // show that the item is missing there.
    WritableLayerDesc(3).cfg.type = 3;
    std::vector<int> offered;
    std::string title;
    WithDialog([&](CSetupLayers& dialog) {
        for (const int row : {1, 2}) {
            WhenLayersMenuShown(dialog, [&offered, row](QMenu& menu) {
                for (const QAction* action : menu.actions()) {
                    if (action->data().toInt() == kCmdLayersSetupVia) {
                        // Records the layer number and not the row, so the expected list holds 3
                        // for row 2.
                        offered.push_back(row + 1);
                    }
                }
                menu.close();
            });
            RightClickActiveCell(dialog, row);
        }
        // Escape leaves the span unset, as only the opening of the dialog and its title are of
        // interest.
        WhenModal<CLayersListDialog>(dialog, [&title](CLayersListDialog& span) {
            title = span.windowTitle().toStdString();
            WaitUntilActive(span);
            PressKey(Qt::Key_Escape);
        });
        ChooseRowMenuItem(dialog, 2, kCmdLayersSetupVia);
    });
    EXPECT_EQ(offered, (std::vector<int>{3}));
    EXPECT_EQ(title, "Pick range of board layers");
}

TEST_F(LayersDialogTest, PerLayerPaintCommandsOfTheMenuActOnTheClickedRow) {
    // If layer 3 were current, the test could not tell a command that acts on the clicked row from
    // one that acts on the current layer.
    ASSERT_NE(CurrentLayer(), 3);
    WritableLayerDesc(3).cfg.state |= kLayerNegative;
    // The conversion paints the board outline under the layer.
    WritableLayerDesc(7).cfg.type = kBoardOutlineLayerType;
    std::vector<bool> offered;
    WithDialog([&offered](CSetupLayers& dialog) {
        for (const int row : {0, 2}) {
            WhenLayersMenuShown(dialog, [&offered](QMenu& menu) {
                for (const QAction* action : menu.actions()) {
                    if (action->data().toInt() == kCmdConvertCurrentLayer) {
                        // Row 0 is expected to give false and row 2, the negative layer 3, true:
                        // the item follows the row under the mouse.
                        offered.push_back(action->isEnabled());
                    }
                }
                menu.close();
            });
            RightClickActiveCell(dialog, row);
        }
        ChooseRowMenuItem(dialog, 2, kCmdConvertCurrentLayer);
    });
    EXPECT_EQ(offered, (std::vector<bool>{false, true}));
    // The conversion clears the negative flag; on failure the status text is printed to tell why
    // it did not run.
    EXPECT_EQ(LayerDesc(3).cfg.state & kLayerNegative, 0) << StatusText();
}

TEST_F(LayersDialogTest, CurrentCellIsFramedInItsLayersColour) {
    WithDialog([](CSetupLayers& dialog) {
        ClickCell(dialog, 0, kColTraces);
        QTableView& grid = dialog.Grid();
        const QImage image = grid.viewport()->grab().toImage();
        const QColor colour = ColorFromColorRef(view::GetLayerColor(1));
        const auto edge = [&](int row) {
            const QRect cell = grid.visualRect(dialog.Model().index(row, kColTraces));
            // One pixel in from the left edge, at half height, falls on the frame of the current
            // cell and clear of its number. In the row below, the same spot must not have the
            // colour.
            return image.pixelColor(cell.left() + 1, cell.center().y());
        };
        EXPECT_EQ(edge(0), colour);
        EXPECT_NE(edge(1), colour);
    });
}

} // namespace

} // namespace kv
