#pragma once

#include "generate/stencil/stencil_model.hpp"

#include <cstdint>
#include <memory>
#include <string>

class QWidget;

namespace kv {

class DialogExchange;

// Whether the settings' stencil flags hold the bit.
bool StencilFlag(std::uint8_t flag);

// The options of the settings record, which a model read from a text keeps
// where the text is silent.
STENCIL_OPTIONS StencilOptionsFromSettings();
// A model of the kind with the options of the settings record; pair kinds
// also take the dimension texts and their variant flags.
std::unique_ptr<STENCIL_MODEL> StencilModelFromSettings(StencilKind kind, std::uint32_t dcode);

// The check of a typed dimension: true with the text normalised ("10mil"
// becomes "10 mil"); false with the reason appended to the text.
bool NormalizeDimensionText(std::string& text);
// NormalizeDimensionText while the page saves; a refusal keeps the sheet
// open on the field.
void DDV_DimensionText(DialogExchange& exchange, QWidget* field, std::string& text);

// The arguments of the model's macro statement, as one replayable text.
std::string StencilMacroArguments(const STENCIL_MODEL& model);
void RecordStencilMacro(const STENCIL_MODEL& model);

} // namespace kv
