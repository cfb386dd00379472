#pragma once

#include "board/tables/layer_descriptors.hpp"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace kv {

class LayerBackup;

// Makes a reader's import all or nothing. A reader tells it each layer before
// its first write there and each net name it added; unless committed, the
// scope's end puts back those layers' elements (both banks) and
// descriptions, drops the D-codes made, the packages appended to the job's
// list since it began, those net names and the step-and-repeat levels left
// open, as if the read had not begun. Undo cannot serve: the import run
// clears it.
class IMPORT_ROLLBACK {
public:
    IMPORT_ROLLBACK();
    ~IMPORT_ROLLBACK();
    IMPORT_ROLLBACK(const IMPORT_ROLLBACK&) = delete;
    IMPORT_ROLLBACK& operator=(const IMPORT_ROLLBACK&) = delete;

    // Before the first write into the layer: its elements and description are
    // copied.
    void WillWrite(int layer);
    void AddedNetName(std::string name) { netNames_.push_back(std::move(name)); }
    // The import succeeded: the end of the scope keeps everything.
    void Commit() { committed_ = true; }

private:
    void RollBack() noexcept;

    struct LAYER_STATE {
        LYDESC description;
        std::unique_ptr<LayerBackup> elements;
    };
    std::map<int, LAYER_STATE> layers_;
    std::set<std::int32_t> dcodes_;
    std::vector<std::string> netNames_;
    std::int32_t packageCount_ = 0;
    std::size_t blockLevels_ = 0;
    bool committed_ = false;
};

} // namespace kv
