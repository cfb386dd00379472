#pragma once

#include "geometry/primitives/point.hpp"

#include <map>
#include <set>

namespace kv {

struct REGION;
struct ELEMENT_RECORD;

// An arc as the file gave it: its ends where the reader's joins reach, about
// its centre, in the direction read; its ends lie at different radii.
struct INEXACT_ARC {
    lPOINT start;
    lPOINT end;
    lPOINT centre;
    bool counterClockwise = false;
};

// The joins the reader drew from arcs whose ends lay off their starts'
// circles (inexact_arcs.hpp), and those arcs as the file gave them, so that
// the writer writes each such arc back without its join and every reader
// draws it as it drew the original: a join is a straight draw of the arc's
// D-code and net from one of the arc's ends straight out along its radius,
// no longer than the reader takes without a word.
struct ARC_JOINS {
    std::set<const ELEMENT_RECORD*> joins;
    std::map<const ELEMENT_RECORD*, INEXACT_ARC> arcs;
};

// The joins among the draws and arcs of a chain and of the text blocks in it;
// for quadrant mode only arcs within one quadrant, which one block draws.
ARC_JOINS FindArcJoins(const REGION* chain, bool quadrantMode);

} // namespace kv
