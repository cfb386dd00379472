// The special modules, the polygon conversions and the document's options in
// the real main window, chosen from the menus with the mouse; the engines of
// later subsystems are recording fakes.
#include "app/document/job_document.hpp"
#include "app/document/module_engines.hpp"
#include "app/document/polygon_conversions.hpp"
#include "app/document/selection_commands.hpp"
#include "app/frame/document_options.hpp"
#include "app/frame/layers_list_options.hpp"
#include "app/menus/command_ids.hpp"
#include "board/dcodes/aperture_shape.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/store/board_database.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "foundation/ui/number_dialogs.hpp"
#include "io/import/import_readers.hpp"
#include "job/settings/cam_settings.hpp"
#include "macro/macro_recorder.hpp"
#include "recorded_statement_texts.hpp"
#include "shell_fixture.hpp"
#include "user_input.hpp"

#include <QDialog>
#include <QLineEdit>
#include <QMenuBar>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {

namespace {

// Runs menu commands against fakes that append one line of text to calls, so a test compares that
// list with the calls it expects. The engine table, the settings and the options are shared by the
// whole program; the saved members hold their earlier values and the destructor puts them back.
class ModuleDispatchTest : public ShellTest {
protected:
    // The fakes go in before Start, so the program starts with the engine table already filled.
    // Start is checked with EXPECT because ASSERT cannot be used in a constructor. The wait at the
    // end matters: typed keys go to the active window, and activateWindow only asks for
    // activation.
    ModuleDispatchTest() {
        InstallRecordingEngines();
        EXPECT_TRUE(Start());
        SetMessageLevel(1);
        Frame().activateWindow();
        EXPECT_TRUE(RunEventsUntil([&] { return Frame().isActiveWindow(); }));
    }
    // The fakes capture this, so they must leave the shared table before the fixture is gone. The
    // options go back as well, since the tests below flip them, and the macro recorder is reset
    // because two tests start a recording.
    ~ModuleDispatchTest() override {
        ModuleEngines() = savedEngines_;
        CamSettings().Set(settings::kImportOptions, savedImportOptions_);
        SelectionCommandValues().confirmDelete = savedConfirmDelete_;
        SetLayersListOption(kLayersListAskBeforeInsertBit, savedAskBeforeInsert_);
        TheMacroRecorder().Reset();
    }

    // Each engine says what it was given, and changes what the view shows.
    void InstallRecordingEngines() {
        MODULE_ENGINES& engines = ModuleEngines();
        // The inner function keeps its own copy of the name, as it runs long after this helper has
        // returned.
        const auto named = [this](std::string name) { return [this, name] { Call(name); }; };
        engines.runFilleting = named("filleting");
        engines.runTracePadOverlap = named("overlap");
        engines.deletePadsVector = named("pads vector");
        engines.runSnapToPadmaster = named("snap");
        engines.generatePolygonOutlines = named("outlines");
        engines.runPolygonFill = [this](int id) { Call("fill " + std::to_string(id)); };
        engines.runVenting = [this](int id) { Call("vent " + std::to_string(id)); };
        // The operation and its argument go into the text, so "convert 3 250" would mean operation
        // 3 with argument 250. The counts returned are fixed and do not depend on the selection.
        engines.convertSelection = [this](int operation, std::int32_t argument) {
            Call("convert " + std::to_string(operation) + " " + std::to_string(argument));
            return CONVERSION_COUNTS{1, 1};
        };
        // These stand in for dialogs that belong to an engine. Returning true means the user
        // accepted, so the command goes on to its conversion; a test that needs a cancel puts in a
        // function returning false.
        const auto dialog = [this](std::string name) {
            return [this, name] {
                Call(name);
                return true;
            };
        };
        engines.askArcsToChords = dialog("chords dialog");
        engines.askRoundChamfers = dialog("chamfers dialog");
        engines.runSkeletonDialog = dialog("skeleton dialog");
        // The options are joined on without a space, so the plain "netlist" expected below also
        // proves that the options were empty.
        engines.extractNetlistVector = [this](const std::string& options) {
            Call("netlist" + options);
            return true;
        };
        engines.enforcePadSpacing = [this](std::int32_t spacing) {
            Call("spacing " + std::to_string(spacing));
        };
        engines.downloadTextFont = [this](int font) { Call("load font " + std::to_string(font)); };
        engines.updateTextFont = [this](int font) { Call("update font " + std::to_string(font)); };
    }
    // Marks the board as changed, as a working engine would. The redraw column of the table below
    // therefore tests the command and not the fake: the flag is set in either case.
    void Call(const std::string& what) {
        calls.push_back(what);
        Board().dataChanged = 1;
    }
    // Enabled and checked states are refreshed first, because a test may have just changed the
    // engines, the selection or the data. The id must belong to an existing command, as the result
    // of Find is dereferenced.
    QAction& Item(int id) {
        Frame().Commands().UpdateEnablers();
        return *Frame().Commands().Find(id);
    }

    // One 20-mil pad, selected, on layer 1.
    void SelectOnePad() {
        // The factor is cut to a whole number of database units, so lengths built from it, such as
        // 20 * mil, stay integers.
        mil = static_cast<std::int32_t>(UnitsToDatabaseFactor(kUnitsMil));
        // D-code 13 gets its shape before its index is looked up for the region. The region is
        // opened in the selected bank, which is what makes the pad count as selected; the flash
        // then goes into that open region.
        Board().dcodes->SetDCodeShape(13, MakeShape(kShapeSquare, 20 * mil, 0));
        OpenRegion({kSelectedBank, 1, 1}, kFlash, Board().dcodes->GetDCodeIndex(13));
        AddFlashElement({0, 0});
    }

    // In the order the engines ran. Tests clear it between commands, so a leftover entry cannot
    // pass for a new call.
    std::vector<std::string> calls;
    // Zero until SelectOnePad has run, so expected values such as 3 * mil must be worked out after
    // it.
    std::int32_t mil = 0;

private:
    // Member initialisers run before the constructor's body, so these four hold the values from
    // before the fakes were installed and before a test changed an option.
    MODULE_ENGINES savedEngines_ = ModuleEngines();
    std::uint8_t savedImportOptions_ = CamSettings().Get(settings::kImportOptions);
    bool savedConfirmDelete_ = SelectionCommandValues().confirmDelete;
    bool savedAskBeforeInsert_ = LayersListOption(kLayersListAskBeforeInsertBit);
};

// OK pressed in the number or option dialog of that title, with the text
// typed first when there is one.
std::function<void(QDialog&)> AnswerDialog(std::string title, std::string typed = {}) {
    // Title and text are captured by value, because the function runs later, when the dialog is
    // up. The title is expected and not asserted, so a wrong one is reported and the answer still
    // goes on.
    return [title, typed](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle().toStdString(), title);
        if (!typed.empty()) {
            auto* field = dialog.findChild<QLineEdit*>();
            ASSERT_NE(field, nullptr);
            // Keys reach the field once its window has the keyboard.
            ASSERT_TRUE(RunEventsUntil([field] { return field->hasFocus(); }));
            // Selecting the old contents first makes the typed text replace the proposed value
            // instead of being added to it.
            field->selectAll();
            TypeText(dialog, typed);
        }
        PressKey(dialog, Qt::Key_Return);
    };
}

// One pad stays selected for the whole table, since the fakes do not touch the board's elements;
// this keeps the conversions enabled from row to row. Ids are plain numbers here, so the table
// also pins the command numbers.
TEST_F(ModuleDispatchTest, EachCommandCallsItsEngineWithItsOperationThenRedrawsWhereItShould) {
    SelectOnePad();
    // The tolerance dialog of command 33287 is confirmed without typing, so the value it proposes,
    // taken from this setting, is the argument the engine must receive.
    const std::int32_t arcTolerance = CamSettings().Get(settings::kChordsToArcsTolerance);
    struct Row {
        int id;
        std::function<void(QDialog&)> answer;
        std::vector<std::string> calls;
        bool redraw;
    };
    // An empty answer means that no dialog is expected from the program itself. Where two calls
    // are listed, the engine's dialog must come before the conversion. Lengths are typed as
    // display text and must come back as the same database number: 3 * mil goes through
    // DisplayLengthText and the field and arrives as 3 * mil, and -2 * mil keeps its sign.
    const Row rows[] = {
        {32850, {}, {"filleting"}, false},
        {32851, {}, {"overlap"}, true},
        {32854, {}, {"pads vector"}, true},
        {32855, {}, {"snap"}, true},
        {33049, {}, {"fill 33049"}, true},
        {33053, {}, {"fill 33053"}, true},
        {33054, {}, {"vent 33054"}, true},
        {33060, {}, {"vent 33060"}, true},
        {33092, {}, {"outlines"}, true},
        {33224, AnswerDialog("F To Polygons"), {"convert 0 0"}, false},
        {33282, {}, {"convert 2 0"}, false},
        {33287, AnswerDialog("Tolerance"), {"convert 3 " + std::to_string(arcTolerance)}, false},
        {33288, {}, {"chords dialog", "convert 4 0"}, false},
        {33294, {}, {"convert 5 0"}, false},
        {33316, {}, {"convert 6 0"}, false},
        {544, {}, {"convert 7 0"}, false},
        {33371, {}, {"skeleton dialog", "convert 9 0"}, false},
        {33404, {}, {"convert 10 0"}, false},
        {33995, {}, {"chamfers dialog", "convert 12 0"}, false},
        {34014,
         AnswerDialog("Tolerance", DisplayLengthText(3 * mil)),
         {"convert 13 " + std::to_string(3 * mil)},
         false},
        {34017,
         AnswerDialog("Offset", DisplayLengthText(-2 * mil)),
         {"convert 14 " + std::to_string(-2 * mil)},
         false},
        {33002, {}, {"netlist"}, false},
        {34076,
         AnswerDialog("Desired Pad to Pad Spacing", DisplayLengthText(8 * mil)),
         {"spacing " + std::to_string(8 * mil)},
         false},
        {34064, {}, {"update font 7"}, false},
    };
    for (const Row& row : rows) {
        // The three records are reset for each row, so what is checked afterwards comes from this
        // row's command alone.
        calls.clear();
        Board().dataChanged = 0;
        ActiveDocument()->modified = false;
        // The answer is set up before the command is chosen, because a modal dialog holds up
        // Choose until it is closed.
        if (row.answer) {
            WhenModal<QDialog>(Frame(), row.answer);
        }
        Choose(row.id);
        EXPECT_EQ(calls, row.calls) << row.id;
        // The modified flag of the document stands for the redraw. Rows with false show that a
        // changed board alone does not set it by the time the command ends.
        EXPECT_EQ(ActiveDocument()->modified, row.redraw) << row.id;
        EXPECT_TRUE(boxes.empty()) << row.id << " " << (boxes.empty() ? "" : boxes.front());
    }
}

// A module cancelled inside its sheet still shows what it changed.
TEST_F(ModuleDispatchTest, ACancelInsideAModuleStillRedraws) {
    // The fake records its call and marks the board before it throws, like a module that is
    // stopped halfway. The exception must not reach the test, and the document must still end up
    // modified.
    ModuleEngines().runTracePadOverlap = [this] {
        Call("overlap");
        throw USER_CANCEL_EXCEPTION();
    };
    ActiveDocument()->modified = false;
    Choose(kCmdTracePadOverlap);
    EXPECT_EQ(calls, std::vector<std::string>{"overlap"});
    EXPECT_TRUE(ActiveDocument()->modified);
}

// The same command is chosen twice, first with nothing loaded and then with a pad on the board.
// The second time the item can still be chosen; the refusal comes as a message box and the engine
// is not called.
TEST_F(ModuleDispatchTest, LoadingTheFontDefinitionNeedsAnEmptyJob) {
    Choose(kCmdLoadTextFont);
    EXPECT_EQ(calls, std::vector<std::string>{"load font 7"});
    calls.clear();
    SelectOnePad();
    Choose(kCmdLoadTextFont);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(boxes, std::vector<std::string>{"This operation can only be done when no data is "
                                              "loaded. Do \"File > New\""});
}

TEST_F(ModuleDispatchTest, CancelledDialogsConvertNothing) {
    SelectOnePad();
    // These four ask through a real dialog of the program, so Escape cancels them. Chamfer
    // rounding asks through an engine, so its cancel is a function that returns false.
    for (const int id :
         {kCmdFTracesToPolygons, kCmdChordsToArcs, kCmdCombineShortStraights, kCmdOffsetPolygons}) {
        WhenModal<QDialog>(Frame(), [](QDialog& dialog) { PressKey(dialog, Qt::Key_Escape); });
        Choose(id);
        EXPECT_TRUE(calls.empty()) << id;
    }
    ModuleEngines().askRoundChamfers = [] { return false; };
    Choose(kCmdRoundChamfers);
    EXPECT_TRUE(calls.empty());
}

// Takes away one requirement at a time and reads the enabled states: the netlist importer, one
// dialog engine, the whole engine table, and last the selection with the engines back in place.
TEST_F(ModuleDispatchTest, CommandsWaitForTheirEnginesAndConversionsForASelection) {
    const int dispatched[] = {32850, 32851, 32854, 32855, 33049, 33060, 33092, 33224, 33287,
                              33288, 33371, 33995, 34017, 33002, 34076, 34063, 34064};
    SelectOnePad();
    for (const int id : dispatched) {
        EXPECT_TRUE(Item(id).isEnabled()) << id;
    }
    // Select Unused Pads needs a selection only.
    EXPECT_TRUE(Item(kCmdSelectUnusedPads).isEnabled());
    // The vector extraction waits for the netlist importer too.
    const FileImportFunction importer = RegisterFileImporter(FileImporter::kNetlist, {});
    EXPECT_FALSE(Item(kCmdExtractNetlistVector).isEnabled());
    // Registering returned the previous importer, and it goes back here because the registration
    // is not part of what the fixture restores.
    RegisterFileImporter(FileImporter::kNetlist, importer);
    // Arcs to chords needs its own dialog as well as the conversion engine. Chords to arcs uses
    // only the conversion engine here, so it stays enabled.
    ModuleEngines().askArcsToChords = nullptr;
    EXPECT_FALSE(Item(kCmdArcsToChords).isEnabled());
    EXPECT_TRUE(Item(kCmdChordsToArcs).isEnabled());
    // A default table has no functions in it. The pad is still selected, so the missing engines
    // are the reason the items are disabled.
    ModuleEngines() = {};
    for (const int id : dispatched) {
        EXPECT_FALSE(Item(id).isEnabled()) << id;
    }
    // With the engines back, only the selection is missing. Filleting stays enabled because it
    // does not depend on one.
    InstallRecordingEngines();
    SetAllSelected(false);
    EXPECT_FALSE(Item(kCmdChordsToArcs).isEnabled());
    EXPECT_FALSE(Item(kCmdSelectUnusedPads).isEnabled());
    EXPECT_TRUE(Item(kCmdAddFilleting).isEnabled());
}

TEST_F(ModuleDispatchTest, TheJobLoadedRuleOffersItsCommandsOnlyWithData) {
    int offered = 0;
    for (const int id : JobLoadedRuleIds()) {
        // Ids in the rule that have no command are skipped. The count checked after the loop keeps
        // the test from passing when hardly any were found.
        if (QAction* action = Frame().Commands().Find(id)) {
            Frame().Commands().UpdateEnablers();
            EXPECT_FALSE(action->isEnabled()) << id;
            ++offered;
        }
    }
    EXPECT_GE(offered, 20);
    // The flash goes into the unselected bank, so these commands become available through data
    // alone, without a selection.
    OpenRegion({kUnselectedBank, 1, 1}, kFlash, Board().dcodes->GetOrAddDCodeIndex(10));
    AddFlashElement({0, 0});
    for (const int id : {int{kCmdExtractNetlistVector}, 33540, 33620, 33355}) {
        EXPECT_TRUE(Item(id).isEnabled()) << id;
    }
}

TEST_F(ModuleDispatchTest, ImportDiscardPathsTwiceRecordsTrueThenFalse) {
    // Starting from zero makes the first choice switch the option on, and lets the check below
    // compare the whole byte, which shows that no other import bit was touched.
    CamSettings().Set(settings::kImportOptions, std::uint8_t{0});
    Choose(kCmdMacroRecord);
    // Cleared after recording has started, so only statements written by the two choices are
    // compared.
    TheMacroRecorder().text.clear();
    Choose(kCmdImportDiscardPaths);
    EXPECT_TRUE(Item(kCmdImportDiscardPaths).isChecked());
    EXPECT_EQ(CamSettings().Get(settings::kImportOptions), kImportDiscardPathsBit);
    Choose(kCmdImportDiscardPaths);
    EXPECT_FALSE(Item(kCmdImportDiscardPaths).isChecked());
    EXPECT_EQ(RecordedStatementTexts(),
              (std::vector<std::string>{"ImportDiscardPaths=True", "ImportDiscardPaths=False"}));
}

// Each option flips what its users read and shows it as the check mark;
// only ImportDiscardPaths is recorded.
TEST_F(ModuleDispatchTest, EachOptionFlipsWhatItsUsersRead) {
    struct Option {
        int id;
        std::function<bool()> read;
    };
    // Returns a reader that fetches the setting again at each call, so it can be used both before
    // and after the option is chosen.
    const auto importBit = [](std::uint8_t bit) {
        return [bit] { return (CamSettings().Get(settings::kImportOptions) & bit) != 0; };
    };
    const Option options[] = {
        {kCmdImportSetsCurrentFolder, importBit(kImportSetsCurrentFolderBit)},
        {kCmdTreatAsScratch, importBit(settings::kBlankoutsScratchBit)},
        {kCmdConfirmDelete, [] { return SelectionCommandValues().confirmDelete; }},
        {kCmdConfirmLayerDrag, [] { return LayersListOption(kLayersListAskBeforeInsertBit); }},
    };
    // Recording has to be running, or the empty statement list at the end would prove nothing.
    Choose(kCmdMacroRecord);
    TheMacroRecorder().text.clear();
    for (const Option& option : options) {
        // The test does not assume a starting value. Choosing twice must flip the option and bring
        // it back, so one option does not affect the next.
        const bool before = option.read();
        Choose(option.id);
        EXPECT_EQ(option.read(), !before) << option.id;
        EXPECT_EQ(Item(option.id).isChecked(), !before) << option.id;
        Choose(option.id);
        EXPECT_EQ(option.read(), before) << option.id;
    }
    EXPECT_TRUE(RecordedStatementTexts().empty());
}

} // namespace

} // namespace kv
