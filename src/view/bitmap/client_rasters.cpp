/*
 * Renders one-bit images for another process and puts their bytes into a file which that process
 * has open. Both script calls take the same path: convert and check the arguments, open the
 * client's file for the full size needed, render under a detached target scope, then write from
 * offset 0. Opening comes before rendering, so a refused target costs no drawing. RenderBitmap
 * fills one block with a plane per board layer, while CreateRaster draws the view into a raster
 * context and copies its rows.
 */
#include "view/bitmap/client_rasters.hpp"

#include "automation/script_coordinates.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/numbers/resolution.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "platform/client_files.hpp"
#include "raster/board_layer_planes.hpp"
#include "raster/raster_context.hpp"
#include "raster/raster_renderer.hpp"
#include "script/automation/dispatch_table.hpp"
#include "script/automation/script_object_fields.hpp"
#include "view/bitmap/bitmap_export.hpp"
#include "view/render/detached_target.hpp"

#include <cstdlib>
#include <span>
#include <vector>

namespace kv::view {

namespace {

// The client's file, when the caller owns the object and the file holds the
// bytes.
std::unique_ptr<platform::CLIENT_FILE> OpenClientFile(const ScriptObjectFields& fields,
                                                      CLIENT_TARGET target, std::uint64_t bytes) {
    // An id of 0 is the default of CLIENT_TARGET and would equal an owner id of 0, so ids that are
    // not positive are refused whatever the owner is.
    if (target.processId <= 0 || target.processId != fields.ownerProcessId) {
        return nullptr;
    }
    return platform::CLIENT_FILE::Open(target.processId, target.fileMap, bytes);
}

// The raster's rows, rowBytes each, to the file at the offset; false when
// the raster no longer has the rows the file was sized for.
bool CopyRows(const RASTER_BUFFER& raster, std::int32_t rows, std::uint32_t rowBytes,
              platform::CLIENT_FILE& file, std::uint64_t offset) {
    // Tested after the rendering, because the buffer below is sized from the expected rows and a
    // raster with more of them would not fit.
    if (raster.Rows() != rows || !raster.HasBits()) {
        return false;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(rowBytes) *
                                    static_cast<std::size_t>(rows));
    raster.CopyRowsTo(bytes.data(), rowBytes);
    return file.WriteAt(offset, bytes);
}

} // namespace

std::int32_t RenderBitmapToClient(const ScriptObjectFields& fields, double centreX, double centreY,
                                  double dotsPerInch, std::int32_t width, std::int32_t height,
                                  const std::string& boardLayers, std::int32_t flags,
                                  CLIENT_TARGET target) {
    const std::optional<lPOINT> centre = UserXYToPoint(centreX, centreY);
    const std::optional<std::vector<int>> numbers = ParseBoardLayerList(boardLayers);
    // The negated comparison also refuses a NaN. Bad arguments give 0 without an error here,
    // unlike in CreateRasterForClient.
    if (!centre || !(dotsPerInch > 0) || width < 1 || height < 1 || !numbers) {
        return 0;
    }
    // One plane per listed layer, plus one for the selection. Two layers with the selection at 100
    // x 50 pixels need rows of 2 x ceil(100 / 16) = 14 bytes and a block of 3 x 14 x 50 = 2100
    // bytes.
    const std::size_t planes =
        numbers->size() + ((static_cast<std::uint32_t>(flags) & kPlaneOfSelection) != 0 ? 1 : 0);
    std::vector<std::uint8_t> block(planes * PlaneRowBytes(width) *
                                    static_cast<std::size_t>(height));
    const std::unique_ptr<platform::CLIENT_FILE> file =
        OpenClientFile(fields, target, block.size());
    if (!file) {
        return 0;
    }
    const DetachedTargetScope detached;
    const std::uint32_t rowBytes = RenderBoardLayerPlanes(
        {.centre = *centre,
         .resolution = 10.0 * ResolutionFactor() / RasterResolutionOfDpi(dotsPerInch),
         .width = width,
         .height = height,
         .boardLayers = boardLayers,
         .flags = static_cast<std::uint32_t>(flags)},
        block);
    // An empty block has nothing to write, so the row length alone then decides the result.
    if (rowBytes == 0 || (!block.empty() && !file->WriteAt(0, block))) {
        return 0;
    }
    return static_cast<std::int32_t>(rowBytes);
}

bool CreateRasterForClient(const ScriptObjectFields& fields, double lowerLeftX, double lowerLeftY,
                           double dotsPerInch, std::int32_t width, std::int32_t height,
                           CLIENT_TARGET target) {
    const std::optional<lPOINT> corner = UserXYToPoint(lowerLeftX, lowerLeftY);
    if (!corner || !(dotsPerInch > 0) || width < 1 || height < 1) {
        ReportError(kErrScriptArguments, std::string());
        return false;
    }
    const double resolution = RasterResolutionOfDpi(dotsPerInch);
    const double pixel = 10.0 * ResolutionFactor() * resolution;
    // Rounded up to whole bytes, not to 16-bit words as in RenderBitmapToClient: 17 pixels take 3
    // bytes here and 4 there.
    const auto rowBytes = static_cast<std::uint32_t>((width + 7) / 8);
    const std::unique_ptr<platform::CLIENT_FILE> file = OpenClientFile(
        fields, target, std::uint64_t{rowBytes} * static_cast<std::uint64_t>(height));
    if (!file) {
        return false;
    }
    const DetachedTargetScope detached;
    RASTER_CONTEXT context(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height),
                           resolution);
    if (!context.Valid()) {
        return false;
    }
    // The caller gives a corner but the renderer wants the centre, so half the extent is added:
    // 640 pixels of 100 units from x = 1000 give 1000 + 32000 = 33000. The clamp to 1e9 below
    // keeps the rounded value inside the 32-bit range, which ends near 2.147e9, so the cast stays
    // defined.
    const double centreX = corner->x + width * pixel / 2;
    const double centreY = corner->y + height * pixel / 2;
    RasterRenderer().SetViewCentre(
        {static_cast<std::int32_t>(std::clamp(std::round(centreX), -1e9, 1e9)),
         static_cast<std::int32_t>(std::clamp(std::round(centreY), -1e9, 1e9))});
    RASTER_BUFFER& raster = context.Raster();
    // A failed rendering skips the copy, so nothing is written to the client's file.
    return context.RenderBankLayers(3) && CopyRows(raster, height, rowBytes, *file, 0);
}

void BindClientRasterMembers(DispatchTable& table) {
    // The argument positions differ between the two calls: width and height are 4 and 5 here, but
    // 3 and 4 in CreateRaster.
    table.BindMember(
        "RenderBitmap", [](ScriptObjectFields& fields, std::span<const ScriptVariant> arguments) {
            return ScriptVariant(RenderBitmapToClient(
                fields, arguments[0].ToDouble(), arguments[1].ToDouble(), arguments[2].ToDouble(),
                arguments[4].ToLong(), arguments[5].ToLong(), arguments[6].ToText(),
                arguments[7].ToLong(), {arguments[8].ToLong(), arguments[9].ToLong()}));
        });
    table.BindMember("CreateRaster", [](ScriptObjectFields& fields,
                                        std::span<const ScriptVariant> arguments) {
        return ScriptVariant(CreateRasterForClient(fields, arguments[0].ToDouble(),
                                                   arguments[1].ToDouble(), arguments[2].ToDouble(),
                                                   arguments[3].ToLong(), arguments[4].ToLong(),
                                                   {arguments[5].ToLong(), arguments[6].ToLong()}));
    });
}

} // namespace kv::view
