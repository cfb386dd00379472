/*
 * Maps numeric ids to fixed texts held in two constant tables, one for prompts with optional
 * tooltips and one for menu captions, and picks which prompt to show. A prompt entry may hold two
 * parts divided by a line feed, the prompt before it and the tooltip after it. The text getters
 * share one binary search and give an empty view for an id their table lacks. Choosing the idle
 * prompt goes through the same tables, except that an override text bypasses them. Nothing here
 * keeps state, so calls may come in any order.
 */
#include "app/menus/string_table.hpp"

#include <algorithm>
#include <array>
#include <utility>

namespace kv {

namespace {

using Entry = std::pair<int, std::string_view>;

// Sorted by id.
constexpr std::array kStrings = {
    Entry{112, "Sort all visible layers using point to point distance"},
    Entry{114, "Sort all visible layers using largest of X and Y"},
    Entry{115, "Assure that arcs span at most one quadrant (uses frame)"},
    Entry{116, "Approximate arcs by chords (uses frame)"},
    Entry{143, "Running macro..."},
    Entry{517, "Waiting to resume interrupted macro (Macro/Resume)..."},
    Entry{544, "Attach as holes polygons that are inside others"},
    Entry{1773, "Aps as comments in Gerber file (non-standard)"},
    Entry{1793, "If both hole and feature, add two pads"},
    Entry{1794, "Rename N/C names to unique names (N/C-x)"},
    Entry{32772, "Import NC drill and rout files"},
    Entry{32773, "Import aperture files into the active job file"},
    Entry{32774, "Import from netlist file and generate pads/traces with net info"},
    Entry{32777, "Export NC data (drill and rout)"},
    Entry{32778, "Export Brisvel environment file"},
    Entry{32829, "Delete the selection\nDelete (Del)"},
    Entry{32833, "Transfer selection to new layers\nTransfer (J)"},
    Entry{32839, "Replicate the selection to new layers\nReplicate (Ctrl+J)"},
    Entry{32843, "Swap current and destination layers"},
    Entry{32854, "Delete unused pads and padstacks using legacy vector method"},
    Entry{32864, "Step and repeat selection\nStep&Repeat (Shift+K)"},
    Entry{32865, "Scale the selection\nScale"},
    Entry{32869, "Import Gerber files"},
    Entry{32870, "Import HPGL files"},
    Entry{32874, "Export MDA Autoplot files from the active job"},
    Entry{32953, "Round"},
    Entry{32954, "Square"},
    Entry{32955, "Rectangle"},
    Entry{32956, "Obround"},
    Entry{32957, "Obround that will be exported as a trace"},
    Entry{32958, "Thermal"},
    Entry{32959, "Target"},
    Entry{32960, "Diamond"},
    Entry{32961, "Rectangle with rounded corners"},
    Entry{32962, "Octagon"},
    Entry{32963, "Drill/rout tool"},
    Entry{32964, "Custom, user defined"},
    Entry{32965, "Target that will be exported as two traces (cross)"},
    Entry{32966, "Undefined"},
    Entry{32967, "Toggles blanked state"},
    Entry{32968, "Polygon outline"},
    Entry{32996, "Setup the selection tool options"},
    Entry{33002, "Extract netlist for the currently loaded data using vector method"},
    Entry{33003, "Extract netlist for the currently loaded data using raster method"},
    Entry{33006, "Generate a report file on current job\nReport"},
    Entry{33021, "Import files using layer names"},
    Entry{33022, "Set Gerber import options"},
    Entry{33023, "Reload the job as last saved"},
    Entry{33024, "Display information about the current job"},
    Entry{33027, "Save current state of the job in temporary file"},
    Entry{33028, "Restore from last saved milestone file"},
    Entry{33029, "View the report file"},
    Entry{33035, "Make this layer the current layer (active)"},
    Entry{33036, "Toggle visibility of layers"},
    Entry{33037, "Make current layer and visible alone"},
    Entry{33039, "Navigate to the Internet website for the product"},
    Entry{33040, "Save each visible board layer in a separate file"},
    Entry{33063, "Process drawn pads from library of shapes"},
    Entry{33064, "Store data selected by frame as a shape file with origin at cursor"},
    Entry{33065, "Find drawn pads, model in frame (Ctrl+Shift+P)\nDraw-to-Flash (Ctrl+Shift+P)"},
    Entry{33072, "Save"},
    Entry{33073, "Restore"},
    Entry{33074, "Load shape file into current layer at cursor"},
    Entry{33088, "Print"},
    Entry{33089, "Preview what will be printed"},
    Entry{33090, "Restore factory defaults for certain parameters"},
    Entry{33094, "Specify the size of memory set aside for undo operations"},
    Entry{33102, "Display properties of selected element(s)"},
    Entry{33142, "Store as a shape file and add to conversion library"},
    Entry{33143, "Display D Codes of selected elements in visible layers, ordered by size"},
    Entry{33144, "Display Tool Codes of selected elements in visible layers, ordered by size"},
    Entry{33146, "Convert netlist file to IPC format"},
    Entry{33159, "Transfer current layer to destination layer"},
    Entry{33160, "Replicate current layer to destination layer"},
    Entry{33161, "Import a Tessaralon job file (.bin)"},
    Entry{33170, "Change parameters of selected step-and-repeat block"},
    Entry{33171, "Remove step-and-repeat codes and make copies (old-style S&R)"},
    Entry{33172, "Make specified layers visible (all others off)"},
    Entry{33173, "Remove step-and-repeat from selection"},
    Entry{33174, "Replace grouped blocks with stepped copies"},
    Entry{33175, "Make all step-and-repeats one-up"},
    Entry{33180, "Add net info to existing data (must match existing data)"},
    Entry{33211, "Startup directory is set by operating system"},
    Entry{33212, "Start in last used directory"},
    Entry{33213, "Always start in this chosen directory"},
    Entry{33222, "Replace polygons in selection with F trace contours"},
    Entry{33224, "Replace F trace contours in selection wirh polygons"},
    Entry{33225, "Autoimport files in directory"},
    Entry{33230, "Import files contained in a zipfile"},
    Entry{33244, "Import Barco DPF files"},
    Entry{33256, "Import Valor ODB++ files"},
    Entry{33264, "HPGL for cutter output"},
    Entry{33265, "Convert file from IPC variants to Consultek format"},
    Entry{33267, "Set Drill import options\nFor Import"},
    Entry{33276, "Make a .bmp file of the current view"},
    Entry{33277, "One .bmp file per board layer as it appears in curernt view"},
    Entry{33278, "Make a .bmp file of the data inside the frame"},
    Entry{33279, "One .bmp file per board layer inside frame"},
    Entry{33280, "Set the name of the report file"},
    Entry{33282, "Corrects polygons that have intersecting or overlapping edges"},
    Entry{33287, "Approximate sequences of chords with arcs"},
    Entry{33288, "Replace arcs in polygons with sequences of chords"},
    Entry{33292, "Setup for Location and Dimension"},
    Entry{33293, "Import a bitmap file"},
    Entry{33294, "Polygons with holes are decomposed into strips without holes"},
    Entry{33295, "Export in Barco DPF format"},
    Entry{33305, "Align selected elements to a model element\nAlign"},
    Entry{33307, "Move cursor to center of selected elements"},
    Entry{33311, "Recent step and repeat"},
    Entry{33312, "Recent step and repeat"},
    Entry{33313, "Recent step and repeat"},
    Entry{33314, "Recent step and repeat"},
    Entry{33315, "Recent step and repeat"},
    Entry{33316, "Remove holes and store as separate polygons"},
    Entry{33317, "Replace each polygon with fill of traces"},
    Entry{33320, "Replace selected text with stroke elements"},
    Entry{33321, "Change the selected text blocks"},
    Entry{33356, "Turn on a group of layers"},
    Entry{33357, "Turn off a group of layers"},
    Entry{33358, "Check if there are more recent versions of this product"},
    Entry{33370, "Replace arcs in selection with approximate chords"},
    Entry{33371, "Replace selected polygons with their skeletons"},
    Entry{33402, "Import a file after guessing file type and format"},
    Entry{33404, "Replace with maximum inscribed round pad"},
    Entry{33408, "Preferences for saving jobfiles"},
    Entry{33410, "Replace arcs that span more than one quadrant with quadrant arcs"},
    Entry{33413, "Renumber layers so that there are no empty layers in sequence"},
    Entry{33424, "Separate scratch elements out of all combined polarity layers"},
    Entry{33431, "Reduce number of polarity switches in selection"},
    Entry{33433, "Replace all pads of shape M with the constituent primitives"},
    Entry{33438, "Unused pads in the selection become the new selection"},
    Entry{33465, "Blankouts will scratch during netlist extraction"},
    Entry{33474, "Select active elements which have a duplicate"},
    Entry{33488, "Split pads into windows"},
    Entry{33524, "Replace selected pair with homebase polygons"},
    Entry{33526, "Replace selected pair with inverted homebase (C) polygons"},
    Entry{33528, "Replace selected component with stencil rectangles"},
    Entry{33530, "Select components or pads with component info"},
    Entry{33535, "Replace selected pair with D Code shape based polygons"},
    Entry{33540, "Select a group of layers"},
    Entry{33544, "Move selection by user specified displacement"},
    Entry{33548, "Path part of file name is not stored in layers table"},
    Entry{33567, "Select active elements covered by other elements"},
    Entry{33587, "Replace each M pad with a polygon and a C pad"},
    Entry{33609,
          "Selection and alignment will pick endpoints of traces and polygons\nAlign at endpoints"},
    Entry{33612, "The current directory is always set to the imported path"},
    Entry{33620, "Among active elements, select by pad size"},
    Entry{33623, "Raise to be above all other (in paint/scratch order)"},
    Entry{33625, "Connect or clip traces in selection"},
    Entry{33626, "Show confirmation dialog before deleting selected elements"},
    Entry{33627, "Show confirmation dialog before drag layer in layers toolabar"},
    Entry{33653, "Convert negative layers to positive using paint and scratch"},
    Entry{33677, "Select active traces that intersect at points other than endpoints"},
    Entry{33722, "View text of last imported component data"},
    Entry{33724, "Show the path given by the current order of the holes"},
    Entry{33725,
          "Sort the holes by proximity (from each hole to closest) starting from lower-left"},
    Entry{33726, "Sort the holes using a serpentine path"},
    Entry{33767, "Find answers to your questions or post your own question"},
    Entry{33772, "Display log file contents"},
    Entry{33774, "Combine layers with same board layer number (visible only)"},
    Entry{33793, "Setup export parameters for \"Drill & Rout\""},
    Entry{33794, "Setup export format for Gerber export"},
    Entry{33796, "Attempt to reduce number of polarity changes"},
    Entry{33798, "Break traces in selection that intersect each other"},
    Entry{33803, "Select active traces with uncovered endpoints"},
    Entry{33812, "Among active elements, select by pad size"},
    Entry{33813, "Among active elements, select by size"},
    Entry{33814, "Among active elements, select by size"},
    Entry{33818, "Export in DXF format"},
    Entry{33821, "Import AutoCAD DXF files"},
    Entry{33825, "Register this program to open .bin files (by double-click)"},
    Entry{33829, "Export Gerber files"},
    Entry{33838, "Adjust visible layers of type MSU and MSL"},
    Entry{33850, "Active elements having a small area"},
    Entry{33851, "Export ODB++"},
    Entry{33856, "Vector convertible part of Adobe pdf files"},
    Entry{33858, "Seprentine X first"},
    Entry{33859, "Serpentine Y first"},
    Entry{33862, "Select active elements which have an approximate duplicate"},
    Entry{33879, "Replace selected pair with V homebase polygons"},
    Entry{33885, "Scratch elements"},
    Entry{33911, "Check stencil layer versus pad layer"},
    Entry{33912, "Show results of last Check"},
    Entry{33922, "Open the sample file"},
    Entry{33924,
          "Sort the holes by proximity (from each hole to closest) starting from upper-left"},
    Entry{33935, "Markers will be stored as pads"},
    Entry{33936, "Validate component layers vs copper layers"},
    Entry{33940, "View the available packages"},
    Entry{33944, "Import packages from a file"},
    Entry{33946, "Remove packages that are not used in any components"},
    Entry{33949, "In Tessaralon format"},
    Entry{33950, "In Valor EDA format"},
    Entry{33954, "Generate CAM data for a package on empty layers"},
    Entry{33955, "Create a new package from CAM data"},
    Entry{33957, "Select visible components of a chosen package"},
    Entry{33961, "Export to Tessaralon components file"},
    Entry{33963, "Import components from Tessaralon components file"},
    Entry{33966, "Select pads corresponding to a package"},
    Entry{33974, "Save a standard centroid file"},
    Entry{33976, "Select a component given the reference designator"},
    Entry{33979, "Drop layer path when setting layer name during import"},
    Entry{33981, "CAD to CAM Exchange NC format (visible layers)"},
    Entry{33984, "Pop up when new version is available"},
    Entry{33986, "Generate stencil layer for components with stencil info"},
    Entry{33987, "Show documentation"},
    Entry{33992, "Import flat GDS-TXT file"},
    Entry{33995, "Add round chamfers where two straight edges meet"},
    Entry{34005, "GDS-TXT as BOUNDARYs"},
    Entry{34014, "Short straights are merged with neighbours"},
    Entry{34016, "Select all elements by tool number in visible layers"},
    Entry{34017, "Enlarge or shrink"},
    Entry{34018, "Gerber polygons with ungrouped holes"},
    Entry{34028, "Move selection using the last used displacement"},
    Entry{34040, "Copper pads with plated holes"},
    Entry{34042, "Pads in two layers that overlap but have different centers"},
    Entry{34044, "Select self-intersecting polygons"},
    Entry{34046, "Generate CAM data for footprints of all components"},
    Entry{34048, "Select footprint groups similar to selected pads"},
    Entry{34059, "Show documentation folder"},
    Entry{34063, "Load current definition"},
    Entry{34064, "Update from loaded data"},
    Entry{34067, "Change the date part to today's date"},
    Entry{34069, "Convert selected and similar to components"},
    Entry{34074, "From component layers to pads"},
    Entry{34075, "In current layer. For stencil or paste layers"},
    Entry{34076, "Increase spacing between pads, if needed"},
    Entry{34081, "Select text matching regex (text blocks only)"},
    Entry{34083, "Bullet"},
    Entry{34085, "Clip one layer by another layer"},
    Entry{34090, "Union of two layers. Generates polygons"},
    Entry{34091, "Intersection of two layers. Generates polygons"},
    Entry{34092, "Difference of two layers. Generates polygons"},
    Entry{34096, "Select components believed to be SMD (based on mask layers)"},
    Entry{34102, "Save to file some of the CAM parameters"},
    Entry{34103, "Restore from file some of the CAM parameters"},
    Entry{34105, "Sace XML report file of the violdations"},
    Entry{34107, "Move scratch holes into containing polygons"},
    Entry{34108, "Min pitch in visible component layers (CMU/CML)"},
    Entry{34111, "Among active elements, select in size range"},
    Entry{34112, "Active elements with area within given range"},
    Entry{34121, "Among active elements select traces shorter than given length"},
    Entry{34140, "Set options for import DXF\nFor Import"},
    Entry{57345, "Ready"},
    Entry{57600, "Close current job and create a new one\nNew (Ctrl+N)"},
    Entry{57601, "Open an existing job file\nOpen (Ctrl+O)"},
    Entry{57634, "Copy selection to Clipboard\nCopy (Ctrl+C)"},
    Entry{57635, "Cut the selection and put it on the Clipboard\nCut (Ctrl+X)"},
    Entry{57637, "Insert Clipboard contents\nPaste (Ctrl+V)"},
    Entry{57664, "Display program information\nAbout"},
};

// Sorted by id.
constexpr std::array kMenuTexts = {
    Entry{33216, "Auto&Save"},       Entry{33217, "AutoSave &Period..."},
    Entry{33842, "Communicator..."}, Entry{34006, "&YARROWIND"},
    Entry{57667, "&Help Topics..."},
};

// Serves both tables, whose lengths differ, by taking the length as a template parameter. The
// search is binary, so the entries must ascend by id: a new entry belongs at its sorted place,
// because one put out of order can be stepped past and reported as absent. Ids should also be
// unique within a table, since just the first of several equal ids would be found. The same id may
// appear in both tables without conflict, as each call searches one of them.
template <std::size_t N>
std::string_view Lookup(const std::array<Entry, N>& table, int id) {
    // Finds the first entry whose id is not below the wanted one. The comparison takes an entry on
    // the left and a bare id on the right, so no Entry has to be built for the key. For 33217 in
    // kMenuTexts, 33216 is below the key and 33217 is not, so the search stops at the second
    // entry.
    const auto it = std::lower_bound(table.begin(), table.end(), id,
                                     [](const Entry& entry, int key) { return entry.first < key; });
    // The search gives a position even when the id is absent, so both tests are needed. In
    // kStrings, 113 lands on the entry for 114 and fails the id test, while 57700 lies above the
    // last id, 57664, and gives the end position. The end test must come first, because the end
    // position has no entry to read.
    return it != table.end() && it->first == id ? it->second : std::string_view();
}

} // namespace

// Gives the entry whole, with the line feed and tooltip part still in it; PromptText and
// ToolTipText each cut their half from this. The view refers to a string literal, so it stays
// valid for the whole run and callers need not copy it to keep it. An empty result means that
// kStrings has no entry for the id, which is also the case for ids listed solely in kMenuTexts,
// such as 33216.
std::string_view ResourceText(int id) {
    return Lookup(kStrings, id);
}

// Takes the part before the first line feed. For 32829, the entry "Delete the selection\nDelete
// (Del)" gives "Delete the selection". An entry with one part, such as 33023, comes back whole.
std::string_view PromptText(int id) {
    const std::string_view text = ResourceText(id);
    // No special case is needed when there is no line feed: find then returns npos, and a substr
    // of that length runs to the end of the text. An unknown id arrives as an empty view and
    // leaves as one by the same route.
    return text.substr(0, text.find('\n'));
}

// Takes the part after the first line feed, shortcut hint included: 32829 gives "Delete (Del)". An
// empty result has two possible causes, an unknown id or an entry without a tooltip part, and the
// caller cannot tell them apart from the result alone.
std::string_view ToolTipText(int id) {
    const std::string_view text = ResourceText(id);
    const std::size_t lineFeed = text.find('\n');
    // Unlike in PromptText, the missing line feed must be tested here. npos is the largest size
    // value, so adding 1 would wrap to 0 and substr would return the whole prompt as the tooltip.
    // With the test, 33023 gives an empty tooltip. A line feed at the very end would also give an
    // empty one, since substr accepts a start equal to the length.
    return lineFeed == std::string_view::npos ? std::string_view() : text.substr(lineFeed + 1);
}

// Returns the caption as stored, with its '&' mnemonic and trailing dots, so 33217 gives "AutoSave
// &Period...". To compare a caption with a plain name, pass both through MenuTextsMatch, which
// drops those marks. Ids outside this short table give an empty view even when kStrings has a
// prompt for them, as with 57600.
std::string_view CommandMenuText(int id) {
    return Lookup(kMenuTexts, id);
}

// Picks one text by fixed precedence: the override, then a pending prompt, then the waiting macro,
// then the idle message. The first condition that holds decides, so a later one shows up once
// those before it are cleared. The state is read but not changed, which leaves that clearing to
// the caller. The result is a string of its own and does not depend on the state afterwards.
std::string IdlePromptText(const PromptState& state) {
    // The override is free text and not an id, so it is returned in full, without a table lookup
    // and without being cut at a line feed. An empty override counts as none and passes the choice
    // on.
    if (!state.overrideText.empty()) {
        return state.overrideText;
    }
    // Zero means that no prompt is pending. Any other id settles the choice, even one that
    // kStrings lacks: 33216 would give an empty string and not fall through to the macro or idle
    // text. With 33023 pending and a macro waiting, the result is "Reload the job as last saved".
    if (state.pendingPromptId != 0) {
        return std::string(PromptText(state.pendingPromptId));
    }
    // Ranks below a pending prompt, so a command's own prompt can cover the reminder for a while,
    // and the reminder returns once the pending id is back to 0.
    if (state.macroWaitingToResume) {
        return std::string(PromptText(kStrWaitingToResumeMacro));
    }
    // Reached when there is no override, no pending id and no waiting macro.
    return std::string(PromptText(kStrIdleMessage));
}

// While a macro runs, whatever id was asked for is replaced by that of the running-macro text,
// including 0; otherwise the id passes through unchanged and unchecked. The result is an id and
// not a text, so it still has to go through PromptText or a similar lookup. IdlePromptText does
// not test for a running macro, so that substitution happens here alone.
int RequestedPromptId(int id, bool macroRunning) {
    // The cast makes both arms of the conditional a plain int, the type the lookups take.
    return macroRunning ? static_cast<int>(kStrRunningMacro) : id;
}

} // namespace kv
