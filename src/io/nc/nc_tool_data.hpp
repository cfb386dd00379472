#pragma once

#include "board/tables/nc_tool_table.hpp"
#include "geometry/arcs/arc.hpp"
#include "geometry/primitives/point.hpp"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

// A tool type not given while the tool is read; resolved when it is stored.
inline constexpr std::uint8_t kToolTypeNotGiven = kToolKeepTypeOrPlated;

// Compensation of a rout path, of the direction of travel.
enum NcCompensation : std::uint8_t { kNcCompNone = 0, kNcCompLeft = 1, kNcCompRight = 2 };

// One edge of a rout path as read: to its end, straight or about a centre.
struct NC_PATH_EDGE {
    lPOINT end{0, 0};
    lPOINT centre{0, 0};
    bool arc = false;
    bool counterClockwise = false;
};

// Kinds of lead-in a canned rout path is given.
enum NcLeadKind : std::uint8_t { kNcLeadNone = 0, kNcLeadStraight = 1, kNcLeadDiagonal = 2 };

// A rout path as read: its start, then its edges; arcs are flattened when the
// path is stored, with the tool's diameter known.
struct NC_PATH {
    lPOINT start{0, 0};
    std::vector<NC_PATH_EDGE> edges;
    std::uint8_t compensation = kNcCompNone;
    std::int32_t precedence = 0;
    bool closed = false;
    std::uint8_t leadKind = kNcLeadNone;
    lPOINT leadStart{0, 0};

    std::size_t VertexCount() const { return edges.size() + 1; }
};

struct NC_SLOT {
    lPOINT start;
    lPOINT end;
};

// A canned text: at (x, y), turned by 90 degrees for M98, mirrored by the
// step-and-repeat state it was read in.
struct NC_TEXT {
    std::string text;
    lPOINT position{0, 0};
    bool turned = false;
    bool mirrorX = false;
    bool mirrorY = false;
};

// Everything one tool of the file does.
struct NCToolData {
    // Parameters: p0 spindle speed, p1 feed, p2 retract rate, p3 rout feed,
    // p4 depth; q maximum hits.
    NC_TOOL_DEF def;
    std::vector<lPOINT> hits;
    std::vector<NC_SLOT> slots;
    std::vector<lARC> circles;
    std::vector<NC_TEXT> texts;
    std::vector<NC_PATH> paths;

    bool HasGeometry() const { return HasHoles() || !paths.empty(); }
    // Hits, slots, circles or texts: what is filed under the tool's D-code.
    bool HasHoles() const {
        return !hits.empty() || !slots.empty() || !circles.empty() || !texts.empty();
    }
    bool HasPathsOnly() const { return !paths.empty() && !HasHoles(); }
    void ClearGeometry();
};

// A tool definition as one line of the file gives it.
NCToolData NewNCToolData(std::int32_t tool);

// The definition's diameter; its type unless the data's is definite and the
// definition's is not; its parameters unless all are at their defaults.
void MergeToolDefinition(NCToolData& data, const NC_TOOL_DEF& definition);
void SetToolDiameterAndType(NCToolData& data, std::int32_t diameter, std::uint8_t type);
// A feed other than 0 becomes the rout feed; parameter units follow the file.
void SetRoutFeed(NCToolData& data, double feed, bool metric);

// The tools of one import by tool number, with what each tool does.
class NCDataMap {
public:
    virtual ~NCDataMap() = default;

    NCToolData& GetNCToolData(std::int32_t tool);
    NCToolData* FindNCToolData(std::int32_t tool);
    bool AnyGeometry() const;
    void Clear() { tools_.clear(); }
    const std::map<std::int32_t, std::unique_ptr<NCToolData>>& Tools() const { return tools_; }

    // Files every tool with geometry into the current import layer; throws
    // "Cannot transcode T%d" before filing anything when a tool cannot be
    // renumbered.
    virtual void Store(bool renumberAll);
    // The dot-matrix font canned texts are set in.
    void SetTextFont(std::string_view font) { textFont_ = font; }
    // The file's number of the first tool with holes that neither the file
    // nor the job defined; 0 when there was none.
    std::int32_t UndefinedTool() const { return undefinedTool_; }

private:
    std::string_view textFont_ = "4X7";
    std::int32_t undefinedTool_ = 0;
    std::map<std::int32_t, std::unique_ptr<NCToolData>> tools_;
};

} // namespace kv
