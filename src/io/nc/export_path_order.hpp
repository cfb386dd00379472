#pragma once

#include "geometry/primitives/point.hpp"
#include "io/nc/export_paths.hpp"

#include <span>

namespace kv {

// By tool, then the layer of the REGION, then the step-and-repeat context
// (block ids level by level from the outermost; the shorter context first).
// Negative, 0 or positive.
int CompareExportPaths(const EXPORT_PATH& a, const EXPORT_PATH& b);
// The same, then by precedence: 0 ("don't care") first, others ascending.
int CompareExportPathsWithPrecedence(const EXPORT_PATH& a, const EXPORT_PATH& b);

// Sorts the paths (stable) and chains each run of paths that compare equal
// nearest entry first. The chain starts at the origin and again on each new
// layer; a run of one path stays where it is and leaves the tool where it was.
void OrderExportPaths(std::span<EXPORT_PATH> paths, bool ignorePrecedence);

// Reorders the run so that each path's entry is the one nearest to where the
// tool stands (current, then each exit in turn); on a tie the first found in
// the search stays. Current is left at the exit of the last path.
void ChainExportPathsByProximity(std::span<EXPORT_PATH> run, lPOINT& current);

// The travel to each path's entry (rounded) plus its cut length, in order.
double ExportPathsTravelLength(std::span<const EXPORT_PATH> paths, lPOINT start);

} // namespace kv
