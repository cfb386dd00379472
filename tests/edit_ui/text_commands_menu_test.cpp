// The text commands in the real main window (Edit > Edit Selection > Text,
// the Insert bar's Add Text tool), driven by keys and mouse clicks sent
// through the window system.
#include "../app_ui/shell_fixture.hpp"
#include "../app_ui/user_input.hpp"
#include "app/menus/command_ids.hpp"
#include "app/ui/bars/bar_ids.hpp"
#include "app/ui/bars/main_frame_bars.hpp"
#include "board/dcodes/aperture_shape.hpp"
#include "board/dcodes/dcode_generation.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/elements/machine_text.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/tables/stroke_font_file.hpp"
#include "edit/ui/text_commands.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/numbers/unit_values.hpp"
#include "foundation/numbers/units.hpp"
#include "job/settings/cam_settings.hpp"
#include "sample_folder.hpp"
#include "sample_skip.hpp"
#include "test_fonts.hpp"
#include "view/input/tool_control.hpp"
#include "view/input/tool_state.hpp"
#include "view/navigation/view_options.hpp"
#include "view/navigation/view_position.hpp"
#include "view/navigation/view_state.hpp"
#include "view/ui/view_window.hpp"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace kv {

namespace {

// Each selected block's text and height, layer 1 first.
std::vector<std::pair<std::string, std::int32_t>> Blocks() {
    std::vector<std::pair<std::string, std::int32_t>> blocks;
    // Only layers 1 and 2 are looked at, so a block on a higher layer would not show up in the
    // result.
    for (int layer = 1; layer <= 2; ++layer) {
        for (const SUBLAYER* s = BankLayerEntry(kSelectedBank, layer).first; s != nullptr;
             s = s->next) {
            for (const REGION* r = s->chain; r != nullptr; r = r->next) {
                if (r->kind == kTextBlock) {
                    // The cast holds only because the region's kind was checked first.
                    const auto& text = static_cast<const TEXT_BLOCK_NODE&>(*r->contents);
                    blocks.emplace_back(text.text, text.form.height);
                }
            }
        }
    }
    return blocks;
}

// Fixture for the text tools: a started window, a font folder of its own and helpers that put
// blocks on the board or aim the view. Tests change the board through menus, bar buttons and
// clicks, then read it back with Blocks() or DrawingOf().
class TextCommandsMenuTest : public ShellTest {
protected:
    TextCommandsMenuTest() {
        // Installed once per process, before the first window starts; later fixtures skip it.
        static const bool installed = (InstallTextCommands(), true);
        (void)installed;
        EXPECT_TRUE(Start());
        SetMessageLevel(1);
        EXPECT_TRUE(RunEventsUntil([this] { return Frame().windowHandle()->isExposed(); }));
        // These glyphs serve the short texts the tests type themselves. Tests whose tool composes
        // its own text write "hroman" again with a glyph for every character.
        fonts.Write("hroman", StandardFont(kTestGlyphs));
    }

    ~TextCommandsMenuTest() override {
        // The tool state and the crosshair option outlive the fixture, so a tool left running here
        // would still be current in the next test.
        view::Tools() = {};
        view::SetCrosshairFollowsMouseOption(false);
    }

    // A selected Roman block on its own layer.
    static void AddSelectedBlock(int layer, const char* characters) {
        const std::uint32_t d10 = Board().dcodes->GetOrAddDCodeIndex(10);
        // This flash region is opened only to reach its owner, which the text block is then added
        // to. Once the block exists the region is still empty and is discarded, so the layer holds
        // just the block.
        OpenRegion({kSelectedBank, layer, 1}, kFlash, d10);
        REGION* block = NewTextBlock(*Board().currentDbp.region->owner, d10);
        DiscardCurrentRegionIfEmpty();
        auto& text = static_cast<TEXT_BLOCK_NODE&>(*block->contents);
        // Text, font and height have to be set before the geometry is built from them. The height
        // of 1000 is the value the undo checks expect back.
        text.text = characters;
        text.fontName = "Roman (Hershey)";
        text.form.height = 1000;
        // A failing ASSERT returns from this helper only; the calling test goes on.
        ASSERT_TRUE(BuildTextBlockGeometry(*block));
        RecountBankTopLayers(BankBit(kSelectedBank));
    }

    // The Insert bar's button of the tool, the crosshair following the mouse.
    QWidget* InsertBarButton(std::uint32_t tool) {
        view::SetCrosshairFollowsMouseOption(true);
        return ToolBarButton(BarId::kInsert, static_cast<int>(tool));
    }

    void ShowBox(const lRECT& box) {
        view::ZoomToRect(view::TheView(), box, 0, false);
        // repaint() draws at once instead of queueing a paint, so the view has been drawn at the
        // new zoom before a test sends clicks into it.
        Frame().View().viewport()->repaint();
    }

    // As a member it is built before the constructor body, so the folder exists by the time
    // Start() runs.
    TEST_FONT_FOLDER fonts;
};

// The straight draws and text blocks of a layer in both banks.
struct LAYER_DRAWING {
    // Counts records of straight regions only. The strokes that make up a text block are not
    // included, so the number does not depend on which digits a dimension shows.
    int draws = 0;
    int flashes = 0;
    std::vector<std::string> texts;
};

// The layer the edge-to-edge dimensions go to, 0 while none is named so.
int DimensionLayer() {
    // Layers count from 1, which leaves 0 free to mean "not found". The first layer with the name
    // wins.
    for (int layer = 1; layer <= 254; ++layer) {
        if (LayerDesc(layer).name == "edge-to-edge-dim") {
            return layer;
        }
    }
    return 0;
}

LAYER_DRAWING DrawingOf(int layer) {
    LAYER_DRAWING drawing;
    // Both banks are read, so the result is the same whether a tool leaves its new elements
    // selected or not.
    for (const std::uint32_t bank : {kUnselectedBank, kSelectedBank}) {
        for (const SUBLAYER* s = BankLayerEntry(bank, layer).first; s != nullptr; s = s->next) {
            for (const REGION* r = s->chain; r != nullptr; r = r->next) {
                if (r->kind == kTextBlock) {
                    drawing.texts.push_back(static_cast<const TEXT_BLOCK_NODE&>(*r->contents).text);
                }
                for (const ELEMENT_RECORD* e = r->records; e != nullptr; e = e->next) {
                    drawing.draws += r->kind == kStraight ? 1 : 0;
                    drawing.flashes += r->kind == kFlash ? 1 : 0;
                }
            }
        }
    }
    return drawing;
}

TEST_F(TextCommandsMenuTest, ChangeTextGivesBlocksWithDifferentTextsANewHeight) {
    AddSelectedBlock(1, "AB");
    AddSelectedBlock(2, "C");
    // The expected height goes through the same unit conversion instead of being a literal, so the
    // test does not depend on the size of a database unit.
    const std::int32_t height = DIM_UNITS(2, kUnitsMm).ToDatabase();
    const std::string failed = ChooseCommand(kCmdChangeText, [](UserSteps& steps) {
        steps.Then(
            "the dialog",
            [] { return TopWindow() != nullptr && TopWindow()->windowTitle() == "Change Text"; },
            [] {
                QWidget& dialog = *TopWindow();
                // The texts differ: the text stays as each block has it.
                EXPECT_FALSE(
                    dialog.findChild<QPlainTextEdit*>(QStringLiteral("text"))->isEnabled());
                // The height field is clicked to give it the focus, and Ctrl+A selects the old
                // value so that "2mm" replaces it.
                ClickOn(*dialog.findChild<QLineEdit*>(QStringLiteral("height")));
                PressKey(Qt::Key_A, Qt::ControlModifier);
                Type(QStringLiteral("2mm"));
                PressKey(Qt::Key_Return);
            });
        steps.Then("the dialog closed", [] { return TopWindow() == nullptr; }, {});
    });
    ASSERT_EQ(failed, "");
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    using BLOCKS = std::vector<std::pair<std::string, std::int32_t>>;
    // One new height reaches both blocks, on two layers, while each keeps its own text.
    EXPECT_EQ(Blocks(), (BLOCKS{{"AB", height}, {"C", height}}));
    // A single undo has to bring back both blocks, so the change must be one undo step.
    PressUndo();
    EXPECT_EQ(Blocks(), (BLOCKS{{"AB", 1000}, {"C", 1000}}));
}

// A right click in the view over one selected block, Text Properties from
// the context menu: the Change Text dialog gives it a new height.
TEST_F(TextCommandsMenuTest, TextPropertiesFromTheViewsContextMenuChangesTheBlock) {
    AddSelectedBlock(1, "AB");
    Frame().activateWindow();
    ASSERT_TRUE(RunEventsUntil([&] { return Frame().isActiveWindow(); }));
    // The box leaves room around the block, whose text is 1000 high, so that the point (500, 500)
    // is well inside the view.
    ShowBox({-2000, -1000, 4000, 2000});
    const lPOINT pixel = view::UnitsToPixel(view::TheView(), 500, 500);
    // UnitsToPixel gives a position in the viewport, but the mouse events below are sent to the
    // frame's window, so the position is moved into frame coordinates.
    const QPoint inFrame = Frame().View().viewport()->mapTo(&Frame(), QPoint(pixel.x, pixel.y));
    UserSteps steps;
    steps
        .Then(
            "the view", [] { return true; },
            [this, inFrame] {
                QTest::mouseMove(Frame().windowHandle(), inFrame);
                QTest::mouseClick(Frame().windowHandle(), Qt::RightButton, Qt::NoModifier, inFrame);
            })
        .Then(
            "the context menu",
            [] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; },
            [] {
                auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                // The item is found by its text, not its position, so other items may be added to
                // the menu or moved.
                for (QAction* action : menu->actions()) {
                    if (action->text() == QStringLiteral("Text Properties")) {
                        Click(*menu, menu->actionGeometry(action).center());
                        return;
                    }
                }
                // ADD_FAILURE records the failure without returning, so the menu is still closed
                // and no popup stays open over the rest of the run.
                ADD_FAILURE() << "no Text Properties item";
                menu->close();
            })
        .Then(
            "the dialog",
            [] { return TopWindow() != nullptr && TopWindow()->windowTitle() == "Change Text"; },
            [] {
                ClickOn(*TopWindow()->findChild<QLineEdit*>(QStringLiteral("height")));
                PressKey(Qt::Key_A, Qt::ControlModifier);
                Type(QStringLiteral("2mm"));
                PressKey(Qt::Key_Return);
            })
        .Then("the dialog closed", [] { return TopWindow() == nullptr; }, {});
    ASSERT_EQ(steps.Run(), "");
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    EXPECT_EQ(Blocks(), (std::vector<std::pair<std::string, std::int32_t>>{
                            {"AB", DIM_UNITS(2, kUnitsMm).ToDatabase()}}));
}

// The Insert bar's Tx button, "AB" and Enter in its dialog, then a click in
// the view: one block on the current layer, which one undo takes away.
TEST_F(TextCommandsMenuTest, TheAddTextToolInsertsTheTypedTextWhereTheViewIsClicked) {
    QWidget* button = InsertBarButton(view::kToolAddText);
    ASSERT_NE(button, nullptr);
    UserSteps steps;
    steps
        .Then(
            "the button", [] { return true; }, [button] { ClickOn(*button); })
        .Then(
            "the dialog",
            [] { return TopWindow() != nullptr && TopWindow()->windowTitle() == "Add Text"; },
            [] {
                // Nothing is clicked first: the typed letters go to whichever field has the focus
                // when the dialog opens, and Enter accepts it.
                Type(QStringLiteral("AB"));
                PressKey(Qt::Key_Return);
            })
        .Then("the dialog closed", [] { return TopWindow() == nullptr; }, {});
    ASSERT_EQ(steps.Run(), "");
    // Closing the dialog inserts nothing yet. The tool stays current and waits for the click that
    // places the text.
    ASSERT_EQ(view::Tools().current.command, view::kToolAddText);

    ShowBox({0, 0, 1'000'000, 500'000});
    ClickViewAt({200'000, 100'000});
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    // The height was not typed in the dialog, so the block is expected to take it from the
    // settings.
    const std::int32_t height = CamSettings().Get(settings::kTextHeight).ToDatabase();
    ASSERT_EQ(Blocks(), (std::vector<std::pair<std::string, std::int32_t>>{{"AB", height}}));
    EXPECT_EQ(Pane(1).find("not available"), std::string::npos);
    PressUndo();
    EXPECT_TRUE(Blocks().empty());
}

// The Insert bar's Dimensioning button, then three clicks in the view: the
// measured length as text between arrows; the Location button and a click:
// a target and its coordinates.
TEST_F(TextCommandsMenuTest, TheDimensioningAndLocationToolsInsertFromClicksInTheView) {
    // The dimension and coordinate texts are composed by the tools, so the font must have more
    // than the few letters of the fixture's set.
    fonts.Write("hroman", StandardFont(EveryCharacterGlyphs()));
    CamSettings().Set(settings::kTextHeight, DIM_UNITS(1, kUnitsMm));
    const int layer = Board().currentLayer;
    QWidget* dimension = InsertBarButton(view::kToolDimension);
    ASSERT_NE(dimension, nullptr);
    ClickOn(*dimension);
    // The button click arrives as an event, so the view may be clicked only after the tool has
    // become current.
    ASSERT_TRUE(
        RunEventsUntil([] { return view::Tools().current.command == view::kToolDimension; }));
    const std::int32_t mm = DIM_UNITS(1, kUnitsMm).ToDatabase();
    ShowBox({0, 0, 40 * mm, 20 * mm});
    // The first two points are the measured ends, 25 - 5 = 20 mm apart; the third lies midway
    // between them and 5 mm higher.
    for (const lPOINT at :
         {lPOINT{5 * mm, 5 * mm}, lPOINT{25 * mm, 5 * mm}, lPOINT{15 * mm, 10 * mm}}) {
        ClickViewAt(at);
    }
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    const LAYER_DRAWING dimensioned = DrawingOf(layer);
    EXPECT_EQ(dimensioned.texts.size(), 1U);
    // Two line pieces, two heads of three sides, two bars.
    EXPECT_EQ(dimensioned.draws, 10);
    EXPECT_EQ(Pane(1).find("not available"), std::string::npos) << Pane(1);
    // Undo also empties the layer for the second half, where exactly one text and one flash are
    // expected.
    PressUndo();
    EXPECT_EQ(DrawingOf(layer).draws, 0);

    QWidget* location = InsertBarButton(view::kToolLocation);
    ASSERT_NE(location, nullptr);
    ClickOn(*location);
    ASSERT_TRUE(
        RunEventsUntil([] { return view::Tools().current.command == view::kToolLocation; }));
    ClickViewAt({10 * mm, 10 * mm});
    const LAYER_DRAWING located = DrawingOf(layer);
    ASSERT_EQ(located.texts.size(), 1U);
    // Only the two leading blanks are checked, not the coordinates themselves.
    EXPECT_EQ(located.texts[0].substr(0, 2), "  ");
    EXPECT_EQ(located.flashes, 1) << "the target";
    EXPECT_EQ(Pane(1).find("not available"), std::string::npos) << Pane(1);
}

// Two pads, the edge-to-edge tools' two clicks on them: the gap in the status
// bar, and with 34118 a dimension across it in "edge-to-edge-dim".
TEST_F(TextCommandsMenuTest, TheEdgeToEdgeToolsMeasureAndDimensionTheGapBetweenTwoPads) {
    fonts.Write("hroman", StandardFont(EveryCharacterGlyphs()));
    const std::int32_t mm = DIM_UNITS(1, kUnitsMm).ToDatabase();
    // The aperture's diameter is rounded to the step.
    const std::int32_t diameter = 7900;
    const std::uint32_t pad = GetRoundDCode(diameter, 100);
    OpenRegion({kUnselectedBank, 1, 1}, kFlash, pad);
    AddFlashElement({5 * mm, 5 * mm});
    AddFlashElement({15 * mm, 5 * mm});
    RecountBankTopLayers(BankBit(kUnselectedBank));
    Frame().activateWindow();
    ASSERT_TRUE(RunEventsUntil([&] { return Frame().isActiveWindow(); }));
    view::SetCrosshairFollowsMouseOption(true);
    ShowBox({0, 0, 20 * mm, 10 * mm});
    // The tools have no menu place: started as the view's context menu
    // starts them.
    for (const std::uint32_t tool : {view::kToolEdgeDistance, view::kToolBetweenElements}) {
        view::StartTool(CurrentJob(), tool, 0);
        ClickViewAt({5 * mm, 5 * mm});
        ClickViewAt({15 * mm, 5 * mm});
        EXPECT_TRUE(boxes.empty()) << boxes.front();
        EXPECT_EQ(Pane(1).rfind("Edge to edge=", 0), 0U) << Pane(1);
        // The line through the gap crosses each pad's far side as well.
        EXPECT_EQ(Pane(1), "Edge to edge=" + FormatLengthDouble(10 * mm - diameter) +
                               " (inside), " + FormatLengthDouble(10 * mm + diameter) +
                               " (outside). Center to center=" + FormatLengthDouble(10 * mm));
    }
    const int dimensionLayer = DimensionLayer();
    ASSERT_NE(dimensionLayer, 0);
    // One text after both tools have run shows that the plain distance tool added none to this
    // layer.
    EXPECT_EQ(DrawingOf(dimensionLayer).texts.size(), 1U);
    EXPECT_GT(DrawingOf(dimensionLayer).draws, 0);
}

// On a real board: the two first flashes of chibi's largest round pad (its
// mounting holes), measured and dimensioned from clicks on their centres.
TEST_F(TextCommandsMenuTest, EdgeToEdgeDimensionsTwoPadsOfARealBoard) {
    KV_SKIP_WITHOUT_SAMPLES();
    fonts.Write("hroman", StandardFont(EveryCharacterGlyphs()));
    ASSERT_EQ(OpenFromMenu(QDir::cleanPath(QString::fromStdString(SampleBoardPath("kicad-older"))),
                           R"("chibi_2024-F.Cu.gbr")", 1),
              "");

    // Finds the largest round pad in one pass: smaller shapes are skipped, an equal one adds its
    // flashes, and a larger one empties the list and starts again. With diameters 3, 5, 4, 5 the 3
    // is dropped at the first 5, the 4 is skipped and the flashes of both 5s are kept.
    std::int32_t diameter = 0;
    std::vector<lPOINT> pads;
    for (const SUBLAYER* s = BankLayerEntry(kUnselectedBank, 1).first; s != nullptr; s = s->next) {
        for (const REGION* r = s->chain; r != nullptr; r = r->next) {
            const DC_SHAPE& shape = BoardDCodes().Record(r->dcode).shape;
            if (r->kind != kFlash || shape.kind != kShapeRound || shape.x < diameter) {
                continue;
            }
            if (shape.x > diameter) {
                pads.clear();
                diameter = shape.x;
            }
            for (const ELEMENT_RECORD* e = r->records; e != nullptr; e = e->next) {
                pads.push_back(static_cast<const FLASH_RECORD*>(e)->point);
            }
        }
    }
    // The two pads are indexed just below, so the test has to stop here if there are fewer.
    ASSERT_GE(pads.size(), 2U);
    const std::pair<lPOINT, lPOINT> pair{pads[0], pads[1]};
    const std::int32_t margin = diameter;
    Frame().activateWindow();
    ASSERT_TRUE(RunEventsUntil([&] { return Frame().isActiveWindow(); }));
    view::SetCrosshairFollowsMouseOption(true);
    // The pads may lie in either order, hence min and max. A margin of one diameter keeps both
    // circles whole in the view, with a radius to spare around them.
    ShowBox({std::min(pair.first.x, pair.second.x) - margin,
             std::min(pair.first.y, pair.second.y) - margin,
             std::max(pair.first.x, pair.second.x) + margin,
             std::max(pair.first.y, pair.second.y) + margin});
    // Opening the board may have left messages; cleared here, the check below covers the tool
    // alone.
    boxes.clear();
    view::StartTool(CurrentJob(), view::kToolBetweenElements, 0);
    ClickViewAt(pair.first);
    ClickViewAt(pair.second);
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    EXPECT_EQ(Pane(1).rfind("Edge to edge=", 0), 0U) << Pane(1);
    const int dimensionLayer = DimensionLayer();
    ASSERT_NE(dimensionLayer, 0);
    EXPECT_EQ(DrawingOf(dimensionLayer).texts.size(), 1U);
}

std::string FileBytes(const std::string& path) {
    // Binary mode keeps line ends as they are, so the comparison is byte for byte. A file that
    // cannot be opened gives an empty string.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Insert > Text Font: the custom font drawn into layers on an empty job and
// learned back unchanged; refused once the job holds data.
TEST_F(TextCommandsMenuTest, TheCustomFontIsDownloadedAndLearnedFromTheInsertMenu) {
    STROKE_FONT font;
    font.cellWidth = 20000;
    font.cellHeight = 32767;
    // Character 127 stays empty: it has no layer.
    std::fill(font.glyphs.begin(), font.glyphs.end() - 1,
              STROKE_GLYPH{12000, {{0, 0, 10000, 20000}, {3000, 100, 3000, 100}}});
    // No path is passed to the commands: they are expected to find custom.fnt in the test's font
    // folder, as the "Font updated" message later confirms.
    const std::string path = fonts.path + "/custom.fnt";
    ASSERT_EQ(WriteStrokeFontFile(path, font), FONT_WRITE_STATUS::Ok);
    // Read before either command runs, as the update writes to this same file.
    const std::string before = FileBytes(path);
    Choose(kCmdLoadTextFont);
    // "A" is character 65 and 65 - 31 = 34, which fits one layer per character with the space, 32,
    // on layer 1.
    EXPECT_EQ(LayerDesc(34).name, "A");
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    Choose(kCmdUpdateTextFont);
    // Comparing the whole list also proves that the update raised no other box.
    EXPECT_EQ(boxes, std::vector<std::string>{"Font updated: " + path});
    EXPECT_EQ(FileBytes(path), before);
    // The layers drawn by the first load are still in the job, so this second load must be
    // refused. The boxes were not cleared, which is why the refusal is the second entry.
    Choose(kCmdLoadTextFont);
    ASSERT_EQ(boxes.size(), 2U);
    EXPECT_NE(boxes[1].find("\"File > New\""), std::string::npos) << boxes[1];
}

} // namespace

} // namespace kv
