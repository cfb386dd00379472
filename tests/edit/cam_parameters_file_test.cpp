/*
 * Checks how the program's options travel to a JSON text file and back. Two helpers build options
 * that differ from the defaults; these are saved, restored and compared as whole records. The
 * reading tests apply the expected changes to a second set of defaults and compare the two, so a
 * field that moved without cause shows up as well. A reading that fails must leave both option
 * records as they were. Many expected values rest on the fixture's display units of mm and its
 * D-codes 11 and 40.
 */
#include "board/dcodes/dcode_table.hpp"
#include "edit/cam_parameters_file.hpp"
#include "edit/edit_members.hpp"
#include "edit/remembered_options.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/files/macro_statement_codes.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"
#include "recorded_statements.hpp"
#include "scratch_fixture.hpp"
#include "script/automation/dispatch_table.hpp"
#include "script/automation/script_server_members.hpp"
#include "units_fixture.hpp"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace kv {

namespace {

using Json = nlohmann::json;

// Offset of the first D-code of the transcode range, a 32-bit value. The last D-code follows four
// bytes on, at 0x68C.
constexpr std::size_t kTranscodeRange = 0x688;

// Every listed value changed from its default, as a user's options would be.
CAM_SETTINGS ChangedSettings() {
    CAM_SETTINGS record;
    for (const std::size_t at : {0x333u, 0x4DCu, 0x470u, 0x480u, 0x50u, 0x468u, 0xB61u}) {
        // Flipping bits with a mask that is not zero changes the byte whatever its default is: 0
        // becomes 0x5A and 1 becomes 0x5B.
        record.SetU8(at, static_cast<std::uint8_t>(record.U8(at) ^ 0x5A));
    }
    // The top bit is set, which makes the byte negative when taken as signed. A reading case below
    // gets the same 0x80 from the number -128.
    record.SetU8(0x189, 0x80);
    record.SetU8(0x44, 0x81);
    record.SetU8(0x45, 3);
    // The top bit is set here too. The case "activeRules 4294967295" expects that number to give
    // this very value.
    record.SetU32(0x4E8, 0xFFFFFFFF);
    record.SetU32(0x4EC, 0x12345678);
    record.SetU32(0x3C, 250);
    for (const std::size_t at :
         {0x60u, 0x40u, 0x48u, 0x4Cu, 0x478u, 0x484u, 0x488u, 0xA4u, 0x98u, 0x4E0u, 0x4E4u}) {
        // The offset goes into the value, so that two fields swapped on the way cannot go
        // unnoticed. Offset 0x48 is 72, which gives 127000 + 72000 = 199000; the saved file shows
        // it as a clearance of "0.199 mm".
        record.SetU32(at, static_cast<std::uint32_t>(127000 + at * 1000));
    }
    record.SetF64(0x48C, 0.75);
    record.SetF64(0x6D4, 12.5);
    // The values run 0.25, 1.75, 3.25 and so on. They differ from field to field and are exact in
    // binary, so the records can be compared without a tolerance.
    double value = 0.25;
    for (const std::size_t at :
         {0xB0Cu, 0x53Cu, 0x930u, 0x940u, 0x588u, 0x518u, 0xB64u, 0xB74u, 0xB84u, 0x52Cu, 0x6E4u,
          0x950u, 0x960u, 0xAECu, 0xAFCu, 0xBA4u, 0x6C4u, 0x8B4u, 0x920u}) {
        record.Set(SETTINGS_FIELD<DIM_UNITS>{at}, DIM_UNITS(value, kUnitsMil));
        value += 1.5;
    }
    // The file takes this member as a signed 16-bit number, -32768 to 32767, so 0x8001 has to
    // travel as -32767.
    record.Set(settings::kNetExtractOptions, std::uint16_t{0x8001});
    record.Set(settings::kNetExtractExportOptions, std::uint16_t{0x0102});
    record.SetF64(settings::kNetExtractLength1.offset, 3.5);
    record.SetF64(settings::kNetExtractLength2.offset, 0.125);
    record.SetF64(settings::kNetExtractLength3.offset, 40);
    record.Set(settings::kNetExtractFlag, std::uint8_t{1});
    record.Set(settings::kSwellOptions, std::uint8_t{0x03});
    record.SetU32(kTranscodeRange, 300);
    record.SetU32(kTranscodeRange + 4, 420);
    return record;
}

// The swell is a percentage here, and its value and units keep their defaults. The comparison
// covers those two as well, so a restore that filled them in would fail.
REMEMBERED_OPTIONS ChangedRemembered() {
    REMEMBERED_OPTIONS remembered;
    remembered.drawToFlashMethod = 1;
    remembered.useFirstUnused = false;
    remembered.swellAmount.isPercent = true;
    remembered.swellAmount.percent = 12.5;
    return remembered;
}

// The changed options' file as JSON, for tests that send part of it.
Json ChangedFile() {
    return Json::parse(CamParametersText(ChangedSettings(), ChangedRemembered()));
}

// Compares field by field, so that a failure names the field. A field added to REMEMBERED_OPTIONS
// must be added here too, or its loss in the file would go unnoticed.
void ExpectSameRemembered(const REMEMBERED_OPTIONS& actual, const REMEMBERED_OPTIONS& expected) {
    EXPECT_EQ(actual.drawToFlashMethod, expected.drawToFlashMethod);
    EXPECT_EQ(actual.useFirstUnused, expected.useFirstUnused);
    EXPECT_EQ(actual.swellAmount.isPercent, expected.swellAmount.isPercent);
    EXPECT_EQ(actual.swellAmount.percent, expected.swellAmount.percent);
    EXPECT_EQ(actual.swellAmount.value, expected.swellAmount.value);
    EXPECT_EQ(actual.swellAmount.units, expected.swellAmount.units);
}

class CamParametersFile : public ScratchTest {
protected:
    CamParametersFile() {
        // The services point at a member of this fixture, so the destructor has to unset them
        // before that member is gone. Error number and status text are shared as well and are
        // cleared, lest an earlier test's result be taken for this one's.
        SetFileServices(&statements);
        SetLastErrorNumber(kErrNone);
        ClearStatusText();
        // These two numbers are the range 11 to 40 that the reading tests expect from a
        // transcodeTo that is empty or asks for all.
        dcodes.GetOrAddDCode(11);
        dcodes.GetOrAddDCode(40);
    }
    ~CamParametersFile() override { SetFileServices(nullptr); }

    // Reads straight from a stream, so errors reach the test as exceptions.
    // RestoreParametersFromFile instead reports them and returns false.
    void ReadText(const std::string& text) {
        std::istringstream in(text);
        ReadCamParameters(in, dcodes, settings, remembered);
    }

    // A swell amount written without a unit is read in these units: "1" means 1 mm.
    DisplayUnitsScope units{kUnitsMm, 1000};
    RecordedMacroStatements statements;
    DCODE_TABLE dcodes;
    CAM_SETTINGS settings;
    REMEMBERED_OPTIONS remembered;
};

TEST_F(CamParametersFile, SavedAndRestoredIntoFactoryOptionsGivesEveryValueBack) {
    const CAM_SETTINGS changed = ChangedSettings();
    const REMEMBERED_OPTIONS changedRemembered = ChangedRemembered();
    const std::string path = root + "/params.txt";
    ASSERT_TRUE(WriteCamParametersFile(path, changed, changedRemembered));
    EXPECT_EQ(StatusText(), "Parameters saved to " + path);
    const std::string bytes = Read(path);
    EXPECT_TRUE(bytes.starts_with(
        "{\r\n    \"ClipSilkScreen\": {\r\n        \"clearance\": \"0.199 mm\","));
    // Equal counts catch both a bare LF and a line end translated twice, which would give CR CR
    // LF.
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'),
              std::count(bytes.begin(), bytes.end(), '\r'));

    ASSERT_TRUE(RestoreParametersFromFile(path, dcodes, settings, remembered));
    // The target held defaults before, so a value missing from the file or stored in the wrong
    // field makes the records differ.
    EXPECT_TRUE(settings == changed);
    ExpectSameRemembered(remembered, changedRemembered);
    EXPECT_EQ(StatusText(), "Parameters restored from " + path);
    // One statement after a save and a restore: the restore is recorded for macros with its path,
    // the save is not.
    ASSERT_EQ(statements.statements.size(), 1u);
    EXPECT_EQ(statements.statements[0],
              (RecordedMacroStatements::Statement{kMacroRestoreParametersFromFile, {path}}));
}

TEST_F(CamParametersFile, TheFactoryFileIsItsGoldenText) {
    // Replaces the fixture's mm until the test ends. Lengths are written in the display units, so
    // the golden text matches only under this setting.
    DisplayUnitsScope factoryUnits(kUnitsInch, 100);
    const std::string path = root + "/factory.txt";
    ASSERT_TRUE(WriteCamParametersFile(path, CAM_SETTINGS(), REMEMBERED_OPTIONS()));
    EXPECT_EQ(Read(path), Read(std::string(KV_TEST_DATA_DIR) + "/cam_parameters/factory.txt"));
}

// The text is a function so that it is built inside the loop, where an exception from building it
// is caught and reported under the case's name.
struct READING_CASE {
    const char* name;
    std::function<std::string()> text;
    // What the reading changes in factory options.
    std::function<void(CAM_SETTINGS&, REMEMBERED_OPTIONS&)> changes;
    // Set when the reading goes through without an exception but leaves kErrInvalidDCodeNumber as
    // the last error.
    bool error18 = false;
};

// Gives a SwellSelection section with its four members filled, so that a case can vary one of them
// while the others stay valid.
std::string SwellText(const char* transcodeTo, const char* swellAmount, bool rounded = true) {
    const Json swell = {{"transcodeTo", transcodeTo},
                        {"swellAmount", swellAmount},
                        {"transcodeAll", false},
                        {"roundedCornersForPolygons", rounded}};
    return Json{{"SwellSelection", swell}}.dump();
}

TEST_F(CamParametersFile, ReadingTakesWhatIsPresentAndKeepsTheRest) {
    // The swell of 1 mm belongs to the expectation because the transcodeTo cases pass "1" as their
    // amount, and it is taken even where the range is refused.
    const auto setRange = [](std::int32_t first, std::int32_t last) {
        return [first, last](CAM_SETTINGS& s, REMEMBERED_OPTIONS& r) {
            s.SetU32(kTranscodeRange, static_cast<std::uint32_t>(first));
            s.SetU32(kTranscodeRange + 4, static_cast<std::uint32_t>(last));
            r.swellAmount.value = 1;
            r.swellAmount.units = kUnitsMm;
        };
    };
    const CAM_SETTINGS changed = ChangedSettings();
    // Copies the fields of the DFM section from the changed options and leaves the others at their
    // defaults. The changed record is captured by reference and has to outlive the cases.
    const auto dfmChanges = [&changed](bool withNonplated) {
        return [&changed, withNonplated](CAM_SETTINGS& s, REMEMBERED_OPTIONS&) {
            for (const std::size_t at : {0x4DCu, 0x470u, 0x480u}) {
                s.SetU8(at, changed.U8(at));
            }
            for (const std::size_t at :
                 {0x4E8u, 0x4ECu, 0x478u, 0x484u, 0x488u, 0xA4u, 0x98u, 0x4E0u, 0x4E4u}) {
                s.SetU32(at, changed.U32(at));
            }
            s.SetF64(0x48C, changed.F64(0x48C));
            for (const std::size_t at : {0xB0Cu, 0x53Cu, 0x930u, 0x940u, 0x588u, 0x518u, 0xB64u,
                                         0xB74u, 0xB84u, 0x52Cu, 0x6E4u}) {
                // 0x588 is the field of drillClearanceNonplated, the member that one case erases
                // from the section.
                if (withNonplated || at != 0x588u) {
                    s.Set(SETTINGS_FIELD<DIM_UNITS>{at},
                          changed.Get(SETTINGS_FIELD<DIM_UNITS>{at}));
                }
            }
        };
    };
    // Reading ends with the first JSON value, so text after the object does no harm. For
    // transcodeTo the order of the ends is not checked, and 12-5 is kept as written. An end of 3
    // or 2 sets the D-code error instead and leaves the range at its default of 200 to 1000.
    const READING_CASE cases[] = {
        {"empty object", [] { return std::string("{}"); }, [](auto&, auto&) {}},
        {"null root", [] { return std::string("null"); }, [](auto&, auto&) {}},
        {"text after the object", [] { return std::string(R"({"Text": {}} trailing [)"); },
         [](auto&, auto&) {}},
        {"a positive wall thickness is taken",
         [] {
             return Json{{"Stencil", {{"wallThickness", "3 mil"}}}}.dump();
         },
         [](CAM_SETTINGS& s, REMEMBERED_OPTIONS&) {
             // The length keeps the unit it was written with; 3 mil is not turned into the display
             // unit mm.
             s.Set(SETTINGS_FIELD<DIM_UNITS>{0x8B4}, DIM_UNITS(3, kUnitsMil));
         }},
        {"a wall thickness not above 0 keeps its field",
         [] {
             return Json{{"Stencil", {{"wallThickness", "0 mil"}}}}.dump();
         },
         [](auto&, auto&) {}},
        {"a negative wall thickness keeps its field",
         [] {
             return Json{{"Stencil", {{"wallThickness", "-2 mil"}}}}.dump();
         },
         [](auto&, auto&) {}},
        {"only DFM",
         [] {
             return Json{{"DFM", ChangedFile()["DFM"]}}.dump();
         },
         dfmChanges(true)},
        {"a missing optional member keeps its field",
         [] {
             Json dfm = ChangedFile()["DFM"];
             dfm.erase("drillClearanceNonplated");
             // The Stencil section holds only a member the reader does not know. It must be passed
             // over without an error, and the wall thickness stays.
             return Json{{"DFM", dfm}, {"Stencil", {{"other", 1}}}}.dump();
         },
         dfmChanges(false)},
        {"activeRules 4294967295",
         [] {
             Json dfm = ChangedFile()["DFM"];
             dfm["activeRules"] = 4294967295u;
             // Fractions are cut off, not rounded: 1.99 is stored as 1, which the expectation sets
             // at 0x4DC.
             dfm["options"] = 1.99;
             return Json{{"DFM", dfm}}.dump();
         },
         [&](CAM_SETTINGS& s, REMEMBERED_OPTIONS& r) {
             dfmChanges(true)(s, r);
             s.SetU8(0x4DC, 1);
         }},
        {"transcodeTo empty", [] { return SwellText("", "1"); }, setRange(11, 40)},
        {"transcodeTo a", [] { return SwellText("a", "1"); }, setRange(11, 40)},
        {"transcodeTo aLL", [] { return SwellText("aLL", "1"); }, setRange(11, 40)},
        {"transcodeTo 12-5 kept reversed", [] { return SwellText("12-5", "1"); }, setRange(12, 5)},
        {"transcodeTo 12-3", [] { return SwellText("12-3", "1"); }, setRange(200, 1000), true},
        {"transcodeTo 2", [] { return SwellText("2", "1"); }, setRange(200, 1000), true},
        {"swellAmount -5%", [] { return SwellText("200-1000", "-5%"); },
         [](auto&, REMEMBERED_OPTIONS& r) {
             // The percent sign alone decides the kind of amount. Value and units keep their
             // defaults, and a negative percentage is accepted.
             r.swellAmount.isPercent = true;
             r.swellAmount.percent = -5;
         }},
        {"swellAmount 0.1", [] { return SwellText("200-1000", "0.1"); },
         [](auto&, REMEMBERED_OPTIONS& r) {
             r.swellAmount.value = 0.1;
             r.swellAmount.units = kUnitsMm;
         }},
        {"roundedCornersForPolygons false", [] { return SwellText("200-1000", "0", false); },
         [](CAM_SETTINGS& s, REMEMBERED_OPTIONS& r) {
             s.Set(settings::kSwellOptions, std::uint8_t{0x02});
             // An amount of "0" leaves the value at its default but still sets the unit to mm.
             r.swellAmount.units = kUnitsMm;
         }},
        {"ConvertToPadsGlobal options -128",
         [] { return std::string(R"({"ConvertToPadsGlobal": {"options": -128, "method": 1.9}})"); },
         [](CAM_SETTINGS& s, REMEMBERED_OPTIONS& r) {
             // A negative number is accepted for this byte: -128 becomes 256 - 128 = 128, or 0x80.
             // The method 1.9 is again cut to 1.
             s.SetU8(0x189, 0x80);
             r.drawToFlashMethod = 1;
         }},
        {"Netlist bare lengths keep their unit",
         [] {
             return std::string(R"({"Netlist": {"extractOptions": -1, "exportOptions": true,
                 "minNetSeparation": 0.5, "verticalAdjacencySeparation": 2,
                 "minPlaneSize": 7.25, "doVerticalAdjacency": true}})");
         },
         [](CAM_SETTINGS& s, auto&) {
             // -1 fills the 16 bits, giving 0xFFFF, and the boolean true given for exportOptions
             // counts as 1.
             s.Set(settings::kNetExtractOptions, std::uint16_t{0xFFFF});
             s.Set(settings::kNetExtractExportOptions, std::uint16_t{1});
             s.SetF64(settings::kNetExtractLength1.offset, 0.5);
             s.SetF64(settings::kNetExtractLength2.offset, 2);
             s.SetF64(settings::kNetExtractLength3.offset, 7.25);
             s.Set(settings::kNetExtractFlag, std::uint8_t{1});
         }},
    };
    for (const READING_CASE& c : cases) {
        SCOPED_TRACE(c.name);
        // Both records must go back to defaults for each case, because a reading overwrites only
        // what its text contains and would otherwise inherit from the case before.
        settings = CAM_SETTINGS();
        remembered = REMEMBERED_OPTIONS();
        CAM_SETTINGS expected;
        REMEMBERED_OPTIONS expectedRemembered;
        c.changes(expected, expectedRemembered);
        SetLastErrorNumber(kErrNone);
        ASSERT_NO_THROW(ReadText(c.text()));
        EXPECT_TRUE(settings == expected);
        ExpectSameRemembered(remembered, expectedRemembered);
        EXPECT_EQ(LastErrorNumber(), c.error18 ? kErrInvalidDCodeNumber : kErrNone);
    }
}

TEST_F(CamParametersFile, AnErrorAnywhereLeavesEveryOptionAsItWas) {
    // Puts a valid, changed DFM section beside the faulty one. A reader that stored values while
    // still checking would leave the DFM fields changed, and the comparison at the end of the loop
    // would show it.
    const auto withChangedDfm = [](const char* rest) {
        Json file = Json::parse(rest);
        file["DFM"] = ChangedFile()["DFM"];
        return file.dump();
    };
    // The wordings about types and operator[] are those of nlohmann::json, while the ones that
    // name a section and member come from the reader. Each is searched for as part of the message,
    // so text around it does not matter.
    const struct {
        std::string text;
        const char* error;
    } cases[] = {
        {"", "unexpected end of input"},
        {R"({"DFM": )", "unexpected end of input"},
        {"[1, 2]", "cannot use operator[] with a string argument with array"},
        {withChangedDfm(R"({"SnapToPadmaster": 5})"),
         "cannot use operator[] with a string argument with number"},
        {withChangedDfm(R"({"Text": {"size": 5}})"), "type must be string, but is number"},
        {withChangedDfm(R"({"PocketRouting": {"method": 1, "overlap": true}})"),
         "type must be number, but is boolean"},
        {withChangedDfm(R"({"ConvertToPadsSingle": {"options": 1, "oldShapesMode": 0,
            "useFirstUnused": 1}})"),
         "type must be boolean, but is number"},
        {withChangedDfm(R"({"SnapToPadmaster": {"options": 3}})"),
         "\"SnapToPadmaster\" member \"tolerance\" is missing"},
        {withChangedDfm(R"({"SnapToPadmaster": {"options": 300, "tolerance": "1"}})"),
         "\"SnapToPadmaster\" member \"options\": 300 is outside its range 0 to 255"},
        {withChangedDfm(R"({"ConvertToPads": {"dCode": 1e12, "tolerance": "1"}})"),
         "\"ConvertToPads\" member \"dCode\": 1000000000000.0 is outside its range -2147483648 "
         "to 2147483647"},
        {withChangedDfm(R"({"Netlist": {"extractOptions": 40000}})"),
         "\"Netlist\" member \"extractOptions\": 40000 is outside its range -32768 to 32767"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        settings = CAM_SETTINGS();
        // Starts from changed values rather than defaults, so that a failed reading which reset
        // the remembered options would be noticed too.
        remembered = ChangedRemembered();
        try {
            ReadText(c.text);
            // Reached only when the reading did not throw. The failure is recorded and the test
            // goes on to the comparisons below.
            ADD_FAILURE() << "no error";
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
        EXPECT_TRUE(settings == CAM_SETTINGS());
        ExpectSameRemembered(remembered, ChangedRemembered());
    }
}

TEST_F(CamParametersFile, AFailedRestoreShowsTheErrorAndSaysNothingRestored) {
    const std::string path = Write("bad.txt", R"({"SnapToPadmaster": {"options": "x"}})");
    EXPECT_FALSE(RestoreParametersFromFile(path, dcodes, settings, remembered));
    EXPECT_NE(LastErrorText().find("type must be number, but is string"), std::string::npos);
    EXPECT_EQ(StatusText().find("Parameters restored"), std::string::npos);
    // A file that does not exist is read like an empty one, so the error shown is the parser's
    // about the end of input.
    EXPECT_FALSE(RestoreParametersFromFile(root + "/absent.txt", dcodes, settings, remembered));
    EXPECT_NE(LastErrorText().find("unexpected end of input"), std::string::npos);
    EXPECT_TRUE(settings == CAM_SETTINGS());
}

// The automation's RestoreParametersFromFile acts on the program's own
// settings and answers false after an error.
TEST_F(CamParametersFile, TheAutomationMemberRestoresTheProgramSettings) {
    const std::string path = root + "/member.txt";
    ASSERT_TRUE(WriteCamParametersFile(path, ChangedSettings(), ChangedRemembered()));
    // The member works on the program's own options, which other tests share, so they are kept
    // here and put back at the end.
    const CAM_SETTINGS saved = CamSettings();
    const REMEMBERED_OPTIONS savedRemembered = RememberedOptions();
    // With defaults in place, the later match with the changed settings can only come from the
    // restore.
    CamSettings() = CAM_SETTINGS();
    DispatchTable table(ScriptServerMembers(), {});
    BindEditMembers(table);
    const auto restore = [&table](const std::string& file) {
        ScriptObjectFields fields;
        const std::vector<ScriptVariant> arguments{ScriptVariant(file)};
        return table.Invoke(fields, *table.IdOfName("RestoreParametersFromFile"), 1, arguments)
            .ToBool();
    };
    EXPECT_TRUE(restore(path));
    EXPECT_TRUE(CamSettings() == ChangedSettings());
    EXPECT_FALSE(restore(root + "/absent.txt"));
    // The checks since the options were kept are EXPECTs, which carry on after a failure. An
    // ASSERT among them could leave the test before these lines and hand changed options to later
    // tests.
    CamSettings() = saved;
    RememberedOptions() = savedRemembered;
}

} // namespace

} // namespace kv
