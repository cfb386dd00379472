#pragma once

#include <cstdint>
#include <string>

namespace kv {
class DispatchTable;
struct ScriptObjectFields;
} // namespace kv

namespace kv::view {

// Where a client wants its images: its process and one of its descriptors
// of a regular file (a memfd or a shared-memory object). The process must
// be the automation object's owner.
struct CLIENT_TARGET {
    std::int64_t fileMap = -1;
    std::int64_t processId = 0;
};

// A one-bit image of each board layer of the comma list (and with flags bit
// 2 one of the selected elements of every layer) over width x height pixels
// of 1/dpi inch centred on the point, written one after the other into the
// client's file, rows of 2 x ceil(width / 16) bytes top first; that row
// length, or 0 when nothing could be rendered or written (bad arguments, a
// process that is not the owner, a file that is no regular file or too
// small, a board layer outside 1..255). The layers' attributes are put back.
std::int32_t RenderBitmapToClient(const ScriptObjectFields& fields, double centreX, double centreY,
                                  double dotsPerInch, std::int32_t width, std::int32_t height,
                                  const std::string& boardLayers, std::int32_t flags,
                                  CLIENT_TARGET target);

// The view as it shows its layers over width x height pixels of 1/dpi inch
// from the lower-left corner, rows of ceil(width / 8) bytes; error 136 for
// bad arguments, false for those and a refused client file.
bool CreateRasterForClient(const ScriptObjectFields& fields, double lowerLeftX, double lowerLeftY,
                           double dotsPerInch, std::int32_t width, std::int32_t height,
                           CLIENT_TARGET target);

// RenderBitmap and CreateRaster.
void BindClientRasterMembers(DispatchTable& table);

} // namespace kv::view
