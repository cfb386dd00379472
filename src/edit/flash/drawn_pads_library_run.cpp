/*
 * Runs the drawn-pads shape library over board layers, either for one shape just recorded from a
 * frame or for the entries marked active. Recording writes the frame's content to a temporary
 * Gerber file, points a library entry at it and searches with that entry alone. Both ways read the
 * setup from the settings and remembered options, build a LIBRARY_RUN from it and pass through
 * RunLibrary, sharing the library that DrawnPadsLibrary() returns. A recorded shape gets its
 * lasting file only after the run, because the file name is built from the size the run fitted.
 * The library and most of its setup can also be saved to a parameters file and loaded back.
 */
#include "edit/flash/drawn_pads_library_run.hpp"

#include "board/dcodes/dcode_table.hpp"
#include "board/edit/edit_command_scope.hpp"
#include "board/job.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/outlines/area_filter.hpp"
#include "board/store/board_database.hpp"
#include "board/store/board_services.hpp"
#include "edit/flash/shape_search.hpp"
#include "edit/remembered_options.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/files/macro_statement_codes.hpp"
#include "foundation/files/program_folders.hpp"
#include "foundation/files/regular_files.hpp"
#include "foundation/files/temp_area.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/services.hpp"
#include "io/gerber/write/simple_gerber_writer.hpp"
#include "io/import/import_request.hpp"
#include "io/import/import_run.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"
#include "platform/system.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace kv {

namespace {

// The floor for the automatic search only; a number set by hand is accepted from 4 upwards.
constexpr std::int32_t kLeastDCode = 10;
constexpr std::int32_t kHighestDCode = 99999;
constexpr const char* kParametersKind = "Drawn Pads";

std::string DCodeText(std::int32_t number) {
    return FormatString("D%d", number);
}

// The D-code new flashes get: the set one, or the first unused from it.
std::int32_t NewShapeDCode(const DRAWN_PADS_SETUP& setup) {
    DCODE_TABLE& table = BoardDCodes();
    std::int32_t number = setup.dcode;
    if (setup.useFirstUnused) {
        // A set number of 3 starts the search at 10, and 250 starts it at 250. A result of 0 means
        // that no number was free.
        number = table.FirstFreeDCodeNumber(std::max(setup.dcode, kLeastDCode));
        if (number == 0) {
            ReportError(kErrTooManyDCodes);
            return 0;
        }
    }
    // Checked for both ways of choosing, before the table is touched, so a number outside 4 to
    // 99999 never creates an entry.
    if (number < 4 || number > kHighestDCode) {
        ReportError(kErrInvalidDCodeNumber, number);
        return 0;
    }
    std::uint32_t index = kNoDCode;
    if (!table.FindOrAddDCode(index, number) || index == kNoDCode) {
        ReportError(kErrTooManyDCodes);
        return 0;
    }
    // Index and number describe the same entry and are set together, making this D-code the
    // table's current one.
    table.currentIndex = index;
    table.currentNumber = static_cast<std::uint32_t>(number);
    return number;
}

// The run over the active entries inside one edit step; false after an
// error, which leaves the board as it was.
bool RunLibrary(const LIBRARY_RUN& run, const lRECT& frame, LIBRARY_RUN_RESULT& result) {
    EditCommandScope command;
    return command.Run([&] {
        // The area filter lasts only while the entries are converted. The body itself returns
        // true, so a false result comes from the command scope.
        const AreaFilterScope area(&frame, kAreaWhole);
        ConvertActiveLibraryEntries(DrawnPadsLibrary(), run, result);
        return true;
    });
}

LIBRARY_RUN RunOfSetup(const DRAWN_PADS_SETUP& setup, const SET_OF_SMALL_INTS& layers) {
    LIBRARY_RUN run;
    run.layers = layers;
    run.options = setup.options;
    run.oldShapesMode = setup.oldShapesMode;
    run.transferLayer = setup.transferLayer;
    // Highlighting has no destination, so the layer text is ignored and 0 is passed. In the other
    // modes 0 comes from a text such as "All".
    run.destinationLayer =
        setup.oldShapesMode == kOldShapesHighlight ? 0 : LayerOfLayerText(setup.newLayerText);
    run.tolerance = setup.tolerance;
    run.insideArea = (setup.options & kLibraryInsideFrame) != 0;
    return run;
}

// "%04d%04d.%c": the fitted size in micrometres, four digits each, and the
// kind's letter.
std::string ShapeFileName(const DC_SHAPE& fitted) {
    // The factor is held at 1 or more so that the division below cannot be by zero, and 64 bits
    // keep the product from overflowing.
    const std::int64_t r = std::max(ResolutionFactor(), 1);
    const auto part = [r](std::int32_t size) {
        // With a factor of 10, a size of 15000 gives 1500 and 8000 gives 800, so the name starts
        // "15000800". Only four digits survive: 123450 gives 2345, the same as 23450. Different
        // shapes can therefore share a name, which ReserveShapePath resolves with a suffix.
        return static_cast<int>((std::int64_t{size} % (10000 * r)) / r);
    };
    return FormatString("%04d%04d.%c", part(fitted.x), part(fitted.y),
                        ShapeKindLetter(fitted.kind));
}

// A new file in the shapes folder named after the shape, "_<n>" added to its
// stem until the name is free; created empty so no other writer takes it.
std::string ReserveShapePath(const std::string& name) {
    const std::string folder = GetLocalAppDataFolder("shapes");
    if (folder.empty()) {
        return {};
    }
    const std::filesystem::path base = std::filesystem::path(folder) / name;
    for (int n = 0; n < 10000; ++n) {
        std::filesystem::path path = base;
        if (n > 0) {
            path.replace_filename(base.stem().string() + FormatString("_%d", n) +
                                  base.extension().string());
        }
        // O_EXCL makes the test for a free name and the creation one step, so two writers cannot
        // both get the same name. The file is readable and writable by its owner only.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            return path.string();
        }
        // Only a name already taken is worth another number; any other failure ends the search
        // with an empty path.
        if (errno != EEXIST) {
            return {};
        }
    }
    return {};
}

// Moves the recorded shape onto its reserved name; the path kept, or empty.
std::string KeepRecordedShape(const std::string& temporary, const DC_SHAPE& fitted) {
    const std::string target = ReserveShapePath(ShapeFileName(fitted));
    std::error_code error;
    // The reservation left an empty file at the target, so the copy has to be allowed to overwrite
    // it. The temporary file stays in place, and the caller deletes it.
    if (target.empty() ||
        !std::filesystem::copy_file(temporary, target,
                                    std::filesystem::copy_options::overwrite_existing, error)) {
        ReportError(kErrFileAccess, "write", target.empty() ? ShapeFileName(fitted) : target);
        return {};
    }
    return target;
}

} // namespace

// Turns a layer text into a number, with 0 standing for all layers. An empty text or one starting
// with "A" gives 0, and so does one without leading digits. Numbers are clamped, so "300" gives
// 255 and "-3" gives 0.
int LayerOfLayerText(const std::string& text) {
    if (text.empty() || text.front() == 'A' || text.front() == 'a') {
        return 0;
    }
    return std::clamp(std::atoi(text.c_str()), 0, 255);
}

DRAWN_PADS_SETUP ReadDrawnPadsSetup(const CAM_SETTINGS& settings,
                                    const REMEMBERED_OPTIONS& remembered) {
    DRAWN_PADS_SETUP setup;
    setup.dcode = settings.Get(settings::kDrawToFlashDCode);
    setup.tolerance = std::max(settings.Get(settings::kDrawToFlashTolerance), 0);
    setup.options = settings.Get(settings::kDrawToFlashOptions);
    // A stored mode above kOldShapesHighlight is lowered to it, because the mode later indexes
    // kOldShapesModeNames.
    setup.oldShapesMode = static_cast<std::int8_t>(
        std::min<int>(settings.Get(settings::kDrawToFlashOldShapesMode), kOldShapesHighlight));
    setup.useFirstUnused = remembered.useFirstUnused;
    setup.transferLayer = remembered.drawnPadsTransferLayer;
    setup.newLayerText = remembered.drawnPadsNewLayerText;
    setup.saveMilestone = remembered.drawnPadsSaveMilestone;
    return setup;
}

// Writes each field back to the store ReadDrawnPadsSetup takes it from; the two must stay in step
// or a value is lost between runs.
void StoreDrawnPadsSetup(const DRAWN_PADS_SETUP& setup, CAM_SETTINGS& settings,
                         REMEMBERED_OPTIONS& remembered) {
    settings.Set(settings::kDrawToFlashDCode, setup.dcode);
    settings.Set(settings::kDrawToFlashTolerance, setup.tolerance);
    settings.Set(settings::kDrawToFlashOptions, setup.options);
    settings.Set(settings::kDrawToFlashOldShapesMode,
                 static_cast<std::uint8_t>(setup.oldShapesMode));
    remembered.useFirstUnused = setup.useFirstUnused;
    remembered.drawnPadsTransferLayer = setup.transferLayer;
    remembered.drawnPadsNewLayerText = setup.newLayerText;
    remembered.drawnPadsSaveMilestone = setup.saveMilestone;
}

void RecordDrawnPadsSetupStatements(const DRAWN_PADS_SETUP& setup) {
    // The mode is used as an index without a check, so the setup must hold a valid one, as
    // ReadDrawnPadsSetup ensures at the upper end.
    FileService().RecordMacroStatementCode(
        kMacroDrawnPadsSetupOldShapes,
        {std::string(kOldShapesModeNames[setup.oldShapesMode]), setup.transferLayer});
    FileService().RecordMacroStatementCode(kMacroDrawnPadsOptions, {});
    FileService().RecordMacroStatementCode(kMacroDrawnPadsSetupDCode,
                                           {setup.dcode, setup.useFirstUnused ? 1 : 0});
}

// Writes what lies in the frame to a Gerber file, with the cursor as origin. Returns the number of
// elements written, summed over the kinds: -1 means the write failed and 0 means it succeeded but
// the frame held nothing to write. RecordDrawnPadShape relies on that difference to choose its
// error.
int StoreShapeFile(Job& job, const std::string& path, const lRECT& frame, lPOINT cursor) {
    const CurrentJobScope scope(job);
    const AreaFilterScope area(&frame, kAreaWhole);
    KindCounts counts{};
    const SIMPLE_GERBER_OPTIONS options{.quiet = true,
                                        .withHeader = true,
                                        .paintLevelsOnly = true,
                                        .insideAreaOnly = true,
                                        .origin = cursor};
    if (!WriteSimpleGerberFile(job, path, options, counts)) {
        return -1;
    }
    int written = 0;
    for (const auto count : counts) {
        written += static_cast<int>(count);
    }
    return written;
}

// Reads a shape file into the job without showing a result, passing the cursor as the origin just
// as StoreShapeFile does when writing.
bool LoadShapeFile(Job& job, const std::string& path, lPOINT cursor) {
    const CurrentJobScope scope(job);
    ImportRequest request{.path = path, .origin = cursor, .showResult = false, .quiet = true};
    return ReadDefaultGerber(request);
}

// Records the shape in the frame and searches for it at once. When adding to the library, a free
// entry is taken, the search covers the current layer in highlight mode, and the shape file is
// kept. Otherwise entry 0 is borrowed for one run with the caller's layers and mode, and its old
// shape is put back afterwards. The setup is stored in both cases.
bool RecordDrawnPadShape(Job& job, const DRAWN_PAD_RECORDING& recording) {
    const CurrentJobScope scope(job);
    // Adding to the library uses the current layer and no destination, so these two layer
    // statements would have nothing to say there.
    if (!recording.addToLibrary) {
        FileService().RecordMacroStatementCode(kMacroChosenLayers, {});
        FileService().RecordMacroStatementCode(kMacroToolsDestinationLayer, {});
    }
    FileService().RecordMacroStatementCode(
        kMacroDrawnPads, {0, recording.addToLibrary ? 1 : 0, recording.clearDestination ? 1 : 0});
    SHAPE_LIBRARY& library = DrawnPadsLibrary();
    // Without adding, position 0 is used below, so the library needs at least one entry.
    if (library.empty()) {
        AppendLibraryEntry(library);
    }
    DRAWN_PADS_SETUP setup = ReadDrawnPadsSetup(CamSettings(), RememberedOptions());
    std::size_t position = 0;
    SET_OF_SMALL_INTS layers = recording.layers;
    if (recording.addToLibrary) {
        // The first entry without an old shape is reused before the library grows.
        const auto free = std::find_if(library.begin(), library.end(),
                                       [](const LIBRARY_ENTRY& e) { return e.oldShape.empty(); });
        position = free != library.end() ? static_cast<std::size_t>(free - library.begin())
                                         : AppendLibraryEntry(library);
        setup.oldShapesMode = kOldShapesHighlight;
        // The D-code text follows from the entry's position: position 3 with a setting of 500
        // gives "D503". NewShapeDCode is not called in this case, since the mode is now highlight.
        library[position].newShape = DCodeText(static_cast<std::int32_t>(position) +
                                               CamSettings().Get(settings::kToolsNewDCode));
        layers = SET_OF_SMALL_INTS{};
        layers.Set(CurrentLayer(), true);
        SetPickedLayers(layers);
    } else {
        // Layer 0 is spelled "All", which LayerOfLayerText turns back into 0 when the run is
        // built.
        setup.newLayerText = recording.firstDestinationLayer == 0
                                 ? std::string("All")
                                 : std::to_string(recording.firstDestinationLayer);
    }
    StoreDrawnPadsSetup(setup, CamSettings(), RememberedOptions());
    // Taken only after a possible append, as growing the library could move its entries.
    LIBRARY_ENTRY& entry = library[position];
    if (setup.oldShapesMode != kOldShapesHighlight) {
        const std::int32_t number = NewShapeDCode(setup);
        if (number == 0) {
            return false;
        }
        entry.newShape = DCodeText(number);
    }
    const std::string keptOld = entry.oldShape;
    std::string temporary = MakeTempFileName("tmp");
    // Undoes the borrowing of the entry: its old shape text returns and the temporary file goes.
    // It returns false so that error paths can return it directly.
    const auto abandon = [&] {
        library[position].oldShape = keptOld;
        DeleteFileAndClear(temporary);
        return false;
    };
    if (temporary.empty()) {
        ReportError(kErrFileAccess, "create", "QXT.tmp");
        return false;
    }
    // The entry has to name the temporary file before the run, which works from the library
    // entries.
    entry.oldShape = temporary;
    const int written = StoreShapeFile(job, temporary, recording.frame, recording.cursor);
    // An empty frame gets its own error here; for -1 no message is added. A file without elements
    // gives nothing to search for, so both cases stop.
    if (written <= 0) {
        if (written == 0) {
            ReportError(kErrNoShapeInFrame, CurrentLayer());
        }
        return abandon();
    }
    // Leaves exactly one entry active, so the run looks for the recorded shape alone. The other
    // entries stay inactive afterwards.
    for (std::size_t i = 0; i < library.size(); ++i) {
        library[i].active = i == position;
    }
    LIBRARY_RUN run = RunOfSetup(setup, layers);
    run.setNewDimensions = recording.setNewDimensions;
    run.clearDestination = recording.clearDestination;
    run.frameModel = true;
    LIBRARY_RUN_RESULT result;
    if (!RunLibrary(run, recording.frame, result)) {
        return abandon();
    }
    if (!recording.addToLibrary) {
        // The model's centre is an offset from the cursor, the origin the shape was written with,
        // so the sum is its place on the board.
        BoardViewService().ShowPoint(recording.cursor + result.modelCentre);
        StatusMessage("%d found in %s", result.found, FormatLayerSetText(layers, false));
        // The clean-up is the same as after an error, but the search succeeded, so its false is
        // turned into true.
        return !abandon();
    }
    const std::string kept = KeepRecordedShape(temporary, result.fitted);
    if (kept.empty()) {
        return abandon();
    }
    // The entry is switched to the kept file before the temporary one is deleted, so it never
    // names a missing file.
    library[position].oldShape = kept;
    DeleteFileAndClear(temporary);
    InfoBox("%d found. Recorded as shape %s", result.found, kept);
    return true;
}

// Runs the active entries over the given layers within the frame. No new D-code is chosen here,
// because each entry carries its own new shape text. An empty library is refused before any macro
// statement is recorded.
bool ConvertDrawnPadsFromLibrary(const SET_OF_SMALL_INTS& layers, const lRECT& frame) {
    SHAPE_LIBRARY& library = DrawnPadsLibrary();
    if (library.empty()) {
        ErrorBox("No entries in library");
        return false;
    }
    FileService().RecordMacroStatementCode(kMacroAddToDrawnPadsLibrary, {std::string()});
    // One statement per active entry, old and new shape joined by a comma, so the macro holds the
    // library content the run used. Inactive entries are left out.
    for (const LIBRARY_ENTRY& entry : library) {
        if (entry.active) {
            FileService().RecordMacroStatementCode(kMacroAddToDrawnPadsLibrary,
                                                   {entry.oldShape + ", " + entry.newShape});
        }
    }
    FileService().RecordMacroStatementCode(kMacroChosenLayers, {});
    FileService().RecordMacroStatementCode(kMacroDrawnPadsFromLibrary, {});
    const DRAWN_PADS_SETUP setup = ReadDrawnPadsSetup(CamSettings(), RememberedOptions());
    LIBRARY_RUN run = RunOfSetup(setup, layers);
    run.setNewDimensions = (setup.options & kLibrarySetDimensions) != 0;
    run.clearDestination = (setup.options & kLibraryClearDestination) != 0;
    LIBRARY_RUN_RESULT result;
    if (!RunLibrary(run, frame, result)) {
        return false;
    }
    StatusMessage("%d found in %s", result.found, FormatLayerSetText(layers, false));
    return true;
}

// Writes the library, the shared setup fields and the layer mode to one file. The D-code, the
// first-unused choice and the milestone choice are not part of it.
bool SaveDrawnPadsParameters(const std::string& path) {
    const DRAWN_PADS_SETUP setup = ReadDrawnPadsSetup(CamSettings(), RememberedOptions());
    DRAWN_PADS_PARAMETERS parameters;
    parameters.library = DrawnPadsLibrary();
    parameters.options = setup.options;
    parameters.oldShapesMode = setup.oldShapesMode;
    parameters.transferLayer = setup.transferLayer;
    parameters.newLayerText = setup.newLayerText;
    parameters.tolerance = setup.tolerance;
    parameters.layerMode = AllLayersMode() ? std::string("All") : std::to_string(CurrentLayer());
    if (!platform::FileWriter().ReplaceFile(path, DrawnPadsParametersText(parameters))) {
        ReportError(kErrFileAccess, "write", path);
        return false;
    }
    StatusMessage("%s environment %s '%s'", kParametersKind, "saved to", path);
    return true;
}

bool LoadDrawnPadsParameters(const std::string& path) {
    const std::optional<std::string> text = ReadRegularFile(path);
    if (!text) {
        ReportError(kErrFileAccess, "read", path);
        return false;
    }
    std::string error;
    const std::optional<DRAWN_PADS_PARAMETERS> read =
        ParseDrawnPadsParameters(*text, UnitsPerDisplayUnit(), error);
    // Nothing has been changed up to here, so a file that cannot be parsed leaves the library and
    // setup as they were. The parser's own message is shown if it gave one, otherwise a general
    // syntax error naming the file.
    if (!read) {
        if (error.empty()) {
            ReportError(kErrSyntaxInFile, path);
        } else {
            ErrorBox("%s", error);
        }
        return false;
    }
    DrawnPadsLibrary() = read->library;
    // Starts from the current setup because the file has no D-code, first-unused or milestone
    // choice; storing a fresh setup would reset those three.
    DRAWN_PADS_SETUP setup = ReadDrawnPadsSetup(CamSettings(), RememberedOptions());
    setup.options = read->options;
    setup.oldShapesMode = read->oldShapesMode;
    setup.transferLayer = read->transferLayer;
    setup.newLayerText = read->newLayerText;
    setup.tolerance = read->tolerance;
    StoreDrawnPadsSetup(setup, CamSettings(), RememberedOptions());
    if (!read->layerMode.empty()) {
        const int layer = LayerOfLayerText(read->layerMode);
        // LayerOfLayerText gives 0 both for "All" and for a text without a usable number, so the
        // first letter decides. "All" turns all-layers mode on, "12" turns it off and selects
        // layer 12, and "0" changes nothing.
        if (layer == 0 && (read->layerMode.front() == 'A' || read->layerMode.front() == 'a')) {
            SetAllLayersMode(true);
        } else if (layer >= 1) {
            SetAllLayersMode(false);
            SetCurrentLayer(layer);
        }
    }
    StatusMessage("%s environment %s '%s'", kParametersKind, "loaded from", path);
    return true;
}

} // namespace kv
