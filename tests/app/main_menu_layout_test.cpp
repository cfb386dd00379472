/*
 * Checks the assembled main menu as a tree of items: the order of the bar and of chosen popups,
 * the command id found at the end of a text path, the commands that have to be absent, and what
 * assembly does when a popup is missing. The tests take a model from MainMenu(), which runs the
 * whole assembly, except the last one, which edits BaseMainMenu() and calls AssembleRunTimeMenus
 * itself. Texts are compared in normalised form, so mnemonics and shortcuts may change without
 * touching the lists here. Each test builds its own models and none relies on another having run.
 */
#include "app/document/recent_files.hpp"
#include "app/menus/command_ids.hpp"
#include "app/menus/main_menu_layout.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {

namespace {

// Flattens one menu level into strings, one for each item and in menu order, so an index into the
// result is also an index into menu.items. Popups are not descended into; only their own caption
// appears. Normalising drops the ampersands, the shortcut after a tab and the trailing dots, so a
// caption stored as "Save &As...\tCtrl+A" is listed as "Save As".
std::vector<std::string> Texts(const MenuModel& menu) {
    std::vector<std::string> texts;
    for (const MenuItem& item : menu.items) {
        // The dash keeps separators in the comparison: one that moves, doubles or drops out
        // changes the list just as a command would.
        texts.push_back(item.separator ? "-" : NormalizeMenuText(item.text));
    }
    return texts;
}

// Compares whole lists, so an extra, missing or moved entry fails just as a renamed one does. A
// new command in one of these popups has to be entered here at its exact place.
TEST(MainMenuLayout, RunTimeStepsGiveTheMenuBarItsPopupsInOrder) {
    MenuModel bar = MainMenu();
    // Fourteen popups, with Help last. AMissingAnchorSkipsItsStep expects ten of these same names,
    // so a change to the bar usually touches both lists.
    EXPECT_EQ(Texts(bar), (std::vector<std::string>{"File", "Edit", "View", "Go", "Select",
                                                    "Insert", "Components", "Setup", "Tools", "DFM",
                                                    "AOI", "Macro", "3DView", "Help"}));
    // FindSubMenu does not give null for an unknown name; the search stays at the menu reached so
    // far. The dereference therefore holds even if Tools is renamed, and the failure then shows
    // the bar's own captions against this list.
    EXPECT_EQ(Texts(*FindSubMenu(bar, {"Tools"})),
              (std::vector<std::string>{"Communicator",
                                        "Design Rules Check",
                                        "Netlist",
                                        "Drill",
                                        "Routing",
                                        "-",
                                        "Calculate Copper Area",
                                        "Add Filleting",
                                        "Trace/Pad Overlap",
                                        "Pads To Holes",
                                        "Holes To Pads",
                                        "Delete Pads",
                                        "Snap To Padmaster",
                                        "Convert Drawn Pads",
                                        "Fill F-Polygonal Outlines",
                                        "Venting",
                                        "Generate Polygon Outlines",
                                        "Generate Centroid Data",
                                        "Clip Silkscreen Traces",
                                        "Soldermask/paste",
                                        "Stencil Apertures",
                                        "Validate Ratios",
                                        "Compare Layers"}));
    // Each name in the braces goes one popup deeper, so this reaches Tools, then Convert Drawn
    // Pads inside it. The Shape File entry listed here is itself a popup, opened by the next
    // check.
    EXPECT_EQ(Texts(*FindSubMenu(bar, {"Tools", "Convert Drawn Pads"})),
              (std::vector<std::string>{"Single Shape", "Conversion Library", "Shape File",
                                        "Parameters File", "Global"}));
    EXPECT_EQ(Texts(*FindSubMenu(bar, {"Tools", "Convert Drawn Pads", "Shape File"})),
              (std::vector<std::string>{"Autorecord", "Store", "Load"}));
    // Two dashes make three groups: running and showing the check, the error files, and the older
    // methods. Legacy Methods counts as a single entry because its commands are one level down.
    EXPECT_EQ(Texts(*FindSubMenu(bar, {"Tools", "Design Rules Check"})),
              (std::vector<std::string>{"Run DRC", "Display Errors", "-", "Save Errors To File",
                                        "Load Errors From File", "Add Errors From File", "-",
                                        "Legacy Methods"}));
    // A popup called Legacy Methods also stands under Netlist with other commands, so the path has
    // to name the parent to tell the two apart.
    EXPECT_EQ(Texts(*FindSubMenu(bar, {"Tools", "Design Rules Check", "Legacy Methods"})),
              (std::vector<std::string>{"Run Raster DRC", "Run Vector DRC", "Generate Histogram"}));
    // Only the end of the Netlist popup is fixed here, which leaves the entries before it free to
    // change. If Netlist were not found, the search would stay at Tools, whose last text is
    // "Compare Layers", and the check would still fail.
    EXPECT_EQ(Texts(*FindSubMenu(bar, {"Tools", "Netlist"})).back(), "Blankouts");
    EXPECT_EQ(Texts(*FindSubMenu(bar, {"Tools", "Netlist", "Legacy Methods"})),
              (std::vector<std::string>{"Extract Raster", "Extract Vector"}));
    EXPECT_EQ(
        Texts(*FindSubMenu(bar, {"Tools", "Drill"})),
        (std::vector<std::string>{"Show Path", "Proximity Sort LL", "Proximity Sort UL",
                                  "Serpentine Sort", "Serpentine Sort X", "Serpentine Sort Y"}));
    // The dashes split the popup into groups of seven, four and six entries, nineteen items in all
    // with the dashes counted.
    EXPECT_EQ(Texts(*FindSubMenu(bar, {"DFM"})),
              (std::vector<std::string>{
                  "All Violations", "Spacing Violations", "Feature Size Violations",
                  "Drill Violations", "Thermal Violations", "Soldermask Violations",
                  "Tombstone Violations", "-", "Find Minimum Feature Size", "Find Minimum Spacing",
                  "Find Min All", "Find Smallest Drill Holes", "-", "Display Results",
                  "Save Parameters To File", "Restore Parameters From File", "Save XML Report",
                  "Find Min Pitch", "Exclusion Zones"}));
    // This Blankouts popup belongs to AOI and is separate from the one that ends the Netlist
    // popup, although both offer Delete All.
    EXPECT_EQ(Texts(*FindSubMenu(bar, {"AOI", "Blankouts"})),
              (std::vector<std::string>{"Read From File", "Write To File", "Show", "Insert",
                                        "Delete", "Delete All", "Treat As Scratch"}));
    // The index counts separators too, since Texts gives them an entry of their own. Adding or
    // removing any item among the first twelve of Setup, even a separator, moves Exclusion Zones
    // away from 12.
    EXPECT_EQ(Texts(*FindSubMenu(bar, {"Setup"}))[12], "Exclusion Zones");
}

// Looks at both directions: ids that must not occur at any depth, and paths that must lead to a
// given id. Searching the absent ones by id rather than by caption means that a command put back
// under another text is still noticed.
TEST(MainMenuLayout, TheRemovedCommandsAreGoneAndTheShellsOwnAreThere) {
    const MenuModel bar = MainMenu();
    for (const int removed : {kCmdConvertTextOcr, kCmdOrvaneDfm, kCmdPcbQuote}) {
        // The text lookup searches the nested popups as well and answers an empty string for an id
        // it does not find.
        EXPECT_EQ(GetMenuItemText(bar, removed), "") << removed;
    }
    // Each pair ties the path a user clicks through to the constant the command must carry. The
    // braced list has to deduce a single pair type, so a constant of another type would stop the
    // loop from compiling. Names are matched without regard to case, ampersands or trailing dots,
    // which is why the paths are written plainly.
    for (const auto& [path, id] :
         {std::pair{"File|Save Options|AutoSave", kCmdAutoSave},
          std::pair{"File|Save Options|AutoSave Period", kCmdAutoSavePeriod},
          std::pair{"File|New", kCmdFileNew},
          std::pair{"Help|Help Topics", kCmdHelpTopics},
          std::pair{"Help|Product Web Site", kCmdProductWebSite},
          std::pair{"Help|User Forum", kCmdUserForum},
          std::pair{"Help|Documentation Folder", kCmdDocumentationFolder},
          std::pair{"Help|Display Log File", kCmdDisplayLogFile},
          std::pair{"Setup|Preferences|Open .bin Files With This Program", kCmdAssociateJobFiles},
          std::pair{"Help|Check For Updates", kCmdCheckForUpdates},
          std::pair{"Help|Pop Up When New Version Is Available", kCmdUpdatePopUp},
          std::pair{"File|Reload", kCmdFileReload},
          std::pair{"File|Save Milestone", kCmdSaveMilestone},
          std::pair{"File|Restore Milestone", kCmdRestoreMilestone},
          std::pair{"File|Open Sample Job", kCmdOpenSampleJob},
          std::pair{"File|Print", kCmdPrintView},
          std::pair{"File|Print Preview", kCmdPrintPreviewView},
          std::pair{"File|Print Setup", kCmdFilePrintSetup},
          std::pair{"File|Save Options|Jobfile Preferences", kCmdSavePreferences},
          std::pair{"File|Import|Gerber Options", kCmdGerberImportOptions},
          std::pair{"File|Import|Drill Options", kCmdDrillImportOptions},
          std::pair{"File|Import|DXF Options", kCmdDxfImportOptions},
          std::pair{"File|Export|Gerber", kCmdExportGerber},
          std::pair{"File|Export|HPGL For Cutter", kCmdExportCutterHpgl},
          std::pair{"File|Export|ODB++", kCmdExportOdb},
          std::pair{"File|CAM Parameters|Save To File", kCmdSaveCamParameters},
          std::pair{"File|CAM Parameters|Restore From File", kCmdRestoreCamParameters},
          std::pair{"Edit|Paint And Scratch|Expose Scratch", kCmdExposeScratch},
          std::pair{"Edit|Paint And Scratch|Compact", kCmdCompactLayers},
          std::pair{"Edit|Layer Booleans|Union", kCmdLayersOr},
          std::pair{"Tools|Drill|Show Path", kCmdShowDrillPath},
          std::pair{"Tools|Drill|Proximity Sort UL", kCmdProximitySortUpperLeft},
          std::pair{"Tools|Drill|Serpentine Sort Y", kCmdSerpentineSortY},
          std::pair{"Tools|Routing|Selection Measurements", kCmdRoutingMeasurements},
          std::pair{"Tools|Routing|Reset Precedences", kCmdResetPrecedences},
          std::pair{"Tools|Routing|Remove Lead-In", kCmdRemoveLeadIn},
          std::pair{"Tools|Routing|Group To Paths", kCmdGroupToPaths},
          std::pair{"Tools|Routing|Chords To Arcs", kCmdRoutingChordsToArcs},
          std::pair{"Tools|Routing|Strict Group To Paths", kCmdStrictGroupToPaths},
          std::pair{"Edit|Layer Booleans|Scratch Holes To Polygons", kCmdScratchHolesToPolygons},
          std::pair{"File|Print To \".svg\" File|Combined On Black", kCmdSvgCombinedOnBlack},
          std::pair{"File|Print To \".svg\" File|Layer By Layer On White", kCmdSvgPerLayerOnWhite},
          std::pair{"3DView|Loaded data", kCmd3DViewerWithJob},
          std::pair{"3DView|Save Image To File", kCmdSave3DImage},
          std::pair{"3DView|Sample", kCmd3DViewerAlone},
          std::pair{"3DView|Stratavane", kCmdStratavane}}) {
        // The lookup moves the pointer it is given down the tree. Every path therefore starts with
        // the pointer back at a bar; with a pointer kept from the pass before, "File|New" would be
        // searched from inside whatever popup the last path ended in.
        MenuModel copy = MainMenu();
        MenuModel* menu = &copy;
        // For "File|Save Options|AutoSave Period" the walk enters File, then Save Options, and
        // returns the id of the last name. A name that is not found gives -1 and a path that ends
        // at a popup gives 0, so the printed value tells a renamed entry from a command that
        // became a popup.
        EXPECT_EQ(FindMenuCommandByPath(menu, path, '|'), id) << path;
    }
}

// Uses the same walk for the display commands under View and for the Blankouts popup of Netlist,
// three levels below the bar.
TEST(MainMenuLayout, TheOverlayCommandsStandInTheViewMenuAndTheBlankouts) {
    for (const auto& [path, id] :
         {std::pair{"View|Grid|Display Grid", kCmdDisplayGrid},
          std::pair{"View|Grid|Fixed Grid", kCmdToggleGridInterval},
          std::pair{"View|Toggle frame visibility", kCmdToggleFrameVisible},
          std::pair{"View|Full-Screen Cursor", kCmdFullScreenCursor},
          std::pair{"Tools|Netlist|Blankouts|Delete All", kCmdDeleteAllBlankouts}}) {
        MenuModel copy = MainMenu();
        // The pointer leads into the model declared just above it, so the model has to live as
        // long as the lookup; both last for one pass.
        MenuModel* menu = &copy;
        EXPECT_EQ(FindMenuCommandByPath(menu, path, '|'), id) << path;
    }
}

// Goes through Edit Selection with its Polygons and Text popups, then step and repeat, and single
// commands under Select, Tools, DFM and View. Only the id at each path is checked, so entries may
// be reordered within their popup without failing here.
TEST(MainMenuLayout, TheSelectionEditingCommandsStandInEditSelection) {
    for (const auto& [path, id] :
         {std::pair{"Edit|Edit Selection|Shave Pads To Gap", kCmdShavePadsToGap},
          std::pair{"Edit|Edit Selection|Convert To One Pad", kCmdConvertSelectionToOnePad},
          std::pair{"Edit|Edit Selection|Align Selected Elements", kCmdAlignSelection},
          std::pair{"Edit|Edit Selection|Replace M Pads With Primitives",
                    kCmdReplaceMPadsWithPrimitives},
          std::pair{"Edit|Edit Selection|Replace M Pads With Polygon And C Pad",
                    kCmdReplaceMPadsWithRoundPads},
          std::pair{"Edit|Edit Selection|Ungroup To Traces", kCmdUngroupToTraces},
          std::pair{"Edit|Edit Selection|Polygons|F To Polygons", kCmdFTracesToPolygons},
          std::pair{"Edit|Edit Selection|Polygons|Attach Holes", kCmdAttachPolygonHoles},
          std::pair{"Edit|Edit Selection|Text|Change Text", kCmdChangeText},
          std::pair{"Edit|Edit Selection|Text|Change Date Part", kCmdChangeDatePart},
          std::pair{"Edit|Step And Repeat|Step And Repeat Selection", kCmdStepAndRepeat},
          std::pair{"Edit|Step And Repeat|Change Parameters", kCmdChangeStepAndRepeat},
          std::pair{"Edit|Step And Repeat|Make All One-Up", kCmdAllStepAndRepeatOneUp},
          std::pair{"Select|Text Matching Regex", kCmdSelectTextByRegex},
          std::pair{"Tools|Venting|Crosshatched", kCmdVentingLast},
          std::pair{"Tools|Soldermask/paste|Generate Soldermask From Padmaster",
                    kCmdGenerateSoldermask},
          std::pair{"Tools|Soldermask/paste|Enforce Min Spacing", kCmdEnforcePadSpacing},
          std::pair{"Tools|Soldermask/paste|Adjust Existing Soldermask", kCmdAdjustSoldermask},
          std::pair{"DFM|Find Min Pitch", kCmdFindMinPitch},
          std::pair{"View|Elements Overlapping Crosshair", kCmdListElementsAtCrosshair}}) {
        MenuModel copy = MainMenu();
        MenuModel* menu = &copy;
        // The path is split at the bar character alone, so the slash in "Soldermask/paste" stays
        // part of one name.
        EXPECT_EQ(FindMenuCommandByPath(menu, path, '|'), id) << path;
    }
}

// Checks the tail of the File popup by position and id, because the captions of the recent files
// are not fixed texts. Nothing may stand between the ten recent file ids, the separator and the
// exit command, or after them.
TEST(MainMenuLayout, TheRecentFilesStandBetweenSaveOptionsAndExit) {
    const MenuModel bar = MainMenu();
    // Relies on File being the first popup of the bar, the order that the first test checks.
    const MenuModel& file = *bar.items.front().popup;
    const int saveOptions = FindMenuItemByName(file, "Save Options");
    // This has to stop the test. A missing entry gives -1, which after the cast and the addition
    // of 2 wraps round to 1, and the loop would collect nearly the whole popup.
    ASSERT_GE(saveOptions, 0);
    std::vector<int> ids;
    // The 2 steps over Save Options itself and the one item after it, which is not looked at. With
    // Save Options at index 12, collecting begins at 14.
    for (std::size_t i = static_cast<std::size_t>(saveOptions) + 2; i < file.items.size(); ++i) {
        ids.push_back(file.items[i].separator ? 0 : file.items[i].id);
    }
    std::vector<int> expected;
    // The recent file ids are consecutive, from the first constant up to that constant plus 9, and
    // appear in rising order.
    for (int id = kCmdRecentFileFirst; id < kCmdRecentFileFirst + 10; ++id) {
        expected.push_back(id);
    }
    // The 0 matches the value recorded above for a separator.
    expected.insert(expected.end(), {0, kCmdAppExit});
    EXPECT_EQ(ids, expected);
}

// Each assembly step looks for the popup it attaches to and leaves the menu alone when that is not
// there. Taking out Tools costs the bar DFM, AOI and Macro as well, while 3DView still finds its
// place before Help.
TEST(MainMenuLayout, AMissingAnchorSkipsItsStep) {
    MenuModel bar = BaseMainMenu();
    // The base menu must contain Tools: a lookup that fails gives -1, and erasing one place before
    // the beginning is undefined.
    bar.items.erase(bar.items.begin() + FindMenuItemByName(bar, "Tools"));
    // Works on the bar in place, so the edit above has to come first; MainMenu() would give no
    // chance to remove the popup before the steps run.
    AssembleRunTimeMenus(bar);
    EXPECT_EQ(Texts(bar),
              (std::vector<std::string>{"File", "Edit", "View", "Go", "Select", "Insert",
                                        "Components", "Setup", "3DView", "Help"}));
}

} // namespace

} // namespace kv
