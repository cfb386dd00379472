/*
 * Tests what happens when an imported D-code definition clashes with one already in use: the
 * import goes to an alias record under the same number, and the end of the step gives that alias a
 * number of its own. A test calls Begin, puts D-codes into use with Used, reads definitions with
 * Import and closes with Finish, in that order, because they share one TRANSCODE_STATE and the
 * global D-code and tool tables. Results are read from the table, the report file and the closing
 * text. ExpectSettled belongs after the renumbering, when no alias link may remain.
 */
#include "board/dcodes/dcode_table.hpp"
#include "board/dcodes/transcoding.hpp"
#include "board/elements/element_adding.hpp"
#include "board/store/board_services.hpp"
#include "board/walks/traversal.hpp"
#include "board_fixture.hpp"
#include "foundation/reporting/error_codes.hpp"

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdlib.h>

namespace kv {

namespace {

// The report mode is a plain member, so a test can turn the report off by setting it before Begin.
class TranscodeSettings : public BoardSettingsServices {
public:
    int TranscodeReportMode() override { return mode; }
    int mode = kTranscodeReportInJobFolder;
};

// The defaulted comparison lets one expectation cover the three counters together.
struct USE_COUNTS {
    std::uint32_t flashes, straights, arcs;
    friend bool operator==(const USE_COUNTS&, const USE_COUNTS&) = default;
};

// A job in a scratch folder whose imports transcode; elements are flashes on
// layer 1.
class TranscodingTest : public BoardTest {
protected:
    TranscodingTest() {
        // mkdtemp writes the final name over the XXXXXX, so it needs a string it may change. Each
        // test gets a new folder, which keeps reports of different tests apart.
        std::string pattern = (std::filesystem::temp_directory_path() / "kv-tc-XXXXXX").string();
        folder = mkdtemp(pattern.data());
        SetBoardSettingsServices(&settings);
        // Set before Begin, so InitTranscodeState must leave the callback in place: the first test
        // counts one call from an import that makes an alias.
        state.flushPendingDraw = [this] { ++flushes; };
    }
    ~TranscodingTest() override {
        // The registered pointer refers to a member that is destroyed right after this body, so it
        // is withdrawn first.
        SetBoardSettingsServices(nullptr);
        std::filesystem::remove_all(folder);
    }

    // Puts a D-code into the table without the import logic, by writing the shape straight into
    // the record. With 0 flashes the D-code exists but is unused. The result is the record's
    // index, not the D number.
    std::uint32_t Used(std::int32_t number, const DC_SHAPE& shape, int flashes) {
        const std::uint32_t index = dcodes().GetOrAddDCodeIndex(number);
        dcodes().Record(index).shape = shape;
        AddFlashes(index, flashes);
        return index;
    }
    static void AddFlashes(std::uint32_t index, int flashes) {
        OpenRegion({kUnselectedBank, 1, 1}, kFlash, index);
        for (int i = 0; i < flashes; ++i) {
            // The record index serves as y, so flashes of different records lie on different rows:
            // three flashes of record 5 are at (0, 5), (100, 5) and (200, 5).
            AddFlashElement({i * 100, static_cast<std::int32_t>(index)});
        }
    }
    // Reads the definition of the number, then its flashes as a reader does.
    bool Import(std::int32_t number, const DC_SHAPE& shape, int flashes, double tolerance = 0) {
        // The number travels through the table, because TranscodeImportedShape is given only the
        // shape.
        dcodes().currentNumber = static_cast<std::uint32_t>(number);
        if (!TranscodeImportedShape(state, shape, true, tolerance)) {
            return false;
        }
        // Without flashes a new alias stays empty, and the end of the step drops it. Otherwise
        // GroupLastRecord leads from the current index to the record that takes the new elements.
        if (flashes > 0) {
            AddFlashes(GroupLastRecord(state, dcodes().currentIndex), flashes);
        }
        return true;
    }
    // The renumbering and the end of the step; the step's count.
    std::int32_t Finish() {
        // Aliases need their final numbers before the step is counted and its closing text made,
        // and the report is ended last so that tests can read it from disk. The result of the
        // renumbering is not passed on; a test that wants it calls RenumberAllGroups itself.
        RenumberAllGroups(state);
        const std::int32_t n = FinishTranscodeStep(state, true, closing);
        EndTranscodeReport(state);
        return n;
    }
    void Begin(const char* name) {
        BeginTranscodeReport(state, folder);
        InitTranscodeState(state, name);
    }
    std::string ReportPath() const { return folder + "/" + kTranscodeReportName; }
    std::string ReportText() const {
        // If no report was written, this yields an empty string, so a search in it simply finds
        // nothing.
        std::ifstream file(ReportPath(), std::ios::binary);
        std::ostringstream bytes;
        bytes << file.rdbuf();
        return bytes.str();
    }
    // Searches by D number, whereas Record takes an index; the result is null if no record has the
    // number.
    const DIX_DESC* D(std::int32_t number) { return dcodes().FindDCode(number); }

    // No transcoding link, one record per number, counts as a recount gives.
    void ExpectSettled() {
        std::set<std::uint32_t> numbers;
        std::map<std::uint32_t, USE_COUNTS> counts;
        // The walk covers free records (number 0) too, since a freed alias must not keep a link
        // either.
        for (std::uint32_t i = 0; i < kMaxDCodes; ++i) {
            DIX_DESC& record = dcodes().Record(i);
            EXPECT_EQ(record.transcodeLink, 0u) << "record " << i;
            if (record.number != 0) {
                // insert reports false for a number seen before, so two records under one number
                // fail here. The lookup by number must then lead back to this very record.
                EXPECT_TRUE(numbers.insert(record.number).second) << "D" << record.number;
                EXPECT_EQ(dcodes().GetDCodeIndex(static_cast<std::int32_t>(record.number)), i);
                counts[i] = {record.flashCount, record.straightCount, record.arcCount};
            }
            // With the stored counts set aside in the map, the counters start from zero and the
            // two bank passes below build them up again. Afterwards the records hold the recounted
            // values.
            record.flashCount = record.straightCount = record.arcCount = 0;
        }
        RecountBank(kUnselectedBank, false);
        RecountBank(kSelectedBank, false);
        for (const auto& [index, before] : counts) {
            const DIX_DESC& record = dcodes().Record(index);
            EXPECT_EQ(before,
                      (USE_COUNTS{record.flashCount, record.straightCount, record.arcCount}))
                << "D" << record.number;
        }
    }

    TranscodeSettings settings;
    TRANSCODE_STATE state;
    std::string folder;
    std::string closing;
    int flushes = 0;
};

TEST_F(TranscodingTest, AClashWithAUsedDCodeGetsANumberOfItsOwn) {
    Begin("panel.gbr");
    const std::uint32_t d10 = Used(10, MakeShape(kShapeRound, 50, 0), 1);
    ASSERT_TRUE(Import(10, MakeShape(kShapeRound, 100, 0), 3));
    // The alias is a separate record, so the flashes of the import do not mix with the one flash
    // of the old D10.
    EXPECT_NE(dcodes().currentIndex, d10);
    EXPECT_EQ(flushes, 1);
    EXPECT_EQ(Finish(), 1);

    ASSERT_NE(D(100), nullptr);
    EXPECT_EQ(D(100)->shape.x, 100);
    EXPECT_EQ(D(100)->flashCount, 3u);
    EXPECT_EQ(D(10)->shape.x, 50);
    EXPECT_EQ(D(10)->flashCount, 1u);
    const std::string report = ReportText();
    EXPECT_NE(report.find("Transcoding 'panel.gbr'"), std::string::npos) << report;
    EXPECT_NE(report.find("D10   --> D100"), std::string::npos) << report;
    // rfind with position 0 can match only at the start, so this checks how the text begins.
    EXPECT_EQ(closing.rfind("One D Code transcoded", 0), 0u) << closing;
    ExpectSettled();
}

TEST_F(TranscodingTest, NothingToReport) {
    // The fields speak of D10, but the loop runs the cases on D20, D30 and D40.
    struct CASE {
        const char* what;
        int usedFlashes;   // of D10 C 1000 before the import
        std::int32_t size; // of the imported D10
        int importedFlashes;
        std::int32_t d10Size; // after the import
    };
    // In the second case 1005 passes as equal to 1000 with a tolerance of 1, so the tolerance is
    // not in the units of the size; the old 1000 stays. In the third case 2000 is a real clash,
    // but the alias has no elements and disappears.
    const CASE cases[] = {
        {"an unused D10 is reshaped", 0, 2000, 2, 2000},
        {"an equal shape reuses D10", 1, 1005, 2, 1000},
        {"an alias without elements is dropped", 1, 2000, 0, 1000},
    };
    std::int32_t number = 20;
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        Begin("panel.gbr");
        // Taken before the D-code is added, so the expected count + 1 below is that D-code alone
        // and an alias left behind would show.
        const std::int32_t count = dcodes().Count();
        const std::uint32_t index = dcodes().GetOrAddDCodeIndex(number);
        dcodes().Record(index).shape = MakeShape(kShapeRound, 1000, 0);
        AddFlashes(index, c.usedFlashes);
        ASSERT_TRUE(Import(number, MakeShape(kShapeRound, c.size, 0), c.importedFlashes, 1));
        EXPECT_EQ(Finish(), 0);
        EXPECT_EQ(D(number)->shape.x, c.d10Size);
        // The three cases expect 0 + 2, 1 + 2 and 1 + 0 flashes.
        EXPECT_EQ(D(number)->flashCount,
                  static_cast<std::uint32_t>(c.usedFlashes + c.importedFlashes));
        EXPECT_EQ(dcodes().Count(), count + 1);
        // A step without transcoded D-codes must not even create the report file.
        EXPECT_FALSE(std::filesystem::exists(ReportPath()));
        EXPECT_EQ(closing, "Nothing transcoded");
        number += 10;
    }
    ExpectSettled();
}

TEST_F(TranscodingTest, WithTheReportOffTheCountsStillReturn) {
    settings.mode = 0;
    Begin("panel.gbr");
    Used(10, MakeShape(kShapeRound, 50, 0), 1);
    ASSERT_TRUE(Import(10, MakeShape(kShapeRound, 100, 0), 1));
    EXPECT_EQ(Finish(), 1);
    // The totals come from the state, not from the report, so they must be right without one.
    EXPECT_EQ(state.totalDCodes, 1);
    EXPECT_NE(D(100), nullptr);
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

TEST_F(TranscodingTest, AFullTableRefusesTheAliasAndStaysConsistent) {
    Begin("panel.gbr");
    Used(10, MakeShape(kShapeRound, 50, 0), 1);
    Used(11, MakeShape(kShapeRound, 60, 0), 1);
    // This alias is made while there is still room, so it must survive the refusal further down.
    ASSERT_TRUE(Import(11, MakeShape(kShapeRound, 70, 0), 2));
    // The loop ends because each pass uses a new number and so adds a record. It stops at
    // kMaxDCodes - 1, the point at which the next alias is refused.
    for (std::int32_t number = 12; dcodes().Count() < static_cast<std::int32_t>(kMaxDCodes) - 1;
         ++number) {
        Used(number, MakeShape(kShapeRound, number, 0), 1);
    }
    // Import returns before adding its flash, so the refused definition leaves no elements behind.
    EXPECT_FALSE(Import(10, MakeShape(kShapeRound, 100, 0), 1));
    EXPECT_EQ(LastErrorNumber(), kErrTooManyDCodes);
    Finish();
    ExpectSettled();
    // Nothing was left out: the two flashes of the alias of D11 are still on the board under its
    // new number.
    EXPECT_EQ(state.elementsLeftOut, 0u);
}

TEST_F(TranscodingTest, AnAliasLeftWithoutAToolIsDroppedWithItsElements) {
    Begin("drill.txt");
    // Tools 1 to 255 are all in use, with diameters 10, 20 and so on up to 2550. None is 999, so
    // an alias of that diameter finds neither a matching nor a free tool.
    for (std::uint32_t tool = 1; tool <= 255; ++tool) {
        tools().type[tool] = kToolPlated;
        tools().diameter[tool] = static_cast<std::int32_t>(tool) * 10;
        tools().useCount[tool] = 1;
    }
    DC_SHAPE n1;
    MakeNShapeFromTool({1, 10, kToolPlated, {}}, n1);
    const std::uint32_t d10 = Used(10, n1, 2);
    DefineToolDCode(d10, {1, 10, kToolPlated, {}});
    Used(11, MakeShape(kShapeRound, 50, 0), 1);
    DC_SHAPE incoming;
    MakeNShapeFromTool({1, 999, kToolPlated, {}}, incoming);
    // The four flashes of this alias are the ones counted as left out below. The alias of D11 is a
    // plain round, which needs no tool.
    ASSERT_TRUE(Import(10, incoming, 4));
    ASSERT_TRUE(Import(11, MakeShape(kShapeRound, 80, 0), 1));
    // Discards errors counted so far, so that the next reading covers the renumbering alone.
    TakeErrorCount();

    EXPECT_FALSE(RenumberAllGroups(state));
    EXPECT_EQ(TakeErrorCount(), 1);
    EXPECT_EQ(LastErrorNumber(), kErrTooManyToolCodes);
    EXPECT_EQ(state.elementsLeftOut, 4u);
    EXPECT_EQ(D(10)->flashCount, 2u);
    // One alias without a tool does not stop the others: the alias of D11 still becomes D100.
    ASSERT_NE(D(100), nullptr);
    EXPECT_EQ(D(100)->shape.x, 80);
    ExpectSettled();
}

TEST_F(TranscodingTest, ToolDCodesBindToTheirTool) {
    Begin("drill.txt");
    const auto importTool = [this](std::int32_t number, const NC_TOOL_DEF& def) {
        DC_SHAPE shape;
        MakeNShapeFromTool(def, shape);
        // EXPECT rather than ASSERT, because a fatal assertion needs a function returning void and
        // this lambda returns the index.
        EXPECT_TRUE(Import(number, shape, 0));
        return dcodes().currentIndex;
    };
    // An undefined tool on a new D-code: the tool is defined and bound.
    const std::uint32_t d20 = importTool(20, {5, 300, kToolPlated, {}});
    EXPECT_EQ(d20, dcodes().GetDCodeIndex(20));
    EXPECT_EQ(tools().diameter[5], 300);
    EXPECT_EQ(D(20)->shape.kind, kShapeTool);
    // In a tool shape x holds the diameter and y the tool number.
    EXPECT_EQ(D(20)->shape.y, 5);
    EXPECT_FALSE(ShapeDataIsTag(D(20)->shape));

    // The same tool again: the D-code is reused.
    AddFlashes(d20, 1);
    EXPECT_EQ(importTool(20, {5, 300, kToolPlated, {}}), d20);

    // An unused D-code takes an unused tool of another diameter.
    tools().type[7] = kToolPlated;
    tools().diameter[7] = 100;
    Used(22, MakeShape(kShapeRound, 50, 0), 0);
    EXPECT_EQ(importTool(22, {7, 500, kToolPlated, {}}), dcodes().GetDCodeIndex(22));
    EXPECT_EQ(tools().diameter[7], 500);

    // A used D-code of a used tool of another diameter gets an alias, which
    // takes a new tool when renumbered.
    AddFlashes(dcodes().GetDCodeIndex(22), 1);
    // Both sides are now in use, D22 by a flash and T7 by its use count; with neither in use, 500
    // was simply written over 100 above.
    tools().useCount[7] = 1;
    const std::uint32_t alias = importTool(22, {7, 900, kToolPlated, {}});
    EXPECT_NE(alias, dcodes().GetDCodeIndex(22));
    AddFlashes(alias, 2);
    EXPECT_EQ(Finish(), 1);
    ASSERT_NE(D(100), nullptr);
    EXPECT_EQ(D(100)->shape.x, 900);
    EXPECT_NE(D(100)->shape.y, 7);
    // The new tool number is read from y rather than fixed, since the test requires only that it
    // is not 7 and has the diameter 900.
    EXPECT_EQ(tools().diameter[static_cast<std::size_t>(D(100)->shape.y)], 900);
    EXPECT_NE(ReportText().find("T7   --> T"), std::string::npos) << ReportText();
    ExpectSettled();
}

TEST_F(TranscodingTest, DestroyingAGroupKeepsItsSlotUnlessAsked) {
    Begin("panel.gbr");
    const std::uint32_t d10 = Used(10, MakeShape(kShapeRound, 50, 0), 1);
    ASSERT_TRUE(Import(10, MakeShape(kShapeRound, 100, 0), 2));
    const std::uint32_t alias = dcodes().currentIndex;
    ASSERT_EQ(state.groups.size(), 1u);

    // Destroying the group already gives the alias its number 100 and clears the links; only the
    // emptied group object stays in its slot.
    EXPECT_EQ(DestroyGroup(state, 0, false), 0);
    ASSERT_NE(state.groups[0], nullptr);
    EXPECT_TRUE(state.groups[0]->members.empty());
    EXPECT_EQ(dcodes().GetDCodeIndex(100), alias);
    EXPECT_EQ(dcodes().GetDCodeIndex(10), d10);
    EXPECT_EQ(dcodes().Record(d10).transcodeLink, 0u);

    EXPECT_EQ(DestroyGroup(state, 0, true), 0);
    // The slot itself remains in the vector as a null pointer, so Finish has to cope with null
    // entries. It still counts the D-code that DestroyGroup renumbered.
    EXPECT_EQ(state.groups[0], nullptr);
    EXPECT_EQ(Finish(), 1);
    ExpectSettled();
}

// Three records of D10: the used C 50, an alias C 100 with 2 flashes and an
// alias C 200 with 1 flash, the last imported current.
class ShadowedAliasTest : public TranscodingTest {
protected:
    ShadowedAliasTest() {
        Begin("panel.gbr");
        d10 = Used(10, MakeShape(kShapeRound, 50, 0), 1);
        EXPECT_TRUE(Import(10, MakeShape(kShapeRound, 100, 0), 2));
        first = dcodes().currentIndex;
        EXPECT_TRUE(Import(10, MakeShape(kShapeRound, 200, 0), 1));
        second = dcodes().currentIndex;
    }
    std::uint32_t d10 = kNoDCode;
    std::uint32_t first = kNoDCode;
    std::uint32_t second = kNoDCode;
};

TEST_F(ShadowedAliasTest, AnAliasNotCurrentIsRenumberedAlone) {
    // `first` is followed by `second` in the group, so it alone leaves it and becomes D100. The
    // new record shadows it under the number 100, while `second` stays linked to D10 and keeps the
    // number 10.
    const std::uint32_t alias = AddAliasRecord(state, first);
    ASSERT_NE(alias, kNoDCode);
    EXPECT_EQ(dcodes().GetDCodeIndex(100), first);
    EXPECT_EQ(dcodes().Record(alias).number, 100u);
    EXPECT_EQ(GroupLastRecord(state, first), alias);
    EXPECT_EQ(GroupLastRecord(state, d10), second);
    EXPECT_EQ(dcodes().Record(second).number, 10u);
    EXPECT_EQ(state.dcodes, 1);

    // `first` and `second` make two. The new alias never got elements, so it is dropped and not
    // counted.
    EXPECT_EQ(Finish(), 2);
    const std::string report = ReportText();
    EXPECT_NE(report.find("D10   --> D100"), std::string::npos) << report;
    EXPECT_NE(report.find("D10   --> D101"), std::string::npos) << report;
    EXPECT_EQ(D(100)->shape.x, 100);
    EXPECT_EQ(D(101)->shape.x, 200);
    EXPECT_EQ(D(101)->flashCount, 1u);
    ExpectSettled();
}

TEST_F(ShadowedAliasTest, TheCurrentAliasIsRenumberedWithItsGroup) {
    // `second` is the last of its group, so the whole group is renumbered: `first` to 100 and
    // `second` to 101. The group slot is then used again for 101, with `second` and its new alias
    // as members.
    const std::uint32_t alias = AddAliasRecord(state, second);
    ASSERT_NE(alias, kNoDCode);
    EXPECT_EQ(dcodes().GetDCodeIndex(100), first);
    EXPECT_EQ(dcodes().GetDCodeIndex(101), second);
    EXPECT_EQ(dcodes().Record(d10).transcodeLink, 0u);
    EXPECT_EQ(dcodes().Record(first).transcodeLink, 0u);
    ASSERT_EQ(state.groups.size(), 1u);
    EXPECT_EQ(state.groups[0]->number, 101);
    EXPECT_EQ(state.groups[0]->members, (std::vector<std::uint32_t>{second, alias}));
    EXPECT_EQ(dcodes().Record(alias).number, 101u);

    // A different shape and a flash of its own keep this alias alive, so it becomes D102 and the
    // count rises to 3.
    dcodes().ReplaceDCodeShape(dcodes().Record(alias), MakeShape(kShapeRound, 300, 0));
    AddFlashes(alias, 1);
    EXPECT_EQ(Finish(), 3);
    EXPECT_EQ(D(102)->shape.x, 300);
    ExpectSettled();
}

TEST_F(TranscodingTest, AnAliasToShadowThatGetsNoToolIsDroppedWithItsElements) {
    struct CASE {
        const char* what;
        bool current;        // shadow the current alias, or the one before it
        std::uint32_t freed; // aliases freed with their elements
    };
    const CASE cases[] = {{"alone", false, 1}, {"with its group", true, 2}};
    for (std::uint32_t tool = 1; tool <= 255; ++tool) {
        tools().type[tool] = kToolPlated;
        tools().diameter[tool] = static_cast<std::int32_t>(tool) * 10;
        tools().useCount[tool] = 1;
    }
    std::int32_t number = 10;
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        Begin("drill.txt");
        DC_SHAPE shape;
        MakeNShapeFromTool({1, 10, kToolPlated, {}}, shape);
        DefineToolDCode(Used(number, shape, 2), {1, 10, kToolPlated, {}});
        std::vector<std::uint32_t> aliases;
        // Neither 999 nor 888 is a multiple of 10, so no existing tool fits. The second import
        // becomes the current alias.
        for (const std::int32_t diameter : {999, 888}) {
            MakeNShapeFromTool({1, diameter, kToolPlated, {}}, shape);
            ASSERT_TRUE(Import(number, shape, 4));
            aliases.push_back(dcodes().currentIndex);
        }
        // The test compares against this starting value, so only elements lost in the next call
        // count: 4 for one alias, 8 for two.
        const std::uint32_t leftOut = state.elementsLeftOut;
        TakeErrorCount();

        EXPECT_EQ(AddAliasRecord(state, aliases[c.current ? 1 : 0]), kNoDCode);
        // One error is counted in both cases, even when two aliases are freed.
        EXPECT_EQ(TakeErrorCount(), 1);
        EXPECT_EQ(LastErrorNumber(), kErrTooManyToolCodes);
        EXPECT_EQ(state.elementsLeftOut - leftOut, 4 * c.freed);
        EXPECT_EQ(dcodes().Record(aliases[0]).number, 0u);
        EXPECT_EQ(dcodes().Record(aliases[1]).number == 0, c.current);
        EXPECT_EQ(D(number)->flashCount, 2u);
        // In the first case the alias of 888 is still waiting. Finishing the step here keeps its
        // link from reaching the next case and the final check.
        Finish();
        number += 10;
    }
    ExpectSettled();
}

TEST(TranscodeTexts, ToolDefinition) {
    // The two checks pin only the start and the end of the text; the printed diameter between them
    // is left open.
    const std::string text = ToolDefText({3, 0, kToolVia, {}});
    EXPECT_EQ(text.rfind("T3 diam=", 0), 0u) << text;
    EXPECT_EQ(text.substr(text.size() - 7), " type=3");
}

} // namespace

} // namespace kv
