/*
 * Imports a bitmap as copper regions in one pass: parse the file, refuse unsuitable depths and
 * sizes, build the copper raster, trace it into polygon groups, centre them and add them to the
 * import. The depth and size checks must precede BuildCopperRaster, which returns no raster for
 * other depths and allocates whatever size it is given.
 */
#include "io/bitmap/bitmap_import.hpp"

#include "foundation/files/bmp_files.hpp"
#include "foundation/files/log_file.hpp"
#include "foundation/reporting/abort_guard.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/messages.hpp"
#include "geometry/raster/rex_extraction.hpp"
#include "geometry/records/poly_group.hpp"
#include "io/bitmap/bitmap_copper.hpp"
#include "io/import/import_sink.hpp"
#include "io/import/import_work_bank.hpp"

namespace kv {

namespace {

// Larger rasters are refused before they are allocated.
constexpr std::uint64_t kMaxCopperRasterBytes = std::uint64_t{1} << 30;

bool FitsInMemory(const BMP_INFO& info) {
    const std::uint64_t bytes = CopperRasterBytes(info.width, info.height);
    if (bytes <= kMaxCopperRasterBytes) {
        return true;
    }
    ErrorBox("Insufficient memory.\nTrying to allocate %s.\nImage has %d bits per pixel.\nReduce "
             "image resolution or color with a paint program.",
             SizeText(bytes), static_cast<int>(info.bitCount));
    return false;
}

} // namespace

bool ImportBitmap(const ImportRequest& request) {
    WorkingStatus("Importing bitmap %s", request.path);
    const std::optional<BMP_IMAGE> image = ParseBitmapFile(request.Bytes());
    if (!image) {
        ErrorBox("Read error");
        return false;
    }
    const BMP_INFO& info = image->info;
    if (!IsImportedBitmapDepth(info.bitCount)) {
        ReportError(kErrBitmapDepth, static_cast<int>(info.bitCount), request.path);
        return false;
    }
    if (!FitsInMemory(info)) {
        return false;
    }
    GroupListPtr copper;
    RexStatus status = RexStatus::kDone;
    {
        // The depth was checked above, so the raster is present when it is dereferenced. The inner
        // block frees it as soon as the trace is over.
        const std::optional<COPPER_RASTER> raster =
            BuildCopperRaster(*image, BitmapCopperRuleFromSettings());
        status = ExtractRasterGroups(
            MakeRexParams(raster->Packed(), BitmapPixelSize(info.xPelsPerMeter)), copper,
            [] { return PollUserAbort(); });
    }
    if (status == RexStatus::kCancelled) {
        ShowAborted();
        return false;
    }
    if (status != RexStatus::kDone) {
        ErrorBox("Read error");
        return false;
    }
    // An image without copper counts as success: nothing is added and the result is true.
    if (!copper) {
        return true;
    }
    // The box is that of the copper, not of the image, so blank margins do not affect the
    // centring. A middle at x = 2000 and an origin at x = 5000 shift everything by 3000.
    const lPOINT middle = PolyGroupListBBox(copper.get()).Centre();
    TranslatePolyGroupList(copper.get(),
                           {request.origin.x - middle.x, request.origin.y - middle.y});
    IMPORT_WORK_BANK bank;
    AddImportRegion(std::move(copper));
    // Keep comes after the region was added; an exception before that destroys the bank without
    // it.
    bank.Keep();
    return true;
}

} // namespace kv
