/*
 * Carries out an export request for a set of layers. ExportLayers makes the job current, asks
 * about elements the view hides and hands the request to a one-time EXPORT_DRIVER. DPF and DXF go
 * whole to their own writers; for the other kinds the layers are grouped by output file name, and
 * each group is checked and then written as Gerber, NC or cutter HPGL. The first failure ends the
 * export, while the paths of files finished before it stay in the caller's list. The Gerber format
 * and the export run are shared by the groups, so a change made for one file must be undone before
 * the next.
 */
#include "io/drive/export_driver.hpp"

#include "board/edit/work_banks.hpp"
#include "board/job.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/board_database.hpp"
#include "board/store/board_storage.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/walks/board_walks.hpp"
#include "foundation/containers/small_int_set.hpp"
#include "foundation/element_banks.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/files/macro_statement_codes.hpp"
#include "foundation/files/paths.hpp"
#include "foundation/files/temp_area.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/text/format.hpp"
#include "foundation/text/strings.hpp"
#include "io/dpf/dpf_writer.hpp"
#include "io/drive/cutter_hpgl.hpp"
#include "io/drive/export_gerber_format.hpp"
#include "io/dxf/dxf_export.hpp"
#include "io/export/export_file.hpp"
#include "io/gerber/write/gbrjob_writer.hpp"
#include "io/gerber/write/gerber_layer_export.hpp"
#include "io/gerber/write/mda_writer.hpp"
#include "io/nc/nc_layer_export.hpp"
#include "io/nc/xnc_writer.hpp"
#include "io/open/job_naming.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kv {

namespace {

// The element kinds warning 11 names when the view hides them.
struct HIDDEN_KIND {
    std::uint8_t kind;
    const char* name;
};
constexpr HIDDEN_KIND kHiddenKinds[] = {
    {kFlash, "Pad"},
    {kStraight, "Trace"},
    {kRegionKind, "Polygon"},
};

// MDA merging paint and scratch: the layer whose file a file's header links
// as the next one, and that file's name; layer 0 for none.
struct MDA_NEXT {
    // Zero marks that there is no next file, which works because the layers linked here are
    // numbered from 1.
    int layer = 0;
    std::string fileName;
};

// The layers that go into one file.
struct OUTPUT_GROUP {
    // The name before TargetPath adds the folder and, for X2, the extension.
    std::string name;
    std::vector<int> layers;
    MDA_NEXT mergeNext;
};

// Extensions of NC files: a combined file named so takes the drill and rout
// layers as an NC program.
constexpr const char* kNCExtensions[] = {"drl", "drd", "dri", "exc", "nc",
                                         "ncd", "rou", "tap", "xnc"};

bool HasNCExtension(const std::string& name) {
    for (const char* extension : kNCExtensions) {
        if (HasExtension(name, extension)) {
            return true;
        }
    }
    return false;
}

SET_OF_SMALL_INTS LayerSet(const std::vector<int>& layers) {
    SET_OF_SMALL_INTS set;
    for (const int layer : layers) {
        set.Set(layer, true);
    }
    return set;
}

bool IsNegative(int layer) {
    return (LayerDesc(layer).cfg.state & kLayerNegative) != 0;
}

// Both banks are searched, because a step-and-repeat block may be selected or unselected.
bool HoldsStepRepeat(const SET_OF_SMALL_INTS& set) {
    const auto isBlock = [](REGION* region) { return region->kind == kStepRepeat; };
    return AnyRegionInBankLayers(kUnselectedBank, set, isBlock) ||
           AnyRegionInBankLayers(kSelectedBank, set, isBlock);
}

// Warning 11 for each kind the writers leave out because the view hides it,
// and for a hidden bank that holds elements of the layers; false after a No.
bool AcceptHiddenKinds(const std::vector<int>& layers) {
    for (const HIDDEN_KIND& hidden : kHiddenKinds) {
        // The question is asked only for a hidden kind, whether or not the layers hold such
        // elements; the first No ends the export before a file is written.
        if (!IsElementKindShown(hidden.kind) &&
            !AskWarning(kWarnKindNotOutput, kAskYesDefault, hidden.name)) {
            return false;
        }
    }
    const SET_OF_SMALL_INTS set = LayerSet(layers);
    const auto any = [](REGION*) { return true; };
    for (const auto& [bank, name] : {std::pair{kUnselectedBank, "Unselected element"},
                                     std::pair{kSelectedBank, "Selected element"}}) {
        // A hidden bank, unlike a hidden kind, is worth a question only when it holds something on
        // these layers, so the cheap test of the view comes before the walk.
        if (!IsBankShown(bank) && AnyRegionInBankLayers(bank, set, any) &&
            !AskWarning(kWarnKindNotOutput, kAskYesDefault, name)) {
            return false;
        }
    }
    return true;
}

// MDA's unique layer names: ".L<layer>" in place of the extension unless the
// name holds it already.
std::string UniqueMdaName(const std::string& name, int layer) {
    // For layer 3, "top.art" becomes "top.L3", while a name that already holds ".L3" is returned
    // as it is.
    const std::string mark = FormatString(".L%d", layer);
    if (name.find(mark) != std::string::npos) {
        return name;
    }
    return StripExtension(name) + mark;
}

// One object serves one export. It keeps references to the request, the options, the settings and
// the caller's list of written paths, so these must outlive it. The formats are its own copies,
// which the writing may change.
class EXPORT_DRIVER {
public:
    // A format given in the request wins over the one derived from the settings; this is how a
    // caller exports independently of what the user has set.
    EXPORT_DRIVER(Job& job, CAM_SETTINGS& settings, const EXPORT_OPTIONS& options,
                  const EXPORT_REQUEST& request, std::vector<std::string>& written)
        : job_(job), settings_(settings), options_(options), request_(request), written_(written),
          format_(
              request.gerberFormat.value_or(ExportGerberFormat(request.kind, settings, options))),
          ncFormat_(request.ncFormat.value_or(NCFormatOfSettings(settings))),
          ncSettings_(request.ncSettings.value_or(NCExportSettingsOf(settings))) {
        format_.quiet = request.quiet;
        run_.SetOverwriteConfirmed(request.overwrite);
    }

    bool Run();

private:
    bool LayerByLayer() const { return request_.fileName.empty(); }
    bool MakeGroups(std::vector<OUTPUT_GROUP>& groups) const;
    void PairMdaPaintAndScratch(std::vector<OUTPUT_GROUP>& groups) const;
    ExportKind FileKind(int layer) const;
    bool CheckGroup(const OUTPUT_GROUP& group, ExportKind kind) const;
    std::string TargetPath(const OUTPUT_GROUP& group, ExportKind kind) const;
    bool WriteGroup(const OUTPUT_GROUP& group);
    bool WriteGerberFile(EXPORT_RUN& run, const std::string& path, std::vector<int> layers,
                         const MDA_NEXT& mergeNext);
    bool WriteCutterFile(const std::string& path, const std::vector<int>& layers);
    bool WriteDialectHeader(GERBER_WRITER& writer, TEXT_CHANNEL& channel, std::vector<int>& layers,
                            const MDA_NEXT& mergeNext) const;
    bool WriteXncFiles(const std::string& path, const std::vector<int>& layers);
    bool WriteJobFile();
    bool WriteDpfFiles();
    bool WriteDxfFiles();

    Job& job_;
    CAM_SETTINGS& settings_;
    const EXPORT_OPTIONS& options_;
    const EXPORT_REQUEST& request_;
    std::vector<std::string>& written_;
    GERBER_FORMAT format_;
    NC_FORMAT ncFormat_;
    NC_EXPORT_SETTINGS ncSettings_;
    // Shared by the files written to their final places; the temporary Gerber file of a cutter
    // export has a run of its own.
    EXPORT_RUN run_;
    // The Gerber files of a V2 export, by their first layer, for the job file.
    std::map<int, std::string> gerberFiles_;
};

// Sorts the layers into output files. A request with a file name gives one group with all its
// layers; otherwise each layer's own file name decides. False when a layer has no name or the user
// declines shared names, in both cases before anything is written.
bool EXPORT_DRIVER::MakeGroups(std::vector<OUTPUT_GROUP>& groups) const {
    if (!LayerByLayer()) {
        groups.push_back({request_.fileName, request_.layers, {}});
        return true;
    }
    // Both option bits must be set, and a single layer needs no mark to tell it from others.
    const bool uniqueMda =
        request_.kind == kExportMda && request_.layers.size() > 1 &&
        (settings_.Get(settings::kMdaOptions) & (kMdaUniqueLayerNames | kMdaMergePaintScratch)) ==
            (kMdaUniqueLayerNames | kMdaMergePaintScratch);
    std::map<std::string, std::size_t> byName;
    bool shared = false;
    for (const int layer : request_.layers) {
        std::string name = GetLayerFileName(layer);
        if (name.empty()) {
            ReportError(kErrLayerWithoutName, layer);
            return false;
        }
        if (uniqueMda) {
            name = UniqueMdaName(name, layer);
        }
        // The name a file gets decides the group: names that differ only in
        // their folder part or their case go into one file.
        name = SafeLayerFileName(name, layer);
        // The map gives the index of the group that first used the name. With "Top.gbr" on layer 1
        // and "TOP.GBR" on layer 4, the second emplace adds nothing and layer 4 joins group 0. The
        // lower-case form is only the key; the file keeps the first spelling.
        const auto [found, added] = byName.emplace(ToLowerBytes(name), groups.size());
        if (added) {
            groups.push_back({name, {layer}, {}});
        } else {
            groups[found->second].layers.push_back(layer);
            shared = true;
        }
    }
    // Asked once at the end, however many layers share a name.
    return !shared || AskWarning(kWarnSameLayerNames, kAskYesDefault);
}

// Merging paint and scratch, each layer's file names the next picked
// layer's file in its header, pair by pair: the first layer of a pair links
// the second.
void EXPORT_DRIVER::PairMdaPaintAndScratch(std::vector<OUTPUT_GROUP>& groups) const {
    if (request_.kind != kExportMda || !LayerByLayer() ||
        (settings_.Get(settings::kMdaOptions) & kMdaMergePaintScratch) == 0) {
        return;
    }
    // Five groups give the links 0 to 1 and 2 to 3, and the last stays without one. Comparing i +
    // 1 with the size, rather than i with size - 1, also keeps an empty list from wrapping around.
    for (std::size_t i = 0; i + 1 < groups.size(); i += 2) {
        groups[i].mergeNext = {groups[i + 1].layers.front(), groups[i + 1].name};
    }
}

// Decides the language of the file for one layer. It may differ from the requested kind: drill and
// rout layers can become NC programs inside another export. CheckGroup calls it for each layer, so
// the answer must depend on the layer and the request alone.
ExportKind EXPORT_DRIVER::FileKind(int layer) const {
    if (request_.kind == kExportNC) {
        return kExportNC;
    }
    // An explicit choice in the request, including false, beats the setting.
    const bool drillAsNC =
        request_.drillLayersAsNC.value_or(settings_.Get(settings::kDrillLayersAsNC) != 0);
    // In a combined file the name decides: "board.drl" takes drill layers as NC, while "board.gbr"
    // keeps them in the requested kind.
    const bool ncFile = LayerByLayer() || HasNCExtension(request_.fileName);
    const bool asNC = ncFile && drillAsNC && IsDrillOrRoutLayer(layer);
    return asNC ? kExportNC : request_.kind;
}

// One file has one language and, for some kinds, one polarity. The kind passed in is that of the
// first layer, and the other layers are measured against it. Files linked by mergeNext are not in
// the group's list, so a paint and scratch pair may differ in polarity.
bool EXPORT_DRIVER::CheckGroup(const OUTPUT_GROUP& group, ExportKind kind) const {
    const bool firstNegative = IsNegative(group.layers.front());
    for (const int layer : group.layers) {
        // This happens, for example, when a drill layer going out as NC shares its file name with
        // a layer going out as Gerber.
        if (FileKind(layer) != kind) {
            ReportError(kErrOutputLanguageClash, layer);
            return false;
        }
        if (IsNegative(layer) == firstNegative) {
            continue;
        }
        if (kind == kExportGerberExtended || kind == kExportGerberX2) {
            ReportError(kErrPolarityMerge);
            return false;
        }
        if (kind == kExportMda) {
            ReportError(kErrMdaPolaritySwitch);
            return false;
        }
    }
    // Mixed polarity passes here for the remaining kinds, such as NC and cutter.
    return true;
}

std::string EXPORT_DRIVER::TargetPath(const OUTPUT_GROUP& group, ExportKind kind) const {
    std::string name = group.name;
    // The extension is added, not replaced: "top.art" becomes "top.art.gbr". The test uses the
    // file's own kind, so an NC file of an X2 export keeps its name.
    if (kind == kExportGerberX2 && !HasExtension(name, "gbr")) {
        name += ".gbr";
    }
    // A combined file with an absolute path, or without a folder, is used as named. Reading
    // front() is sound because a combined name is not empty; per-layer names go below the folder
    // without exception.
    if (!LayerByLayer() && (name.front() == '/' || request_.folder.empty())) {
        return name;
    }
    return request_.folder + "/" + name;
}

// Writes what precedes the layer data in the format's dialect. Only the MDA header can fail. The
// layer list is passed by reference because that header needs the linked layer in second place for
// a while.
bool EXPORT_DRIVER::WriteDialectHeader(GERBER_WRITER& writer, TEXT_CHANNEL& channel,
                                       std::vector<int>& layers, const MDA_NEXT& mergeNext) const {
    switch (format_.dialect) {
    case kBasicGerber:
        return true;
    case kMdaAutoplot: {
        WriteOutputByHeader(channel, "*G04 %s*");
        MDA_WRITER mda(writer, channel, settings_.Get(settings::kMdaOptions));
        // The header links the second layer and takes it out of the list
        // again.
        MDA_JOB_PLACE place;
        if (mergeNext.layer != 0) {
            layers.insert(layers.begin() + 1, mergeNext.layer);
            place.nextFileName = mergeNext.fileName;
        }
        return mda.WriteMDAAutoplot(layers, MdaFormatWord(format_), place);
    }
    default:
        writer.WriteGerberHeader(layers);
        return true;
    }
}

// Takes the layers by value, since the header step may change the list while the group must stay
// as it is.
bool EXPORT_DRIVER::WriteGerberFile(EXPORT_RUN& run, const std::string& path,
                                    std::vector<int> layers, const MDA_NEXT& mergeNext) {
    // Polygons with holes are cut open where %SR blocks cannot keep them.
    const std::uint8_t flags = format_.outputFlags;
    // The flag has to be set before the writer is built from format_ below.
    if (HoldsStepRepeat(LayerSet(layers))) {
        format_.outputFlags |= kOutCutInHoles;
    }
    EXPORT_FILE file;
    bool done = false;
    RunGuarded([&] {
        GERBER_WRITER writer(job_, format_, file.Channel());
        writer.SetFileName(path);
        writer.Formatter().SetOrigin(request_.origin);
        // The order matters: the character coding is checked before the target is opened, and the
        // header can only be written to an open file. A failure at any step returns with done
        // still false.
        if (!writer.CheckCharacterCoding() || !file.OpenExportFile(run, path, format_.coding) ||
            !WriteDialectHeader(writer, file.Channel(), layers, mergeNext)) {
            return;
        }
        writer.WriteGerberLayers(layers);
        writer.WriteGerberEnd();
        done = file.FinishExportFile();
    });
    // The flags belong to this file alone; left set, they would cut holes open in later files
    // without step-and-repeat blocks. An early return from the guarded block still passes here.
    format_.outputFlags = flags;
    return done;
}

// The layers as Gerber in a private temporary file, which is removed on every
// path, then converted to HPGL.
bool EXPORT_DRIVER::WriteCutterFile(const std::string& path, const std::vector<int>& layers) {
    CTempFileName temporary("gbr");
    const TEMPORARY_REMOVAL removal{temporary.Name()};
    if (temporary.Name().empty()) {
        return false;
    }
    // Overwriting is confirmed for the temporary file only; run_ still carries the request's own
    // choice to the HPGL file.
    EXPORT_RUN replace;
    replace.SetOverwriteConfirmed(true);
    return WriteGerberFile(replace, temporary.Name(), layers, {}) &&
           OutputCutterHPGLFile(temporary.Name(), path, options_.cutterPadMode, run_);
}

bool EXPORT_DRIVER::WriteXncFiles(const std::string& path, const std::vector<int>& layers) {
    for (const int layer : layers) {
        bool done = false;
        // The XNC writer is handed the list of written paths itself, so WriteGroup must not append
        // the path again.
        RunGuarded([&] { done = WriteLayerAsXNC(job_, path, layer, written_); });
        if (!done) {
            return false;
        }
    }
    return true;
}

bool EXPORT_DRIVER::WriteGroup(const OUTPUT_GROUP& group) {
    // The first layer stands for the group until CheckGroup has confirmed that the others agree.
    const ExportKind kind = FileKind(group.layers.front());
    if (!CheckGroup(group, kind)) {
        return false;
    }
    const std::string path = TargetPath(group, kind);
    // Within an X2 export, drill layers in the Excellon dialect go out as XNC, layer by layer;
    // other dialects take the ordinary NC writer below.
    if (kind == kExportNC && request_.kind == kExportGerberX2 &&
        ncFormat_.dialect == NC_FORMAT::kDialectExcellon) {
        return WriteXncFiles(path, group.layers);
    }
    if (kind == kExportNC) {
        const bool done = WriteNCProgramFile(ncFormat_, ncSettings_, run_, path,
                                             LayerSet(group.layers), request_.origin);
        // Changes the NC writer made to the format go back to the settings only if the format came
        // from there; one supplied by the request must not alter what the user has set. This
        // happens before the result is tested, so after a failed write too.
        if (!request_.ncFormat) {
            StoreNCWriterChanges(ncFormat_, settings_);
        }
        if (!done) {
            return false;
        }
    } else if (kind == kExportCutter) {
        if (!WriteCutterFile(path, group.layers)) {
            return false;
        }
    } else {
        if (!WriteGerberFile(run_, path, group.layers, group.mergeNext)) {
            return false;
        }
        // Only the Gerber branch fills this map, so NC files stay out of the job file. The bare
        // file name is stored, without the folder.
        gerberFiles_.emplace(group.layers.front(), GetLastPathComponent(path));
    }
    written_.push_back(path);
    return true;
}

bool EXPORT_DRIVER::WriteJobFile() {
    const std::string path = request_.folder + "/" + ExportJobFileStem() + ".gbrjob";
    bool done = false;
    RunGuarded([&] { done = WriteGerberJobFile(run_, path, gerberFiles_); });
    if (done) {
        written_.push_back(path);
    }
    return done;
}

// An empty file name in the request becomes an empty path, which asks the DPF writer for one file
// per layer name. The writer appends the paths itself.
bool EXPORT_DRIVER::WriteDpfFiles() {
    const DPF_REQUEST dpf{.layers = request_.layers,
                          .folder = request_.folder,
                          .path = request_.fileName,
                          .unit = settings_.Get(settings::kDpfUnits),
                          .options = settings_.Get(settings::kDpfOptions)};
    if (!ExportDPF(run_, dpf, written_)) {
        return false;
    }
    if (!request_.quiet && !written_.empty()) {
        SetStatusText("Last file written: " + written_.back());
    }
    return true;
}

bool EXPORT_DRIVER::WriteDxfFiles() {
    // The settings supply the drawing options; the path and folder come from the request and
    // replace whatever the settings gave.
    DXF_EXPORT_OPTIONS options = DxfExportOptionsFromSettings(settings_);
    options.path = request_.fileName;
    options.folder = request_.folder;
    if (!ExportDXF(run_, request_.layers, options, written_)) {
        return false;
    }
    if (!request_.quiet && !written_.empty()) {
        SetStatusText("Last file written: " + written_.back());
    }
    return true;
}

// Runs the export in order: own writers for DPF and DXF, then grouping, pairing, deselecting,
// writing and the job file. Grouping comes first so that a missing layer name or a No leaves the
// selection untouched.
bool EXPORT_DRIVER::Run() {
    if (request_.kind == kExportDpf) {
        return WriteDpfFiles();
    }
    if (request_.kind == kExportDxf) {
        return WriteDxfFiles();
    }
    std::vector<OUTPUT_GROUP> groups;
    if (!MakeGroups(groups)) {
        return false;
    }
    PairMdaPaintAndScratch(groups);
    // Selected elements are written as unselected ones.
    if ((request_.kind == kExportGerberExtended || request_.kind == kExportGerberX2) &&
        IsBankShown(kSelectedBank)) {
        // This changes the job itself, and the selection is not restored after the export.
        DeselectAll();
    }
    // Each group is checked just before it is written, so a clash in a later group shows up after
    // earlier files are already complete.
    for (const OUTPUT_GROUP& group : groups) {
        if (!WriteGroup(group)) {
            return false;
        }
    }
    // The job file describes a set of per-layer Gerber files, so there is none for a combined
    // file, nor when every layer went out as NC.
    if (request_.kind == kExportGerberX2 && LayerByLayer() && !gerberFiles_.empty() &&
        !WriteJobFile()) {
        return false;
    }
    if (!request_.quiet && !written_.empty()) {
        SetStatusText("Last file written: " + written_.back());
    }
    return true;
}

} // namespace

std::string ExportJobFileStem() {
    std::string name = SafeLayerFileName(GetImportFileName(), 0);
    const std::size_t dot = name.rfind('.');
    // A dot in first place is part of the name, not the start of an extension: "board.gbr" gives
    // "board", but ".board" stays whole.
    if (dot != std::string::npos && dot > 0) {
        name.erase(dot);
    }
    // "layer0" is treated as the substitute for an unusable name on layer 0 and becomes "job"; an
    // import file whose stem is "layer0" gets the same result.
    return name == "layer0" ? "job" : name;
}

bool ExportLayers(Job& job, CAM_SETTINGS& settings, const EXPORT_OPTIONS& options,
                  const EXPORT_REQUEST& request, std::vector<std::string>& written) {
    // The job must be current before the hidden elements are checked, because the walks over the
    // banks take no job argument.
    const CurrentJobScope jobScope(job);
    if (!AcceptHiddenKinds(request.layers)) {
        return false;
    }
    const CWarningsScope warnings;
    // Recorded only after the user has accepted the hidden elements, but before the export has
    // succeeded.
    FileService().RecordMacroStatementCode(kMacroExport, {request.fileName, request.kind});
    return EXPORT_DRIVER(job, settings, options, request, written).Run();
}

// Builds a request that asks nothing and ignores the user's output settings: the format is fixed,
// overwriting is confirmed and messages are quiet. Without a file name each layer goes to its own
// file. It reads the current job, so that job must be set before the call.
EXPORT_REQUEST DatabaseGerberRequest(const std::string& folder, bool x2) {
    EXPORT_REQUEST request;
    request.kind = x2 ? kExportGerberX2 : kExportGerberExtended;
    request.folder = folder;
    for (int layer = 1; layer <= HighestUsedLayer(); ++layer) {
        if (LayerHasData(layer)) {
            request.layers.push_back(layer);
        }
    }
    request.quiet = true;
    request.overwrite = true;
    request.gerberFormat = DatabaseGerberFormat(x2);
    // Set explicitly, because an empty value would fall back to the setting and could turn drill
    // layers into NC files.
    request.drillLayersAsNC = false;
    return request;
}

bool ExportGerberLayers(Job& job, const std::string& folder, bool x2,
                        std::vector<std::string>& written) {
    // ExportLayers sets the current job too, but the request is built before that call and looks
    // up the used layers in the current job.
    const CurrentJobScope jobScope(job);
    return ExportLayers(job, CamSettings(), ExportOptions(), DatabaseGerberRequest(folder, x2),
                        written);
}

} // namespace kv
