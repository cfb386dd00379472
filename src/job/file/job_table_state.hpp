#pragma once

#include "board/tables/nc_tool_table.hpp"
#include "geometry/primitives/point.hpp"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kv {

struct JOB_FILE;
struct PROP_DEF;

// What an import puts into the job: the layer offset added to every layer
// number and the offset added to every coordinate. The import command sets
// them before the read; a load ignores them.
struct JOB_IMPORT_PARAMETERS {
    int layerOffset = 0;
    lPOINT offset{0, 0};
    // The file's layer records (tags 0, 17, 23, 29) are read, else passed over.
    bool layerTable = true;
};
JOB_IMPORT_PARAMETERS& JobImportParameters();

// One property record of tag 25 as read.
struct JOB_PROPERTY_RECORD {
    std::uint32_t element = 0;
    std::uint32_t name = 0;
    // Boolean or Text index: a u32 and 4 unused bytes; Number: an f64.
    std::array<std::uint8_t, 8> value{};
};

// What the table and element records of one read have learnt so far.
struct JOB_TABLE_STATE {
    bool toolTypesRead = false;
    bool toolDiametersRead = false;
    // Warning 52 is asked once per read.
    bool warnedCoordinates = false;
    // Step-and-repeat group ids of the file and the job's fresh ones.
    std::map<std::int32_t, std::int32_t> groupIds;
    // Tag 24's index → the registry's definition.
    std::vector<const PROP_DEF*> propertyNames;
    std::vector<JOB_PROPERTY_RECORD> properties;
    std::size_t propertyCursor = 0;
    // On import: the file's tool table, and the job's number for each tool
    // of the file that a routing path used.
    NC_TOOL_TABLE fileTools = ClearedToolTable();
    std::map<std::uint32_t, std::uint32_t> toolNumbers;

    static NC_TOOL_TABLE ClearedToolTable() {
        NC_TOOL_TABLE table;
        table.type.fill(kToolUndefined);
        return table;
    }
};

// The state of the read in progress on this file; a read that starts again
// (a new file, or the same one from the top) starts from a fresh state.
JOB_TABLE_STATE& JobTableState(const JOB_FILE& job);
// Forgets the state once the read is done.
void EndJobTableState();

} // namespace kv
