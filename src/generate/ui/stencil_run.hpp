#pragma once

#include "board/elements/element_properties.hpp"
#include "generate/stencil/stencil_model.hpp"

namespace kv {

// Rounds the corners of every group when the model asks for it and adds the
// list at the current element position, each region with the properties;
// the list is consumed.
void AddStencilPolygons(const STENCIL_MODEL& model, GroupListPtr list, const EL_PROP_LIST& props);

// One run of a model on the selection, one undo step: the selected pads of
// one layer become the model's openings (windows: every selected pad of the
// description of the one shown selected pad, or of any). The number of
// patterns converted (windows: openings made), shown on the status bar; -1
// after a refusal or a shown error, when the pads stay and nothing is added.
int RunStencilModel(STENCIL_MODEL& model, const STENCIL_TABLES& tables);

// The model's openings on every group of selected pads that repeats its
// pattern, layer by layer, into work bank 2 of the group's layer; 0. A
// windows model replaces the selected pads of its description instead and
// gives the number replaced, -1 when that failed.
int ApplyStencilModel(STENCIL_MODEL& model, const STENCIL_TABLES& tables);
// The same as one undo step after the step-and-repeat check; the number of
// patterns converted (windows: openings made), -1 after a refusal or a shown error.
int ApplyStencilModelChecked(STENCIL_MODEL& model, const STENCIL_TABLES& tables);

} // namespace kv
