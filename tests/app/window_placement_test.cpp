/*
 * Checks that a window's placement survives the registry and is fitted to the screens on return.
 * The fixture saves and loads the values in a scratch store. The remaining tests need no store:
 * they pass rectangles to the two placing functions, one working with several screens and the
 * other with a single desktop and a minimum size.
 */
#include "app/shell/window_placement.hpp"
#include "foundation/files/registry.hpp"
#include "scratch_fixture.hpp"

namespace kv {

namespace {

class PlacementStore : public ScratchTest {
protected:
    PlacementStore() { system.UseRegistryIn(root + "/config/store", root + "/machine"); }
    const std::string key = JoinRegistryKeys({"Software/Brisvel/Kelvarine", "Persistance"});
};

TEST_F(PlacementStore, SixValuesRoundTrip) {
    EXPECT_EQ(key, "Software/Brisvel/Kelvarine/Persistance");
    const WindowPlacementValues saved{2, 3, {10, 20, 810, 620}};
    SaveWindowPlacement(saved, key);
    // Each edge is stored under its own name, with x2 holding the right edge itself, not the
    // width.
    EXPECT_EQ(RegReadDword(HKEY_CURRENT_USER, key, "x2"), 810U);
    WindowPlacementValues loaded;
    LoadWindowPlacement(loaded, key);
    EXPECT_EQ(loaded, saved);
}

TEST_F(PlacementStore, MissingValuesKeepDefaultsAndNegativesBecomeZero) {
    WindowPlacementValues placement{5, 1, {1, 2, 3, 4}};
    LoadWindowPlacement(placement, key);
    // Missing flags and show command become -1, overwriting the 5 and 1 passed in, whereas missing
    // edges leave the rectangle as it was.
    EXPECT_EQ(placement, (WindowPlacementValues{-1, -1, {1, 2, 3, 4}}));

    // Stored as a large unsigned number, read back as -40 and then raised to 0.
    RegWriteDword(HKEY_CURRENT_USER, key, "x1", static_cast<std::uint32_t>(-40));
    RegWriteDword(HKEY_CURRENT_USER, key, "showCmd", 3);
    LoadWindowPlacement(placement, key);
    EXPECT_EQ(placement, (WindowPlacementValues{-1, 3, {0, 2, 3, 4}}));
}

TEST(WindowPlacement, RestoredWindowLandsOnTheNearestScreen) {
    // Two screens side by side; the first has a 30-pixel panel on top.
    const ScreenArea screens[] = {
        {{0, 0, 1920, 1080}, {0, 30, 1920, 1080}},
        {{1920, 0, 3200, 1024}, {1920, 0, 3200, 1024}},
    };
    struct Case {
        WindowRect stored;
        WindowRect placed;
    };
    // The size is kept whenever a window is moved. The third case is 800 by 600, so from the
    // corner (1920, 0) it reaches (2720, 600). The last starts near the largest int with a width
    // of 647 and must end at 1920 + 647 = 2567 without overflowing.
    const Case cases[] = {
        // Workspace coordinates move down by the panel.
        {{100, 100, 900, 700}, {100, 130, 900, 730}},
        {{2000, 50, 2600, 550}, {2000, 50, 2600, 550}},
        // Far outside every screen: the top-left of the nearest area.
        {{90000, 90000, 90800, 90600}, {1920, 0, 2720, 600}},
        {{-5000, 500, -4200, 1100}, {0, 30, 800, 630}},
        {{2147483000, 0, 2147483647, 10}, {1920, 0, 2567, 10}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PlaceRestoredWindow(c.stored, screens), c.placed) << c.stored.left;
    }
    // With no screens to choose from, the rectangle is returned unchanged.
    EXPECT_EQ(PlaceRestoredWindow({1, 2, 3, 4}, {}), (WindowRect{1, 2, 3, 4}));
}

TEST(WindowPlacement, ClampRectToDesktop) {
    const WindowRect desktop{0, 0, 1000, 800};
    struct Case {
        WindowRect rect;
        WindowRect clamped;
    };
    // Swapped corners are put in order first, and a rectangle larger than the desktop is cut to
    // it. With the minimum of 100, the span 990 to 995 grows to 990 to 1090 and then shifts back
    // by 90 to 900 to 1000.
    const Case cases[] = {
        {{10, 10, 500, 400}, {10, 10, 500, 400}},
        {{500, 400, 10, 10}, {10, 10, 500, 400}},
        {{-100, -50, 1200, 900}, {0, 0, 1000, 800}},
        // Too small at the far edge: widened, then moved back inside.
        {{990, 790, 995, 795}, {900, 700, 1000, 800}},
        {{20, 20, 30, 30}, {20, 20, 120, 120}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ClampRectToDesktop(c.rect, 100, 100, desktop), c.clamped) << c.rect.left;
    }
    // Larger than the desktop: kept at its left and top.
    EXPECT_EQ(ClampRectToDesktop({0, 0, 10, 10}, 2000, 100, desktop),
              (WindowRect{0, 0, 2000, 100}));
}

} // namespace

} // namespace kv
