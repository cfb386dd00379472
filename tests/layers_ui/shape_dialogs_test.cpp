/*
 * Checks the dialogs that edit a D-code's shape, by typing into them as a user would and looking
 * at the shape afterwards. A test arms a handler with ThenOk and then calls Edit, which opens the
 * dialog; the handler fills the fields, presses Return and, if the dialog stays open behind a
 * message, leaves with Escape. Edit's result tells whether the shape was accepted, and the
 * recording platform holds the message texts. The thermal tests reuse the same path with mils as
 * the display unit.
 */
#include "board/dcodes/aperture_shape.hpp"
#include "board/dcodes/aperture_shapes.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/dcodes/thermal_shapes.hpp"
#include "checks/ui/dialog_xy.hpp"
#include "dialog_driver.hpp"
#include "foundation/numbers/units.hpp"
#include "generate/ui/thermal_dialog.hpp"
#include "layers/dcodes/shape_parameters.hpp"
#include "layers/ui/dcode_editor_windows.hpp"
#include "layers/ui/shape_small_dialogs.hpp"
#include "units_fixture.hpp"
#include "user_input.hpp"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>
#include <string>

namespace kv {

namespace {

// Millimetres in the test's inch database.
std::int32_t Mm(double mm) {
    // An inch is 25.4 mm or 1000 mils, so 0.5 mm goes in as about 19.685 mils.
    return MilsToDbUnits(mm * 1000 / 25.4);
}

// The shape dialogs driven by keys and clicks; boxes go to the recording
// platform, which answers them in turn.
class ShapeDialogsTest : public DialogTest {
protected:
    ShapeDialogsTest() {
        // Numbers typed without a unit are read as millimetres in these tests.
        units.Use(kUnitsMm, 100);
        InstallLayersUiServices();
    }
    ~ShapeDialogsTest() override {
        // Both hooks go back to null, so the ones installed here do not stay in force after the
        // test.
        SetShapeDialogs(nullptr);
        SetDCodeEditorServices(nullptr);
    }

    // A click in the named field, its text replaced by typing.
    static void Fill(QWidget& dialog, const char* name, const std::string& text) {
        auto* field = dialog.findChild<QLineEdit*>(QString::fromLatin1(name));
        ASSERT_NE(field, nullptr) << name;
        // The click gives the field the focus; Ctrl+A then selects the old text so that typing
        // replaces it instead of adding to it.
        ClickOn(*field);
        PressKey(Qt::Key_A, Qt::ControlModifier);
        Type(QString::fromStdString(text));
    }

    // The name must be that of a line edit in the dialog; the text comes back as displayed, in the
    // display units.
    static QString Field(QWidget& dialog, const char* name) {
        return dialog.findChild<QLineEdit*>(QString::fromLatin1(name))->text();
    }

    static QString Label(QWidget& dialog, const char* name) {
        return dialog.findChild<QLabel*>(QString::fromLatin1(name))->text();
    }

    // OK by the Return key; a refused field leaves the dialog open, and then
    // Escape closes it.
    template <typename Dialog>
    void ThenOk(std::function<void(Dialog&)> fill, std::string* seenBox = nullptr) {
        // The handler runs later, when Edit opens the dialog, so the fill function is held by
        // copy. The string behind seenBox must live until then.
        WhenShown<Dialog>([this, fill, seenBox](Dialog& dialog) {
            fill(dialog);
            // Counted after the fill and just before Return, so a box raised while typing is not
            // taken for a refusal.
            const std::size_t boxes = platform.boxes.shown.size();
            PressKey(Qt::Key_Return);
            // A new box alone does not mean refusal, as the dialog may have closed. Both signs
            // together call for Escape, without which the modal edit would not return.
            if (platform.boxes.shown.size() > boxes && dialog.isVisible()) {
                if (seenBox != nullptr) {
                    *seenBox = LastBox();
                }
                PressKey(Qt::Key_Escape);
            }
        });
    }

    // Edits the shape in place and tells whether it was accepted. The check on the steps fails the
    // test if the expected dialog did not appear, which the result alone would not show.
    bool Edit(DC_SHAPE& shape) {
        const bool result = EditShapeParameters(shape, true, record);
        EXPECT_TRUE(AllStepsRan());
        return result;
    }

    DisplayUnitsScope units;
    DIX_DESC record;
};

TEST_F(ShapeDialogsTest, RoundHoleMayEqualTheSizeButNotExceedIt) {
    struct Case {
        const char* hole;
        bool valid;
    };
    // The size is typed as 1 in both cases: a hole of 1 equals it and passes, one of 1.2 exceeds
    // it and fails.
    for (const Case c : {Case{"1", true}, Case{"1.2", false}}) {
        DC_SHAPE shape = MakeShape(kShapeRound, Mm(0.5), 0);
        ThenOk<CDialogXY>([&c](CDialogXY& dialog) {
            EXPECT_EQ(dialog.windowTitle(), "Circle Dimensions");
            EXPECT_EQ(Label(dialog, "xLabel"), "Size:");
            EXPECT_EQ(Label(dialog, "yLabel"), "Hole:");
            EXPECT_EQ(Field(dialog, "x"), "0.5");
            Fill(dialog, "x", "1");
            Fill(dialog, "y", c.hole);
        });
        EXPECT_EQ(Edit(shape), c.valid) << c.hole;
        // The new size is stored even when the hole is refused, so a false result does not mean an
        // untouched shape here.
        EXPECT_EQ(shape.x, Mm(1));
    }
}

TEST_F(ShapeDialogsTest, AConvertedSquareKeepsTheRoundSize) {
    DC_SHAPE shape = MakeShape(kShapeRound, Mm(0.5), 0);
    ASSERT_TRUE(ConvertShapeKind(shape, kShapeSquare, false));
    ThenOk<CDialogXY>([](CDialogXY& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Square Dimensions");
        EXPECT_EQ(Field(dialog, "x"), "0.5");
    });
    // Nothing is typed, so the size passes from database units to the text 0.5 and back without
    // drifting.
    EXPECT_TRUE(Edit(shape));
    EXPECT_EQ(shape.x, Mm(0.5));
}

TEST_F(ShapeDialogsTest, RefusedValuesKeepTheDialogOpenAndTheShape) {
    struct Case {
        DC_SHAPE shape;
        const char* field;
        const char* text;
        const char* box;
    };
    // Two dimensions below zero and one coordinate far too large; the cross takes a coordinate,
    // whose lower limit is negative.
    const Case cases[] = {
        {MakeShape(kShapeRect, Mm(1), Mm(2)), "y", "-1",
         "-1 is not a valid dimension.\nEnter a value between 0 and "},
        {MakeShape(kShapeCross, Mm(1), 10), "x", "2000000",
         "2000000 is not a valid coordinate.\nEnter a value between -"},
        {MakeShape(kShapeRoundRect, Mm(1), Mm(2)), "radius", "-3", "-3 is not a valid dimension"},
    };
    for (const Case& c : cases) {
        DC_SHAPE shape = c.shape;
        std::string box;
        // The cases open different dialogs, so the handler waits for the common base class.
        ThenOk<QDialog>([&c](QDialog& dialog) { Fill(dialog, c.field, c.text); }, &box);
        EXPECT_FALSE(Edit(shape)) << c.text;
        // Searching backwards from position 0 matches at the start only, which leaves the limits
        // at the end of the message unchecked.
        EXPECT_EQ(box.rfind(c.box, 0), 0u) << box;
        EXPECT_EQ(shape.x, c.shape.x);
        EXPECT_EQ(shape.y, c.shape.y);
    }
}

TEST_F(ShapeDialogsTest, DrawnCrossTakesItsDCodeAsAPlainRoundedNumber) {
    DC_SHAPE shape = MakeShape(kShapeCross, Mm(1), 10);
    ThenOk<CDialogXY>([](CDialogXY& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Drawn Cross");
        EXPECT_EQ(Label(dialog, "yLabel"), "D Code:");
        EXPECT_EQ(Field(dialog, "y"), "10");
        // A unit written in the field overrides the millimetres on display.
        Fill(dialog, "x", "40 mil");
        // The comma counts as a decimal point: 12.6 rounds to D-code 13, with no unit conversion
        // applied.
        Fill(dialog, "y", "12,6");
    });
    EXPECT_TRUE(Edit(shape));
    EXPECT_EQ(shape.y, 13);
    EXPECT_EQ(shape.x, MilsToDbUnits(40));
}

TEST_F(ShapeDialogsTest, ABulletNarrowerThanHighFailsWithItsText) {
    DC_SHAPE shape = MakeShape(kShapeBullet, Mm(2), Mm(1));
    ThenOk<CDialogXY>([](CDialogXY& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Bullet Dimensions");
        // The height stays at 1 mm, so a width of 0.5 mm breaks the rule that x is at least y.
        Fill(dialog, "x", "0.5");
    });
    EXPECT_FALSE(Edit(shape));
    EXPECT_EQ(LastBox(), "X dimension must be equal or larger than the Y dimension");
}

TEST_F(ShapeDialogsTest, KindsWithoutADialogAreAcceptedAfterTheirMessage) {
    for (const int kind : {kShapeBlank, kShapeEmpty}) {
        DC_SHAPE shape = MakeShape(kind, Mm(1), 0);
        // Boxes are cleared before both calls, so the text found belongs to the call just made.
        platform.boxes.shown.clear();
        EXPECT_TRUE(EditShapeParameters(shape, true, record)) << kind;
        EXPECT_EQ(LastBox(), "Nothing to set for this shape type");
        platform.boxes.shown.clear();
        // With false as the second argument the shape is accepted in silence; with true the
        // message comes first. Neither call opens a dialog, so no handler is armed.
        EXPECT_TRUE(EditShapeParameters(shape, false, record)) << kind;
        EXPECT_TRUE(platform.boxes.shown.empty());
    }
}

TEST_F(ShapeDialogsTest, TargetDialogOpensOnTheTypeAndRefusesNone) {
    DC_SHAPE shape = MakeShape(kShapeTarget, Mm(2), 6);
    ThenOk<CTargetDialog>([](CTargetDialog& dialog) {
        // For a target, y holds the type and doubles as the index in the list.
        EXPECT_EQ(dialog.findChild<QComboBox*>("type")->currentIndex(), 6);
        Fill(dialog, "diameter", "3");
    });
    EXPECT_TRUE(Edit(shape));
    EXPECT_EQ(shape.x, Mm(3));
    EXPECT_EQ(shape.y, 6);

    // No entry matches 20, so the list opens with nothing chosen (-1). Return is then refused and
    // the odd value stays in the shape.
    shape.y = 20;
    std::string box;
    ThenOk<CTargetDialog>(
        [](CTargetDialog& dialog) {
            EXPECT_EQ(dialog.findChild<QComboBox*>("type")->currentIndex(), -1);
        },
        &box);
    EXPECT_FALSE(Edit(shape));
    EXPECT_EQ(box, "Choose the target type");
    EXPECT_EQ(shape.y, 20);
}

TEST_F(ShapeDialogsTest, PolygonOutlineStoresIdAndPolarity) {
    DC_SHAPE shape = MakeShape(kShapePolygon, 7, 2);
    ThenOk<CFShapeDlg>([](CFShapeDlg& dialog) {
        EXPECT_EQ(dialog.findChild<QComboBox*>("polarity")->currentText(), "POIN");
        Fill(dialog, "id", "9");
        // The click opens the list, Up moves from entry 2 to entry 1, and this Return confirms the
        // entry; ThenOk sends a second one to accept the dialog.
        ClickOn(*dialog.findChild<QComboBox*>("polarity"));
        PressKey(Qt::Key_Up);
        PressKey(Qt::Key_Return);
    });
    EXPECT_TRUE(Edit(shape));
    EXPECT_EQ(shape.x, 9);
    EXPECT_EQ(shape.y, 1);
}

class ThermalDialogTest : public ShapeDialogsTest {
protected:
    ThermalDialogTest() {
        // Replaces the millimetres set by the base constructor, so plain numbers are mils here.
        units.Use(kUnitsMil, 100);
        // The starting thermal is 100 mils across the outside, with 4 cuts 15 mils wide.
        MakeThermalShape(shape, {MilsToDbUnits(100), MilsToDbUnits(60), MilsToDbUnits(15), 45, 4});
    }

    DC_SHAPE shape;
};

TEST_F(ThermalDialogTest, OkRebuildsTheThermalFromItsFields) {
    ThenOk<CThermalDialog>([](CThermalDialog& dialog) {
        EXPECT_EQ(Field(dialog, "outer"), "100");
        EXPECT_EQ(Field(dialog, "cuts"), "4");
        // 3.048 mm divided by 0.0254 mm per mil is 120 mils, typed with its unit although the
        // display is in mils.
        Fill(dialog, "outer", "3.048 mm");
        Fill(dialog, "cuts", "2");
        Fill(dialog, "cutWidth", "20");
    });
    EXPECT_TRUE(Edit(shape));
    // The parameters are read back out of the rebuilt shape, so the check covers the stored form
    // and not just the fields.
    const THERMAL_PARAMS params = ThermalParamsFromShape(shape);
    EXPECT_EQ(params.outer, MilsToDbUnits(120));
    EXPECT_EQ(params.cutCount, 2);
    EXPECT_EQ(params.cutWidth, MilsToDbUnits(20));
}

TEST_F(ThermalDialogTest, ACutUnder8MilsAsksAndNoLeavesTheShape) {
    // The answer must be queued before the edit, because the question is put while the dialog is
    // being accepted.
    platform.boxes.answers = {platform::BoxAnswer::No};
    ThenOk<CThermalDialog>([](CThermalDialog& dialog) { Fill(dialog, "cutWidth", "7"); });
    // Declining still counts as success; what tells the outcome is the cut width, which stays at
    // 15 mils instead of 7.
    EXPECT_TRUE(Edit(shape));
    ASSERT_EQ(platform.boxes.shown.size(), 1u);
    EXPECT_NE(LastBox().find("Cut is smaller than 8 mils"), std::string::npos);
    EXPECT_EQ(ThermalParamsFromShape(shape).cutWidth, MilsToDbUnits(15));
}

TEST_F(ThermalDialogTest, CutCountsOutside1To8AreRefused) {
    // The values just outside both ends of the range. The same shape serves both rounds, so the
    // first refusal must leave its 4 cuts for the second.
    for (const char* cuts : {"0", "9"}) {
        std::string box;
        ThenOk<CThermalDialog>([cuts](CThermalDialog& dialog) { Fill(dialog, "cuts", cuts); },
                               &box);
        EXPECT_FALSE(Edit(shape));
        EXPECT_EQ(box, "Please enter an integer between 1 and 8.");
        EXPECT_EQ(ThermalParamsFromShape(shape).cutCount, 4);
    }
}

} // namespace

} // namespace kv
