// Setup ▸ Tool Codes... in the real main window: the tools-setup form driven
// by mouse clicks and keys sent through the window system.
#include "../app_ui/shell_fixture.hpp"
#include "../app_ui/user_input.hpp"
#include "app/menus/command_ids.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/elements/element_adding.hpp"
#include "board/tables/nc_tool_table.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/numbers/units.hpp"
#include "rout/ui/tool_codes_commands.hpp"
#include "rout/ui/tools_setup_form.hpp"
#include "script/automation/dispatch_table.hpp"
#include "script/automation/script_server_table.hpp"

#include <QDialogButtonBox>
#include <QMenuBar>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {

namespace {

class ToolCodesMenuTest : public ShellTest {
protected:
    ToolCodesMenuTest() {
        static const bool installed = (InstallToolCodesCommands(), true);
        (void)installed;
        EXPECT_TRUE(Start());
        EXPECT_TRUE(RunEventsUntil([this] { return Frame().windowHandle()->isExposed(); }));
    }

    // A pad on layer 1 drawn with a D-code of the tool's shape.
    static void PadOfTool(std::uint32_t tool, std::int32_t diameter) {
        DefineNCTool(BoardTools(), BoardDCodes(), NC_TOOL_DEF{tool, diameter, kToolPlated, {}});
        DC_SHAPE shape;
        MakeNShapeFromTool(GetNCTool(BoardTools(), tool), shape);
        const auto number = static_cast<std::int32_t>(100 + tool);
        BoardDCodes().SetDCodeShape(number, shape);
        RelinkAllToolShapes(BoardTools(), BoardDCodes());
        OpenRegion({kUnselectedBank, 1, 1}, kFlash, BoardDCodes().GetDCodeIndex(number));
        AddFlashElement({static_cast<std::int32_t>(tool) * 1000, 0});
    }

    static CToolsSetupForm* Form() { return dynamic_cast<CToolsSetupForm*>(TopWindow()); }

    // Per row "tool type diameter".
    static std::vector<std::string> Rows(QTableWidget& table) {
        std::vector<std::string> rows;
        for (int row = 0; row < table.rowCount(); ++row) {
            rows.push_back((table.item(row, 0)->text() + ' ' + table.item(row, 1)->text() + ' ' +
                            table.item(row, 2)->text())
                               .toStdString());
        }
        return rows;
    }

    static QPushButton* Button(const QString& text) {
        for (QPushButton* button : Form()->findChildren<QPushButton*>()) {
            if (button->text() == text) {
                return button;
            }
        }
        return nullptr;
    }
};

// The form lists the used tools; Transcode Ascending renumbers them by size,
// and a diameter typed into the table and applied changes that tool only.
TEST_F(ToolCodesMenuTest, TheFormListsTranscodesAndAppliesTypedDiameters) {
    const std::int32_t big = RoundToInt(0.04 * UnitsPerDisplayUnit());
    PadOfTool(5, big);
    PadOfTool(2, big / 2);
    const std::string bigText = std::to_string(big);
    std::vector<std::string> listed;
    std::vector<std::string> transcoded;
    std::string replies;
    UserSteps steps;
    AddMenuChoiceSteps(steps, *Frame().menuBar(),
                       MenuPathTo(*Frame().menuBar(), Frame().Commands().Find(kCmdToolCodes)));
    steps
        .Then(
            "the form", [] { return Form() != nullptr && IsExposed(Form()); },
            [&] {
                listed = Rows(Form()->Table());
                ClickOn(*Button(QStringLiteral("Transcode &Ascending")));
            })
        .Then(
            "transcoded", [] { return Form()->Reply() == QLatin1String("2"); },
            [&] {
                replies += Form()->Reply().toStdString() + '|';
                transcoded = Rows(Form()->Table());
                QTableWidget& table = Form()->Table();
                Click(*table.viewport(), table.visualItemRect(table.item(1, 2)).center());
                TypeText(*Form(), "0.1");
                PressKey(*Form(), Qt::Key_Return);
            })
        .Then(
            "typed", [] { return Form()->Table().item(1, 2)->text() == QLatin1String("0.1"); },
            [&] { ClickOn(*Button(QStringLiteral("&Apply"))); })
        .Then(
            "applied", [] { return Form()->Reply() != QLatin1String("2"); },
            [&] {
                replies += Form()->Reply().toStdString();
                PressKey(*Form(), Qt::Key_Escape);
            });
    EXPECT_EQ(steps.Run(), "");
    EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? "" : boxes.front());
    ASSERT_EQ(listed.size(), 2U);
    EXPECT_EQ(listed[0].substr(0, 9), "2 Plated ");
    EXPECT_EQ(listed[1].substr(0, 9), "5 Plated ");
    // The old T5 stays defined, unused.
    ASSERT_EQ(transcoded.size(), 3U);
    EXPECT_EQ(transcoded[0].substr(0, 2), "1 ");
    EXPECT_EQ(transcoded[1].substr(0, 2), "2 ");
    EXPECT_EQ(replies, "2|OK One tool changed");
    EXPECT_EQ(BoardTools().diameter[1], big / 2);
    EXPECT_EQ(BoardTools().diameter[2], RoundToInt(0.1 * UnitsPerDisplayUnit()));
}

// The scripts' tool members: a shape read and written as text, usage counts
// (-1 for a number outside 1..255) and the transcode orders (-1 outside 0..3).
TEST_F(ToolCodesMenuTest, ScriptToolMembersCheckTheirNumbers) {
    DispatchTable& table = ScriptServerTable();
    ScriptObjectFields object;
    const auto call = [&](const char* name, int kinds, std::vector<ScriptVariant> arguments) {
        return table.Invoke(object, *table.IdOfName(name), kinds, arguments);
    };
    PadOfTool(5, RoundToInt(0.04 * UnitsPerDisplayUnit()));
    call("ToolShape", 4, {std::int32_t{7}, "0.05, Via"});
    EXPECT_EQ(BoardTools().type[7], kToolVia);
    EXPECT_EQ(call("ToolShape", 2, {std::int32_t{7}}).ToText(), "0.05, Via");
    EXPECT_EQ(call("ToolShape", 2, {std::int32_t{0}}).ToText(), "?");
    EXPECT_EQ(call("ToolCount", 1, {std::int32_t{5}}).ToLong(), 1);
    EXPECT_EQ(call("ToolCount", 1, {std::int32_t{256}}).ToLong(), -1);
    EXPECT_EQ(call("ToolNumbersTranscode", 1, {std::int32_t{4}}).ToLong(), -1);
    EXPECT_EQ(call("ToolNumbersTranscodeAscending", 1, {std::int32_t{0}}).ToLong(), 1);
    EXPECT_EQ(call("ToolCount", 1, {std::int32_t{1}}).ToLong(), 1);
}

} // namespace
} // namespace kv
