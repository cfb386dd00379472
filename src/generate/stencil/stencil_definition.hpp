#pragma once

#include "generate/stencil/stencil_model.hpp"

#include <memory>
#include <string>
#include <string_view>

namespace kv {

class DCODE_TABLE;

// The stencil definition text of the model: signature, kind keyword, the
// kind's lines, the reduce/expand and rounded-corners groups, joined by line
// feeds. Empty for a kind outside the six.
std::string WriteStencilDefinition(const STENCIL_MODEL& model);

// A new model from a definition text. What the text does not carry keeps
// the options given (the settings'). Throws the program's exception with the
// reader's message; a D-code named by a custom pair must be usable for a
// stencil in the table.
std::unique_ptr<STENCIL_MODEL>
ReadStencilDefinition(std::string_view text, const STENCIL_OPTIONS& options, DCODE_TABLE& dcodes);

// The order a library's models are applied in, negative when a goes first:
// components (more landings first), then the pair kinds by number, then
// windows (more windows along x first); within a kind the larger box of
// landing centres first.
int CompareLibraryModels(STENCIL_MODEL& a, STENCIL_MODEL& b);

} // namespace kv
