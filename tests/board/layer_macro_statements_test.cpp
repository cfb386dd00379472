#include "board/layers/paint_scratch.hpp"
#include "board/layers/polarity_optimiser.hpp"
#include "board/layers/separate_combine.hpp"
#include "foundation/files/file_services.hpp"
#include "paint_board.hpp"
#include "recorded_statements.hpp"

#include <functional>
#include <string>
#include <vector>

namespace kv {

namespace {

class LayerMacroStatementsTest : public PaintBoardTest {
protected:
    LayerMacroStatementsTest() { SetFileServices(&files); }
    // The body of a destructor runs before the members are destroyed, so the services let go of
    // the recorder while it still exists.
    ~LayerMacroStatementsTest() override { SetFileServices(nullptr); }

    RecordedMacroStatements files;
};

// Each layer command records its own code, with the layer or the layer
// list as the statement's argument.
TEST_F(LayerMacroStatementsTest, CommandsRecordTheirCodes) {
    Stack(3, kUnselectedBank, {1, 2, 3});
    // Neighbouring layers are written as a range: 2, 5 and 6 become "2, 5-6".
    SET_OF_SMALL_INTS negatives;
    negatives.Set(2, true);
    negatives.Set(5, true);
    negatives.Set(6, true);
    const struct {
        std::function<void()> command;
        MacroStatementCode code;
        MacroArguments arguments;
    } cases[] = {
        {[] { CombineAllCommand(); }, kMacroPolarityCombineAll, {}},
        {[] { SeparateAllCommand(); }, kMacroPolaritySeparateAll, {}},
        {[] { AutomationOptimizePaintScratch(); }, kMacroOptimizePaintScratch, {}},
        {[] { SeparateLayerCommand(3); }, kMacroPolaritySeparateLayer, {3}},
        {[] { CombineAtLayerCommand(4); }, kMacroPolarityCombineAtLayer, {4}},
        {[&] { ConvertNegativeToPositive(negatives); },
         kMacroConvertNegativeToPositive,
         {std::string("2, 5-6")}},
        {[] { CombineLayersByBoardNumber(); }, kMacroCombineLayersByBoardNumber, {}},
    };
    for (const auto& [command, code, arguments] : cases) {
        // Without this the statements of earlier commands would add up and the count of one would
        // fail.
        files.statements.clear();
        command();
        // Stops the test here, since the lines below read the first statement.
        ASSERT_EQ(files.statements.size(), 1u) << code;
        EXPECT_EQ(files.statements[0].code, code);
        EXPECT_EQ(files.statements[0].arguments, arguments) << code;
    }
}

} // namespace

} // namespace kv
