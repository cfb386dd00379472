/*
 * Puts the reporting code on fakes whose effects a test can read back. The constructor installs
 * the board and view fakes and resets the shared reporting state; calls then land in a list of
 * strings, a redraw counter or the recording platform. The destructor undoes the installation and
 * restores the message level.
 */
#pragma once

#include "foundation/reporting/busy_scope.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "foundation/services.hpp"
#include "platform/recording/recording_platform.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {

// Board services that remember what the reporting code asked of them.
class RecordingBoard : public BoardServices {
public:
    void CloseCurrentRegion() override { calls.push_back("close"); }
    int CommitNewElements(bool refresh, int mode) override {
        // A bool prints as a digit: refresh true with mode 2 gives "commit 1 2".
        calls.push_back("commit " + std::to_string(refresh) + " " + std::to_string(mode));
        return 0;
    }
    void ClearBank(int bank, bool undo) override {
        calls.push_back("clear " + std::to_string(bank) + " " + std::to_string(undo));
    }
    void DeleteLayerContents(int layer) override {
        calls.push_back("delete layer " + std::to_string(layer));
    }
    void SetViewChanged() override { calls.push_back("view changed"); }

    std::vector<std::string> calls;
};

class RecordingView : public ViewServices {
public:
    bool ViewWindowExists() override { return true; }
    // Counts each request, whether or not SetViewChanged came before it.
    void RedrawViewIfChanged() override { ++redraws; }
    int redraws = 0;
};

// A clean reporting state over recording platform implementations.
class ReportingTest : public ::testing::Test {
protected:
    ReportingTest() {
        SetBoardServices(&board);
        SetViewServices(&view);
        SetMessageLevel(1);
        SetLastErrorNumber(kErrNone);
        SetLastWarningNumber(0);
        SetLastErrorText({});
        ClearStatusText();
        SetMainPlacementState(3);
        // Zeroed after the status calls above, so that updates they may cause are not counted.
        platform.statusBar.updates = 0;
        platform.busyUi.placement = kv::platform::WindowPlacement{10, 20, 800, 600, false, false};
    }
    ~ReportingTest() override {
        // The fakes are members, still alive while this body runs, so the services are cleared
        // before their pointers would dangle.
        SetBoardServices(nullptr);
        SetViewServices(nullptr);
        // Tests that lower the level would silence the boxes of later ones.
        SetMessageLevel(savedMessageLevel_);
    }

    std::vector<std::string> Boxes() const { return platform.BoxTexts(); }
    // Answers the next boxes in turn.
    void Answer(std::initializer_list<kv::platform::BoxAnswer> answers) {
        // Replaces answers left over from an earlier call rather than adding to them.
        platform.boxes.answers.assign(answers.begin(), answers.end());
    }

    kv::platform::RecordingPlatform platform;
    RecordingBoard board;
    RecordingView view;

private:
    // This initializer runs before the constructor body, so it holds the level from before
    // SetMessageLevel(1).
    signed char savedMessageLevel_ = MessageLevel();
};

} // namespace kv
