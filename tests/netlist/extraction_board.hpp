/*
 * Builds a small board with a known net result and gives tests the means to extend and inspect it.
 * The constructor defines D-codes and tools, sets up three layers and then places the elements,
 * which look up their D-codes by number and so must come last. Tests add further elements with the
 * same helpers, run an extraction, and read the net words back through Words or Elements. Kept
 * takes a snapshot of layer settings and D-code shapes, so that comparing one from before a run
 * with one from after shows whether the run restored them.
 */
#pragma once

#include "../board/board_fixture.hpp"
#include "board/dcodes/aperture_shapes.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/store/net_names.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/tables/nc_tool_table.hpp"
#include "board/walks/dbp_visitors.hpp"
#include "board/walks/region_visitors.hpp"

#include <gtest/gtest.h>
#include <tuple>
#include <vector>

namespace kv {

inline constexpr std::int32_t kTraceDCode = 10;
inline constexpr std::int32_t kPadDCode = 11;
inline constexpr std::int32_t kZeroDCode = 12;
inline constexpr std::int32_t kPlatedDCode = 13;
inline constexpr std::int32_t kNonPlatedDCode = 14;
// The constructor gives this number no shape, so a test must call Shape for it before flashing it.
inline constexpr std::int32_t kCustomDCode = 15;

// The worked case of the engine's note: two traces on CPU and CPL joined by
// a plated via, a trace through a non-plated hole, an isolated pad and a
// flash of a zero-size D-code.
class ExtractionBoardTest : public BoardTest {
protected:
    ExtractionBoardTest() {
        Shape(kTraceDCode, MakeShape(kShapeRound, 500, 0));
        Shape(kPadDCode, MakeShape(kShapeRound, 1000, 0));
        Shape(kZeroDCode, MakeShape(kShapeRound, 0, 0));
        Tool(kPlatedDCode, 1, kToolPlated);
        Tool(kNonPlatedDCode, 2, kToolNonPlated);
        // Layers 1 and 2 carry copper as board layers 1 and 2; the hole layer 3 has board layer 0,
        // as it belongs to no single one.
        Layer(1, 5, 1);
        Layer(2, 6, 2);
        Layer(3, 2, 0);
        Draw(1, {0, 0}, {10000, 0});     // trace A
        Draw(1, {20000, 0}, {30000, 0}); // trace C
        Flash(1, kPadDCode, {50000, 50000});
        Flash(1, kZeroDCode, {70000, 0});
        Draw(2, {10000, 0}, {10000, 10000}); // trace B
        // This hole sits on the end of trace A and the start of trace B, so combining the layers
        // makes them one net. With trace C and the isolated pad that gives three nets, or four
        // when layers are not combined.
        Flash(3, kPlatedDCode, {10000, 0});
        // Lies in the middle of trace C, which runs from x 20000 to 30000, yet must not take its
        // net.
        Flash(3, kNonPlatedDCode, {25000, 0});
        RecountBankTopLayers(kAllBanks);
    }

    // ASSERT_TRUE returns from the enclosing function and so needs a void one, which is why the
    // checks stand here and not in the constructor. A failure leaves only this helper; the caller
    // goes on.
    void Shape(std::int32_t number, const DC_SHAPE& shape) {
        ASSERT_TRUE(BoardDCodes().SetDCodeShape(number, shape));
    }
    // Registers the tool first, then gives the D-code of the same number the shape derived from
    // that tool, so that the flash and the tool agree on size and plating.
    void Tool(std::int32_t number, std::uint32_t tool, std::uint8_t type) {
        const NC_TOOL_DEF def{tool, 400, type, {}};
        ASSERT_TRUE(DefineNCTool(tools(), BoardDCodes(), def));
        DC_SHAPE shape;
        MakeNShapeFromTool(def, shape);
        Shape(number, shape);
    }
    static void Layer(int layer, std::uint8_t type, std::uint8_t boardLayer) {
        LYDESC& desc = WritableLayerDesc(layer);
        desc.cfg.type = type;
        desc.cfg.bnum = boardLayer;
        desc.cfg.state |= kLayerVisible;
    }
    // The element goes into the region opened just before, so the two calls must stay together.
    // Neither this nor Flash recounts the top layers; a test that adds elements calls
    // RecountBankTopLayers afterwards, as the constructor does.
    static void Draw(int layer, lPOINT a, lPOINT b) {
        OpenRegion({kUnselectedBank, layer, 1}, kStraight,
                   BoardDCodes().GetDCodeIndex(kTraceDCode));
        AddStraightElement({a, b});
    }
    static void Flash(int layer, std::int32_t dcode, lPOINT at) {
        OpenRegion({kUnselectedBank, layer, 1}, kFlash, BoardDCodes().GetDCodeIndex(dcode));
        AddFlashElement(at);
    }

    // The flash at the point carries the net name.
    static void NameFlash(int layer, lPOINT at, const char* name) {
        VisitLayerEntryRegions(
            BankLayerEntry(kUnselectedBank, layer), true, false, false, [&](REGION* region) {
                ForEachRecordData(region, [&](ELEMENT_RECORD& record) {
                    auto& flash = static_cast<FLASH_RECORD&>(record);
                    // The kind is tested before the point is read, because only flash regions hold
                    // records with that layout. Each flash at the exact point gets the name, and a
                    // point without one changes nothing.
                    if (region->kind == kFlash && flash.point == at) {
                        // Starting from kNoNet discards the number and flags the word had before.
                        flash.net = WithNetNumber(kNoNet, NetNames().FindOrAdd(name));
                    }
                });
                return true;
            });
    }

    // Each element of the layer: its kind, its D-code's shape kind and its
    // word; the last added first.
    static std::vector<std::tuple<std::uint8_t, std::uint8_t, std::int32_t>> Elements(int layer) {
        std::vector<std::tuple<std::uint8_t, std::uint8_t, std::int32_t>> elements;
        VisitLayerEntryRegions(
            BankLayerEntry(kUnselectedBank, layer), true, false, false, [&](REGION* region) {
                // Regions without a D-code, such as polygons, have no table record to look up and
                // report shape kind 0.
                const DC_SHAPE* shape = region->dcode == kNoDCode
                                            ? nullptr
                                            : &BoardDCodes().Record(region->dcode).shape;
                ForEachRecordData(region, [&](ELEMENT_RECORD& record) {
                    elements.emplace_back(region->kind, shape ? shape->kind : 0,
                                          *GetRecordNetWord(region->kind, &record));
                });
                return true;
            });
        return elements;
    }

    // The words of the layer's elements, the last added first.
    static std::vector<std::int32_t> Words(int layer) {
        std::vector<std::int32_t> words;
        // Follows sublayers, regions and records in chain order. For layer 1 as constructed this
        // yields the zero-size flash, the pad, trace C, then trace A, and tests index the result
        // by that order. A layer without sublayers gives an empty list.
        for (SUBLAYER* sub = BankLayerEntry(kUnselectedBank, layer).first; sub != nullptr;
             sub = sub->next) {
            for (REGION* region = sub->chain; region != nullptr; region = region->next) {
                for (ELEMENT_RECORD* record = region->records; record != nullptr;
                     record = record->next) {
                    words.push_back(*GetRecordNetWord(region->kind, record));
                }
            }
        }
        return words;
    }

    // What a run must leave as it found it.
    struct KEPT {
        std::vector<LAYER_CFG> layers;
        // Kind, data word, rotation and size of each shape.
        std::vector<std::tuple<std::uint8_t, std::uint32_t, double, std::int32_t>> shapes;
        // Compares member by member, with rotation matched exactly and not within a tolerance.
        friend bool operator==(const KEPT&, const KEPT&) = default;
    };
    static KEPT Kept() {
        KEPT kept;
        for (int layer = 1; layer <= 3; ++layer) {
            kept.layers.push_back(LayerDesc(layer).cfg);
        }
        for (const std::int32_t number :
             {kTraceDCode, kPadDCode, kZeroDCode, kPlatedDCode, kNonPlatedDCode}) {
            // The pointer is dereferenced unchecked, so each number listed must already have a
            // shape; kCustomDCode is left out because only some tests define it.
            const DC_SHAPE& shape = *BoardDCodes().GetDCodeShape(number);
            kept.shapes.emplace_back(shape.kind, shape.data, shape.rotation, shape.x);
        }
        return kept;
    }
};

} // namespace kv
