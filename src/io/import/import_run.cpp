/*
 * Carries out an import run: builds a list of files, picks a layer for each and hands it to the
 * reader of its kind, stopping at the first failure. RunImport makes the list from one path or a
 * layer set, and ReadImportEntry reads the entry at the current index; kinds that ImportWholeFile
 * handles finish before a list exists. During a read, GerberM02Callback and OpenImportRegion steer
 * the layer changes. They all share the job's IMPORT_CONTEXT, above all importLayer and
 * firstFileMarker, so the sink and context are reset before the first entry.
 */
#include "io/import/import_run.hpp"

#include "board/dcodes/import_dcodes.hpp"
#include "board/dcodes/transcoding.hpp"
#include "board/edit/undo.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/job.hpp"
#include "board/store/board_database.hpp"
#include "foundation/element_banks.hpp"
#include "foundation/files/paths.hpp"
#include "foundation/files/temp_area.hpp"
#include "foundation/reporting/busy_scope.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "foundation/text/keywords.hpp"
#include "io/gerber/read/gerber_reader.hpp"
#include "io/import/import_context.hpp"
#include "io/import/import_layers.hpp"
#include "io/import/import_readers.hpp"
#include "io/import/import_request.hpp"
#include "io/import/import_result.hpp"
#include "io/import/import_services.hpp"
#include "io/import/import_sink.hpp"
#include "io/open/aperture_files.hpp"
#include "io/open/job_naming.hpp"
#include "io/open/pdf_pages.hpp"
#include "job/settings/cam_settings.hpp"

#include <optional>
#include <string>
#include <utility>

namespace kv {

namespace {

// D-code marks that belong to one file's read.
constexpr std::uint32_t kPerFileDCodeMarks = 0x002 | 0x020 | 0x100 | 0x200;

// Data after M02.
enum DataAfterM02 : std::int32_t {
    // GerberM02Callback only sets a marker for this; the layer changes when OpenImportRegion is
    // next called, so data that files no element takes up no layer.
    kM02NewLayer = 0,
    kM02SameLayer = 1,
    kM02Discard = 2,
};

// Elements still queued from an earlier read are dropped, not filed. The current REGION is cleared
// too, so that OpenImportRegion cannot match one from an earlier run and add to it.
void ResetSinkForRun(std::int8_t marker) {
    IMPORT_CONTEXT& context = ImportContext();
    ResetImportSink();
    Board().currentElement = ELEMENT_REC{};
    Board().currentDbp = DBP{nullptr, nullptr};
    context.firstFileMarker = marker;
    ResetImportAttributes(context.kind == ImportKind::kDpf);
    SetImportComponentName({});
    SetImportComponentPin({});
    // Comment records are honoured only by the reader that installs their
    // handler for its own read.
    SetGerberCommentHandler({});
}

void MakeCurrentFile(const IMPORT_FILE& entry) {
    IMPORT_CONTEXT& context = ImportContext();
    context.file = IMPORT_FILE_RECORD{};
    context.file.fileName = entry.path;
    context.file.openMode = static_cast<std::uint32_t>(entry.kind);
    context.displayName.clear();
}

// The layer is remembered before it is prepared, so that a file that fails
// before it filed anything leaves the layer's name and type as they were.
void PrepareEntryLayer(IMPORT_FILE& entry) {
    // BuildOneFileList may have remembered this layer already, before it applied the entry's
    // description. Remembering it again would save the applied name and type as the ones
    // RestoreEmptiedLayer puts back.
    if (entry.layerReadInto != CurrentLayer()) {
        RememberLayerDescription(entry, CurrentLayer());
    }
    PrepareImportLayer();
}

// Jumps to the entry's target only if that is higher. With the import layer at 1 and a target of
// 3, the import layer becomes 3; if an earlier file has already reached layer 3 or beyond,
// AdvanceImportLayerIfUsed decides instead. On false the entry is not read.
bool ChooseEntryLayer(IMPORT_FILE& entry) {
    const IMPORT_CONTEXT& context = ImportContext();
    if (context.importLayer < entry.targetLayer) {
        if (!SetImportLayer(entry.targetLayer)) {
            return false;
        }
        PrepareEntryLayer(entry);
        return true;
    }
    if (context.firstFileMarker == kFirstFileOfRun) {
        PrepareEntryLayer(entry);
        return true;
    }
    return AdvanceImportLayerIfUsed();
}

// Every page that translates is read as Gerber; at least one must, and every
// page read must succeed.
bool ReadPdfPages(const std::string& path, const ImportRequest& run) {
    WorkingStatus("Reading PDF file '%s'", path);
    const std::string pdf = BuildPath(path);
    const int pages = PdfPageCount(pdf);
    bool anyRead = false;
    for (int page = 0; page < pages; ++page) {
        std::string target = MakeTempFileName("tmp");
        // A page that does not translate is skipped without failing the file: if only the second
        // of three pages fails to translate, the other two are read and the result can still be
        // true. A PDF with no pages gives false.
        const bool translated = TranslatePdfPage(pdf, target, page);
        bool ok = true;
        if (translated) {
            IMPORT_CONTEXT& context = ImportContext();
            context.file = IMPORT_FILE_RECORD{};
            context.file.fileName = target;
            context.file.openMode = static_cast<std::uint32_t>(ImportKind::kPdf);
            context.displayName = pdf;
            ImportRequest pageFile = run;
            pageFile.path = target;
            // In a one-file run these are the PDF's own bytes and guess, which do not describe the
            // translated page.
            pageFile.bytes.reset();
            pageFile.guess.reset();
            ok = ReadDefaultGerber(std::move(pageFile));
            anyRead = true;
        }
        DeleteFileAndClear(target);
        if (!ok) {
            return false;
        }
    }
    return anyRead;
}

// A layer file of an ODB++ import: Gerber data with the standard
// interpretation, shown under the entry's path.
bool ReadOdbLayerFile(const IMPORT_FILE& entry, const ImportRequest& request) {
    if (!AdvanceImportLayerIfUsed()) {
        return false;
    }
    ImportContext().displayName = entry.path;
    ImportRequest layerFile = request;
    layerFile.startLayer = ImportContext().importLayer;
    return ReadDefaultGerber(std::move(layerFile));
}

bool ReadEntryByKind(IMPORT_FILE& entry, ImportRequest& request) {
    const IMPORT_CONTEXT& context = ImportContext();
    switch (entry.kind) {
    case ImportKind::kGerber:
        // The aperture list is converted before the reader meets the D-codes that use it; if that
        // fails, the Gerber data is not read.
        if ((context.format.flags & kImportAutoloadApertures) != 0 &&
            !ConvertApertureList({}, entry.path, nullptr,
                                 (context.format.flags & kImportAutotranscode) != 0)) {
            return false;
        }
        return ReadWithImportReader(ImportKind::kGerber, request);
    case ImportKind::kDrillRout:
        SetDrillLayerTypeIfNot(context.importLayer);
        entry.layerType = LayerDesc(context.importLayer).cfg.type;
        if (!PathExists(entry.path)) {
            ReportReadError(entry.path);
            return false;
        }
        return ReadWithImportReader(ImportKind::kDrillRout, request);
    case ImportKind::kHpgl:
    case ImportKind::kDpf:
    case ImportKind::kBitmap:
    case ImportKind::kDxf:
        return ReadWithImportReader(entry.kind, request);
    case ImportKind::kPdf:
        return ReadPdfPages(entry.path, request);
    default:
        ReportError(kErrUnknownFileKind, entry.path);
        return false;
    }
}

// Runs after each entry, read or failed. Zero in layerReadInto means no layer was remembered, and
// a layer with data keeps its new description.
void RestoreEmptiedLayer(const IMPORT_FILE& entry) {
    if (entry.layerReadInto == 0 || LayerHasData(entry.layerReadInto)) {
        return;
    }
    LYDESC& desc = WritableLayerDesc(entry.layerReadInto);
    desc.name = entry.savedName;
    desc.color = entry.savedColor;
    desc.cfg.state = entry.savedFlags;
    desc.cfg.bnum = entry.savedBoardLayer;
    desc.cfg.type = entry.savedType;
}

void BuildOneFileList(const std::string& path) {
    IMPORT_CONTEXT& context = ImportContext();
    context.list.push_back(MakeImportFileFromPath(path, context.kind));
    context.entryIndex = 0;
    // A layer that already holds data keeps its description. On an empty one the old description
    // is saved first, because applying the entry's replaces it.
    if (!LayerHasData(context.importLayer)) {
        RememberLayerDescription(context.list.back(), context.importLayer);
        ApplyEntryLayerDescription(context.list.back());
    }
}

void BuildLayerSetList(const SET_OF_SMALL_INTS& layerSet) {
    IMPORT_CONTEXT& context = ImportContext();
    // Starting at layer 1 lets ChooseEntryLayer climb to the entries' targets, as it jumps only to
    // a higher one.
    SetImportLayer(1);
    layerSet.ForEach([&context](int layer) {
        IMPORT_FILE entry = MakeImportFileFromLayer(layer);
        // Only the last entry is compared, ignoring case, so neighbouring layers that give the
        // same file make one entry: a.gbr, A.GBR, b.gbr gives two.
        if (context.list.empty() || !EqualNoCase(context.list.back().path, entry.path)) {
            context.list.push_back(std::move(entry));
        }
    });
}

// The one-file kinds that other libraries import whole; nothing when the
// kind goes through the list.
std::optional<bool> ImportWholeFile(const std::string& path, bool showResult) {
    const ImportKind kind = ImportContext().kind;
    if (kind == ImportKind::kOdb) {
        AdoptFileAsJobName(path);
        if (CamSettings().Get(settings::kLegacyOdbImport) != 0) {
            // Declining the question counts as success: nothing is read and no failure is
            // reported.
            if (!AskAreYouSure("You are using the obsolete legacy import")) {
                return true;
            }
            ErrorBox("The legacy ODB++ import is not available");
            return ReportImportResult(false, showResult, {});
        }
        const bool ok = ImportWithFileImporter(FileImporter::kOdbNeutral, path, CurrentLayer());
        if (ok) {
            ImportShellService().PostJobTitleUpdate(GetImportFileName());
        }
        return ReportImportResult(ok, showResult, GetFileNamePart(path));
    }
    if (kind == ImportKind::kIpc2581) {
        if (!ImportWithFileImporter(FileImporter::kIpc2581, path, CurrentLayer())) {
            return ReportImportResult(false, showResult, {});
        }
        StatusMessage("Imported %s", path);
        AfterImportRefresh();
        ImportShellService().RefreshNetsBar();
        ImportShellService().PostJobTitleUpdate(GetImportFileName());
        return true;
    }
    return std::nullopt;
}

// The request an entry is read with: the run's, for the entry's file. The
// bytes and the guess of a one-file run are that file's.
ImportRequest EntryRequest(const ImportRequest& run, const IMPORT_FILE& entry) {
    ImportRequest request = run;
    request.path = entry.path;
    request.layers = nullptr;
    if (run.layers != nullptr) {
        request.bytes.reset();
        request.guess.reset();
    }
    return request;
}

} // namespace

bool ReadImportEntry(const ImportRequest& run) {
    IMPORT_CONTEXT& context = ImportContext();
    IMPORT_FILE& entry = context.list[context.entryIndex];
    BoardDCodes().ClearDCodeFlagBits(kPerFileDCodeMarks);
    BeginTranscodeReport(ImportTranscoding(), GetFolderPart(entry.path));
    MakeCurrentFile(entry);
    ImportRequest request = EntryRequest(run, entry);
    // Stays false unless the read returns, so a read ended by an exception, as from AbortImport,
    // counts as failed. The steps after the guard are for failed entries too.
    bool ok = false;
    RunGuarded([&entry, &request, &ok] {
        if (entry.kind == ImportKind::kOdb) {
            ok = ReadOdbLayerFile(entry, request);
        } else {
            ok = ChooseEntryLayer(entry) && ReadEntryByKind(entry, request);
        }
    });
    RestoreEmptiedLayer(entry);
    // Aliases of clashing D-codes share a number while the file is read; each
    // gets one of its own before anything else can see the table.
    RenumberAllGroups(ImportTranscoding());
    EndTranscodeReport(ImportTranscoding());
    return ok;
}

// Works on its own copy of the request, so the new offset stays out of the caller's. An origin of
// (100, 50) gives an offset of 100 and 50.
bool ReadDefaultGerber(ImportRequest request) {
    IMPORT_CONTEXT& context = ImportContext();
    const IMPORT_FORMAT saved = context.format;
    LoadCurrentImportFormat(true);
    // Translated pages and ODB++ layers stay where their files put them: the
    // offset takes the placement's origin back.
    request.offset =
        FILE_OFFSET{static_cast<double>(request.origin.x), static_cast<double>(request.origin.y)};
    const bool ok = ReadWithImportReader(ImportKind::kGerber, request);
    context.format = saved;
    return ok;
}

// Whatever the setting, the layer is shown and the net and component attributes are cleared, so
// data after the M02 does not inherit them.
bool GerberM02Callback() {
    IMPORT_CONTEXT& context = ImportContext();
    SetLayerFlagBits(context.importLayer, true, kLayerVisible);
    ImportShellService().ShowLayer(context.importLayer);
    ClearImportNet();
    SetImportComponentName({});
    SetImportComponentPin({});
    switch (context.format.dataAfterM02) {
    case kM02NewLayer:
        context.firstFileMarker = kNextRegionOnNewLayer;
        return false;
    case kM02Discard:
        return true;
    default:
        return false;
    }
}

// The sub-layer level is reset as well: OpenImportRegion leaves its last polarity there, and a
// stale level would make it misjudge the next read's first request.
void ResetImportState(std::int8_t marker) {
    ResetSinkForRun(marker);
    IMPORT_CONTEXT& context = ImportContext();
    context.importLayer = CurrentLayer();
    context.sublayerLevel = kNoImportSublayer;
}

bool RunImport(Job& job, const ImportRequest& request) {
    const CurrentJobScope jobScope(job);
    const CBusyWorkingScope working;
    const CWarningsScope warnings;
    const CBusyScope busy(1);
    SetLastWarningNumber(0);
    ClearUndo();

    IMPORT_CONTEXT& context = job.import.Get();
    ResetSinkForRun(kFirstFileOfRun);
    context.list.clear();
    context.entryIndex = 0;
    context.entriesRead = 0;
    context.filledLayers = SET_OF_SMALL_INTS{};
    InitTranscodeState(job.transcoding, "");
    // With the selection cleared first, what the selected bank holds at the end comes from this
    // import; the zero-width offer below tests that bank.
    if (context.kind == ImportKind::kDxf) {
        SetAllSelected(false);
    }

    if (request.layers == nullptr) {
        const std::string path = BuildPath(request.path);
        // Zero asks for the current layer. A target outside 1 to 255 leaves the import layer as it
        // was.
        const int target = request.targetLayer != 0 ? request.targetLayer : CurrentLayer();
        if (target >= 1 && target <= 255) {
            SetImportLayer(target);
        }
        if (!PathExists(path)) {
            ReportReadError(path);
            return ReportImportResult(false, request.showResult, {});
        }
        if (const std::optional<bool> whole = ImportWholeFile(path, request.showResult)) {
            return *whole;
        }
        BuildOneFileList(path);
    } else {
        BuildLayerSetList(*request.layers);
    }

    bool ok = true;
    // The index lives in the context because ReadImportEntry finds its entry through it. If the
    // second of three entries fails, entriesRead stays at 1, the third is not tried and the first
    // one's elements remain.
    for (context.entryIndex = 0; context.entryIndex < context.list.size(); ++context.entryIndex) {
        if (!ReadImportEntry(request)) {
            ok = false;
            break;
        }
        ++context.entriesRead;
    }
    DiscardCurrentRegionIfEmpty();
    context.list.clear();
    context.entryIndex = 0;
    if (ok && context.kind == ImportKind::kDxf &&
        Board().banks[kSelectedBank].highestUsedLayer > 0) {
        ImportShellService().OfferZeroWidthConversion();
    }
    return ReportImportResult(ok, request.showResult, {});
}

void OpenImportRegion(std::uint8_t kind, std::int32_t polarity) {
    IMPORT_CONTEXT& context = ImportContext();
    ELEMENT_REC& rec = Board().currentElement;
    rec.kind = kind;
    const bool rename =
        !context.pendingLayerName.empty() && (context.format.flags & kImportLayerNameFromLN) != 0;
    // A marker other than kLayerPrepared or a pending layer name asks for a layer change. That can
    // alter importLayer, so the record's layer is filled in only after this block.
    if (context.firstFileMarker != kLayerPrepared || rename) {
        if (!AdvanceImportLayerIfUsed()) {
            throw QXT_EXCEPTION(std::string());
        }
        if (rename) {
            SetLayerName(WritableLayerDesc(context.importLayer), context.pendingLayerName.c_str());
            context.pendingLayerName.clear();
        }
    }
    rec.layer = context.importLayer;
    if (polarity != 0) {
        // Level 0 and odd levels count as dark, other even levels as clear. At level 0 a request
        // of -1 (odd, dark) changes nothing, while -2 (even, clear) differs, so the level and the
        // record's sub-layer become -2 and a new region is opened.
        const bool dark = context.sublayerLevel == 0 || (context.sublayerLevel & 1) != 0;
        if (((polarity & 1) != 0) != dark) {
            context.sublayerLevel = polarity;
            rec.sublayer = polarity;
            DiscardCurrentRegionIfEmpty();
            OpenRegionForRecord(rec);
            return;
        }
    }
    // Elements of the same kind, D-code and layer share the current region. Polarity needs no test
    // here, since a request that changes it has returned above.
    const REGION* region = Board().currentDbp.region;
    if (region != nullptr && region->kind == rec.kind && region->dcode == rec.dcode &&
        GetRegionPosition(region).layer == context.importLayer) {
        return;
    }
    DiscardCurrentRegionIfEmpty();
    rec.sublayer = context.sublayerLevel;
    OpenRegionForRecord(rec);
}

} // namespace kv
