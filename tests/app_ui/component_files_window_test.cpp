// The component files and the package browser driven through the main
// window with the real engines.
#include "app/bridge/bridge_forms.hpp"
#include "app/document/component_commands.hpp"
#include "app/menus/command_ids.hpp"
#include "app/ui/commands/component_engines.hpp"
#include "app/ui/dialogs/picker_dialogs.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "camcommon/packages/package_library_text.hpp"
#include "camcommon/packages/package_list.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/ui/text_dialogs.hpp"
#include "job/settings/cam_settings.hpp"
#include "shell_fixture.hpp"
#include "user_input.hpp"
#include "view/navigate/navigator_state.hpp"
#include "view/navigation/view_position.hpp"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>

namespace kv {

namespace {

// The types the fixture gives its two component layers. The import test expects the same values on
// the layers it creates.
constexpr std::uint8_t kUpperComponents = 148;
constexpr std::uint8_t kLowerComponents = 149;

// Component records per layer name, both banks.
std::map<std::string, int> ComponentsPerLayer() {
    std::map<std::string, int> counts;
    for (int layer = 1; layer <= HighestUsedLayer(); ++layer) {
        int count = 0;
        // Selecting moves records between the banks, so counting both keeps the result independent
        // of the selection.
        for (const std::uint32_t bank : {kUnselectedBank, kSelectedBank}) {
            const LAYER_ENTRY& entry = Board().banks[bank].entries[static_cast<std::size_t>(layer)];
            for (const SUBLAYER* s = entry.first; s != nullptr; s = s->next) {
                for (const REGION* region = s->chain; region != nullptr; region = region->next) {
                    if (region->kind != kComponent) {
                        continue;
                    }
                    for (const ELEMENT_RECORD* r = region->records; r != nullptr; r = r->next) {
                        ++count;
                    }
                }
            }
        }
        if (count != 0) {
            counts[LayerDesc(layer).name] = count;
        }
    }
    return counts;
}

// A job of three packages and four components on two layers. R1, R2 and R3 use R0603, U1 uses
// SOIC8, and no component uses UNUSED, which gives the removal tests exactly one package to drop.
class ComponentFilesWindowTest : public ShellTest {
protected:
    ComponentFilesWindowTest() {
        EXPECT_TRUE(Start());
        InstallComponentEngines();
        QXT::PackageList& packages = QXT::JobPackages();
        // Components refer to packages by index, so the order counts: R0603 is 0, SOIC8 is 1 and
        // UNUSED is 2. The numbers passed to AddSide below rely on it.
        QXT::AddDefaultPackage(packages, "R0603");
        QXT::AddDefaultPackage(packages, "SOIC8");
        QXT::AddDefaultPackage(packages, "UNUSED");
        AddSide(1, kUpperComponents, "Top", {{"R1", 0}, {"R2", 0}, {"U1", 1}});
        AddSide(2, kLowerComponents, "Bottom", {{"R3", 0}});
        // AddSide writes into the bank for new elements, while ComponentsPerLayer reads only the
        // unselected and selected ones. The commit brings the parts into the job proper.
        CommitNewElementsAsUndoStep(false);
    }
    // The engines and the bridge forms are globals that outlive the window, so both are emptied
    // for the next test.
    ~ComponentFilesWindowTest() override {
        ComponentEngines() = {};
        bridge::BridgeForms() = {};
    }

    // Puts a row of components on one layer, then names it, types it and makes it visible. Each
    // pair is a designator and the index of its package in the job's list.
    static void AddSide(int layer, std::uint8_t type, const char* name,
                        std::vector<std::pair<std::string, std::uint32_t>> parts) {
        // Records go to the region opened last, so this has to come before the loop.
        OpenRegion({kNewUnselectedBank, layer, 0}, kComponent, 10000);
        std::int32_t x = 0;
        for (auto& [designator, package] : parts) {
            auto* record = new COMPONENT_RECORD;
            // x grows before it is used, so parts start at 20000 and stand 20000 apart. On layer 1
            // that puts R1 at 20000, R2 at 40000 and U1 at 60000, all with y 10000. The double
            // click and validation tests depend on this spacing.
            record->component = std::make_shared<QXT::ComponentInfo>(
                package, designator, lPOINT{x += 20000, 10000 * layer}, 90);
            AddRecordToCurrentRegion(record);
        }
        SetLayerName(WritableLayerDesc(layer), name);
        SetLayerType(layer, type);
        SetLayerFlagBits(layer, true, kLayerVisible);
    }

    // The save or open dialog the command shows, answered with the path,
    // then the steps `then` adds for what follows.
    std::string ChooseWithPath(int id, const std::string& path,
                               const std::function<void(UserSteps&)>& then = {}) {
        return ChooseCommand(id, [&](UserSteps& steps) {
            // The first function is polled until it holds, then the second acts. The second copies
            // the path, as it runs later from the event loop.
            steps.Then(
                "the path and Enter", [] { return ShownFileDialog() != nullptr; },
                [path] {
                    // An open completer popup would take the keys meant for the name field. Ctrl+A
                    // then selects the proposed name so that typing replaces it.
                    CloseCompleterPopup();
                    PressKey(Qt::Key_A, Qt::ControlModifier);
                    Type(QString::fromStdString(path));
                    PressKey(Qt::Key_Return);
                });
            // The default is an empty function, and calling that would throw
            // std::bad_function_call.
            if (then) {
                then(steps);
            }
        });
    }
};

// The modal dialog of the type once it shows on screen; null before.
template <typename DIALOG>
DIALOG* ShownModal() {
    // Serves both as a wait condition, where the pointer converts to bool, and as the way to reach
    // the dialog inside a step. A modal dialog of another type gives null too.
    auto* dialog = dynamic_cast<DIALOG*>(QApplication::activeModalWidget());
    return dialog != nullptr && dialog->windowHandle() != nullptr &&
                   dialog->windowHandle()->isExposed()
               ? dialog
               : nullptr;
}

TEST_F(ComponentFilesWindowTest, ExportedComponentsComeBackOnTwoLayersOfANewJob) {
    // Taken before the export and asserted at once, so that a broken fixture isn't mistaken for a
    // broken round trip.
    const std::map<std::string, int> exported = ComponentsPerLayer();
    ASSERT_EQ(exported, (std::map<std::string, int>{{"Top", 3}, {"Bottom", 1}}));
    const std::string path = root + "/parts.qxtpnp";
    ASSERT_EQ(ChooseWithPath(kCmdExportComponents, path), "");
    EXPECT_TRUE(boxes.empty());
    ASSERT_TRUE(std::filesystem::exists(path));
    // The export writes the package library as a second file with the same stem, parts.qxtpkg
    // beside parts.qxtpnp.
    EXPECT_TRUE(std::filesystem::exists(root + "/parts.qxtpkg"));

    // Empties both components and packages, so whatever is found after the import must come from
    // the two files.
    Choose(kCmdFileNew);
    EXPECT_TRUE(ComponentsPerLayer().empty());
    EXPECT_EQ(QXT::JobPackages().Count(), 0);

    ASSERT_EQ(ChooseWithPath(kCmdImportComponents, path), "");
    // The counts survive, but the names don't: the import makes layers of its own, named after the
    // side.
    EXPECT_EQ(ComponentsPerLayer(),
              (std::map<std::string, int>{{"Top Components", 3}, {"Bottom Components", 1}}));
    EXPECT_EQ(LayerDesc(1).cfg.type, kUpperComponents);
    EXPECT_EQ(LayerDesc(2).cfg.type, kLowerComponents);
    // All three return, UNUSED included, so the export saves the whole list and not just the
    // packages in use.
    EXPECT_EQ(QXT::JobPackages().Count(), 3) << "the library beside the file";
}

TEST_F(ComponentFilesWindowTest, AnImportNamingUndefinedPackagesListsEachOnceAndKeepsThem) {
    const std::string path = root + "/parts.qxtpnp";
    // Opened in binary so the \r\n line ends are written unchanged on every platform. Of the five
    // rows, three name NEW, one names OTHER and one names R0603, which the job already defines.
    // The temporary stream closes at the end of the statement, before the import reads the file.
    std::ofstream(path, std::ios::binary)
        << "REFDES\tMFGPN\tFOOTPRINT\tLOCATIONX\tLOCATIONY\tSIDE\tORIENTATION\tDNP\r\n"
           "R7\tUnknown\tNEW\t1\t2\tTop\t0\tNo\r\n"
           "R8\tUnknown\tR0603\t3\t2\tTop\t0\tNo\r\n"
           "R9\tUnknown\tNEW\t5\t2\tTop\t0\tNo\r\n"
           "C7\tUnknown\tOTHER\t7\t2\tTop\t0\tNo\r\n"
           "C8\tUnknown\tNEW\t9\t2\tTop\t0\tNo\r\n"
           "Units\tmm\r\nCultureName\ten-US\r\nAttachedLibraryName\t\r\n";
    std::string title;
    std::string text;
    const std::string failed = ChooseWithPath(kCmdImportComponents, path, [&](UserSteps& steps) {
        steps.Then(
            "the missing packages and Escape", [] { return ShownModal<CShowTextDialog>(); },
            [&] {
                // Title and text are copied out while the dialog is up, because Escape closes it
                // and the checks run afterwards.
                CShowTextDialog& shown = *ShownModal<CShowTextDialog>();
                title = shown.windowTitle().toStdString();
                text = shown.TextEdit().toPlainText().toStdString();
                PressKey(Qt::Key_Escape);
            });
    });
    EXPECT_EQ(failed, "");
    EXPECT_EQ(title, "Missing Package Info");
    // NEW appears once although R7, R9 and C8 all use it, and R0603 is absent because it is
    // defined.
    EXPECT_EQ(text, "The following package names were not defined. The default footprint will "
                    "be used:\n\nNEW\nOTHER\n");
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(Pane(1), "Imported from " + path);
    // The five rows are all on the top side, so a single layer is added and the fixture's two stay
    // untouched.
    EXPECT_EQ(ComponentsPerLayer(),
              (std::map<std::string, int>{{"Top", 3}, {"Bottom", 1}, {"Top Components", 5}}));
    // The three from the fixture plus the two undefined names, which are appended at indexes 3 and
    // 4 so the existing indexes still hold.
    ASSERT_EQ(QXT::JobPackages().Count(), 5);
    EXPECT_EQ(QXT::JobPackages()[3].name, "NEW");
    EXPECT_EQ(QXT::JobPackages()[4].name, "OTHER");
}

// Written beside the job, then where a file stands in the folder's place,
// which nobody can write into: the failure is shown and nothing says saved.
TEST_F(ComponentFilesWindowTest, ACentroidFileThatCannotBeWrittenIsNotReportedSaved) {
    // An ordinary file used as if it were a folder: opening anything below it fails with "Not a
    // directory", whatever rights the user running the test has.
    const std::string blocker = root + "/blocker";
    std::ofstream(blocker) << "a file";
    // The job has bottom components: asked about once, and answered.
    const std::string bottom = "Warning: Bottom components found.\nIt is assumed that the layer "
                               "has been mirrored.\nContinue?";
    // Each case gives the path, the boxes expected in order and the status text. An empty status
    // means that no success was announced.
    const struct {
        std::string path;
        std::vector<std::string> boxes;
        std::string status;
    } cases[] = {
        {root + "/parts.csv", {bottom}, "Centroid data saved to " + root + "/parts.csv"},
        {blocker + "/parts.csv",
         {bottom, "Cannot write: " + blocker + "/parts.csv (Not a directory)"},
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Boxes and status text pile up across the cases, so both are cleared or the second case
        // would see the first one's.
        boxes.clear();
        ClearStatusText();
        const std::string failed =
            ChooseWithPath(kCmdSaveCentroidFile, c.path, [](UserSteps& steps) {
                steps.Then(
                    "the separator and Enter", [] { return ShownModal<CComboBoxDlg>(); },
                    [] { PressKey(Qt::Key_Return); });
            });
        EXPECT_EQ(failed, "");
        // The number of boxes tells the cases apart: one box, the warning alone, means the file
        // was written, and two mean it failed. For a path below an ordinary file exists() answers
        // false and doesn't throw.
        EXPECT_EQ(std::filesystem::exists(c.path), c.boxes.size() == 1);
        EXPECT_EQ(boxes, c.boxes);
        EXPECT_EQ(Pane(1), c.status);
    }
}

// The package browser is up and on the screen.
bool BrowserShown() {
    // The browser is recognised by its child list named "packages", as the tests don't use its
    // class.
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    return dialog != nullptr && dialog->findChild<QTreeWidget*>("packages") != nullptr &&
           dialog->windowHandle()->isExposed();
}

TEST_F(ComponentFilesWindowTest, ViewPackagesListsThePackagesAndClosesWithEscape) {
    std::vector<std::string> listed;
    std::vector<std::string> used;
    const std::string failed = ChooseCommand(kCmdViewPackages, [&](UserSteps& steps) {
        steps.Then("the browser and Escape", BrowserShown, [&] {
            const auto* list =
                QApplication::activeModalWidget()->findChild<QTreeWidget*>("packages");
            // Column 0 holds the package name and column 3 says "Yes" when some component uses it,
            // blank otherwise. Both are copied before Escape destroys the list.
            for (int i = 0; i < list->topLevelItemCount(); ++i) {
                listed.push_back(list->topLevelItem(i)->text(0).toStdString());
                used.push_back(list->topLevelItem(i)->text(3).toStdString());
            }
            PressKey(Qt::Key_Escape);
        });
    });
    EXPECT_EQ(failed, "");
    EXPECT_EQ(listed, (std::vector<std::string>{"R0603", "SOIC8", "UNUSED"}));
    EXPECT_EQ(used, (std::vector<std::string>{"Yes", "Yes", ""}));
    // Looking at the packages must not change them; the unused one is still there.
    EXPECT_EQ(QXT::JobPackages().Count(), 3);
    EXPECT_TRUE(boxes.empty());
}

// The components of layer 1 in the selected bank, by designator.
std::vector<std::string> SelectedComponents() {
    std::vector<std::string> selected;
    const LAYER_ENTRY& entry = Board().banks[kSelectedBank].entries[1];
    for (const SUBLAYER* s = entry.first; s != nullptr; s = s->next) {
        for (const REGION* region = s->chain; region != nullptr; region = region->next) {
            for (const ELEMENT_RECORD* r = region->records; r != nullptr; r = r->next) {
                // The cast below is valid only for records of component regions, so the kind is
                // checked with it.
                EXPECT_EQ(region->kind, kComponent);
                selected.push_back(
                    static_cast<const COMPONENT_RECORD*>(r)->component->refDesignator);
            }
        }
    }
    return selected;
}

// A double click on a component in the view selects that component alone.
// The 3 mm packages overlap at the fixture's spacing: each point lies in
// the outline of one component only.
TEST_F(ComponentFilesWindowTest, ADoubleClickOnAComponentInTheViewSelectsIt) {
    // The rectangle takes in both points clicked below, and the repaint brings the view up to date
    // before the first click.
    view::ZoomToRect(view::TheView(), {-60000, -60000, 140000, 80000}, 0, false);
    Frame().View().viewport()->repaint();
    // A 3 mm outline reaches about 59000 to each side of its part. R1 at 20000 spans roughly
    // -39000 to 79000 and R2 starts near -19000, so -30000 hits R1 alone. U1 at 60000 ends near
    // 119000 and R2 near 99000, so 110000 hits U1 alone. The second click must also drop R1 from
    // the selection.
    for (const auto& [name, x] : {std::pair{"R1", -30000}, {"U1", 110000}}) {
        DoubleClickViewAt({x, 10000});
        EXPECT_EQ(SelectedComponents(), std::vector<std::string>{name});
    }
}

TEST_F(ComponentFilesWindowTest, TheBrowsersDeleteUnusedRemovesThePackagesNoComponentUses) {
    const std::string failed = ChooseCommand(kCmdViewPackages, [&](UserSteps& steps) {
        steps.Then(
            "Delete Unused",
            [] {
                // Waits for the button this test presses rather than for the list that
                // BrowserShown looks for.
                auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                return dialog != nullptr &&
                       dialog->findChild<QPushButton*>("deleteUnused") != nullptr &&
                       dialog->windowHandle()->isExposed();
            },
            [] {
                // This is the last step: the command has to finish after the click without a
                // further key to close the browser.
                ClickOn(
                    *QApplication::activeModalWidget()->findChild<QPushButton*>("deleteUnused"));
            });
    });
    EXPECT_EQ(failed, "");
    // Asserted, since the next line indexes the list. SOIC8 keeps index 1, the one U1 refers to.
    ASSERT_EQ(QXT::JobPackages().Count(), 2);
    EXPECT_EQ(QXT::JobPackages()[1].name, "SOIC8");
    EXPECT_EQ(boxes, std::vector<std::string>{"One unused package removed"});
}

// Select > Components Of Package: the package picked in the browser, its
// components selected alone.
TEST_F(ComponentFilesWindowTest, TheComponentsOfThePickedPackageAreSelected) {
    const std::string failed = ChooseCommand(kCmdSelectComponentsOfPackage, [&](UserSteps& steps) {
        steps.Then("R0603 and OK", BrowserShown, [] {
            QWidget* dialog = QApplication::activeModalWidget();
            auto* list = dialog->findChild<QTreeWidget*>("packages");
            // visualItemRect is in viewport coordinates, so the click goes to the viewport and not
            // to the tree itself. Row 0 is R0603, the first package added.
            Click(*list->viewport(), list->visualItemRect(list->topLevelItem(0)).center());
            ClickOn(*dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok));
        });
    });
    EXPECT_EQ(failed, "");
    // R3 uses R0603 as well but lies on layer 2, which SelectedComponents doesn't read. Sorting
    // makes the comparison independent of the chain order.
    std::vector<std::string> selected = SelectedComponents();
    std::sort(selected.begin(), selected.end());
    EXPECT_EQ(selected, (std::vector<std::string>{"R1", "R2"}));
}

// Select > By Reference Designator: the designators in byte order, the
// picked one's components selected alone.
TEST_F(ComponentFilesWindowTest, APickedDesignatorSelectsItsComponents) {
    std::vector<std::string> offered;
    const std::string failed =
        ChooseCommand(kCmdSelectComponentByRefDes, [&offered](UserSteps& steps) {
            steps.Then(
                "R2 and Enter", [] { return ShownModal<CComboBoxDlg>(); },
                [&offered] {
                    // The entries are copied while the dialog is open. The list starts on its
                    // first entry, so one Down moves from R1 to R2 before Return accepts.
                    auto* combo = ShownModal<CComboBoxDlg>()->findChild<QComboBox*>("combo");
                    for (int i = 0; i < combo->count(); ++i) {
                        offered.push_back(combo->itemText(i).toStdString());
                    }
                    PressKey(Qt::Key_Down);
                    PressKey(Qt::Key_Return);
                });
        });
    EXPECT_EQ(failed, "");
    // Designators of both layers are offered, R3 from the bottom side among them.
    EXPECT_EQ(offered, (std::vector<std::string>{"R1", "R2", "R3", "U1"}));
    EXPECT_EQ(SelectedComponents(), std::vector<std::string>{"R2"});
}

// Validate needs a side with components and copper; the options typed in
// their dialog are the settings record's.
TEST_F(ComponentFilesWindowTest, ValidationReportsPerSideAndKeepsItsOptionsInTheSettings) {
    // The settings record outlives the test: the two options are put back.
    struct OPTIONS_BACK {
        // Members are initialised in declaration order, so the reference is bound before the two
        // values are read through it. It doesn't hide the settings namespace, because a name
        // before :: is looked up without regard to variables. The destructor restores the values
        // even when an ASSERT leaves the test early.
        CAM_SETTINGS& settings = CamSettings();
        DIM_UNITS margin = settings.Get(settings::kComponentValidationMargin);
        std::uint8_t connectors = settings.Get(settings::kComponentValidationConnectors);
        ~OPTIONS_BACK() {
            settings.Set(settings::kComponentValidationMargin, margin);
            settings.Set(settings::kComponentValidationConnectors, connectors);
        }
    } back;
    // First run with components but no copper: a message, and no markers left behind.
    ASSERT_EQ(ChooseCommand(kCmdValidateComponents), "");
    EXPECT_EQ(boxes, std::vector<std::string>{"No matching component and copper layers found"});
    EXPECT_TRUE(CurrentJob().markers.items.empty());

    // Copper on the upper side away from the parts: each of the three 3 mm
    // default footprints, 20 mil apart, overlaps the next and has both pins
    // off the copper.
    OpenRegion({kNewUnselectedBank, 3, 0}, kFlash, 10000);
    AddFlashElement({0, 0});
    CommitNewElementsAsUndoStep(false);
    SetLayerType(3, 5);
    SetLayerFlagBits(3, true, kLayerVisible);
    // Drops the message of the first run, so the comparison below sees only the second.
    boxes.clear();
    ASSERT_EQ(ChooseCommand(kCmdValidateComponents), "");
    EXPECT_EQ(boxes, std::vector<std::string>{"Layers 1 <-> 3: errors found"});
    std::vector<std::string> found;
    for (const GX_MARKER& marker : CurrentJob().markers.items) {
        found.push_back(marker.text);
    }
    std::sort(found.begin(), found.end());
    // Three overlap texts, then resize fills up to nine with six pin texts, two for each of the
    // three parts. "Component" sorts before "Disconnected", so the list is already in the order of
    // the sorted markers.
    std::vector<std::string> expected(3, "Component overlaps other component");
    expected.resize(9, "Disconnected pin");
    EXPECT_EQ(found, expected);
    EXPECT_EQ(view::TheNavigator().kind, view::kNavigatorComponentValidation);
    EXPECT_EQ(view::TheNavigator().title, "Components Validation");

    const std::string failed = ChooseCommand(kCmdComponentValidationOptions, [](UserSteps& steps) {
        steps.Then(
            "100 mil, no connectors, Enter", [] { return ShownModal<QDialog>(); },
            [] {
                QDialog& dialog = *ShownModal<QDialog>();
                // The dialog must open with the margin still in force, 120 mil here. Restoring the
                // options at the end keeps this true for a later test in the same process.
                EXPECT_EQ(dialog.findChild<QLineEdit*>("margin")->text().toStdString(),
                          DIM_UNITS(120, kUnitsMil).Format());
                // No field is clicked, so the margin must have the focus when the dialog opens.
                // Tab then moves on to the connectors option and Space toggles it, from on to off.
                PressKey(Qt::Key_A, Qt::ControlModifier);
                Type(QStringLiteral("100 mil"));
                PressKey(Qt::Key_Tab);
                PressKey(Qt::Key_Space);
                PressKey(Qt::Key_Return);
            });
    });
    EXPECT_EQ(failed, "");
    // Compared in database units, so the way the typed text is formatted plays no part.
    EXPECT_EQ(CamSettings().Get(settings::kComponentValidationMargin).ToDatabase(),
              DIM_UNITS(100, kUnitsMil).ToDatabase());
    EXPECT_EQ(CamSettings().Get(settings::kComponentValidationConnectors), 0);
}

// Remove Unused: the count in a box, the used packages kept in order.
TEST_F(ComponentFilesWindowTest, RemoveUnusedTellsHowManyWent) {
    // No steps are added: the command runs without asking anything and reports in a box, with the
    // same text as the browser's button.
    EXPECT_EQ(ChooseCommand(kCmdRemoveUnusedPackages, [](UserSteps&) {}), "");
    ASSERT_EQ(QXT::JobPackages().Count(), 2);
    EXPECT_EQ(QXT::JobPackages()[1].name, "SOIC8");
    EXPECT_EQ(boxes, std::vector<std::string>{"One unused package removed"});
}

} // namespace

} // namespace kv
