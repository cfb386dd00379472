#pragma once

#include "board/dcodes/aperture_shape.hpp"
#include "board/edit/undo.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/board_services.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board_dump.hpp"
#include "board_fixture.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "platform/event_pump.hpp"
#include "platform/platform.hpp"

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace kv {

// The places where a failure is injected: the nth call of any of them
// throws. Every walk asks for the display flags and polls the abort key, and
// so does every outline pass that shows progress.
struct FAILURE_POINTS {
    void Hit() {
        if (++calls == failAt && thrower) {
            thrower();
        }
    }

    int calls = 0;
    int failAt = 0;
    std::function<void()> thrower;
};

class FailingDisplayView : public BoardViewServices {
public:
    explicit FailingDisplayView(FAILURE_POINTS& points) : points_(points) {}
    std::uint8_t DisplayFlags() override {
        points_.Hit();
        return 0xFF;
    }

private:
    FAILURE_POINTS& points_;
};

class FailingPump : public platform::IEventPump {
public:
    explicit FailingPump(FAILURE_POINTS& points) : points_(points) {}
    bool PumpPending(bool /*idle*/) override { return true; }
    bool TakeAbortKey() override {
        points_.Hit();
        return false;
    }
    int WaitForKey() override { return 0; }

private:
    FAILURE_POINTS& points_;
};

// A store for the editing commands: pads, draws and polygons placed by the
// test, undo on, and a view that can fail on demand.
class CommandBoardTest : public BoardTest {
protected:
    CommandBoardTest() : view(failures), pump(failures), pumpScope({.pump = &pump}) {
        SetBoardViewServices(&view);
        d10 = RoundDCode(10, 100);
    }
    ~CommandBoardTest() override { SetBoardViewServices(nullptr); }

    std::uint32_t RoundDCode(std::int32_t number, std::int32_t width) {
        dcodes().SetDCodeShape(number, MakeShape(kShapeRound, width, 0));
        return dcodes().GetDCodeIndex(number);
    }
    static void Pad(const POSITION& position, lPOINT at, std::uint32_t dcode) {
        OpenRegion(position, kFlash, dcode);
        AddFlashElement(at);
    }
    static void Square(const POSITION& position, lPOINT corner, std::int32_t size) {
        OpenRegion(position, kRegionKind, 0);
        AddRegionElement(NewSquareGroup(corner, size));
    }
    static void SetLayerFlags(int layer, std::uint8_t add, std::uint8_t remove) {
        WritableLayerDesc(layer).cfg.state =
            static_cast<std::uint8_t>((LayerDesc(layer).cfg.state | add) & ~remove);
    }

    // The board as the tests compare it: every element, and the layer
    // flags that the commands may change.
    static std::vector<std::string> Snapshot() {
        std::vector<std::string> lines = DumpBoard();
        for (int layer = 1; layer <= 8; ++layer) {
            lines.push_back(FormatString("layer %d flags %d", layer, LayerDesc(layer).cfg.state));
        }
        return lines;
    }

    // Runs the command with an engine exception, then a user cancel, at each
    // display-flags question of an undisturbed run in turn, on a fresh copy
    // of the board each time (made by setup); the board after each failure
    // is the board before, and nothing waits in the work banks. Then
    // afterEach, when given, checks what else the failure left.
    void ExpectFailuresLeaveBoard(const std::function<void()>& setup,
                                  const std::function<void()>& command,
                                  const std::function<void()>& afterEach = nullptr) {
        ClearAllBanks();
        ClearUndo();
        setup();
        failures.calls = 0;
        command();
        const int questions = failures.calls;
        ASSERT_GT(questions, 0);
        struct Failure {
            std::function<void()> thrower;
            bool cancel;
        };
        const Failure kinds[] = {
            {[] { throw std::runtime_error("engine failure"); }, false},
            {[] { ThrowUserCancel(); }, true},
        };
        for (const auto& [thrower, cancel] : kinds) {
            for (int n = 1; n <= questions; ++n) {
                ClearAllBanks();
                ClearUndo();
                setup();
                const std::vector<std::string> before = Snapshot();
                failures.calls = 0;
                failures.failAt = n;
                failures.thrower = thrower;
                command();
                failures.thrower = nullptr;
                ASSERT_GE(failures.calls, n) << "the command asked fewer questions this time";
                EXPECT_EQ(Snapshot(), before) << "failure at question " << n;
                if (cancel) {
                    EXPECT_EQ(platform.StatusText(), "Aborted") << n;
                } else {
                    ASSERT_FALSE(platform.BoxTexts().empty());
                    EXPECT_EQ(platform.BoxTexts().back(), "engine failure") << n;
                }
                EXPECT_EQ(Board().banks[kNewUnselectedBank].highestUsedLayer, 0) << n;
                EXPECT_EQ(Board().banks[kNewSelectedBank].highestUsedLayer, 0) << n;
                EXPECT_FALSE(Board().undo->open) << n;
                if (afterEach) {
                    afterEach();
                }
            }
        }
    }

    // The elements whose dump line holds the text.
    static int CountLines(const std::string& part) {
        const std::vector<std::string> lines = DumpBoard();
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const auto& line) {
            return line.find(part) != std::string::npos;
        }));
    }

    FAILURE_POINTS failures;
    FailingDisplayView view;
    FailingPump pump;
    platform::ScopedPlatform pumpScope;
    std::uint32_t d10 = 0;
};

} // namespace kv
