/*
 * Carries settings between the saved record and the live state of undo, messages, units and NC
 * export. A loaded record should go through ValidateSettings before ApplySettings, which hands the
 * values on unchecked; CaptureLiveSettings runs the other way before a save.
 */
#include "job/settings/settings_apply.hpp"

#include "board/edit/undo.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "job/settings/cam_settings.hpp"

#include <algorithm>
#include <initializer_list>

namespace kv {

namespace {

// A field whose stored value must be one of a few.
struct SETTINGS_CHOICE {
    std::size_t offset;
    std::size_t width;
    std::initializer_list<std::uint32_t> values;
};

std::uint32_t StoredValue(const CAM_SETTINGS& record, const SETTINGS_CHOICE& choice) {
    // Any width but 1 reads four bytes. Values compare as unsigned, so a display-units byte of -1
    // reads as 255 and matches no choice.
    return choice.width == 1 ? record.U8(choice.offset) : record.U32(choice.offset);
}

} // namespace

void ValidateSettings(CAM_SETTINGS& record) {
    // Widths must match the fields: the zero-length and end-of-block bytes lie inside the word at
    // 0x454, whose other bytes must stay as they are.
    const SETTINGS_CHOICE choices[] = {
        {settings::kResolutionFactor.offset, 4, {100, 1000}},
        {settings::kDisplayUnits.offset, 1, {0, 1, 2, 3, 4}},
        {settings::kZeroLengthDraws.offset, 1, {0, 1, 2}},
        {settings::kEndOfBlock.offset, 1, {0, 1, 2}},
        {settings::kDataAfterM02.offset, 4, {0, 1, 2}},
        {settings::kNegativeLayerStart.offset, 1, {0, 1, 2}},
        {settings::kExcellonM00.offset, 1, {0, 1, 2}},
    };
    const CAM_SETTINGS defaults;
    for (const auto& choice : choices) {
        if (std::ranges::find(choice.values, StoredValue(record, choice)) == choice.values.end()) {
            const auto from = defaults.Block({choice.offset, choice.width});
            std::ranges::copy(from, record.Block({choice.offset, choice.width}).begin());
        }
    }
}

void ApplySettings(CAM_SETTINGS& record) {
    SetUndoMemoryLimit(record.Get(settings::kUndoMemoryLimit));
    SetUndoPromptOnLimit((record.Get(settings::kUndoOptions) & settings::kUndoPromptOnLimitBit) !=
                         0);
    SetMessageLevel(record.Get(settings::kMessageLevel));
    SetResolutionFactor(record.Get(settings::kResolutionFactor));
    // Bound before the set, so that the new code goes into this record's byte; the record must
    // outlive the binding.
    BindDisplayUnits(record.DisplayUnitsField());
    SetDisplayUnits(record.Get(settings::kDisplayUnits));
    record.LoadNcExportFormat();
}

// Display units are left out because the live code already lives in the record's byte.
void CaptureLiveSettings(CAM_SETTINGS& record) {
    record.Set(settings::kUndoMemoryLimit, GetUndoMemoryLimit());
    // Only the prompt bit changes: a stored 0x05 with the prompt off becomes 0x04.
    const std::uint8_t undoOptions = record.Get(settings::kUndoOptions);
    record.Set(settings::kUndoOptions,
               static_cast<std::uint8_t>(UndoPromptOnLimit()
                                             ? undoOptions | settings::kUndoPromptOnLimitBit
                                             : undoOptions & ~settings::kUndoPromptOnLimitBit));
    record.Set(settings::kMessageLevel, static_cast<std::int8_t>(MessageLevel()));
    record.Set(settings::kResolutionFactor, static_cast<std::int32_t>(ResolutionFactor()));
    record.SaveNcExportFormat();
}

} // namespace kv
