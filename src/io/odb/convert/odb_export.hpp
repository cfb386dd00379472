#pragma once

#include <string>

namespace kv {

namespace QXT {
class IUserMessages;
}

// What the ODB++ export hands to the converter: the archive to write, a
// work folder of the export's own, the neutral folder (export dialect) that
// the writer filled, the program's folder, the panel size in inch and how
// tool-shaped pads outside drill layers are written (round symbols, or hole
// symbols).
struct ExportODBParameters {
    std::string outputPath;
    std::string workFolder;
    std::string neutralFolder;
    std::string programFolder;
    double panelWidth = 20;
    double panelHeight = 16;
    bool nPadsRound = false;
    QXT::IUserMessages* messages = nullptr;
};

// Converts the neutral folder into an ODB++ job (MM, symbol sizes in
// microns) below the work folder and packs it as a .tgz with the single top
// folder "odb": written to a temporary file beside the target and renamed
// over it only when complete. Reports through the messages and ends by
// exception on an error.
void ExportODB(const ExportODBParameters& params);

// The user attribute of a layer's attrlist that keeps the neutral layer
// type code, which the ODB++ layer types cannot all tell apart.
inline constexpr const char* kOdbLayerTypeAttribute = "_neutral_layer_type";

} // namespace kv
