/*
 * Checks that selected pads serve as a model whose repeats, at any quarter turn, are selected or
 * replaced by components. The tests lay out footprints or import a sample board, count the repeats
 * with a separate brute-force search, run the command and compare its result, the status text and
 * the board. The count has to be taken first, because the commands move the repeats to the
 * selected bank or remove them. Models that must be refused are checked for their message and for
 * an unchanged snapshot.
 */
#include "../board/command_board.hpp"
#include "board/elements/element_lists.hpp"
#include "board/landings/landing.hpp"
#include "edit/pads/pad_patterns.hpp"
#include "edit/pads/similar_components.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "sample_boards.hpp"
#include "sample_skip.hpp"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace kv {

namespace {

// A pad still to be placed. The D-code is a table index, not a D number.
struct PAD_AT {
    lPOINT at;
    std::uint32_t dcode;
};

// Every flash of the layer's bank: its point, its D-code shape's kind and
// unturned extent, and the element itself.
struct FLASH_SEEN {
    lPOINT at;
    int kind;
    std::int32_t w;
    std::int32_t h;
    // Taken from the bank the flash lies in; this is what parts the model from the candidates.
    bool selected;
    // Points at the board's own region and record, so it must not be used once a command has moved
    // or removed the flash.
    DBP element;
};

// Walks the unselected bank before the selected one, through each sublayer of the layer and each
// region of its chain. This order decides which selected flash becomes the first model pad in the
// brute-force search and in which order candidates are tried.
std::vector<FLASH_SEEN> FlashesOf(int layer) {
    std::vector<FLASH_SEEN> flashes;
    for (const std::uint32_t bank : {kUnselectedBank, kSelectedBank}) {
        LAYER_ENTRY& entry = Board().banks[bank].entries[static_cast<std::size_t>(layer)];
        for (SUBLAYER* s = entry.first; s != nullptr; s = s->next) {
            for (REGION* region = s->chain; region != nullptr; region = region->next) {
                if (region->kind != kFlash) {
                    continue;
                }
                const DC_SHAPE& shape = BoardDCodes().Record(region->dcode).shape;
                for (ELEMENT_RECORD* r = region->records; r != nullptr; r = r->next) {
                    // A round shape is given its diameter as height too, so that exchanging width
                    // and height at odd quarter turns leaves it equal to itself.
                    flashes.push_back({static_cast<const FLASH_RECORD*>(r)->point, shape.kind,
                                       shape.x, shape.kind == kShapeRound ? shape.x : shape.y,
                                       bank == kSelectedBank, DBP{region, r}});
                }
            }
        }
    }
    return flashes;
}

// The repeats of the selected flashes among the unselected ones, by brute
// force: for each quarter turn and each unselected flash as the first model
// pad, every model pad is found at its turned offset within the tolerance
// with the same kind and turned size; flashes already used are skipped.
int BruteForceRepeats(int layer, std::int32_t tolerance) {
    // At least one flash must be selected. With an empty model each group would be empty as well,
    // equal in size to the model, and each start at each turn would count as a repeat.
    const std::vector<FLASH_SEEN> all = FlashesOf(layer);
    std::vector<FLASH_SEEN> model;
    std::vector<FLASH_SEEN> others;
    for (const FLASH_SEEN& f : all) {
        (f.selected ? model : others).push_back(f);
    }
    std::vector<bool> used(others.size(), false);
    int repeats = 0;
    for (int turn = 0; turn < 4; ++turn) {
        // One step takes (x, y) to (-y, x), a quarter turn counter-clockwise: the offset (100000,
        // 0) becomes (0, 100000) after one step and (-100000, 0) after two.
        const auto turned = [turn](lPOINT v) {
            for (int i = 0; i < turn; ++i) {
                v = {-v.y, v.x};
            }
            return v;
        };
        for (std::size_t a = 0; a < others.size(); ++a) {
            std::vector<std::size_t> group;
            for (const FLASH_SEEN& m : model) {
                // Candidate a stands in for model[0], so the other pads are sought at their
                // offsets from model[0], turned and added to a's point. For model[0] itself the
                // offset is zero and the wanted point is a's own.
                const lPOINT want = others[a].at + turned(m.at - model[0].at);
                // Extents are stored unturned, so at 90 and 270 degrees a 40000 by 20000 pad has
                // to match one of 20000 by 40000.
                const bool swap = turn % 2 == 1;
                for (std::size_t b = 0; b < others.size(); ++b) {
                    const FLASH_SEEN& o = others[b];
                    if (!used[b] && std::abs(o.at.x - want.x) <= tolerance &&
                        std::abs(o.at.y - want.y) <= tolerance && o.kind == m.kind &&
                        o.w == (swap ? m.h : m.w) && o.h == (swap ? m.w : m.h)) {
                        group.push_back(b);
                        break;
                    }
                }
            }
            // A group falls short when a model pad has no match. The set catches the other
            // failure, one candidate matched to two model pads, which would give the right size
            // with too few different pads.
            if (group.size() == model.size() &&
                std::set<std::size_t>(group.begin(), group.end()).size() == group.size()) {
                // Without this mark a symmetric model would be counted more than once: two equal
                // pads side by side match the same two candidates again at the half turn, started
                // from the other pad.
                for (const std::size_t b : group) {
                    used[b] = true;
                }
                ++repeats;
            }
        }
    }
    return repeats;
}

// Gives an empty text when nothing is thrown, which differs from each expected message and so
// fails the comparison. Exceptions of other types pass through to the test framework.
std::string ThrownText(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const QXT_EXC_BASE& e) {
        return e.GetText();
    }
    return "";
}

} // namespace

class PadPatternsTest : public CommandBoardTest {
protected:
    // Metric units of 10 nm: the landing tolerance is 254 units.
    PadPatternsTest() {
        // The units are shared state and show in the message texts: the diamond of 30000 units of
        // 10 nm is reported as 0.3. The destructor sets inches again so that later tests do not
        // run in millimetres.
        SetDisplayUnits(kUnitsMm);
        wide = RectDCode(20, 40000, 20000);
        tall = RectDCode(21, 20000, 40000);
        round = RoundDCode(22, 30000);
        dcodes().SetDCodeShape(23, MakeShape(kShapeDiamond, 30000, 0));
        diamond = dcodes().GetDCodeIndex(23);
    }

    ~PadPatternsTest() override { SetDisplayUnits(kUnitsInch); }

    std::uint32_t RectDCode(std::int32_t number, std::int32_t x, std::int32_t y) {
        dcodes().SetDCodeShape(number, MakeShape(kShapeRect, x, y));
        return dcodes().GetDCodeIndex(number);
    }

    // An asymmetric footprint: two rectangles and a round pad off their
    // middle, turned by quarter turns about its first pad.
    std::vector<PAD_AT> Footprint(lPOINT at, int turns) const {
        // The round pad sits at x 30000, not at the middle 50000, and to one side of the
        // rectangles, so no turn or mirroring lays the footprint on itself and each copy matches
        // at one turn.
        std::vector<PAD_AT> pads{{{0, 0}, wide}, {{100000, 0}, wide}, {{30000, 80000}, round}};
        for (PAD_AT& pad : pads) {
            // Turns about the origin first and shifts afterwards, so the first pad lands exactly
            // on the given point. One turn at (2000000, 0) puts the second rectangle at (2000000,
            // 100000) and the round pad at (1920000, 30000). Rectangles change between wide and
            // tall at each step, since their D-codes carry the turned size; the round pad keeps
            // its own.
            for (int i = 0; i < turns; ++i) {
                pad.at = {-pad.at.y, pad.at.x};
                if (pad.dcode != round) {
                    pad.dcode = pad.dcode == wide ? tall : wide;
                }
            }
            pad.at = pad.at + at;
        }
        return pads;
    }

    static void Place(const POSITION& position, const std::vector<PAD_AT>& pads) {
        for (const PAD_AT& pad : pads) {
            Pad(position, pad.at, pad.dcode);
        }
    }

    // The model on layer 1, selected; repeats at each quarter turn, a
    // mirrored copy and a partial one, unselected.
    void PlaceFootprints() {
        Place({kSelectedBank, 1, 1}, Footprint({0, 0}, 0));
        const POSITION others{kUnselectedBank, 1, 1};
        Place(others, Footprint({1000000, 0}, 0));
        Place(others, Footprint({2000000, 0}, 1));
        Place(others, Footprint({3000000, 0}, 2));
        Place(others, Footprint({4000000, 0}, 3));
        std::vector<PAD_AT> mirrored = Footprint({5000000, 0}, 0);
        // Moves the round pad from x 5030000 to 5070000. A half turn started at the other
        // rectangle would want it at (5070000, -80000), but it lies at y 80000, so the copy
        // matches at no turn.
        mirrored[2].at.x = 5000000 + 100000 - 30000;
        Place(others, mirrored);
        std::vector<PAD_AT> partial = Footprint({6000000, 0}, 0);
        // Drops the round pad; the two rectangles left cannot fill a group of three.
        partial.pop_back();
        Place(others, partial);
    }

    static int SelectedFlashes(int layer) {
        const std::vector<FLASH_SEEN> flashes = FlashesOf(layer);
        return static_cast<int>(std::count_if(flashes.begin(), flashes.end(),
                                              [](const FLASH_SEEN& f) { return f.selected; }));
    }

    std::uint32_t wide = 0;
    std::uint32_t tall = 0;
    std::uint32_t round = 0;
    std::uint32_t diamond = 0;
};

TEST_F(PadPatternsTest, SimilarFootprintsAreSelectedAtEveryQuarterTurn) {
    PlaceFootprints();
    const int expected = BruteForceRepeats(1, LandingTolerance());
    // Pins the reference count itself: one repeat for each of the four turns, none for the
    // mirrored and the partial copy. Otherwise a fault shared by both searches could go unseen.
    ASSERT_EQ(expected, 4);
    EXPECT_EQ(SelectSimilarFootprints(), expected);
    EXPECT_EQ(platform.StatusText(), "4 patterns selected");
    // Three pads for the model and for each of the four repeats, 15 in all; a pad of the mirrored
    // or partial copy selected by mistake would raise the number.
    EXPECT_EQ(SelectedFlashes(1), 3 * (1 + expected));

    // Again: the repeats are selected now, so nothing more is found.
    EXPECT_EQ(SelectSimilarFootprints(), 0);
    EXPECT_EQ(platform.StatusText(), "No patterns selected");
}

// A two-pad part of the real board as the model: a flash whose nearest flash
// of the same D-code has no other flash within one and a half times their
// distance of either, so that the repeats cannot overlap and their count does
// not hang on the search order.
TEST_F(PadPatternsTest, RepeatsOfOnePartOfTheSampleBoardMatchTheBruteForceCount) {
    KV_SKIP_WITHOUT_SAMPLES();
    const int layer = ImportSampleGerber("kicad-older/chibi_2024-F.Cu.gbr");
    ASSERT_GT(layer, 0);
    const std::vector<FLASH_SEEN> pads = FlashesOf(layer);
    const auto distance = [](lPOINT a, lPOINT b) {
        return std::hypot(static_cast<double>(a.x - b.x), static_cast<double>(a.y - b.y));
    };
    // Of the parts that qualify, one whose D-code and pad distance the most
    // others share, so that it has repeats.
    struct PART {
        DBP a;
        DBP b;
        // D-code index and pad distance rounded to a whole unit; parts with equal keys are taken
        // as candidates for repeats of each other, whatever their direction.
        std::pair<std::uint32_t, long> key;
    };
    std::vector<PART> parts;
    for (std::size_t a = 0; a < pads.size(); ++a) {
        // The pad's own index means that no neighbour has been found yet; a pad still at it after
        // the loop is the sole one of its D-code and is passed over.
        std::size_t nearest = a;
        for (std::size_t b = 0; b < pads.size(); ++b) {
            if (b != a && pads[b].element.region->dcode == pads[a].element.region->dcode &&
                (nearest == a ||
                 distance(pads[a].at, pads[b].at) < distance(pads[a].at, pads[nearest].at))) {
                nearest = b;
            }
        }
        if (nearest == a) {
            continue;
        }
        const double d = distance(pads[a].at, pads[nearest].at);
        // Looks at flashes of any D-code, not just the pair's own, and measures to the nearer of
        // the two pads. With the pads 100 apart, another flash 149 from either one rules the part
        // out.
        const bool alone = std::none_of(pads.begin(), pads.end(), [&](const FLASH_SEEN& o) {
            return o.element != pads[a].element && o.element != pads[nearest].element &&
                   std::min(distance(o.at, pads[a].at), distance(o.at, pads[nearest].at)) < 1.5 * d;
        });
        if (alone) {
            parts.push_back({pads[a].element,
                             pads[nearest].element,
                             {pads[a].element.region->dcode, std::lround(d)}});
        }
    }
    std::vector<DBP> model;
    std::ptrdiff_t most = 0;
    for (const PART& part : parts) {
        const std::ptrdiff_t sharing = std::count_if(
            parts.begin(), parts.end(), [&part](const PART& o) { return o.key == part.key; });
        // Each part counts itself, so the first one always sets a model, and on equal counts the
        // earlier part stays. The model is left empty, and the assertion below stops the test,
        // only when no part qualified.
        if (sharing > most) {
            most = sharing;
            model = {part.a, part.b};
        }
    }
    ASSERT_EQ(model.size(), 2U);
    ASSERT_EQ(SelectListedElements(model, false), 2);

    const int expected = BruteForceRepeats(layer, LandingTolerance());
    // More than one repeat is required, so that the comparison cannot pass on a board where there
    // is next to nothing to find.
    ASSERT_GT(expected, 1);
    EXPECT_EQ(SelectSimilarFootprints(), expected);
    EXPECT_EQ(platform.StatusText(), std::to_string(expected) + " patterns selected");
    EXPECT_EQ(SelectedFlashes(layer), 2 * (1 + expected));
}

// With one pad there are no offsets to compare, just kind and size. The tall pad is the wide one a
// quarter turn on and counts; the round one is of another kind, which leaves 2.
TEST_F(PadPatternsTest, OnePadSelectsEveryPadOfItsShape) {
    Pad({kSelectedBank, 1, 1}, {0, 0}, wide);
    const POSITION others{kUnselectedBank, 1, 1};
    Pad(others, {500000, 0}, wide);
    Pad(others, {600000, 0}, tall);
    Pad(others, {700000, 0}, round);
    EXPECT_EQ(SelectSimilarFootprints(), 2);
    EXPECT_EQ(platform.StatusText(), "2 patterns selected");
}

// Each case places a selection that the model collector must refuse, then compares the thrown text
// and the board. The case's name is printed on failure, since several cases expect the same
// message.
TEST_F(PadPatternsTest, ModelMessagesComeBeforeAnyChange) {
    struct Case {
        const char* name;
        std::function<void()> place;
        PatternMode mode;
        std::string message;
    };
    const POSITION selected{kSelectedBank, 1, 1};
    const Case cases[] = {
        {"nothing selected",
         [this] {
             Pad({kUnselectedBank, 1, 1}, {0, 0}, wide);
         },
         kPatternGeneral, "Could not find any selected pads"},
        {"two layers",
         [this, selected] {
             Pad(selected, {0, 0}, wide);
             Pad({kSelectedBank, 2, 1}, {0, 0}, wide);
         },
         kPatternGeneral, "All selected elements must be in one layer"},
        {"a trace",
         [this, selected] {
             Pad(selected, {0, 0}, wide);
             OpenRegion(selected, kStraight, d10);
             AddStraightElement({{0, 0}, {100000, 0}});
         },
         kPatternGeneral, "Selection must contain only pads"},
        {"a scratch pad",
         [this] {
             // The third field of the position is 2 here, where the other cases have 1; a plain
             // rectangular pad placed there is refused with the same message as a trace.
             Pad({kSelectedBank, 1, 2}, {0, 0}, wide);
         },
         kPatternGeneral, "Selection must contain only pads"},
        {"a diamond",
         [this, selected] {
             Pad(selected, {0, 0}, diamond);
         },
         kPatternGeneral, "Shape D 0.3 in selection is not supported"},
        {"a round pad in a pair",
         [this, selected] {
             // One pad is not too many for a pair, so the refusal comes from its kind. The case
             // after it uses rectangles, so that there the number of pads is what fails.
             Pad(selected, {0, 0}, round);
         },
         kPatternPair, "Selection must contain rectangular pads only"},
        {"three pads in a pair",
         [this, selected] {
             for (const std::int32_t x : {0, 100000, 200000}) {
                 Pad(selected, {x, 0}, wide);
             }
         },
         kPatternPair, "Selection contains too many pads"},
        {"2001 pads",
         [this, selected] {
             // One region takes all 2001 flashes. The last lies at x 200000000, still within 32
             // bits.
             OpenRegion(selected, kFlash, round);
             for (std::int32_t i = 0; i < 2001; ++i) {
                 AddFlashElement({i * 100000, 0});
             }
         },
         kPatternGeneral, "Selection contains too many pads"},
        {"rotations 0 and 45",
         [this, selected] {
             // D30 and D31 are given new shapes from case to case; the banks are cleared before
             // each placing, so no pad of an earlier case is left to change with them.
             dcodes().SetDCodeShape(30, MakeShape(kShapeRect, 40000, 20000, 45));
             Pad(selected, {0, 0}, wide);
             Pad(selected, {100000, 0}, dcodes().GetDCodeIndex(30));
         },
         kPatternComponent, "Component pads rotations are not orthogonal"},
        {"rotations 90 and -90",
         [this, selected] {
             // The two differ by 180 degrees. They look alike on the board but count as two
             // rotations, and those are not at right angles.
             dcodes().SetDCodeShape(30, MakeShape(kShapeObround, 40000, 20000, 90));
             dcodes().SetDCodeShape(31, MakeShape(kShapeObround, 40000, 20000, -90));
             Pad(selected, {0, 0}, dcodes().GetDCodeIndex(30));
             Pad(selected, {100000, 0}, dcodes().GetDCodeIndex(31));
         },
         kPatternComponent, "Component pads rotations are not orthogonal"},
        {"rotations 0, 45 and 90",
         [this, selected] {
             // 0 and 45 alone would already fail as not orthogonal; with a third rotation the
             // message about their number is the one expected.
             dcodes().SetDCodeShape(30, MakeShape(kShapeRect, 40000, 20000, 45));
             dcodes().SetDCodeShape(31, MakeShape(kShapeObround, 40000, 20000, 90));
             Pad(selected, {0, 0}, wide);
             Pad(selected, {100000, 0}, dcodes().GetDCodeIndex(30));
             Pad(selected, {200000, 0}, dcodes().GetDCodeIndex(31));
         },
         kPatternComponent, "Component pads have more than two different rotations"},
    };
    for (const Case& c : cases) {
        ClearAllBanks();
        c.place();
        const std::vector<std::string> before = Snapshot();
        // A fresh model for each case, so that pads collected before a refusal do not carry over
        // into the next.
        LANDING_PATTERN model(c.mode);
        EXPECT_EQ(ThrownText([&] { CollectModelPads(model); }), c.message) << c.name;
        EXPECT_EQ(Snapshot(), before) << c.name;
    }

    // Rotations 0 and 90 make a component at angle 0.
    ClearAllBanks();
    // The accepted counterpart of the refusals above: two rotations, exactly 90 degrees apart.
    dcodes().SetDCodeShape(30, MakeShape(kShapeObround, 40000, 20000, 90));
    Pad(selected, {0, 0}, wide);
    Pad(selected, {100000, 0}, dcodes().GetDCodeIndex(30));
    LANDING_PATTERN component(kPatternComponent);
    const MODEL_PLACE place = CollectModelPads(component);
    EXPECT_EQ(place.angle, 0);
    EXPECT_EQ(place.layer, 1);
    EXPECT_EQ(component.rotations, (std::set<std::int32_t>{0, 90}));
}

TEST_F(PadPatternsTest, ConvertingMakesNumberedComponentsAndOneUndoTakesThemBack) {
    // The job already holds ic1 and IC2 on another layer.
    OpenRegion({kUnselectedBank, 2, 1}, kComponent, 10000);
    // IC2 holds the highest number behind the plain prefix, so numbering has to start at 3. ICX7
    // and R9 must not raise it: had ICX7 counted, the first new name would be IC8.
    for (const char* name : {"ic1", "IC2", "ICX7", "R9"}) {
        auto* record = new COMPONENT_RECORD;
        record->component = std::make_shared<QXT::ComponentInfo>(0, name, lPOINT{0, 0}, 0);
        AddRecordToCurrentRegion(record);
    }
    PlaceFootprints();
    const int repeats = BruteForceRepeats(1, LandingTolerance());
    const std::vector<std::string> before = Snapshot();

    struct CALL {
        int units;
        std::vector<lPOINT> centres;
    };
    std::vector<CALL> calls;
    COMPONENT_CONVERSION_HOOKS hooks;
    // Records each call and returns 7, the package id that each new component must then carry.
    hooks.addPackageFromLandings = [&calls](int units, const std::list<LANDING>& landings) {
        CALL call{units, {}};
        for (const LANDING& l : landings) {
            call.centres.push_back(l.centre);
        }
        calls.push_back(call);
        return 7U;
    };
    // The counters outlive a run, so a number left by another test would shift the expected names.
    RefDesCounters().erase("IC");
    EXPECT_EQ(ConvertSimilarToComponents(hooks, 3, "IC"), 1 + repeats);
    EXPECT_EQ(platform.StatusText(), "5 components converted");
    // One package serves the model and its four repeats.
    ASSERT_EQ(calls.size(), 1U);
    EXPECT_EQ(calls[0].units, 3);
    // The model lies along x: packaged as it lies, reference pad first.
    EXPECT_EQ(calls[0].centres, (std::vector<lPOINT>{{0, 0}, {30000, 80000}, {100000, 0}}));

    std::vector<std::string> names;
    std::vector<const QXT::ComponentInfo*> made;
    // Reads the selected bank, so the new components are also expected to be left selected.
    for (const REGION* region = Board().banks[kSelectedBank].entries[1].first->chain;
         region != nullptr; region = region->next) {
        for (const ELEMENT_RECORD* r = region->kind == kComponent ? region->records : nullptr;
             r != nullptr; r = r->next) {
            made.push_back(static_cast<const COMPONENT_RECORD*>(r)->component.get());
        }
    }
    ASSERT_EQ(made.size(), 5U);
    for (const QXT::ComponentInfo* c : made) {
        names.push_back(c->refDesignator);
        EXPECT_EQ(c->packageId, 7U);
    }
    // Sorted because the order in which the repeats receive their numbers is not part of the
    // check.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"IC3", "IC4", "IC5", "IC6", "IC7"}));
    // The repeat turned a quarter turn lies at its package centre, the
    // middle of the centres' box turned with it.
    const bool turnedFound = std::any_of(made.begin(), made.end(), [](const QXT::ComponentInfo* c) {
        // Found at -270 degrees: the angle keeps the sign of the search's.
        return c->center == lPOINT{2000000 - 40000, 50000} && c->ccwDegrees == -270;
    });
    EXPECT_TRUE(turnedFound);
    // Every matched pad went; the mirrored and the partial copy stay.
    EXPECT_EQ(FlashesOf(1).size(), 5U);

    // One undo step puts the pads back and takes the components away.
    ASSERT_TRUE(UndoLastStep());
    EXPECT_EQ(Snapshot(), before);

    // The counter goes on from where the last run ended.
    EXPECT_EQ(RefDesCounters()["IC"], 7);
}

// The two pads lie one above the other, and packages are laid along x. A quarter turn takes (0,
// 100000) to (-100000, 0), which then comes before (0, 0) in the landing list.
TEST_F(PadPatternsTest, AVerticalModelIsPackagedTurned) {
    Place({kSelectedBank, 1, 1}, {{{0, 0}, wide}, {{0, 100000}, wide}});
    Place({kUnselectedBank, 1, 1}, {{{500000, 0}, wide}, {{500000, 100000}, wide}});
    std::vector<lPOINT> centres;
    COMPONENT_CONVERSION_HOOKS hooks;
    hooks.addPackageFromLandings = [&centres](int, const std::list<LANDING>& landings) {
        for (const LANDING& l : landings) {
            centres.push_back(l.centre);
        }
        return 1U;
    };
    RefDesCounters().erase("U");
    EXPECT_EQ(ConvertSimilarToComponents(hooks, 3, "U"), 2);
    // A quarter turn on: the pads lie along x.
    EXPECT_EQ(centres, (std::vector<lPOINT>{{-100000, 0}, {0, 0}}));
    std::vector<double> angles;
    for (const REGION* region = Board().banks[kSelectedBank].entries[1].first->chain;
         region != nullptr; region = region->next) {
        for (const ELEMENT_RECORD* r = region->kind == kComponent ? region->records : nullptr;
             r != nullptr; r = r->next) {
            angles.push_back(static_cast<const COMPONENT_RECORD*>(r)->component->ccwDegrees);
        }
    }
    // The package was turned by 90 degrees, so the model and its repeat each carry -90 to bring
    // their pads back to where they lay.
    EXPECT_EQ(angles, (std::vector<double>{-90, -90}));
}

// The conversion reports the refusal in a message box and returns -1, where the collector alone
// throws the same text.
TEST_F(PadPatternsTest, ARefusedConversionChangesNothing) {
    Pad({kSelectedBank, 1, 1}, {0, 0}, wide);
    Pad({kSelectedBank, 2, 1}, {0, 0}, wide);
    const std::vector<std::string> before = Snapshot();
    COMPONENT_CONVERSION_HOOKS hooks;
    hooks.addPackageFromLandings = [](int, const std::list<LANDING>&) {
        // Fails the test if a package is asked for before the model has been accepted; an
        // unchanged board snapshot would not show that.
        ADD_FAILURE() << "no package for a refused model";
        return 0U;
    };
    EXPECT_EQ(ConvertSimilarToComponents(hooks, 3, "R"), -1);
    ASSERT_FALSE(platform.BoxTexts().empty());
    EXPECT_EQ(platform.BoxTexts().back(), "All selected elements must be in one layer");
    EXPECT_EQ(Snapshot(), before);
}

} // namespace kv
