#pragma once

#include "foundation/containers/small_int_set.hpp"
#include "io/odb/neutral_writer.hpp"

#include <string>

namespace kv {

class Job;

// One ODB++ export: the archive, the layers, what the writer cannot reach,
// the panel size in inch and how tool-shaped pads are written.
struct ODB_EXPORT_REQUEST {
    std::string path;
    SET_OF_SMALL_INTS layers;
    NEUTRAL_JOB_TEXTS texts;
    double panelWidth = 20;
    double panelHeight = 16;
    bool nPadsRound = false;
    // When not empty, the neutral folder is also copied here (for tools
    // that look into it).
    std::string keepNeutral;
};

// Writes the layers as a neutral folder and converts it into the archive,
// both in private temporary folders removed on every way out. Reports
// "Exported ODB++ to ..." only when the archive is in place, not empty and
// lists matrix/matrix; false (reported) otherwise, a failed export leaving
// no archive under the name and an existing one as it was.
bool ExportOdbFile(Job& job, const ODB_EXPORT_REQUEST& request);

} // namespace kv
