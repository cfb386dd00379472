/*
 * Turns one D-code shape into separate board elements at a given point, as one edit command. The
 * exploder first prepares the D-codes it needs, then places the primitives in the work bank for
 * new unselected elements. A commit then moves them to the board, and a message tells how many
 * elements and D-codes came of it. A failure in either exploder step ends the command with false
 * before anything is committed.
 */
#include "layers/dcodes/shape_primitive_elements.hpp"

#include "board/dcodes/dcode_table.hpp"
#include "board/edit/edit_command_scope.hpp"
#include "board/edit/work_banks.hpp"
#include "board/store/board_database.hpp"
#include "foundation/element_banks.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/reporting/busy_scope.hpp"
#include "foundation/reporting/count_texts.hpp"
#include "foundation/reporting/messages.hpp"
#include "layers/dcodes/custom_pad_explode.hpp"
#include "platform/wait_cursor.hpp"

namespace kv {

namespace {

// The work bank the new elements wait in, put back however the step ends.
class InsertBankScope {
public:
    explicit InsertBankScope(std::uint8_t bank) : saved_(Board().insertBank) {
        Board().insertBank = bank;
    }
    ~InsertBankScope() { Board().insertBank = saved_; }
    InsertBankScope(const InsertBankScope&) = delete;
    InsertBankScope& operator=(const InsertBankScope&) = delete;

private:
    std::uint8_t saved_;
};

} // namespace

bool GenerateShapePrimitives(DCODE_TABLE& table, const DC_SHAPE& shape, int layer, lPOINT at,
                             bool roundedEndsOk) {
    const WaitCursorScope wait;
    const CBusyScope busy(1);
    EditCommandScope command;
    return command.Run([&] {
        SHAPE_EXPLODER exploder(table, roundedEndsOk);
        {
            // The inner block ends the redirection before the commit below, and the destructor
            // also restores the bank on the early return.
            const InsertBankScope bank(kNewUnselectedBank);
            // The order matters: no primitive is placed unless its D-codes could be prepared.
            if (!exploder.PrepareDCodes(shape) ||
                !exploder.ExplodeShapeAt(shape, at, {kNewUnselectedBank, layer, 1})) {
                return false;
            }
        }
        const int elements = CommitNewElementsTo(false, true, false);
        InfoBox("%s generated in layer %d at (%s)\n%s",
                CountTextLower(elements, "element", false, false), layer,
                FormatPointInUnits(at.x, at.y, " ", false),
                CountText(exploder.Created(), "new D Code", "created", false));
        return true;
    });
}

} // namespace kv
