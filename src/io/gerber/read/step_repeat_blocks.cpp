#include "board/store/board_database.hpp"
#include "board/store/group_ids.hpp"
#include "foundation/numbers/leading_numbers.hpp"
#include "foundation/reporting/errors.hpp"
#include "geometry/primitives/step_repeat.hpp"
#include "io/gerber/read/gerber_codes.hpp"
#include "io/gerber/read/gerber_reader.hpp"
#include "io/import/import_file_record.hpp"
#include "io/import/import_sink.hpp"

#include <algorithm>
#include <cctype>
#include <utility>

namespace kv {

namespace {

struct STEP_REPEAT_TEXT {
    std::int32_t xCount = 1;
    std::int32_t yCount = 1;
    double xStep = 0;
    double yStep = 0;
};

// False at a letter that does not belong.
bool ParseStepRepeat(std::string_view text, STEP_REPEAT_TEXT& sr) {
    std::size_t k = 0;
    while (k < text.size()) {
        const char letter = text[k++];
        const std::string_view rest = text.substr(k);
        const LeadingNumber number = ReadLeadingDouble(rest);
        switch (letter) {
        case 'X':
            sr.xCount = LeadingInt(rest);
            break;
        case 'Y':
            sr.yCount = LeadingInt(rest);
            break;
        case 'I':
            sr.xStep = number.value;
            break;
        case 'J':
            sr.yStep = number.value;
            break;
        default:
            return false;
        }
        k += number.length;
    }
    return sr.xCount >= 0 && sr.yCount >= 0;
}

// More copies than the store can count, the enclosing blocks' included.
bool ExceedsBlockCopies(const STEP_REPEAT_TEXT& sr, std::uint32_t enclosing) {
    const std::int64_t copies = std::int64_t{std::max(sr.xCount, 1)} * std::max(sr.yCount, 1);
    return copies > kMaxBlockCopies / enclosing;
}

} // namespace

void GERBER_READER::ReadStepAndRepeat(std::string_view text, bool nested) {
    const bool embedded = nested || !file_.parentText.empty();
    STEP_REPEAT_TEXT sr;
    // A top-level SR ends the blocks around it; embedded input nests in them.
    if (!ParseStepRepeat(text, sr) ||
        ExceedsBlockCopies(sr, embedded ? std::max(CountBlockCopies(), 1U) : 1U)) {
        ReportError(kGerberInvalidStepRepeat, std::string(text));
        AbortFile();
    }
    ResetDCodeSlotsAndFlush();
    // A run of one D-code does not go on across the block's edge: the next
    // element opens its REGION at the new level.
    Board().currentDbp = {nullptr, nullptr};
    if (!embedded) {
        while (!Board().blockStack.empty()) {
            PopBlockLevel();
        }
        if (sr.xCount <= 1 && sr.yCount <= 1) {
            return;
        }
    } else if (sr.xCount == 0 && sr.yCount == 0) {
        PopBlockLevel();
        return;
    }
    const READER_PLACEMENT& placement = ImportReaderPlacement();
    const lPOINT step = placement.TransformFileVector(sr.xStep, sr.yStep);
    if (placement.angle == 90 || placement.angle == 270) {
        std::swap(sr.xCount, sr.yCount);
    }
    const SR_PTR level{std::max(sr.xCount, 1),
                       std::max(sr.yCount, 1),
                       sr.xCount > 1 ? step.x : 0,
                       sr.yCount > 1 ? step.y : 0,
                       {0, 0}};
    PushBlockLevel(level, NextGroupId());
}

} // namespace kv
