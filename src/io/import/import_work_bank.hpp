#pragma once

#include <cstdint>

namespace kv {

// A file read into the work bank of the import bank, so that nothing of it
// stays unless the whole read succeeded: Keep merges it into the unselected
// bank; otherwise the sink and both work banks are emptied when the scope
// ends. The insert bank is as before afterwards.
class IMPORT_WORK_BANK {
public:
    IMPORT_WORK_BANK();
    ~IMPORT_WORK_BANK();
    IMPORT_WORK_BANK(const IMPORT_WORK_BANK&) = delete;
    IMPORT_WORK_BANK& operator=(const IMPORT_WORK_BANK&) = delete;

    void Keep();

private:
    std::uint8_t bank_;
    bool kept_ = false;
};

} // namespace kv
