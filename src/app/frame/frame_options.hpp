#pragma once

#include <cstdint>
#include <string>

namespace kv {

class Job;

// The options of the main frame's toggle commands that no other part of the
// program owns yet; their readers take them from here. Kept for the run.
struct FRAME_OPTIONS {
    bool ignoreJobfilePreferences = false;
    bool doNotRestoreCustomColours = false;
    bool splashScreen = true;
    bool zoomOnSelectionCentre = false;
    bool fourCornersMode = false;
    bool autosetRelativeOrigin = false;
    bool rememberDirectories = true;
    bool fromLayersUsesCurrentDirectory = false;
    bool showTextHorizontally = false;
    // Frame selection takes the elements inside (true) or outside the frame.
    bool selectionInside = true;
    // 0 none, 1 in the import folder, 2 in the report file.
    std::uint8_t transcodeReport = 1;
    // 0 text, 1 filled, 2 none.
    std::uint8_t pinOneRendering = 0;
};

FRAME_OPTIONS& FrameOptions();

// The plotter resolution choices: 0 don't care, then 1000, 2000, 4000,
// 8000, 2500, 5000, 10000 and 20000 dpi in the order of their commands.
inline constexpr int kPlotterResolutionCount = 9;
int PlotterResolutionDpi(int index);
// The choice's value text as the macro records it ("Don't Care", "1000 dpi").
std::string PlotterResolutionValueText(int index);
// A new choice is stored, recorded and marks the job modified; the current
// one changes nothing. False for the current one or an index out of range.
bool SetPlotterResolution(Job& job, int index);
int GetPlotterResolution(Job& job);

// Frame selection also takes the elements crossing the frame.
bool SelectionCrossing();
void SetSelectionCrossing(bool on);

// Inserted elements draw paint (false) or scratch (true); recorded and told
// on the status bar ("Elements will be inserted as %s") each time.
void SetInsertAsScratch(bool scratch);
bool InsertAsScratch();
std::string InsertionPolarityText(bool scratch);

} // namespace kv
