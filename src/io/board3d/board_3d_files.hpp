#pragma once

#include "geometry/primitives/point.hpp"
#include "geometry/records/poly_group.hpp"

#include <string>
#include <vector>

namespace kv {

struct lPOLY;

// Why no 3D folder was made.
enum BOARD_3D_FAILURE : int {
    k3DDone = 0,
    k3DNoBoardOutline = 1,
    k3DNoUpperCopper = 2,
    // A file could not be written or the run stopped; already reported.
    k3DWriteFailed = 3,
};

struct BOARD_3D_FOLDER {
    std::string folder;
    BOARD_3D_FAILURE failure = k3DDone;
};

// The folder of 3D board files made from the unselected elements: the
// Parameters file and, each as triangles and contours, the board body (BOL,
// and BOLU/BOLL with the holes of the drill layers reaching a side) and both
// sides' copper, silkscreen, mask and paste. A new private folder that is
// removed again when the run fails, so a failure leaves nothing behind.
BOARD_3D_FOLDER Generate3DFiles(const std::string& jobName);

// One layer file "<folder>/<name>.txt". With a clip polygon only the groups
// that touch it are written (whole); false, and no file, when none does.
// Arcs become chords first; a hole holding one of the drill points is
// written between "VB" and "VE". Errors end the run by exception.
bool Write3DLayerFile(const std::string& folder, const std::string& name, GroupListPtr groups,
                      const lPOLY* clip, const std::vector<lPOINT>* drillPoints);

// The cut-outs of the rout layers: loops of rout draws closed within 3 mil,
// and the area every routing path cuts, united.
GroupListPtr RoutCutouts();

} // namespace kv
