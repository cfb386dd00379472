#include "board/edit/edit_command_scope.hpp"
#include "board/walks/selection_walk.hpp"
#include "command_board.hpp"

namespace kv {

namespace {

class EditCommandScopeTest : public CommandBoardTest {};

struct SCOPE_FAILURE_CASE {
    const char* name;
    // The verdict on the nth selected pad (from 1); the first two delete.
    std::function<ACT_V(int)> verdict;
    // What the command does after its walk.
    std::function<bool(bool walked)> after;
};

ACT_V DeleteEach(int) {
    return ACT_UNDO_DELETE;
}

// A command whose selection walk deleted pads and which then fails, in the
// walk or after it, by its answer or by an exception, leaves the board as it
// was, with no step left to undo; with the undo history off too.
TEST_F(EditCommandScopeTest, AFailureAfterAWalkDeletedTakesTheDeletionsBack) {
    const auto deleteTwoThen = [](ACT_V third) {
        return [third](int n) { return n <= 2 ? ACT_UNDO_DELETE : third; };
    };
    const SCOPE_FAILURE_CASE cases[] = {
        {"false after the walk", DeleteEach, [](bool) { return false; }},
        {"an exception after the walk", DeleteEach,
         [](bool) -> bool { throw QXT_EXCEPTION(std::string("failed late")); }},
        {"the walk cancelled at the third pad", deleteTwoThen(ACT_ABORT),
         [](bool walked) { return walked; }},
        {"an exception in the walk at the third pad",
         [](int n) {
             if (n > 2) {
                 throw QXT_EXCEPTION(std::string("failed in the walk"));
             }
             return ACT_UNDO_DELETE;
         },
         [](bool walked) { return walked; }},
    };
    const std::uint32_t savedLimit = GetUndoMemoryLimit();
    for (const std::uint32_t limit : {savedLimit, 0U}) {
        for (const SCOPE_FAILURE_CASE& c : cases) {
            SCOPED_TRACE(FormatString("%s, undo memory %u", c.name, limit));
            SetUndoMemoryLimit(limit);
            ClearAllBanks();
            ClearUndo();
            Pad({kSelectedBank, 1, 1}, {0, 0}, d10);
            Pad({kSelectedBank, 1, 1}, {300, 0}, d10);
            Pad({kSelectedBank, 2, 1}, {0, 300}, d10);
            Pad({kUnselectedBank, 1, 1}, {600, 0}, d10);
            const std::vector<std::string> before = Snapshot();
            {
                EditCommandScope command;
                int visited = 0;
                EXPECT_FALSE(command.Run([&] {
                    const bool walked =
                        ForEachSelectedElement({}, [&] { return c.verdict(++visited); });
                    return c.after(walked);
                }));
                EXPECT_EQ(visited, 3);
            }
            EXPECT_EQ(Snapshot(), before);
            EXPECT_FALSE(HasUndo());
        }
    }
    SetUndoMemoryLimit(savedLimit);
}

// With the undo history off a command that succeeds keeps its changes and
// leaves no step, and the history stays off.
TEST_F(EditCommandScopeTest, WithUndoOffASuccessKeepsItsChangesAndLeavesNoStep) {
    const std::uint32_t savedLimit = GetUndoMemoryLimit();
    SetUndoMemoryLimit(0);
    Pad({kSelectedBank, 1, 1}, {0, 0}, d10);
    Pad({kUnselectedBank, 1, 1}, {600, 0}, d10);
    {
        EditCommandScope command;
        EXPECT_TRUE(
            command.Run([] { return ForEachSelectedElement({}, [] { return ACT_UNDO_DELETE; }); }));
    }
    EXPECT_EQ(Board().banks[kSelectedBank].highestUsedLayer, 0);
    EXPECT_TRUE(LayerHasData(1));
    EXPECT_FALSE(HasUndo());
    EXPECT_EQ(GetUndoMemoryLimit(), 0U);
    SetUndoMemoryLimit(savedLimit);
}

} // namespace

} // namespace kv
