#pragma once

#include "board/dcodes/dcode_ranges.hpp"
#include "board/walks/action_loop.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace kv {

class DCODE_TABLE;
struct DC_SHAPE;
struct NC_TOOL_TABLE;
struct REGION;

// Flashes, draws and arcs: the elements that take their size from an aperture.
bool IsApertureRegionKind(std::uint8_t kind);
bool IsToolShape(const DC_SHAPE& shape);
// Outline draws and empty apertures have no size to change.
bool HasNoResizeSize(const DC_SHAPE& shape);

// What a resize does to one aperture and one drill tool.
struct RESIZE_KIND {
    // "scale" or "swell", for the error texts.
    const char* verb = "";
    // The error of an aperture changed in place that cannot take its size.
    int inPlaceError = 0;
    // Every selected use counts as shared: every aperture is copied.
    bool transcodeAll = false;
    std::function<bool(DC_SHAPE&)> resizeShape;
    std::function<std::int32_t(std::int32_t)> toolDiameter;
};

// The apertures and tools of one resize of the selection: those only the
// selection uses change in place, those unselected elements share too are
// copied into a destination range and the selection moves onto the copies;
// a shared tool is refused (tools are never copied). Outline and empty
// apertures have no size and are left alone.
class RESIZE_TRANSCODING {
public:
    RESIZE_TRANSCODING(DCODE_TABLE& dcodes, NC_TOOL_TABLE& tools, RESIZE_KIND kind);

    // Marks every aperture and tool by its uses in both banks.
    void MarkUses();
    // Checks every tool and the whole range before the first aperture
    // changes, so that a refusal leaves both tables as they were; the tools
    // change last, and one that fails puts back those changed before it.
    // False after an error was reported.
    bool Apply(const DC_RANGE& range);

    // The index the region's elements take: its copy's, or its own when the
    // aperture stays or changed in place.
    std::uint32_t NewIndexFor(const REGION& region) const;
    bool IsTranscoded(const REGION& region) const;
    // Whether the region's aperture or tool changed in place with it.
    bool ChangedInPlace(const REGION& region) const;
    bool ChangedApertures() const { return changedAny_ || !map_.empty(); }

    // "n elements <phrase>[. m D Codes transcoded]"; with a report file
    // chosen its name follows, and the file gets a section titled
    // "Transcoded for <phrase>" with a line per copied aperture.
    std::string Report(int changed, const std::string& phrase) const;

private:
    void MarkChain(const REGION* chain, bool selected);
    void MarkRegion(const REGION& region, bool selected);
    bool ResizeRecord(std::uint32_t index, int error);
    bool ChangeTools(const std::vector<std::pair<std::uint32_t, std::int32_t>>& diameters);
    std::int32_t FreeDestination(std::int32_t n, std::int32_t last) const;

    DCODE_TABLE& dcodes_;
    NC_TOOL_TABLE& tools_;
    RESIZE_KIND kind_;
    std::map<std::uint32_t, std::uint32_t> marks_;
    std::array<std::uint32_t, 256> toolMarks_{};
    // Source record index to the index of its resized copy.
    std::map<std::uint32_t, std::uint32_t> map_;
    // Old and new D-code numbers, in the order they were copied.
    std::vector<std::pair<std::int32_t, std::int32_t>> transcoded_;
    bool changedAny_ = false;
};

// The steps of one resize of the selection.
struct RESIZE_WALK {
    // Changes the apertures and tools first; false after an error.
    std::function<bool()> apply;
    std::function<ACT_V(REGION&)> region;
    std::function<ACT_V()> element;
    // The result line and whether apertures changed, once the walk is done.
    std::function<std::string()> result;
    std::function<bool()> changedApertures;
};

// Runs the steps in one edit step under a wait cursor, taken back whole when
// any fails; on success the result line with the elapsed time, the work banks
// committed and the job marked changed.
bool RunResizeWalk(const RESIZE_WALK& walk);

} // namespace kv
