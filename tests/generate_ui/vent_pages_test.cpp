/*
 * Shows single pages of the venting property sheet and drives them with key presses, checking
 * which controls exist, which values are refused and what is written back. The sheet runs modally,
 * so each test registers its checks through WhenShown before exec, and those checks must end with
 * a key that closes the sheet. Tests that need no result from the page use the fixture's Show; the
 * others build their own sheet and question the page after exec.
 */
#include "app/menus/command_ids.hpp"
#include "board/job.hpp"
#include "dialog_driver.hpp"
#include "generate/ui/vent_commands.hpp"
#include "generate/ui/vent_pages.hpp"
#include "job/settings/cam_settings.hpp"
#include "user_input.hpp"

#include <QCheckBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabBar>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {

namespace {

// Keeps copies of the global settings and run values, taken when the fixture is built, and
// restores them after each test whatever the pages did to them.
class VentPagesTest : public DialogTest {
protected:
    ~VentPagesTest() override {
        CamSettings() = saved_;
        VentRunValues() = savedRun_;
    }

    // The sheet with the page, shown and answered; whether OK closed it.
    bool Show(CPropertyPage* page, const std::function<void(CPropertySheet&)>& answer) {
        CPropertySheet sheet("Venting");
        sheet.AddPage(page);
        // This has to come before exec, which does not return until the sheet is closed.
        WhenShown<CPropertySheet>(answer);
        const bool accepted = sheet.exec() == QDialog::Accepted;
        // Without this check a step that was never reached would let its expectations pass unseen.
        EXPECT_TRUE(AllStepsRan());
        return accepted;
    }

    JobScope job;
    CAM_SETTINGS saved_ = CamSettings();
    VENT_RUN_VALUES savedRun_ = VentRunValues();
};

} // namespace

TEST_F(VentPagesTest, TheVentPageKeepsTheControlsOfItsCommand) {
    struct CASE {
        int kind;
        bool stagger;
        bool shortest;
        bool outlines;
        bool gap;
        bool pairs;
    };
    const polyfill::VENT_OPTIONS options;
    // One row for each command offset from 0 to 6. Stagger belongs to offset 0 alone, the pair
    // controls to 0 and 1, and offsets 3 and 4 have no gap field. The polygon clearance is
    // expected on every page.
    for (const CASE c :
         {CASE{0, true, false, false, true, true}, CASE{1, false, false, false, true, true},
          CASE{2, false, true, true, true, false}, CASE{3, false, true, false, false, false},
          CASE{4, false, true, false, false, false}, CASE{5, false, true, true, true, false},
          CASE{6, false, true, true, true, false}}) {
        SCOPED_TRACE(c.kind);
        const auto command = static_cast<std::uint32_t>(kCmdVentingFirst + c.kind);
        Show(new CVentGeneralPage(options, command), [c](CPropertySheet& shown) {
            EXPECT_EQ(shown.findChild<QCheckBox*>("stagger") != nullptr, c.stagger);
            EXPECT_EQ(shown.findChild<QLineEdit*>("shortestTrace") != nullptr, c.shortest);
            EXPECT_EQ(shown.findChild<QCheckBox*>("outside") != nullptr, c.outlines);
            EXPECT_EQ(shown.findChild<QLineEdit*>("gap") != nullptr, c.gap);
            EXPECT_EQ(shown.findChild<QCheckBox*>("offsetPairs") != nullptr, c.pairs);
            EXPECT_EQ(shown.findChild<QLineEdit*>("pairOffset") != nullptr, c.pairs);
            EXPECT_NE(shown.findChild<QLineEdit*>("polygonClearance"), nullptr);
            // Enter closes the sheet and lets Show return; the result is not needed here.
            PressKey(Qt::Key_Return);
        });
    }
}

TEST_F(VentPagesTest, TheStarburstAngleStaysWithinItsRange) {
    CPropertySheet sheet("Venting");
    auto* page = new CStarburstPage(11.25);
    sheet.AddPage(page);
    WhenShown<CPropertySheet>([this](CPropertySheet& shown) {
        EXPECT_EQ(shown.findChild<QLineEdit*>("angle")->text().toStdString(), "11.25");
        // The field by its label's mnemonic, which selects its text.
        PressKey(Qt::Key_A, Qt::AltModifier);
        // 46 lies just above the upper limit of 45, so Enter must not close the sheet.
        Type(QStringLiteral("46"));
        PressKey(Qt::Key_Return);
        // Refused: the sheet stays open with the message shown.
        EXPECT_TRUE(shown.isVisible());
        EXPECT_EQ(LastBox(), "Please enter a number between 0.9 and 45.");
        PressKey(Qt::Key_A, Qt::AltModifier);
        Type(QStringLiteral("22.5"));
        PressKey(Qt::Key_Return);
    });
    EXPECT_EQ(sheet.exec(), QDialog::Accepted);
    EXPECT_TRUE(AllStepsRan());
    // The sheet is still in scope here, so the page can be asked for the value that replaced the
    // refused one.
    EXPECT_EQ(page->Angle(), 22.5);
}

TEST_F(VentPagesTest, OnlyTheCrosshatchedCommandTakesASecondAngle) {
    for (const std::uint32_t command : {kCmdVentingFirst + 5u, kCmdVentingFirst + 6u}) {
        const polyfill::POLYGON_FILL_OPTIONS options;
        Show(new CVentHatchPage(options, command), [command](CPropertySheet& shown) {
            auto* angle = shown.findChild<QLineEdit*>("crosshatchAngle");
            // Both commands show the field with 90 in it; at offset 5 it is disabled rather than
            // missing.
            EXPECT_EQ(angle->isEnabled(), command == kCmdVentingFirst + 6u);
            EXPECT_EQ(angle->text().toStdString(), "90");
            PressKey(Qt::Key_Escape);
        });
    }
}

TEST_F(VentPagesTest, TheLayerPageWritesTheVentLayers) {
    struct CASE {
        const char* text;
        int count;
        const char* written;
    };
    // Only Enter is pressed, so the text written comes from what the page read on opening: "All"
    // shows a count of 1 and comes back as "All".
    for (const CASE c : {CASE{"All", 1, "All"}, CASE{"254-255", 2, "255"}}) {
        SCOPED_TRACE(c.text);
        polyfill::VENT_OPTIONS options;
        options.layersText = c.text;
        CPropertySheet sheet("Venting");
        auto* page = new CVentLayersPage(options, VentRunValues());
        sheet.AddPage(page);
        WhenShown<CPropertySheet>([c](CPropertySheet& shown) {
            EXPECT_EQ(shown.findChild<QSpinBox*>("layerCount")->value(), c.count);
            PressKey(Qt::Key_Return);
        });
        EXPECT_EQ(sheet.exec(), QDialog::Accepted);
        EXPECT_TRUE(AllStepsRan());
        // The page changes these options only now, on request, after the sheet has been accepted.
        page->Apply(options);
        EXPECT_EQ(options.layersText, c.written);
    }
}

} // namespace kv
