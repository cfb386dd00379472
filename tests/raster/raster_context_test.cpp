/*
 * Checks the context that points the view at an area, sizes the shared raster for it, renders
 * layers into it and puts the view back at its end. RecordingRenderer takes the place of the real
 * renderer, so the tests judge the context by the scale, viewport and centre it sets and by the
 * order of the logged calls. The fixture installs that renderer before a test makes a context and
 * removes it afterwards. FlashLayer supplies layers with something to draw. Building a context
 * already writes to the log, so tests that look only at a render empty it first with TakeLog.
 */
#include "../board/board_fixture.hpp"
#include "board/dcodes/aperture_shape.hpp"
#include "board/elements/element_adding.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "raster/raster_context.hpp"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace kv::view {
namespace {

// A renderer that logs the calls a context makes and fails the layers it is
// told to; its pixel scale and view state are plain fields.
class RecordingRenderer final : public RASTER_RENDERER {
public:
    SAVED_VIEW_STATE SaveViewState() override { return state; }
    void RestoreViewState(const SAVED_VIEW_STATE& saved) override {
        log.push_back("restore " + std::to_string(saved.word1));
    }
    PIXEL_SCALE PixelScale() override { return scale; }
    // The scale is really stored, so a test can see both the value set for the area and the
    // earlier 0.25 coming back.
    void SetPixelScale(PIXEL_SCALE s) override { scale = s; }
    void SetViewportPixels(std::int32_t maxX, std::int32_t maxY) override {
        viewport = {maxX, maxY};
    }
    void SetViewCentre(lPOINT at) override { centre = at; }
    void SetBusyIndicator(bool on) override { log.push_back(on ? "busy" : "idle"); }
    void BeginRender(std::uint8_t flag) override { log.push_back("begin " + std::to_string(flag)); }
    bool RenderLayerRaster(std::uint32_t banks, int layer, bool mark, bool finalPass) override {
        // The words for mark, final pass and options appear only when they apply. The options are
        // those in force at this call, which shows the layers they were switched on for.
        log.push_back("layer " + std::to_string(layer) + " banks " + std::to_string(banks) +
                      (mark ? " mark" : "") + (finalPass ? " final" : "") +
                      (options != 0 ? " options " + std::to_string(options) : ""));
        // The call is logged before it fails, so a failing layer is the last one seen before the
        // end of the pass.
        return failing.count(layer) == 0;
    }
    bool RenderAllLayers() override {
        log.push_back("whole view");
        return true;
    }
    bool EndRenderPass(bool ok) override {
        log.push_back(ok ? "end ok" : "end failed");
        // Handing the flag back unchanged leaves the outcome of a render to its layers.
        return ok;
    }
    void AddRenderOptions(std::uint8_t bits) override { options |= bits; }
    void RemoveRenderOptions(std::uint8_t bits) override { options &= ~bits; }
    SET_OF_SMALL_INTS FinalPassLayers(int /*extraLayer*/) override { return finalLayers; }

    SAVED_VIEW_STATE state;
    PIXEL_SCALE scale{0.25, 0.25};
    lPOINT viewport{0, 0};
    lPOINT centre{0, 0};
    std::vector<std::string> log;
    std::set<int> failing;
    std::uint32_t options = 0;
    SET_OF_SMALL_INTS finalLayers;
};

class RasterContextTest : public BoardTest {
protected:
    RasterContextTest() {
        InstallRasterRenderer(&renderer);
        SetResolutionFactor(100);
        dcodes().SetDCodeShape(10, MakeShape(kShapeRound, 1000, 0));
        // A marker value: finding 42 in the restore entry proves that the state handed back is the
        // one saved.
        renderer.state.word1 = 42;
    }
    // The renderer is a member of this fixture, so its pointer must be withdrawn before it is
    // destroyed.
    ~RasterContextTest() override { InstallRasterRenderer(nullptr); }

    // A visible layer of board layer 1 with one flash at the point.
    void FlashLayer(int layer, lPOINT at, std::uint8_t flags = 0,
                    std::uint32_t bank = kUnselectedBank) {
        // The flash uses the round shape of size 1000 set up in the constructor, so it reaches 500
        // to each side of its point.
        OpenRegion({bank, layer, 1}, kFlash, dcodes().GetDCodeIndex(10));
        AddFlashElement(at);
        WritableLayerDesc(layer).cfg.bnum = 1;
        SetLayerFlagBits(layer, true, static_cast<std::uint8_t>(kLayerVisible | flags));
    }

    std::vector<std::string> TakeLog() {
        std::vector<std::string> taken;
        // Swapping with an empty list also empties the log, so the next check sees only later
        // calls.
        taken.swap(renderer.log);
        return taken;
    }

    RecordingRenderer renderer;
};

TEST_F(RasterContextTest, AnAreaContextSizesTheSharedRasterAndPutsTheViewBack) {
    lRECT area{0, 0, 100000, 50000};
    {
        // At resolution 1.0 a pixel covers 1000 units, hence the scale of 0.001 and a raster of
        // 100 by 50 pixels. The viewport takes the highest pixel numbers, 99 and 49.
        RASTER_CONTEXT context({.area = &area, .resolution = 1.0});
        ASSERT_TRUE(context.Valid());
        EXPECT_EQ(CurrentRasterContext(), &context);
        EXPECT_DOUBLE_EQ(renderer.scale.x, 0.001);
        EXPECT_EQ(context.Raster().Width(), 100u);
        EXPECT_EQ(context.Raster().Height(), 50u);
        EXPECT_EQ(renderer.viewport, (lPOINT{99, 49}));
        EXPECT_EQ(renderer.centre, (lPOINT{50000, 25000}));
    }
    EXPECT_EQ(CurrentRasterContext(), nullptr);
    EXPECT_DOUBLE_EQ(renderer.scale.x, 0.25);
    EXPECT_FALSE(ViewRasters().shared.HasBits());
    // The block above ends the context's life, and its end is what writes the last two entries.
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"busy", "idle", "restore 42"}));
}

TEST_F(RasterContextTest, BadAreasAndResolutionsLeaveTheContextInvalid) {
    struct Case {
        const char* name;
        lRECT area;
        double resolution;
        lRECT clip;
    };
    for (const Case& c : {
             Case{"degenerate", {0, 0, 0, 100}, 1.0, {0, 0, 100, 100}},
             Case{"beyond the range", {0, 0, 1100000000, 100}, 1.0, {0, 0, 100, 100}},
             Case{"zoom out of range", {0, 0, 1000, 1000}, 1.0e6, {0, 0, 1000, 1000}},
             Case{"clip leaves nothing", {0, 0, 1000, 1000}, 1.0, {2000, 0, 3000, 1000}},
         }) {
        // The context takes a pointer to an area it can change, as the margin test shows, so each
        // case works on a copy.
        lRECT area = c.area;
        RASTER_CONTEXT context({.area = &area, .resolution = c.resolution, .clip = &c.clip});
        EXPECT_FALSE(context.Valid()) << c.name;
        // An invalid context can still be asked to render and answers 0, the value for failure,
        // and not the -1 that means there was nothing to render.
        EXPECT_EQ(context.Render(), 0) << c.name;
        EXPECT_FALSE(context.RenderBankLayers(3)) << c.name;
    }
}

TEST_F(RasterContextTest, TheMarginIsFourPixelsAtTheResolution) {
    lRECT area{10000, 10000, 20000, 20000};
    const RASTER_CONTEXT context({.area = &area, .resolution = 0.5, .addMargin = true});
    ASSERT_TRUE(context.Valid());
    // A pixel covers 500 units at resolution 0.5, so four of them move each side by 2000. The
    // caller's own rectangle is widened, and its 14000 units make 28 pixels.
    EXPECT_EQ(area, (lRECT{8000, 8000, 22000, 22000}));
    EXPECT_EQ(ViewRasters().shared.Width(), 28u);
}

TEST_F(RasterContextTest, FittingTakesTheExtentOfTheVisibleLayersWithData) {
    FlashLayer(2, {10000, 10000});
    FlashLayer(3, {30000, 20000});
    FlashLayer(4, {90000, 90000}, kLayerScratch);
    RASTER_CONTEXT context({.fitToLayers = true});
    ASSERT_TRUE(context.Valid());
    // The flashes at 10000 and 30000 reach 500 further out, giving 9500 and 30500. The scratch
    // layer at 90000 is left out of the extent but is still rendered below.
    EXPECT_EQ(*context.Area(), (lRECT{9500, 9500, 30500, 20500})) << "scratch adds nothing";
    EXPECT_EQ(context.Render(), 1);
    EXPECT_EQ(TakeLog(),
              (std::vector<std::string>{"busy", "begin 1", "layer 2 banks 3", "layer 3 banks 3",
                                        "layer 4 banks 3", "end ok"}));
}

TEST_F(RasterContextTest, NothingToRenderGivesMinusOne) {
    lRECT area{0, 0, 1000, 1000};
    FlashLayer(2, {100, 100});
    // The layer keeps its flash and loses only its visibility, which is enough for the render to
    // find nothing.
    SetLayerFlagBits(2, false, kLayerVisible);
    RASTER_CONTEXT context({.area = &area});
    EXPECT_EQ(context.Render(), -1);
    RASTER_CONTEXT fitted({.fitToLayers = true});
    EXPECT_FALSE(fitted.Valid()) << "no layer to fit";
}

TEST_F(RasterContextTest, AFirstLayerThatIsScratchFailsWithError111Or112) {
    struct Case {
        std::uint8_t flags;
        const char* text;
    };
    FlashLayer(2, {100, 100});
    FlashLayer(3, {200, 100}, kLayerScratch);
    lRECT area{0, 0, 1000, 1000};
    // One context serves both cases, so the layer flags are looked at in each render and not when
    // the context is made.
    RASTER_CONTEXT context({.area = &area});
    for (const Case& c : {Case{kLayerScratch, "Layer 2 is the first layer in board layer 1 and is "
                                              "scratch"},
                          Case{kLayerScratch | kLayerNegative,
                               "Layer 2 is the first layer in board layer 1 and is both\nscratch "
                               "and negative. If you meant to make it paint, please\nremove both "
                               "the scratch and negative settings."}}) {
        // The flags are added to those already set.
        SetLayerFlagBits(2, true, c.flags);
        TakeLog();
        EXPECT_EQ(context.Render(), 0);
        ASSERT_EQ(TakeErrorCount(), 1);
        EXPECT_NE(platform.BoxTexts().back().find(c.text), std::string::npos)
            << platform.BoxTexts().back();
        // The layers are checked after the pass has begun, so the pass is still ended, as failed,
        // without a layer being drawn.
        EXPECT_EQ(TakeLog(), (std::vector<std::string>{"begin 1", "end failed"}));
    }
}

TEST_F(RasterContextTest, ALayerThatFailsFailsTheRender) {
    FlashLayer(2, {100, 100});
    FlashLayer(3, {200, 100}, kLayerScratch);
    FlashLayer(5, {300, 100}, kLayerNegative);
    // Layer 3 fails, so neither layer 5 nor the final pass is reached in the first render.
    renderer.failing = {3};
    // Layer 7 has no data of its own; it is rendered because the renderer names it for the final
    // pass.
    renderer.finalLayers.Set(7, true);
    lRECT area{0, 0, 1000, 1000};
    RASTER_CONTEXT context({.area = &area});
    context.extraMode = 2;
    TakeLog();
    EXPECT_EQ(context.Render(), 0);
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"begin 1", "layer 2 banks 3", "layer 3 banks 3",
                                                   "end failed"}));
    renderer.failing.clear();
    // The mode set above adds no options by itself in the first render. With this flag they appear
    // for the scratch and the negative layer, but not for the paint layer or the final pass.
    context.forceOptions = true;
    EXPECT_EQ(context.Render(), 1);
    EXPECT_EQ(TakeLog(),
              (std::vector<std::string>{"begin 1", "layer 2 banks 3", "layer 3 banks 3 options 19",
                                        "layer 5 banks 3 options 19", "layer 7 banks 3 mark final",
                                        "end ok"}));
    // Options added for a layer must be removed again, or they would leak into later renders.
    EXPECT_EQ(renderer.options, 0u);
}

TEST_F(RasterContextTest, BankRendersTakeTheLayersOfTheirBank) {
    FlashLayer(2, {100, 100});
    FlashLayer(4, {100, 100}, 0, kSelectedBank);
    FlashLayer(6, {100, 100});
    renderer.failing = {2};
    lRECT area{0, 0, 1000, 1000};
    RASTER_CONTEXT context({.area = &area, .passFlag = 0});
    TakeLog();
    // Bank 2 holds only layer 4. Bank 1 holds layers 2 and 6, and the failure of 2 ends the pass
    // before 6 is tried.
    EXPECT_TRUE(context.RenderBankLayers(2));
    EXPECT_FALSE(context.RenderBankLayers(1));
    // Asking for both banks (1 + 2 = 3) goes through RenderAllLayers, which does not consult the
    // failing set, so this succeeds although layer 2 is still told to fail.
    EXPECT_TRUE(context.RenderBankLayers(3));
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"begin 0", "layer 4 banks 2", "end ok",
                                                   "begin 0", "layer 2 banks 1", "end failed",
                                                   "begin 0", "whole view", "end ok"}));
}

TEST_F(RasterContextTest, ARasterTooLargeThrowsAndPutsTheViewBack) {
    lRECT area{-1000000000, -1000000000, 1000000000, 1000000000};
    EXPECT_THROW(RASTER_CONTEXT({.area = &area, .resolution = 0.001}), QXT_EXCEPTION);
    // 200000 pixels take at least 25000 bytes a row, and 200000 such rows make 5000000000 bytes,
    // beyond the 4G limit.
    EXPECT_THROW(RASTER_CONTEXT(200000, 200000, 1.0), QXT_EXCEPTION);
    EXPECT_EQ(CurrentRasterContext(), nullptr);
    EXPECT_DOUBLE_EQ(renderer.scale.x, 0.25);
    // No context exists after a throw, so the view has to be put back while the constructor
    // unwinds, once for each attempt.
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"busy", "idle", "restore 42", "busy", "idle",
                                                   "restore 42"}));
}

TEST_F(RasterContextTest, TheFixedFormSizesTheRasterAsAsked) {
    RASTER_CONTEXT context(300, 200, 2.0);
    EXPECT_TRUE(context.Valid());
    EXPECT_EQ(ViewRasters().shared.Width(), 300u);
    // Resolution 2.0 makes a pixel 2000 units wide. No area is given here, so the raster's size
    // comes straight from the two pixel counts.
    EXPECT_DOUBLE_EQ(renderer.scale.x, 1.0 / 2000);
    EXPECT_EQ(renderer.viewport, (lPOINT{299, 199}));
}

} // namespace
} // namespace kv::view
