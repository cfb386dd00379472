/*
 * Drives the component and package commands through the main window and the script table while
 * fake engines stand in for the real ones. The fakes append a line to a shared call list, so a
 * test can check which engine was reached, with what and in which order. The engine table, the
 * command memory and the macro recorder live outside the fixture: the constructor fills the table
 * and the destructor resets all three. Message boxes land in a list of their own, which the tests
 * compare as well. A dialog's answer has to be armed before the command that opens the dialog is
 * chosen.
 */
#include "app/document/component_commands.hpp"
#include "app/document/job_names.hpp"
#include "app/menus/command_ids.hpp"
#include "app/ui/dialogs/custom_file_dialog.hpp"
#include "foundation/files/text_files.hpp"
#include "foundation/ui/text_dialogs.hpp"
#include "macro/macro_recorder.hpp"
#include "recorded_statement_texts.hpp"
#include "script/automation/dispatch_table.hpp"
#include "script/automation/script_server_table.hpp"
#include "shell_fixture.hpp"
#include "user_input.hpp"

#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace kv {

namespace {

// Fakes of the components engines that record what reaches them; a library
// of two packages.
class ComponentCommandsTest : public ShellTest {
protected:
    ComponentCommandsTest() {
        EXPECT_TRUE(Start());
        COMPONENT_ENGINES& engines = ComponentEngines();
        engines.libraryExists = true;
        engines.packageCount = [] { return 2; };
        // The readers return how many packages were new: 2 here, 3 for ODB. The different values
        // let a sum show which readers contributed.
        engines.readPackagesFile = [this](const std::string& path, QXT::IUserMessages&) {
            calls.push_back("qxtpkg " + Name(path));
            return 2;
        };
        // The call is logged before the throw, so the list shows that the file was tried. The
        // return after the throw is never reached; it gives the lambda an int result like the
        // other readers, where it would otherwise deduce void.
        engines.readKiCadFootprint = [this](const std::string& path, QXT::IUserMessages&) {
            calls.push_back("kicad " + Name(path));
            throw std::runtime_error("Bad footprint");
            return 0;
        };
        engines.importOdbEdaPackages = [this](const std::string& path, QXT::IUserMessages&) {
            calls.push_back("odb " + Name(path));
            return 3;
        };
        engines.writeOdbEdaPackages = [this](const std::string& path) {
            calls.push_back("write odb " + Name(path));
        };
        engines.convertSimilarToComponents = [this](int, const std::string& prefix) {
            calls.push_back("convert " + prefix);
        };
    }
    // The stored lambdas capture this fixture, so the table must be emptied before the fixture
    // goes. The recorder may still be recording and the memory may hold a prefix from the test,
    // and either would carry over into the next one.
    ~ComponentCommandsTest() override {
        TheMacroRecorder().Reset();
        ComponentEngines() = {};
        ComponentCommandMemory() = {};
    }

    // Keeps the text after the last slash, so logged calls don't depend on the test folder.
    // Without a slash, npos + 1 wraps to 0 and the whole string comes back.
    static std::string Name(const std::string& path) {
        return path.substr(path.find_last_of('/') + 1);
    }

    // Chooses the command's menu item with the mouse.
    void Choose(int id) {
        // The enabled state is read two lines below, so it is brought up to date first. A failed
        // ASSERT here leaves only this helper; the calling test goes on.
        Frame().Commands().UpdateEnablers();
        QAction* action = Frame().Commands().Find(id);
        ASSERT_NE(action, nullptr) << id;
        ASSERT_TRUE(action->isEnabled()) << id;
        const std::vector<QAction*> path = MenuPathTo(*Frame().menuBar(), action);
        ASSERT_FALSE(path.empty()) << id;
        UserSteps steps;
        AddMenuChoiceSteps(steps, *Frame().menuBar(), path);
        // Run answers an empty text when each step went through, otherwise the text shown in the
        // failure.
        EXPECT_EQ(steps.Run(), "") << id;
        RunQueuedEvents();
    }

    // Answers the next dialog of the type once it shows: the step fills it
    // and answers true for Enter, false for Escape.
    template <typename T>
    void AnswerWith(std::function<bool(T&)> step) {
        // The frame owns the timer, so it is freed with the frame even if the awaited dialog never
        // shows.
        auto* watch = new QTimer(&Frame());
        // The step is captured by value because AnswerWith returns long before the timer fires.
        // With an interval of 0 the timer polls on each pass of the event loop, including the
        // nested loop a modal dialog runs.
        QObject::connect(watch, &QTimer::timeout, [watch, step] {
            // No modal widget and one of another type both give null, and the poll goes on. The
            // window must also be exposed before a key is sent to it.
            auto* dialog = dynamic_cast<T*>(QApplication::activeModalWidget());
            if (dialog == nullptr || !dialog->windowHandle()->isExposed()) {
                return;
            }
            // Stopped before the step runs: the step or the key may process events, and a timer
            // still running could answer twice. Deletion is deferred because this code runs inside
            // the timer's own signal.
            watch->stop();
            watch->deleteLater();
            const bool accept = step(*dialog);
            QTest::keyClick(dialog->windowHandle(), accept ? Qt::Key_Return : Qt::Key_Escape);
        });
        watch->start(0);
    }
    static QLineEdit* FileNameEdit(QFileDialog& dialog) {
        // Found by the object name that Qt's own widget-based file dialog gives its name field;
        // the result is null if there is no such child.
        return dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    }

    std::vector<std::string> calls;
};

// One of three files throws: the other two are read and their new packages
// summed; each file recorded its statement.
TEST_F(ComponentCommandsTest, ImportOfThreePackageFilesSumsTheReadableOnes) {
    // The contents don't matter, as the fakes look only at the path.
    for (const char* name : {"a.qxtpkg", "b.kicad_mod", "c.txt"}) {
        ASSERT_TRUE(WriteTextFile(root + "/" + name, "x\n"));
    }
    TheMacroRecorder().ToggleRecording(kMacroObjectName, kMacroProgId);
    // Armed before Choose, which opens the dialog and lets its event loop run the answer.
    AnswerWith<QFileDialog>([this](QFileDialog& dialog) {
        dialog.setDirectory(QString::fromStdString(root));
        // Several files are entered as quoted names separated by spaces. They carry no folder, so
        // the directory has to be set first.
        FileNameEdit(dialog)->setText(QStringLiteral("\"a.qxtpkg\" \"b.kicad_mod\" \"c.txt\""));
        return true;
    });
    Choose(kCmdImportPackages);
    // The extension picks the reader: .qxtpkg, .kicad_mod and .txt each reach a different fake, in
    // the order typed.
    EXPECT_EQ(calls,
              (std::vector<std::string>{"qxtpkg a.qxtpkg", "kicad b.kicad_mod", "odb c.txt"}));
    ASSERT_EQ(boxes.size(), 2U);
    EXPECT_NE(boxes[0].find("Bad footprint"), std::string::npos) << boxes[0];
    // 2 from the first file plus 3 from the third; the one that threw adds nothing.
    EXPECT_EQ(boxes[1], "Packages imported. 5 new");
    const std::string folder = root + "/";
    EXPECT_EQ(RecordedStatementTexts(),
              (std::vector<std::string>{"ImportPackages( \"" + folder + "a.qxtpkg\" )",
                                        "ImportPackages( \"" + folder + "b.kicad_mod\" )",
                                        "ImportPackages( \"" + folder + "c.txt\" )"}));
}

TEST_F(ComponentCommandsTest, ValorExportProposesTheJobTitleAsTxt) {
    std::string proposed;
    // Answering false sends Escape, so the proposal is read but the export is cancelled and no
    // engine call may follow.
    AnswerWith<QFileDialog>([&proposed](QFileDialog& dialog) {
        proposed = FileNameEdit(dialog)->text().toStdString();
        return false;
    });
    Choose(kCmdExportPackagesOdb);
    EXPECT_EQ(proposed, GetJobTitleWithExtension("txt"));
    EXPECT_TRUE(calls.empty());
}

// An empty prefix converts nothing and the next proposal is "R"; "u"
// converts with "U".
TEST_F(ComponentCommandsTest, ReferencePrefixResetsWhenEmptyAndIsUpperCased) {
    // With nothing selected the menu item is off and can't be chosen, so the conversion function
    // is called directly below.
    Frame().Commands().UpdateEnablers();
    EXPECT_FALSE(Frame().Commands().Find(kCmdConvertSimilarToComponents)->isEnabled())
        << "no selection";
    // Starts from a prefix that is neither "R" nor "U", so both later values must come from the
    // calls.
    ComponentCommandMemory().referencePrefix = "Q";
    EXPECT_FALSE(ConvertSimilarWithPrefix(""));
    EXPECT_EQ(ComponentCommandMemory().referencePrefix, "R");
    EXPECT_TRUE(ConvertSimilarWithPrefix("u"));
    // One entry only: the call with the empty prefix never got to the engine.
    EXPECT_EQ(calls, std::vector<std::string>{"convert U"});
    EXPECT_EQ(ComponentCommandMemory().referencePrefix, "U");
}

// The automation members record their statements and reach their engines.
TEST_F(ComponentCommandsTest, MembersRecordTheirStatements) {
    COMPONENT_ENGINES& engines = ComponentEngines();
    // Index 0 for "P" and -1 for other names, so "Q" below takes the path of a package not found.
    engines.findPackageByName = [](const std::string& name) { return name == "P" ? 0 : -1; };
    engines.packageName = [](int) { return std::string("P"); };
    // The point is left out of the logged line; the coordinates are checked through the recorded
    // statements instead.
    engines.generatePackageCamData = [this](int index, int layer, lPOINT) {
        calls.push_back("generate " + std::to_string(index) + " " + std::to_string(layer));
        return true;
    };
    engines.createPackageFromCamData = [this](int layer, lPOINT, const std::string& name,
                                              const std::string& part) {
        calls.push_back("create " + std::to_string(layer) + " " + name + " " + part);
        return true;
    };
    engines.writePackagesFile = [this](const std::string& path) {
        calls.push_back("write " + path);
    };
    engines.readPickAndPlaceFile = [this](const std::string& path) {
        calls.push_back("read pnp " + path);
    };
    engines.writePickAndPlaceFile = [this](const std::string& path) {
        calls.push_back("write pnp " + path);
    };
    TheMacroRecorder().ToggleRecording(kMacroObjectName, kMacroProgId);
    ScriptObjectFields object;
    DispatchTable& table = ScriptServerTable();
    // Invokes a member by name as a script would. The name must be one the table knows, since the
    // id is dereferenced unchecked.
    const auto call = [&](const char* name, std::vector<ScriptVariant> arguments) {
        return table.Invoke(object, *table.IdOfName(name), 1, arguments).ToBool();
    };
    EXPECT_TRUE(call("CreatePackageFromCAMData", {std::int32_t{3}, 1.5, 2.0, "P", "N"}));
    EXPECT_TRUE(call("CreateCAMDataForPackage", {"P", std::int32_t{4}, 1.5, 2.0}));
    // Fails at the lookup: the lists below hold no engine call and no statement for "Q", just a
    // message box.
    EXPECT_FALSE(call("CreateCAMDataForPackage", {"Q", std::int32_t{4}, 1.5, 2.0}));
    EXPECT_TRUE(call("ExportPackagesTessaralon", {"a.qxtpkg"}));
    EXPECT_TRUE(call("ExportPackagesODB", {"b.txt"}));
    EXPECT_TRUE(call("ImportComponents", {"c.qxtpnp"}));
    EXPECT_TRUE(call("ExportComponents", {"d.qxtpnp"}));
    EXPECT_EQ(calls, (std::vector<std::string>{"create 3 P N", "generate 0 4", "write a.qxtpkg",
                                               "write odb b.txt", "read pnp c.qxtpnp",
                                               "write pnp d.qxtpnp"}));
    // Numbers are recorded in their shortest form, so the argument 2.0 appears as 2 while 1.5
    // stays as it is.
    EXPECT_EQ(RecordedStatementTexts(),
              (std::vector<std::string>{
                  "CreatePackageFromCAMData( 3, 1.5, 2, \"P\", \"N\" )",
                  "CreateCAMDataForPackage( \"P\", 4, 1.5, 2 )",
                  "ExportPackagesTessaralon( \"a.qxtpkg\" )", "ExportPackagesODB( \"b.txt\" )",
                  "ImportComponents( \"c.qxtpnp\" )", "ExportComponents( \"d.qxtpnp\" )"}));
    // Only the failed lookup and the two package exports show a box; the component import and
    // export are silent.
    EXPECT_EQ(boxes,
              (std::vector<std::string>{"Cannot find package with name: Q",
                                        "Exported to \"a.qxtpkg\"", "Exported to \"b.txt\""}));
}

TEST_F(ComponentCommandsTest, SelectPinWithoutAPackageFails) {
    ScriptObjectFields object;
    DispatchTable& table = ScriptServerTable();
    const std::vector<ScriptVariant> arguments{ScriptVariant("1")};
    const ScriptVariant result = table.Invoke(object, *table.IdOfName("SelectPin"), 1, arguments);
    EXPECT_FALSE(result.ToBool());
    EXPECT_EQ(boxes, std::vector<std::string>{"No data for last created package"});
}

// Without the library the commands keyed to it stay off.
TEST_F(ComponentCommandsTest, WithoutTheLibraryItsCommandsAreOff) {
    // Drops the fakes the constructor installed. The enablers must run again afterwards for the
    // menu items to follow the emptied table.
    ComponentEngines() = {};
    Frame().Commands().UpdateEnablers();
    for (const int id :
         {kCmdViewPackages, kCmdImportPackages, kCmdImportComponents, kCmdCreatePackageFromCamData,
          kCmdExportPackagesOdb, kCmdSaveCentroidFile, kCmdComponentsDocumentation}) {
        EXPECT_FALSE(Frame().Commands().Find(id)->isEnabled()) << id;
    }
    // The validation options don't depend on the library, so this item stays on.
    EXPECT_TRUE(Frame().Commands().Find(kCmdComponentValidationOptions)->isEnabled());
}

} // namespace

} // namespace kv
