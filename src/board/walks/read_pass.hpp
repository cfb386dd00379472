#pragma once

#include "foundation/containers/small_int_set.hpp"

namespace kv {

struct REGION;
struct ELEMENT_RECORD;

// A read pass over the elements of a set of layers: Filter chooses the
// groups, Inspect sees each element of a chosen group. The pass itself
// changes nothing in the store. A pass that files new copies of its own into
// the work banks discards them with DiscardWorkBanks before it ends; the
// destructor leaves the banks alone (they may hold originals a failed pass
// re-filed, which the failure path puts back) and, in debug builds, asserts
// that they are empty.
class INSPECT_DATABASE {
public:
    INSPECT_DATABASE(bool descend, bool selectedOnly)
        : descend_(descend), selectedOnly_(selectedOnly) {}
    virtual ~INSPECT_DATABASE();
    INSPECT_DATABASE(const INSPECT_DATABASE&) = delete;
    INSPECT_DATABASE& operator=(const INSPECT_DATABASE&) = delete;

    virtual bool Filter(REGION* /*region*/) { return true; }
    virtual void Inspect(REGION* region, ELEMENT_RECORD* element) = 0;

    // Layer by layer in ascending order: the unselected bank's groups (unless
    // selected-only), then the selected bank's. StepCopyOffset is 0 during the
    // walk and restored after it.
    void Run(const SET_OF_SMALL_INTS& layers);
    // One chain: element groups the filter accepts go to Inspect element by
    // element; accepted blocks are walked into only with descend.
    void WalkRegions(REGION* chain);

    // Throws away what work banks 2 and 3 hold, without undo.
    static void DiscardWorkBanks();

    bool Descends() const { return descend_; }
    bool SelectedOnly() const { return selectedOnly_; }

private:
    bool descend_;
    bool selectedOnly_;
};

// True when neither work bank holds an element group.
bool WorkBanksAreEmpty();

} // namespace kv
