#pragma once

namespace kv {

class Job;

// The stencil check of the two shown layers: the lower one's pads against
// the higher one's openings, with the allowed centre offset in percent. The
// findings become the stencil check's markers in the navigator; a check
// without findings offers a dated note centred on the origin in the first
// layer above all used ones, as one undo step.
void StencilSanityCheck(Job& job, double offsetPercent);

// Makes the check the report engines' stencil check (Sanity Check...).
void InstallStencilCheck();

} // namespace kv
