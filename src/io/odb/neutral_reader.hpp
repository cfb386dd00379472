#pragma once

#include "board/tables/layer_descriptors.hpp"
#include "board/tables/nc_tool_table.hpp"
#include "foundation/text/format.hpp"
#include "geometry/placement/placement_stack.hpp"
#include "geometry/records/poly_group.hpp"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

namespace QXT {
class IUserMessages;
}

class IMPORT_ROLLBACK;

// The layers a read gave: first..last (last below first when none).
struct NEUTRAL_LAYER_RANGE {
    int first = 1;
    int last = 0;
};

// Reads a neutral exchange folder (the import dialect) into the current job:
// the setup files "Job", "LayersSetup", "Tools" and "DCodes", then each
// layer's list file with its element, symbol and component files. One reader
// per import. Errors end the read by exception; the caller's rollback scope
// takes back what was read.
class NEUTRAL_READER {
public:
    NEUTRAL_READER(std::string folder, QXT::IUserMessages& messages, IMPORT_ROLLBACK& rollback);

    NEUTRAL_LAYER_RANGE ReadNeutralFolder(int firstLayer);

private:
    struct SETUP_LAYER {
        int fileLayer = 0;
        LYDESC desc;
    };
    struct COMPOSITE_SYMBOL {
        bool mirror = false;
        double angle = 0;
        std::string text;
    };
    struct SIMPLE_SYMBOL {
        int number = 0;
        std::string file;
        bool mirror = false;
        double angle = 0;
    };

    // Setup files.
    void ReadJob();
    void ReadLayersSetup();
    void ReadTools();
    void ReadDCodes();
    void FixLayerTypes(const NEUTRAL_LAYER_RANGE& range);
    void FinishLayers(const NEUTRAL_LAYER_RANGE& range);

    // Shapes by name.
    std::uint32_t CreateNamedShape(const std::string& name, const DC_SHAPE& shape);
    void CreateTurnedShape(const std::string& name, DC_SHAPE shape, double angle, bool mirror);
    // The D-code of the name, turned and mirrored as the placement is.
    std::uint32_t MapShapeName(const std::string& name);
    std::uint32_t PlainShape(const std::string& name);
    std::uint32_t CustomToFDCode();

    // Layer, list and element files.
    void ReadLayerFile(int fileLayer);
    void ReadListFile(const std::string& name);
    void ReadSarOffset(const std::vector<std::string>& tokens);
    void ReadElementOrComponentFile(const std::string& name);
    void ReadElementRecords(std::string_view text);
    void ReadRecord(std::string_view text, std::size_t& at);
    void ReadShapeRecord(const std::vector<std::string>& fields, int keyword, bool dark);
    void ReadCompositeUse(const std::string& name, const std::vector<std::string>& fields,
                          int keyword);
    void AddStraight(const std::vector<std::string>& fields, std::uint32_t dcode, bool dark);
    void ReadPath(const std::vector<std::string>& fields, std::string_view text, std::size_t& at);
    void AddArc(const std::vector<std::string>& fields, std::uint32_t dcode, bool dark);
    void OpenGroup(std::uint8_t kind, std::uint32_t dcode, bool dark);
    void CloseGroup();

    // Polygons.
    lPOLYGROUP* ReadPolygonWithHoles(const std::vector<std::string>& startFields,
                                     std::string_view text, std::size_t& at);
    lPOLY* ReadEdgeLines(int count, std::string_view text, std::size_t& at);
    void AddSurfaceBlock(bool dark);
    GroupListPtr ReadSymbolPolygons(const std::string& file);
    void ReadSymbolRecords(std::string_view text, int depth, GroupListPtr& result,
                           GroupListPtr& pending, bool& pendingDark);

    // Lines and fields.
    bool NextLine(std::string_view text, std::size_t& at, std::string_view& line);
    std::string ReadFolderFile(const std::string& name, bool required);
    std::vector<std::string> Fields(std::string_view line, std::size_t minimum);
    std::int32_t Length(std::string_view field) const;
    lPOINT Point(std::string_view x, std::string_view y) const;
    lPOINT Placed(lPOINT p) const;
    [[noreturn]] void ReportNeutralError(const char* format, FormatArgs args) const;

    std::string folder_;
    QXT::IUserMessages& messages_;
    IMPORT_ROLLBACK& rollback_;
    double unitsFactor_ = 0;
    std::vector<SETUP_LAYER> setup_;
    std::map<std::string, std::uint32_t> shapes_;
    std::map<std::string, COMPOSITE_SYMBOL> composites_;
    std::vector<SIMPLE_SYMBOL> simpleSymbols_;
    std::map<int, NC_TOOL_DEF> tools_;
    std::map<int, int> packages_;

    // Location of a format error.
    std::string fileName_;
    std::string lineText_;
    int lineNumber_ = 0;

    // Where elements go: the layer and the polarity of the open group.
    int layer_ = 0;
    int sublayerCode_ = 0;
    std::uint8_t groupKind_ = 0xFF;
    std::uint32_t groupDCode_ = 0;
    PLACEMENT_STACK placement_;
    // List files and composite symbols being read: a reference to one of
    // them again would never end.
    std::set<std::string> openLists_;
    std::set<std::string> openSymbols_;

    // Inside a Surface block.
    GroupListPtr surfaceOutlines_;
    GroupListPtr surfaceHoles_;
};

// The groups as one custom shape of that name (cut to the name limit).
DC_SHAPE CustomShapeFromGroups(std::string_view name, const lPOLYGROUP* groups);

} // namespace kv
