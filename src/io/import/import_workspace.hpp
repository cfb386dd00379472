#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace kv {

// What the Gerber reader keeps for one read: the NC tool numbers still free
// in the job's tool table and the tools it gave to D-codes. One at a time: a
// second while one exists throws QXT_EXCEPTION "ImportWorkspace".
class IMPORT_WORKSPACE {
public:
    IMPORT_WORKSPACE();
    ~IMPORT_WORKSPACE();
    IMPORT_WORKSPACE(const IMPORT_WORKSPACE&) = delete;
    IMPORT_WORKSPACE& operator=(const IMPORT_WORKSPACE&) = delete;

    // The tool of the key (a D-code and a flag); a new key takes the lowest
    // free tool. None free: QXT_EXCEPTION "No tool numbers available for D
    // Code #<dcode>".
    int TakeToolForDCode(std::pair<std::int32_t, std::uint8_t> key, std::int32_t dcode);

private:
    std::vector<int> freeTools_;
    std::map<std::pair<std::int32_t, std::uint8_t>, int> assigned_;
};

} // namespace kv
