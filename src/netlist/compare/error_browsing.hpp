#pragma once

#include "foundation/containers/small_int_set.hpp"
#include "netlist/compare/compare_errors.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kv {

class Job;

// The nets one error involves, as distinct net ids in ascending order, on
// each side.
struct ERROR_NETS {
    std::vector<std::int32_t> ref;
    std::vector<std::int32_t> nut;
};
ERROR_NETS ErrorNets(const ERROR_DESC& error);

// "Shorted holes:", "Shorting elements:", "Open N/C points:", or "" for an
// error whose causes are not listed.
const char* CauseListLabel(const ERROR_DESC& error);

// "NetCompare: 3 errors. #2: Open".
std::string ErrorBrowserTitle(const NETCMP_ERRORS& errors, std::size_t index);

enum class NetCompareSide : int { kNut = 0, kRef = 1 };
// A side's layers: with recorded, the ones that took part in the compare;
// otherwise the NUT's 1 .. REF start - 1 or the REF's REF start .. highest
// used layer.
SET_OF_SMALL_INTS NetCompareSideLayers(const NETCMP_ERRORS& errors, NetCompareSide side,
                                       bool recorded);

// Where the view centres for the cause: a draw's middle, else its point.
lPOINT CausePosition(const ERROR_CAUSE& cause);

// Adds to the selection every element of the visible layers among `layers`
// whose net id is one of `nets`; the number selected.
int SelectNetsOnLayers(Job& job, const std::vector<std::int32_t>& nets,
                       const SET_OF_SMALL_INTS& layers);

// Selects only the database element that the cause's record copies (same
// layer, kind, D-code and position); false when none is there any more.
bool SelectCauseElement(Job& job, const ERROR_CAUSE& cause);

} // namespace kv
