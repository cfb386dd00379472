#pragma once

#include "board/tables/nc_tool_table.hpp"
#include "camcommon/output_format.hpp"
#include "foundation/containers/small_int_set.hpp"
#include "foundation/numbers/unit_values.hpp"
#include "foundation/numbers/units.hpp"
#include "geometry/arcs/poly_edge.hpp"
#include "geometry/primitives/step_repeat.hpp"
#include "io/nc/export_paths.hpp"
#include "io/nc/nc_export_settings.hpp"
#include "io/nc/routing_path_walk.hpp"
#include "io/text/character_codes.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace kv {

class TEXT_CHANNEL;
struct REGION;
struct TEXT_BLOCK_NODE;

// The file kinds of the NC dialects, as the reader numbers them.
enum NcFileKind : int {
    kNcFileExcellon = 6,
    kNcFileWessel = 7,
    kNcFileSiebMeyer = 8,
};

// The warnings the NC writer asks.
enum NcWriterWarning : int {
    kWarnNotToolShape = 21,
    kWarnTooManyPatternEnds = 22,
    kWarnUnmappedTool = 26,
};

// One NC program: the drill hits and routing paths of a set of layers in the
// Excellon, Wessel or Sieb & Meyer dialect, through one text channel. A
// writer per program; the job whose layers are written is current. The Sieb
// & Meyer header changes the format record it is given (the format number
// written, the left digits of inch formats), as the settings keep them.
class NC_WRITER {
public:
    NC_WRITER(NC_FORMAT& format, const NC_EXPORT_SETTINGS& settings, TEXT_CHANNEL& out);

    // Writes the whole program. False after a No to an unmapped tool (the
    // caller discards the file); a No to the other warnings and every error
    // leave by exception. Dialects other than the three refuse with an error
    // before anything is written.
    bool WriteNCLayer(const std::string& fileName, const SET_OF_SMALL_INTS& layers);

    // The origin and zero-set point are the caller's, set before writing.
    OUTPUT_FORMAT& Formatter() { return numbers_; }

    // The tool parameter texts of a record: speed, feed, third rate, retract
    // rate, hit count, depth, for Excellon or Sieb & Meyer output.
    using TOOL_TEXTS = std::array<std::string, 6>;
    static TOOL_TEXTS FormatToolParameters(NC_TOOL_PARAMS params, int fileKind, bool metric,
                                           bool decimalRates);

private:
    struct TOOL_REG {
        const REGION* region = nullptr;
        std::int32_t tool = 0;
    };
    struct NC_ITEM {
        int layer = 0;
        std::int32_t tool = 0;
        bool isDrill = true;
        std::size_t first = 0;
    };
    // What a dialect cannot hold, counted per layer for the one question.
    struct LEFT_OUT {
        int slots = 0;
        int circles = 0;
        int arcs = 0;
        int paths = 0;
        int others = 0;
        int tools = 0;
        bool Any() const { return slots + circles + arcs + paths + others + tools > 0; }
    };

    bool Excellon() const { return format_.dialect == NC_FORMAT::kDialectExcellon; }
    bool Wessel() const { return format_.dialect == NC_FORMAT::kDialectWessel; }
    bool SiebMeyer() const { return format_.dialect == NC_FORMAT::kDialectSiebMeyer; }
    bool Format1() const { return format_.excellonFormat1 != 0; }
    bool ZeroFlag(std::uint8_t bit) const { return (format_.zeroFlags & bit) != 0; }
    // A tool used but never defined has no size, whatever diameter its
    // table entry holds: a tool table leaves it out rather than make one up.
    bool SizeKnown(std::int32_t tool) const {
        const NC_TOOL_DEF& def = tools_[static_cast<std::size_t>(tool)];
        return def.diameter > 0 && def.type != kToolUndefined;
    }

    void CollectHits(const SET_OF_SMALL_INTS& layers);
    void CollectChain(const REGION* chain, const REGION* top);
    // The tool of a REGION's N shape; 0 after warning 21 for any other shape.
    std::int32_t RegionTool(const REGION& region);
    void MakeItems();
    void CountLeftOutPaths();
    bool WriteDrillSection(const NC_ITEM& item);
    void WriteRoutSection(const NC_ITEM& item, bool lastSection);
    void WriteExcellonRout(std::vector<EXPORT_PATH>& list, bool lastSection);
    void WriteSiebMeyerRout(std::vector<EXPORT_PATH>& list, bool lastSection);
    // Whether the path's step-and-repeat levels differ from the current ones.
    bool StepRepeatChanged(const EXPORT_PATH& path) const;
    void CloseExcellonStepRepeat();
    void CloseSiebMeyerStepRepeat();
    bool WriteSiebMeyerCircle(const ROUTING_PATH& path);
    void ExcellonPlunge(lPOINT start);
    void ExcellonMove(const lPOLY_EDGE& edge);
    void SiebMeyerEnd(lPOINT point, bool plunge);
    void SiebMeyerMove(const lPOLY_EDGE& edge, bool last);
    // The tool's feed once after a tool change when the table feed is on.
    std::string FeedText();
    bool ForceGCode() const { return (settings_.routOptions & kRoutGCodeEveryBlock) != 0; }
    bool SelectDrillTool(std::int32_t tool);
    bool WriteRegion(const REGION& region, int level);
    bool WriteChain(const REGION* chain, int level);
    void WriteFlashes(const REGION& region);
    void WriteSlots(const REGION& region);
    void WriteCircles(const REGION& region);
    void WriteCannedText(const TEXT_BLOCK_NODE& text);
    bool WriteStepAndRepeat(const REGION& block, int level);
    bool WriteExcellonPattern(const REGION& block, int level);
    bool WriteSiebMeyerPattern(const REGION& block, int level);
    bool ExpandStepAndRepeat(const REGION& block, int level);
    void RaisePatternEnds();
    bool HoldsToolHit(const REGION* chain, std::int32_t tool) const;
    // The coordinates of a hit; the first after a tool change forces both axes.
    void AppendHitPoint(lPOINT point);
    // Sieb & Meyer: the tool after a change, then the pending repeat markers.
    void AppendSiebMeyerTail();
    void AppendPendingMarkers();
    void EndLine();
    LEFT_OUT& LeftOutOf(const REGION& region);
    void AskLeftOut();

    // Program frame: headers, ends and tool tables.
    void WriteExcellonHeader();
    void WriteSiebMeyerHeader();
    void WriteProgramEnd();
    void WriteSiebMeyerToolLines();
    void WriteSiebMeyerDollarTable();
    std::string ToolParameterText(std::int32_t tool, bool excellon) const;
    std::string FormatDiameter(std::int32_t tool);
    std::string FormatSiebMeyerDiameter(std::int32_t tool) const;
    int SiebMeyerFormatCode() const;

    NC_FORMAT& format_;
    NC_EXPORT_SETTINGS settings_;
    TEXT_CHANNEL& out_;
    OUTPUT_FORMAT numbers_;
    int fileKind_ = kNcFileExcellon;
    std::int32_t drillTool_ = 0;
    bool toolChanged_ = false;
    int pendingMarkers_ = 0;
    int patternEnds_ = 0;
    bool lastWasRout_ = false;
    // The step-and-repeat copy being expanded.
    lPOINT offset_{0, 0};
    std::array<bool, 256> used_{};
    std::array<NC_TOOL_DEF, 256> tools_{};
    std::set<int> askedWarnings_;
    std::vector<TOOL_REG> regs_;
    std::vector<NC_ITEM> items_;
    EXPORT_PATH_LIST paths_;
    std::int32_t routTool_ = 0;
    bool routToolChanged_ = false;
    bool stepRepeatChanged_ = false;
    SR_STACK stepRepeat_;
    std::map<int, LEFT_OUT> leftOut_;
    std::string line_;
};

// One NC program of the layers into the channel (see NC_WRITER).
bool WriteNCLayer(NC_FORMAT& format, const NC_EXPORT_SETTINGS& settings, TEXT_CHANNEL& out,
                  const std::string& fileName, const SET_OF_SMALL_INTS& layers);

} // namespace kv
