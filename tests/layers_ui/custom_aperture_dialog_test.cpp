// The "Custom Aperture" dialog opened as Properties... opens it, driven by
// keys and clicks sent through the window system.
#include "app/ui/dialogs/layer_pickers.hpp"
#include "board/dcodes/aperture_shapes.hpp"
#include "board/dcodes/custom_shapes.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/dcodes/shape_builder.hpp"
#include "board/dcodes/shape_polygons.hpp"
#include "board/elements/element_bbox.hpp"
#include "board/job.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/walks/action_loop.hpp"
#include "dialog_driver.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/numbers/units.hpp"
#include "geometry/records/poly_group.hpp"
#include "layers/dcodes/custom_aperture_fields.hpp"
#include "layers/dcodes/dcode_editor_services.hpp"
#include "layers/dcodes/dcode_operations.hpp"
#include "layers/dcodes/shape_parameters.hpp"
#include "layers/ui/custom_aperture_dialog.hpp"
#include "layers/ui/dcode_editor_windows.hpp"
#include "sample_boards.hpp"
#include "sample_skip.hpp"
#include "shell_fixture.hpp"
#include "units_fixture.hpp"
#include "user_input.hpp"
#include "view/navigation/view_position.hpp"
#include "view/navigation/view_state.hpp"
#include "view/overlays/view_frame.hpp"

#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <string>

namespace kv {

namespace {

constexpr std::int32_t kEditedCustom = 9000;

QPushButton& CustomDlgButton(QWidget& dialog, const char* name) {
    return *dialog.findChild<QPushButton*>(QString::fromLatin1(name));
}

// Adds up the areas of the polygon groups the shape breaks into. Comparing this total lets two
// shapes be matched even when they are built from different primitives.
double CustomDlgShapeArea(const DC_SHAPE& shape) {
    GroupListPtr groups;
    ShapeToPolyGroups(groups, shape, true);
    double area = 0;
    for (const lPOLYGROUP* group = groups.get(); group != nullptr; group = group->next) {
        area += PolyGroupArea(group);
    }
    return area;
}

// The first flash of a custom D-code on the layer and the D-code's number.
struct CUSTOM_PAD {
    // Zero means that no pad has been found yet; FirstCustomPad tests it to keep the first match,
    // and its caller to see whether there was one.
    std::int32_t dcode = 0;
    lRECT box = kEmptyRect;
};
// Walks the flashes of the active layers and notes the first whose D-code has a custom shape. The
// walk isn't cut short: later flashes find the number already set and pass by. Every flash is
// kept, so the board doesn't change.
CUSTOM_PAD FirstCustomPad() {
    CUSTOM_PAD pad;
    KIND_ACTION_TABLE actions{};
    actions[kFlash] = [&pad] {
        const DBP& dbp = Board().currentDbp;
        const DIX_DESC& record = BoardDCodes().Record(dbp.region->dcode);
        if (pad.dcode == 0 && record.shape.kind == kShapeCustom) {
            pad.dcode = static_cast<std::int32_t>(record.number);
            pad.box = ElementBBox(dbp, true);
        }
        return ACT_KEEP;
    };
    ComputeActiveLayerRange();
    VisitActiveLayers(false, actions, {}, {});
    return pad;
}

} // namespace

class CustomApertureDialogTest : public DialogTest {
protected:
    // The member initialisers have already copied the view and the frame when this body runs, so
    // the destructor restores the state from before the test.
    CustomApertureDialogTest() {
        units.Use(kUnitsMm, 100);
        InstallLayersUiServices();
    }
    // The view, the frame and the two service pointers are global and outlive the test, so they
    // are put back or cleared here for whichever test runs next.
    ~CustomApertureDialogTest() override {
        view::TheView() = savedView_;
        view::TheFrame() = savedFrame_;
        SetShapeDialogs(nullptr);
        SetDCodeEditorServices(nullptr);
    }

    // D9000 as a rectangle made custom, of the kind and name.
    DIX_DESC& EditedRecord(std::uint8_t kind, const std::string& name) {
        DC_SHAPE shape = MakeShape(kShapeRect, 100000, 50000);
        EXPECT_TRUE(ConvertShapeToCustom(shape));
        // The type is passed as an index one below the kind, so kind 1 goes in as 0.
        EXPECT_TRUE(StoreCustomApertureFields(shape, kind - 1, name));
        EXPECT_TRUE(BoardDCodes().SetDCodeShape(kEditedCustom, shape));
        return *BoardDCodes().FindDCode(kEditedCustom);
    }
    // Properties... of the D-code: the dialog on a copy of its shape.
    bool Edit(DIX_DESC& record, DC_SHAPE& working) {
        working = record.shape;
        const bool result = EditShapeParameters(working, true, record);
        EXPECT_TRUE(AllStepsRan());
        return result;
    }
    // Keys sent through the window system go to the active window, so typing before the activation
    // has taken effect could land elsewhere. Call this again after another window has been in
    // front.
    static void WaitForKeyboard(QWidget& window) {
        window.activateWindow();
        ASSERT_TRUE(RunEventsUntil([&window] { return window.isActiveWindow(); }));
    }
    // Ctrl+A selects the old text, so the typed text replaces it instead of being added to it.
    static void TypeInto(QWidget& dialog, const char* name, const std::string& text) {
        auto* field = dialog.findChild<QLineEdit*>(QString::fromLatin1(name));
        ASSERT_NE(field, nullptr) << name;
        WaitForKeyboard(dialog);
        ClickOn(*field);
        PressKey(Qt::Key_A, Qt::ControlModifier);
        Type(QString::fromStdString(text));
    }

    DisplayUnitsScope units;

private:
    // Initialised before the constructor's body runs, and written back by the destructor.
    view::VIEW_STATE savedView_ = view::TheView();
    view::VIEW_FRAME savedFrame_ = view::TheFrame();
};

// The same dialog is opened once for each kind. For a subfigure the build, explode and import
// buttons are disabled, while export stays enabled for all three kinds.
TEST_F(CustomApertureDialogTest, ASubfigureCannotBeRebuiltExplodedOrImported) {
    struct Case {
        std::uint8_t kind;
        const char* shown;
        bool enabled;
    };
    for (const Case c :
         {Case{kCustomKindGerberX, "GerberX", true}, Case{kCustomKindMda, "MDA", true},
          Case{kCustomKindSubfigure, "Subfigure", false}}) {
        SCOPED_TRACE(c.shown);
        DIX_DESC& record = EditedRecord(c.kind, "pad.gbr");
        WhenShown<CCustomDialog>([&c](CCustomDialog& dialog) {
            EXPECT_EQ(dialog.windowTitle(), "Custom Aperture");
            EXPECT_EQ(dialog.findChild<QComboBox*>("type")->currentText(), c.shown);
            EXPECT_EQ(dialog.findChild<QLineEdit*>("file")->text(), "pad.gbr");
            for (const char* name : {"buildShape", "makePrimitives", "import"}) {
                EXPECT_EQ(CustomDlgButton(dialog, name).isEnabled(), c.enabled) << name;
            }
            EXPECT_TRUE(CustomDlgButton(dialog, "export").isEnabled());
            EXPECT_EQ(CustomDlgButton(dialog, "buildShape").toolTip(), "From frame");
            WaitForKeyboard(dialog);
            // Escape cancels, which is why Edit is expected to return false below.
            PressKey(Qt::Key_Escape);
        });
        DC_SHAPE working;
        EXPECT_FALSE(Edit(record, working));
    }
}

TEST_F(CustomApertureDialogTest, ANameLongerThanThirtyCharactersIsRefusedNotCut) {
    DIX_DESC& record = EditedRecord(kCustomKindGerberX, "pad.gbr");
    // One character over the limit and exactly at it: 31 is refused and 30 is accepted.
    const std::string tooLong(31, 'x');
    const std::string longest(30, 'y');
    WhenShown<CCustomDialog>([&](CCustomDialog& dialog) {
        TypeInto(dialog, "file", tooLong);
        PressKey(Qt::Key_Return);
        EXPECT_EQ(LastBox(),
                  "A maximum of 30 characters are allowed in custom aperture name:\n" + tooLong);
        // The refused Return must leave the dialog open, since the second name is typed into the
        // same one.
        EXPECT_TRUE(dialog.isVisible());
        TypeInto(dialog, "file", longest);
        PressKey(Qt::Key_Return);
    });
    DC_SHAPE working;
    // Only the second Return closes the dialog, so a true result together with the 30-character
    // name shows that nothing was cut from the first.
    ASSERT_TRUE(Edit(record, working));
    EXPECT_EQ(CustomShapeName(working), longest);
}

TEST_F(CustomApertureDialogTest, BuildAsksAutocenterAndAFailedImportStaysOpen) {
    DIX_DESC& record = EditedRecord(kCustomKindGerberX, "pad.gbr");
    const std::string junk = root + "/junk.gbr";
    std::ofstream(junk, std::ios::binary) << "junk\n";
    // An empty frame makes the build fail, which brings up the two messages checked below.
    view::TheFrame().rect = {0, 0, 0, 0};
    bool stillOpen = false;
    WhenShown<CCustomDialog>([&](CCustomDialog& dialog) {
        // One answer is enough: of the boxes expected here, just the "Autocenter?" question needs
        // one.
        platform.boxes.answers = {platform::BoxAnswer::Yes};
        WaitForKeyboard(dialog);
        ClickOn(CustomDlgButton(dialog, "buildShape"));
        const auto& shown = platform.boxes.shown;
        ASSERT_GE(shown.size(), 3u);
        // Counted back from the end of the record, so boxes shown earlier don't matter: question,
        // null frame, then the error.
        EXPECT_EQ(shown[shown.size() - 3].text, "Autocenter?");
        EXPECT_EQ(shown[shown.size() - 2].text,
                  "Frame is null. Please create a non-null frame around elements");
        EXPECT_EQ(shown.back().text, "Error 21:\nNothing selected by frame");
        // The click on import doesn't return until the file dialog has closed, so the steps for
        // that dialog are queued before the click.
        WhenModal<QFileDialog>(dialog, [&junk](QFileDialog& files) {
            EXPECT_EQ(files.windowTitle(), "Import Shape From Gerber File");
            WaitForKeyboard(files);
            PressKey(Qt::Key_A, Qt::ControlModifier);
            Type(QString::fromStdString(junk));
            PressKey(Qt::Key_Return);
        });
        WaitForKeyboard(dialog);
        ClickOn(CustomDlgButton(dialog, "import"));
        // Noted here, because by the time Edit returns the dialog is closed in any case. The
        // initial false also makes the test fail if this step is not reached.
        stillOpen = dialog.isVisible();
        // The chosen path stays in the name field although the import failed.
        EXPECT_EQ(dialog.findChild<QLineEdit*>("file")->text().toStdString(), junk);
        WaitForKeyboard(dialog);
        PressKey(Qt::Key_Escape);
    });
    DC_SHAPE working;
    EXPECT_FALSE(Edit(record, working));
    EXPECT_TRUE(stillOpen);
    EXPECT_TRUE(LastBox().starts_with("Error ")) << LastBox();
}

// A frame round one pad of the sample: the autocentred build gives the pad's
// outline, and Make Primitives puts that outline back at the cursor.
TEST_F(CustomApertureDialogTest, AnAutocentredPadBuildsAndExplodesBack) {
    KV_SKIP_WITHOUT_SAMPLES();
    const std::string file = "altium-composite-drill/Gerber/LimeSDR-QPCIe_1v2.GTP";
    ASSERT_NE(ImportSampleGerber(file), 0);
    SetMessageLevel(1);
    // Turns the sample's D-codes into custom ones, so that FirstCustomPad has something to find.
    ASSERT_GT(AutomationConvertDCodesToCustom(BoardDCodes(), "10-99999"), 0);
    // With all layers taken in, the original pad would still fall within the frame when the
    // exploded copy is built again below.
    SetAllLayersMode(false);
    // Taken before D9000 is given its shape, so the pad and its area come from the sample itself.
    const CUSTOM_PAD pad = FirstCustomPad();
    ASSERT_NE(pad.dcode, 0);
    const double padArea = CustomDlgShapeArea(*BoardDCodes().GetDCodeShape(pad.dcode));
    lRECT frame = pad.box;
    // The margin keeps the pad's own edge clear of the frame's edge.
    frame.Inflate(10);
    view::TheFrame().rect = frame;
    view::ResizeView(view::TheView(), 800, 600);
    ASSERT_TRUE(view::ZoomToBox(view::TheView(), frame));
    // The crosshair starts at a corner of the frame, so finding it at the pad's centre later shows
    // that autocentring moved it.
    view::TheView().crosshair = {frame.minx, frame.miny};

    DIX_DESC& record = EditedRecord(kCustomKindGerberX, "pad.gbr");
    WhenShown<CCustomDialog>([this](CCustomDialog& dialog) {
        platform.boxes.answers = {platform::BoxAnswer::Yes};
        WaitForKeyboard(dialog);
        ClickOn(CustomDlgButton(dialog, "buildShape"));
        // A successful build replaces the old name "pad.gbr" with this one.
        EXPECT_EQ(dialog.findChild<QLineEdit*>("file")->text(), "<Screen>");
        PressKey(Qt::Key_Return);
    });
    DC_SHAPE built;
    ASSERT_TRUE(Edit(record, built));
    // Halving whole numbers can drop a half: edges at 100 and 301 give 200, not 200.5. The checks
    // on the crosshair therefore allow a difference of 1.
    const lPOINT centre{(pad.box.minx + pad.box.maxx) / 2, (pad.box.miny + pad.box.maxy) / 2};
    EXPECT_LE(std::abs(view::TheView().crosshair.x - centre.x), 1);
    EXPECT_LE(std::abs(view::TheView().crosshair.y - centre.y), 1);
    // The tolerance is relative, one millionth of the pad's area, so it suits a pad of any size.
    EXPECT_NEAR(CustomDlgShapeArea(built), padArea, padArea * 1e-6);
    // Edit changed just the copy, so the built shape is stored for the next dialog to open on.
    ASSERT_TRUE(BoardDCodes().SetDCodeShape(kEditedCustom, built));

    // A layer above all the used ones holds nothing yet, so the exploded elements will be alone on
    // it.
    const int layer = HighestUsedLayer() + 1;
    SetCurrentLayer(layer);
    // Both sets of steps are queued before Edit. The layer picker comes up while the click on
    // makePrimitives is still being handled, and the Escape follows once the picker has closed.
    WhenShown<CCustomDialog>([](CCustomDialog& dialog) {
        WaitForKeyboard(dialog);
        ClickOn(CustomDlgButton(dialog, "makePrimitives"));
        PressKey(Qt::Key_Escape);
    });
    WhenShown<CPickLayerDlg>([](CPickLayerDlg& picker) {
        EXPECT_EQ(picker.windowTitle(), "Primitives Layer");
        WaitForKeyboard(picker);
        // Return accepts the layer the picker offers; the message checked below shows that this
        // was the current one.
        PressKey(Qt::Key_Return);
    });
    DC_SHAPE again;
    EXPECT_FALSE(Edit(*BoardDCodes().FindDCode(kEditedCustom), again));
    // The number of elements is left open, as it depends on the pad. The two groups catch the
    // layer and the position, which must be the crosshair's place after autocentring.
    const std::regex generated(R"(\d+ elements? generated in layer (\d+) at \((.*)\)\n.*)");
    std::smatch match;
    const std::string box = platform.boxes.shown.back().text;
    ASSERT_TRUE(std::regex_match(box, match, generated)) << box;
    EXPECT_EQ(std::stoi(match[1].str()), layer);
    EXPECT_EQ(match[2].str(), FormatPointInUnits(centre.x, centre.y, " ", false));

    // The exploded elements alone, built again about the cursor.
    SetCurrentLayer(layer);
    platform.boxes.answers = {};
    DC_SHAPE rebuilt;
    WhenShown<CCustomDialog>([this](CCustomDialog& dialog) {
        // Answering No leaves the crosshair as the origin. It already stands at the pad's centre,
        // so the shape comes out centred all the same.
        platform.boxes.answers = {platform::BoxAnswer::No};
        WaitForKeyboard(dialog);
        ClickOn(CustomDlgButton(dialog, "buildShape"));
        PressKey(Qt::Key_Return);
    });
    ASSERT_TRUE(Edit(*BoardDCodes().FindDCode(kEditedCustom), rebuilt));
    // The pad has now been built, exploded and built again, and its area must have survived the
    // whole round.
    EXPECT_NEAR(CustomDlgShapeArea(rebuilt), padArea, padArea * 1e-6);
}

} // namespace kv
