/*
 * Numbers the selection criteria. The table in current_state.cpp repeats these values as plain
 * numbers, for instance 25 for "Text", so a code can't be renumbered here alone.
 */
#pragma once

namespace kv::view {

// The codes the criteria tests and the pick kinds decide on; the criterion
// table maps its names to them.
enum CriterionCode : int {
    kCriterionAny = 0,
    kCriterionPads = 1,
    kCriterionTraces = 2,
    kCriterionArcs = 3,
    kCriterionPolygons = 4,
    kCriterionOrthogonals = 5,
    kCriterionVerticals = 6,
    kCriterionHorizontals = 7,
    kCriterion45Degree = 8,
    kCriterionNonOrthogonals = 9,
    kCriterionShapeC = 10,
    kCriterionShapeS = 11,
    kCriterionShapeR = 12,
    kCriterionShapeO = 13,
    kCriterionShapeQ = 14,
    kCriterionShapeD = 15,
    kCriterionShapeH = 16,
    kCriterionShapeT = 17,
    kCriterionShapeE = 18,
    kCriterionShapeN = 19,
    kCriterionShapeM = 20,
    kCriterionShapeF = 21,
    kCriterionShapeUnknown = 22,
    // The one code without a row in that table: SetSelectionCriterionByCode finds nothing for 23
    // and leaves the criterion as it is.
    kCriterionNone = 23,
    kCriterionInvalidPolygons = 24,
    kCriterionText = 25,
    kCriterionRoutingPaths = 26,
    kCriterionOpenPaths = 27,
    kCriterionClosedPaths = 28,
    kCriterionNoLeadIn = 29,
    kCriterionNetMidpoints = 30,
    kCriterionNetEndpoints = 31,
    kCriterionScratchElements = 32,
    kCriterionPaintElements = 33,
    kCriterionPlatedN = 34,
    kCriterionNonPlatedN = 35,
    kCriterionViaHoles = 36,
    kCriterionComponents = 37,
};

} // namespace kv::view
