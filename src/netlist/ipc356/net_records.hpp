#pragma once

#include "board/dcodes/aperture_shape.hpp"
#include "geometry/primitives/point.hpp"

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

// What a pass over an IPC-D-356 file does with its records.
enum class NetReadMode : int {
    // Test points and conductor segments as net information.
    kNetInfo = 0,
    // Pads, holes and traces handed to the sink.
    kGenerate = 1,
    // Apertures, accesses, via spans and layer comments.
    kCollect = 2,
};

// Flags of a record.
inline constexpr std::uint8_t kNetRecordNoConnect = 0x04;
inline constexpr std::uint8_t kNetRecordMid = 0x08;
inline constexpr int kMaxNetAccess = 255;

// The record being read: its net, part and access; points in database units.
struct NET_RECORD {
    lPOINT a{0, 0};
    lPOINT b{0, 0};
    std::int32_t net = -1;
    std::string reference;
    std::string pin;
    int access = 0;
    std::uint8_t flags = 0;
    // The D-code number the record gives the aperture it adds, 0 for none.
    std::int32_t dcode = 0;
};

// A layer comment ("C  Layer n TYPE An name") of the collecting pass.
struct NET_LAYER_COMMENT {
    int access = 0;
    std::uint8_t type = 0;
    std::string name;
};

// Receives what a pass finds. Points are in database units.
class NET_RECORD_SINK {
public:
    virtual ~NET_RECORD_SINK() = default;
    // kCollect: every aperture, already scaled, with the D-code number the
    // record gives it (0 for none).
    virtual void Collect(const DC_SHAPE& /*shape*/, std::int32_t /*dcode*/) {}
    virtual void LayerComment(const NET_LAYER_COMMENT& /*comment*/) {}
    // kGenerate: a flash, or a draw from a to b, on the access's layer.
    virtual void Flash(const NET_RECORD& /*record*/, int /*access*/, const DC_SHAPE& /*shape*/,
                       lPOINT /*at*/) {}
    virtual void Draw(const NET_RECORD& /*record*/, const DC_SHAPE& /*shape*/, lPOINT /*a*/,
                      lPOINT /*b*/) {}
    // kGenerate: an extra test point (099) of the primary or secondary side.
    virtual void TestPoint(bool /*primary*/, lPOINT /*at*/) {}
    // kNetInfo: a test point (a == b) or a conductor segment.
    virtual void NetInfo(const NET_RECORD& /*record*/) {}
};

// What the passes over one file share: units, accesses, via spans, aliases
// and the N/C renaming.
struct NET_FILE_STATE {
    // File units to database units.
    double scale = 1.0;
    bool radians = false;
    int highestAccess = -1;
    // to * 100 + from of each via span.
    std::set<int> viaSpans;
    // "key long name" of each NNAME parameter.
    std::vector<std::string> aliases;
    // 0: N/C nets keep their names; else the next number of "N/C-%d".
    int noConnectCounter = 0;
    bool layerComments = false;
};

// One pass over the file's bytes (read once by the caller). Record errors
// report error 62 and throw ErrorGuardAbort; a No to a record warning throws
// it too. Progress shows the name (quoted by the caller, or empty); passIndex
// of passCount.
void ReadNetRecords(std::string_view bytes, const std::string& name, NetReadMode mode,
                    int passIndex, int passCount, NET_FILE_STATE& state, NET_RECORD_SINK& sink);

// The net word a record gives an element: several nets become N/C, a net
// numbered 0 is N/C too, and a record that is no mid point is a net's end.
std::int32_t NetWordOfRecord(const NET_RECORD& record);

// The unit scale for a file's records before its UNITS parameter: 0.0001 inch.
double DefaultNetFileScale();

} // namespace kv
