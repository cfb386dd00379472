#pragma once

#include <vector>

class QPainter;

namespace kv::view {

class PRINT_CONTEXT;

// The vector method: the page's layers drawn as filled outlines through the
// set-up's transform, clipped to the printable rectangle grown by 9 pixels.
// Negative layers first fill the printable rectangle with their colour; a
// sublayer whose layer is negative or that draws clear (but not both) draws
// white. No raster operations, so any paint device takes it.
void DrawVectorPage(QPainter& painter, const PRINT_CONTEXT& context,
                    const std::vector<int>& layers);

// The frame through the set-up's transform, black on white paper, else white.
void DrawPrintFrame(QPainter& painter, const PRINT_CONTEXT& context);

} // namespace kv::view
