// The DRC errors browser in the real main window, driven by mouse clicks and
// keys sent through the window system.
#include "../app_ui/shell_fixture.hpp"
#include "../app_ui/user_input.hpp"
#include "app/menus/command_ids.hpp"
#include "board/job.hpp"
#include "board/store/drc_violations.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "checks/drc/contour_drc.hpp"
#include "checks/drc/drc_parameters.hpp"
#include "checks/drc/raster_drc.hpp"
#include "checks/ui/dfm_commands.hpp"
#include "checks/ui/drc_errors_display.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/messages.hpp"
#include "io/open/open_file.hpp"
#include "job/settings/cam_settings.hpp"
#include "sample_boards.hpp"
#include "sample_skip.hpp"
#include "view/navigation/view_position.hpp"
#include "view/navigation/view_state.hpp"
#include "view/ui/navigator_windows.hpp"
#include "view/ui/view_window.hpp"

#include <QCheckBox>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <cmath>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace kv {

namespace {

// Exercises the DRC commands, their sheets and the errors browser through real clicks and keys.
// Violations come either from a small text file written by OpenFixture or from a run started on
// the menu, and land in the current job's violations, which the browser steps through and the view
// draws. The sheets store their input in the CAM settings, from which the tests build the same
// rules again and call the engine directly to compare counts. Values in inches pass through one
// rounding conversion, so that they can be compared exactly with stored integer units.
std::int32_t InchUnits(double inch) {
    return static_cast<std::int32_t>(std::lround(inch * UnitsToDatabaseFactor(kUnitsInch)));
}

// Board layer 1 holds a pad; the errors file has four violations on it, the
// third a missing pad (code 9) drawn as a circle of 0.03 inch.
class DrcBrowserWindowTest : public ShellTest {
protected:
    DrcBrowserWindowTest() {
        // Evaluated once per process, so that several tests building the fixture do not install
        // the commands again.
        static const bool installed = (InstallDfmCommands(), true);
        (void)installed;
        EXPECT_TRUE(Start());
        SetMessageLevel(1);
        // Clicks and keys go through the window system, so the main window has to be on screen
        // before a test body starts.
        EXPECT_TRUE(RunEventsUntil([this] { return Frame().windowHandle()->isExposed(); }));
    }

    void OpenFixture() {
        const std::string pads = root + "/pads.gbr";
        // With the 2.5 inch format, X10000Y20000 is the point (0.1, 0.2) inch. The temporary
        // stream closes with the statement, before the import opens the file.
        std::ofstream(pads) << "%FSLAX25Y25*%\n%MOIN*%\n%ADD11C,0.0200*%\nD11*\n"
                               "X10000Y20000D03*\nM02*\n";
        SetCurrentLayer(1);
        ASSERT_TRUE(ImportFileAsKind(CurrentJob(), ImportKind::kGerber, {.path = pads}, false));
        // The violations below name board layer 1 in their second field, so the imported layer is
        // given that number.
        WritableLayerDesc(1).cfg.bnum = 1;
        // The window of 0.5 by 0.3 inch takes in the whole circle of the third violation, which
        // spans 0.27 to 0.33 across and 0.12 to 0.18 up; its pixels are read later.
        view::ZoomToRect(view::TheView(), {0, 0, InchUnits(0.5), InchUnits(0.3)}, 0, false);
        errorsFile = root + "/errors.txt";
        std::ofstream(errorsFile) << "Tessaralon DRC Violations V1\nUnits: inch\n<Begin>\n"
                                     "1) 1, 1, 0, 0.1, 0.1, 0.12, 0.1\n"
                                     "2) 3, 1, 0.005, 0.2, 0.1, 0.21, 0.1\n"
                                     "3) 9, 1, 0, 0.3, 0.15, 0.33, 0.15\n"
                                     "4) 2, 1, 0.004, 0.4, 0.1, 0.41, 0.1\n<End>\n";
    }

    // The path typed over the file dialog's name, then Enter.
    static void AnswerFile(UserSteps& steps, const std::string& path) {
        // Waits until the focus is inside the dialog, as the keys are meant for its name field.
        steps.Then(
            "the file dialog",
            [] {
                auto* window = dynamic_cast<QFileDialog*>(TopWindow());
                QWidget* focus = QApplication::focusWidget();
                return window != nullptr && focus != nullptr && window->isAncestorOf(focus);
            },
            [path] {
                // The dialog is looked up afresh when the action runs; if it is no longer the
                // modal window, nothing is typed.
                auto* window = dynamic_cast<QFileDialog*>(QApplication::activeModalWidget());
                if (window == nullptr) {
                    return;
                }
                // The name field may already hold a proposal, so it is emptied first and the path
                // does not end up appended to it.
                PressKey(*window, Qt::Key_A, Qt::ControlModifier);
                PressKey(*window, Qt::Key_Delete);
                TypeText(*window, path);
                PressKey(*window, Qt::Key_Return);
            });
    }

    // In the DRC sheet: the first layer picked on the first page (with
    // allLayers every one, by Ctrl+A), the trace gap typed on the rules, Enter.
    static std::function<void(UserSteps&)> SheetAnswer(const std::string& traceGap,
                                                       bool allLayers) {
        // The gap is captured by value here and again in the inner step, because the steps run
        // after this method has returned and its reference parameter may be gone.
        return [traceGap, allLayers](UserSteps& steps) {
            steps.Then(
                "the sheet", [] { return TopWindow() != nullptr; },
                [allLayers] {
                    auto* tabs = TopWindow()->findChild<QTabWidget*>();
                    auto* list = tabs->currentWidget()->findChild<QListWidget*>();
                    // The sheet may open with the line already picked. A click on it could then
                    // unpick it in a list that toggles, so it is left alone.
                    if (!list->item(0)->isSelected()) {
                        Click(*list->viewport(), list->visualItemRect(list->item(0)).center());
                    }
                    if (allLayers) {
                        PressKey(*list, Qt::Key_A, Qt::ControlModifier);
                    }
                    QTabBar& bar = *tabs->tabBar();
                    // Tab 1 is the second page, the one AirGapEdit looks for, and tabRect is in
                    // the tab bar's own coordinates, so the click goes to the bar and not to the
                    // tab widget.
                    Click(bar, bar.tabRect(1).center());
                });
            // AirGapEdit gives null until the second page is current and its edit visible, so this
            // step cannot type into the first page.
            steps.Then(
                "the trace gap", [] { return AirGapEdit() != nullptr; },
                [traceGap] {
                    QWidget& sheet = *TopWindow();
                    ClickOn(*AirGapEdit());
                    // Selecting all first makes the typed gap replace the old one.
                    PressKey(sheet, Qt::Key_A, Qt::ControlModifier);
                    TypeText(sheet, traceGap);
                    PressKey(sheet, Qt::Key_Return);
                });
        };
    }

    // The trace gap and trace-to-pad rules on, the trace-to-pad gap 5 mil.
    static void SetTraceRules() {
        CAM_SETTINGS& s = CamSettings();
        // The whole rule mask is written, so rules left on by earlier settings do not add
        // violations to the count.
        s.Set(settings::kDrcRules,
              static_cast<std::uint32_t>(kDrcTraceToTraceGap | kDrcTraceToPadGap));
        // The gaps are consecutive 32-bit words, so word n lies 4n bytes past the trace-to-trace
        // gap. That first gap is not set here; it is typed on the sheet.
        s.Set(SETTINGS_FIELD<std::int32_t>{settings::kDrcTraceToTrace.offset +
                                           kDrcWordTraceToPad * sizeof(std::int32_t)},
              InchUnits(0.005));
    }

    static CDRCErrorsDisplay* Browser() {
        // Gives null both when no navigator window is current and when it is of another type, so
        // waiting for non-null means waiting for the DRC browser.
        return qobject_cast<CDRCErrorsDisplay*>(view::CurrentNavigatorWindow());
    }
    static QPushButton& Button(QWidget& window, const char* text) {
        for (QPushButton* button : window.findChildren<QPushButton*>()) {
            // A Qt button's text keeps the mnemonic mark, so callers pass the label with its
            // ampersand, as in "&Next".
            if (button->text() == QString::fromUtf8(text)) {
                return *button;
            }
        }
        ADD_FAILURE() << "no button " << text;
        return *window.findChild<QPushButton*>();
    }

    // Whether a pixel within one of the point has the colour.
    static bool ColourNear(const QImage& image, lPOINT at, QRgb colour) {
        // Looks at the 3 by 3 block around the point, as rounding in the conversion to pixels and
        // in drawing the curve can shift the line by one.
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const QPoint p(at.x + dx, at.y + dy);
                // Points outside the image are passed over before pixel() is called. The mask
                // drops the alpha byte, leaving only red, green and blue to compare.
                if (image.rect().contains(p) &&
                    (image.pixel(p) & 0xFFFFFF) == (colour & 0xFFFFFF)) {
                    return true;
                }
            }
        }
        return false;
    }

    // The first edit of the sheet's second page ("Max Air Gap", or the
    // rules' trace gap) once that page shows.
    static QLineEdit* AirGapEdit() {
        QWidget* sheet = TopWindow();
        auto* tabs = sheet != nullptr ? sheet->findChild<QTabWidget*>() : nullptr;
        // Null means "not yet" to the steps that poll this, whether the sheet is absent, has no
        // tabs or still shows another page.
        if (tabs == nullptr || tabs->currentIndex() != 1) {
            return nullptr;
        }
        auto* edit = tabs->currentWidget()->findChild<QLineEdit*>();
        // The page can be current before its edit is shown, and a click needs a visible target.
        return edit != nullptr && edit->isVisible() ? edit : nullptr;
    }

    // Empty until OpenFixture has written the file and set the path.
    std::string errorsFile;
};

TEST_F(DrcBrowserWindowTest, LoadedErrorsAreSteppedFilteredAndDrawnInTheirColour) {
    OpenFixture();
    ASSERT_EQ(ChooseCommand(kCmdDrcLoadErrors,
                            [this](UserSteps& steps) { AnswerFile(steps, errorsFile); }),
              "");
    ASSERT_NE(Browser(), nullptr);
    EXPECT_EQ(CurrentJob().violations.records.size(), 4u);
    CDRCErrorsDisplay& browser = *Browser();
    // The browser is a window of its own, so it too must be exposed before its buttons are
    // clicked.
    ASSERT_TRUE(RunEventsUntil([&browser] { return IsExposed(&browser); }));

    // Loading leaves the browser on the first error, so two steps lead to the third, the missing
    // pad.
    ClickOn(Button(browser, "&Next"));
    ClickOn(Button(browser, "&Next"));
    RunQueuedEvents();
    EXPECT_EQ(browser.windowTitle().toStdString(), "DRC Error: #3/4");
    // The view shows the violation's first point under the crosshair.
    EXPECT_EQ(view::TheView().crosshair, (lPOINT{InchUnits(0.3), InchUnits(0.15)}));
    EXPECT_NE(Pane(1).find("Annular ring (no pad) violation, board layer 1"), std::string::npos)
        << Pane(1);

    // The annular ring group's colour 0xff0080 (0xBBGGRR), a circle about the
    // first point through the second.
    QWidget& viewport = *Frame().View().viewport();
    // Paints at once, so that the image is not taken before the move to the third violation is
    // drawn.
    viewport.repaint();
    const QImage image = viewport.grab().toImage();
    // Both points go through the view's own conversion, so the expected radius follows the window
    // size and the zoom instead of being a fixed pixel count.
    const lPOINT centre = view::UnitsToPixel(view::TheView(), InchUnits(0.3), InchUnits(0.15));
    const lPOINT onCircle = view::UnitsToPixel(view::TheView(), InchUnits(0.33), InchUnits(0.15));
    const int radius = std::abs(onCircle.x - centre.x);
    // With a radius of a few pixels, the one-pixel tolerance of ColourNear would let the four
    // samples run into each other and prove little.
    ASSERT_GT(radius, 3);
    // Read as 0xBBGGRR, 0xff0080 has blue ff, green 00 and red 80, while qRgb takes red first.
    const QRgb ringColour = qRgb(0x80, 0x00, 0xFF);
    // A plain line from the first point to the second would also pass this check on the right; the
    // left, upper and lower points are what show a circle.
    EXPECT_TRUE(ColourNear(image, {centre.x + radius, centre.y}, ringColour));
    EXPECT_TRUE(ColourNear(image, {centre.x - radius, centre.y}, ringColour));
    EXPECT_TRUE(ColourNear(image, {centre.x, centre.y - radius}, ringColour));
    EXPECT_TRUE(ColourNear(image, {centre.x, centre.y + radius}, ringColour));

    // Error Types: "No pad" hidden; the sheet counted it, the position stays.
    std::string sheetTitle;
    // The Error Types sheet is opened by a button of the browser, not by a menu command, so the
    // steps are run directly instead of through ChooseCommand.
    UserSteps steps;
    steps.Then(
        "the browser", [] { return TopWindow() == nullptr; },
        [&browser] { ClickOn(Button(browser, "Error &Types")); });
    steps.Then(
        "the sheet", [] { return TopWindow() != nullptr; },
        [&sheetTitle] {
            QWidget& sheet = *TopWindow();
            sheetTitle = sheet.windowTitle().toStdString();
            // Only the "No pad" box is clicked; the others keep their state, so exactly the one
            // code 9 record of the file drops out.
            for (QCheckBox* box : sheet.findChildren<QCheckBox*>()) {
                if (box->text() == QStringLiteral("&No pad")) {
                    ClickOn(*box);
                }
            }
            PressKey(sheet, Qt::Key_Return);
        });
    ASSERT_EQ(steps.Run(), "");
    // Return only asks the sheet to close, so the results are read once it has gone.
    RunEventsUntil([] { return TopWindow() == nullptr; });
    EXPECT_EQ(sheetTitle, "4 DRC Violations");
    // Of the four records one is hidden, which leaves 3. The title now gives that count instead of
    // a place such as "#3/4".
    EXPECT_EQ(browser.windowTitle().toStdString(), "3 DRC Errors");
    EXPECT_EQ(CurrentJob().violations.position, 3);
    EXPECT_EQ(CurrentJob().violations.shownCount, 3);
}

TEST_F(DrcBrowserWindowTest, TheHistogramSheetWritesOneAirGapIntoAllThreeGaps) {
    OpenFixture();
    // The three gaps are the first words of the DRC block.
    const auto gapField = [](std::size_t word) {
        return SETTINGS_FIELD<std::int32_t>{settings::kDrcTraceToTrace.offset + 4 * word};
    };
    for (std::size_t word = 0; word < 3; ++word) {
        // The gaps start as 1, 2 and 3, all different and tiny, so finding them equal and above 3
        // afterwards means that each was overwritten.
        CamSettings().Set(gapField(word), static_cast<std::int32_t>(word + 1));
    }
    std::string title;
    std::vector<std::string> pages;
    EXPECT_EQ(ChooseCommand(kCmdDrcHistogram,
                            [&](UserSteps& steps) {
                                steps.Then(
                                    "the sheet", [] { return TopWindow() != nullptr; },
                                    [&] {
                                        QWidget& sheet = *TopWindow();
                                        title = sheet.windowTitle().toStdString();
                                        auto* tabs = sheet.findChild<QTabWidget*>();
                                        for (int i = 0; i < tabs->count(); ++i) {
                                            pages.push_back(tabs->tabText(i).toStdString());
                                        }
                                        // The pad layer, the one line of "Layers To Check".
                                        auto* list =
                                            tabs->currentWidget()->findChild<QListWidget*>();
                                        // visualItemRect is in viewport coordinates, so the click
                                        // goes to the list's viewport.
                                        Click(*list->viewport(),
                                              list->visualItemRect(list->item(0)).center());
                                        QTabBar& bar = *tabs->tabBar();
                                        Click(bar, bar.tabRect(1).center());
                                    });
                                steps.Then(
                                    "the air gap", [] { return AirGapEdit() != nullptr; },
                                    [] {
                                        QWidget& sheet = *TopWindow();
                                        ClickOn(*AirGapEdit());
                                        PressKey(sheet, Qt::Key_A, Qt::ControlModifier);
                                        TypeText(sheet, "0.012");
                                        PressKey(sheet, Qt::Key_Return);
                                    });
                            }),
              "");
    EXPECT_EQ(title, "Design Rules Histogram");
    EXPECT_EQ(pages, (std::vector<std::string>{"Layer Selection", "Max Air Gap", "Options"}));
    // The typed gap is not compared as such: it must exceed the largest starting value, 3, and be
    // the same in the three words.
    const std::int32_t gap = CamSettings().Get(gapField(0));
    EXPECT_GT(gap, 3);
    EXPECT_EQ(CamSettings().Get(gapField(1)), gap);
    EXPECT_EQ(CamSettings().Get(gapField(2)), gap);
    // The layer clicked on the first page is still picked after the sheet has closed.
    EXPECT_TRUE(IsLayerPicked(1));
    // Without a histogram name the engine refuses.
    EXPECT_EQ(boxes, std::vector<std::string>{"DRC: No histogram name"});
}

// Board layer 1: two 10 mil traces 4 mil apart and a 50 mil pad 6 mil
// above the upper one; trace to pad 5 mil, the trace gap typed on the sheet
// of each run, whose check fills the browser or says "No errors".
TEST_F(DrcBrowserWindowTest, RunDrcFromTheMenuFillsTheBrowserOrSaysNoErrors) {
    const std::string copper = root + "/copper.gbr";
    // In the 2.4 format Y140 is 14 mil; less the 10 mil trace width that leaves a gap of 4. The
    // pad centre is at 50 mil, so its edge is at 25, while the upper trace ends at 19, a gap of 6.
    std::ofstream(copper) << "%FSLAX24Y24*%\n%MOIN*%\n%ADD10C,0.050*%\n%ADD11C,0.010*%\n"
                             "D11*\nX0Y0D02*\nX2000Y0D01*\nX0Y140D02*\nX2000Y140D01*\n"
                             "D10*\nX1000Y500D03*\nM02*\n";
    SetCurrentLayer(1);
    ASSERT_TRUE(ImportFileAsKind(CurrentJob(), ImportKind::kGerber, {.path = copper}, false));
    WritableLayerDesc(1).cfg.bnum = 1;
    WritableLayerDesc(1).cfg.type = 5;
    SetTraceRules();
    // The same 0.5 is handed to the raster engine below, so both raster checks work at one
    // resolution.
    CamSettings().Set(settings::kRasterResolution, 0.5);
    const struct {
        int command;
        bool raster;
    } runs[] = {{kCmdDrcRunContour, false}, {kCmdDrcRunRaster, true}};
    for (const auto& run : runs) {
        // Adds the command number to a failure message, which tells the contour round from the
        // raster one.
        SCOPED_TRACE(run.command);
        // The boxes are counted within one round, so those of the previous round must go.
        boxes.clear();
        // At 5 mil the 4 mil gap between the traces fails and the 6 mil gap to the pad passes,
        // hence exactly one violation.
        ASSERT_EQ(ChooseCommand(run.command, SheetAnswer("0.005", false)), "");
        ASSERT_TRUE(RunEventsUntil([] { return Browser() != nullptr; }));
        // This is a reference into the job, not a copy, so it shows this run's result only until
        // the next command below.
        const std::vector<CDRCViolation>& found = CurrentJob().violations.records;
        ASSERT_EQ(found.size(), 1U);
        EXPECT_EQ(found[0].code, 1);
        EXPECT_EQ(found[0].boardLayer, 1);
        // The sheet has stored its gap in the settings, so these rules are the ones the menu run
        // used. The engine fills an array of its own and leaves the job's records alone.
        const DRC_PARAMETERS rules = DrcParametersFromSettings(CamSettings(), 1.0);
        DRC_VIOLATION_ARRAY engine;
        EXPECT_TRUE(run.raster ? CheckRasterDesignRules(rules, std::nullopt, 0.5, engine)
                               : CheckContourDesignRules(rules, std::nullopt, engine));
        EXPECT_EQ(engine.records.size(), found.size());
        EXPECT_TRUE(boxes.empty());

        // At 3 mil the 4 mil gap passes as well, so the same copper now gives no violation.
        ASSERT_EQ(ChooseCommand(run.command, SheetAnswer("0.003", false)), "");
        EXPECT_TRUE(CurrentJob().violations.records.empty());
        ASSERT_EQ(boxes.size(), 1U);
        // Only the start and the end of the message are fixed; the text between them is left open.
        EXPECT_TRUE(boxes[0].starts_with("DRC finished: ")) << boxes[0];
        EXPECT_TRUE(boxes[0].ends_with("\nNo errors")) << boxes[0];
    }
}

// The allegro board as a stack-up, every layer picked and 5 mil typed for
// the trace gap: the browser opens or "No errors" shows, and the count is
// the engine's.
TEST_F(DrcBrowserWindowTest, RunDrcOnAllegroCountsAsTheEngine) {
    // Skips the test where the sample boards are not available.
    KV_SKIP_WITHOUT_SAMPLES();
    ASSERT_TRUE(ImportAllegroStack());
    SetTraceRules();
    // Boxes raised by the import must not be taken for the answer of the run.
    boxes.clear();
    ASSERT_EQ(ChooseCommand(kCmdDrcRunContour, SheetAnswer("0.005", true), 120000), "");
    // The import leaves the messages at the scripts' level, where "No errors"
    // goes to the status bar instead of a box.
    const auto told = [this] { return boxes.empty() ? Pane(1) : boxes.back(); };
    // Either outcome ends the wait, as the test does not fix in advance whether the board has
    // violations.
    ASSERT_TRUE(RunEventsUntil([&] {
        return Browser() != nullptr || told().find("DRC finished") != std::string::npos;
    })) << Pane(1);
    const DRC_PARAMETERS rules = DrcParametersFromSettings(CamSettings(), 1.0);
    // SetTraceRules leaves this word alone, so the value shows that the gap typed on the sheet
    // reached the settings.
    EXPECT_EQ(rules[kDrcWordTraceToTrace], InchUnits(0.005));
    DRC_VIOLATION_ARRAY engine;
    ASSERT_TRUE(CheckContourDesignRules(rules, std::nullopt, engine));
    EXPECT_EQ(CurrentJob().violations.records.size(), engine.records.size());
    // An empty result must be told in words, and any other must have opened the browser.
    if (engine.records.empty()) {
        EXPECT_TRUE(told().ends_with("No errors")) << told();
    } else {
        EXPECT_NE(Browser(), nullptr);
    }
}

} // namespace

} // namespace kv
