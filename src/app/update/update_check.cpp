/*
 * Asks a web service whether a newer program version exists, at the user's wish or when the stored
 * day says a check is due. Both ways write today's day and go to Start, which holds the one open
 * request in running_ and hands the outcome to Finish. The fetch callback watches that request
 * weakly, so it does nothing once the checker is gone. Finish posts the update page command for a
 * newer version and shows a message box for other results only if the user asked.
 */
#include "app/update/update_check.hpp"

#include "app/menus/command_ids.hpp"
#include "app/shell/app_messages.hpp"
#include "app/update/update_schedule.hpp"
#include "foundation/files/registry.hpp"
#include "foundation/reporting/messages.hpp"
#include "platform/platform.hpp"
#include "platform/wait_cursor.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

namespace kv {

struct UpdateChecker::Request {
    bool tellUser = false;
    std::unique_ptr<WaitCursorScope> waitCursor;

    // Turns a silent request into one the user waits for. It works one way, and the test keeps a
    // second call from replacing the wait cursor.
    void TellUser() {
        if (!tellUser) {
            tellUser = true;
            waitCursor = std::make_unique<WaitCursorScope>();
        }
    }
};

UpdateChecker::UpdateChecker(CAppIdentity identity, std::string registryRoot)
    : identity_(std::move(identity)), settingsKey_(std::move(registryRoot) + "/Settings") {}

UpdateChecker::~UpdateChecker() = default;

void UpdateChecker::CheckNow() {
    // The day is written before the answer, so a check that fails also restarts the period.
    WriteLastCheckDay(TodayInDays());
    Start(true);
}

bool UpdateChecker::PeriodicCheck() {
    std::int32_t lastDay = 0;
    CRegistry(HKEY_CURRENT_USER).ReadDword(settingsKey_, kLastUpdateCheckValue, lastDay);
    const std::int64_t today = TodayInDays();
    if (IsUpdateCheckDue(lastDay, today, UpdatePeriodDays(GetUpdateMode()))) {
        WriteLastCheckDay(today);
        Start(false);
    }
    return true;
}

std::string UpdateChecker::QueryUrl() const {
    return UpdateQueryUrl(identity_, UpdateServerAddress(RegReadString(
                                         HKEY_CURRENT_USER, settingsKey_, kUpdateServerValue)));
}

void UpdateChecker::Start(bool tellUser) {
    // A check already under way is not repeated: a user's wish joins it and gets its answer.
    if (running_ != nullptr) {
        if (tellUser) {
            running_->TellUser();
        }
        return;
    }
    auto request = std::make_shared<Request>();
    if (tellUser) {
        request->TellUser();
    }
    const std::string url = QueryUrl();
    if (url.empty()) {
        Finish(*request, kUpdateUnknown, kNoUpdateServiceText);
        return;
    }
    std::uint32_t timeout = 0;
    CRegistry(HKEY_CURRENT_USER).ReadDword(settingsKey_, kUpdateTimeoutValue, timeout);
    // 0 selects the default; capping at the int maximum keeps a large value from turning negative
    // in the cast.
    const int timeoutMs =
        timeout == 0
            ? kDefaultUpdateTimeoutMs
            : static_cast<int>(std::min<std::uint32_t>(timeout, std::numeric_limits<int>::max()));
    // Set before the fetch, since running_ is the only owner once Start returns.
    running_ = request;
    const std::weak_ptr<Request> watched = request;
    const bool started =
        platform::WebFetch().Get(url, timeoutMs, [this, watched](const platform::WebReply& reply) {
            // Gone with its checker: nobody waits for the answer any more.
            const std::shared_ptr<Request> answered = watched.lock();
            if (answered == nullptr) {
                return;
            }
            // Cleared before Finish, so a check begun while a message box is open can start a new
            // request; answered keeps this one alive.
            running_.reset();
            if (reply.ok) {
                Finish(*answered,
                       CompareUpdateAnswer(UpdateAnswerWord(reply.body), identity_.version));
            } else {
                Finish(*answered, kUpdateUnknown,
                       kUnreachableServiceText + reply.reason + kCheckNetworkText);
            }
        });
    if (!started) {
        running_.reset();
        Finish(*request, kUpdateUnknown,
               std::string(kUnreachableServiceText) + kNoNetworkText + kCheckNetworkText);
    }
}

void UpdateChecker::Finish(Request& request, UpdateCheckResult result, const std::string& failure) {
    // Ends the wait cursor before a message box can open.
    request.waitCursor.reset();
    if (result == kUpdateNewer) {
        PostCommandToMainFrame(kCmdUpdatePage);
    } else if (request.tellUser) {
        if (result == kUpdateLatest) {
            InfoBoxText(kLatestVersionText);
        } else {
            ErrorBoxText(failure.empty() ? std::string(kUnknownVersionText) : failure);
        }
    }
}

void UpdateChecker::WriteLastCheckDay(std::int64_t day) const {
    RegWriteDword(HKEY_CURRENT_USER, settingsKey_, kLastUpdateCheckValue,
                  static_cast<std::uint32_t>(day));
}

void QueueUpdateCheck(IDLE_TASK_QUEUE& queue, UpdateChecker& checker) {
    if (GetUpdateMode() != UpdateMode::kNever) {
        // The task holds a reference, so the checker must outlive the queue entry.
        queue.Push([&checker] { return checker.PeriodicCheck(); });
    }
}

void ToggleUpdatePopUp(IDLE_TASK_QUEUE& queue, UpdateChecker& checker) {
    if (GetUpdateMode() != UpdateMode::kNever) {
        SetUpdateMode(UpdateMode::kNever);
        return;
    }
    // A weekly setting is not remembered: switched off and on again it becomes monthly.
    SetUpdateMode(UpdateMode::kMonthly);
    QueueUpdateCheck(queue, checker);
}

} // namespace kv
