#pragma once

#include "foundation/containers/small_int_set.hpp"

namespace kv {

// What the stack-up check found: whether a netlist run may start, and the
// netlist drill layer (0 when the job has none).
struct NETLIST_STACKUP {
    bool ok = false;
    int drillLayer = 0;
};

// The netlist drill layer among the shown layers: the first of type PAD,
// DRI or PTH. A second one is error 184 naming them all (ok false).
NETLIST_STACKUP CheckSingleDrillLayer(const SET_OF_SMALL_INTS& shown);
// CheckSingleDrillLayer of the shown layers that hold data.
NETLIST_STACKUP CheckShownDrillLayer();
// The shown layers (switched on and holding data) as the netlist runs need
// them: one drill layer; unless quick, a drill layer with holes (asked, No
// by default), one type per board layer, no split planes, and the lowest
// and highest conductive board layers of types CPU and CPL. Stops at the
// first failure, having changed nothing.
NETLIST_STACKUP CheckNetlistStackup(bool quick);

} // namespace kv
