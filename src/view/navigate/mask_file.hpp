#pragma once

#include "board/layers/blankouts.hpp"
#include "geometry/primitives/rect.hpp"

#include <cstdio>
#include <string>
#include <vector>

namespace kv::view {

// The blankout mask file: a signature line, the file unit (inch for an
// inch-based database, cm for a metric one), the count, then one line
// "minX minY maxX maxY" per rectangle in the file unit with up to 6 decimals.

void WriteMaskFile(std::FILE* file, const std::vector<lRECT>& rects);

// Appends the file's rectangles to rects, scaled from the file's unit; a
// rectangle of no width and no height is skipped. A malformed line reports
// "Syntax error in file" with the path and ends the read with false, keeping
// what was read before it.
bool ReadMaskFile(std::FILE* file, const std::string& path, std::vector<lRECT>& rects);

// The Read command without its file dialog: the list emptied, filled from
// the file and shown, the cached union dropped, the view repainted, and the
// count read in the status bar. False when the file cannot be opened or read.
bool ReadMaskFileAt(const std::string& path, BLANKOUT_LIST& list);
// The Write command without its file dialog, with the count written in the
// status bar.
bool WriteMaskFileAt(const std::string& path, const BLANKOUT_LIST& list);

} // namespace kv::view
