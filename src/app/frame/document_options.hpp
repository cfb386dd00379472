#pragma once

#include "foundation/files/macro_statement_codes.hpp"

#include <cstdint>
#include <span>

namespace kv {

inline constexpr auto kMacroImportDiscardPaths = static_cast<MacroStatementCode>(213);

// Bits of the settings' import options byte (settings::kImportOptions).
inline constexpr std::uint8_t kImportDiscardPathsBit = 0x08;
inline constexpr std::uint8_t kImportSetsCurrentFolderBit = 0x20;

// The document's on/off options, each shown as its command's check mark:
// the import's path and folder options, blankouts scratching during netlist
// extraction, and the questions before a delete and before a dragged layer
// is inserted.
std::span<const int> DocumentOptionIds();
bool DocumentOptionOn(int id);
// Flips the option; ImportDiscardPaths is recorded with its new value.
void ToggleDocumentOption(int id);

// The commands offered only while the board holds a layer
// (AnyLayerHoldsElements): the job-loaded rule.
std::span<const int> JobLoadedRuleIds();

// Commands that need an empty job: true, with the refusal shown, while any
// layer holds data.
bool RefuseWhenDataLoaded();

} // namespace kv
