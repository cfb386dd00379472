#pragma once

#include "geometry/search/picker_bases.hpp"

namespace kv {

class DFM_RUN;
struct lPOLYGROUP;

// Counts the areas of a layer's acid-trap pass and the offset steps within
// them, and shows the count at the 1st, 17th, 33rd ... call.
class ACID_TRAPS_PROGRESS final : public CALLBACK_ROUTINE<void> {
public:
    bool operator()(void* item) override;

private:
    int calls_ = 0;
};

// The acid traps of one copper area of the run's current layer, as findings
// of the acid-trap category: holes no larger than the closed trap size
// (closed traps), and narrow bays the open trap size closes that are
// elongated (inscribed circle to area below the aspect ratio) and mostly
// bounded by the area's own copper (open traps). A trap that touches
// another area of the layer is not reported. An open trap size below 50
// fails the run.
void CheckAcidTraps(DFM_RUN& run, const lPOLYGROUP& area, ACID_TRAPS_PROGRESS& progress);

} // namespace kv
