/*
 * Checks which texts and designators the component selection offers, and which components count as
 * surface-mounted. The tests build small boards by setting layer types and visibility, then
 * placing components and pad flashes on those layers. The fixture loads a single two-pin package
 * and one square aperture first, since the placing helpers rely on both. Results are compared as
 * sets, so neither the order of records nor repeated names matter.
 */
#include "../job/job_tables_fixture.hpp"
#include "board/dcodes/aperture_shape.hpp"
#include "board/elements/element_adding.hpp"
#include "board/elements/element_properties.hpp"
#include "board/walks/board_walks.hpp"
#include "camcommon/components/component_geometry.hpp"
#include "camcommon/packages/package_library_text.hpp"
#include "camcommon/packages/package_list.hpp"
#include "camcommon/select/component_texts.hpp"
#include "camcommon/select/smd_components.hpp"
#include "shown_layers.hpp"

#include <gtest/gtest.h>
#include <set>
#include <string>

namespace kv::QXT {
namespace {

// 0603: pins 2 mm apart (in the coarse inch job a millimetre is 39370 units).
constexpr const char* kSelectionLibrary = "UNITS=MM\n"
                                          "PKG 0603 0 -2 -1 2 1\nRC -2 -1 4 2\n"
                                          "PIN 1\nSQ -1 0 0.6\nPIN 2\nSQ 1 0 0.6\n";
// One million units per inch divided by 25.4, rounded. A component placed at x = 0 thus has its
// pins at -39370 and 39370.
constexpr std::int32_t kMm = 39370;

class ComponentSelectionTest : public JobTablesTest {
protected:
    ComponentSelectionTest() {
        UseCoarseInchJob();
        InstallComponentGeometry();
        // Read straight into the job's list, where the package becomes id 0, the id that Place
        // gives its components.
        ReadLibraryText(JobPackages(), kSelectionLibrary);
        // A 1 mm square pad.
        DefineJobDCode(10, MakeShape(kShapeSquare, kMm, kMm));
    }
    ~ComponentSelectionTest() override { SetElementGeometryServices(nullptr); }

    static void Place(int layer, const char* name, lPOINT at) {
        OpenRegion({kUnselectedBank, layer, 1}, kComponent, 10000);
        auto* record = new COMPONENT_RECORD;
        record->component = std::make_shared<ComponentInfo>(0, name, at, 0);
        AddRecordToCurrentRegion(record);
    }

    static void Flash(int layer, lPOINT at) {
        OpenRegion({kUnselectedBank, layer, 1}, kFlash, BoardDCodes().GetDCodeIndex(10));
        AddFlashElement(at);
    }

    // A flash named by the component properties.
    static void NamedPad(int layer, lPOINT at, const char* name, const char* type) {
        // The flash must be added first: the name and type are then set on the properties of the
        // element that is current, which is this new one.
        Flash(layer, at);
        EL_PROP_LIST& props = *GetCurrentElementProps();
        SetComponentName(Board().properties, props, name);
        SetComponentType(Board().properties, props, type);
    }

    // The components of both sides judged against each side's pads.
    static std::set<std::string> SmdComponents() {
        // Pads are collected anew for each side on each call, so a test can add a flash and ask
        // again. A component is judged only against the pads of its own side, and the designators
        // found on both sides go into one set.
        std::set<std::string> smd;
        for (int side = 0; side < 2; ++side) {
            const SMD_PADS pads(side);
            ForEachRegionInAllLayers([&](REGION* region) {
                // Layer type 148 holds components of side 0 and 149 those of side 1. The return
                // leaves the lambda for this region only; the walk goes on with the next one.
                if (region->kind != kComponent ||
                    LayerDesc(GetRegionLayerNumber(region)).cfg.type != 148 + side) {
                    return;
                }
                for (ELEMENT_RECORD* r = region->records; r != nullptr; r = r->next) {
                    const ComponentInfo& c = *static_cast<COMPONENT_RECORD*>(r)->component;
                    if (pads.IsSmdComponent(c, {0, 0}, JobPackages())) {
                        smd.insert(c.refDesignator);
                    }
                }
            });
        }
        return smd;
    }
};

TEST_F(ComponentSelectionTest, TextsNameComponentsAndPadsByDesignatorOrPackage) {
    ShowLayer(1, 148);
    ShowLayer(2, 5);
    Place(1, "R1", {0, 0});
    Place(1, "U3", {0, 10 * kMm});
    NamedPad(2, {20 * kMm, 0}, "C4", "0603");
    // A pad with neither name nor type must not put an empty string into either result.
    NamedPad(2, {30 * kMm, 0}, "", "");
    const auto texts = [](ComponentTextMode mode) {
        return ComponentTextsOfBank(kUnselectedBank, mode, JobPackages());
    };
    EXPECT_EQ(texts(ComponentTextMode::ByReferenceDesignator),
              (std::set<std::string>{"C4", "R1", "U3"}));
    // The pad's type and the components' package make one line.
    EXPECT_EQ(texts(ComponentTextMode::ByPackageOrType), std::set<std::string>{"0603"});
    // Everything was placed in the unselected bank, so the selected one has no texts.
    EXPECT_TRUE(
        ComponentTextsOfBank(kSelectedBank, ComponentTextMode::ByReferenceDesignator, JobPackages())
            .empty());
    // A hidden layer gives nothing.
    WritableLayerDesc(2).cfg.state &= static_cast<std::uint8_t>(~kLayerVisible);
    // C4 came only from the pad on layer 2 and goes with it; the components on layer 1 stay.
    EXPECT_EQ(texts(ComponentTextMode::ByReferenceDesignator), (std::set<std::string>{"R1", "U3"}));
}

TEST_F(ComponentSelectionTest, OnlyShownDesignatorsAreOffered) {
    ShowLayer(1, 148);
    ShowLayer(3, 149);
    Place(1, "R1", {0, 0});
    Place(3, "R1", {0, 0});
    Place(3, "r1", {kMm, 0});
    Place(4, "R9", {0, 0});
    // The layer gets a component type but has its visible bit cleared, so R9 is left out for being
    // hidden and not for its layer's type.
    SetLayerType(4, 148);
    WritableLayerDesc(4).cfg.state &= static_cast<std::uint8_t>(~kLayerVisible);
    Place(1, "", {5 * kMm, 0});
    // R1 from the two sides merges into one entry, r1 stays separate because case counts, and the
    // component without a designator adds nothing.
    EXPECT_EQ(ShownReferenceDesignators(), (std::set<std::string>{"R1", "r1"}));
}

// Paste pads mark SMD pins; without paste, soldermask pads do unless a
// drill hit takes them.
TEST_F(ComponentSelectionTest, SmdComponentsSitOnPasteOrUndrilledMaskPads) {
    ShowLayer(1, 148);
    ShowLayer(2, 11);
    // R1's pins are at -1 and 1 mm, so the single paste pad at 1 mm meets its second pin, and one
    // pin is enough. J1's pins at 9 and 11 mm meet no pad.
    Place(1, "R1", {0, 0});
    Flash(2, {kMm, 0});
    Place(1, "J1", {10 * kMm, 0});
    // Lower side: mask pads only, J2's both drilled, R2's second pin not.
    ShowLayer(3, 149);
    ShowLayer(4, 10);
    SetLayerType(5, 2);
    Place(3, "J2", {0, 0});
    Place(3, "R2", {0, 10 * kMm});
    for (const lPOINT pin : {lPOINT{-kMm, 0}, {kMm, 0}, {-kMm, 10 * kMm}, {kMm, 10 * kMm}}) {
        Flash(4, pin);
    }
    // Three hits take three of the four mask pads. The one left, at (1, 10) mm, is under R2's
    // second pin, so R2 qualifies and J2 does not.
    for (const lPOINT hit : {lPOINT{-kMm, 0}, {kMm, 0}, {-kMm, 10 * kMm}}) {
        Flash(5, hit);
    }
    EXPECT_EQ(SmdComponents(), (std::set<std::string>{"R1", "R2"}));
    // One hit takes one pad: a second mask pad over J2's first pin stays.
    Flash(4, {-kMm, 0});
    // Two mask pads now share (-1, 0) mm but a single hit lies there, so one pad remains and J2
    // joins the set.
    EXPECT_EQ(SmdComponents(), (std::set<std::string>{"J2", "R1", "R2"}));
}

} // namespace
} // namespace kv::QXT
