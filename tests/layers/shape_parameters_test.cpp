/*
 * Tests how an aperture's kind, dimensions and angle are edited, with a fake in place of the
 * dialogs. The fixture registers the fake, which logs what each dialog would show and then answers
 * with preset values, a plain confirm or a cancel. The tests feed it sizes at and past the limits,
 * then run the editor's commands on listed D-codes and the main frame's commands on the current
 * one. Results are read from the shapes, the message boxes and the recorded macro statements.
 */
#include "board/dcodes/aperture_shape.hpp"
#include "dcode_ops_fixture.hpp"
#include "fake_dcode_list.hpp"
#include "layers/dcodes/current_dcode_shape.hpp"
#include "layers/dcodes/dcode_editor_commands.hpp"
#include "layers/dcodes/dcode_editor_state.hpp"
#include "layers/dcodes/shape_parameters.hpp"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kv {

namespace {

// Dialogs that confirm with the values given, or cancel without them.
class FakeShapeDialogs : public ShapeDialogs {
public:
    // The look is logged before the answer is chosen, so cancelled dialogs are counted too.
    // Without entered values the shape is left alone and confirmAsShown decides between confirm
    // and cancel.
    bool EditDimensions(DC_SHAPE& shape, const SHAPE_DIMENSIONS_LOOK& look) override {
        looks.push_back(look.title + "|" + look.labelX + "|" + look.labelY);
        if (!entered) {
            return confirmAsShown;
        }
        shape.x = entered->first;
        shape.y = entered->second;
        return true;
    }

    // Stays set for every later dialog until reset, so a test that wants a cancel has to clear it
    // first.
    std::optional<std::pair<std::int32_t, std::int32_t>> entered;
    bool confirmAsShown = false;
    std::vector<std::string> looks;
};

// One millimetre in the coarse inch database, rounded.
constexpr std::int32_t kMillimetre = 39370;

class ShapeParametersTest : public DCodeOpsTest {
protected:
    // The registered pointer refers to a member of this fixture. The destructor takes it back in
    // its body, which runs before the members are destroyed, so it does not dangle into the next
    // test.
    ShapeParametersTest() { SetShapeDialogs(&dialogs); }
    ~ShapeParametersTest() override { SetShapeDialogs(nullptr); }

    bool Edit(int kind, std::int32_t x, std::int32_t y, bool messages) {
        // The 1 by 1 start size is a placeholder that the entered values replace before the checks
        // see it.
        working = MakeShape(kind, 1, 1);
        dialogs.entered = {{x, y}};
        return EditShapeParameters(working, messages, record);
    }

    FakeShapeDialogs dialogs;
    DC_SHAPE working;
    DIX_DESC record;
};

TEST_F(ShapeParametersTest, TheDialogsCheckHoleAndBulletSides) {
    struct Case {
        int kind;
        std::int32_t x;
        std::int32_t y;
        bool accepted;
        const char* look;
    };
    // A hole as large as the circle is accepted at 39370 and refused at 39371. A bullet must be at
    // least as long in X as in Y, so 200 by 100 passes and 100 by 200 does not.
    const Case cases[] = {
        {kShapeRound, kMillimetre, kMillimetre, true, "Circle Dimensions|Size:|Hole:"},
        {kShapeRound, kMillimetre, kMillimetre + 1, false, "Circle Dimensions|Size:|Hole:"},
        {kShapeSquare, 100, 0, true, "Square Dimensions|Size:|Hole:"},
        {kShapeRect, 100, 200, true, "Rectangle Dimensions|&X:|&Y:"},
        {kShapeObroundX, 100, 200, true, "Obround Dimensions|&X:|&Y:"},
        {kShapeBullet, 200, 100, true, "Bullet Dimensions|&X:|&Y:"},
        {kShapeBullet, 100, 200, false, "Bullet Dimensions|&X:|&Y:"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Edit(c.kind, c.x, c.y, true), c.accepted) << c.look << " " << c.y;
        EXPECT_EQ(dialogs.looks.back(), c.look);
    }
    // Exactly one box for the whole table: the oversized hole is refused without a message here,
    // the bullet with one.
    EXPECT_EQ(platform.BoxTexts(),
              std::vector<std::string>{"X dimension must be equal or larger than the Y dimension"});
    // With no entered values and confirmAsShown still false the dialog cancels, and the cancel
    // must come back as false.
    dialogs.entered.reset();
    working = MakeShape(kShapeRound, 100, 0);
    EXPECT_FALSE(EditShapeParameters(working, true, record));
}

TEST_F(ShapeParametersTest, KindsWithoutParametersAreAcceptedWithAMessage) {
    for (const int kind : {kShapeBlank, kShapeEmpty}) {
        working = MakeShape(kind, 100, 0);
        EXPECT_TRUE(EditShapeParameters(working, true, record)) << kind;
    }
    EXPECT_EQ(platform.BoxTexts(),
              (std::vector<std::string>{"Nothing to set for this shape type",
                                        "Nothing to set for this shape type"}));
    // These kinds succeed without opening a dialog at all.
    EXPECT_TRUE(dialogs.looks.empty());
}

TEST_F(ShapeParametersTest, DimensionsNeedOneKindAndAKindChangeKeepsTheSize) {
    Define(10, kShapeRound, kMillimetre / 2, 0, false);
    Define(11, kShapeRect, 100, 200, false);
    FakeDCodeList list;
    list.Fill(dcodes());
    DCODE_EDITOR_STATE state;
    // One round and one rectangle: the mixed pick must be refused before any dialog opens.
    list.Select({10, 11});
    DimensionsCommand(dcodes(), list, state, DialogShapeEditor(true));
    EXPECT_EQ(platform.BoxTexts(),
              std::vector<std::string>{"All picked D Codes must be of same type"});
    EXPECT_TRUE(dialogs.looks.empty());

    list.Select({10});
    dialogs.entered.reset();
    std::int32_t offered = 0;
    // The callback takes the place of the dialog editor. It must be handed the shape with the new
    // kind already set and the old size, 39370 / 2 = 19685, and its true lets the change be
    // stored.
    SetShapeKindCommand(dcodes(), list, state, kShapeSquare, [&](DC_SHAPE& shape, DIX_DESC&) {
        offered = shape.x;
        return shape.kind == kShapeSquare;
    });
    EXPECT_EQ(offered, kMillimetre / 2);
    EXPECT_EQ(dcodes().FindDCode(10)->shape.kind, kShapeSquare);
    EXPECT_EQ(dcodes().FindDCode(10)->shape.x, kMillimetre / 2);
}

// The main frame's commands on the current D-code.
TEST_F(ShapeParametersTest, TheCurrentDCodesKindDimensionsAndAngleAreRecorded) {
    // The reference is read again after D11 is defined further down, so the test relies on Define
    // leaving existing records where they are.
    DIX_DESC& round = Define(10, kShapeRound, kMillimetre / 2, 0, true);
    DCODE_EDITOR_STATE state;
    // The first kind change is confirmed with the values as offered, which shows that the diameter
    // carries over to the square.
    dialogs.confirmAsShown = true;
    EXPECT_TRUE(SetKindOfDCodeCommand(dcodes(), state, round, kShapeSquare));
    EXPECT_EQ(round.shape.kind, kShapeSquare);
    EXPECT_EQ(round.shape.x, kMillimetre / 2);
    EXPECT_EQ(dialogs.looks.back(), "Square Dimensions|Size:|Hole:");

    dialogs.entered = {{kMillimetre, 0}};
    EXPECT_TRUE(EditDimensionsOfDCode(dcodes(), state, round));
    EXPECT_EQ(round.shape.x, kMillimetre);

    Define(11, kShapeRect, 100, 200, false);
    SetAngleOfDCode(dcodes(), state, *dcodes().FindDCode(11), 45);
    EXPECT_EQ(dcodes().FindDCode(11)->shape.rotation, 45);

    EXPECT_TRUE(SetKindOfDCodeCommand(dcodes(), state, round, kShapeBlank));
    EXPECT_EQ(round.shape.kind, kShapeBlank);
    // One statement for each of the four commands, in the order they ran; setting the blank kind
    // is recorded as a statement of its own and not as a shape change.
    EXPECT_EQ(recorded.statements, (std::vector<RecordedMacroStatements::Statement>{
                                       {kMacroCurrentDCodeShape, {std::int32_t{10}}},
                                       {kMacroCurrentDCodeShape, {std::int32_t{10}}},
                                       {kMacroCurrentDCodeShape, {std::int32_t{11}}},
                                       {kMacroBlankDCode, {std::int32_t{10}, true}}}));
    // The commands must leave no edit open behind them: the working shape is empty again and no
    // record is marked as edited.
    EXPECT_EQ(state.workingShape.kind, kShapeEmpty);
    EXPECT_EQ(state.edited, nullptr);
}

} // namespace

} // namespace kv
