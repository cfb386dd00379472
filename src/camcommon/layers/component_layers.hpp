#pragma once

#include "board/store/board_storage.hpp"
#include "foundation/containers/small_int_set.hpp"
#include "geometry/primitives/point.hpp"

#include <functional>
#include <string>

namespace kv {
class Job;
}

namespace kv::QXT {

// Every component of both banks on the layers, each copy of a block with its
// copy's offset.
using ComponentVisit = std::function<void(const ComponentInfo&, lPOINT offset)>;
void ForEachPlacedComponent(const SET_OF_SMALL_INTS& layers, const ComponentVisit& visit);

// Derived layers. Each finds its free layers first, shows its own error box
// and answers -1 when there are none; otherwise it commits what it made as
// one undo step, shows the count and answers the first layer it used.
//
// The stencil outlines of the components on shown component layers, one new
// layer per side ("Stencil upper", type 146; "Stencil lower", 147).
int GenerateComponentStencilLayers(Job& job);
// The placed pins, one new layer per side ("Footprint upper", type 33).
int GenerateFootprintLayers(Job& job);

// The package's first outline on layer `first` (colour 7), its pins on the
// next (colour 10; the first of them, the last pin, selected) and its stencil
// outlines, when it has any, on the one after (colour 8), all moved to the
// point, as one undo step. The last layer used; throws "Unknown package ID".
int GeneratePackageCamData(Job& job, int index, int first, lPOINT point);

// Names the pads under the components' pin centres on the shown copper,
// soldermask and paste layers of each side with "_Component_Name",
// "_Component_Pin" and "_Component_Type"; the number of pads named, told in
// an information box.
int ComponentLayersToPads(Job& job);

// Selects, alone, the flashes of the shown copper layers that meet a placed
// pin of a component of the package on a shown component layer of the same
// side. The number selected.
int SelectPadsOfPackage(Job& job, int packageIndex);

// One component picked in the view, changed as one undo step: the rotation
// turned by 90 degrees when its package has more than two pins, else by
// 180; the reference designator set to the text in upper case.
void RotateOneComponent(Job& job, REGION& region, COMPONENT_RECORD& record);
void SetComponentRefDes(Job& job, REGION& region, COMPONENT_RECORD& record,
                        const std::string& text);

} // namespace kv::QXT
