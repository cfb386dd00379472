/*
 * Checks when a warning opens a box, which answer it yields and how long that answer is kept. The
 * message level decides whether the user is asked, the warning kind supplies the default, and an
 * active CWarningsScope remembers answers until it ends. Tests set the level, open scopes and
 * queue answers before the call, then read the return value, the recorded boxes and the last error
 * and warning numbers.
 */
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/user_messages.hpp"
#include "reporting_fixture.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace kv {

namespace {

using kv::platform::BoxAnswer;
using Warnings = ReportingTest;

// How row setup leaves the scope: absent, open without answers, holding an earlier answer to the
// same warning, or alive but not the active one.
enum class ScopeState { None, Fresh, RememberedYes, RememberedNo, Inert };

struct WarningCase {
    int level;
    WarningKind kind;
    ScopeState scope;
    std::optional<BoxAnswer> userAnswer; // nothing: the default button
    bool expected;
    bool asked;
};

TEST_F(Warnings, LevelKindAndScopeDecideWhetherToAskAndTheAnswer) {
    // At level 0 or below nobody is asked and the kind gives the answer, so kAskNoDefault yields
    // false. From level 1 a remembered answer wins, even a No for kInformOnly, but
    // kAskYesDefaultEachTime asks again regardless.
    const std::vector<WarningCase> cases = {
        {0, kInformOnly, ScopeState::None, {}, true, false},
        {0, kAskYesDefault, ScopeState::None, {}, true, false},
        {0, kAskNoDefault, ScopeState::None, {}, false, false},
        {0, kAskYesDefaultEachTime, ScopeState::None, {}, true, false},
        {-1, kAskNoDefault, ScopeState::Fresh, {}, false, false},
        {1, kInformOnly, ScopeState::None, {}, true, true},
        {1, kAskYesDefault, ScopeState::None, BoxAnswer::Yes, true, true},
        {1, kAskYesDefault, ScopeState::None, BoxAnswer::No, false, true},
        {1, kAskNoDefault, ScopeState::None, {}, false, true},
        {1, kAskNoDefault, ScopeState::None, BoxAnswer::Yes, true, true},
        {1, kAskYesDefault, ScopeState::Fresh, BoxAnswer::No, false, true},
        {1, kAskYesDefault, ScopeState::RememberedYes, BoxAnswer::No, true, false},
        {1, kAskYesDefault, ScopeState::RememberedNo, BoxAnswer::Yes, false, false},
        {1, kAskNoDefault, ScopeState::RememberedYes, {}, true, false},
        {1, kInformOnly, ScopeState::RememberedNo, {}, false, false},
        {1, kAskYesDefaultEachTime, ScopeState::RememberedNo, BoxAnswer::Yes, true, true},
        {1, kAskYesDefault, ScopeState::Inert, BoxAnswer::Yes, true, true},
        {2, kAskYesDefault, ScopeState::RememberedNo, BoxAnswer::Yes, false, false},
    };
    int row = 0;
    for (const WarningCase& c : cases) {
        SCOPED_TRACE(row++);
        SetMessageLevel(c.level);
        std::optional<CWarningsScope> outer;
        std::optional<CWarningsScope> scope;
        if (c.scope != ScopeState::None) {
            scope.emplace();
        }
        if (c.scope == ScopeState::RememberedYes || c.scope == ScopeState::RememberedNo) {
            const int previousLevel = MessageLevel();
            // Level 1 makes the box appear, so the queued answer is really given and remembered;
            // the row's own level returns before the call under test.
            SetMessageLevel(1);
            Answer({c.scope == ScopeState::RememberedYes ? BoxAnswer::Yes : BoxAnswer::No});
            AskWarning(16, kAskYesDefault, 3);
            SetMessageLevel(previousLevel);
        }
        if (c.scope == ScopeState::Inert) {
            // The scope opened above has to go first, or it would stay active and outer would be
            // the nested one. Then scope is nested inside outer and outlives it, leaving a live
            // scope that remembers nothing: the warning is asked as if there were none.
            scope.reset();
            outer.emplace();
            scope.emplace();
            outer.reset();
        }
        // The box from the remembering step must not count as asked, and an answer that a previous
        // row left unused must not reach this row's box.
        platform.boxes.shown.clear();
        platform.boxes.answers.clear();
        if (c.userAnswer) {
            Answer({*c.userAnswer});
        }
        EXPECT_EQ(AskWarning(16, c.kind, 3), c.expected);
        EXPECT_EQ(!platform.boxes.shown.empty(), c.asked);
        // The warning number is recorded with 10000 added, 16 becoming 10016, whether or not a box
        // was shown.
        EXPECT_EQ(LastWarningNumber(), 10016);
    }
}

TEST_F(Warnings, BoxTextsEndAsTheKindWants) {
    AskWarning(9, kInformOnly);
    AskWarning(6, kAskYesDefault, "a.gbr");
    AskWarning(9, kAskNoDefault);
    // An inform-only text ends without a question, while the other two kinds close with one and
    // differ in their default button.
    EXPECT_EQ(Boxes(),
              (std::vector<std::string>{
                  "---WARNING---\nCut is smaller than 8 mils.",
                  "---WARNING---\nCannot import file 'a.gbr':\nUnknown file type.\nIgnore?",
                  "---WARNING---\nCut is smaller than 8 mils.\nContinue?"}));
    EXPECT_EQ(platform.boxes.shown[1].defaultAnswer, BoxAnswer::Yes);
    EXPECT_EQ(platform.boxes.shown[2].defaultAnswer, BoxAnswer::No);
    EXPECT_EQ(platform.boxes.shown[2].icon, kv::platform::BoxIcon::Exclamation);
}

TEST_F(Warnings, MessagesOffPutTheWarningInTheStatusBar) {
    SetMessageLevel(0);
    EXPECT_TRUE(AskWarning(9, kAskYesDefault));
    EXPECT_EQ(platform.StatusText(), "WARNING: Cut is smaller than 8 mils");
    EXPECT_TRUE(ContinueAfterError(nullptr, 32));
    // With boxes off, the default button is returned as the answer, including Cancel.
    EXPECT_EQ(AskWarningButtons(75, kDefaultNo, 4, 3, 7, "x"), kAnswerNo);
    EXPECT_EQ(AskWarningButtons(75, kDefaultYes, 4, 3, 7, "x"), kAnswerYes);
    EXPECT_EQ(AskWarningButtons(75, kDefaultCancel, 4, 3, 7, "x"), kAnswerCancel);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(Warnings, ContinueAfterErrorAsksOncePerCodeInAScope) {
    {
        CWarningsScope scope;
        Answer({BoxAnswer::No});
        EXPECT_FALSE(ContinueAfterError("more", 32));
        EXPECT_EQ(Boxes(), std::vector<std::string>{"---WARNING---\nNo data\nmore.\nContinue?"});
        EXPECT_EQ(LastErrorNumber(), 32);
        EXPECT_EQ(LastErrorText(), "Error 32:\nNo data");
        EXPECT_EQ(platform.StatusText(), "Error 32: No data");
        // Unlike AskWarning, a repeated code in the scope returns true without a box even though
        // its first answer was No.
        EXPECT_TRUE(ContinueAfterError(nullptr, 32));
        EXPECT_EQ(Boxes().size(), 1U);
        EXPECT_TRUE(ContinueAfterError(nullptr, 33, "f"));
        // Error codes are stored as the warning number unchanged, without the 10000 added for
        // warnings.
        EXPECT_EQ(LastWarningNumber(), 33);
    }
    EXPECT_TRUE(ContinueAfterError(nullptr, 32));
    EXPECT_TRUE(ContinueAfterError(nullptr, 32));
    // One box for 32 and one for 33 inside the scope, then two more for 32, because without a
    // scope each call asks again.
    EXPECT_EQ(Boxes().size(), 4U);
}

TEST_F(Warnings, ThreeButtonAnswersAreRememberedInAScope) {
    CWarningsScope scope;
    Answer({BoxAnswer::Cancel});
    EXPECT_EQ(AskWarningButtons(75, kDefaultYes, 4, 3, 7, "x"), kAnswerCancel);
    // No answer is queued any more and the default is Yes, so this Cancel can only come from the
    // scope's memory.
    EXPECT_EQ(AskWarningButtons(75, kDefaultYes, 4, 3, 7, "x"), kAnswerCancel);
    EXPECT_EQ(Boxes().size(), 1U);
    EXPECT_EQ(platform.boxes.shown[0].buttons, kv::platform::BoxButtons::YesNoCancel);
}

TEST_F(Warnings, AScopeClearsTheNumbersAndANestedOneIsInert) {
    SetLastErrorNumber(12);
    SetLastWarningNumber(10003);
    CWarningsScope outer;
    // Opening the outermost scope resets both numbers set above.
    EXPECT_EQ(LastErrorNumber(), 0);
    EXPECT_EQ(LastWarningNumber(), 0);
    EXPECT_NE(outer.Reporter(), nullptr);
    Answer({BoxAnswer::No});
    EXPECT_FALSE(AskWarning(9, kAskYesDefault));
    {
        CWarningsScope inner;
        EXPECT_EQ(inner.Reporter(), nullptr);
        EXPECT_EQ(CWarningsScope::Active(), &outer);
        // The inner scope has no reporter and does not become active, so this call still finds the
        // No remembered by outer. Ending inner leaves outer active with its answers, hence a
        // single box for all three calls.
        EXPECT_FALSE(AskWarning(9, kAskYesDefault));
    }
    EXPECT_EQ(CWarningsScope::Active(), &outer);
    EXPECT_FALSE(AskWarning(9, kAskYesDefault));
    EXPECT_EQ(Boxes().size(), 1U);
}

TEST_F(Warnings, NoAnswersThrowTheUserCancel) {
    Answer({BoxAnswer::No, BoxAnswer::No});
    EXPECT_THROW(WarnOrCancel(9, kAskYesDefault), USER_CANCEL_EXCEPTION);
    EXPECT_THROW(WarnTextOrCancel(kAskYesDefault, "text"), USER_CANCEL_EXCEPTION);
    // Both queued No answers are used up, so the default Yes applies and the call returns instead
    // of throwing.
    EXPECT_TRUE(WarnTextOrCancel(kAskYesDefault, "text"));
}

TEST_F(Warnings, AskContinueShowsReadyOrFormattedTexts) {
    // With false the text is shown as it stands, so "%d" survives; with true it is a format, and
    // "%d%%" with 100 becomes "100%". The box adds the full stop in both cases.
    EXPECT_TRUE(AskContinue(kInformOnly, false, "100%d"));
    EXPECT_TRUE(AskContinue(kInformOnly, true, "%d%%", 100));
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"---WARNING---\n100%d.", "---WARNING---\n100%."}));
}

} // namespace

} // namespace kv
