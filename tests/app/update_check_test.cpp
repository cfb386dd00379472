/*
 * Exercises the update check from its text helpers up to the finished dialogue with the user. The
 * first tests cover pure functions: address, query, answer word and version comparison. The
 * fixture then joins an UpdateChecker to a scratch registry, a recorded web fetch and a sink for
 * posted commands. A check reads server and last day from the registry and leaves a request in the
 * fetch; the test must call Answer to finish it, and the result shows up as a message box, a
 * posted command or silence.
 */
#include "app/menus/command_ids.hpp"
#include "app/shell/app_messages.hpp"
#include "app/shell/idle_task_queue.hpp"
#include "app/update/update_check.hpp"
#include "app/update/update_schedule.hpp"
#include "foundation/files/registry.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "scratch_fixture.hpp"

#include <stdexcept>
#include <string>
#include <vector>

namespace kv {

namespace {

constexpr const char* kUpdateTestRoot = "Software/Brisvel/Kelvarine";
constexpr const char* kUpdateTestSettings = "Software/Brisvel/Kelvarine/Settings";

TEST(UpdateQuery, ServerAddressesTakeSchemeHostAndPortOnly) {
    // The scheme is lowered to small letters while the host keeps its case, and a lone trailing
    // slash is dropped. Ports run from 1 to 65535, so 0, 65536 and an empty port are refused. A
    // refused address comes back as an empty string, the same as no address.
    const std::pair<const char*, const char*> cases[] = {
        {"https://updates.example.com", "https://updates.example.com"},
        {"http://127.0.0.1:8080/", "http://127.0.0.1:8080"},
        {"HTTP://Host-1", "http://Host-1"},
        {"http://[::1]:80", "http://[::1]:80"},
        {"", ""},
        {"ftp://host", ""},
        {"updates.example.com", ""},
        {"http://", ""},
        {"http://host:0", ""},
        {"http://host:65536", ""},
        {"http://host:", ""},
        {"http://host/path", ""},
        {"http://user@host", ""},
        {"http://host name", ""},
    };
    for (const auto& [text, address] : cases) {
        EXPECT_EQ(UpdateServerAddress(text), address) << text;
    }
}

TEST(UpdateQuery, TheQueryCarriesNameAndVersionInBase64PercentEncoded) {
    const CAppIdentity identity = MakeAppIdentity("Kelvarine", "1.0.0");
    // The nine bytes of the name fill twelve Base64 characters exactly. The five bytes of the
    // version need one padding sign, which must be escaped as %3D to survive in a query.
    EXPECT_EQ(UpdateQueryUrl(identity, "http://h:1"),
              "http://h:1/Updates/GetUpdates.aspx?p=S2VsdmFyaW5l&v=MS4wLjA%3D");
    EXPECT_EQ(UpdateQueryUrl(identity, ""), "");
}

TEST(UpdateQuery, TheAnswerIsTheFirstWordAndAVersionOrNothing) {
    // Leading white space is skipped and the word ends at the next white space. A body holding
    // "Error" yields nothing even inside a longer word, while "Err" alone passes through and is
    // left for the version comparison to reject.
    const std::pair<const char*, const char*> words[] = {
        {"10.2.7 released", "10.2.7"},
        {"Error 404", ""},
        {"NoError", ""},
        {"", ""},
        {"  3.1\n", "3.1"},
        {"Err", "Err"},
    };
    for (const auto& [body, word] : words) {
        EXPECT_EQ(UpdateAnswerWord(body), word) << body;
    }
    struct Answer {
        const char* running;
        const char* word;
        UpdateCheckResult result;
    };
    // Parts are compared as numbers: 10.0.0 is newer than 8.3.12, although as text "10" would sort
    // before "8". The shorter 8.3 is valid and counts as not newer, but a single number such as 9
    // is not taken as a version.
    const Answer answers[] = {
        {"8.3.12", "?", kUpdateUnknown},       {"8.3.12", "", kUpdateUnknown},
        {"8.3.12", "hello", kUpdateUnknown},   {"8.3.12", "a.b", kUpdateUnknown},
        {"8.3.12", "100.1.1", kUpdateUnknown}, {"8.3.12", "9", kUpdateUnknown},
        {"8.3.12", "8..3", kUpdateUnknown},    {"8.3.12", "8.3.13x", kUpdateUnknown},
        {"8.3.12", "8.3.13", kUpdateNewer},    {"8.3.12", "10.0.0", kUpdateNewer},
        {"8.3.12", "8.3.12", kUpdateLatest},   {"8.3.12", "8.3", kUpdateLatest},
        {"0.1.0", "0.1.0", kUpdateLatest},     {"0.1.0", "0.2.0", kUpdateNewer},
    };
    for (const Answer& a : answers) {
        EXPECT_EQ(CompareUpdateAnswer(a.word, ParseVersionNumber(a.running)), a.result) << a.word;
    }
}

TEST(IdleTaskQueue, OneTaskPerStepInOrderAndUnfinishedOnesGoToTheBack) {
    int wakes = 0;
    IDLE_TASK_QUEUE queue([&wakes] { ++wakes; });
    std::string ran;
    int secondRuns = 0;
    queue.Push([&] { return ran += 'a', true; });
    // Returns false on its first run and true on its second, so the queue has to keep it for
    // another turn.
    queue.Push([&] { return ran += 'b', ++secondRuns == 2; });
    queue.Push([&] {
        ran += 'c';
        // Tasks run outside the lock.
        queue.Push([&] { return ran += 'd', true; });
        return true;
    });
    // Only the three outer pushes have happened by now; the nested one waits until the third task
    // runs.
    EXPECT_EQ(wakes, 3);
    while (!queue.Empty()) {
        queue.RunOne();
    }
    // After a is done, b is unfinished and goes behind c. While c runs, the queue holds only b, so
    // d lands after it, giving a, b, c, b, d.
    EXPECT_EQ(ran, "abcbd");
    // Running an empty queue does nothing.
    queue.RunOne();
    EXPECT_EQ(ran, "abcbd");

    // The return type is spelled out because a body that only throws would be deduced as void. A
    // task that throws is not put back, so the queue is empty afterwards.
    queue.Push([]() -> bool { throw std::runtime_error("task"); });
    EXPECT_THROW(queue.RunOne(), std::runtime_error);
    EXPECT_TRUE(queue.Empty());
}

// The main frame's share of the private message: the commands it is sent.
class UpdateCommandSink : public AppMessageHandlers, public IAppMessagePoster {
public:
    void RunCommand(int id) override { commands.push_back(id); }
    // Runs the call at once, and QueueAfter ignores its delay, so a posted command is in the list
    // as soon as the answer has been handled.
    void Queue(std::function<void()> call) override { call(); }
    void QueueAfter(std::chrono::milliseconds, std::function<void()> call) override { call(); }

    std::vector<int> commands;
};

class UpdateCheck : public ScratchTest {
protected:
    UpdateCheck() {
        // Sends registry access into the scratch folder, so the values written by these tests stay
        // out of the real settings.
        system.UseRegistryIn(root + "/config/store", root + "/machine");
        SetMessageLevel(1);
        SetAppMessageDispatcher(&dispatcher_);
        RegWriteString(HKEY_CURRENT_USER, kUpdateTestSettings, kUpdateServerValue,
                       "http://127.0.0.1:9");
    }
    ~UpdateCheck() override {
        // The destructor body runs before the members are destroyed, so the global pointer is
        // cleared while dispatcher_ still exists.
        SetAppMessageDispatcher(nullptr);
        SetUpdateMode(UpdateMode::kMonthly);
        SetMessageLevel(savedLevel_);
    }

    // Whole days of the fake clock, the same unit as the stored last check day.
    std::int64_t Today() const { return platform.clock.wallSeconds / 86400; }
    std::uint32_t LastDay() const {
        return RegReadDword(HKEY_CURRENT_USER, kUpdateTestSettings, kLastUpdateCheckValue);
    }
    void SetLastDay(std::int64_t day) const {
        RegWriteDword(HKEY_CURRENT_USER, kUpdateTestSettings, kLastUpdateCheckValue,
                      static_cast<std::uint32_t>(day));
    }
    std::size_t Requests() const { return platform.webFetch.requests.size(); }

    UpdateCommandSink sink;
    UpdateChecker checker{MakeAppIdentity("Kelvarine", "8.3.12"), kUpdateTestRoot};

private:
    // Declared after the sink it refers to, so it is built later and destroyed earlier.
    AppMessageDispatcher dispatcher_{sink, sink};
    // Initialised before the constructor body sets the level to 1, so it holds the level to
    // restore.
    signed char savedLevel_ = MessageLevel();
};

TEST_F(UpdateCheck, ThePeriodicCheckAsksOnlyWhenThePeriodHasPassed) {
    struct Case {
        UpdateMode mode;
        std::int64_t daysAgo;
        bool asks;
    };
    // The period counts as passed on the day itself: 7 days for weekly, 30 for monthly. A last day
    // in the future, here 3 days ahead, also asks, so a clock that was set back cannot block
    // checks. The kNever row asks too, because PeriodicCheck does not look at that mode;
    // QueueUpdateCheck does.
    const Case cases[] = {
        {UpdateMode::kWeekly, 6, false},   {UpdateMode::kWeekly, 7, true},
        {UpdateMode::kMonthly, 29, false}, {UpdateMode::kMonthly, 30, true},
        {UpdateMode::kWeekly, -3, true},   {UpdateMode::kNever, 7, true},
    };
    for (const Case& c : cases) {
        SetUpdateMode(c.mode);
        SetLastDay(Today() - c.daysAgo);
        const std::size_t before = Requests();
        EXPECT_TRUE(checker.PeriodicCheck());
        EXPECT_EQ(Requests() - before, c.asks ? 1U : 0U) << c.daysAgo;
        // Read before the answer arrives: the day is stored when the request goes out, so a failed
        // request also uses up the period.
        EXPECT_EQ(LastDay(), c.asks ? Today() : Today() - c.daysAgo) << c.daysAgo;
        // Ends the pending request; otherwise the next due case would find the checker busy and
        // send nothing. The answer equals the running version, and a periodic check stays silent
        // about that.
        platform.webFetch.Answer({true, "8.3.12", {}});
    }
    RegWriteString(HKEY_CURRENT_USER, kUpdateTestSettings, kUpdateServerValue, "");
    SetLastDay(0);
    EXPECT_TRUE(checker.PeriodicCheck());
    // Without a server the day is still marked as checked. The request count stays at the 4 due
    // cases of the table.
    EXPECT_EQ(LastDay(), Today());
    EXPECT_EQ(Requests(), 4U);
    EXPECT_TRUE(platform.BoxTexts().empty());
    EXPECT_TRUE(sink.commands.empty());
}

TEST_F(UpdateCheck, QueueingAndTheToggleFollowTheMode) {
    IDLE_TASK_QUEUE queue;
    SetUpdateMode(UpdateMode::kNever);
    QueueUpdateCheck(queue, checker);
    EXPECT_TRUE(queue.Empty());
    ToggleUpdatePopUp(queue, checker);
    // Turning the pop-up on picks monthly and queues a check straight away. Turning it off goes to
    // kNever from weekly as well, and queues nothing.
    EXPECT_EQ(GetUpdateMode(), UpdateMode::kMonthly);
    queue.RunOne();
    EXPECT_EQ(Requests(), 1U);
    SetUpdateMode(UpdateMode::kWeekly);
    ToggleUpdatePopUp(queue, checker);
    EXPECT_EQ(GetUpdateMode(), UpdateMode::kNever);
    EXPECT_TRUE(queue.Empty());
}

TEST_F(UpdateCheck, AnswersGiveTheTextsOrPostTheUpdatePage) {
    const std::pair<platform::WebReply, std::string> cases[] = {
        {{true, "8.3.12", {}}, kLatestVersionText},
        {{true, "?", {}}, kUnknownVersionText},
        {{true, "Error 404", {}}, kUnknownVersionText},
        {{true, "hello", {}}, kUnknownVersionText},
        {{false, "8.4.0", "Connection refused"},
         std::string(kUnreachableServiceText) + "Connection refused" + kCheckNetworkText},
    };
    for (const auto& [reply, text] : cases) {
        platform.boxes.shown.clear();
        checker.CheckNow();
        // The wait cursor lasts from the request to its answer, so it must be 1 here and 0 after
        // Answer.
        EXPECT_EQ(platform.busyUi.waitCursors, 1) << reply.body;
        EXPECT_TRUE(platform.webFetch.Answer(reply));
        EXPECT_EQ(platform.busyUi.waitCursors, 0) << reply.body;
        EXPECT_EQ(platform.BoxTexts(), std::vector<std::string>{text}) << reply.body;
    }
    platform.boxes.shown.clear();
    checker.CheckNow();
    // A newer version shows no box; the update page command is posted instead, and the line feed
    // after the version does no harm.
    platform.webFetch.Answer({true, "8.4.0\n", {}});
    EXPECT_TRUE(platform.BoxTexts().empty());
    EXPECT_EQ(sink.commands, std::vector<int>{kCmdUpdatePage});
    EXPECT_EQ(LastDay(), Today());
}

TEST_F(UpdateCheck, OneRequestAtATimeAndACheckNowJoinsTheRunningOne) {
    SetLastDay(0);
    checker.PeriodicCheck();
    // Sends no second request but makes the running periodic one report to the user. That is why
    // the unknown-version text appears below, where a periodic check alone would have stayed
    // silent.
    checker.CheckNow();
    checker.PeriodicCheck();
    EXPECT_EQ(Requests(), 1U);
    EXPECT_TRUE(checker.Running());
    platform.webFetch.Answer({true, "?", {}});
    EXPECT_FALSE(checker.Running());
    EXPECT_EQ(platform.BoxTexts(), std::vector<std::string>{kUnknownVersionText});
    EXPECT_EQ(platform.busyUi.waitCursors, 0);
}

TEST_F(UpdateCheck, WithoutAServerNothingIsAskedAndTheUserIsToldSo) {
    // An address with another scheme is treated like an empty one, so the file address never
    // reaches the web fetch.
    for (const char* server : {"", "file:///etc/passwd"}) {
        RegWriteString(HKEY_CURRENT_USER, kUpdateTestSettings, kUpdateServerValue, server);
        platform.boxes.shown.clear();
        checker.CheckNow();
        EXPECT_EQ(Requests(), 0U);
        EXPECT_EQ(platform.BoxTexts(), std::vector<std::string>{kNoUpdateServiceText});
        EXPECT_EQ(platform.busyUi.waitCursors, 0);
    }
}

TEST_F(UpdateCheck, TheTimeoutIsTheStoredOneOrTenSeconds) {
    checker.CheckNow();
    // Each request must be answered before the next CheckNow, which would otherwise join it and
    // leave only one request to compare.
    platform.webFetch.Answer({false, "", "Connection refused"});
    RegWriteDword(HKEY_CURRENT_USER, kUpdateTestSettings, kUpdateTimeoutValue, 200);
    checker.CheckNow();
    platform.webFetch.Answer({false, "", "Connection refused"});
    ASSERT_EQ(Requests(), 2U);
    EXPECT_EQ(platform.webFetch.requests[0].timeoutMs, 10'000);
    EXPECT_EQ(platform.webFetch.requests[1].timeoutMs, 200);
}

} // namespace

} // namespace kv
