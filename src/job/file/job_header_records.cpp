/*
 * Moves the job header, the option blocks and the view state between the program's live state and
 * tagged records of a job file. The writers build payloads from the settings image and
 * JobSideState(); the readers, entered in tables by tag, put the bytes back and scale coordinates
 * by job.scale. Order matters: the resolution marker and factor come before the header, because
 * the header reader works out job.scale from them and later readers use it. A load restores this
 * state, while an import takes from the header just what it needs for the scale.
 */
#include "job/file/job_header_records.hpp"

#include "board/layers/blankouts.hpp"
#include "board/store/board_database.hpp"
#include "foundation/containers/little_endian.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/numbers/resolution.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/messages.hpp"
#include "job/file/job_file.hpp"
#include "job/file/job_records.hpp"
#include "job/file/job_side_state.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/job_scale.hpp"
#include "job/settings/unit_system.hpp"

#include <algorithm>
#include <span>
#include <vector>

namespace kv {
namespace {

// Byte ranges of the settings image that the records copy.
struct SETTINGS_RANGE {
    std::size_t first;
    std::size_t size;
};

// Each range is a first byte and a size in the settings image. The sizes are also field widths in
// the file, so changing one shifts whatever follows it in its record, and the readers' skips have
// to change with it.
constexpr SETTINGS_RANGE kGerberImportFormat{0x18A, 3};
constexpr SETTINGS_RANGE kSnapTolerance{0x060, 4};
constexpr SETTINGS_RANGE kDrillImportFormat{0x074, 12};
constexpr SETTINGS_RANGE kHeaderCopyA{0x0C8, 40};
constexpr SETTINGS_RANGE kVentSettings{0x024, 24};
constexpr SETTINGS_RANGE kDrawToFlash{0x03C, 12};
constexpr SETTINGS_RANGE kImportInterpretation{0x068, 1};
constexpr SETTINGS_RANGE kAutoFeatures{0x080, 1};
constexpr SETTINGS_RANGE kFrameMargins{0x058, 8};
constexpr SETTINGS_RANGE kPolygonToFlash{0x054, 4};
constexpr SETTINGS_RANGE kSilkscreenClipping{0x048, 12};
constexpr SETTINGS_RANGE kDesignRules{0x084, 52};
constexpr std::size_t kUnitsCodeAt = 0x066;
constexpr std::size_t kWorkspaceBoxAt = 0x120;
// Bytes of the header that the reader passes over: three zero bytes and the
// three copies it does not take back.
constexpr std::uint32_t kHeaderIgnoredTail = 3 + 40 + 24 + 12;
constexpr std::uint32_t kObsoleteBlockSize = 6;
constexpr std::uint32_t kBoxSize = 16;

// The span points into the live settings, so file bytes read into it take effect at once, without
// a call of Set().
std::span<std::uint8_t> SettingsBytes(SETTINGS_RANGE range) {
    return CamSettings().Image().subspan(range.first, range.size);
}

bool PutSettings(BYTE_WRITER& writer, SETTINGS_RANGE range) {
    const std::span<std::uint8_t> bytes = SettingsBytes(range);
    return writer.Put(bytes.data(), bytes.size());
}

// The buffer holds four zeros, so count must not exceed 4; the payloads below ask for 3 and 1.
bool PutZeros(BYTE_WRITER& writer, std::size_t count) {
    const std::uint8_t zeros[4] = {};
    return writer.Put(zeros, count);
}

template <std::size_t N>
bool AllZero(const std::array<std::uint8_t, N>& bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; });
}

// An option block: read into place, or passed over when the settings are
// kept. True when it was read.
bool ReadOptionalBlock(JOB_FILE& job, std::span<std::uint8_t> destination) {
    // Skipping moves the stream as far as reading would, so the fields after the block are still
    // found in their place. The false result also keeps callers from scaling a kept value, which
    // is in the job's units already.
    if (job.Has(kJobKeepSettings)) {
        job.stream.Skip(destination.size());
        return false;
    }
    job.stream.ReadBytes(destination.data(), destination.size());
    return true;
}

// The cast to signed before scaling keeps negative values negative: 0xFFFFFFFB is scaled as -5,
// not as 4294967291. Call it once per value read, since a second call would scale the result
// again.
void ScaleSettingsI32(const JOB_FILE& job, std::size_t at) {
    CAM_SETTINGS& settings = CamSettings();
    const auto value = static_cast<std::int32_t>(settings.U32(at));
    settings.SetU32(at, static_cast<std::uint32_t>(ScaleIntByJobFactor(job.scale, value)));
}

// Takes the 123 bytes apart in the order WriteJobHeaderPayload wrote them: 1 for the units code,
// 16 for the frame, 8 for the grid, 3 + 4 + 12 for options, then 79 passed over. Units code, frame
// and grid are taken even with kJobKeepSettings; the three option blocks are not.
void ReadJobHeaderOnLoad(JOB_FILE& job, std::uint32_t /*length*/) {
    // The resolution records come first: without the marker the file's
    // coordinates are in units of the factor.
    job.scale = job.LowRes() ? static_cast<double>(job.resolutionFactor) : 1.0;
    job.unitsCode = job.stream.ReadU8();
    StoreUnitsCode(job.unitsCode);
    JOB_SIDE_STATE& side = JobSideState();
    side.frame = ScaleBoxByJobFactor(job.scale, job.stream.ReadBox());
    lPOINT grid = ScalePointByJobFactor(job.scale, job.stream.ReadPoint());
    // A step of 0 on either axis is raised to 1, so the stored grid step has no zero part.
    grid.x = grid.x == 0 ? 1 : grid.x;
    grid.y = grid.y == 0 ? 1 : grid.y;
    side.gridStep = grid;
    ReadOptionalBlock(job, SettingsBytes(kGerberImportFormat));
    if (ReadOptionalBlock(job, SettingsBytes(kSnapTolerance))) {
        // The tolerance is in the file's coordinate units and needs scaling; the two format blocks
        // around it are taken as they stand.
        ScaleSettingsI32(job, kSnapTolerance.first);
    }
    ReadOptionalBlock(job, SettingsBytes(kDrillImportFormat));
    job.stream.Skip(kHeaderIgnoredTail);
}

// An import keeps the job's resolution: a file of another one is refused
// before any element is read. A file without the resolution marker holds
// units of the factor and takes the job's own.
void CheckImportResolution(const JOB_FILE& job) {
    // Runs when the factor record is read and again at the header, so a file without a factor
    // record is checked too. With the job at 1000, a marked file of 100 is refused, while an
    // unmarked one goes on.
    if (!job.LowRes() && job.resolutionFactor != ResolutionFactor()) {
        ThrowError("This file was saved with different resolution (%s).\n"
                   "Cannot be imported, only opened",
                   ResolutionTextFor(job.resolutionFactor));
    }
}

void ReadJobHeaderOnImport(JOB_FILE& job, std::uint32_t /*length*/) {
    // Has to pass before job.scale is set, because the scale of a marked file assumes that both
    // resolutions are equal.
    CheckImportResolution(job);
    // The import scales by the units code itself; the rest is the job's own.
    job.unitsCode = job.stream.ReadU8();
    // The first argument tells whether the file's units are metric. If the units factor comes out
    // as 1 and the job's resolution is 1000, an unmarked file gets a scale of 1000 and a marked
    // one a scale of 1.
    const double units = UnitFamilyFactor(job.unitsCode >= kUnitsCm, MetricDatabase());
    job.scale = units * (job.LowRes() ? ResolutionFactor() : 1);
    // The units byte is already read, so 122 of the 123 bytes remain.
    job.stream.Skip(kJobHeaderSize - 1);
}

void ReadReferencePoint(JOB_FILE& job, std::uint32_t /*length*/) {
    JobSideState().marker = ScalePointByJobFactor(job.scale, job.stream.ReadPoint());
}

// The middle byte, written as 1, is read and dropped. The last byte has the opposite sense of the
// mode, 1 for the current layer alone, so it is negated here just as WriteMiddleHeaderRecords
// negates it when writing.
void ReadCurrentLayer(JOB_FILE& job, std::uint32_t /*length*/) {
    const int layer = job.stream.ReadU8();
    job.stream.ReadU8();
    const bool only = job.stream.ReadU8() != 0;
    SetCurrentLayer(layer);
    SetAllLayersMode(!only);
}

void ReadCopperAreaBlock(JOB_FILE& job, std::uint32_t /*length*/) {
    auto& block = JobSideState().copperArea;
    if (ReadOptionalBlock(job, block)) {
        // The first four bytes are a signed value that follows the scale; the rest of the block
        // stays as read.
        StoreLeI32(block.data(), ScaleIntByJobFactor(job.scale, LoadLeI32(block.data())));
    }
}

void ReadObsoleteBlock(JOB_FILE& job, std::uint32_t /*length*/) {
    job.stream.Skip(kObsoleteBlockSize);
}

void ReadView(JOB_FILE& job, std::uint32_t /*length*/) {
    JOB_VIEW_RECORD& view = JobSideState().view;
    view.centre = ScalePointByJobFactor(job.scale, job.stream.ReadPoint());
    // The zoom is taken as stored, while the points before and after it go through job.scale.
    view.zoom = job.stream.ReadF64();
    view.cursor = ScalePointByJobFactor(job.scale, job.stream.ReadPoint());
}

// Mirrors the 16 bytes of WriteImportOptionsPayload. The two bytes skipped in the middle are
// kAutoFeatures and a zero, the last one is the closing zero; the auto features byte is therefore
// written but keeps its current value on a load.
void ReadImportOptions(JOB_FILE& job, std::uint32_t /*length*/) {
    ReadOptionalBlock(job, SettingsBytes(kImportInterpretation));
    job.stream.Skip(2);
    if (ReadOptionalBlock(job, SettingsBytes(kFrameMargins))) {
        ScaleSettingsI32(job, kFrameMargins.first);
        ScaleSettingsI32(job, kFrameMargins.first + 4);
    }
    ReadOptionalBlock(job, SettingsBytes(kPolygonToFlash));
    job.stream.Skip(1);
}

void ReadSilkscreenClipping(JOB_FILE& job, std::uint32_t /*length*/) {
    if (ReadOptionalBlock(job, SettingsBytes(kSilkscreenClipping))) {
        // The first eight of the twelve bytes are two scaled values; the last four stay as read.
        ScaleSettingsI32(job, kSilkscreenClipping.first);
        ScaleSettingsI32(job, kSilkscreenClipping.first + 4);
    }
}

// Read even with kJobKeepSettings, unlike the copper area block.
void ReadRasterNetlistBlock(JOB_FILE& job, std::uint32_t /*length*/) {
    auto& block = JobSideState().rasterNetlist;
    job.stream.ReadBytes(block.data(), block.size());
}

void ReadPlotterResolution(JOB_FILE& job, std::uint32_t /*length*/) {
    JobSideState().plotterResolution = job.stream.ReadU8();
}

void ReadWorkspaceBox(JOB_FILE& job, std::uint32_t /*length*/) {
    // The raw box lands in the settings first and is then replaced by its scaled copy. Both steps
    // belong inside the condition, or a kept box would be scaled although it did not come from the
    // file.
    if (ReadOptionalBlock(job, SettingsBytes({kWorkspaceBoxAt, kBoxSize}))) {
        CamSettings().Set(
            settings::kWorkspaceBox,
            ScaleBoxByJobFactor(job.scale, CamSettings().Get(settings::kWorkspaceBox)));
    }
}

void ReadReferenceJobLayer(JOB_FILE& job, std::uint32_t /*length*/) {
    const std::uint32_t layer = job.stream.ReadU32();
    // Values outside 2 to 255 are passed over without an error.
    if (layer >= 2 && layer <= 255) {
        SetREFStart(static_cast<int>(layer), std::nullopt);
    }
}

void ReadResolutionMarker(JOB_FILE& job, std::uint32_t /*length*/) {
    job.highResolutionMarker = job.stream.ReadU32();
}

void ReadResolutionFactor(JOB_FILE& job, std::uint32_t /*length*/) {
    const std::uint32_t factor = job.stream.ReadU32();
    // With 100 and 1000 as the sole accepted values, a scale taken from this record cannot be
    // zero.
    if (factor != 100 && factor != 1000) {
        JobFatalError(job, kErrJobCorrupt);
    }
    job.resolutionFactor = static_cast<int>(factor);
    // A load makes the file's resolution the job's own; an import must leave the job's alone and
    // compares instead. The comparison asks LowRes(), so the marker record has to be read before
    // this one, which is how WriteLeadingHeaderRecords places them.
    if (job.Has(kJobImport)) {
        CheckImportResolution(job);
    } else {
        SetResolutionFactor(job.resolutionFactor);
    }
}

void ReadBlankOutBoxes(JOB_FILE& job, std::uint32_t /*length*/) {
    const std::uint32_t count = job.stream.ReadU32();
    // Checked before the reserve, so that a damaged count does not ask for memory the file has no
    // data for. The product is taken in 64 bits: 0x10000000 boxes of 16 bytes would wrap to 0 in
    // 32.
    job.stream.CheckLength(std::uint64_t{count} * kBoxSize);
    DeleteAllBlankouts();
    std::vector<lRECT>& boxes = Blankouts().rects;
    // The job's earlier boxes are gone by now in either case; when the file's are skipped, the
    // list stays empty and the display is switched off below.
    if (job.Has(kJobKeepSettings)) {
        job.stream.Skip(std::uint64_t{count} * kBoxSize);
    } else {
        boxes.reserve(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            boxes.push_back(job.stream.ReadBox());
        }
    }
    SetBlankoutsShown(!boxes.empty());
}

// The palette has a flag of its own, so colours can be kept while settings are replaced, or the
// other way round.
void ReadColours(JOB_FILE& job, std::uint32_t /*length*/) {
    auto& palette = JobSideState().palette;
    if (job.Has(kJobKeepColours)) {
        job.stream.Skip(palette.size());
    } else {
        job.stream.ReadBytes(palette.data(), palette.size());
    }
}

// A record is a tag byte, a u32 payload length and the payload, here a length of 4 and the value.
// The chain stops at the first write that fails.
bool WriteRecordU32(JOB_FILE& job, int tag, std::uint32_t value) {
    return job.stream.WriteU8(static_cast<std::uint8_t>(tag)) && job.stream.WriteU32(4) &&
           job.stream.WriteU32(value);
}

} // namespace

// Order and widths are the file format: 1 + 16 + 8 + 3 + 4 + 12 + 3 + 40 + 24 + 12 = 123, which is
// kJobHeaderSize. A change here has to be matched in both header readers, since the import skips
// by that constant and the load by kHeaderIgnoredTail.
bool WriteJobHeaderPayload(BYTE_WRITER& writer) {
    const JOB_SIDE_STATE& side = JobSideState();
    return writer.WriteU8(CamSettings().U8(kUnitsCodeAt)) && writer.WriteBox(side.frame) &&
           writer.WritePoint(side.gridStep) && PutSettings(writer, kGerberImportFormat) &&
           PutSettings(writer, kSnapTolerance) && PutSettings(writer, kDrillImportFormat) &&
           PutZeros(writer, 3) && PutSettings(writer, kHeaderCopyA) &&
           PutSettings(writer, kVentSettings) && PutSettings(writer, kDrawToFlash);
}

// Gives 1 + 1 + 1 + 8 + 4 + 1 = 16 bytes, and the skips in ReadImportOptions depend on this
// layout.
bool WriteImportOptionsPayload(BYTE_WRITER& writer) {
    return PutSettings(writer, kImportInterpretation) && PutSettings(writer, kAutoFeatures) &&
           PutZeros(writer, 1) && PutSettings(writer, kFrameMargins) &&
           PutSettings(writer, kPolygonToFlash) && PutZeros(writer, 1);
}

bool WriteSilkscreenClippingPayload(BYTE_WRITER& writer) {
    return PutSettings(writer, kSilkscreenClipping);
}

bool WriteDesignRulesPayload(BYTE_WRITER& writer) {
    return PutSettings(writer, kDesignRules);
}

// The order of the chain is the order in the file. A plotter resolution or factor of 0 leaves its
// record out. The marker has no condition, so the coordinates written after it load again with a
// scale of 1.
bool WriteLeadingHeaderRecords(JOB_FILE& job) {
    const JOB_SIDE_STATE& side = JobSideState();
    BYTE_WRITER& out = job.stream;
    const int factor = ResolutionFactor();
    return (side.plotterResolution == 0 ||
            WriteJobRecordBlob(out, kTagPlotterResolution, &side.plotterResolution, 1)) &&
           WriteRecordU32(job, kTagResolutionMarker, 1) &&
           (factor == 0 ||
            WriteRecordU32(job, kTagResolutionFactor, static_cast<std::uint32_t>(factor))) &&
           WriteSizedJobRecord(out, kTagJobHeader, WriteJobHeaderPayload);
}

bool WriteMiddleHeaderRecords(JOB_FILE& job) {
    const JOB_SIDE_STATE& side = JobSideState();
    BYTE_WRITER& out = job.stream;
    // Dereferences the optional without a test; the check of side.marker in the chain below keeps
    // this from running when no point is set.
    const auto marker = [&side](BYTE_WRITER& w) { return w.WritePoint(*side.marker); };
    const auto layer = [](BYTE_WRITER& w) {
        return w.WriteU8(static_cast<std::uint8_t>(CurrentLayer())) && w.WriteU8(1) &&
               w.WriteU8(AllLayersMode() ? 0 : 1);
    };
    const auto view = [&side](BYTE_WRITER& w) {
        return w.WritePoint(side.view.centre) && w.WriteF64(side.view.zoom) &&
               w.WritePoint(side.view.cursor);
    };
    // In each "condition || write" pair a record that is left out counts as success, so the chain
    // goes on to the next one. Blocks of nothing but zeros are left out this way.
    return (!side.marker || WriteSizedJobRecord(out, kTagReferencePoint, marker)) &&
           WriteSizedJobRecord(out, kTagCurrentLayer, layer) &&
           (AllZero(side.copperArea) ||
            WriteJobRecordBlob(out, kTagCopperAreaBlock, side.copperArea.data(),
                               kCopperAreaBlockSize)) &&
           WriteSizedJobRecord(out, kTagView, view) &&
           WriteSizedJobRecord(out, kTagDesignRules, WriteDesignRulesPayload) &&
           WriteSizedJobRecord(out, kTagImportOptions, WriteImportOptionsPayload) &&
           WriteSizedJobRecord(out, kTagSilkscreenClipping, WriteSilkscreenClippingPayload) &&
           (AllZero(side.rasterNetlist) ||
            WriteJobRecordBlob(out, kTagRasterNetlistBlock, side.rasterNetlist.data(),
                               kRasterNetlistBlockSize));
}

bool WriteTrailingHeaderRecords(JOB_FILE& job) {
    const JOB_SIDE_STATE& side = JobSideState();
    const auto boxes = [](BYTE_WRITER& w) {
        const std::vector<lRECT>& rects = Blankouts().rects;
        bool ok = w.WriteU32(static_cast<std::uint32_t>(rects.size()));
        for (const lRECT& box : rects) {
            // After a failed write the loop runs on but writes nothing more, and the result stays
            // false.
            ok = ok && w.WriteBox(box);
        }
        return ok;
    };
    return (side.referenceJobLayer == 0 ||
            WriteRecordU32(job, kTagImportedJobLayer, side.referenceJobLayer)) &&
           (!AreBlankoutsActive() || WriteSizedJobRecord(job.stream, kTagBoxList, boxes));
}

bool WriteColourRecord(JOB_FILE& job) {
    const auto& palette = JobSideState().palette;
    return WriteJobRecordBlob(job.stream, kTagColours, palette.data(), kJobPaletteSize);
}

// Load and import have separate tables. From here an import gets readers for the header and the
// two resolution records, so these records are its sole way into the state above.
// ReadResolutionFactor serves both tables and tells them apart by kJobImport.
void AddHeaderRecordReaders(JOB_RECORD_READERS& readers) {
    auto& load = readers.load;
    load[kTagJobHeader] = ReadJobHeaderOnLoad;
    load[kTagReferencePoint] = ReadReferencePoint;
    load[kTagCurrentLayer] = ReadCurrentLayer;
    load[kTagCopperAreaBlock] = ReadCopperAreaBlock;
    load[kTagObsoleteBlock] = ReadObsoleteBlock;
    load[kTagView] = ReadView;
    load[kTagImportOptions] = ReadImportOptions;
    load[kTagSilkscreenClipping] = ReadSilkscreenClipping;
    load[kTagRasterNetlistBlock] = ReadRasterNetlistBlock;
    load[kTagPlotterResolution] = ReadPlotterResolution;
    load[kTagWorkspaceBox] = ReadWorkspaceBox;
    load[kTagImportedJobLayer] = ReadReferenceJobLayer;
    load[kTagResolutionMarker] = ReadResolutionMarker;
    load[kTagBoxList] = ReadBlankOutBoxes;
    load[kTagColours] = ReadColours;
    load[kTagResolutionFactor] = ReadResolutionFactor;
    auto& import = readers.import;
    import[kTagJobHeader] = ReadJobHeaderOnImport;
    import[kTagResolutionMarker] = ReadResolutionMarker;
    import[kTagResolutionFactor] = ReadResolutionFactor;
}

} // namespace kv
