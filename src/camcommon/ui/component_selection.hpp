#pragma once

#include "camcommon/select/component_texts.hpp"

#include <set>
#include <string>

namespace kv {

class Job;

// Each selects through the view's selection (the status text reports the
// change) and brings what it selected into view; each answers the number of
// elements whose selection changed.
//
// Alone, the components of the package on shown layers.
int SelectComponentsOfPackage(Job& job, int packageIndex);
// Alone, the components on shown layers whose designator is the text exactly.
int SelectComponentsByRefDes(Job& job, const std::string& refDes);
// Alone, the components of each side's first shown component layer with a
// pin centre on that side's SMD pads; "No component layers found
// (CMU/CML)" and -1 when neither side has a component layer.
int SelectSmdComponents(Job& job);
// Into (direction +1) or out of (-1) the selection, the elements of
// component-text groups whose text is one of the texts.
int MoveComponentTexts(Job& job, QXT::ComponentTextMode mode, const std::set<std::string>& texts,
                       int direction);

} // namespace kv
