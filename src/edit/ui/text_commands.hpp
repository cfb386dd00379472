#pragma once

#include "edit/text/text_changes.hpp"
#include "edit/ui/text_entry_dialog.hpp"

#include <cstdint>

namespace kv {

class CAM_SETTINGS;
struct TEXT_TOOL_STATE;

// The change dialog's values from the summary of the selected blocks: a font
// the table lacks, or "<Several>" when the blocks differ, is the extra entry.
TEXT_ENTRY TextEntryFromSummary(const TEXT_SUMMARY& summary);
// The dialog's values back: the chosen font with the aspect ratio field.
void StoreTextEntry(const TEXT_ENTRY& entry, TEXT_SUMMARY& summary);

// The add dialog's values from the text settings, with the D-code that
// inserted elements take.
TEXT_ENTRY TextEntryFromSettings(const CAM_SETTINGS& settings, const TEXT_TOOL_STATE& state,
                                 std::int32_t dcode);
// The dialog's values into the settings and the run's text state.
void StoreTextEntry(const TEXT_ENTRY& entry, CAM_SETTINGS& settings, TEXT_TOOL_STATE& state);

// Change Text (33321), Replace Text With Strokes (33320), Change Date Part
// (34067) and Select Text Matching Regex (34081) into the main frame's
// commands, and the Add Text tool's dialog.
void InstallTextCommands();

} // namespace kv
