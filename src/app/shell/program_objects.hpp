#pragma once

#include "app/menus/keyword_maps.hpp"

#include <cstdint>
#include <string>

namespace kv {

// Bits of the exit actions word, acted on at exit only.
enum ExitActionBits : unsigned {
    kExitResetBarLayout = 0x1,
    kExitWipeStoredState = 0x2,
};

// The application object's words. The busy flag is the foundation's
// (IsBusy) and the report file's path its ReportFileName.
struct ApplicationState {
    // 0 when started for automation (the frame opens minimised), else 3.
    int showMode = 3;
    // The command line's "run"; the document reads and clears it.
    bool runScript = false;
    unsigned exitActions = 0;
    // "Settings"/"Flags": bit 0 remembers the import, export and macro folders.
    std::uint32_t appFlags = 0;
    // Bit 0: the view's scroll bars are shown.
    std::uint8_t viewFlags = 0;
    // Start-up has registered the clipboard's element format.
    bool elementClipboardRegistered = false;
};

// The program-wide objects of the shell, made in this order before start-up
// and destroyed in reverse after exit. Those of subsystems not built yet are
// not here. Making the owner makes the settings record (CamSettings), so that
// it holds its factory defaults before the settings file is read over it.
class ProgramObjects {
public:
    ProgramObjects();
    ~ProgramObjects();
    ProgramObjects(const ProgramObjects&) = delete;
    ProgramObjects& operator=(const ProgramObjects&) = delete;

    // The identity's long name, copied in at start-up.
    std::string productName;
    ShapeKindCommandMaps shapeKindCommands = MakeShapeKindCommandMaps();
    LayerTypeKeywordMap layerTypeKeywords = MakeLayerTypeKeywordMap();
    // From "--cfg"; the settings file is looked for there when not empty.
    std::string configFolder;
    std::string startupDirectory;
    // StartupDirectoryMode (app_folders.hpp).
    int startupDirectoryMode = 0;
    ApplicationState application;
};

// The live owner; null before it is made and after it is gone.
ProgramObjects* Program();

// The application's name for captions and messages: the identity's long
// name once start-up copied it, else "Kelvarine".
std::string ProductName();

} // namespace kv
