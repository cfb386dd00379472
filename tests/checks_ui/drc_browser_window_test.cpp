// The DRC errors browser in the real main window, driven by mouse clicks and
// keys sent through the window system.
#include "../app_ui/shell_fixture.hpp"
#include "../app_ui/user_input.hpp"
#include "app/menus/command_ids.hpp"
#include "board/job.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "checks/ui/dfm_commands.hpp"
#include "checks/ui/drc_errors_display.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/messages.hpp"
#include "io/open/open_file.hpp"
#include "job/settings/cam_settings.hpp"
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
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {

namespace {

std::int32_t InchUnits(double inch) {
    return static_cast<std::int32_t>(std::lround(inch * UnitsToDatabaseFactor(kUnitsInch)));
}

// Board layer 1 holds a pad; the errors file has four violations on it, the
// third a missing pad (code 9) drawn as a circle of 0.03 inch.
class DrcBrowserWindowTest : public ShellTest {
protected:
    DrcBrowserWindowTest() {
        static const bool installed = (InstallDfmCommands(), true);
        (void)installed;
        EXPECT_TRUE(Start());
        SetMessageLevel(1);
        EXPECT_TRUE(RunEventsUntil([this] { return Frame().windowHandle()->isExposed(); }));
    }

    void OpenFixture() {
        const std::string pads = root + "/pads.gbr";
        std::ofstream(pads) << "%FSLAX25Y25*%\n%MOIN*%\n%ADD11C,0.0200*%\nD11*\n"
                               "X10000Y20000D03*\nM02*\n";
        SetCurrentLayer(1);
        ASSERT_TRUE(ImportFileAsKind(CurrentJob(), ImportKind::kGerber, {.path = pads}, false));
        WritableLayerDesc(1).cfg.bnum = 1;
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
        steps.Then(
            "the file dialog",
            [] {
                auto* window = dynamic_cast<QFileDialog*>(TopWindow());
                QWidget* focus = QApplication::focusWidget();
                return window != nullptr && focus != nullptr && window->isAncestorOf(focus);
            },
            [path] {
                auto* window = dynamic_cast<QFileDialog*>(QApplication::activeModalWidget());
                if (window == nullptr) {
                    return;
                }
                PressKey(*window, Qt::Key_A, Qt::ControlModifier);
                PressKey(*window, Qt::Key_Delete);
                TypeText(*window, path);
                PressKey(*window, Qt::Key_Return);
            });
    }

    static CDRCErrorsDisplay* Browser() {
        return qobject_cast<CDRCErrorsDisplay*>(view::CurrentNavigatorWindow());
    }
    static QPushButton& Button(QWidget& window, const char* text) {
        for (QPushButton* button : window.findChildren<QPushButton*>()) {
            if (button->text() == QString::fromUtf8(text)) {
                return *button;
            }
        }
        ADD_FAILURE() << "no button " << text;
        return *window.findChild<QPushButton*>();
    }

    // Whether a pixel within one of the point has the colour.
    static bool ColourNear(const QImage& image, lPOINT at, QRgb colour) {
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const QPoint p(at.x + dx, at.y + dy);
                if (image.rect().contains(p) &&
                    (image.pixel(p) & 0xFFFFFF) == (colour & 0xFFFFFF)) {
                    return true;
                }
            }
        }
        return false;
    }

    // The edit of the sheet's page "Max Air Gap" once that page shows.
    static QLineEdit* AirGapEdit() {
        QWidget* sheet = TopWindow();
        auto* tabs = sheet != nullptr ? sheet->findChild<QTabWidget*>() : nullptr;
        if (tabs == nullptr || tabs->currentIndex() != 1) {
            return nullptr;
        }
        auto* edit = tabs->currentWidget()->findChild<QLineEdit*>();
        return edit != nullptr && edit->isVisible() ? edit : nullptr;
    }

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
    ASSERT_TRUE(RunEventsUntil([&browser] { return IsExposed(&browser); }));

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
    viewport.repaint();
    const QImage image = viewport.grab().toImage();
    const lPOINT centre = view::UnitsToPixel(view::TheView(), InchUnits(0.3), InchUnits(0.15));
    const lPOINT onCircle = view::UnitsToPixel(view::TheView(), InchUnits(0.33), InchUnits(0.15));
    const int radius = std::abs(onCircle.x - centre.x);
    ASSERT_GT(radius, 3);
    const QRgb ringColour = qRgb(0x80, 0x00, 0xFF);
    EXPECT_TRUE(ColourNear(image, {centre.x + radius, centre.y}, ringColour));
    EXPECT_TRUE(ColourNear(image, {centre.x - radius, centre.y}, ringColour));
    EXPECT_TRUE(ColourNear(image, {centre.x, centre.y - radius}, ringColour));
    EXPECT_TRUE(ColourNear(image, {centre.x, centre.y + radius}, ringColour));

    // Error Types: "No pad" hidden; the sheet counted it, the position stays.
    std::string sheetTitle;
    UserSteps steps;
    steps.Then(
        "the browser", [] { return TopWindow() == nullptr; },
        [&browser] { ClickOn(Button(browser, "Error &Types")); });
    steps.Then(
        "the sheet", [] { return TopWindow() != nullptr; },
        [&sheetTitle] {
            QWidget& sheet = *TopWindow();
            sheetTitle = sheet.windowTitle().toStdString();
            for (QCheckBox* box : sheet.findChildren<QCheckBox*>()) {
                if (box->text() == QStringLiteral("&No pad")) {
                    ClickOn(*box);
                }
            }
            PressKey(sheet, Qt::Key_Return);
        });
    ASSERT_EQ(steps.Run(), "");
    RunEventsUntil([] { return TopWindow() == nullptr; });
    EXPECT_EQ(sheetTitle, "4 DRC Violations");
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
    const std::int32_t gap = CamSettings().Get(gapField(0));
    EXPECT_GT(gap, 3);
    EXPECT_EQ(CamSettings().Get(gapField(1)), gap);
    EXPECT_EQ(CamSettings().Get(gapField(2)), gap);
    EXPECT_TRUE(IsLayerPicked(1));
    // Without a histogram name the engine refuses.
    EXPECT_EQ(boxes, std::vector<std::string>{"DRC: No histogram name"});
}

} // namespace

} // namespace kv
