/*
 * Exercises the layer page and the options page of the tool dialogs inside a real property sheet,
 * using keys and mouse clicks. Each test opens a sheet with a page in a certain mode, lets a
 * callback inspect and operate it, and then checks what was written to the caller's options byte,
 * the remembered layer set and the global layer choices. The callback has to end the sheet,
 * because exec() returns only then. The pages write through pointers they are given, so those
 * variables must outlive the run.
 */
#include "board/dcodes/dcode_table.hpp"
#include "board/elements/element_adding.hpp"
#include "board/job.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "dialog_driver.hpp"
#include "foundation/ui/property_sheet.hpp"
#include "generate/tool_layers.hpp"
#include "generate/ui/tool_pages.hpp"
#include "user_input.hpp"
#include "view/selection/current_state.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {

namespace {

// Layers 2, 3 and 5 hold a flash and are switched on, layer 4 holds one and
// is off.
class ToolPagesTest : public DialogTest {
protected:
    ToolPagesTest() {
        const std::uint32_t d10 = BoardDCodes().GetOrAddDCodeIndex(10);
        for (const int layer : {2, 3, 4, 5}) {
            OpenRegion({kUnselectedBank, layer, 1}, kFlash, d10);
            AddFlashElement({0, 0});
            // Layer 4 gets a flash but stays off, which shows that being visible counts as well as
            // holding data.
            SetLayerFlagBits(layer, layer != 4, kLayerVisible);
        }
        // The destination and padmaster choices live outside the pages, so they are cleared to
        // keep one test from influencing the next.
        ToolsDestinationLayer() = 0;
        PadmasterLayer() = 0;
    }

    // The sheet with the page, run until the step has answered it.
    template <typename Step>
    int RunSheet(CPropertyPage* page, Step step) {
        CPropertySheet sheet("Outlines");
        sheet.AddPage(page);
        // Registered before exec(), which blocks until the sheet closes; a later registration
        // would come too late.
        WhenShown<CPropertySheet>([step](CPropertySheet& shown) { step(shown); });
        const int result = sheet.exec();
        EXPECT_TRUE(AllStepsRan());
        return result;
    }

    // Reads the layer numbers from the item data, so the result does not depend on how the entries
    // are worded.
    static std::vector<int> Entries(const QComboBox& combo) {
        std::vector<int> layers;
        for (int row = 0; row < combo.count(); ++row) {
            layers.push_back(combo.itemData(row).toInt());
        }
        return layers;
    }

    static std::vector<int> Chosen(const QListWidget& list) {
        std::vector<int> layers;
        for (int row = 0; row < list.count(); ++row) {
            if (list.item(row)->isSelected()) {
                layers.push_back(list.item(row)->data(Qt::UserRole).toInt());
            }
        }
        return layers;
    }

    static void CtrlClickRow(const QListWidget& list, int row) {
        // The cell is in viewport coordinates while the click goes to the window, hence the
        // mapping. Ctrl toggles this row and keeps the others selected.
        const QRect cell = list.visualItemRect(list.item(row));
        QTest::mouseClick(list.window()->windowHandle(), Qt::LeftButton, Qt::ControlModifier,
                          list.viewport()->mapTo(list.window(), cell.center()));
    }

    // The destination combo reached by its label's mnemonic, then walked
    // down from its first entry.
    static void ChooseDestinationRow(int row) {
        PressKey(Qt::Key_D, Qt::AltModifier);
        // Starting from the first entry makes the result independent of what was selected before.
        // In lists that begin with layer 0, row n is layer n.
        PressKey(Qt::Key_Home);
        for (int step = 0; step < row; ++step) {
            PressKey(Qt::Key_Down);
        }
    }

    static std::vector<int> AllLayersFrom(int first) {
        std::vector<int> layers;
        for (int layer = first; layer <= 255; ++layer) {
            layers.push_back(layer);
        }
        return layers;
    }

    JobScope job;
};

// Opens the page once per mode and compares label, entries and preselected layer. General
// destinations offer 0 to 255 and open on 0; the padmaster modes offer only the visible layers
// with data, 2, 3 and 5, and open on 5, the current layer.
TEST_F(ToolPagesTest, DestinationListAndLabelFollowTheMode) {
    SetCurrentLayer(5);
    struct CASE {
        ToolLayersMode mode;
        const char* label;
        std::vector<int> entries;
        int chosen;
    };
    const CASE cases[] = {
        {ToolLayersMode::Destination, "First &Destination Layer:", AllLayersFrom(0), 0},
        {ToolLayersMode::FillLayer, "&Fill Layer:", AllLayersFrom(0), 0},
        {ToolLayersMode::NewShapes, "&First New Shapes Layer:", AllLayersFrom(0), 0},
        {ToolLayersMode::SingleDestination, "&Destination Layer:", AllLayersFrom(0), 0},
        {ToolLayersMode::Padmaster, "&Padmaster Layer:", {2, 3, 5}, 5},
        {ToolLayersMode::SilkscreenPadmaster, "&Padmaster Layer:", {2, 3, 5}, 5},
    };
    for (const CASE& test : cases) {
        RunSheet(new CToolLayers(0, nullptr, test.mode, nullptr, 0, nullptr),
                 [&test](CPropertySheet& shown) {
                     auto* combo = shown.findChild<QComboBox*>("destination");
                     ASSERT_NE(combo, nullptr);
                     EXPECT_EQ(shown.findChild<QLabel*>("destinationLabel")->text().toStdString(),
                               test.label);
                     EXPECT_EQ(Entries(*combo), test.entries) << test.label;
                     EXPECT_EQ(combo->currentData().toInt(), test.chosen) << test.label;
                     // No options byte was passed, so the page has nowhere to keep a clear bit and
                     // shows no box for it.
                     EXPECT_EQ(shown.findChild<QCheckBox*>("clearFirst"), nullptr);
                     PressKey(Qt::Key_Escape);
                 });
    }
    RunSheet(
        new CToolLayers(0, nullptr, ToolLayersMode::NoDestination, nullptr, 0, "&Layers To Check:"),
        [](CPropertySheet& shown) {
            EXPECT_EQ(shown.findChild<QComboBox*>("destination"), nullptr);
            EXPECT_EQ(shown.findChild<QLabel*>("destinationLabel"), nullptr);
            EXPECT_EQ(shown.findChild<QLabel*>("sourceLabel")->text(), "&Layers To Check:");
            PressKey(Qt::Key_Escape);
        });
    // The padmaster pages showed layer 5 but were left with Esc, so the stored choice is still 0.
    EXPECT_EQ(PadmasterLayer(), 0u);
}

// Makes the same choices twice, first leaving with Esc and then with Return. Only the second run
// may reach the options, the remembered layers and the destination.
TEST_F(ToolPagesTest, OkStoresDestinationClearBitAndLayersCancelNothing) {
    SET_OF_SMALL_INTS remembered;
    remembered.Set(3, true);
    // Bit 0x80 lies outside the page's mask 0x01 and must survive: Esc leaves 0x80, Return gives
    // 0x80 | 0x01 = 0x81.
    std::uint8_t options = 0x80;
    const auto choose = [](CPropertySheet& shown) {
        auto* list = shown.findChild<QListWidget*>("sources");
        EXPECT_EQ(Chosen(*list), std::vector<int>{3});
        // The source list holds layers 2, 3 and 5, so row 2 is layer 5; it joins the remembered
        // layer 3.
        CtrlClickRow(*list, 2);
        EXPECT_EQ(Chosen(*list), (std::vector<int>{3, 5}));
        ClickOn(*shown.findChild<QCheckBox*>("clearFirst"));
        // Row 4 is layer 4, which is switched off: a destination need not be visible.
        ChooseDestinationRow(4);
    };

    RunSheet(new CToolLayers(0, &remembered, ToolLayersMode::Destination, &options, 0x01, nullptr),
             [&choose](CPropertySheet& shown) {
                 choose(shown);
                 PressKey(Qt::Key_Escape);
             });
    EXPECT_EQ(options, 0x80);
    EXPECT_EQ(remembered.ToVector(), std::vector<int>{3});
    EXPECT_EQ(ToolsDestinationLayer(), 0u);
    EXPECT_TRUE(IsLayerPicked(3)) << "the marks of the opened page stay";

    // The page starts from layer 3 alone again, which the callback checks first, because the
    // cancelled run left the remembered set as it was.
    RunSheet(new CToolLayers(0, &remembered, ToolLayersMode::Destination, &options, 0x01, nullptr),
             [&choose](CPropertySheet& shown) {
                 choose(shown);
                 PressKey(Qt::Key_Return);
             });
    EXPECT_EQ(options, 0x81);
    EXPECT_EQ(remembered.ToVector(), (std::vector<int>{3, 5}));
    EXPECT_EQ(ToolsDestinationLayer(), 4u);
    EXPECT_FALSE(IsLayerPicked(2));
    EXPECT_TRUE(IsLayerPicked(5));
}

TEST_F(ToolPagesTest, FillPageWithoutLayersOnOffersLayerOneAndNoClearBox) {
    // Layer 4 is off already, so this leaves no visible layer with data and the source list falls
    // back to layer 1.
    for (const int layer : {2, 3, 5}) {
        SetLayerFlagBits(layer, false, kLayerVisible);
    }
    SET_OF_SMALL_INTS remembered;
    std::uint8_t options = 0x01;
    RunSheet(new CToolLayers(0, &remembered, ToolLayersMode::FillLayer, &options, 0, nullptr),
             [](CPropertySheet& shown) {
                 auto* list = shown.findChild<QListWidget*>("sources");
                 ASSERT_EQ(list->count(), 1);
                 EXPECT_EQ(list->item(0)->data(Qt::UserRole).toInt(), 1);
                 EXPECT_TRUE(Chosen(*list).empty()) << "nothing remembered, nothing chosen";
                 // An options byte is passed here, but with a clear mask of 0 there is no bit to
                 // edit and so no box; the byte keeps its 0x01 through OK.
                 EXPECT_EQ(shown.findChild<QCheckBox*>("clearFirst"), nullptr);
                 PressKey(Qt::Key_Return);
             });
    EXPECT_EQ(options, 0x01);
}

// A page opened for one fixed source, layer 3, allows a single selection and preselects that
// layer. Choosing row 3 as destination names the same layer, so Return brings up the message and
// keeps the sheet open; Esc then ends it with nothing stored.
TEST_F(ToolPagesTest, SingleSourcePageRefusesItsSourceAsDestination) {
    std::uint8_t options = 0;
    const int result =
        RunSheet(new CToolLayers(3, nullptr, ToolLayersMode::SingleDestination, &options, 0x01,
                                 "Soldermask Layer:"),
                 [this](CPropertySheet& shown) {
                     auto* list = shown.findChild<QListWidget*>("sources");
                     EXPECT_EQ(list->selectionMode(), QAbstractItemView::SingleSelection);
                     EXPECT_EQ(Chosen(*list), std::vector<int>{3});
                     ChooseDestinationRow(3);
                     PressKey(Qt::Key_Return);
                     EXPECT_EQ(LastBox(), "Destination layer (3) is same as source");
                     EXPECT_TRUE(shown.isVisible());
                     PressKey(Qt::Key_Escape);
                 });
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_EQ(ToolsDestinationLayer(), 0u);
}

// Covers the options page with all masks 0 and then with real ones. A zero mask disables its
// control and leaves the byte alone, yet the D-code text is still checked: 3 is refused although
// the field is disabled.
TEST_F(ToolPagesTest, OptionsFollowTheirMasksAndCheckTheDCodeWhileDisabled) {
    std::uint8_t options = 0xFF;
    const int result =
        RunSheet(new CToolOptions(job.job(), &options, 0, 0, 0), [this](CPropertySheet& shown) {
            for (const char* name : {"insideFrame", "dcodeOnly", "saveMilestone", "dcode"}) {
                EXPECT_FALSE(shown.findChild<QWidget*>(name)->isEnabled()) << name;
            }
            SetEdit(shown, "dcode", "3");
            PressKey(Qt::Key_Return);
            EXPECT_NE(LastBox().find("D Code"), std::string::npos) << LastBox();
            EXPECT_TRUE(shown.isVisible());
            PressKey(Qt::Key_Escape);
        });
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_EQ(options, 0xFF);

    options = 0x02;
    // Built here instead of through RunSheet because the page is used again after exec(), and
    // RunSheet destroys its sheet on return.
    CPropertySheet sheet("Outlines");
    auto* page = new CToolOptions(job.job(), &options, 0x20, 0x02, 0x08);
    sheet.AddPage(page);
    WhenShown<CPropertySheet>([](CPropertySheet& shown) {
        EXPECT_TRUE(shown.findChild<QCheckBox*>("insideFrame")->isChecked());
        ClickOn(*shown.findChild<QCheckBox*>("dcodeOnly"));
        ClickOn(*shown.findChild<QCheckBox*>("insideFrame"));
        SetEdit(shown, "dcode", "25");
        PressKey(Qt::Key_Return);
    });
    EXPECT_EQ(sheet.exec(), QDialog::Accepted);
    // The byte started as 0x02, shown as a checked insideFrame. Clicking that box clears 0x02 and
    // clicking dcodeOnly sets 0x20, which leaves exactly 0x20.
    EXPECT_EQ(options, 0x20);
    // The current D-code is read only after this explicit call, which must leave the typed 25 in
    // force.
    page->Apply();
    EXPECT_EQ(view::GetCurrentDCode(job.job()), 25);
}

} // namespace

} // namespace kv
