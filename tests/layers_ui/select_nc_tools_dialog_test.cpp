/*
 * Drives the command that selects elements by their drill tool, from the menu choice to the
 * changed selection. The fixture defines tools and their D-codes, flashes drills into the selected
 * and unselected banks on two layers, and adds a step-and-repeat level. The test then reads the
 * dialog's rows, clicks the first one and presses the select button. The outcome is checked on the
 * board itself, by counting the records in the selected bank per layer.
 */
#include "app/menus/command_ids.hpp"
#include "board/dcodes/aperture_shape.hpp"
#include "board/elements/element_adding.hpp"
#include "board/job.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/tables/nc_tool_table.hpp"
#include "layers/ui/nc_tools_list.hpp"
#include "layers/ui/select_nc_tools_dialog.hpp"
#include "shell_fixture.hpp"
#include "user_input.hpp"

#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {

namespace {

// Tool 3 drilled twice on layer 1 and once, selected, on layer 2; tool 4
// once on layer 2; the job stepped 2 x 3.
class SelectNcToolsTest : public ShellTest {
protected:
    SelectNcToolsTest() {
        static const bool installed = (InstallSelectNcToolsCommand(), true);
        (void)installed;
        EXPECT_TRUE(Start());
        Frame().activateWindow();
        EXPECT_TRUE(RunEventsUntil([&] { return Frame().isActiveWindow(); }));
        // Codes come before drills, since Drill looks up the index of a D-code that must already
        // have its shape.
        DrillCode(20, {3, 800, kToolPlated, {}});
        DrillCode(21, {4, 1200, kToolNonPlated, {}});
        Drill(kUnselectedBank, 1, 20, 2);
        Drill(kSelectedBank, 2, 20, 1);
        Drill(kUnselectedBank, 2, 21, 1);
        for (const int layer : {1, 2}) {
            SetLayerFlagBits(layer, true, kLayerVisible);
        }
        // The highest used layer is set by hand in both banks to 2, the higher of the two layers
        // drilled.
        Board().banks[kUnselectedBank].highestUsedLayer = 2;
        Board().banks[kSelectedBank].highestUsedLayer = 2;
        CurrentJob().stepRepeat.levels.push_back({2, 3, 100000, 100000, {0, 0}});
    }

    // Ties a D-code to a tool: the tool goes into the job's table, and a shape made from the same
    // definition is stored under the number.
    void DrillCode(std::int32_t number, const NC_TOOL_DEF& def) {
        DefineNCTool(CurrentJob().board.tools, *CurrentJob().board.dcodes, def);
        DC_SHAPE shape;
        MakeNShapeFromTool(def, shape);
        CurrentJob().board.dcodes->SetDCodeShape(number, shape);
    }
    // Flashes lie 5000 units apart in x, with y set by the layer: two on layer 1 land at (0, 5000)
    // and (5000, 5000).
    void Drill(std::uint32_t bank, int layer, std::int32_t dcode, int count) {
        OpenRegion({bank, layer, 1}, kFlash, CurrentJob().board.dcodes->GetDCodeIndex(dcode));
        for (int i = 0; i < count; ++i) {
            AddFlashElement({i * 5000, layer * 5000});
        }
    }
    // Walks sublayers, their regions and the regions' records, counting records of any kind. A
    // layer without sublayers gives 0.
    static int SelectedRecords(int layer) {
        int count = 0;
        for (const SUBLAYER* s = Board().banks[kSelectedBank].entries[std::size_t(layer)].first;
             s != nullptr; s = s->next) {
            for (const REGION* r = s->chain; r != nullptr; r = r->next) {
                for (const ELEMENT_RECORD* e = r->records; e != nullptr; e = e->next) {
                    ++count;
                }
            }
        }
        return count;
    }
};

// Chosen from the Select menu: each tool once with its summed count times
// the six copies; "&Select" on tool 3 selects its three drills on both
// layers and nothing else.
TEST_F(SelectNcToolsTest, TheChosenToolsElementsBecomeTheSelection) {
    std::vector<std::string> rows;
    std::string layers;
    UserSteps steps;
    ASSERT_TRUE(AddCommandChoiceSteps(steps, kCmdSelectByToolNumber));
    steps.Then(
        "the dialog", [] { return dynamic_cast<CSelectNcTools*>(TopWindow()) != nullptr; },
        [&rows, &layers] {
            QWidget& dialog = *TopWindow();
            auto* list = dialog.findChild<NcToolsListCtrl*>("1332");
            for (int row = 0; row < list->topLevelItemCount(); ++row) {
                rows.push_back(list->topLevelItem(row)->text(0).toStdString() + " " +
                               list->topLevelItem(row)->text(3).toStdString());
            }
            layers = dialog.findChild<QLabel*>("1116")->text().toStdString();
            // The item rectangle is in viewport coordinates, so the click goes to the viewport and
            // not to the list widget.
            const QRect first = list->visualItemRect(list->topLevelItem(0));
            Click(*list->viewport(), first.center());
            for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
                // The button's text keeps its mnemonic marker, so the ampersand is part of the
                // match.
                if (button->text() == QStringLiteral("&Select")) {
                    ClickOn(*button);
                }
            }
        });
    ASSERT_EQ(steps.Run(), "");
    // Tool 3 has 2 + 1 drills in both banks, times 2 x 3 copies makes 18; tool 4 has 1, which
    // makes 6.
    EXPECT_EQ(rows, (std::vector<std::string>{"T3 18", "T4 6"}));
    EXPECT_NE(layers.find('1'), std::string::npos);
    EXPECT_NE(layers.find('2'), std::string::npos);
    EXPECT_EQ(SelectedRecords(1), 2);
    // Tool 3's drill was selected from the start; a count of 2 would mean that tool 4's drill had
    // been taken as well.
    EXPECT_EQ(SelectedRecords(2), 1);
}

} // namespace

} // namespace kv
