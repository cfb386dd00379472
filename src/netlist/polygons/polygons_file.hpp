#pragma once

#include "foundation/containers/small_int_set.hpp"
#include "netlist/polygons/board_layer_groups.hpp"

#include <array>
#include <cstdint>
#include <string>

namespace kv {

class Job;

// What the netlist runs keep of a job's copper between commands: the
// temporary polygons file of the last extraction, and the connectivity
// tool's preparation.
struct NETLIST_COPPER_STATE {
    // Empty when there is none.
    std::string savedPolygonsFile;
    bool connectivityPrepared = false;
    // The other version (flattened or not) of the flattened layers.
    std::string connectivityJobFile;
    SET_OF_SMALL_INTS flattenedLayers;
    // The negative and scratch flags of the flattened layers in the other
    // version: they change with the layers' contents.
    std::array<std::uint8_t, 256> parkedLayerFlags{};
    // The net the connectivity tool selected last; empty when none shows.
    std::string shownNet;
    // The preparation or a swap is changing the layers: the job-change
    // check leaves the preparation alone meanwhile.
    bool changingLayers = false;
};
NETLIST_COPPER_STATE& NetlistCopper(Job& job);

inline constexpr int kPolygonsFileVersion = 1;

// Normalises and cleans the groups as ReadPolygonsFile would, once, so that
// the file written of them reads back as they are, without that work.
void PrepareGroupsAsRead(BOARD_LAYER_GROUPS& groups);
// The groups of the conductive board layers (the first layer of a board
// layer gives its type) into a new temporary polygons file, which becomes
// the job's saved one (the old one deleted). False, no file, when writing
// failed.
bool SavePolygonsFile(Job& job, const BOARD_LAYER_GROUPS& groups);
// An extraction's groups prepared and saved: the reads that follow, one per
// use, then skip the cleaning.
bool SavePreparedPolygonsFile(Job& job, BOARD_LAYER_GROUPS& groups);
// The file's groups into the table (emptied first), coordinates scaled when
// the file's units system is not the database's. Nothing in the file is
// trusted: signature, version, board-layer numbers, counts against the
// bytes left. False, the table empty, when anything is wrong.
bool ReadPolygonsFile(BOARD_LAYER_GROUPS& groups, const std::string& path);
// ReadPolygonsFile of the saved file; "Import failed" when it fails.
bool LoadSavedPolygons(Job& job, BOARD_LAYER_GROUPS& groups);
// Removes the saved file and forgets its name.
void DeleteSavedPolygons(Job& job);
int CountPresentLayers(const BOARD_LAYER_GROUPS& groups);

// Command "&Netlist/&Import Copper Polygons": each saved board layer onto
// a new layer above the highest used one (one left empty between when there
// is room), with its board-layer number and type; the groups become polygon
// elements keeping their words. False, nothing imported, on failure.
bool ImportCopperPolygons(Job& job);

} // namespace kv
