#pragma once

#include "geometry/primitives/rect.hpp"

namespace kv {

class Job;
struct ELEMENT_REC;

// The record of a flash covering the box: a rectangle D-code of the box's
// size, made current, at the box's centre. When no D-code can be had the
// record stays empty with D-code kNoDCode and the current D-code stays.
ELEMENT_REC& MakeFramePadRecord(Job& job, ELEMENT_REC& rec, const lRECT& box);

} // namespace kv
