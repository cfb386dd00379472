/*
 * Checks the message functions against a test platform that records status bar updates, beeps and
 * boxes, and then the helpers that build count phrases. The message tests share one fixture: a
 * call goes through the message functions, and the test reads the result back from `platform` or
 * `Boxes()`. Box records add up over a test, so later expectations include the earlier boxes.
 * Setting the message level to 0 silences part of the boxes, and the tests compare counts before
 * and after that switch.
 */
#include "foundation/reporting/count_texts.hpp"
#include "foundation/reporting/messages.hpp"
#include "reporting_fixture.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {

namespace {

using kv::platform::BoxAnswer;
using Messages = ReportingTest;

TEST_F(Messages, StatusTextsFlattenLineEndsAndSkipNeedlessUpdates) {
    SetStatusText("");
    EXPECT_EQ(platform.statusBar.updates, 0);
    // The pair \r\n turns into one space, not two, and a lone \n into one as well.
    SetStatusText("one\r\ntwo\nthree");
    EXPECT_EQ(platform.StatusText(), "one two three");
    EXPECT_EQ(StatusText(), "one two three");
    EXPECT_EQ(platform.statusBar.updates, 1);
    SetStatusPane0Text("prompt");
    EXPECT_EQ(platform.statusBar.panes[0], "prompt");
}

TEST_F(Messages, WorkingTextsAndResults) {
    WorkingMessage();
    EXPECT_EQ(platform.StatusText(), "Working...");
    EXPECT_TRUE(StatusIsWorking());
    WorkingStatus();
    EXPECT_TRUE(StatusIsWorking());
    ShowAborted();
    EXPECT_EQ(platform.StatusText(), "Aborted");
    ShowDone();
    // ShowAborted replaced the working text above, but it leaves "Done" standing.
    ShowAborted();
    EXPECT_EQ(platform.StatusText(), "Done");
    StatusMessage("%d found", 3);
    EXPECT_EQ(platform.StatusText(), "3 found");
    ClearStatusText();
    EXPECT_EQ(platform.StatusText(), "");
}

TEST_F(Messages, BoxesFollowTheMessageLevel) {
    // At the starting level an error box beeps and leaves the status text alone, while an info box
    // also writes its text there.
    ErrorBox("Broken %d", 1);
    EXPECT_EQ(platform.StatusText(), "");
    EXPECT_EQ(platform.boxes.beeps,
              std::vector<kv::platform::BoxIcon>{kv::platform::BoxIcon::Error});
    InfoBox("Note");
    EXPECT_EQ(platform.StatusText(), "Note");
    SetMessageLevel(0);
    ErrorBox("Broken %d", 2);
    // A null format shows nothing and keeps the last error text, which is still "Broken 2" below.
    ErrorBox(nullptr);
    InfoBox("Quiet");
    BeepWarning();
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"Broken 1", "Note"}));
    EXPECT_EQ(platform.StatusText(), "Quiet");
    EXPECT_EQ(LastErrorText(), "Broken 2");
    EXPECT_EQ(platform.boxes.beeps.size(), 1U);
    // These two ignore level 0: two boxes from before plus these two make four.
    ErrorMessageBox("Always %s", "shown");
    MessageBoxWithCaption("Title", "Plain");
    EXPECT_EQ(platform.boxes.shown.back().caption, "Title");
    EXPECT_EQ(Boxes().size(), 4U);
}

TEST_F(Messages, MessagesOfKind) {
    // Kind -1 writes to the status text and adds dots, 1 shows a box only, and 2 does both.
    MessageOfKindText(-1, "Busy", kv::platform::BoxIcon::Information);
    EXPECT_EQ(platform.StatusText(), "Busy...");
    MessageOfKindText(1, "Boxed", kv::platform::BoxIcon::Information);
    EXPECT_EQ(platform.StatusText(), "Busy...");
    MessageOfKindText(2, "Both", kv::platform::BoxIcon::Information);
    EXPECT_EQ(platform.StatusText(), "Both");
    ShowMessageOfKind(false, "Plain %d", 4);
    EXPECT_EQ(platform.StatusText(), "Plain 4");
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"Boxed", "Both"}));
}

TEST_F(Messages, QuestionsAndTheirDefaults) {
    // Answers are used up in order: Cancel becomes -1 and No becomes false. The three questions
    // after them have no scripted answer and come out true.
    Answer({BoxAnswer::Cancel, BoxAnswer::No});
    EXPECT_EQ(AskYesNo("Go", true, true), -1);
    EXPECT_FALSE(AskYesNoFormatted("Delete %d layers", 3));
    EXPECT_TRUE(AskIgnore("Odd"));
    EXPECT_TRUE(AskContinueFormatted("Odd"));
    EXPECT_TRUE(AskAreYouSure("Odd"));
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"Go", "Delete 3 layers?", "Odd.\nIgnore?",
                                                 "Odd.\nContinue?", "Odd.\nAre you sure?"}));
    EXPECT_EQ(platform.boxes.shown[0].buttons, kv::platform::BoxButtons::YesNoCancel);
    SetMessageLevel(0);
    // With boxes silenced the second argument is the answer, and the box count stays at five.
    EXPECT_EQ(AskYesNo("Go", false, true), 0);
    EXPECT_EQ(AskYesNo("Go", true, false), 1);
    EXPECT_EQ(Boxes().size(), 5U);
}

TEST_F(Messages, WaitForKeyPressIsTrueForEnter) {
    EXPECT_TRUE(WaitForKeyPress());
    platform.pump.nextKey = kv::platform::KeyEscape;
    EXPECT_FALSE(WaitForKeyPress());
}

TEST(CountTexts, Phrases) {
    // Null texts fall back to "elements" and "found".
    EXPECT_EQ(CountText(0, nullptr, nullptr, false), "No elements found");
    EXPECT_EQ(CountText(1, "pad", "deleted", false), "One pad deleted");
    // The last argument picks the plural with "es".
    EXPECT_EQ(CountText(5, "box", "moved", true), "5 boxes moved");
    // "selected" takes no plural ending, unlike "pad" two lines below with -2.
    EXPECT_EQ(CountText(3, "selected", nullptr, false), "3 selected found");
    EXPECT_EQ(CountText(-2, "pad", "moved", false), "-2 pads moved");
    EXPECT_EQ(CountTextLower(0, "pad", false, false), "no pads");
    EXPECT_EQ(CountTextLower(1, "pad", true, false), "One pad");
    EXPECT_EQ(IntText(-4), "-4");
    EXPECT_EQ(DoubleText(0.1), "0.1");
    EXPECT_EQ(Parenthesize(""), "");
    EXPECT_EQ(Parenthesize("a"), "(a)");
    EXPECT_EQ(AppendInParentheses("a"), " (a)");
    EXPECT_EQ(QuoteText(""), "\"\"");
    EXPECT_EQ(PrependChar('D', "10"), "D10");
    EXPECT_EQ(FormatShared("%s-%d", "a", 1), "a-1");
}

} // namespace

} // namespace kv
