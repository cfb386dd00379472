/*
 * Drives the renderer from board to picture and checks what it leaves. A test sets up layers and
 * elements, runs a render and reads single pixels from the attached target, or from the shared
 * raster when no target is attached. The view, palette, render settings and renderer are shared
 * state, so the fixture saves or resets them, and tests unhook the local services they install.
 * Positions are given in millimetres and turned into pixels through the view: at 4 pixels per mm a
 * 10 mm square is 40 pixels wide.
 */
#include "../board/board_fixture.hpp"
#include "board/dcodes/aperture_shape.hpp"
#include "board/elements/element_adding.hpp"
#include "board/job.hpp"
#include "board/layers/blankouts.hpp"
#include "board/store/board_services.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/reporting/messages.hpp"
#include "raster/raster_context.hpp"
#include "raster/view_rasters.hpp"
#include "recording_target.hpp"
#include "routing_path_maker.hpp"
#include "sample_boards.hpp"
#include "sample_skip.hpp"
#include "view/colours/layer_colors.hpp"
#include "view/colours/render_colours.hpp"
#include "view/navigation/view_position.hpp"
#include "view/navigation/view_state.hpp"
#include "view/render/renderer.hpp"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kv::view {
namespace {

// Colours are written 0xBBGGRR, with red in the low byte. All bits of red are also in orange,
// which matters where layers are combined by OR.
constexpr std::uint32_t kRed = 0x0000FF;
constexpr std::uint32_t kOrange = 0x0080FF;
constexpr std::uint32_t kGreen = 0x00FF00;
constexpr std::uint32_t kGrey = 0x303030;
constexpr std::uint32_t kWhite = 0xFFFFFF;

// D-codes of the fixtures: a 10 mm square, a 2 mm disc, a 60 mm square that
// covers the window.
constexpr std::int32_t kSquare = 10;
constexpr std::int32_t kDisc = 11;
constexpr std::int32_t kCover = 12;

// A clock that moves on by step milliseconds at every read.
class SteppingClock final : public platform::IClock {
public:
    explicit SteppingClock(std::int64_t step) : step_(step) {}
    // Moves on before it answers, so the first read already gives step; with a step of 0 time
    // stands still.
    std::int64_t NowMs() override { return now_ += step_; }
    std::int64_t WallSeconds() override { return 0; }

private:
    std::int64_t now_ = 0;
    std::int64_t step_;
};

// The renderer drawing a fresh board into a recording 201 x 201 target: a
// metric 10 nm database at 4 pixels per mm, the window centred on the origin
// (50 mm across). Palette entries 1..3 red, orange and green, 16 grey.
class RendererTest : public BoardTest {
protected:
    RendererTest() {
        SetMetricDatabase(true);
        SetResolutionFactor(100);
        view = VIEW_STATE{};
        view.pixelsPerMm = {4, 4};
        ResizeView(view, 201, 201);
        // The database unit, scale and window size are set before these two updates, so that what
        // is derived from them matches.
        UpdateViewScale(view);
        UpdateVisibleWindow(view);
        view.viewChanged = false;
        PALETTE& palette = CurrentPalette();
        palette[0] = 0;
        palette[1] = kRed;
        palette[2] = kOrange;
        palette[3] = kGreen;
        palette[16] = kGrey;
        RenderSettings() = RENDER_SETTINGS{};
        renderer.AttachTarget(&target);
        DefineDCodes();
    }
    ~RendererTest() override {
        // Detached first, because the target is a member that is destroyed right after this body
        // while the renderer lives on.
        renderer.AttachTarget(nullptr);
        RenderSettings() = RENDER_SETTINGS{};
        CurrentPalette() = savedPalette_;
        view = savedView_;
        SetMetricDatabase(savedMetric_);
        SetResolutionFactor(savedResolution_);
    }

    // On the current board, which a case's own JobScope replaces.
    static void DefineDCodes() {
        DCODE_TABLE& table = *Board().dcodes;
        table.SetDCodeShape(kSquare, MakeShape(kShapeSquare, Mm(10), 0));
        table.SetDCodeShape(kDisc, MakeShape(kShapeRound, Mm(2), 0));
        table.SetDCodeShape(kCover, MakeShape(kShapeSquare, Mm(60), 0));
    }

    // One unit is 10 nm, so 1 mm is 100000 units; a remaining fraction is cut off, not rounded.
    static std::int32_t Mm(double mm) { return static_cast<std::int32_t>(mm * 100000); }

    // Layer state: shown with the extra flags, its board layer and colour.
    static void SetUpLayer(int layer, int colour, int boardLayer, std::uint8_t flags = 0) {
        LYDESC& desc = WritableLayerDesc(layer);
        // Replaces the whole state, so flags from an earlier setup do not linger.
        desc.cfg.state = static_cast<std::uint8_t>(kLayerVisible | flags);
        desc.cfg.bnum = static_cast<std::uint8_t>(boardLayer);
        desc.color = static_cast<std::uint8_t>(colour);
    }

    void Flash(int layer, std::int32_t dcode, double xMm, double yMm,
               std::uint32_t bank = kUnselectedBank, std::int32_t level = 1) {
        // AddFlashElement is not told a region and adds to the current one, so the region has to
        // be opened first. Level 1 paints; the cases below use level 2 as a scratch level that
        // clears.
        OpenRegion({bank, layer, level}, kFlash, Board().dcodes->GetDCodeIndex(dcode));
        AddFlashElement({Mm(xMm), Mm(yMm)});
    }

    std::uint32_t At(double xMm, double yMm) const {
        // In the fixture's own view At(0, 0) reads pixel (100, 100), and each millimetre away from
        // it is 4 pixels.
        const lPOINT p = UnitsToPixel(view, Mm(xMm), Mm(yMm));
        return target.Pixel(p.x, p.y);
    }

    VIEW_STATE& view = TheView();
    RENDERER& renderer = TheRenderer();
    RecordingTarget target{201, 201};

private:
    // Member initialisers run before the constructor's body, so these hold the state from before
    // the fixture changed it.
    VIEW_STATE savedView_ = TheView();
    PALETTE savedPalette_ = CurrentPalette();
    bool savedMetric_ = MetricDatabase();
    int savedResolution_ = ResolutionFactor();
};

TEST_F(RendererTest, ClearLevelsOfARealFileShowTheBackground) {
    KV_SKIP_WITHOUT_SAMPLES();
    const int layer = ImportSampleGerber("example_level_holes.gbr");
    ASSERT_NE(layer, 0);
    SetUpLayer(layer, 1, 1);
    UpdateViewScale(view);
    // Asked after the import, so the positions below are in whatever unit the database has by
    // then.
    const double unitsPerMm = DatabaseUnitsPerMm();
    const auto units = [&](double mm) { return static_cast<std::int32_t>(mm * unitsPerMm); };
    // Frames 15 mm of the file each way; all the points checked below lie inside.
    ASSERT_TRUE(ZoomToBox(view, {units(2.5), units(2.5), units(17.5), units(17.5)}));
    ASSERT_TRUE(renderer.RenderLayers(CurrentJob(), true, false));

    struct Case {
        const char* name;
        double x;
        double y;
        std::uint32_t colour;
    };
    for (const Case& c : {
             // Paint and clear levels act in turn on what the earlier ones left: the small square
             // is red again inside the clear circle, and a later clear circle cuts into that
             // square as well.
             Case{"big square", 3, 3, kRed},
             Case{"big clear circle", 6, 10, 0},
             Case{"small square inside the circle", 9, 10, kRed},
             Case{"small clear circle over the small square", 12, 10, 0},
             Case{"small clear circle over the big square", 16, 10, 0},
         }) {
        const lPOINT p = UnitsToPixel(view, units(c.x), units(c.y));
        EXPECT_EQ(target.Pixel(p.x, p.y), c.colour) << c.name;
    }
}

TEST_F(RendererTest, ANegativeLayerFillsTheWindowAndItsElementsAreHoles) {
    struct Case {
        const char* name;
        double flashX;
        std::uint32_t centre;
    };
    for (const Case& c : {
             // The window ends at 25 mm, so a disc at 100 mm gives the layer an element but no
             // hole in view.
             Case{"no element in the window", 100, kRed},
             Case{"a disc at the centre", 0, 0},
         }) {
        // Each case gets a board of its own that ends with the loop body. The D-codes belong to
        // the board, so they have to be defined again.
        const JobScope board;
        DefineDCodes();
        SetUpLayer(1, 1, 1, kLayerNegative);
        Flash(1, kDisc, c.flashX, 0);
        ASSERT_TRUE(renderer.RenderLayers(CurrentJob(), true, false)) << c.name;
        EXPECT_EQ(target.Pixel(0, 0), kRed) << c.name;
        EXPECT_EQ(target.Pixel(200, 200), kRed) << c.name;
        EXPECT_EQ(At(0, 0), c.centre) << c.name;
    }
}

TEST_F(RendererTest, OverlappingLayersCombineByOrOrXor) {
    SetUpLayer(1, 1, 1);
    SetUpLayer(2, 2, 2);
    Flash(1, kSquare, 0, 0);
    Flash(2, kSquare, 6, 0);
    for (const bool xorCombination : {false, true}) {
        RenderSettings().xorCombination = xorCombination;
        ASSERT_TRUE(renderer.RenderLayers(CurrentJob(), true, false));
        // The squares span -5 to 5 and 1 to 11 mm, so -3 is in the first alone, 9 in the second
        // alone and 3 in both.
        EXPECT_EQ(At(-3, 0), kRed);
        EXPECT_EQ(At(9, 0), kOrange);
        // OR of 0x0000FF and 0x0080FF is 0x0080FF, the same as plain orange; XOR gives 0x008000,
        // and the overlap stands out.
        EXPECT_EQ(At(3, 0), xorCombination ? (kRed ^ kOrange) : (kRed | kOrange));
        // The way of combining reaches the target as the operation of the transfer.
        EXPECT_EQ(target.transfers.back().op, xorCombination ? BlitOp::kInvert : BlitOp::kPaint);
    }
}

TEST_F(RendererTest, DimHatchesUnselectedLayers) {
    SetUpLayer(1, 1, 1);
    Flash(1, kCover, 0, 0);
    // White mode draws the unselected layer solid and serves as the control. Dim follows on the
    // same target, so its gaps must also have lost the red of the first picture.
    for (const ColourMode mode : {ColourMode::kWhite, ColourMode::kDim}) {
        RenderSettings().colourMode = mode;
        ASSERT_TRUE(renderer.RenderLayers(CurrentJob(), true, false));
        // Sixteen pixels each way hold the 8 x 8 pattern twice, so a wrong repeat would show.
        for (std::int32_t y = 0; y < 16; ++y) {
            for (std::int32_t x = 0; x < 16; ++x) {
                // Each pattern row holds one bit per pixel with the leftmost in the highest bit:
                // at x = 10, x % 8 is 2 and the mask is 0x80 >> 2 = 0x20.
                const bool hatched =
                    (kDimHatchRows[static_cast<std::size_t>(y % 8)] & (0x80U >> (x % 8))) != 0;
                const bool painted = mode != ColourMode::kDim || hatched;
                EXPECT_EQ(target.Pixel(x, y), painted ? kRed : 0) << x << ", " << y;
            }
        }
    }
}

TEST_F(RendererTest, ScratchContrastHatchesScratchLevelsInTheInvertedColour) {
    SetUpLayer(1, 1, 1);
    Flash(1, kCover, 0, 0);
    // The 10 mm scratch square covers roughly pixels 80 to 120, so the patch read from 96 to 103
    // is well inside it and pixel (10, 10) well outside.
    Flash(1, kSquare, 0, 0, kUnselectedBank, 2);
    RenderSettings().scratchContrast = true;
    ASSERT_TRUE(renderer.RenderLayers(CurrentJob(), true, false));
    EXPECT_EQ(target.Pixel(10, 10), kRed);
    for (std::int32_t y = 96; y < 104; ++y) {
        for (std::int32_t x = 96; x < 104; ++x) {
            const bool hatched =
                (kDimHatchRows[static_cast<std::size_t>(y % 8)] & (0x80U >> (x % 8))) != 0;
            // 0x0000FF ^ 0xFFFFFF is 0xFFFF00. Between the hatching the background shows and not
            // the red cover, because the scratch level still erases what lies under it.
            EXPECT_EQ(target.Pixel(x, y), hatched ? (kRed ^ kWhite) : 0) << x << ", " << y;
        }
    }
}

// Selected elements are drawn solid in the selected colour, their scratch
// levels like the paint ones.
TEST_F(RendererTest, SelectedLevelsAllPaintInTheSelectedColour) {
    SetUpLayer(1, 1, 1);
    Flash(1, kCover, 0, 0, kSelectedBank);
    Flash(1, kSquare, 0, 0, kSelectedBank, 2);
    for (const ColourMode mode : {ColourMode::kWhite, ColourMode::kDim}) {
        RenderSettings().colourMode = mode;
        ASSERT_TRUE(renderer.RenderLayers(CurrentJob(), true, false));
        // White mode has a colour of its own for selected elements, while dim mode keeps the
        // layer's colour and draws them without gaps.
        const std::uint32_t selected = mode == ColourMode::kWhite ? kWhite : kRed;
        // The middle lies under the scratch-level square, which would leave a hole there if it
        // were not selected. Pixel (1, 0) below is reached by the cover alone.
        EXPECT_EQ(At(0, 0), selected);
        EXPECT_EQ(target.Pixel(1, 0), selected);
    }
}

// A 3 x 2 block of discs: every copy drawn, or with blocks as boxes the
// first copy drawn and every copy's box outlined.
TEST_F(RendererTest, AStepAndRepeatBlockDrawsEveryCopyAtItsOffset) {
    SetUpLayer(1, 1, 1);
    // Three copies across and two up at 10 mm steps, counted from the disc flashed at (-10, -5),
    // give centres at x = -10, 0, 10 and y = -5, 5. What is added before PopBlockLevel belongs to
    // the block.
    PushBlockLevel(SR_PTR{3, 2, Mm(10), Mm(10), {}}, 4);
    Flash(1, kDisc, -10, -5);
    PopBlockLevel();
    // Searches 6 pixels, or 1.5 mm, each way, enough to meet the box of a 2 mm disc, whose sides
    // lie 1 mm from its centre.
    const auto paintedNear = [&](double x, double y) {
        const lPOINT centre = UnitsToPixel(view, Mm(x), Mm(y));
        for (std::int32_t dy = -6; dy <= 6; ++dy) {
            for (std::int32_t dx = -6; dx <= 6; ++dx) {
                if (target.Pixel(centre.x + dx, centre.y + dy) != 0) {
                    return true;
                }
            }
        }
        return false;
    };
    for (const bool boxes : {false, true}) {
        RenderSettings().blocksAsBoxes = boxes;
        ASSERT_TRUE(renderer.RenderLayers(CurrentJob(), true, false));
        EXPECT_EQ(At(-10, -5), kRed) << boxes;
        for (const double x : {-10.0, 0.0, 10.0}) {
            for (const double y : {-5.0, 5.0}) {
                // Half a millimetre off centre is still inside the disc's 1 mm radius, so a drawn
                // copy is red there and a mere box is empty.
                EXPECT_EQ(At(x + 0.5, y), boxes && (x != -10 || y != -5) ? 0 : kRed)
                    << boxes << " " << x << ", " << y;
                EXPECT_TRUE(paintedNear(x, y)) << boxes << " " << x << ", " << y;
            }
        }
        // The first point lies midway between four copies, the second one step past the last
        // column; nothing may be painted near either.
        EXPECT_FALSE(paintedNear(-5, 0)) << boxes;
        EXPECT_FALSE(paintedNear(20, -5)) << boxes;
    }
}

// A square of the side about each component's centre, counting the asks.
class CentredSquares final : public ElementGeometryServices {
public:
    // Registered for exactly its own lifetime. A copy would clear the registration when destroyed,
    // so copying is ruled out.
    CentredSquares() { SetElementGeometryServices(this); }
    ~CentredSquares() override { SetElementGeometryServices(nullptr); }
    CentredSquares(const CentredSquares&) = delete;
    CentredSquares& operator=(const CentredSquares&) = delete;

    std::int32_t side = 0;
    int asked = 0;

    const COMPONENT_PACKAGE* GetComponentPackage(const QXT::ComponentInfo& component) override {
        ++asked;
        // Keyed by side as well as component, so a new side builds a new entry while packages
        // handed out earlier stay alive and unchanged.
        auto& entry = placed_[{&component, side}];
        if (!entry) {
            entry = std::make_unique<Entry>();
            entry->outline.reset(NewSquareGroup(
                {component.center.x - side / 2, component.center.y - side / 2}, side));
            // A plain pointer to the outline that the same entry owns, so it is valid as long as
            // the package is.
            entry->package.placedOutline = entry->outline.get();
        }
        return &entry->package;
    }

private:
    struct Entry {
        GroupListPtr outline;
        COMPONENT_PACKAGE package;
    };
    std::map<std::pair<const QXT::ComponentInfo*, std::int32_t>, std::unique_ptr<Entry>> placed_;
};

// A component's look is asked once in a render, however many copies of its
// block show it, and asked again by the next render: a package changed in
// between is drawn as it now is.
TEST_F(RendererTest, ComponentsOfBlockCopiesShareTheirLookWithinOneRender) {
    SetUpLayer(1, 1, 1);
    PushBlockLevel(SR_PTR{3, 2, Mm(10), Mm(10), {}}, 4);
    OpenRegion({kUnselectedBank, 1, 1}, kComponent, 10000);
    auto* record = new COMPONENT_RECORD;
    // Placed where the first copy goes; the block's steps shift the other five.
    record->component = std::make_shared<QXT::ComponentInfo>(0, "U1", lPOINT{Mm(-10), Mm(-5)}, 0.0);
    AddRecordToCurrentRegion(record);
    PopBlockLevel();
    const auto paintedNear = [&](double x, double y) {
        const lPOINT p = UnitsToPixel(view, Mm(x), Mm(y));
        for (std::int32_t dy = -1; dy <= 1; ++dy) {
            for (std::int32_t dx = -1; dx <= 1; ++dx) {
                if (target.Pixel(p.x + dx, p.y + dy) != 0) {
                    return true;
                }
            }
        }
        return false;
    };
    CentredSquares squares;
    for (const double side : {4.0, 6.0}) {
        squares.side = Mm(side);
        // Counted afresh for each render, so a 2 in the second round too shows that nothing was
        // carried over from the first.
        squares.asked = 0;
        ASSERT_TRUE(renderer.RenderLayers(CurrentJob(), true, false));
        EXPECT_EQ(squares.asked, 2) << "its box and its outline, once";
        for (const double x : {-10.0, 0.0, 10.0}) {
            for (const double y : {-5.0, 5.0}) {
                // Just the outline is drawn. With side 4 the left edge is at x - 2 and x - 3 is
                // bare. With side 6 the edge is at x - 3, and x - 2, where the old edge was, has
                // to be bare again.
                EXPECT_TRUE(paintedNear(x - side / 2, y)) << side << ": " << x << ", " << y;
                EXPECT_FALSE(paintedNear(x - (side == 4 ? 3 : 2), y)) << side;
            }
        }
    }
}

TEST_F(RendererTest, OneTransferPerColourGroupOfABoardLayer) {
    struct Case {
        const char* name;
        int secondColour;
        int secondBoardLayer;
        std::vector<std::uint32_t> colours;
    };
    // Layers share a transfer when both board layer and colour agree; a difference in either one
    // costs another transfer.
    for (const Case& c : {
             Case{"one board layer, one colour", 1, 1, {kRed}},
             Case{"one board layer, two colours", 2, 1, {kRed, kOrange}},
             Case{"two board layers, one colour", 1, 2, {kRed, kRed}},
         }) {
        const JobScope board;
        DefineDCodes();
        SetUpLayer(1, 1, 1);
        SetUpLayer(2, c.secondColour, c.secondBoardLayer);
        Flash(1, kSquare, -8, 0);
        Flash(2, kSquare, 8, 0);
        // The target outlives the cases, so its record has to be emptied before each render.
        target.transfers.clear();
        ASSERT_TRUE(renderer.RenderLayers(CurrentJob(), true, false)) << c.name;
        std::vector<std::uint32_t> colours;
        for (const TRANSFER_RECORD& t : target.transfers) {
            colours.push_back(t.colour);
        }
        EXPECT_EQ(colours, c.colours) << c.name;
        EXPECT_EQ(At(-8, 0), kRed) << c.name;
        EXPECT_NE(At(8, 0), 0u) << c.name;
    }
}

TEST_F(RendererTest, AScratchLayerErasesFromTheLayerOfItsBoardLayerBelow) {
    struct Case {
        const char* name;
        int scratchBoardLayer;
        std::uint32_t underTheDisc;
    };
    for (const Case& c : {
             Case{"same board layer", 1, 0},
             Case{"another board layer", 2, kRed},
         }) {
        const JobScope board;
        DefineDCodes();
        SetUpLayer(1, 1, 1);
        SetUpLayer(2, 3, c.scratchBoardLayer, kLayerScratch);
        Flash(1, kSquare, 0, 0);
        Flash(2, kDisc, 0, 0);
        target.transfers.clear();
        ASSERT_TRUE(renderer.RenderLayers(CurrentJob(), true, false)) << c.name;
        EXPECT_EQ(At(0, 0), c.underTheDisc) << c.name;
        EXPECT_EQ(At(3, 0), kRed) << c.name;
        // One transfer in both cases: the scratch layer erases at most and sends nothing in its
        // own colour.
        EXPECT_EQ(target.transfers.size(), 1u) << c.name;
    }
}

// Shown blankouts lie over the picture, so a selection drawn under them
// would be wrong: a full render is asked for.
TEST_F(RendererTest, APendingSelectionIsDrawnOverThePictureOnlyWhenItsColourCoversIt) {
    struct Case {
        const char* name;
        ColourMode mode;
        bool blankouts;
        bool drawn;
        std::uint32_t newElement;
    };
    for (const Case& c : {
             Case{"White", ColourMode::kWhite, false, true, kWhite},
             Case{"Gray", ColourMode::kGray, false, false, 0},
             Case{"White under blankouts", ColourMode::kWhite, true, false, 0},
         }) {
        const JobScope board;
        DefineDCodes();
        RenderSettings().colourMode = c.mode;
        SetUpLayer(1, 1, 1);
        Flash(1, kSquare, -8, 0);
        ASSERT_TRUE(renderer.RenderLayers(CurrentJob(), true, false)) << c.name;
        const std::uint32_t before = At(-8, 0);
        // Added after the render and to a bank for new elements, so the picture does not have it
        // yet.
        Flash(1, kSquare, 8, 0, kNewUnselectedBank);
        // This lies clear of both squares, so it is the showing of blankouts, not an overlap, that
        // rules out drawing over the picture. The other cases have it on the board too, but not
        // shown.
        Blankouts().rects.push_back({Mm(20), Mm(20), Mm(22), Mm(22)});
        SetBlankoutsShown(c.blankouts);
        // Cleared so that a true found afterwards comes from the call below, which asks for a full
        // render that way.
        view.viewChanged = false;
        EXPECT_EQ(renderer.DrawPendingSelection(true), c.drawn) << c.name;
        DeleteAllBlankouts();
        SetBlankoutsShown(false);
        EXPECT_EQ(view.viewChanged, !c.drawn) << c.name;
        // A refusal draws nothing at all: the new square's place stays background, and the old
        // square keeps its colour.
        EXPECT_EQ(At(8, 0), c.newElement) << c.name;
        EXPECT_EQ(At(-8, 0), before) << c.name;
        EXPECT_FALSE(renderer.IsRendering()) << c.name;
    }
}

// Eight layers of their own board layers and colours; an Esc is waiting. The
// gate is polled only once 30 ms have passed, and then the pass stops with
// what it had transferred.
TEST_F(RendererTest, AnAbortKeyEndsTheRenderAtAPollWithAPartialPicture) {
    for (int layer = 1; layer <= 8; ++layer) {
        SetUpLayer(layer, 1 + layer % 3, layer);
        Flash(layer, kDisc, -24 + 5 * layer, 0);
    }
    struct Case {
        std::int64_t msPerRead;
        bool completes;
    };
    // At 0 ms per read the clock never gets to 30 ms, so the waiting Esc goes unnoticed and the
    // render completes. At 30 ms per read a poll comes due during the pass, finds the Esc and ends
    // it.
    for (const Case& c : {Case{0, true}, Case{30, false}}) {
        SteppingClock clock(c.msPerRead);
        // Before :: only namespaces and types are looked up, so this is the namespace, even though
        // platform.pump below uses the fixture's member of the same name.
        platform::Platform clockOnly;
        clockOnly.clock = &clock;
        const platform::ScopedPlatform installed(clockOnly);
        platform.pump.abortKeys = 1;
        platform.pump.pumps = 0;
        WorkingStatusText("Drawing");
        EXPECT_EQ(renderer.RenderLayers(CurrentJob(), true, false), c.completes) << c.msPerRead;
        EXPECT_FALSE(renderer.IsRendering());
        EXPECT_EQ(platform.pump.pumps, c.completes ? 0 : 1) << c.msPerRead;
        EXPECT_EQ(StatusText() == "Aborted", !c.completes) << c.msPerRead;
        // The discs sit at -24 + 5 x layer mm: layer 1, at -19, was transferred before the stop,
        // and layer 8, at 16, was not.
        EXPECT_NE(At(-19, 0), 0u) << c.msPerRead;
        EXPECT_EQ(At(16, 0) != 0, c.completes) << c.msPerRead;
        ClearStatusText();
    }
}

// The raster contexts' path: no target, the picture left in the shared
// raster, a scratch-flagged layer erasing from its board layer.
TEST_F(RendererTest, ARasterContextRendersTheLayersIntoTheSharedRaster) {
    InstallRasterRenderer(&renderer);
    SetUpLayer(1, 1, 1);
    SetUpLayer(2, 2, 1, kLayerScratch);
    Flash(1, kSquare, 0, 0);
    Flash(2, kDisc, 0, 0);
    renderer.AttachTarget(nullptr);
    lRECT area{-Mm(25), -Mm(25), Mm(25), Mm(25)};
    {
        RASTER_CONTEXT context({.area = &area, .resolution = 25.0});
        ASSERT_TRUE(context.Valid());
        ASSERT_EQ(context.Render(), 1);
        const RASTER_BUFFER& raster = context.Raster();
        ASSERT_EQ(raster.Width(), 200u);
        // The 50 mm area is 200 pixels wide, again 4 per mm. Pixel 100 is the middle, erased by
        // the disc; 112 is 3 mm to the right, outside the disc but inside the square; 130 is 7.5
        // mm out, past the square's edge at 5 mm.
        EXPECT_FALSE(raster.GetPixel(100, 100));
        EXPECT_TRUE(raster.GetPixel(112, 100));
        EXPECT_FALSE(raster.GetPixel(130, 100));
        EXPECT_FALSE(renderer.IsRendering());
    }
    InstallRasterRenderer(nullptr);
    // With the context gone the view has the last pixel of its own 201 x 201 window.
    EXPECT_EQ(view.maxPixel, (lPOINT{200, 200}));
}

// A target that cannot make the monochrome image.
class NoBitmapTarget final : public PIXEL_SURFACE {
public:
    using PIXEL_SURFACE::PIXEL_SURFACE;
    // Fails without touching a pixel; nothing else is overridden, so it acts as a plain surface
    // until the first transfer.
    BlitResult Blit(const std::uint8_t*, std::uint32_t, std::uint32_t, std::int32_t, std::int32_t,
                    std::int32_t, BlitOp) override {
        return BlitResult::kNoBitmap;
    }
};

TEST_F(RendererTest, AFailedTransferEndsThePassWithError174) {
    SetUpLayer(1, 1, 1);
    SetUpLayer(2, 2, 2);
    Flash(1, kSquare, 0, 0);
    Flash(2, kSquare, 8, 0);
    NoBitmapTarget failing(201, 201);
    renderer.AttachTarget(&failing);
    EXPECT_FALSE(renderer.RenderLayers(CurrentJob(), true, false));
    EXPECT_FALSE(renderer.IsRendering());
    const std::vector<std::string> texts = platform.BoxTexts();
    // Two board layers in two colours would make two transfers, so a single message shows that the
    // pass stopped at the first failure.
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find("Cannot create bitmap"), std::string::npos) << texts[0];
}

TEST_F(RendererTest, TheApertureImageLeavesTheBoardAndTheLayerFlagsAsTheyWere) {
    // A negative layer would fill the window, so the clear corner checked below shows that this
    // flag does not reach the image.
    WritableLayerDesc(1).cfg.state = kLayerNegative;
    renderer.AttachTarget(nullptr);
    ASSERT_TRUE(renderer.RenderApertureImage(Board().dcodes->GetDCodeIndex(kSquare)));
    EXPECT_EQ(LayerDesc(1).cfg.state, kLayerNegative);
    // Nothing was flashed in this test, so the layer's list must still be empty once the image is
    // made.
    EXPECT_EQ(scope.board().banks[kUnselectedBank].entries[1].first, nullptr);
    RASTER_BUFFER& image = ViewRasters().shared;
    EXPECT_TRUE(image.GetPixel(100, 100));
    EXPECT_FALSE(image.GetPixel(0, 0));
    // 10 mm at 4 pixels per mm is 40 pixels a side, and nothing else may be set.
    EXPECT_EQ(image.CountSetPixels(), 40u * 40u);
}

// A board that shows both banks and no element kind.
class NoKindsShown final : public BoardViewServices {
public:
    std::uint8_t DisplayFlags() override { return 0x0C; }
};

TEST_F(RendererTest, AddedRenderOptionsShowElementKindsUntilTakenOff) {
    SetUpLayer(1, 1, 1);
    Flash(1, kSquare, 0, 0);
    NoKindsShown hidden;
    SetBoardViewServices(&hidden);
    ASSERT_TRUE(renderer.RenderLayers(CurrentJob(), true, false));
    EXPECT_EQ(At(0, 0), 0u);
    // The display flags still show no kind, so the square appears through the added options alone;
    // once they are removed the flags decide again.
    renderer.AddRenderOptions(kForcedLayerOptions);
    ASSERT_TRUE(renderer.RenderLayers(CurrentJob(), true, false));
    EXPECT_EQ(At(0, 0), kRed);
    renderer.RemoveRenderOptions(kForcedLayerOptions);
    ASSERT_TRUE(renderer.RenderLayers(CurrentJob(), true, false));
    EXPECT_EQ(At(0, 0), 0u);
    // The registered object is local to this test, so it is taken off before it goes out of scope.
    SetBoardViewServices(nullptr);
}

TEST_F(RendererTest, PolygonGroupsAreFilledIntoTheDrawingRasterOfAPass) {
    GroupListPtr list(NewSquareGroup({-Mm(5), -Mm(5)}, Mm(10)));
    // This second group lies at 100 mm, outside the window, and must add no pixels.
    list->next = NewSquareGroup({Mm(100), Mm(100)}, Mm(10));
    renderer.AttachTarget(nullptr);
    EXPECT_FALSE(renderer.RenderPolygonGroups(list.get())) << "no pass open";
    // Opens the pass that RenderPolygonGroups needs; EndRenderPass below closes it.
    renderer.ResetRaster();
    EXPECT_TRUE(renderer.RenderPolygonGroups(list.get()));
    RASTER_BUFFER& drawing = ViewRasters().shared;
    // With the edge pixels of both sides filled the square has 41 x 41 = 1681 pixels, 81 more than
    // 1600, so a tolerance of 82 takes in either edge rule.
    EXPECT_NEAR(static_cast<double>(drawing.CountSetPixels()), 40.0 * 40.0, 82.0);
    const lPOINT centre = UnitsToPixel(view, 0, 0);
    EXPECT_TRUE(drawing.GetPixel(static_cast<std::uint32_t>(centre.x),
                                 static_cast<std::uint32_t>(centre.y)));
    EXPECT_FALSE(drawing.GetPixel(0, 0));
    EXPECT_TRUE(renderer.EndRenderPass(true));
}

// Pads are outlined only while traces are.
TEST_F(RendererTest, PadsAreOutlinedOnlyWithTraceOutlines) {
    SetUpLayer(1, 1, 1);
    Flash(1, kSquare, 0.1, 0.1);
    struct Case {
        bool traces;
        bool pads;
        std::uint32_t centre;
    };
    // The pad flag alone changes nothing; the middle empties when both flags are set. The edge, at
    // 0.1 + 5 = 5.1 mm, is red in all four cases.
    for (const Case& c : {Case{false, false, kRed}, Case{true, false, kRed},
                          Case{false, true, kRed}, Case{true, true, 0}}) {
        RenderSettings().tracesAsOutlines = c.traces;
        RenderSettings().padsAsOutlines = c.pads;
        ASSERT_TRUE(renderer.RenderLayers(CurrentJob(), true, false));
        EXPECT_EQ(At(0, 0), c.centre) << c.traces << c.pads;
        EXPECT_EQ(At(5.1, 0), kRed) << c.traces << c.pads << ": the edge";
    }
}

// Every routing path drawn is kept, block copies moved to where they draw,
// and the list starts empty at each pass.
TEST_F(RendererTest, ThePassKeepsTheRoutingPathsItDraws) {
    SetUpLayer(1, 1, 1);
    // The routing region below is opened for tool 2, which needs a diameter.
    Board().tools.diameter[2] = Mm(1);
    PushBlockLevel(SR_PTR{2, 1, Mm(10), 0, {}}, 4);
    REGION* paths = OpenRegion({kUnselectedBank, 1, 1}, kRoutingPath, 2);
    AddRecordToRegion(paths, NewPathRecord({{-Mm(10), 0}, {-Mm(5), 0}}, 2));
    PopBlockLevel();
    std::vector<ROUTING_PATH> drawn;
    // The renderer fills this vector during its passes, so it has to outlive them and is taken off
    // again afterwards.
    renderer.SetDrawnPathCollection(&drawn);
    for (int pass = 0; pass < 2; ++pass) {
        ASSERT_TRUE(renderer.RenderLayers(CurrentJob(), true, false));
        // The path and its one block copy, in the second pass too; a list that was not emptied
        // would hold 4.
        ASSERT_EQ(drawn.size(), 2u) << pass;
        // The copy is the original, from -10 to -5 mm, moved by the block's 10 mm step.
        EXPECT_EQ(PathPoints(drawn[1]), (std::vector<lPOINT>{{0, 0}, {Mm(5), 0}}));
    }
    renderer.SetDrawnPathCollection(nullptr);
    EXPECT_EQ(At(-7, 0), kRed);
    EXPECT_EQ(At(3, 0), kRed);
    EXPECT_EQ(At(-2, 0), 0u);
}

} // namespace
} // namespace kv::view
