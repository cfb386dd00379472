/*
 * Checks what is derived from placed components: names for the pads under their pins, stencil,
 * footprint and package layers, pad selection, and the turning or renaming of one component. A
 * small package library in millimetres is read into the job, components and flashes are placed at
 * positions worked out from its pins, and one operation is run. Results are then read by walking
 * the elements of a layer, where the board's current position tells the callback which element it
 * is at. Package 0 is R2 and package 1 is SO8, in library order.
 */
#include "../job/job_tables_fixture.hpp"
#include "board/dcodes/aperture_shape.hpp"
#include "board/edit/undo.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/elements/element_properties.hpp"
#include "board/elements/label_strokes.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/walks/board_walks.hpp"
#include "board/walks/traversal.hpp"
#include "camcommon/components/component_geometry.hpp"
#include "camcommon/layers/component_layers.hpp"
#include "camcommon/packages/package_library_text.hpp"
#include "camcommon/packages/package_list.hpp"
#include "shown_layers.hpp"

#include <gtest/gtest.h>
#include <map>

namespace kv::QXT {
namespace {

// In the coarse inch job a millimetre is 39370 units: pins 1 and 2 of R2 sit
// at x = -39370 and +39370.
constexpr const char* kLibrary = "UNITS=MM\n"
                                 "PKG R2 0 -2 -1 2 1\nRC -2 -1 4 2\n"
                                 "PIN 1\nSQ -1 0 0.6\nPIN 2\nSQ 1 0 0.6\n"
                                 "PKG SO8 0 -3 -3 3 3\nRC -3 -3 6 6\n"
                                 "PIN 1\nSQ -2 -1.5 0.4\nPIN 2\nSQ -2 -0.5 0.4\n"
                                 "PIN 3\nSQ -2 0.5 0.4\nPIN 4\nSQ -2 1.5 0.4\n"
                                 "PIN 5\nSQ 2 1.5 0.4\nPIN 6\nSQ 2 0.5 0.4\n"
                                 "PIN 7\nSQ 2 -0.5 0.4\nPIN 8\nSQ 2 -1.5 0.4\n";
constexpr std::int32_t kPin = 39370;

// Adds a component record to sublayer 1 of the layer and returns it. The region is handed back as
// well, because turning and renaming need both. The new record is passed on to the region that was
// just opened, so the open has to come first.
COMPONENT_RECORD* Place(REGION*& region, int layer, ComponentInfo info) {
    region = OpenRegion({kUnselectedBank, layer, 1}, kComponent, 10000);
    auto* record = new COMPONENT_RECORD;
    record->component = std::make_shared<ComponentInfo>(std::move(info));
    AddRecordToCurrentRegion(record);
    return record;
}

// Uses D10, which the fixture must have defined before.
void Flash(int layer, lPOINT at) {
    OpenRegion({kUnselectedBank, layer, 1}, kFlash, BoardDCodes().GetDCodeIndex(10));
    AddFlashElement(at);
}

// Name, pin and type of every flash of the layer, by position.
std::map<std::pair<int, int>, std::string> PadNames(int layer) {
    // The text is the name, a dot and the pin, so a pad that has properties but no component reads
    // as a lone dot. Flashes without properties are left out, and a later flash at the same point
    // replaces an earlier one.
    std::map<std::pair<int, int>, std::string> names;
    ForEachElementInLayers(SingleLayerSet(layer), [&names] {
        const DBP current = Board().currentDbp;
        // Properties are asked for the element the walk is at, so this works only inside the
        // callback.
        const EL_PROP_LIST* props = GetCurrentElementProps();
        if (current.region->kind == kFlash && props != nullptr) {
            const lPOINT at = static_cast<const FLASH_RECORD*>(current.element)->point;
            const auto [name, pin] = GetComponentNameAndPin(Board().properties, *props);
            names[{at.x, at.y}] = name + "." + pin;
        }
        return true;
    });
    return names;
}

// Counts what the walk visits, so an element inside a step-and-repeat block counts once for each
// copy.
std::uint32_t CountElements(int layer, std::uint8_t kind) {
    std::uint32_t n = 0;
    ForEachElementInLayers(SingleLayerSet(layer), [&n, kind] {
        n += Board().currentDbp.region->kind == kind ? 1U : 0U;
        return true;
    });
    return n;
}

class ComponentLayersTest : public JobTablesTest {
protected:
    ComponentLayersTest() {
        // The units come first because the library's millimetres are converted to the job's units
        // as it is read.
        UseCoarseInchJob();
        InstallComponentGeometry();
        ReadLibraryText(JobPackages(), kLibrary);
        DefineJobDCode(10, MakeShape(kShapeRound, 2000, 0));
        SetUndoMemoryLimit(1U << 24);
    }
    // The geometry services are registered globally, so they are withdrawn before another test
    // runs.
    ~ComponentLayersTest() override { SetElementGeometryServices(nullptr); }

    // The package's stencil: one square per pin.
    void AddStencilToR2() {
        PackageInfo& r2 = JobPackages()[JobPackages().FindPackageByName("R2")];
        for (const PackagePin& pin : r2.pins) {
            // Each outline is copied, so the stencil polygon and the pin own separate objects.
            r2.stencilOutlines.push_back(std::make_unique<PackagePolygon>(*pin.outline));
        }
    }
};

TEST_F(ComponentLayersTest, PinsNameThePadsUnderThemOnEveryShownLayerOfTheirSide) {
    REGION* region = nullptr;
    Place(region, 1, ComponentInfo(0, "R1", {200000, 0}, 0));
    // A half turn swaps the pins: pin 1 moves from 600000 - 39370 to 600000 + 39370 = 639370.
    Place(region, 1, ComponentInfo(0, "R7", {600000, 0}, 180));
    ShowLayer(1, 148);
    // Copper upper: both pads of R1, pin 1 of the turned R7 (on its right).
    Flash(2, {200000 - kPin, 0});
    Flash(2, {200000 + kPin, 0});
    Flash(2, {600000 + kPin, 0});
    // No pin lies here, so this pad must stay without a name.
    Flash(2, {900000, 0});
    ShowLayer(2, 5);
    // Paste upper and a hidden soldermask layer.
    Flash(3, {200000 + kPin, 0});
    ShowLayer(3, 11);
    Flash(4, {200000 - kPin, 0});
    SetLayerType(4, 9);
    // Clears the visible bit and leaves the other state bits as they are; the complement is an
    // int, hence the cast back.
    WritableLayerDesc(4).cfg.state &= static_cast<std::uint8_t>(~kLayerVisible);
    // Copper lower takes nothing from upper components.
    Flash(5, {200000 - kPin, 0});
    ShowLayer(5, 6);

    // Three pads on layer 2 and one on layer 3 are named. The hidden layer 4 and the lower copper
    // add nothing.
    EXPECT_EQ(ComponentLayersToPads(CurrentJob()), 4);
    EXPECT_EQ(PadNames(2), (std::map<std::pair<int, int>, std::string>{{{200000 - kPin, 0}, "R1.1"},
                                                                       {{200000 + kPin, 0}, "R1.2"},
                                                                       {{600000 + kPin, 0}, "R7.1"},
                                                                       {{900000, 0}, "."}}));
    EXPECT_EQ(PadNames(3).at({200000 + kPin, 0}), "R1.2");
    EXPECT_EQ(PadNames(4).at({200000 - kPin, 0}), ".");
    EXPECT_EQ(PadNames(5).at({200000 - kPin, 0}), ".");
    ASSERT_FALSE(platform.BoxTexts().empty());
    EXPECT_NE(platform.BoxTexts().back().find("4 component info"), std::string::npos)
        << platform.BoxTexts().back();

    // Undo takes the names back.
    ASSERT_TRUE(UndoLastStep());
    EXPECT_EQ(PadNames(2).at({200000 - kPin, 0}), ".");
}

TEST_F(ComponentLayersTest, StencilLayersCopyEveryStepAndRepeatCopy) {
    AddStencilToR2();
    // R1 inside a block of 3 by 2 copies on the upper side; R2 on the lower.
    ShowLayer(1, 148);
    REGION* block = MakeStepRepeatBlock(*GetTargetSublayer(kUnselectedBank, 1, 1),
                                        SR_PTR{3, 2, 500000, 400000, {}}, 1);
    // While this is set, new regions go into the block's contents. It is reset before R2 is
    // placed, or R2 would land in the block and be repeated too.
    Board().overrideSublayer = block->contents.get();
    REGION* region = nullptr;
    Place(region, 1, ComponentInfo(0, "R1", {0, 0}, 0));
    Board().overrideSublayer = nullptr;
    Place(region, 2, ComponentInfo(0, "R2", {0, 0}, 90));
    ShowLayer(2, 149);

    // The result is the first layer made: 1 and 2 hold components, so the upper stencil takes 3
    // and the lower one 4.
    EXPECT_EQ(GenerateComponentStencilLayers(CurrentJob()), 3);
    EXPECT_EQ(LayerDesc(3).name, "Stencil upper");
    EXPECT_EQ(LayerDesc(3).cfg.type, 146);
    // Two pins in 3 * 2 = 6 copies give 12 polygons. With the 2 of the unrepeated lower component
    // the message reports 14.
    EXPECT_EQ(CountElements(3, kRegionKind), 12U);
    EXPECT_EQ(LayerDesc(4).name, "Stencil lower");
    EXPECT_EQ(LayerDesc(4).cfg.type, 147);
    EXPECT_EQ(CountElements(4, kRegionKind), 2U);
    EXPECT_NE(platform.BoxTexts().back().find("14 stencil polygon"), std::string::npos)
        << platform.BoxTexts().back();
}

TEST_F(ComponentLayersTest, APackageBecomesCamDataOnThreeLayers) {
    AddStencilToR2();
    // Starting at layer 5, three layers are filled and the last one, 7, is returned. Layers 6 and
    // 7 hold one region for each of the two pins.
    EXPECT_EQ(GeneratePackageCamData(CurrentJob(), 0, 5, {100000, 0}), 7);
    EXPECT_EQ(CountElements(5, kRegionKind), 1U);
    EXPECT_EQ(CountElements(6, kRegionKind), 2U);
    EXPECT_EQ(CountElements(7, kRegionKind), 2U);
    // The last pin comes first and is the selected one.
    EXPECT_EQ(CountElementsInLayersUpTo(kSelectedBank, SingleLayerSet(6), 10), 1U);
    ForEachElementInLayers(SingleLayerSet(6), [] {
        if (GetRegionPosition(Board().currentDbp.region).bank == kSelectedBank) {
            const lRECT box =
                static_cast<const REGION_RECORD*>(Board().currentDbp.element)->group.polys->box;
            // Around the centre 100000 pin 2 lies at 139370 and pin 1 at 60630, so a box wholly to
            // the right of the centre belongs to pin 2, the last pin.
            EXPECT_GT(box.minx, 100000);
        }
        return true;
    });
    EXPECT_EQ(LayerDesc(5).color, 7);
    EXPECT_EQ(LayerDesc(6).color, 10);
    EXPECT_EQ(LayerDesc(7).color, 8);
    // Without stencils two layers; an unknown package changes nothing.
    EXPECT_EQ(GeneratePackageCamData(CurrentJob(), 1, 10, {0, 0}), 11);
    EXPECT_FALSE(LayerHasData(12));
    EXPECT_THROW(GeneratePackageCamData(CurrentJob(), 7, 20, {0, 0}), std::runtime_error);
    EXPECT_FALSE(LayerHasData(20));
}

TEST_F(ComponentLayersTest, DerivedLayersReportWhatTheyCannotMake) {
    // A result of -1 means that no layer was made; the reason is shown in a message box.
    EXPECT_EQ(GenerateFootprintLayers(CurrentJob()), -1);
    EXPECT_EQ(platform.BoxTexts().back(), "There are no component layers (CMU or CML)");

    REGION* region = nullptr;
    Place(region, 1, ComponentInfo(1, "U1", {0, 0}, 0));
    ShowLayer(1, 148);
    EXPECT_EQ(GenerateComponentStencilLayers(CurrentJob()), -1);
    EXPECT_EQ(platform.BoxTexts().back(),
              "There was no stencil data associated with the components");
    // The refused stencil run must not leave an empty layer behind; the component layer is still
    // the highest.
    EXPECT_EQ(HighestUsedLayer(), 1);

    EXPECT_EQ(GenerateFootprintLayers(CurrentJob()), 2);
    EXPECT_EQ(LayerDesc(2).name, "Footprint upper");
    EXPECT_EQ(LayerDesc(2).cfg.type, 33);
    // One region for each of the eight pins of SO8.
    EXPECT_EQ(CountElements(2, kRegionKind), 8U);

    // Every layer up to 254 in use leaves no room for two.
    Flash(254, {0, 0});
    // The component still has no stencil data, yet the message is about layers: room is looked for
    // before the stencils are.
    EXPECT_EQ(GenerateComponentStencilLayers(CurrentJob()), -1);
    EXPECT_EQ(platform.BoxTexts().back(), "Cannot find two consecutive empty layers");
}

TEST_F(ComponentLayersTest, PadsOfAPackageAreSelectedAlone) {
    REGION* region = nullptr;
    Place(region, 1, ComponentInfo(0, "R1", {200000, 0}, 0));
    Place(region, 1, ComponentInfo(1, "U1", {600000, 0}, 0));
    ShowLayer(1, 148);
    Flash(2, {200000 - kPin, 0});
    Flash(2, {200000 + kPin, 0});
    // Pins 2 and 3 of U1 share this x but sit half a millimetre above and below the centre line,
    // so the flash at y 0 falls between them and under neither.
    Flash(2, {600000 - 2 * kPin, 0});
    ShowLayer(2, 5);
    // The same pads on a lower copper layer stay out.
    Flash(3, {200000 - kPin, 0});
    ShowLayer(3, 6);

    // Both pads of R1 on the upper copper are selected, while the one at the same place on the
    // lower copper is not.
    EXPECT_EQ(SelectPadsOfPackage(CurrentJob(), 0), 2);
    EXPECT_EQ(CountElementsInLayersUpTo(kSelectedBank, SingleLayerSet(2), 10), 2U);
    EXPECT_EQ(CountElementsInLayersUpTo(kSelectedBank, SingleLayerSet(3), 10), 0U);
    // The next package starts from an empty selection.
    EXPECT_EQ(SelectPadsOfPackage(CurrentJob(), 1), 0);
    EXPECT_EQ(CountElementsInLayersUpTo(kSelectedBank, SingleLayerSet(2), 10), 0U);
}

TEST_F(ComponentLayersTest, OneComponentTurnsAndIsRenamedAsOneUndoStep) {
    const struct {
        std::uint32_t package;
        double before;
        // The step depends on the package: R2 turns by 180 degrees and SO8 by 90. Results wrap at
        // a full turn: 270 + 180 = 450 becomes 90, and 300 + 90 = 390 becomes 30.
        double after;
    } turns[] = {{0, 0, 180}, {0, 270, 90}, {1, 0, 90}, {1, 300, 30}};
    int layer = 0;
    for (const auto& turn : turns) {
        // Each case has its own layer, so the walks below meet just the component placed for it.
        ++layer;
        REGION* region = nullptr;
        COMPONENT_RECORD* record =
            Place(region, layer, ComponentInfo(turn.package, "r1", {1000, 2000}, turn.before));
        // A shape drawn before the turn must not survive it.
        GetComponentPackage(*record->component, JobPackages());
        RotateOneComponent(CurrentJob(), *region, *record);
        // The store's record is the one changed: look it up again.
        double degrees = -1;
        ForEachElementInLayers(SingleLayerSet(layer), [&] {
            const auto& info =
                static_cast<const COMPONENT_RECORD*>(Board().currentDbp.element)->component;
            degrees = info->ccwDegrees;
            EXPECT_EQ(info->center, (lPOINT{1000, 2000}));
            const lPOINT label = GetComponentPackage(*info, JobPackages()).labels[1].at;
            const lPOINT pin = GetPlacedPinPoints(*info, JobPackages()).front().centre;
            // The second label belongs at the first pin and has to turn with it. Two units of
            // difference are allowed for rounding.
            EXPECT_LE(std::abs(label.x - pin.x) + std::abs(label.y - pin.y), 2);
            return true;
        });
        EXPECT_EQ(degrees, turn.after) << turn.package << " " << turn.before;
        // One undo must restore the old angle, so the turn may not be split over several steps.
        ASSERT_TRUE(UndoLastStep());
        ForEachElementInLayers(SingleLayerSet(layer), [&] {
            degrees = static_cast<const COMPONENT_RECORD*>(Board().currentDbp.element)
                          ->component->ccwDegrees;
            return true;
        });
        EXPECT_EQ(degrees, turn.before);
    }

    REGION* region = nullptr;
    COMPONENT_RECORD* record = Place(region, 9, ComponentInfo(0, "R1", {0, 0}, 0));
    // The name is given in lower case and stored in capitals; the label text drawn with the
    // package must follow the new name.
    SetComponentRefDes(CurrentJob(), *region, *record, "r5");
    std::string name;
    ForEachElementInLayers(SingleLayerSet(9), [&] {
        const auto& info =
            static_cast<const COMPONENT_RECORD*>(Board().currentDbp.element)->component;
        name = info->refDesignator;
        EXPECT_EQ(GetComponentPackage(*info, JobPackages()).labels[0].text, "R5");
        return true;
    });
    EXPECT_EQ(name, "R5");
    ASSERT_TRUE(UndoLastStep());
    ForEachElementInLayers(SingleLayerSet(9), [&] {
        name = static_cast<const COMPONENT_RECORD*>(Board().currentDbp.element)
                   ->component->refDesignator;
        return true;
    });
    EXPECT_EQ(name, "R1");
}

} // namespace
} // namespace kv::QXT
