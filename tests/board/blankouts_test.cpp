/*
 * Drives the blankout list through adding, uniting, deleting, transforming and showing, and checks
 * what this does to the stored rectangles, the cached polygons and the notices sent out. The
 * fixture registers a fake view and a fake document as the services: the view supplies window and
 * crosshair, and both count the notices they get. The last test follows a shown blankout into the
 * outlines of a board layer.
 */
#include "board/elements/element_adding.hpp"
#include "board/layers/blankouts.hpp"
#include "board/outlines/layer_outline_sets.hpp"
#include "board/store/document_services.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board_fixture.hpp"
#include "geometry/polygon/polygon_set.hpp"
#include "geometry/primitives/rotation.hpp"

#include <vector>

namespace kv {

namespace {

class FakeBlankoutView : public BlankoutViewServices {
public:
    lRECT ViewWindowRect() override { return window; }
    lPOINT CrosshairPoint() override { return crosshair; }
    void InvalidateBlankouts() override { ++repaints; }

    lRECT window{-1000, -1000, 1000, 1000};
    lPOINT crosshair{0, 0};
    int repaints = 0;
};

class BlankoutDocument : public DocumentServices {
public:
    void NotifyJobChanged(bool /*layersChanged*/, bool /*visibleChanged*/) override { ++changes; }
    int changes = 0;
};

class BlankoutsTest : public BoardTest {
protected:
    // Both services are registered by address; the members are already built when this body runs.
    BlankoutsTest() {
        SetBlankoutViewServices(&view);
        SetDocumentServices(&document);
    }
    ~BlankoutsTest() override {
        // Deletion runs while the services are still registered, and the pointers are cleared
        // before view and document are destroyed.
        DeleteAllBlankouts();
        SetBlankoutsShown(false);
        SetBlankoutViewServices(nullptr);
        SetDocumentServices(nullptr);
    }

    static void SetBlankouts(const std::vector<lRECT>& rects) {
        DeleteAllBlankouts();
        for (const lRECT& rect : rects) {
            AddBlankout(rect);
        }
    }

    FakeBlankoutView view;
    BlankoutDocument document;
};

int BlankoutGroupCount(const lPOLYGROUP* head) {
    int count = 0;
    for (; head != nullptr; head = head->next) {
        ++count;
    }
    return count;
}

TEST_F(BlankoutsTest, RectanglesUniteIntoTheCachedPolygonsUntilAChange) {
    EXPECT_EQ(BuildBlankoutPolygons(), nullptr);
    // The overlap counts once; a rectangle without width adds nothing.
    SetBlankouts({{0, 0, 100, 100}, {50, 50, 150, 150}, {300, 0, 300, 100}});
    const lPOLYGROUP* united = BuildBlankoutPolygons();
    ASSERT_NE(united, nullptr);
    EXPECT_EQ(BlankoutGroupCount(united), 1);
    // Two squares of 10000 share a 50 by 50 corner, so 17500 is left.
    EXPECT_NEAR(PolyGroupListArea(united), 2 * 10000 - 2500, 1e-6);
    // The same pointer comes back, so the second call used the cache.
    EXPECT_EQ(BuildBlankoutPolygons(), united);

    AddBlankout({500, 500, 600, 600});
    EXPECT_EQ(Blankouts().polygons, nullptr);
    EXPECT_EQ(BlankoutGroupCount(BuildBlankoutPolygons()), 2);
    // One notice per AddBlankout: three from SetBlankouts, the one without width included, and one
    // from the later add. That leaves none for DeleteAllBlankouts on the empty list.
    EXPECT_EQ(view.repaints, 4);
    EXPECT_EQ(document.changes, 4);
}

TEST_F(BlankoutsTest, DeletionTakesTheNearestInsideTheWindow) {
    struct Case {
        const char* name;
        std::vector<lRECT> rects;
        lPOINT crosshair;
        // The expected return value tells whether rectangles are left, not whether one was
        // deleted: with all of them outside the window it is true although the call only beeps.
        bool remain;
        std::vector<lRECT> left;
        std::size_t beeps;
    };
    const lRECT left{-300, 0, -100, 100};
    const lRECT right{150, 0, 350, 100};
    const lRECT outside{5000, 0, 6000, 100};
    const lRECT touching{1000, 0, 1100, 100};
    // In the first case the crosshair at x 20 is 120 from the edge of left (-100) and 130 from
    // that of right (150), so left goes. In the third, outside is 100 away and left 5000, yet left
    // goes because the window ends at x 1000.
    const Case cases[] = {
        {"the nearer of two", {left, right}, {20, 50}, true, {right}, 0},
        {"the first on equal distances",
         {left, {100, 0, 300, 100}},
         {0, 50},
         true,
         {{100, 0, 300, 100}},
         0},
        {"one outside the window is not taken though nearer",
         {outside, left},
         {4900, 50},
         true,
         {outside},
         0},
        {"a rectangle touching the window meets it", {touching}, {900, 50}, false, {}, 0},
        {"all outside: a beep and nothing removed", {outside}, {0, 0}, true, {outside}, 1},
        {"an empty list: a beep", {}, {0, 0}, false, {}, 1},
    };
    for (const Case& c : cases) {
        SetBlankouts(c.rects);
        // The recording platform keeps its beeps from case to case, so they are cleared to count
        // this one alone.
        platform.boxes.beeps.clear();
        view.crosshair = c.crosshair;
        EXPECT_EQ(DeleteNearestBlankout(), c.remain) << c.name;
        EXPECT_EQ(Blankouts().rects, c.left) << c.name;
        EXPECT_EQ(platform.boxes.beeps.size(), c.beeps) << c.name;
    }
}

void MirrorBlankoutX(DPOINT& p) {
    p.x = -p.x;
}

TEST_F(BlankoutsTest, TransformMovesTheCornersAndNormalises) {
    SetBlankouts({{10, 20, 30, 40}});
    // The cache is filled first; otherwise the check for a null cache after the transform would
    // prove nothing.
    ASSERT_NE(BuildBlankoutPolygons(), nullptr);
    {
        const ScopedTransformState mirror(MirrorBlankoutX);
        TransformBlankouts();
    }
    // The mirror turns x 10 and 30 into -10 and -30, which puts the larger first; the stored
    // rectangle has them in order again.
    EXPECT_EQ(Blankouts().rects, (std::vector<lRECT>{{-30, 20, -10, 40}}));
    EXPECT_EQ(Blankouts().polygons, nullptr);
    EXPECT_EQ(PolyGroupListBBox(BuildBlankoutPolygons()), (lRECT{-30, 20, -10, 40}));
}

TEST_F(BlankoutsTest, ActiveOnlyWhenShownAndNotEmpty) {
    EXPECT_FALSE(AreBlankoutsActive());
    SetBlankoutsShown(true);
    EXPECT_FALSE(AreBlankoutsActive());
    AddBlankout({0, 0, 10, 10});
    EXPECT_TRUE(AreBlankoutsActive());
    SetBlankoutsShown(false);
    EXPECT_FALSE(AreBlankoutsActive());
    EXPECT_EQ(Blankouts().rects.size(), 1U);
}

// Layer 4 paints a 100 square on board layer 2; a blankout over its left half
// is cut from the board layer's area while shown.
TEST_F(BlankoutsTest, BoardLayerOutlinesCutTheShownBlankouts) {
    LayerDesc(4).cfg = LAYER_CFG{kLayerVisible, 2, 1};
    OpenRegion({kUnselectedBank, 4, 1}, kRegionKind, 10000);
    AddRegionElement(NewSquareGroup({0, 0}, 100));
    // It spans x -50 to 50 and more than the full height, so it takes 50 of the square's 100
    // width: 5000 remains.
    SetBlankouts({{-50, -50, 50, 150}});
    BOARD_LAYER_OUTLINE_OPTIONS options;
    options.cutMask = true;
    for (const bool shown : {false, true}) {
        SetBlankoutsShown(shown);
        GRP_QT set(4U, true);
        ASSERT_TRUE(GenerateBoardLayerOutlines(set, 2, options)) << shown;
        set.FlattenTree();
        EXPECT_NEAR(PolyGroupListArea(set.Groups()), shown ? 5000 : 10000, 1e-6) << shown;
    }
}

} // namespace

} // namespace kv
