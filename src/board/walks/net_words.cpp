/*
 * Resets net words by walking the REGIONs of the given layers, hidden ones and clear sub-layers
 * included, and asking GetRecordNetWord where each record keeps its word; a null answer passes the
 * record over.
 */
#include "board/walks/net_words.hpp"

#include "board/store/board_database.hpp"
#include "board/store/net_names.hpp"
#include "board/walks/dbp_visitors.hpp"
#include "board/walks/region_visitors.hpp"

namespace kv {

void ClearNetWords(const SET_OF_SMALL_INTS& layers) {
    VisitLayerSetRegions(layers, false, true, true, [](REGION* region) {
        ForEachRecordData(region, [region](ELEMENT_RECORD& record) {
            if (std::int32_t* word = GetRecordNetWord(region->kind, &record)) {
                *word = kNoNet;
            }
        });
        return true;
    });
}

} // namespace kv
