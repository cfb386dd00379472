#pragma once

#include "board/dcodes/dcode_table.hpp"
#include "board_fixture.hpp"
#include "foundation/files/file_services.hpp"
#include "recorded_statements.hpp"

#include <cstdint>
#include <vector>

namespace kv {

// A board whose D-codes the test defines, with the statements recorded.
class DCodeOpsTest : public BoardTest {
protected:
    DCodeOpsTest() { SetFileServices(&recorded); }
    ~DCodeOpsTest() override { SetFileServices(nullptr); }

    // A D-code of the shape; used ones count one flash.
    DIX_DESC& Define(std::int32_t number, int kind, std::int32_t x, std::int32_t y, bool used) {
        EXPECT_TRUE(dcodes().SetDCodeShape(number, MakeShape(kind, x, y)));
        DIX_DESC& record = *dcodes().FindDCode(number);
        record.flashCount = used ? 1 : 0;
        return record;
    }

    std::vector<std::int32_t> Numbers() {
        std::vector<std::int32_t> numbers;
        DCODE_ITERATOR it;
        while (dcodes().NextDCodeRecord(it)) {
            numbers.push_back(static_cast<std::int32_t>(it.record->number));
        }
        return numbers;
    }

    RecordedMacroStatements recorded;
};

} // namespace kv
