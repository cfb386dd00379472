#pragma once

#include "foundation/containers/small_int_set.hpp"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace kv {
class Job;
struct REGION;
} // namespace kv

namespace kv::view {

// D-code or tool number to element count, in number order. Counts are
// summed in 64 bits.
using CODE_COUNTS = std::map<std::uint32_t, std::uint64_t>;

// The D-code number of a flash, draw, arc or composite block; 0 for routing
// paths and the kinds without a D-code.
std::uint32_t RegionDCodeNumber(const REGION& region);

// The selected REGIONs of the shown layers holding data, by D-code or (tool
// mode) tool number: a composite block counts 1, any other REGION its
// records, each times the job's step-and-repeat copies.
CODE_COUNTS CountSelectionCodes(Job& job, bool toolMode);

// One line of the list of a selection's codes and the D-code it names (0 in
// tool mode).
struct SELECTION_CODE_LINE {
    std::string text;
    std::uint32_t dcode = 0;
};
// "D10:   C 10" ... the count, ordered by the D-code's larger extent; in
// tool mode "T3:  " with the tool's type and diameter, by the tool's diameter.
std::vector<SELECTION_CODE_LINE> SelectionCodeLines(Job& job, const CODE_COUNTS& counts,
                                                    bool toolMode);
// The lines as the clipboard takes them: no colons, each run of blanks one
// tab, lines joined by "\n".
std::string SelectionCodesClipboardText(const std::vector<SELECTION_CODE_LINE>& lines);

// The tools of both banks on the shown layers holding data: each tool's
// element count (a composite block counts its children) times the job's
// copies, and the layers where a tool was met.
struct NC_TOOL_USE {
    std::map<std::uint32_t, std::uint32_t> counts;
    SET_OF_SMALL_INTS layers;
};
NC_TOOL_USE CountNcToolUse(Job& job);
// Replaces the selection with every element of those layers whose REGION
// carries one of the tools; the number whose selection changed.
int SelectElementsOfTools(Job& job, const SET_OF_SMALL_INTS& layers,
                          const std::set<std::uint32_t>& tools);

// The automation's texts, numbers joined by ", ", empty for none. The D-codes
// of the selection on the switched-on layers, of one shape kind when the text
// is exactly its letter (case ignored), ordered by their larger extent then
// number.
std::string GetSelectionDCodes(Job& job, std::string_view letter);
// The N-shape D-codes of the selection, of one tool type when the text names
// it, in the same order.
std::string GetSelectionTools(Job& job, std::string_view typeName);
// The tool numbers of the selection on every layer, of one tool type when
// the text names it, ascending.
std::string GetSelectionToolNumbers(Job& job, std::string_view typeName);

} // namespace kv::view
