/*
 * Checks the dialog that gives a layer one of fifteen colours, and the list of colours inside it.
 * The dialog tests build the dialog directly, open it with exec in a first step and click its
 * items and buttons in a second, then look at the layer, the palette, the settings and the
 * notifications sent to the document. Items count from 0 and colours from 1, so item n stands for
 * colour n + 1 throughout. Palette, settings and screen metrics are process-wide, hence the saving
 * and restoring around each test.
 */
#include "board/job.hpp"
#include "board/store/document_services.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "foundation/ui/colour_swatch.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_palette.hpp"
#include "layers/ui/layer_colour_dialog.hpp"
#include "scratch_fixture.hpp"
#include "script/ui/fifteen_colour_list.hpp"
#include "user_input.hpp"
#include "view/colours/layer_colors.hpp"
#include "view/navigation/screen_metrics.hpp"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <algorithm>
#include <array>
#include <gtest/gtest.h>

namespace kv {

namespace {

class CountingDocument : public DocumentServices {
public:
    void NotifyJobChanged(bool layersChanged, bool visibleChanged) override {
        // A notification with both flags set counts 1 and one with other flags counts 100, so a
        // total of exactly 1 proves a single notification with the right flags. One right and one
        // wrong call would give 101.
        notes += layersChanged && visibleChanged ? 1 : 100;
    }
    int notes = 0;
};

// A fresh job on the factory palette; the settings, the palette and the
// colour dialog's custom colours put back afterwards.
class LayerColourDialogTest : public ScratchTest {
protected:
    LayerColourDialogTest() {
        SetMessageLevel(1);
        view::CurrentPalette() = kFactoryPalette;
        // The services keep pointing at this member, so the destructor has to unset them before
        // the document goes.
        SetDocumentServices(&document);
        for (int i = 0; i < QColorDialog::customCount(); ++i) {
            savedCustoms_[static_cast<std::size_t>(i)] = QColorDialog::customColor(i);
        }
    }
    ~LayerColourDialogTest() override {
        // Done in the destructor's body, which runs before the members, the document among them,
        // are destroyed.
        SetDocumentServices(nullptr);
        view::CurrentPalette() = savedPalette_;
        CamSettings() = savedSettings_;
        for (int i = 0; i < QColorDialog::customCount(); ++i) {
            QColorDialog::setCustomColor(i, savedCustoms_[static_cast<std::size_t>(i)]);
        }
    }

    static script::C15Colors& List(QWidget& dialog) {
        return *dialog.findChild<script::C15Colors*>(QStringLiteral("colorList"));
    }
    static QPushButton& Button(QWidget& dialog, const char* name) {
        return *dialog.findChild<QPushButton*>(QString::fromLatin1(name));
    }
    static QPushButton& Ok(QWidget& dialog) {
        return *dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    }
    // The click goes through the window's native handle, which exists only once the window is
    // shown; call this from a step that runs while the dialog is open. The item's rectangle is in
    // viewport coordinates and is mapped to the window first.
    static void ClickItem(script::C15Colors& list, int item,
                          Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        const QPoint at = list.visualItemRect(list.item(item)).center();
        QWidget* window = list.window();
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, modifiers,
                          list.viewport()->mapTo(window, at));
    }
    JobScope scope;
    CountingDocument document;

private:
    // Initialised before the constructor's body replaces the palette with the factory one, so this
    // holds what the test found.
    PALETTE savedPalette_ = view::CurrentPalette();
    CAM_SETTINGS savedSettings_ = CamSettings();
    std::array<QColor, 16> savedCustoms_{};
};

// Colour 7 opens with item 6 selected, and a click on item 4 gives colour 5. The palette stays
// untouched and no notification is counted, as only the layer's colour changed.
TEST_F(LayerColourDialogTest, TheChosenItemGivesTheLayerItsColour) {
    SetLayerColor(WritableLayerDesc(3), 7);
    CLayerColor dialog(3, false);
    EXPECT_EQ(dialog.windowTitle(), "Set Layer 3 Color");
    EXPECT_EQ(List(dialog).SelectedItem(), 6);
    EXPECT_FALSE(Button(dialog, "factoryDefaults").isEnabled());
    UserSteps steps;
    steps
        .Then(
            "open", [] { return true; }, [&dialog] { dialog.exec(); })
        .Then(
            "choose", [&dialog] { return TopWindow() == &dialog; },
            [&dialog] {
                ClickItem(List(dialog), 4);
                ClickOn(Ok(dialog));
            });
    EXPECT_EQ(steps.Run(), "");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.ChosenIndex(), 5);
    EXPECT_EQ(LayerDesc(3).color, 5);
    EXPECT_EQ(view::CurrentPalette(), kFactoryPalette);
    EXPECT_EQ(document.notes, 0);
}

TEST_F(LayerColourDialogTest, OkWithoutASelectionChangesOnlyThePalette) {
    SetLayerColor(WritableLayerDesc(3), 7);
    // One entry off the factory palette gives the factory button something to restore.
    view::CurrentPalette()[3] = 0x010203;
    CLayerColor dialog(3, false);
    UserSteps steps;
    steps
        .Then(
            "open", [] { return true; }, [&dialog] { dialog.exec(); })
        .Then(
            "deselect, redefine, factory colours, OK", [&dialog] { return TopWindow() == &dialog; },
            [&dialog] {
                // Ctrl+click on the selected item deselects it. Redefining then has no colour to
                // work on and reports the error, and OK leaves the layer at 7 with a chosen index
                // of 0, which stands for no choice.
                ClickItem(List(dialog), 6, Qt::ControlModifier);
                ClickOn(Button(dialog, "redefineColor"));
                ClickOn(Button(dialog, "factoryDefaults"));
                ClickOn(Ok(dialog));
            });
    EXPECT_EQ(steps.Run(), "");
    EXPECT_EQ(LastErrorText(), "Select color to redefine in list at left");
    EXPECT_EQ(dialog.ChosenIndex(), 0);
    EXPECT_EQ(LayerDesc(3).color, 7);
    EXPECT_EQ(view::CurrentPalette(), kFactoryPalette);
}

TEST_F(LayerColourDialogTest, FactoryDefaultsResetThePaletteAndTheSelection) {
    view::CurrentPalette()[3] = 0x010203;
    CLayerColor dialog(2, false);
    EXPECT_TRUE(Button(dialog, "factoryDefaults").isEnabled());
    UserSteps steps;
    steps
        .Then(
            "open", [] { return true; }, [&dialog] { dialog.exec(); })
        .Then(
            "factory", [&dialog] { return TopWindow() == &dialog; },
            [&dialog] {
                ClickOn(Button(dialog, "factoryDefaults"));
                EXPECT_EQ(List(dialog).SelectedItem(), -1);
                EXPECT_FALSE(Button(dialog, "factoryDefaults").isEnabled());
                // Escape does not bring the old palette back: the factory button has already
                // written the palette and the settings, with one notification, by the time the
                // dialog closes.
                PressKey(dialog, Qt::Key_Escape);
            });
    EXPECT_EQ(steps.Run(), "");
    EXPECT_EQ(view::CurrentPalette(), kFactoryPalette);
    EXPECT_EQ(SettingsPalette(CamSettings()), kFactoryPalette);
    EXPECT_EQ(document.notes, 1);
}

// Uses no fixture, so the palette and the character height are saved at the start and put back by
// hand at the end.
TEST(FifteenColourListTest, FillSizesTheItemsAndSelectsTheLayersColour) {
    const JobScope scope;
    const PALETTE saved = view::CurrentPalette();
    view::CurrentPalette() = kFactoryPalette;
    // The item heights follow the character height, which a window test run
    // before may have measured on another screen.
    const int characterHeight = view::ScreenMetrics().characterHeight;
    view::ScreenMetrics().characterHeight = 16;
    script::C15Colors list;
    // Without a frame the whole widget height is left for the items, which keeps the division by
    // fifteen below exact.
    list.setFrameShape(QFrame::NoFrame);
    list.show();
    struct Case {
        int height;
        int itemHeight;
    };
    // The item height is a fifteenth of the list's height but at least the character height: 300 /
    // 15 gives 20, while 150 / 15 = 10 and 100 / 15 = 6 are both raised to 16.
    for (const Case c : {Case{150, 16}, Case{300, 20}, Case{100, 16}}) {
        list.resize(80, c.height);
        list.Fill(0);
        EXPECT_EQ(list.ItemHeight(), c.itemHeight) << c.height;
        EXPECT_EQ(list.count(), 15);
        EXPECT_EQ(list.SelectedItem(), -1);
    }
    struct Pick {
        std::uint8_t colour;
        int item;
    };
    // Colours 1 and 15 are the ends of the range and select items 0 and 14; 0 and 16 lie just
    // outside and select nothing.
    for (const Pick p : {Pick{1, 0}, Pick{15, 14}, Pick{0, -1}, Pick{16, -1}}) {
        WritableLayerDesc(4).color = p.colour;
        list.Fill(4);
        EXPECT_EQ(list.SelectedItem(), p.item) << int{p.colour};
    }
    // Fill has to drop this changed entry and load the current palette again. Calling it twice
    // shows that the items are replaced and not added, as the count stays at 15.
    list.SetPaletteEntry(2, 0x123456);
    list.Fill(0);
    list.Fill(0);
    EXPECT_EQ(list.count(), 15);
    EXPECT_TRUE(std::equal(list.Palette().begin(), list.Palette().end(), kFactoryPalette.begin()));
    EXPECT_EQ(ColorFromColorRef(list.Palette()[1]), QColor(0, 0, 143));
    EXPECT_EQ(ColorFromColorRef(list.Palette()[15]), QColor(63, 63, 255));
    view::CurrentPalette() = saved;
    view::ScreenMetrics().characterHeight = characterHeight;
}

} // namespace

} // namespace kv
