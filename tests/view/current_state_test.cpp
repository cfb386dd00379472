/*
 * Checks the state that selecting and inserting work from: the layer, D-code, criterion and custom
 * property in force, the layers for insertion, and the element made current. A test sets values on
 * the fixture's job, then reads them back through the state, the texts, the last error number and
 * the recorded statements. The trailing true or false of many setters says whether the change is
 * recorded. State carries over from step to step inside a test, so the order of the calls matters.
 */
#include "board/elements/current_element_scope.hpp"
#include "board/elements/element_descriptor.hpp"
#include "foundation/reporting/count_texts.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "routing_path_maker.hpp"
#include "selection_fixture.hpp"
#include "view/selection/current_state.hpp"
#include "view/selection/element_insert.hpp"
#include "view/selection/pick_state.hpp"

#include <memory>
#include <string>
#include <vector>

namespace kv::view {

namespace {

using CurrentStateTest = SelectionTest;

// Only 1..255 other than the current layer is taken; a refused number
// changes and records nothing (999 would index past the layer table).
TEST_F(CurrentStateTest, SetCurrentLayerTakesOnlyLayersOneTo255) {
    // 1 is refused because it is already the current layer; the others lie outside the range.
    for (const int layer : {0, 256, 999, -1, 1}) {
        EXPECT_FALSE(SetCurrentLayer(job(), layer, true)) << layer;
        EXPECT_EQ(job().board.currentLayer, 1) << layer;
    }
    EXPECT_TRUE(files.statements.empty());
    EXPECT_TRUE(SetCurrentLayer(job(), 255, true));
    EXPECT_TRUE(SetCurrentLayer(job(), 3, true));
    EXPECT_EQ(job().board.currentLayer, 3);
    // The recorder reads the layer from the job.
    const std::vector<RecordedStatements::Statement> expected{{kMacroSetCurrentLayer, {}},
                                                              {kMacroSetCurrentLayer, {}}};
    EXPECT_EQ(files.statements, expected);
    // The change to 7 is made all the same; the flag decides about the statement, so the count
    // stays at the two from above.
    EXPECT_TRUE(SetCurrentLayer(job(), 7, false));
    EXPECT_EQ(files.statements.size(), 2U) << "unrecorded change";
}

TEST_F(CurrentStateTest, SetCurrentDCodeRefusesBadNumbersAndAFullTable) {
    ASSERT_TRUE(SetCurrentDCode(job(), 12));
    EXPECT_EQ(GetCurrentDCode(job()), 12);
    EXPECT_EQ(CurrentState(job()).dcode.index, DCode(12));
    // These numbers fail the number check itself, with 12 staying current. The error is reset on
    // each pass, so a number that reported nothing could not pass on the error of the one before.
    for (const int number : {3, 100000, -5}) {
        SetLastErrorNumber(kErrNone);
        EXPECT_FALSE(SetCurrentDCode(job(), number)) << number;
        EXPECT_EQ(LastErrorNumber(), kErrInvalidDCodeNumber) << number;
        EXPECT_EQ(GetCurrentDCode(job()), 12);
    }
    // The text quotes -5 because that was the last number tried in the loop.
    EXPECT_EQ(LastErrorText(), "Error 18:\nInvalid D Code number: -5");
    // Constructing a DCode with an undefined number adds it to the table, which is how the loop
    // fills it. It watches the table's count instead of counting its own passes, since 12 is
    // already defined and adds nothing when its turn comes.
    for (std::int32_t number = 10; job().board.dcodes->Count() < static_cast<int>(kMaxDCodes);
         ++number) {
        DCode(number);
    }
    SetLastErrorNumber(kErrNone);
    // 99999 passes the number check that 100000 failed, but it is not defined and there is no room
    // to define it, so the error is a different one.
    EXPECT_FALSE(SetCurrentDCode(job(), 99999));
    EXPECT_EQ(LastErrorNumber(), kErrTooManyDCodes);
    EXPECT_EQ(GetCurrentDCode(job()), 12);
    // The fill started at 10 and went past 500, so that number is found in the full table.
    EXPECT_TRUE(SetCurrentDCode(job(), 500)) << "a defined number needs no new record";
}

// The first criterion beginning with the text, case ignored, the empty text
// finding "Any"; a text no name begins with changes nothing.
TEST_F(CurrentStateTest, CriterionByNamePrefix) {
    // The rows run in order on one job. The "x" row expects "Any" because the row before it set
    // that, so moving rows changes what they must expect.
    const struct {
        const char* text;
        bool found;
        const char* name;
    } cases[] = {{"s", true, "Scratch Elements"},
                 {"", true, "Any"},
                 {"x", false, "Any"},
                 {"SH", true, "Shape C"},
                 {"non-o", true, "Non-Orthogonals"},
                 {"Shape ?", true, "Shape ?"}};
    for (const auto& c : cases) {
        EXPECT_EQ(SetSelectionCriterionByName(job(), c.text, true), c.found) << c.text;
        EXPECT_EQ(CriterionName(CurrentState(job())), c.name) << c.text;
    }
    // 22 is the code of "Shape ?", set by the last row. lastCriterion is kept apart from the
    // current criterion and stands at 27 here.
    EXPECT_EQ(GetCriterionCode(CurrentState(job())), 22);
    EXPECT_EQ(CurrentState(job()).lastCriterion, 27);
    ASSERT_FALSE(files.statements.empty());
    // The statement holds the full name that was found, not the "s" that was asked for.
    EXPECT_EQ(files.statements.front(),
              (RecordedStatements::Statement{kMacroSetSelectionCriterion,
                                             {std::string("Scratch Elements")}}));
    SetSelectionCriterionByCode(job(), 1, false);
    EXPECT_EQ(CriterionName(CurrentState(job())), "Pads");
}

TEST_F(CurrentStateTest, FilterTextsNameEachRestriction) {
    EXPECT_TRUE(IsUnfiltered(job()));
    EXPECT_EQ(DescribeFilters(job()), "");
    EXPECT_EQ(FilterSuffix(job()), "");

    // Setting a layer does not name it as a filter by itself; turning the all-layers mode off
    // makes layer 3 a restriction.
    SetCurrentLayer(job(), 3, false);
    SetAllLayers(job(), false, false);
    SetSelectionCriterionByName(job(), "Pads", false);
    EXPECT_EQ(CountText(0, "element", "selected", false) + FilterSuffix(job()),
              "No elements selected (Only L3, Only Pads)");

    ASSERT_TRUE(SetCurrentDCode(job(), 10));
    SetAnyDCode(job(), false);
    EXPECT_FALSE(IsUnfiltered(job()));
    // The parts keep a fixed order, not the order of the calls: the criterion was set before the
    // D-code, yet "Only D10" stands before "Only Pads".
    EXPECT_EQ(DescribeFilters(job()), "Only L3, Only D10, Only Pads");

    // The property name must be defined before the text is set. "Kind" is defined here, so
    // "Kind=abc" reads back as given, while "Unknown" has no definition and reads back as "?"
    // further down.
    job().board.properties.FindOrAddPropertyDef("Kind", kPropText);
    SetCurrentCustomProperty(job(), "Kind=abc");
    SetAnyCustomProperty(job(), false);
    EXPECT_EQ(DescribeFilters(job()), "Only L3, Only D10, Only Pads, Only Kind=abc");
    EXPECT_EQ(CustomPropertyText(CurrentState(job()), false), "Kind=abc");
    SetCurrentCustomProperty(job(), "Unknown=1");
    EXPECT_EQ(CustomPropertyText(CurrentState(job()), false), "?");
    // With true as the second argument, the unresolved property gives an empty text in place of
    // the "?".
    EXPECT_EQ(CustomPropertyText(CurrentState(job()), true), "");
}

// "a..." turns the layer set for insertion off ("Active"); any other text
// is a layer list, the empty one giving no layers, so insertion reports
// error 53 and inserts nothing.
TEST_F(CurrentStateTest, LayersForInsertAndInsertion) {
    ELEMENT_REC pad;
    pad.kind = kFlash;
    pad.point = {1000000, 2000000};
    ASSERT_TRUE(SetCurrentDCode(job(), 10));

    // The leading blanks do not count, so this is still a text beginning with "a".
    SetLayersForInsert(job(), "  all");
    EXPECT_EQ(LayersForInsertText(CurrentState(job())), "Active");
    InsertElementRecord(job(), ThePickState(), pad, true);
    // With the insertion layers off, the pad goes to the current layer, which is 1.
    EXPECT_EQ(job().board.banks[kUnselectedBank].entries[1].count, 1U);
    EXPECT_EQ(StatusText(), "One element inserted");

    SetLayersForInsert(job(), "4-5");
    EXPECT_EQ(LayersForInsertText(CurrentState(job())), "4-5");
    InsertElementRecord(job(), ThePickState(), pad, true);
    // One call puts a pad on each listed layer, and the status text counts the pads, not the
    // calls.
    EXPECT_EQ(job().board.banks[kUnselectedBank].entries[4].count, 1U);
    EXPECT_EQ(job().board.banks[kUnselectedBank].entries[5].count, 1U);
    EXPECT_EQ(StatusText(), "2 elements inserted");

    SetLayersForInsert(job(), "");
    EXPECT_EQ(LayersForInsertText(CurrentState(job())), "");
    // Without this the "2 elements inserted" of the previous step would still be there and hide
    // that no count is shown.
    ClearStatusText();
    SetLastErrorNumber(kErrNone);
    InsertElementRecord(job(), ThePickState(), pad, true);
    EXPECT_EQ(LastErrorNumber(), kErrLayerNotVisibleForInsert);
    EXPECT_EQ(StatusText(), "") << "no count";
    int total = 0;
    for (const LAYER_ENTRY& entry : job().board.banks[kUnselectedBank].entries) {
        total += static_cast<int>(entry.count);
    }
    // One pad on the current layer and one each on 4 and 5 make 3; the refused insertion added
    // nothing on any layer.
    EXPECT_EQ(total, 3);

    const RecordedStatements::Statement inserted{
        kMacroInsertElement, {static_cast<std::int32_t>(kFlash), MacroPoint{1000000, 2000000}}};
    const RecordedStatements::Statement cleared{kMacroSetLayersForInsert, {std::string("")}};
    // Statement 0 is the first layer setting and statement 1 the first insertion, which names the
    // kind and the point. The layers come from the setting recorded before it, so a replay depends
    // on that order.
    EXPECT_EQ(files.statements.at(1), inserted);
    // The insertion that found no layer is recorded too, right after the statement that cleared
    // the layers.
    EXPECT_EQ(files.statements.back(), inserted);
    EXPECT_EQ(files.statements.at(files.statements.size() - 2), cleared);

    // This overload takes a set of layer numbers instead of a text. The set reads back as a list
    // text in the same way.
    SET_OF_SMALL_INTS chosen;
    chosen.Set(7, true);
    const std::size_t recorded = files.statements.size();
    SetLayersForInsert(job(), chosen);
    EXPECT_EQ(LayersForInsertText(CurrentState(job())), "7");
    EXPECT_EQ(files.statements.size(), recorded) << "a chosen set is not recorded";
}

// The insertion polarity chooses the level: paint joins the paint level, scratch
// opens a scratch level above it; both end committed in bank 0.
TEST_F(CurrentStateTest, InsertionPolarityChoosesTheLevel) {
    ELEMENT_REC pad;
    pad.kind = kFlash;
    pad.point = {1000000, 2000000};
    ASSERT_TRUE(SetCurrentDCode(job(), 10));
    // A pick state of the test's own keeps the scratch setting out of the shared one that
    // ThePickState returns.
    VIEW_PICK_STATE pick;
    InsertElementRecord(job(), pick, pad, true);
    pick.insertAsScratch = true;
    InsertElementRecord(job(), pick, pad, true);
    // The count covers the whole layer, both levels together. The levels are linked through
    // previous, with last the topmost: 2 for scratch, then 1 for paint.
    const LAYER_ENTRY& entry = job().board.banks[kUnselectedBank].entries[1];
    EXPECT_EQ(entry.count, 2U);
    ASSERT_NE(entry.last, nullptr);
    EXPECT_EQ(entry.last->number, 2) << "scratch above the paint level";
    ASSERT_NE(entry.last->previous, nullptr);
    EXPECT_EQ(entry.last->previous->number, 1);
    // A highest used layer of 0 means the bank holds nothing, so no pad is left waiting in the
    // bank for new elements.
    EXPECT_EQ(job().board.banks[kNewUnselectedBank].highestUsedLayer, 0);
    EXPECT_EQ(StatusText(), "One element inserted");
}

// Making an element current takes its D-code, net, layer and properties,
// and shows its description.
TEST_F(CurrentStateTest, MakeElementCurrentTakesTheElementsValues) {
    ELEMENT_REC trace;
    trace.kind = kStraight;
    trace.dcode = DCode(11);
    trace.layer = 6;
    // The net number sits above the low six bits, so 7 << 6 is net 7, as the status text below
    // shows. The state takes the shifted value as it is.
    trace.net = 7 << 6;
    // One shown unit is 1,000,000 here, so the far end reads (3, 4) and the 3-4-5 triangle gives a
    // length of exactly 5.
    trace.segment = {{0, 0}, {3000000, 4000000}};
    MakeElementCurrent(job(), trace);
    EXPECT_EQ(GetCurrentDCode(job()), 11);
    EXPECT_EQ(job().board.currentLayer, 6);
    EXPECT_EQ(CurrentState(job()).net, 7 << 6);
    EXPECT_FALSE(CurrentState(job()).customProperty.set);
    // Finding the text at position 0 checks only how the status begins, leaving what follows the
    // length free to vary.
    EXPECT_EQ(StatusText().rfind("Trace: (0, 0) (3, 4) len=5 ", 0), 0U) << StatusText();
    EXPECT_NE(StatusText().find(" Net 7"), std::string::npos) << StatusText();
}

// A nested walk may change the board's current element; the scope puts
// back the outer one, owned data included, as it was.
TEST_F(CurrentStateTest, SaveCurrentElementPutsTheOuterElementBack) {
    BOARD_DATABASE& store = job().board;
    store.currentElement.kind = kRoutingPath;
    // The current element owns its path through a unique_ptr, so a scope that put back just the
    // plain fields would lose the path or leave the changed one.
    store.currentElement.routingPath =
        std::make_unique<ROUTING_PATH>(PathThrough({{0, 0}, {10, 0}}, 1));
    const DBP outer = store.currentDbp;
    {
        SaveCurrentElement saved(store);
        // The path can still be reached inside the scope, yet moving it must not touch the saved
        // one. The unchanged points at the end show that the two are separate objects.
        store.currentElement.routingPath->Move({20, 0});
        store.currentElement.kind = kFlash;
        store.currentDbp = DBP{nullptr, nullptr};
    }
    EXPECT_EQ(store.currentDbp, outer);
    EXPECT_EQ(store.currentElement.kind, kRoutingPath);
    ASSERT_TRUE(store.currentElement.routingPath);
    EXPECT_EQ(PathPoints(*store.currentElement.routingPath),
              (std::vector<lPOINT>{{0, 0}, {10, 0}}));
}

} // namespace

} // namespace kv::view
