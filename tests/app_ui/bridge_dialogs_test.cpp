/*
 * Drives the bridge functions that ask the user for a file or folder, and checks what they return
 * and what they leave on disk. A test hands RunWithDialog() the blocking call and the steps that
 * answer its dialog, and the call stores its result in a variable of the test. That variable is
 * often preset to "not called", because a cancelled or failed call returns "" and must be told
 * apart from one that never ran. The files live in the scratch folder.
 */
#include "app/bridge/stencil_model_files.hpp"
#include "app/bridge/zip_image_file.hpp"
#include "app/ui/dialogs/dialog_services.hpp"
#include "app/ui/dialogs/folder_picker.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "io/open/zip_import.hpp"
#include "scratch_fixture.hpp"
#include "user_input.hpp"

#include <QLineEdit>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace kv {
namespace {

namespace fs = std::filesystem;

class BridgeDialogsTest : public ScratchTest {
protected:
    // savedLevel_ has already read the old level here, since member initialisers run before the
    // constructor's body.
    BridgeDialogsTest() { SetMessageLevel(1); }
    ~BridgeDialogsTest() override { SetMessageLevel(savedLevel_); }

    // Runs the call, which shows a dialog, and answers the dialog with the
    // steps; "" when every step ran.
    std::string RunWithDialog(const std::function<void()>& call,
                              const std::function<void(UserSteps&)>& answer) {
        // The call is itself a step, and it blocks until its dialog is answered. The answering
        // steps are therefore added before Run() starts; code placed after the call would come too
        // late.
        UserSteps steps;
        steps.Then(
            "the call", [] { return TopWindow() == nullptr; }, call);
        answer(steps);
        return steps.Run();
    }

    // The file dialog, once it shows the folder: the name typed and Enter.
    static void AddNameSteps(UserSteps& steps, const std::string& folder, const QString& name) {
        // Waiting for the folder as well as the dialog checks where the dialog opens: in another
        // folder the step never comes due and Run() returns a text that isn't empty.
        steps.Then(
            "the dialog in " + folder,
            [folder] {
                return ShownFileDialog() != nullptr &&
                       ShownFileDialog()->directory().absolutePath().toStdString() == folder;
            },
            [name] {
                // The completer's popup is closed between typing and Enter, so that the key goes
                // to the dialog with the name as typed and not to a suggestion.
                Type(name);
                CloseCompleterPopup();
                PressKey(Qt::Key_Return);
            });
    }

    static void AddEscapeStep(UserSteps& steps) {
        steps.Then(
            "Escape", [] { return ShownFileDialog() != nullptr; },
            [] { PressKey(Qt::Key_Escape); });
    }

    // Gives paths relative to the folder with forward slashes, such as "textures/copper.png", and
    // leaves out the folders themselves. Directory iteration has no fixed order, so the names are
    // sorted for comparison.
    static std::vector<std::string> FilesBelow(const std::string& folder) {
        std::vector<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            if (entry.is_regular_file()) {
                names.push_back(entry.path().lexically_relative(folder).generic_string());
            }
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    AppDialogServices services;

private:
    signed char savedLevel_ = MessageLevel();
};

// One call is run three times: cancelled, with a source folder that doesn't exist, and with the
// real one. The output folder must stay empty until the third run.
TEST_F(BridgeDialogsTest, ImageArchiveHoldsEveryFileOfTheFolderAndCancelOrFailureWritesNothing) {
    Write("generated/board.wrl", "#VRML V2.0 utf8\n");
    Write("generated/board.png", "png bytes");
    Write("generated/textures/copper.png", "copper");
    const std::string out = root + "/out";
    fs::create_directories(out);

    std::string folder = root + "/generated";
    std::string path = "not called";
    // Captures folder and path by reference, so assigning folder between runs changes what the
    // next run zips.
    const auto zip = [&] {
        path = bridge::ZipFolderToImageFile(folder, "Zip File with Saved Image", ".3D.zip");
    };
    ASSERT_EQ(RunWithDialog(zip, [&](UserSteps& steps) { AddEscapeStep(steps); }), "");
    EXPECT_EQ(path, "");
    EXPECT_TRUE(FilesBelow(out).empty());

    // The save dialog starts in the current folder.
    fs::current_path(out);
    // The user picks a valid target name here and only the source is missing, so an archive begun
    // before the failure would be found in the output folder.
    folder = root + "/missing";
    ASSERT_EQ(RunWithDialog(zip, [&](UserSteps& steps) { AddNameSteps(steps, out, "image"); }), "");
    EXPECT_EQ(path, "") << "a failed zip";
    EXPECT_TRUE(FilesBelow(out).empty());

    folder = root + "/generated";
    ASSERT_EQ(RunWithDialog(zip, [&](UserSteps& steps) { AddNameSteps(steps, out, "image"); }), "");
    // The name typed was "image"; the call adds the ".3D.zip" it was given.
    EXPECT_EQ(path, out + "/image.3D.zip");
    EXPECT_EQ(FilesBelow(out), std::vector<std::string>{"image.3D.zip"});
    const std::string back = root + "/back";
    fs::create_directories(back);
    // Unpacked into a new folder to show what the archive holds: the subfolder is kept, and the
    // names start below "generated", not with it.
    ASSERT_TRUE(UnpackZipArchive(path, back, ZIP_LIMITS{}, {}));
    EXPECT_EQ(FilesBelow(back),
              (std::vector<std::string>{"board.png", "board.wrl", "textures/copper.png"}));
    EXPECT_EQ(Read(back + "/textures/copper.png"), "copper");
}

TEST_F(BridgeDialogsTest, StencilModelSavedAndLoadedAgainIsTheSameText) {
    const std::string folder = root + "/models";
    fs::create_directories(folder);
    // The text has bare line feeds and no newline at its end, and it must come back from the file
    // with neither altered.
    const std::string text =
        "Tessaralon Stencil Definition V2\nWindows\nModel = {\"Shape\" : \"\"}\n"
        "WindowsGeometry = {\"NumberOfSegmentsX\" : \"2\", "
        "\"NumberOfSegmentsY\" : \"2\", \"Gap\" : \"5 mil\", "
        "\"Diagonal\" : \"No\"}\n"
        "ReduceExpand = {\"Values\" : [ \"0\", \"0\", \"0\", \"0\" ]}\n"
        "RoundedCorners = {\"Radius\" : \"0\"}";
    std::string saved;
    ASSERT_EQ(RunWithDialog([&] { saved = bridge::StencilModelSave(folder, text); },
                            [&](UserSteps& steps) { AddNameSteps(steps, folder, "windows"); }),
              "");
    // "windows" was typed without an extension, so the save adds ".stmod".
    EXPECT_EQ(saved, folder + "/windows.stmod");

    std::string loaded;
    ASSERT_EQ(
        RunWithDialog([&] { loaded = bridge::StencilModelLoad(folder); },
                      [&](UserSteps& steps) { AddNameSteps(steps, folder, "windows.stmod"); }),
        "");
    // Loading returns the path, a tab and then the text, which lets one string carry both.
    EXPECT_EQ(loaded, saved + "\t" + text);

    loaded = "not called";
    ASSERT_EQ(RunWithDialog([&] { loaded = bridge::StencilModelLoad(folder); },
                            [&](UserSteps& steps) { AddEscapeStep(steps); }),
              "");
    EXPECT_EQ(loaded, "");

    // Far larger than any definition: refused before it is read.
    Write("models/huge.stmod", std::string(40000, 'x'));
    loaded = "not called";
    ASSERT_EQ(RunWithDialog([&] { loaded = bridge::StencilModelLoad(folder); },
                            [&](UserSteps& steps) { AddNameSteps(steps, folder, "huge.stmod"); }),
              "");
    EXPECT_EQ(loaded, "");
    // The refusal isn't silent: the last message box must name the file.
    ASSERT_FALSE(platform.boxes.shown.empty());
    EXPECT_NE(platform.boxes.shown.back().text.find(folder + "/huge.stmod"), std::string::npos)
        << platform.boxes.shown.back().text;
}

TEST_F(BridgeDialogsTest, ModelLibraryListsTheChosenFoldersModelsInNameOrder) {
    const std::string folder = root + "/library";
    // Three models lie directly in the folder. The text file has the wrong extension and the last
    // model sits in a subfolder, so neither may be listed.
    for (const char* name :
         {"pairs.stmod", "Big.stmod", "component20.stmod", "notes.txt", "older/windows.stmod"}) {
        Write(std::string("library/") + name, "model");
    }
    std::string models = "not called";
    const auto choose = [&] { models = bridge::GetModels(folder); };
    const auto pressEnter = [](UserSteps& steps) {
        steps.Then(
            "Enter in the folder edit",
            [] { return dynamic_cast<CSelectFolderDialog*>(TopWindow()) != nullptr; },
            [] {
                // Nothing is typed: the edit already holds the folder passed to GetModels(), and
                // Enter accepts it.
                ClickOn(*TopWindow()->findChild<QLineEdit*>("folderEdit"));
                PressKey(Qt::Key_Return);
            });
    };
    ASSERT_EQ(RunWithDialog(choose, pressEnter), "");
    // The folder with a slash at its end comes first, then the model names without their
    // extension, separated by tabs.
    EXPECT_EQ(models, folder + "/\tBig\tcomponent20\tpairs");

    // The Escape step waits on ShownFileDialog(), so that function has to find the folder dialog
    // too.
    ASSERT_EQ(RunWithDialog(choose, [](UserSteps& steps) { AddEscapeStep(steps); }), "");
    EXPECT_EQ(models, "");
}

} // namespace
} // namespace kv
