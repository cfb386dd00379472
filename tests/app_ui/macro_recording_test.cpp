/*
 * Drives the macro recorder through a started program and compares the recorded BASIC text with
 * what is expected. The fixture loads a board and finds menu items, while the commands themselves
 * come from menu choices, a key press or direct service calls. Every test shares the one recorder
 * behind TheMacroRecorder(), so its state has to be cleared between tests. DecodeBasicString
 * reverses the quoting of recorded names so that they can be compared with the layer names in the
 * job.
 */
#include "app/document/open_document.hpp"
#include "app/menus/command_ids.hpp"
#include "app/menus/string_table.hpp"
#include "app/ui/controls/layer_picker_services.hpp"
#include "board/job.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/files/file_services.hpp"
#include "macro/macro_recorder.hpp"
#include "sample_folder.hpp"
#include "sample_skip.hpp"
#include "shell_fixture.hpp"
#include "user_input.hpp"
#include "view/selection/current_state.hpp"
#include "view/selection/selection_automation.hpp"

#include <QLineEdit>
#include <QMenuBar>
#include <QTest>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {

namespace {

// These two pieces surround the statements once Record is chosen a second time. Text read while
// recording is still on holds bare statements without them.
constexpr const char* kProgramHead =
    "Option Explicit\r\nSub Main\r\n\tDim CAM As New Kelvarine.Tool\r\n";
constexpr const char* kProgramEnd = "End Sub\r\n";

// The text a BASIC string expression of literals and Chr pieces stands for;
// "?" when it is anything else.
std::string DecodeBasicString(const std::string& expression) {
    // For example, "a""b" & Chr(13) gives a, a quote, b and a carriage return. A literal followed
    // by " : CAM.NewJob" gives "?", because the blank after the closing quote starts neither a
    // piece nor the " & " separator.
    std::string text;
    std::size_t at = 0;
    while (at < expression.size()) {
        if (expression.compare(at, 4, "Chr(") == 0) {
            const std::size_t close = expression.find(')', at);
            text += static_cast<char>(std::stoi(expression.substr(at + 4, close - at - 4)));
            at = close + 1;
        } else if (expression[at] == '"') {
            for (++at; at < expression.size(); ++at) {
                if (expression[at] == '"') {
                    // Inside a BASIC literal a doubled quote means one quote character, so only a
                    // single quote ends the literal.
                    if (at + 1 < expression.size() && expression[at + 1] == '"') {
                        text += '"';
                        ++at;
                    } else {
                        break;
                    }
                } else {
                    text += expression[at];
                }
            }
            ++at;
        } else {
            return "?";
        }
        if (expression.compare(at, 3, " & ") == 0) {
            at += 3;
        }
    }
    return text;
}

// The program started in process on a real board; Record, Pause and Done
// chosen from the Macro menu with the mouse.
class MacroRecordingTest : public ShellTest {
protected:
    // The recorder outlives the test, so a recording or kept text left in it would carry over into
    // the next one.
    ~MacroRecordingTest() override { TheMacroRecorder().Reset(); }

    void Load() {
        ASSERT_TRUE(Start());
        ASSERT_TRUE(OpenDocumentFile(SampleBoardPath("kicad-older"), false));
        Frame().activateWindow();
        ASSERT_TRUE(RunEventsUntil([&] { return Frame().isActiveWindow(); }));
    }

    // The enablers run first so that the enabled and checked flags show the present recorder
    // state. The id must be one that Find knows, as its result is dereferenced unchecked.
    QAction& Item(int id) {
        Frame().Commands().UpdateEnablers();
        return *Frame().Commands().Find(id);
    }

    static std::string Recorded() { return TheMacroRecorder().text; }
};

TEST_F(MacroRecordingTest, ARecordingThroughTheMacroMenuRepeatsTheCommands) {
    KV_SKIP_WITHOUT_SAMPLES();
    Load();
    EXPECT_FALSE(Item(kCmdMacroPause).isEnabled());
    Choose(kCmdMacroRecord);
    EXPECT_TRUE(Item(kCmdMacroRecord).isChecked());
    // This call and the next two bypass the menu, yet each must still record its statement.
    LayerPickerService().MakeLayerCurrent(5);
    view::SetSelectionCriterionByName(CurrentJob(), "Pads", true);
    view::SelectGlobalEx(CurrentJob(), "New");
    QTest::keyClick(Frame().windowHandle(), Qt::Key_Home);

    Choose(kCmdMacroPause);
    EXPECT_TRUE(Item(kCmdMacroPause).isChecked());
    // Made while paused, so layer 6 must be absent from the text expected below.
    LayerPickerService().MakeLayerCurrent(6);
    Choose(kCmdMacroPause);
    EXPECT_FALSE(Item(kCmdMacroPause).isChecked());

    // Record is a toggle: the second choice ends the recording, completes the program text and
    // leaves the recorder in the Kept state.
    Choose(kCmdMacroRecord);
    EXPECT_EQ(Recorded(), std::string(kProgramHead) +
                              "\tCAM.CurrentLayer=5\r\n"
                              "\tCAM.SelectionCriterion=\"Pads\"\r\n"
                              "\tCAM.SelectGlobalEx( \"New\" )\r\n"
                              "\tCAM.ZoomShowAll\r\n" +
                              kProgramEnd);
    EXPECT_FALSE(Item(kCmdMacroRecord).isChecked());
    EXPECT_EQ(TheMacroRecorder().State(), MacroRecorderState::Kept);
}

TEST_F(MacroRecordingTest, ThePromptPaneShowsARunningMacro) {
    ASSERT_TRUE(Start());
    // The state is set directly; no macro runs here.
    TheMacroRecorder().SetState(MacroRecorderState::Running);
    EXPECT_EQ(Pane(0), "Running macro...");
    TheMacroRecorder().SetState(MacroRecorderState::Kept);
    EXPECT_EQ(Pane(0), PromptText(kStrIdleMessage));
}

// The steps inside an open are not statements of their own: only the
// import's is recorded.
TEST_F(MacroRecordingTest, OpeningAGerberFileRecordsOnlyTheImport) {
    KV_SKIP_WITHOUT_SAMPLES();
    ASSERT_TRUE(Start());
    const std::string file = SampleBoardPath("kicad-older/chibi_2024-Edge.Cuts.gbr");
    Choose(kCmdMacroRecord);
    ASSERT_TRUE(OpenDocumentFile(file, false));
    // Recording is still on, so the import statement stands alone, without program head or end.
    EXPECT_EQ(Recorded(), "\tCAM.ImportX( \"" + file + "\", \"Gerber\", 0, 0, 0 )\r\n");
}

// Names from files and netlists cannot write statements of their own: each
// recorded name is one line whose literal reads back as the name.
TEST_F(MacroRecordingTest, HostileLayerNamesStayOneLiteral) {
    KV_SKIP_WITHOUT_SAMPLES();
    ASSERT_TRUE(Start());
    // Pasted unescaped between quotes, this would close the literal, add a CAM.NewJob statement
    // and open a new literal.
    const std::string hostile = "x\" : CAM.NewJob : y = \"";
    std::filesystem::create_directories(root + "/in");
    const std::string file = root + "/in/" + hostile;
    std::filesystem::copy_file(SampleBoardPath("kicad-older/chibi_2024-Edge.Cuts.gbr"), file);
    ASSERT_TRUE(OpenDocumentFile(file, false));
    // Layer 2 covers line breaks, both CR LF and a lone CR, which would otherwise split the
    // statement.
    AssignLayerNameText(WritableLayerDesc(2), "A\r\nB\rC");

    Choose(kCmdMacroRecord);
    for (const int layer : {1, 2}) {
        FileService().RecordMacroStatementCode(kMacroLayerName, {layer});
    }
    const std::string text = Recorded();
    std::vector<std::string> lines;
    // Splits on CR LF only. An unescaped CR LF in a name would raise the line count above two,
    // while a lone CR stays inside its line for the find_first_of check to catch.
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find("\r\n", at);
        ASSERT_NE(end, std::string::npos);
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    ASSERT_EQ(lines.size(), 2u) << text;
    for (int layer = 1; layer <= 2; ++layer) {
        const std::string& line = lines[static_cast<std::size_t>(layer - 1)];
        const std::string head = "\tCAM.LayerName(" + std::to_string(layer) + ")=";
        ASSERT_EQ(line.rfind(head, 0), 0u) << line;
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
        EXPECT_EQ(DecodeBasicString(line.substr(head.size())), LayerDesc(layer).name) << line;
    }
    // Confirms that the import really carried the file's name into layer 1; without it the checks
    // above could pass on a harmless name.
    EXPECT_NE(LayerDesc(1).name.find(hostile), std::string::npos) << LayerDesc(1).name;
}

} // namespace
} // namespace kv
