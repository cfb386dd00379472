#pragma once

#include "geometry/primitives/point.hpp"
#include "geometry/records/poly_group.hpp"

#include <cstdint>

namespace kv {

// How the draws of outline D-codes become polygons. The polygon conversion
// installs the real chaining when it lands; the default reports that outline
// D-codes are not supported and refuses, which aborts the import, so that no
// outline is dropped unseen.
class ImportOutlineChaining {
public:
    virtual ~ImportOutlineChaining() = default;
    // The straight and arc draws of the layer in the bank chained into closed
    // polygons with their holes, appended to closed; openChain is set to a
    // point of a chain that stayed open (left alone when every chain closed).
    // False, after its own report, when the import cannot go on.
    virtual bool ChainDraws(std::uint32_t bank, std::int32_t layer, GroupListPtr& closed,
                            lPOINT& openChain);
};

// Null puts the default back.
void SetImportOutlineChaining(ImportOutlineChaining* chaining);
ImportOutlineChaining& ImportOutlineChainingService();

} // namespace kv
