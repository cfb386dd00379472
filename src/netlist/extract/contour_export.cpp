/*
 * Collects the nets as fixed-column text in memory and writes the file in one step at the end.
 * WriteContourNetFile picks the layers, ForEachNetFlash walks their flashes, and EXPORT turns each
 * flash that has a net into one record line. Net numbers and end-point marks are read from the
 * words on the elements, so those words must already hold the settled numbers. Draws, arcs and
 * polygons give no record.
 */
#include "netlist/extract/contour_export.hpp"

#include "board/dcodes/aperture_shapes.hpp"
#include "board/elements/flash_pads.hpp"
#include "board/store/board_database.hpp"
#include "board/store/net_names.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/walks/dbp_visitors.hpp"
#include "board/walks/region_visitors.hpp"
#include "foundation/files/text_files.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/text/format.hpp"
#include "netlist/extract/handoff_records.hpp"
#include "netlist/extract/netlist_layer_types.hpp"

#include <algorithm>
#include <cmath>

namespace kv {

namespace {

constexpr std::size_t kNetRecordColumns = 80;

// Database units to the file's units (tenths of a mil, or microns).
struct FILE_SCALE {
    double factor = 1;

    // Rounds to the nearest unit, halves away from zero: with a factor of 0.1, 12346 gives 1235
    // and -12346 gives -1235.
    std::int32_t operator()(std::int32_t value) const {
        return static_cast<std::int32_t>(std::lround(value * factor));
    }
};

// An 80-column record with fields put at their 1-based columns.
class RECORD_LINE {
public:
    explicit RECORD_LINE(std::string_view code) : line_(kNetRecordColumns, ' ') { Put(1, code); }
    // Overwrites in place, so the line keeps its 80 columns. Text that would pass column 80 is
    // cut, and a shorter text leaves the rest of its field as it was. The column must lie between
    // 1 and 80.
    void Put(std::size_t column, std::string_view text) {
        const std::size_t at = column - 1;
        line_.replace(at, std::min(text.size(), kNetRecordColumns - at),
                      text.substr(0, kNetRecordColumns - at));
    }
    std::string Text() const { return line_.substr(0, line_.find_last_not_of(' ') + 1) + "\n"; }

private:
    std::string line_;
};

// "X+001234": the letter, the sign and six digits.
std::string Signed(char letter, std::int32_t value) {
    // A value beyond six digits is held at 999999 so that the columns after it do not shift; -42
    // with 'X' gives "X-000042".
    return std::string{letter, value < 0 ? '-' : '+'} +
           FormatString("%06d", std::min(std::abs(value), 999999));
}

// Holds the scale by reference, so the scale must outlive it; the records are appended to text in
// call order.
struct EXPORT {
    const FILE_SCALE& scale;
    bool numberedNames;
    std::string text;

    void Record(std::string_view code, std::int32_t word, std::string_view reference, int access,
                lPOINT at, std::int32_t hole, std::int32_t padWidth, std::int32_t padHeight) {
        const std::int32_t net = NetNumberOfWord(word);
        RECORD_LINE line(code);
        line.Put(4, FormatString(numberedNames ? "N%d" : "NET%d", net));
        line.Put(21, reference);
        // The mid-point mark is for surface records; a 317 record goes without it whatever its
        // flag says.
        if ((word & kNetEndPointFlag) == 0 && code != "317") {
            line.Put(32, "M");
        }
        if (hole > 0) {
            // A scaled diameter of 350 gives "D0350" in columns 33 to 37, directly followed by the
            // P in 38. Larger holes stop at 9999.
            line.Put(33, FormatString("D%04d", std::min(scale(hole), 9999)));
            line.Put(38, "P");
        }
        line.Put(40, FormatString("%02d", access));
        // Signed gives eight characters, so X fills columns 42 to 49 and Y 50 to 57, right up to
        // the size at 58.
        line.Put(42, Signed('X', scale(at.x)));
        line.Put(50, Signed('Y', scale(at.y)));
        line.Put(58, FormatString("X%04dY%04dR000", std::min(scale(padWidth), 9999),
                                  std::min(scale(padHeight), 9999)));
        text += line.Text();
    }
};

// The flashes of the layers with a net, each with its shape's extent.
void ForEachNetFlash(const SET_OF_SMALL_INTS& layers,
                     const std::function<void(const FLASH_RECORD&, const SHAPE_EXTENT&)>& fn) {
    VisitLayerSetRegions(layers, true, true, false, [&](REGION* region) {
        if (region->kind != kFlash) {
            return true;
        }
        // The flashes of a region share its shape, so the extent is worked out once per region.
        const SHAPE_EXTENT extent = GetShapeExtent(RegionShape(*region), true);
        ForEachRecordData(region, [&](ELEMENT_RECORD& record) {
            const auto& flash = static_cast<const FLASH_RECORD&>(record);
            // Net 0 is a real net, the first that Settle hands out; a negative number means no
            // net.
            if (NetNumberOfWord(flash.net) >= 0) {
                fn(flash, extent);
            }
        });
        return true;
    });
}

} // namespace

bool WriteContourNetFile(const std::string& path, const CEX_APP_PARAMS& cex, bool numberedNames,
                         int drillLayer) {
    // One mil is 25.4 microns or 10 tenths of a mil, so 100 units per mil give a factor of 0.254
    // or 0.1. The UNITS line below must agree with this choice.
    const FILE_SCALE scale{cex.metric ? 25.4 / cex.unitsPerMil : 10.0 / cex.unitsPerMil};
    EXPORT out{scale, numberedNames, {}};
    out.text = FormatString("C  Nets of %s\nP  JOB   %s\nP  UNITS CUST %d\n", cex.jobName,
                            cex.jobName, cex.metric ? 1 : 0);
    const auto shownOfType = [](int type) {
        return SET_OF_SMALL_INTS(
            [type](int layer) { return IsLayerShown(layer) && LayerDesc(layer).cfg.type == type; },
            0);
    };
    // Starts at 1 so that a board without higher copper still gets a valid access; copper on board
    // layers 1 to 4 gives 4.
    int lowerAccess = 1;
    for (int layer = 1; layer <= 255; ++layer) {
        if (IsLayerShown(layer) && IsCopperLayerType(LayerDesc(layer).cfg.type)) {
            lowerAccess = std::max<int>(lowerAccess, LayerDesc(layer).cfg.bnum);
        }
    }
    if (drillLayer > 0) {
        SET_OF_SMALL_INTS drill;
        drill.Set(drillLayer, true);
        ForEachNetFlash(drill, [&](const FLASH_RECORD& hole, const SHAPE_EXTENT& extent) {
            out.Record("317", hole.net, "VIA", 0, hole.point, extent.width, extent.width,
                       extent.width);
        });
    }
    for (const auto& side :
         {std::pair{kUpperCopperType, 1}, std::pair{kLowerCopperType, lowerAccess}}) {
        const int access = side.second;
        ForEachNetFlash(shownOfType(side.first), [&](const FLASH_RECORD& pad,
                                                     const SHAPE_EXTENT& extent) {
            out.Record("327", pad.net, "PAD", access, pad.point, 0, extent.width, extent.height);
        });
    }
    out.text += "999\n";
    return WriteTextFile(path, out.text);
}

} // namespace kv
