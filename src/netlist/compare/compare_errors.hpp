#pragma once

#include "board/store/board_database.hpp"
#include "foundation/containers/small_int_set.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kv {

class Job;

// The kinds of net compare errors, numbered as the browser and scripts know
// them.
enum class NetCompareErrorKind : std::int32_t {
    // Several NUT nets on one REF net: the REF net, then the NUT nets.
    kOpen = 0,
    // One NUT net on several REF nets: the NUT net, then the REF nets by
    // ascending match count.
    kShort = 1,
    // A NUT net that matches no REF net.
    kUnmapped = 2,
    // N/C NUT pads on a connected REF net: the REF net, then one NUT net word
    // per such pad.
    kNoConnectOpen = 3,
    // A connected NUT net on an N/C REF net: the NUT net, the REF net.
    kNoConnectShort = 4,
};
// "Open", "Short", "Unmapped", "N/C open", "N/C short".
const char* NetCompareErrorKindName(NetCompareErrorKind kind);

// Why an error arose. A shorting element has two REF net ids (first below
// second) and the NUT element touching both; a shorted hole -1, -1 and the
// drill flash; an N/C point the NUT and REF net ids and an empty record at
// the pad's centre; an N/C short the two ids and an empty record.
struct ERROR_CAUSE {
    std::int32_t first = 0;
    std::int32_t second = 0;
    ELEMENT_REC element;

    ERROR_CAUSE(std::int32_t a, std::int32_t b, const ELEMENT_REC& record);
    ERROR_CAUSE(const ERROR_CAUSE& other);
    ERROR_CAUSE& operator=(const ERROR_CAUSE& other);
    ~ERROR_CAUSE();
};

struct ERROR_DESC {
    NetCompareErrorKind kind = NetCompareErrorKind::kOpen;
    // Net words (ids with their flags).
    std::vector<std::int32_t> nets;
    std::vector<ERROR_CAUSE> causes;
};

// The errors of the last compare, with the layers that took part on each
// side. Never stored in the job file.
struct NETCMP_ERRORS {
    std::vector<ERROR_DESC> errors;
    SET_OF_SMALL_INTS nutLayers;
    SET_OF_SMALL_INTS refLayers;
};

// The job's current errors record: none, or the one the last compare kept.
struct NET_COMPARE_STATE {
    std::unique_ptr<NETCMP_ERRORS> errors;
};
// Null when there is none.
NETCMP_ERRORS* CurrentNetCompareErrors(Job& job);
void DeleteNetCompareErrors(Job& job);

// The error's lines of the report: a short, unmapped or N/C short error
// without its end of line (the caller ends it), an open or N/C open with it.
std::string ErrorReportText(const ERROR_DESC& error);
// The position of a hole cause, else "first...second" as net texts.
std::string CauseText(const ERROR_CAUSE& cause);
// The cause's element described, then its component text when it has one.
std::string CauseElementText(const ERROR_CAUSE& cause);

} // namespace kv
