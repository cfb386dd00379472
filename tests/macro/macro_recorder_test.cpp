/*
 * Exercises the program's single macro recorder through its states: idle, recording, paused,
 * running and kept. A test toggles recording, changes the layer or sends a statement through the
 * file services, and compares the recorder's text and state. The recorder is shared by the whole
 * process, so the fixture resets it before and after each test and registers its own services in
 * between.
 */
#include "board/job.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/files/recording_pause.hpp"
#include "generate/tool_layers.hpp"
#include "macro/macro_file_services.hpp"
#include "macro/macro_recorder.hpp"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

namespace kv {

namespace {

// The frame put around the statements when recording is done; until then the text holds only the
// statements themselves.
constexpr const char* kEmptyProgram =
    "Option Explicit\r\nSub Main\r\n\tDim CAM As New Kelvarine.Tool\r\nEnd Sub\r\n";

// The program's recorder behind the program's file services, reset around
// each test.
class MacroRecorderTest : public ::testing::Test {
protected:
    MacroRecorderTest() {
        SetFileServices(&services_);
        // A state, text or script path left by an earlier user of the shared recorder would
        // otherwise change the first check.
        recorder.Reset();
        recorder.pendingScriptPath.clear();
    }
    ~MacroRecorderTest() override {
        recorder.Reset();
        recorder.pendingScriptPath.clear();
        // Unregistered while services_ still exists, since members are destroyed after this body.
        SetFileServices(nullptr);
        CurrentJob().board.currentLayer = savedLayer_;
    }

    // One call for both ends: it starts a recording from idle or kept, and finishes one that is
    // recording or paused.
    static void Record() { TheMacroRecorder().ToggleRecording(kMacroObjectName, kMacroProgId); }
    static void SetLayer(int layer) {
        CurrentJob().board.currentLayer = layer;
        // The argument list is empty because the statement takes the layer from the job, so the
        // job has to be changed first.
        FileService().RecordMacroStatementCode(kMacroSetCurrentLayer, {});
    }

    CMacroRecorder& recorder = TheMacroRecorder();

private:
    MacroFileServices services_;
    int savedLayer_ = CurrentJob().board.currentLayer;
};

TEST_F(MacroRecorderTest, RecordThenDoneWithNothingBetweenIsTheEmptyProgram) {
    Record();
    EXPECT_EQ(recorder.State(), MacroRecorderState::Recording);
    EXPECT_EQ(recorder.objectName, "CAM");
    Record();
    EXPECT_EQ(recorder.text, kEmptyProgram);
    EXPECT_EQ(recorder.macroName, "*Recorded");
    EXPECT_EQ(recorder.State(), MacroRecorderState::Kept);
}

TEST_F(MacroRecorderTest, PauseWritesNothingAndResumeContinuesTheSameText) {
    SetLayer(1);
    EXPECT_EQ(recorder.text, "") << "nothing while idle";
    Record();
    SetLayer(2);
    recorder.TogglePause();
    EXPECT_EQ(recorder.State(), MacroRecorderState::Paused);
    SetLayer(3);
    recorder.TogglePause();
    SetLayer(4);
    // Layer 1 came before recording and layer 3 during the pause, so only 2 and 4 are written.
    EXPECT_EQ(recorder.text, "\tCAM.CurrentLayer=2\r\n\tCAM.CurrentLayer=4\r\n");
    recorder.TogglePause();
    Record();
    EXPECT_EQ(recorder.State(), MacroRecorderState::Kept) << "Done from paused";
    recorder.TogglePause();
    EXPECT_EQ(recorder.State(), MacroRecorderState::Kept) << "Pause leaves other states";

    // A new recording after a kept one drops the old text and the "*Recorded" name, which comes
    // back only when it is done.
    Record();
    EXPECT_EQ(recorder.text, "") << "Record in state 3 starts empty";
    EXPECT_EQ(recorder.macroName, "");
    SetLayer(5);
    Record();
    EXPECT_EQ(recorder.text, "Option Explicit\r\nSub Main\r\n\tDim CAM As New Kelvarine.Tool\r\n"
                             "\tCAM.CurrentLayer=5\r\nEnd Sub\r\n");
}

TEST_F(MacroRecorderTest, NestedPausesRestoreInReverseOrderAndARunRecordsNothing) {
    Record();
    {
        const CRecordingPause outer;
        EXPECT_EQ(recorder.State(), MacroRecorderState::Idle);
        SetLayer(1);
        {
            // The inner pause finds the recorder idle already and must put back idle, not
            // recording; only the end of the outer one resumes.
            const CRecordingPause inner;
            EXPECT_EQ(recorder.State(), MacroRecorderState::Idle);
        }
        EXPECT_EQ(recorder.State(), MacroRecorderState::Idle);
    }
    EXPECT_EQ(recorder.State(), MacroRecorderState::Recording);
    EXPECT_EQ(recorder.text, "");

    // Running is left as it is by a pause, and a statement sent while a macro runs is not written
    // either.
    recorder.SetState(MacroRecorderState::Running);
    {
        const CRecordingPause pause;
        EXPECT_EQ(recorder.State(), MacroRecorderState::Running) << "only recording pauses";
    }
    SetLayer(2);
    EXPECT_EQ(recorder.text, "");
}

TEST_F(MacroRecorderTest, TheRunNotificationHearsEveryStateChange) {
    // Static, so the lambda can reach it without a capture; it keeps its contents between runs of
    // the test and has to be cleared.
    static std::vector<int> heard;
    heard.clear();
    recorder.runNotification = [](int running) { heard.push_back(running); };
    Record();
    recorder.SetState(MacroRecorderState::Running);
    recorder.SetState(MacroRecorderState::Kept);
    // Removed before the fixture resets the shared recorder, so the callback does not outlive this
    // test.
    recorder.runNotification = nullptr;
    EXPECT_EQ(heard, (std::vector<int>{0, 0, 1, 0})) << "Record resets, then records";
}

TEST_F(MacroRecorderTest, MacroFilesAreKeptToRun) {
    Record();
    SetLayer(1);
    // Naming a file ends the recording under way and discards its text, so the kept macro is the
    // file alone.
    recorder.SetMacroFile("/macros/a.bas");
    EXPECT_EQ(recorder.State(), MacroRecorderState::Kept);
    EXPECT_EQ(recorder.macroName, "/macros/a.bas");
    EXPECT_EQ(recorder.text, "");

    recorder.Reset();
    // With pendingScriptPath empty nothing is queued and the recorder stays idle.
    recorder.QueueMacroFile();
    EXPECT_EQ(recorder.State(), MacroRecorderState::Idle) << "no saved name";
    recorder.pendingScriptPath = "/macros/b.bas";
    recorder.QueueMacroFile();
    EXPECT_EQ(recorder.State(), MacroRecorderState::Kept);
    EXPECT_EQ(recorder.macroName, "/macros/b.bas");
}

TEST_F(MacroRecorderTest, RecordedMacroNamesIgnoreCase) {
    EXPECT_TRUE(IsRecordedMacroName("*RECORDED"));
    EXPECT_TRUE(IsRecordedMacroName("*Recorded"));
    EXPECT_FALSE(IsRecordedMacroName("x.bas"));
    // The whole name has to match: one letter short is not a recorded macro, and neither is null.
    EXPECT_FALSE(IsRecordedMacroName("*Recorde"));
    EXPECT_FALSE(IsRecordedMacroName(nullptr));
}

// A statement whose building throws is dropped whole, with its prefix lines;
// the recording and the statements before it stay.
TEST_F(MacroRecorderTest, AStatementThatThrowsIsDroppedAndTheRecordingKept) {
    Record();
    SetLayer(1);
    // An Autoblob statement takes two flags and two lengths, so 3 and a string do not fit.
    EXPECT_THROW(FileService().RecordMacroStatementCode(kMacroAutoblob, {3, std::string("x")}),
                 std::invalid_argument);
    EXPECT_EQ(recorder.State(), MacroRecorderState::Recording);
    SetLayer(2);
    EXPECT_EQ(recorder.text, "\tCAM.CurrentLayer=1\r\n\tCAM.CurrentLayer=2\r\n");
}

// The tools' destination is the one set when the statement is recorded, not
// one the caller passes.
TEST_F(MacroRecorderTest, TheToolsDestinationIsReadWhenRecorded) {
    const std::uint32_t saved = ToolsDestinationLayer();
    Record();
    ToolsDestinationLayer() = 7;
    FileService().RecordMacroStatementCode(kMacroToolsDestinationLayer, {});
    // Layer 0 is written as "Same" and any value set between the two calls shows in the second
    // line only, as each line reads the layer at its own call.
    ToolsDestinationLayer() = 0;
    FileService().RecordMacroStatementCode(kMacroToolsDestinationLayer, {});
    ToolsDestinationLayer() = saved;
    EXPECT_EQ(recorder.text,
              "\tCAM.ToolsDestinationLayer=\"7\"\r\n\tCAM.ToolsDestinationLayer=\"Same\"\r\n");
}

} // namespace

} // namespace kv
