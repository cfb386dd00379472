#pragma once

#include "app/shell/app_identity.hpp"
#include "app/shell/idle_task_queue.hpp"
#include "app/update/update_query.hpp"

#include <cstdint>
#include <memory>
#include <string>

namespace kv {

// The store values below the registry root's "Settings": the day of the last
// check (days since 1970, 0 for never), the service's address and the time
// a request may stay silent.
inline constexpr const char* kLastUpdateCheckValue = "CheckForUpdate";
inline constexpr const char* kUpdateServerValue = "UpdateServer";
inline constexpr const char* kUpdateTimeoutValue = "UpdateTimeout";
inline constexpr int kDefaultUpdateTimeoutMs = 10'000;

inline constexpr const char* kLatestVersionText =
    "You are running the latest version of the software.\nPlease check back soon.";
inline constexpr const char* kUnknownVersionText =
    "Could not determine the latest version available.\nPlease contact Tessaralon technical "
    "support";
inline constexpr const char* kNoUpdateServiceText =
    "No update service is set up, so the latest version cannot be asked for.";
// Followed by the reason and kCheckNetworkText.
inline constexpr const char* kUnreachableServiceText = "Could not reach the update service:\n";
inline constexpr const char* kCheckNetworkText = "\nPlease check the network connection.";
// The reason when no request could be started at all.
inline constexpr const char* kNoNetworkText = "No network access";

// The update checks of one run. The service is asked through the platform's
// web fetch, one request at a time, and answers later on the UI thread; a
// check asked while one runs joins it. A newer version posts the update
// page's command to the main frame. Lives on the UI thread.
class UpdateChecker {
public:
    UpdateChecker(CAppIdentity identity, std::string registryRoot);
    ~UpdateChecker();
    UpdateChecker(const UpdateChecker&) = delete;
    UpdateChecker& operator=(const UpdateChecker&) = delete;

    // Check now: the day written, then the check under the wait cursor
    // until the answer; the latest version and an unknown one are told, and
    // a service that is not set up or cannot be reached, with the reason.
    void CheckNow();
    // The periodic check: when due by the update mode, the day written and
    // the check started; silent but for a newer version. Always true: it
    // runs once per queueing.
    bool PeriodicCheck();
    // This program's update page at the configured service; empty without
    // a usable address.
    std::string QueryUrl() const;
    bool Running() const { return running_ != nullptr; }

private:
    struct Request;

    void Start(bool tellUser);
    // A failure names why the service gave no answer.
    void Finish(Request& request, UpdateCheckResult result, const std::string& failure = {});
    void WriteLastCheckDay(std::int64_t day) const;

    CAppIdentity identity_;
    std::string settingsKey_;
    std::shared_ptr<Request> running_;
};

// Unless the update mode is never, queues the periodic check.
void QueueUpdateCheck(IDLE_TASK_QUEUE& queue, UpdateChecker& checker);
// The pop-up toggle: never becomes monthly and the check is queued; any
// other mode becomes never.
void ToggleUpdatePopUp(IDLE_TASK_QUEUE& queue, UpdateChecker& checker);

} // namespace kv
