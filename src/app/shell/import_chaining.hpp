#pragma once

#include "io/import/import_outline_chaining.hpp"

namespace kv {

// The import's outline D-codes chained by the polygon conversion: kv_convert
// may not depend on kv_io, so the shell, which links both, joins them.
class ConvertOutlineChaining final : public ImportOutlineChaining {
public:
    bool ChainDraws(std::uint32_t bank, std::int32_t layer, GroupListPtr& closed,
                    lPOINT& openChain) override;
};

// Installs ConvertOutlineChaining for the life of the process.
void InstallImportOutlineChaining();

} // namespace kv
