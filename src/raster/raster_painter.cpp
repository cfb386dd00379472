/*
 * Sends spans and lines to one of two rasters or to a device through two member-function pointers,
 * which SetSpanMode switches as a pair. Lines are first clipped to the viewport; in the raster
 * modes they are then cut into spans that go back through FillSpan, so they set or clear pixels
 * just as fills do, while the device modes pass the end points on. Until SetViewport is called,
 * the viewport is the single pixel (0, 0).
 */
#include "raster/raster_painter.hpp"

#include "geometry/measures/clipping.hpp"
#include "raster/run_slice_line.hpp"

#include <algorithm>

namespace kv::view {

namespace {

std::int32_t ClampToInt32(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

} // namespace

RASTER_PAINTER::RASTER_PAINTER(RASTER_BUFFER& shared, RASTER_BUFFER& scratch)
    : shared_(&shared), scratch_(&scratch) {}

RASTER_PAINTER::~RASTER_PAINTER() = default;

std::uint32_t RASTER_PAINTER::SetSpanMode(std::uint32_t mode) {
    const std::uint32_t previous = mode_;
    mode_ = mode;
    switch (mode) {
    case kSpanSharedSet:
        fillSpan_ = &RASTER_PAINTER::SetShared;
        drawLine_ = &RASTER_PAINTER::RasterLine;
        break;
    case kSpanScratchSet:
        fillSpan_ = &RASTER_PAINTER::SetScratch;
        drawLine_ = &RASTER_PAINTER::RasterLine;
        break;
    case kSpanScratchClear:
        fillSpan_ = &RASTER_PAINTER::ClearScratch;
        drawLine_ = &RASTER_PAINTER::RasterLine;
        break;
    case kSpanDeviceXor:
        fillSpan_ = &RASTER_PAINTER::DeviceXorSpan;
        drawLine_ = &RASTER_PAINTER::DeviceLine;
        break;
    case kSpanDevice:
        fillSpan_ = &RASTER_PAINTER::DeviceSpan;
        drawLine_ = &RASTER_PAINTER::DeviceLine;
        break;
    default:
        break;
    }
    return previous;
}

void RASTER_PAINTER::FillSpan(std::int32_t row, std::int32_t x1, std::int32_t x2) {
    (this->*fillSpan_)(row, x1, x2);
}

void RASTER_PAINTER::DrawLine() {
    (this->*drawLine_)();
}

// The sums are 64-bit because x + dx may pass the 32-bit range: 2147483000 + 1000 would overflow.
// True means only that the box meets the viewport, and segment is left holding the second
// diagonal.
bool RASTER_PAINTER::DrawCross(std::int32_t x, std::int32_t y, std::int32_t dx, std::int32_t dy) {
    const std::int64_t minX = std::int64_t{x} - dx;
    const std::int64_t maxX = std::int64_t{x} + dx;
    const std::int64_t minY = std::int64_t{y} - dy;
    const std::int64_t maxY = std::int64_t{y} + dy;
    if (maxX < 0 || maxY < 0 || minX > maxX_ || minY > maxY_) {
        return false;
    }
    segment = {ClampToInt32(minX), ClampToInt32(maxY), ClampToInt32(maxX), ClampToInt32(minY)};
    DrawLine();
    segment = {ClampToInt32(minX), ClampToInt32(minY), ClampToInt32(maxX), ClampToInt32(maxY)};
    DrawLine();
    return true;
}

void RASTER_PAINTER::SetViewport(std::int32_t maxX, std::int32_t maxY) {
    maxX_ = maxX;
    maxY_ = maxY;
}

void RASTER_PAINTER::SetDC(PAINTER_DEVICE* device, bool owns) {
    // Releasing first deletes a device the painter owns; one it does not own is merely forgotten.
    ReleaseDC();
    device_ = device;
    if (owns) {
        ownedDevice_.reset(device);
    }
}

void RASTER_PAINTER::ReleaseDC() {
    ownedDevice_.reset();
    device_ = nullptr;
}

void RASTER_PAINTER::SetShared(std::int32_t row, std::int32_t x1, std::int32_t x2) {
    shared_->SetSpan(row, x1, x2);
}

void RASTER_PAINTER::SetScratch(std::int32_t row, std::int32_t x1, std::int32_t x2) {
    scratch_->SetSpan(row, x1, x2);
}

void RASTER_PAINTER::ClearScratch(std::int32_t row, std::int32_t x1, std::int32_t x2) {
    scratch_->ClearSpan(row, x1, x2);
}

void RASTER_PAINTER::DeviceXorSpan(std::int32_t row, std::int32_t x1, std::int32_t x2) {
    if (device_ != nullptr) {
        device_->PrepareXorPen();
        DeviceSpan(row, x1, x2);
    }
}

void RASTER_PAINTER::DeviceSpan(std::int32_t row, std::int32_t x1, std::int32_t x2) {
    if (device_ != nullptr) {
        device_->MoveTo(x1, row);
        // LineTo leaves out its end point, so a span 3..7 is drawn to 8. The sum is 64-bit because
        // x2 may be the largest 32-bit value.
        device_->LineTo(ClampToInt32(std::int64_t{x2} + 1), row);
    }
}

bool RASTER_PAINTER::ClipSegment(PIXEL_SEGMENT& clipped) const {
    // ClipRasterSegment takes its input from these globals and leaves the clipped ends in them;
    // segment itself keeps its unclipped value. A negative maximum, as an empty raster gives,
    // means there is nothing to draw on.
    RasterClipSegment = {{segment.x1, segment.y1}, {segment.x2, segment.y2}};
    RasterClipWindow = {maxX_, maxY_};
    if (maxX_ < 0 || maxY_ < 0 || ClipRasterSegment() == 0) {
        return false;
    }
    clipped = {RasterClipSegment.start.x, RasterClipSegment.start.y, RasterClipSegment.end.x,
               RasterClipSegment.end.y};
    return true;
}

void RASTER_PAINTER::RasterLine() {
    PIXEL_SEGMENT s;
    if (!ClipSegment(s)) {
        return;
    }
    // A line from (0, 0) to (7, 2) arrives as three spans: row 0 pixels 0..1, row 1 pixels 2..5,
    // row 2 pixels 6..7.
    RunSliceLine(s.x1, s.y1, s.x2, s.y2, [this](std::int64_t row, std::int64_t a, std::int64_t b) {
        FillSpan(static_cast<std::int32_t>(row), static_cast<std::int32_t>(a),
                 static_cast<std::int32_t>(b));
    });
}

void RASTER_PAINTER::DeviceLine() {
    PIXEL_SEGMENT s;
    if (device_ == nullptr || !ClipSegment(s)) {
        return;
    }
    device_->MoveTo(s.x1, s.y1);
    device_->LineTo(s.x2, s.y2);
}

} // namespace kv::view
