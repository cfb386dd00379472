#include "board/engine_services.hpp"
#include "board_fixture.hpp"
#include "foundation/services.hpp"

namespace kv {

namespace {

using EngineServicesTest = BoardTest;

// The test main has run the root already; running it again after a fixture's
// fake must put the board's answers back, so the foundation reaches the store.
TEST_F(EngineServicesTest, RepeatedInstallsReachTheCurrentStore) {
    BoardServices fake;
    SetBoardServices(&fake);
    InstallEngineServices();
    InstallEngineServices();
    Board().dataChanged = 0;
    BoardService().SetViewChanged();
    EXPECT_EQ(Board().dataChanged, 1);
}

} // namespace

} // namespace kv
