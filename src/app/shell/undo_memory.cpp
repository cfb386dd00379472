/*
 * Converts the undo memory limit between the kilobytes a user sees and the bytes the undo code
 * works with, and checks typed limits. StoreUndoMemorySettings goes through SetMaxUndo, so a
 * stored limit is recorded as a macro statement too.
 */
#include "app/shell/undo_memory.hpp"

#include "board/edit/undo.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/numbers/leading_numbers.hpp"
#include "foundation/text/format.hpp"
#include "foundation/text/tokens.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"

#include <cmath>

namespace kv {

double GetMaxUndo() {
    return GetUndoMemoryLimit() / 1024.0;
}

void SetMaxUndo(double kilobytes) {
    // The negated test also refuses NaN, which compares false with everything.
    if (!(kilobytes >= 0)) {
        return;
    }
    FileService().RecordMacroStatementCode(kMacroMaxUndo, {kilobytes});
    const double bytes = std::round(kilobytes * 1024.0);
    // The cap is tested on the double, before the cast, because converting a value beyond 32 bits
    // is undefined.
    SetUndoMemoryLimit(bytes >= static_cast<double>(kMaxUndoMemory)
                           ? kMaxUndoMemory
                           : static_cast<std::uint32_t>(bytes));
}

std::string KilobytesText(std::uint64_t bytes) {
    return FormatString("%.2f", static_cast<double>(bytes) / 1024.0);
}

std::optional<double> ReadUndoLimitText(const std::string& text) {
    const std::string trimmed = TrimStdString(text);
    if (trimmed.empty()) {
        return std::nullopt;
    }
    const LeadingNumber number = ReadLeadingDouble(trimmed);
    // The number must fill the whole trimmed text, so "12 K" is refused.
    if (number.length != trimmed.size() || number.outOfRange) {
        return std::nullopt;
    }
    return number.value;
}

bool UndoLimitInRange(double kilobytes) {
    return kilobytes >= 0 && kilobytes <= kMaxUndoLimitK;
}

void StoreUndoMemorySettings(double kilobytes, bool promptOnLimit) {
    SetMaxUndo(kilobytes);
    // Read back after SetMaxUndo, so the record gets the rounded and capped bytes, not the typed
    // value.
    CamSettings().Set(settings::kUndoMemoryLimit, GetUndoMemoryLimit());
    SetUndoPromptOnLimit(promptOnLimit);
}

} // namespace kv
