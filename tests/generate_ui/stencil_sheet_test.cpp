// Tools ▸ Stencil Apertures ▸ Homebase... of the real main window, driven by
// keys sent through the window system, and the texts its pages and runs use.
#include "../app_ui/shell_fixture.hpp"
#include "../app_ui/user_input.hpp"
#include "app/menus/command_ids.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/elements/element_adding.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/numbers/units.hpp"
#include "generate/ui/stencil_model_commands.hpp"
#include "generate/ui/stencil_settings.hpp"
#include "generate/ui/stencil_sheet_commands.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"
#include "sample_folder.hpp"
#include "sample_skip.hpp"
#include "stencil_fixture.hpp"
#include "units_fixture.hpp"
#include "view/navigation/view_position.hpp"
#include "view/navigation/view_state.hpp"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace kv {

namespace {

// The null check matters because this is polled while the sheet is still opening, when there may
// be no top window.
bool HomebaseSheetShown() {
    return TopWindow() != nullptr && TopWindow()->windowTitle() == "HomeBase Pair";
}

std::int32_t Millimetres(double v) {
    return RoundToInt(v * UnitsToDatabaseFactor(kUnitsMm));
}

// Two selected 1 x 0.6 mm pads 2 mm apart on layer 1, no reduce/expand.
class StencilSheetTest : public ShellTest {
protected:
    StencilSheetTest() {
        // The comma expression in a static runs the installation once per process, however many
        // fixtures are built.
        static const bool installed = (InstallStencilSheetCommands(), true);
        (void)installed;
        EXPECT_TRUE(Start());
        SetMessageLevel(1);
        // Keys go through the window system, so the steps must not begin until the window is
        // really on screen.
        EXPECT_TRUE(RunEventsUntil([this] { return Frame().windowHandle()->isExposed(); }));
        SetDisplayUnits(kUnitsMm);
        // Saved before the next line changes a slot, so the destructor restores the settings as
        // this case found them.
        saved_ = CamSettings();
        CamSettings().SetText(settings::StencilReduceExpandSlot(0), "0");
        BoardDCodes().SetDCodeShape(20, MakeShape(kShapeRect, Millimetres(1), Millimetres(0.6)));
        SelectedPair(0);
    }

    static void SelectedPair(std::int32_t x) {
        // AddFlashElement takes just a point; bank, layer and D-code come from the region opened
        // immediately before it.
        for (const lPOINT at : {lPOINT{x, 0}, lPOINT{x + Millimetres(2), 0}}) {
            OpenRegion({kSelectedBank, 1, 1}, kFlash, BoardDCodes().GetDCodeIndex(20));
            AddFlashElement(at);
        }
    }
    // Settings and the current model are global and would otherwise decide what the next case's
    // sheets and menus show.
    ~StencilSheetTest() override {
        CamSettings() = saved_;
        StencilModelState() = {};
    }

    CAM_SETTINGS saved_;
};

} // namespace

TEST_F(StencilSheetTest, EscapeClosesEverySheetUnchanged) {
    // Taken after the constructor's own change to the settings, so a difference later on can come
    // only from the sheets.
    const CAM_SETTINGS before = CamSettings();
    const struct {
        int command;
        const char* title;
    } sheets[] = {
        {kCmdStencilHomebase, "HomeBase Pair"},
        {kCmdStencilInvertedHomebase, "Inverted HomeBase (C) Pair"},
        {kCmdStencilVHomebase, "V Pair"},
        {kCmdStencilComponent, "Stencil For Component"},
        {kCmdStencilWindows, "Stencil Windows"},
    };
    for (const auto& sheet : sheets) {
        const QString title = QString::fromUtf8(sheet.title);
        const std::string result = ChooseCommand(sheet.command, [&](UserSteps& steps) {
            steps.Then(
                sheet.title,
                [&] { return TopWindow() != nullptr && TopWindow()->windowTitle() == title; },
                [] {
                    // Something is typed first so that Escape has an edit to throw away; closing
                    // an untouched sheet would prove less.
                    PressKey(Qt::Key_Tab);
                    Type(QStringLiteral("3"));
                    PressKey(Qt::Key_Escape);
                });
        });
        // An empty result means that the steps ran through; otherwise the text says what went
        // wrong. Asserting it stops the loop before a stuck sheet upsets the next one.
        ASSERT_EQ(result, "") << sheet.title;
        EXPECT_TRUE(PolygonBoxes(1).empty()) << sheet.title;
        EXPECT_EQ(StencilModelState().current, nullptr) << sheet.title;
        // Compares the complete settings image, so a change in a field unrelated to the sheet
        // would be noticed too.
        EXPECT_TRUE(
            std::equal(before.Image().begin(), before.Image().end(), CamSettings().Image().begin()))
            << sheet.title;
    }
}

// A gap in percent is refused and the sheet stays; the corrected sheet cuts
// each pad of the pair into four windows.
TEST_F(StencilSheetTest, WindowsSheetStoresItsPageAndCutsThePads) {
    // Shared by both runs of the sheet below.
    const auto shown = [] {
        return TopWindow() != nullptr && TopWindow()->windowTitle() == "Stencil Windows";
    };
    std::string result = ChooseCommand(kCmdStencilWindows, [&](UserSteps& steps) {
        steps
            .Then("the sheet", shown,
                  [] {
                      PressKey(Qt::Key_G, Qt::AltModifier);
                      Type(QStringLiteral("5%"));
                      PressKey(Qt::Key_Return);
                  })
            .Then(
                "the sheet after the refusal", [&] { return shown() && !boxes.empty(); },
                [] { PressKey(Qt::Key_Escape); });
    });
    ASSERT_EQ(result, "");
    EXPECT_EQ(boxes, std::vector<std::string>{"% is not supported for gap"});
    EXPECT_TRUE(PolygonBoxes(1).empty());

    result = ChooseCommand(kCmdStencilWindows, [&](UserSteps& steps) {
        steps.Then("the sheet", shown, [] {
            PressKey(Qt::Key_G, Qt::AltModifier);
            Type(QStringLiteral("0.2mm"));
            PressKey(Qt::Key_X, Qt::AltModifier);
            Type(QStringLiteral("2"));
            PressKey(Qt::Key_Y, Qt::AltModifier);
            Type(QStringLiteral("2"));
            PressKey(Qt::Key_Return);
        });
    });
    ASSERT_EQ(result, "");
    // The typed text ends up in the settings as a length in database units.
    EXPECT_EQ(CamSettings().Get(settings::kStencilGap), Millimetres(0.2));
    EXPECT_EQ(CamSettings().Get(settings::kStencilSegmentsX), 2);
    // Two pads with 2 x 2 windows each give 8. On a 1 x 0.6 mm pad a window is (1 - 0.2) / 2 = 0.4
    // by (0.6 - 0.2) / 2 = 0.2 mm.
    EXPECT_EQ(PolygonBoxes(1).size(), 8U);
    ASSERT_NE(StencilModelState().current, nullptr);
    EXPECT_EQ(StencilModelState().current->kind, kStencilWindows);
}

// The view's menu on a selected pair offers the pair sheets; once a run
// has kept its model, the model too.
TEST_F(StencilSheetTest, ContextMenuOffersThePairSheetsAndTheModel) {
    // Opens the view's menu, copies the action texts while it is up, and returns them for checking
    // once it has closed.
    const auto menuTexts = [this] {
        QStringList texts;
        Frame().activateWindow();
        // Waits for activation, as input meant for the view could otherwise reach another window.
        EXPECT_TRUE(RunEventsUntil([&] { return Frame().isActiveWindow(); }));
        UserSteps steps;
        AddViewContextMenuSteps(steps, [&](QMenu& menu) {
            for (QAction* action : menu.actions()) {
                texts << action->text();
            }
            // Closes the menu without choosing an entry, so listing it twice does not alter the
            // board.
            PressKey(menu, Qt::Key_Escape);
        });
        EXPECT_EQ(steps.Run(), "");
        return texts;
    };
    QStringList texts = menuTexts();
    EXPECT_TRUE(texts.contains("Stencil Homebase Pair..."));
    EXPECT_TRUE(texts.contains("Stencil Inverted Homebase Pair..."));
    // No run has kept a model yet, so the entry that would reuse one is absent.
    EXPECT_FALSE(texts.contains("Stencil Using Model"));

    // The dimensions are put directly into the settings, which is where RunNewStencil finds them
    // without a sheet.
    CamSettings().SetText(settings::StencilDimensionSlot(kHomebaseNose), "0.2mm");
    CamSettings().SetText(settings::StencilDimensionSlot(kHomebaseShoulder), "0.6mm");
    ASSERT_TRUE(RunNewStencil(kStencilHomebase, 0));
    // The run used up the selected pair. A new one is needed, since the pair entries depend on
    // what is selected when the menu opens.
    SelectedPair(Millimetres(10));
    texts = menuTexts();
    EXPECT_TRUE(texts.contains("Stencil Homebase Pair..."));
    EXPECT_TRUE(texts.contains("Stencil Using Model"));
}

TEST_F(StencilSheetTest, OkReplacesThePairAndUndoBringsItBack) {
    // Noted before the run, so that undo can be checked against the actual count of the bank.
    const std::uint32_t pads = BankLayerEntry(kSelectedBank, 1).count;
    const std::string result = ChooseCommand(kCmdStencilHomebase, [](UserSteps& steps) {
        steps.Then("the sheet", HomebaseSheetShown, [] {
            // Alt+N puts the focus on the nose field and Tab moves on to the shoulder, so this
            // relies on the sheet's mnemonics and tab order.
            PressKey(Qt::Key_N, Qt::AltModifier);
            Type(QStringLiteral("0.2mm"));
            PressKey(Qt::Key_Tab);
            Type(QStringLiteral("0.6mm"));
            PressKey(Qt::Key_Return);
        });
    });
    ASSERT_EQ(result, "");
    // The boxes match the pads they replace: half of 1 x 0.6 mm around x = 0 and around x = 2,
    // which gives -0.5 to 0.5 and 1.5 to 2.5.
    EXPECT_EQ(PolygonBoxes(1),
              (std::vector<lRECT>{
                  {-Millimetres(0.5), -Millimetres(0.3), Millimetres(0.5), Millimetres(0.3)},
                  {Millimetres(1.5), -Millimetres(0.3), Millimetres(2.5), Millimetres(0.3)}}));
    // The pads are gone from the selection, not merely covered by the openings.
    EXPECT_EQ(BankLayerEntry(kSelectedBank, 1).count, 0U);
    EXPECT_NE(StencilModelState().current, nullptr);

    // A single undo must take away both openings and return the pads to the selected bank.
    Choose(kCmdUndo);
    EXPECT_TRUE(PolygonBoxes(1).empty());
    EXPECT_EQ(BankLayerEntry(kSelectedBank, 1).count, pads);
}

namespace {

// A flash of the layer and its place.
struct SHOWN_PAD {
    lPOINT at;
    // An index into the D-code table, to be passed to Record; it is not the D-code's number.
    std::uint32_t dcode;
};

// kicad-older's top paste opened through File > Open.
class StencilSampleSheetTest : public ShellTest {
protected:
    StencilSampleSheetTest() {
        static const bool installed = (InstallStencilSheetCommands(), true);
        (void)installed;
        EXPECT_TRUE(Start());
        EXPECT_TRUE(RunEventsUntil([this] { return Frame().windowHandle()->isExposed(); }));
    }
    ~StencilSampleSheetTest() override {
        CamSettings() = saved_;
        StencilModelState() = {};
    }

    // The layer read, 0 when none.
    int OpenPaste() {
        // The File menu is driven by input, so the frame has to be the active window before the
        // steps start.
        Frame().activateWindow();
        EXPECT_TRUE(RunEventsUntil([&] { return Frame().isActiveWindow(); }));
        // Remembered because going through the file dialog can leave another current folder, which
        // would affect relative paths in later cases.
        const QString current = QDir::currentPath();
        UserSteps steps;
        AddFileOpenSteps(steps, Frame().menuBar()->actions().front()->menu(),
                         QDir::cleanPath(QString::fromStdString(SampleBoardPath("kicad-older"))),
                         R"("chibi_2024-F.Paste.gbr")");
        // Waits until no window lies over the frame, so the layers are not searched while a dialog
        // is still up.
        steps.Then("the file opened", [] { return TopWindow() == nullptr; }, {});
        EXPECT_EQ(steps.Run(), "");
        QDir::setCurrent(current);
        // The layer is found by the end of its name, so it does not matter which number the import
        // gave it. Layers without data are passed over even if the name fits.
        for (int layer = 1; layer <= 255; ++layer) {
            if (LayerHasData(layer) && LayerDesc(layer).name.ends_with("F.Paste.gbr")) {
                return layer;
            }
        }
        return 0;
    }

    // Reads the unselected bank alone, so a pad drops out of this list as soon as it is picked.
    static std::vector<SHOWN_PAD> Flashes(int layer) {
        std::vector<SHOWN_PAD> pads;
        for (SUBLAYER* s = BankLayerEntry(kUnselectedBank, layer).first; s != nullptr;
             s = s->next) {
            for (REGION* region = s->chain; region != nullptr; region = region->next) {
                for (ELEMENT_RECORD* r = region->kind == kFlash ? region->records : nullptr;
                     r != nullptr; r = r->next) {
                    pads.push_back({static_cast<const FLASH_RECORD*>(r)->point, region->dcode});
                }
            }
        }
        return pads;
    }

    void DoubleClickWithShift(lPOINT at) {
        // Board coordinates become a window position under the current zoom, so the pad must be in
        // view before this is called.
        const QPoint inFrame = MouseToView(at);
        QTest::mouseDClick(Frame().windowHandle(), Qt::LeftButton, Qt::ShiftModifier, inFrame);
        RunQueuedEvents();
    }

    // Set before the constructor's body runs, so it holds the settings as they were before the
    // window was started and the file opened.
    CAM_SETTINGS saved_ = CamSettings();
};

} // namespace

// The two 0.9 x 1.2 mm pads of one part picked with the mouse become two
// homebase openings; Edit > Undo brings them back.
TEST_F(StencilSampleSheetTest, APairPickedOnTheSampleBecomesHomebaseOpenings) {
    KV_SKIP_WITHOUT_SAMPLES();
    const int layer = OpenPaste();
    ASSERT_GT(layer, 0);
    const std::int32_t small = Millimetres(0.9);
    const std::int32_t large = Millimetres(1.2);
    const auto isPairPad = [&](const SHOWN_PAD& pad) {
        const DC_SHAPE& shape = BoardDCodes().Record(pad.dcode).shape;
        // Allows 2 database units for rounding when the file's sizes were converted. Either
        // orientation is accepted, as a part may be placed turned by 90 degrees.
        const auto near = [](std::int32_t a, std::int32_t b) { return std::abs(a - b) <= 2; };
        return shape.kind == kShapeRect && ((near(shape.x, small) && near(shape.y, large)) ||
                                            (near(shape.x, large) && near(shape.y, small)));
    };
    std::vector<SHOWN_PAD> pads = Flashes(layer);
    std::erase_if(pads, [&](const SHOWN_PAD& pad) { return !isPairPad(pad); });
    ASSERT_GE(pads.size(), 2U);
    // The closest two along x or y.
    std::pair<SHOWN_PAD, SHOWN_PAD> pair{pads[0], pads[0]};
    double best = 1e300;
    for (const SHOWN_PAD& a : pads) {
        for (const SHOWN_PAD& b : pads) {
            const double d = std::hypot(double(a.at.x - b.at.x), double(a.at.y - b.at.y));
            // A distance of 0 rules out a pad paired with itself. The exact match in x or y keeps
            // to pairs lined up on an axis, since close pads of neighbouring parts may lie
            // diagonally.
            if (d > 0 && d < best && (a.at.x == b.at.x || a.at.y == b.at.y)) {
                best = d;
                pair = {a, b};
            }
        }
    }
    ASSERT_LT(best, 1e300);
    // Leaves room around the pair, so that both pads are well inside the view and large enough to
    // hit with the mouse.
    const std::int32_t margin = Millimetres(3);
    view::ZoomToRect(view::TheView(),
                     {std::min(pair.first.at.x, pair.second.at.x) - margin,
                      std::min(pair.first.at.y, pair.second.at.y) - margin,
                      std::max(pair.first.at.x, pair.second.at.x) + margin,
                      std::max(pair.first.at.y, pair.second.at.y) + margin},
                     0, false);
    Frame().View().viewport()->repaint();
    // The plain double click picks the first pad, and the one with Shift adds the second; without
    // Shift the first need not stay selected.
    DoubleClickViewAt(pair.first.at);
    DoubleClickWithShift(pair.second.at);
    ASSERT_EQ(BankLayerEntry(kSelectedBank, layer).count > 0, true);
    // Counted after the picking, so it covers just the pads left out. The same number after the
    // run shows that none of those was converted.
    const std::size_t flashes = Flashes(layer).size();

    const std::string result = ChooseCommand(kCmdStencilHomebase, [](UserSteps& steps) {
        steps.Then("the sheet", HomebaseSheetShown, [] {
            PressKey(Qt::Key_N, Qt::AltModifier);
            // Entered as percentages, so the values do not depend on the display units, which this
            // fixture leaves alone.
            Type(QStringLiteral("50%"));
            PressKey(Qt::Key_Tab);
            Type(QStringLiteral("50%"));
            PressKey(Qt::Key_Return);
        });
    });
    ASSERT_EQ(result, "");
    EXPECT_EQ(PolygonBoxes(layer).size(), 2U);
    EXPECT_EQ(BankLayerEntry(kSelectedBank, layer).count, 0U);
    EXPECT_EQ(Flashes(layer).size(), flashes);

    Choose(kCmdUndo);
    EXPECT_TRUE(PolygonBoxes(layer).empty());
    // Undo must return the pads to the selection, not just to the layer.
    EXPECT_GT(BankLayerEntry(kSelectedBank, layer).count, 0U);
}

TEST(StencilDimensionText, IsNormalisedOrRefusedWithItsReason) {
    // A database unit of 0.1 microinch, to which 2000 inch is out of range.
    const DisplayUnitsScope units(kUnitsMil, 1000);
    // Appended to the entered text when it cannot be read, so the message shows what was typed,
    // followed by an example.
    const char* const syntax = "\nCheck syntax. Example: -10.0mil or 5%";
    // The text is rewritten in place: normalised when valid, replaced by the reason when refused.
    // "-12345.678 mil" is exactly 14 characters and passes. "-123456.789mil" is typed with 14 but
    // becomes 15 with the space before the unit, so the limit applies to the normalised form. 2000
    // inch is 2 x 10^10 units of 0.1 microinch, beyond a 32-bit integer's limit of about 2.1 x
    // 10^9.
    const struct {
        std::string text;
        bool valid;
        std::string after;
    } cases[] = {
        {"10mil", true, "10 mil"},
        {"-10%", true, "-10%"},
        {"5 %", true, "5%"},
        {"0", true, "0"},
        {"5micron", false, std::string("5micron") + syntax},
        {"5 MM", false, std::string("5 MM") + syntax},
        {"abc", false, std::string("abc") + syntax},
        {"-12345.678mil", true, "-12345.678 mil"},
        {"-123456.789mil", false, "-123456.789 mil is too long (max 14 chars)"},
        {"2000inch", false, "2000 inch is too large"},
    };
    for (const auto& c : cases) {
        // A copy is needed because the call overwrites its argument, and c.text still names the
        // case in the messages.
        std::string text = c.text;
        EXPECT_EQ(NormalizeDimensionText(text), c.valid) << c.text;
        EXPECT_EQ(text, c.after) << c.text;
    }
}

TEST(StencilMacroStatement, ReplaysTheModelsOptions) {
    const DisplayUnitsScope units(kUnitsMil, 1000);
    // Radius and gap are held in database units, unlike the dimensions, which are kept as text
    // with their own unit.
    const std::int32_t mil = RoundToInt(UnitsToDatabaseFactor(kUnitsMil));
    STENCIL_MODEL homebase(kStencilHomebase);
    homebase.dimensions = {"0.2 mm", "0.6 mm", "", "", ""};
    homebase.options.reduceExpand = {"-5%", "-5%", "-5%", "-5%"};
    homebase.split = true;
    homebase.rounded = true;
    // Four equal reduce/expand texts shrink to a single "-5%", and split and rounded are joined in
    // one quoted list. The True belongs to facingOut being unset, and the closing "0" is the
    // radius.
    EXPECT_EQ(StencilMacroArguments(homebase),
              R"("0.2 mm", "0.6 mm", True, "Split, Rounded", "-5%", "0")");

    STENCIL_MODEL v(kStencilHomebaseV);
    v.dimensions = {"", "", "1 mm", "0.1 mm", "0.2 mm"};
    // Turns the facing argument into False, the reverse of the homebase statement above.
    v.options.facingOut = true;
    // The sides differ, so all four are written out in order instead of being merged.
    v.options.reduceExpand = {"1 mil", "2 mil", "0", "0"};
    v.options.radius = 2 * mil;
    // The V names itself, so that a replay builds a V.
    EXPECT_EQ(StencilMacroArguments(v),
              R"("1 mm", "0.1 mm", "0.2 mm", False, "V", "1 mil, 2 mil, 0, 0", "2 mil")");

    STENCIL_MODEL windows(kStencilWindows);
    // Windows arguments begin with the pad description, followed by the counts, the gap and the
    // diagonal mode. The gap of 8 * mil is printed back in display units as "8 mil".
    windows.shapeDescription = "R 60 40 mil";
    windows.options.numX = 2;
    windows.options.numY = 3;
    windows.options.gap = 8 * mil;
    windows.options.diagonal = true;
    windows.options.diagonalMode = kDiagonalAscending;
    windows.options.reduceExpand = {"0", "0", "0", "0"};
    EXPECT_EQ(StencilMacroArguments(windows),
              R"("R 60 40 mil", 2, 3, "8 mil", "Ascending", "0", "0")");
}

} // namespace kv
