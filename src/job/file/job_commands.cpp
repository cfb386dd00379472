/*
 * Carries out the whole-file job commands: loading, importing, and saving a full job or a hand-off
 * file. Each command makes its job current, opens the file, clears the last error number, does the
 * work inside RunGuarded, and judges success from the guarded result, the close and the error
 * number together. An import also sets up transcoding state and import parameters before the read
 * and ends them afterwards. The counts of a save live in one static record, which
 * LastJobSaveCounts hands out.
 */
#include "job/file/job_commands.hpp"

#include "board/dcodes/import_dcodes.hpp"
#include "board/dcodes/transcoding.hpp"
#include "board/edit/undo.hpp"
#include "board/elements/element_adding.hpp"
#include "board/job.hpp"
#include "board/store/board_database.hpp"
#include "board/store/board_services.hpp"
#include "board/store/document_services.hpp"
#include "foundation/containers/small_int_set.hpp"
#include "foundation/files/paths.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/reporting/busy_scope.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "job/file/job_dcode_records.hpp"
#include "job/file/job_element_walk.hpp"
#include "job/file/job_file.hpp"
#include "job/file/job_handoff_writer.hpp"
#include "job/file/job_records.hpp"
#include "job/file/job_side_state.hpp"
#include "job/file/job_table_state.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/job_scale.hpp"

namespace kv {
namespace {

// Settings bytes the load consults: bit 0 keeps the option values, non-zero
// keeps the colours.
constexpr std::size_t kKeepSettingsByteAt = 0x080;
constexpr std::size_t kKeepColoursByteAt = 0x46A;
// The D-code flag bit an import clears before it reads.
constexpr std::uint32_t kImportDCodeMark = 2;
// The oldest versions that hold net ids and step-and-repeat blocks.
constexpr int kFirstVersionWithNetIds = 3;
constexpr int kFirstVersionWithBlocks = 4;

JOB_SAVE_COUNTS& SaveCounts() {
    static JOB_SAVE_COUNTS counts;
    return counts;
}

// A load without interaction keeps the settings whatever the option bit says, and leaves the
// colours flag unset. With interaction the two settings bytes decide their flags independently.
std::uint8_t LoadReaderFlags(bool interactive) {
    const CAM_SETTINGS& settings = CamSettings();
    std::uint8_t flags = 0;
    if (!interactive || (settings.U8(kKeepSettingsByteAt) & 1U) != 0) {
        flags |= kJobKeepSettings;
    }
    if (interactive && settings.U8(kKeepColoursByteAt) != 0) {
        flags |= kJobKeepColours;
    }
    return flags;
}

// Whether some element of the layers' banks 0 and 1 carries a net.
class NET_FINDER final : public JOB_SECTION_VISITOR {
public:
    void Group(const REGION& region, const std::vector<ELEMENT_RECORD*>& records) override {
        for (ELEMENT_RECORD* record : records) {
            // The net word can be null for an element, which then counts as carrying no net.
            const std::int32_t* net = GetRecordNetWord(region.kind, record);
            found = found || (net != nullptr && HasNet(*net));
        }
    }
    bool found = false;
};

bool AnyElementCarriesNet(const JOB_FILE& job, const SET_OF_SMALL_INTS& layers) {
    NET_FINDER finder;
    WalkJobSection(job, layers, finder);
    return finder.found;
}

// A chosen version drops what it cannot hold; a given one writes the options
// as asked.
std::uint8_t OptionsForVersion(const JOB_FILE& job, int requested, std::uint8_t options,
                               const SET_OF_SMALL_INTS& layers) {
    if (requested > 0) {
        return options;
    }
    if (job.version < kFirstVersionWithBlocks) {
        options &= static_cast<std::uint8_t>(~kJobKeepStepRepeat);
    }
    // The version test stands first, which spares the walk over the elements when the version
    // cannot hold net ids anyway. The flag also goes when the walk finds no net.
    if ((options & kJobWriteNetIds) != 0 &&
        (job.version < kFirstVersionWithNetIds || !AnyElementCarriesNet(job, layers))) {
        options &= static_cast<std::uint8_t>(~kJobWriteNetIds);
    }
    return options;
}

void WriteFullJob(JOB_FILE& job, const SET_OF_SMALL_INTS& layers) {
    WriteJobRecords(job, layers);
    WriteJobEnd(job);
    // The element writer is a hook that may be unset; elements are then left out. When set, it
    // runs after the end of the records.
    if (JobTableRecords().writeElements != nullptr) {
        JobTableRecords().writeElements(job, layers);
    }
}

bool IsFullJob(JobSaveMode mode) {
    return mode == JobSaveMode::kFullJob || mode == JobSaveMode::kFullJobNoHeader;
}

// The hand-off file in low-res units; error 21 or 32 when it held nothing.
void WriteHandOff(JOB_FILE& job, std::uint8_t options, const SET_OF_SMALL_INTS& layers,
                  JobSaveMode mode) {
    // Of the caller's options just kJobLayersOnly is taken over; the other bits are fixed for
    // hand-off files.
    job.writerOptions =
        static_cast<std::uint8_t>(kJobHighLayersInOldVersions | kJobTransformCoordinates |
                                  kJobShownGroupsOnly | (options & kJobLayersOnly));
    // With resolution factor 1000 the scale is 0.001, which takes a coordinate of 25000 to 25.
    job.scale = 1.0 / ResolutionFactor();
    SaveCounts() = WriteJobHandOff(job, layers, mode);
    const JOB_SAVE_COUNTS& counts = SaveCounts();
    if (counts.flashes + counts.straights + counts.arcs == 0) {
        ReportError(mode == JobSaveMode::kHandOffFrame ? kErrNothingSelectedByFrame : kErrNoData);
    }
}

// Putting the import parameters back to their defaults keeps this import's layer offset and shift
// from reaching a later read.
void EndImport(TRANSCODE_STATE& transcoding) {
    EndTranscodeReport(transcoding);
    EndJobTableState();
    JobImportParameters() = {};
}

} // namespace

const JOB_SAVE_COUNTS& LastJobSaveCounts() {
    return SaveCounts();
}

bool LoadJobFile(Job& target, const std::string& path, bool interactive) {
    // ReadJobRecords is given no job, so the target has to be made current before it runs.
    const CurrentJobScope jobScope(target);
    const CWarningsScope warnings;
    JOB_FILE job;
    if (!OpenJobFileForReading(job, path)) {
        return false;
    }
    const CBusyScope busy(1);
    // Cleared so that the test at the end sees errors of this load alone. That test catches errors
    // that were reported without ending the guarded read.
    SetLastErrorNumber(0);
    if (interactive) {
        WorkingStatus("Opening %s", path);
    }
    job.readerFlags = LoadReaderFlags(interactive);
    const bool read = RunGuarded([&job] { ReadJobRecords(job); });
    // The cleanup, the view fit and the close also run after a failed read, since the elements
    // read so far stay in the job.
    DiscardCurrentRegionIfEmpty();
    EndJobTableState();
    BoardViewService().FitViewToData();
    const bool closed = CloseJobFile(job);
    const bool ok = read && closed && LastErrorNumber() <= 0;
    if (ok && interactive) {
        StatusMessage("Job loaded from \"%s\"%s", path, job.LowRes() ? " (low-res)" : "");
    }
    return ok;
}

// The layer offset, the shift and the transcoding state are not arguments of ReadJobRecords, so
// they must be in place before it runs. Once the file is open there is no early return, so
// EndImport is also reached after a failed read.
bool ImportJobFile(Job& target, const std::string& path, int firstLayer, std::int32_t dx,
                   std::int32_t dy, bool record, bool intoWorkBanks, bool importLayerTable) {
    const CurrentJobScope jobScope(target);
    const CWarningsScope warnings;
    if (record) {
        WorkingStatus("Importing job '%s'", path);
    }
    const CBusyScope busy(1);
    JOB_FILE job;
    if (!OpenJobFileForReading(job, path)) {
        return false;
    }
    SetLastErrorNumber(0);
    if (!intoWorkBanks) {
        ClearUndo();
    }
    // The offset is added to file layers that count from 1, hence the minus one: firstLayer 5
    // gives offset 4 and layer 1 lands on 5.
    JobImportParameters() = {
        .layerOffset = firstLayer - 1, .offset = {dx, dy}, .layerTable = importLayerTable};
    SetREFStart(firstLayer, path);
    TRANSCODE_STATE& transcoding = target.transcoding;
    InitTranscodeState(transcoding, std::string(GetFileNamePart(path)).c_str());
    BeginTranscodeReport(transcoding, GetFolderPart(path));
    BoardDCodes().ClearDCodeFlagBits(kImportDCodeMark);
    job.readerFlags = static_cast<std::uint8_t>(kJobImport | kJobKeepSettings |
                                                (intoWorkBanks ? kJobIntoWorkBanks : 0));
    // A failed read does not end the import here. The renumbering stands first in its && and so
    // runs either way, while the failure still reaches the result through read.
    bool read = RunGuarded([&job] { ReadJobRecords(job); });
    DiscardCurrentRegionIfEmpty();
    // The numbers the file's D-codes and tools were transcoded to are settled
    // once every element is in.
    read = RenumberAllGroups(transcoding) && read;
    // When FinishTranscodeStep leaves text here, it replaces the plain import message in the
    // status line.
    std::string transcoded;
    FinishTranscodeStep(transcoding, !record, transcoded);
    EndImport(transcoding);
    const bool closed = CloseJobFile(job);
    if (!intoWorkBanks) {
        BoardViewService().FitViewToData();
        DocumentService().NotifyJobChanged(true, true);
    }
    const bool ok = read && closed && LastErrorNumber() <= 0;
    if (ok && record) {
        if (transcoded.empty()) {
            StatusMessage("Imported '%s'", path);
        } else {
            StatusMessage("%s", transcoded);
        }
    }
    return ok;
}

bool SaveJobFile(Job& source, const std::string& path, int version, std::uint8_t options,
                 const SET_OF_SMALL_INTS& layers, JobSaveMode mode) {
    const CurrentJobScope jobScope(source);
    const bool full = IsFullJob(mode);
    // Tested before the file is opened, so a refusal creates nothing. Hand-off files skip this
    // test.
    if (full && !CheckDCodesStorable()) {
        return false;
    }
    JOB_FILE job;
    if (!OpenJobFileForWriting(job, path,
                               {.version = version,
                                .writeHeader = mode != JobSaveMode::kFullJobNoHeader,
                                .fullJob = full})) {
        return false;
    }
    // Zeroed so that the counts of an earlier save do not outlast this one, even if the writing
    // fails.
    SaveCounts() = {};
    const CBusyScope busy(1);
    SetLastErrorNumber(0);
    // Whatever the writers install, the transform in force before is put back.
    JOB_SCALE_TRANSFORM transform;
    const bool written = RunGuarded([&] {
        if (full) {
            job.scale = 1.0;
            transform.Set(1.0);
            // Must follow the opening, because it reads job.version, the version the file is
            // really written in, and not the requested number.
            job.writerOptions = OptionsForVersion(job, version, options, layers);
            WriteFullJob(job, layers);
        } else {
            WriteHandOff(job, options, layers, mode);
        }
    });
    // An error number above 0 counts as failure even when the writers ran to their end.
    if (!written || LastErrorNumber() > 0) {
        // The previous file stays as it was.
        job.stream.Discard();
        return false;
    }
    // Closing can fail or report an error of its own, so both are tested once more.
    return CloseJobFile(job) && LastErrorNumber() <= 0;
}

bool SaveJobFileAll(Job& source, const std::string& path) {
    const SET_OF_SMALL_INTS all([](int) { return true; }, 0);
    // Because the version is negative, OptionsForVersion may still drop these options, for example
    // net ids when no element carries a net.
    return SaveJobFile(source, path, -kHighestJobVersion, kJobWriteNetIds | kJobKeepStepRepeat, all,
                       JobSaveMode::kFullJob);
}

} // namespace kv
