/*
 * Opens the property sheets of the fill commands, drives them with key presses and checks the
 * tabs, fields and values they show. A sheet blocks its caller until it is closed, so the step
 * that inspects and closes it is queued with WhenShown beforehand, and AllStepsRan then proves in
 * the tab and crosshatch tests that the step was reached. The fixture sets millimetres, because
 * field texts are compared in display units, and puts the settings back at the end.
 */
#include "app/menus/command_ids.hpp"
#include "board/job.hpp"
#include "dialog_driver.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/numbers/units.hpp"
#include "generate/ui/fill_commands.hpp"
#include "generate/ui/fill_pages.hpp"
#include "job/settings/cam_settings.hpp"
#include "user_input.hpp"

#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {

namespace {

class FillPagesTest : public DialogTest {
protected:
    FillPagesTest() { SetDisplayUnits(kUnitsMm); }
    ~FillPagesTest() override { CamSettings() = saved_; }

    // The tab titles of the sheet of the command, closed with Escape.
    std::vector<std::string> SheetPages(int command) {
        std::vector<std::string> titles;
        WhenShown<CPropertySheet>([&titles](CPropertySheet& shown) {
            const QTabBar& tabs = *shown.findChild<QTabBar*>();
            for (int i = 0; i < tabs.count(); ++i) {
                titles.push_back(tabs.tabText(i).toStdString());
            }
            // Only the current page shows: the command's other pages stay
            // hidden, their fields and mnemonics too.
            const QList<QWidget*> widgets = shown.findChildren<QWidget*>();
            // The cast comes first so that only property pages are counted; a plain visibility
            // count would take in labels, buttons and edit fields too.
            EXPECT_EQ(std::count_if(widgets.begin(), widgets.end(),
                                    [](const QWidget* widget) {
                                        return dynamic_cast<const CPropertyPage*>(widget) !=
                                                   nullptr &&
                                               widget->isVisible();
                                    }),
                      1);
            PressKey(Qt::Key_Escape);
        });
        // This returns only after the queued step has pressed Escape, so the titles captured by
        // reference are complete before they are returned.
        RunFillSheet(static_cast<std::uint32_t>(command));
        EXPECT_TRUE(AllStepsRan());
        return titles;
    }

    JobScope job;
    // Members are initialised in declaration order and before the constructor body, so this copy
    // is taken after the job is set up and before a test changes anything.
    CAM_SETTINGS saved_ = CamSettings();
};

} // namespace

TEST_F(FillPagesTest, EachCommandShowsItsOwnPages) {
    using Pages = std::vector<std::string>;
    const Pages first{"Layer Selection", "Polygon Selection"};
    // Works on a copy, so the two shared titles stay as they are for the next call. The order
    // counts in the comparison: with({"Outline Polygons", "D Code"}) gives four titles, the shared
    // two first.
    const auto with = [&first](Pages more) {
        Pages all = first;
        all.insert(all.end(), more.begin(), more.end());
        return all;
    };
    EXPECT_EQ(SheetPages(kCmdPolygonFillFirst), with({"General", "D Code", "Circuit", "Overlap"}));
    EXPECT_EQ(SheetPages(kCmdPolygonFillFirst + 1), with({"Outline Polygons", "D Code"}));
    EXPECT_EQ(SheetPages(kCmdPolygonFillFirst + 2),
              with({"General", "D Code", "Circuit", "Hatch"}));
    EXPECT_EQ(SheetPages(kCmdPolygonFillFirst + 4), with({"General", "D Code", "Overlap"}));
}

TEST_F(FillPagesTest, OnlyTheCrosshatchCommandTakesASecondAngle) {
    for (const std::uint32_t command : {33051u, 33052u}) {
        polyfill::POLYGON_FILL_OPTIONS options;
        CPropertySheet sheet("Fill Polygons");
        sheet.AddPage(new CFillCrosshatchPage(options, command));
        WhenShown<CPropertySheet>([command](CPropertySheet& shown) {
            auto* angle = shown.findChild<QLineEdit*>("crosshatchAngle");
            ASSERT_NE(angle, nullptr);
            // The page disables the field instead of leaving it out, so it is found for both
            // commands and reads 90 in both, but can be edited only for 33052.
            EXPECT_EQ(angle->isEnabled(), command == 33052u);
            EXPECT_EQ(angle->text().toStdString(), "90");
            PressKey(Qt::Key_Escape);
        });
        sheet.exec();
        EXPECT_TRUE(AllStepsRan());
    }
}

TEST_F(FillPagesTest, TheDCodePageShowsTheSizeWithoutTrailingZeros) {
    CPropertySheet sheet("Fill Polygons");
    // The page takes its size in database units, so 0.25 mm is converted here and the page has to
    // turn it back into the text 0.25.
    auto* page = new CDCodePage(300, RoundToInt(0.25 * UnitsToDatabaseFactor(kUnitsMm)));
    sheet.AddPage(page);
    WhenShown<CPropertySheet>([](CPropertySheet& shown) {
        EXPECT_EQ(shown.findChild<QLineEdit*>("size")->text().toStdString(), "0.25");
        EXPECT_EQ(shown.findChild<QLineEdit*>("dcode")->text().toStdString(), "300");
        PressKey(Qt::Key_Return);
    });
    ASSERT_EQ(sheet.exec(), QDialog::Accepted);
    std::uint32_t dcode = 0;
    std::int32_t size = 0;
    // Apply reads the page after the sheet has closed, so the page must still be alive here. Both
    // outputs start at 0, which makes a value that was not written fail the checks.
    page->Apply(dcode, size);
    EXPECT_EQ(dcode, 300u);
    EXPECT_EQ(size, RoundToInt(0.25 * UnitsToDatabaseFactor(kUnitsMm)));
}

} // namespace kv
