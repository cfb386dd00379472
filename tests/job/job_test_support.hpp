#pragma once

#include "foundation/reporting/abort_guard.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "job/file/byte_writer.hpp"
#include "scratch_fixture.hpp"

#include <functional>
#include <string>

namespace kv {

// Collects what a record writer writes, for building files by hand.
class STRING_WRITER final : public BYTE_WRITER {
public:
    bool Put(const void* data, std::size_t size) override {
        bytes.append(static_cast<const char*>(data), size);
        return true;
    }
    std::string bytes;
};

// A scratch folder with boxes shown and errors cleared; the error number an
// aborted read left.
class JobFileTest : public ScratchTest {
protected:
    JobFileTest() {
        SetMessageLevel(1);
        SetLastErrorNumber(0);
    }
    ~JobFileTest() override { SetMessageLevel(savedMessageLevel_); }

    // 0 when the function ran through, else the error it reported before
    // aborting.
    static int AbortCode(const std::function<void()>& function) {
        try {
            function();
        } catch (const ErrorGuardAbort&) {
            return LastErrorNumber();
        }
        return 0;
    }

private:
    signed char savedMessageLevel_ = MessageLevel();
};

} // namespace kv
