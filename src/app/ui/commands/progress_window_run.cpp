#include "app/ui/commands/progress_window_run.hpp"

#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/working_scope.hpp"

namespace kv {

namespace {

// Busy level 2 keeps the main window in place behind the progress window.
constexpr int kProgressWindowBusyLevel = 2;

} // namespace

bool RunWithProgressWindow(const std::string& caption, const std::function<void()>& work) {
    return RunGuarded([&] {
        const CWorkingScope working(caption, true, kProgressWindowBusyLevel, 0, false, true);
        work();
    });
}

} // namespace kv
