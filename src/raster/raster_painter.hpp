#pragma once

#include "geometry/raster/raster_context.hpp"
#include "raster/raster_buffer.hpp"

#include <cstdint>
#include <memory>

namespace kv::view {

// The span modes of the painter; the numbers are the design's.
enum SpanMode : std::uint32_t {
    kSpanSharedSet = 0,    // set pixels of the shared raster
    kSpanScratchSet = 1,   // set pixels of the scratch raster
    kSpanScratchClear = 2, // clear pixels of the scratch raster
    kSpanDeviceXor = 3,    // lines on the device with the XOR pen
    kSpanDevice = 4,       // lines on the device in its current mix
};

// The device modes 3 and 4 draw on (the view's surface); the view implements it.
class PAINTER_DEVICE {
public:
    virtual ~PAINTER_DEVICE() = default;
    // Selects the XOR pen for the spans of mode 3.
    virtual void PrepareXorPen() = 0;
    virtual void MoveTo(std::int32_t x, std::int32_t y) = 0;
    // A line from the current point up to, not including, (x, y).
    virtual void LineTo(std::int32_t x, std::int32_t y) = 0;
};

// A segment in pixels, rows counted from the top.
struct PIXEL_SEGMENT {
    std::int32_t x1 = 0;
    std::int32_t y1 = 0;
    std::int32_t x2 = 0;
    std::int32_t y2 = 0;
};

// The view's current drawing target: spans and lines go into the shared or
// the scratch raster, or onto a device, by the span mode. As a SPAN_TARGET
// it takes the geometry fills' spans. Spans are clipped to the raster; lines
// to the viewport [0, maxX] x [0, maxY]. UI thread.
class RASTER_PAINTER final : public SPAN_TARGET {
public:
    RASTER_PAINTER(RASTER_BUFFER& shared, RASTER_BUFFER& scratch);
    ~RASTER_PAINTER();
    RASTER_PAINTER(const RASTER_PAINTER&) = delete;
    RASTER_PAINTER& operator=(const RASTER_PAINTER&) = delete;

    // Stores the mode and returns the previous one; modes 0..4 also choose
    // the span and line writers, any other value changes the field only.
    std::uint32_t SetSpanMode(std::uint32_t mode);
    std::uint32_t Mode() const { return mode_; }

    // Pixels x1..x2 of the row through the current span writer.
    void FillSpan(std::int32_t row, std::int32_t x1, std::int32_t x2);
    void WriteSpan(std::int32_t y, std::int32_t x1, std::int32_t x2) override {
        FillSpan(y, x1, x2);
    }
    // The current segment through the current line writer, clipped.
    void DrawLine();

    // The two diagonals of the box (x +- dx, y +- dy); false, nothing drawn,
    // when the box misses the viewport.
    bool DrawCross(std::int32_t x, std::int32_t y, std::int32_t dx, std::int32_t dy);

    void SetViewport(std::int32_t maxX, std::int32_t maxY);
    std::int32_t ViewportMaxX() const { return maxX_; }
    std::int32_t ViewportMaxY() const { return maxY_; }

    // The device of modes 3 and 4; with owns the painter deletes it on release.
    void SetDC(PAINTER_DEVICE* device, bool owns);
    void ReleaseDC();
    PAINTER_DEVICE* DC() const { return device_; }

    RASTER_BUFFER& Shared() { return *shared_; }
    RASTER_BUFFER& Scratch() { return *scratch_; }

    PIXEL_SEGMENT segment;

private:
    using SpanWriter = void (RASTER_PAINTER::*)(std::int32_t, std::int32_t, std::int32_t);
    using LineWriter = void (RASTER_PAINTER::*)();

    void SetShared(std::int32_t row, std::int32_t x1, std::int32_t x2);
    void SetScratch(std::int32_t row, std::int32_t x1, std::int32_t x2);
    void ClearScratch(std::int32_t row, std::int32_t x1, std::int32_t x2);
    void DeviceXorSpan(std::int32_t row, std::int32_t x1, std::int32_t x2);
    void DeviceSpan(std::int32_t row, std::int32_t x1, std::int32_t x2);
    void RasterLine();
    void DeviceLine();
    bool ClipSegment(PIXEL_SEGMENT& clipped) const;

    RASTER_BUFFER* shared_;
    RASTER_BUFFER* scratch_;
    std::uint32_t mode_ = kSpanSharedSet;
    SpanWriter fillSpan_ = &RASTER_PAINTER::SetShared;
    LineWriter drawLine_ = &RASTER_PAINTER::RasterLine;
    std::int32_t maxX_ = 0;
    std::int32_t maxY_ = 0;
    PAINTER_DEVICE* device_ = nullptr;
    std::unique_ptr<PAINTER_DEVICE> ownedDevice_;
};

} // namespace kv::view
