// File ▸ Import in the real main window: the commands chosen with the mouse,
// their file dialogs answered from the keyboard, and the automation's import
// methods.
#include "../app_ui/recorded_statement_texts.hpp"
#include "../app_ui/shell_fixture.hpp"
#include "../app_ui/user_input.hpp"
#include "app/document/open_document.hpp"
#include "app/frame/frame_options.hpp"
#include "app/menus/command_ids.hpp"
#include "app/ui/bars/bar_ids.hpp"
#include "app/ui/controls/layer_picker_services.hpp"
#include "app/ui/dialogs/folder_picker.hpp"
#include "app/ui/dialogs/layer_attribute_dialogs.hpp"
#include "board/job.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/walks/traversal.hpp"
#include "edit/ui/text_commands.hpp"
#include "foundation/files/bmp_files.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/files/macro_statement_codes.hpp"
#include "foundation/files/temp_area.hpp"
#include "foundation/reporting/messages.hpp"
#include "io/export/zip_folder.hpp"
#include "io/import/import_context.hpp"
#include "io/import/import_request.hpp"
#include "io/open/netlist_conversion.hpp"
#include "io/open/open_file.hpp"
#include "io/open/pdf_pages.hpp"
#include "io/ui/file_save_options_dialog.hpp"
#include "io/ui/import_commands.hpp"
#include "io/ui/import_option_commands.hpp"
#include "job/file/job_commands.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"
#include "macro/macro_recorder.hpp"
#include "sample_folder.hpp"
#include "sample_skip.hpp"
#include "script/automation/dispatch_table.hpp"
#include "script/automation/script_server_table.hpp"
#include "script/ui/basic_host.hpp"
#include "test_fonts.hpp"
#include "view/input/tool_control.hpp"
#include "view/input/tool_state.hpp"
#include "view/navigation/view_options.hpp"
#include "view/navigation/view_position.hpp"
#include "view/navigation/view_state.hpp"
#include "view/ui/view_window.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace kv {

namespace {

namespace fs = std::filesystem;

// The order matters: the names are in ascending order, which is the order ImportDirectory is
// expected to list them in. The PDF test uses a page number as index, so page 0 gives the first
// entry and page 1 the second. Entry 1, the outline, also serves alone wherever a test needs just
// one filled layer.
const char* const kChibiFiles[] = {"chibi_2024-B.Cu.gbr", "chibi_2024-Edge.Cuts.gbr",
                                   "chibi_2024-F.Cu.gbr"};

std::string ChibiPath(const std::string& name) {
    return SampleBoardPath("kicad-older/" + name);
}

// A folder of the test holding copies of the named sample files.
std::string SampleCopies(const std::string& folder, const std::vector<std::string>& names) {
    // Missing parent folders are made as well, and an existing folder is accepted. The copy below
    // has no overwrite option, so it throws when a name is given twice or is already in the
    // folder.
    fs::create_directories(folder);
    for (const std::string& name : names) {
        fs::copy_file(ChibiPath(name), folder + "/" + name);
    }
    return folder;
}

// Both ends are included: LayersWithData(4, 5) looks at layers 4 and 5. It says nothing about the
// layers around the range, so the tests pair it with HighestUsedLayer() or a check on the layer
// before. With first above last nothing is looked at and the answer is true.
bool LayersWithData(int first, int last) {
    for (int layer = first; layer <= last; ++layer) {
        if (!LayerHasData(layer)) {
            return false;
        }
    }
    return true;
}

// Fixture for imports driven as a user would. A test queues steps in a UserSteps: the menu choice,
// whatever dialogs come up, then a wait for the import to end. Run() plays them and gives an empty
// text when all went through. After that the test looks at layers, settings and the inherited
// boxes, where an empty list means that no message came up. The automation tests go round the
// menus and use Call() instead.
class ImportMenuTest : public ShellTest {
protected:
    ImportMenuTest() {
        // A fixture is built for each test, but a local static is initialised once in a process,
        // so the commands are installed with the first fixture only. The comma expression runs
        // both calls in order and yields true for the flag.
        static const bool installed =
            (InstallImportCommands(), InstallImportOptionCommands(), true);
        (void)installed;
        EXPECT_TRUE(Start());
        SetMessageLevel(1);
        // The steps click with the mouse on this window, so no test body starts before the window
        // is really on screen.
        EXPECT_TRUE(RunEventsUntil([this] { return Frame().windowHandle()->isExposed(); }));
    }
    // This also runs after a failed ASSERT, so a test that gives up halfway does not pass on a
    // running recording, the layer names option or a changed working directory to the next one.
    ~ImportMenuTest() override {
        TheMacroRecorder().Reset();
        FrameOptions().fromLayersUsesCurrentDirectory = false;
        QDir::setCurrent(current_);
    }

    // The command chosen with the mouse from File ▸ Import.
    void AddImportChoiceSteps(UserSteps& steps, int id) {
        // The path must have three parts: the menu bar's menu, its Import submenu and the item.
        // ASSERT_EQ leaves only this helper, not the test that called it; the steps then lack the
        // menu choice and the test goes on to Run().
        const std::vector<QAction*> path =
            MenuPathTo(*Frame().menuBar(), Frame().Commands().Find(id));
        ASSERT_EQ(path.size(), 3U);
        EXPECT_EQ(path[1]->text(), QStringLiteral("&Import"));
        AddMenuChoiceSteps(steps, *Frame().menuBar(), path);
    }

    // File > Import > HPGL Files..., its dialog's O&ptions, "Ignore &IP
    // commands" ticked with Alt+I and the sheet closed with Enter; then
    // the plot arcs.hp of the samples chosen.
    void AddHpglOptionSteps(UserSteps& steps) {
        AddImportChoiceSteps(steps, kCmdImportHpgl);
        const auto sheet = [] {
            const QWidget* top = TopWindow();
            return top != nullptr && top->windowTitle() == "HPGL Options" && top->isActiveWindow()
                       ? top
                       : nullptr;
        };
        steps
            .Then(
                "O&ptions", [] { return ShownFileDialog() != nullptr; },
                [] {
                    ClickOn(*ShownFileDialog()->findChild<QPushButton*>(QStringLiteral("options")));
                })
            .Then(
                "Ignore &IP commands", [sheet] { return sheet() != nullptr; },
                [] { PressKey(Qt::Key_I, Qt::AltModifier); })
            .Then(
                "Enter once it is ticked",
                [sheet] {
                    const auto* box =
                        sheet() != nullptr
                            ? sheet()->findChild<QCheckBox*>(QStringLiteral("ignoreIP"))
                            : nullptr;
                    return box != nullptr && box->isChecked();
                },
                [] { PressKey(Qt::Key_Return); });
        // Closing the sheet leaves the file dialog open underneath, so the file is typed into the
        // same dialog whose options were just set.
        AddFilesAnswer(steps, SamplesFolder() + "/formats/hpgl", QStringLiteral("arcs.hp"));
    }

    // In the file dialog: the folder and the files typed; then the import
    // waited for.
    static void AddFilesAnswer(UserSteps& steps, const std::string& folder, const QString& files) {
        // The second step has no action. It only holds Run() until no window is on top any more,
        // so the checks after Run() see the finished import. An import that opens a further dialog
        // cannot use this helper as it is, because that dialog would keep the wait from ending.
        AddFileDialogSteps(steps, QDir::cleanPath(QString::fromStdString(folder)), files)
            .Then("the import done", [] { return TopWindow() == nullptr; }, {});
    }

    // A job file holding the sample's board outline in its layer 1.
    static void WriteJobFile(const std::string& path) {
        // Lives until the function returns, so both the import and the save below happen within
        // this scope.
        const JobScope maker;
        // Layer 1 is the only layer filled here. A test that merges this file therefore expects
        // exactly one more layer with data, at the place where the merge starts.
        ASSERT_TRUE(ImportFileAsKind(CurrentJob(), ImportKind::kGerber,
                                     {.path = ChibiPath(kChibiFiles[1]), .targetLayer = 1}, true));
        ASSERT_TRUE(SaveJobFileAll(CurrentJob(), path));
    }

    // Returns the whole text of the first box that contains part, or an empty string when there is
    // none. A test can thus compare the result with "" or search it for further names, and a
    // failure prints the full message.
    std::string BoxHolding(const std::string& part) const {
        for (const std::string& box : boxes) {
            if (box.find(part) != std::string::npos) {
                return box;
            }
        }
        return {};
    }

    // Goes through the same table a script's call would. The looked up id is dereferenced
    // directly, so member must be a name the table knows. All calls of one test share object_.
    ScriptVariant Call(const char* member, std::vector<ScriptVariant> arguments) {
        DispatchTable& table = ScriptServerTable();
        return table.Invoke(object_, *table.IdOfName(member), 1, arguments);
    }

private:
    // Set by a member initialiser, hence before the constructor's body calls Start(). The
    // destructor goes back to this directory.
    QString current_ = QDir::currentPath();
    ScriptObjectFields object_;
};

// Pins prompt, enabled state and menu depth of each listed import item. The two expected to be
// disabled are ODB++ and the adding of net info; the IPC-2581 item is expected to have no prompt
// at all.
TEST_F(ImportMenuTest, TheImportItemsCarryTheirPromptsAndThoseWithoutAReaderStayDisabled) {
    struct Item {
        int id;
        const char* prompt;
        bool enabled;
    };
    const Item items[] = {
        {kCmdImportGerber, "Import Gerber files", true},
        {kCmdImportGerberFlat, "Gerber polygons with ungrouped holes", true},
        {kCmdImportDrillRout, "Import NC drill and rout files", true},
        {kCmdImportJob, "Import a Tessaralon job file (.bin)", true},
        {kCmdImportGuessed, "Import a file after guessing file type and format", true},
        {kCmdImportFolder, "Autoimport files in directory", true},
        {kCmdImportZip, "Import files contained in a zipfile", true},
        {kCmdImportFromLayerNames, "Import files using layer names", true},
        {kCmdImportApertureFiles, "Import aperture files into the active job file", true},
        {kCmdImportHpgl, "Import HPGL files", true},
        {kCmdImportDpf, "Import Barco DPF files", true},
        {kCmdImportOdb, "Import Valor ODB++ files", false},
        {kCmdImportBitmap, "Import a bitmap file", true},
        {kCmdImportDxf, "Import AutoCAD DXF files", true},
        {kCmdImportPdf, "Vector convertible part of Adobe pdf files", true},
        {kCmdImportIpc2581, "", true},
        {kCmdImportGdsText, "Import flat GDS-TXT file", true},
        {kCmdImportNetlist, "Import from netlist file and generate pads/traces with net info",
         true},
        {kCmdImportNetInfo, "Add net info to existing data (must match existing data)", false},
    };
    // The enabled states are brought up to date by this call, so it has to come before isEnabled()
    // is read.
    Frame().Commands().UpdateEnablers();
    for (const Item& item : items) {
        const QAction* action = Frame().Commands().Find(item.id);
        // ASSERT stops the test here, since the next lines use the pointer. The item's id is
        // printed with each check, because the failing source line is the same for all items.
        ASSERT_NE(action, nullptr) << item.id;
        EXPECT_EQ(action->statusTip().toStdString(), item.prompt) << item.id;
        EXPECT_EQ(action->isEnabled(), item.enabled) << item.id;
        // Three parts again mean a menu, one submenu and the item; a command missing from the menu
        // bar would fail here even though Find() knows it.
        EXPECT_EQ(MenuPathTo(*Frame().menuBar(), action).size(), 3U) << item.id;
    }
    // No converter is set in this test, so both netlist conversions are off. The conversion test
    // below sets one and expects both to be on.
    for (const int id : {kCmdConvertNetlistToIpc, kCmdConvertIpcToConsultek}) {
        ASSERT_NE(Frame().Commands().Find(id), nullptr) << id;
        EXPECT_FALSE(Frame().Commands().Find(id)->isEnabled()) << id;
    }
}

// With a translator installed the PDF import lights up; each page it
// translates is read as Gerber, one layer each from the current one on.
TEST_F(ImportMenuTest, ThePdfImportReadsTheTranslatedPagesOnceATranslatorIsThere) {
    KV_SKIP_WITHOUT_SAMPLES();
    // The translator set below never looks at the source, so a header line is enough; the file
    // only has to exist to be chosen in the dialog. The temporary stream is closed at the end of
    // the statement, so the text is on disk before the import starts.
    std::ofstream(root + "/board.pdf") << "%PDF-1.4\n";
    std::vector<int> pages;
    // The old translator is kept to be put back: the new one refers to the local vector pages and
    // must not stay installed after this test.
    const PDF_TRANSLATOR previous =
        SetPdfTranslator({.pageCount = [](const std::string&) { return 2; },
                          .translatePage =
                              [&pages](const std::string&, const std::string& target, int page) {
                                  // Pages count from 0. With a page count of 2 the index below is
                                  // 0 or 1 and stays inside the three sample names.
                                  pages.push_back(page);
                                  // Without overwrite_existing the copy would throw if the target
                                  // file was already there when the page is asked for.
                                  fs::copy_file(ChibiPath(kChibiFiles[page]), target,
                                                fs::copy_options::overwrite_existing);
                                  return true;
                              }});
    Frame().Commands().UpdateEnablers();
    EXPECT_TRUE(Frame().Commands().Find(kCmdImportPdf)->isEnabled());
    // Page 0 is expected in layer 4 and page 1 in layer 5, so the highest used layer becomes 5.
    SetCurrentLayer(4);
    UserSteps steps;
    AddImportChoiceSteps(steps, kCmdImportPdf);
    AddFilesAnswer(steps, root, QStringLiteral("board.pdf"));
    const std::string run = steps.Run();
    // Put back before the ASSERT: a failed run leaves the test on the next line, and the
    // translator with its reference to pages would otherwise outlive them.
    SetPdfTranslator(previous);
    ASSERT_EQ(run, "");
    EXPECT_EQ(pages, (std::vector<int>{0, 1}));
    EXPECT_TRUE(LayersWithData(4, 5));
    EXPECT_EQ(HighestUsedLayer(), 5);
    EXPECT_EQ(boxes, std::vector<std::string>{});
}

// The Netlist menu's "To &IPC..." converts the file chosen in its dialog and
// names the converted file; the converter's temporary folder is gone after.
TEST_F(ImportMenuTest, ConvertToIpcNamesTheConvertedFileOnceAConverterIsThere) {
    const std::string source = root + "/board.net";
    std::ofstream(source) << "NET\n";
    std::vector<std::string> sources;
    std::string folder;
    const NetlistFileConverter previous = SetNetlistFileConverter(
        [&](NetlistTarget target, const std::string& path, int, NETLIST_CONVERSION& result) {
            EXPECT_EQ(target, NetlistTarget::kIpc);
            sources.push_back(path);
            folder = MakeUniqueTempFolder("netconv");
            result.temporaryFolders.push_back(folder);
            // This file is only named and never written, so the message box must take its text
            // from the result and not from a file found on disk.
            result.convertedFile = root + "/board.ipc";
            return true;
        });
    Frame().Commands().UpdateEnablers();
    EXPECT_TRUE(Frame().Commands().Find(kCmdConvertNetlistToIpc)->isEnabled());
    EXPECT_TRUE(Frame().Commands().Find(kCmdConvertIpcToConsultek)->isEnabled());
    UserSteps steps;
    const std::vector<QAction*> path =
        MenuPathTo(*Frame().menuBar(), Frame().Commands().Find(kCmdConvertNetlistToIpc));
    // The steps are built here and not with AddImportChoiceSteps(), which insists that the item
    // sits in the Import submenu.
    AddMenuChoiceSteps(steps, *Frame().menuBar(), path);
    AddFilesAnswer(steps, root, QStringLiteral("board.net"));
    const std::string run = steps.Run();
    SetNetlistFileConverter(previous);
    ASSERT_EQ(run, "");
    // One entry means that the converter ran exactly once, and with the full path of the file
    // typed in the dialog.
    EXPECT_EQ(sources, std::vector<std::string>{source});
    EXPECT_EQ(BoxHolding("Created IPC file:"), "Created IPC file:\n" + root + "/board.ipc");
    // Checked first because an empty path does not exist either: the next line alone would also
    // pass if the converter had never made its folder.
    EXPECT_FALSE(folder.empty());
    EXPECT_FALSE(fs::exists(folder));
}

// Starts at layer 3 of an empty job to show that the files go where the current layer is. Three
// files from layer 3 on fill 3, 4 and 5; layer 2 must stay empty.
TEST_F(ImportMenuTest, ThreeGerberFilesFillConsecutiveLayersFromTheCurrentLayer) {
    KV_SKIP_WITHOUT_SAMPLES();
    SetCurrentLayer(3);
    UserSteps steps;
    AddImportChoiceSteps(steps, kCmdImportGerber);
    QStringList names;
    for (const char* name : kChibiFiles) {
        // Several files typed in one name field are each put in double quotes and separated by
        // spaces, as in "a.gbr" "b.gbr".
        names.push_back(QLatin1Char('"') + QString::fromLatin1(name) + QLatin1Char('"'));
    }
    AddFilesAnswer(steps, SampleBoardPath("kicad-older"), names.join(QLatin1Char(' ')));
    ASSERT_EQ(steps.Run(), "");
    EXPECT_TRUE(LayersWithData(3, 5));
    EXPECT_FALSE(LayerHasData(2));
    EXPECT_EQ(HighestUsedLayer(), 5);
    EXPECT_EQ(boxes, std::vector<std::string>{});
}

// The GDS-TXT options, opened from the file dialog with the mouse and set from
// the keyboard, reach the reader; the name field then has the keyboard again
// and Enter opens the file, not the options once more.
TEST_F(ImportMenuTest, GdsTextOptionsSetInTheFileDialogReachTheImport) {
    KV_SKIP_WITHOUT_SAMPLES();
    // Starts at 0 so that Alt+L ticks the box rather than clearing it, and so that the 1 read
    // after the run can only come from the options dialog.
    CamSettings().Set(settings::kGdsPreserveLayers, std::uint8_t{0});
    UserSteps steps;
    AddImportChoiceSteps(steps, kCmdImportGdsText);
    steps
        .Then(
            "O&ptions", [] { return ShownFileDialog() != nullptr; },
            [] { ClickOn(*ShownFileDialog()->findChild<QPushButton*>(QStringLiteral("options"))); })
        .Then(
            "Preserve &layer numbers",
            [] {
                // Its mnemonics answer once it has the keyboard.
                const QWidget* top = TopWindow();
                // The title is compared as well, because the file dialog is itself a top window
                // until the options open above it.
                return top != nullptr && top->windowTitle() == "Import GDS-TXT Options" &&
                       top->isActiveWindow();
            },
            [] { PressKey(Qt::Key_L, Qt::AltModifier); })
        .Then(
            "Enter once it is ticked (a mnemonic clicks after a moment)",
            [] {
                const QWidget* top = TopWindow();
                const auto* box = top != nullptr
                                      ? top->findChild<QCheckBox*>(QStringLiteral("preserveLayers"))
                                      : nullptr;
                return box != nullptr && box->isChecked();
            },
            [] { PressKey(Qt::Key_Return); });
    AddFilesAnswer(steps, SamplesFolder() + "/formats/gds-txt", QStringLiteral("pcb_features.txt"));
    ASSERT_EQ(steps.Run(), "");
    EXPECT_EQ(CamSettings().Get(settings::kGdsPreserveLayers), 1);
    EXPECT_TRUE(LayerHasData(1));
    // With the layer numbers preserved, data lands in layer 10. Files packed one after the other
    // from layer 1 on would not show such a high number here.
    EXPECT_TRUE(LayerHasData(10));
    EXPECT_EQ(HighestUsedLayer(), 10);
    EXPECT_EQ(boxes, std::vector<std::string>{});
}

// A board's copper plotted as HPGL, typed in the HPGL dialog, fills the
// next empty layer, named after the file.
TEST_F(ImportMenuTest, AnHpglPlotFillsTheNextEmptyLayer) {
    KV_SKIP_WITHOUT_SAMPLES();
    // Both HPGL settings are given fixed values, so the plot is read the same way whatever values
    // they held before.
    CamSettings().Set(settings::kHpglPenScale, 101);
    CamSettings().Set(settings::kHpglImportFlags, std::uint8_t{0x1A});
    UserSteps steps;
    AddImportChoiceSteps(steps, kCmdImportHpgl);
    AddFilesAnswer(steps, SamplesFolder() + "/formats/hpgl",
                   QStringLiteral("pic_programmer-F_Cu.plt"));
    ASSERT_EQ(steps.Run(), "");
    EXPECT_EQ(HighestUsedLayer(), 1);
    EXPECT_EQ(GetLayerName(1), "pic_programmer-F_Cu.plt");
    EXPECT_EQ(boxes, std::vector<std::string>{});
}

// A PDF page typed in File > Import > Adobe PDF Files... fills the next
// empty layer, named after the file, and the view shows it whole and large.
TEST_F(ImportMenuTest, APdfPageFillsTheNextEmptyLayerAndTheViewFitsIt) {
    KV_SKIP_WITHOUT_SAMPLES();
    Frame().Commands().UpdateEnablers();
    EXPECT_TRUE(Frame().Commands().Find(kCmdImportPdf)->isEnabled());
    UserSteps steps;
    AddImportChoiceSteps(steps, kCmdImportPdf);
    AddFilesAnswer(steps, SamplesFolder() + "/boards/allegro-2",
                   QStringLiteral("MINNOWMAX_REVA2_PUBLIC_TOPSIDE.pdf"));
    ASSERT_EQ(steps.Run(), "");
    EXPECT_EQ(HighestUsedLayer(), 1);
    EXPECT_EQ(GetLayerName(1), "MINNOWMAX_REVA2_PUBLIC_TOPSIDE.pdf");
    EXPECT_EQ(boxes, std::vector<std::string>{});
    const lRECT extent = GetLayerSetExtent(SingleLayerSet(1), true, true);
    const lRECT shown = view::TheView().visibleWindow;
    // The two checks bound the view from both sides. The extent must lie wholly inside the visible
    // window, and it must take more than half its width: in a view 1000 units wide it has to be
    // over 500.
    EXPECT_TRUE(extent.IsInside(shown))
        << shown.minx << " " << shown.miny << " " << shown.maxx << " " << shown.maxy;
    EXPECT_GT(extent.maxx - extent.minx, (shown.maxx - shown.minx) / 2) << "not lost in the view";
}

// File > Import > IPC-2581 File... on the three-step fixture: the step box
// lists the steps in file order. Escape there leaves the job as it was; the
// second step chosen with the keys comes in alone, its empty layers
// compacted away, and the view shows it.
TEST_F(ImportMenuTest, AnIpc2581FileImportsTheStepChosenInItsBox) {
    Frame().Commands().UpdateEnablers();
    ASSERT_TRUE(Frame().Commands().Find(kCmdImportIpc2581)->isEnabled());
    // Gives the step box only once it is the active modal dialog and on screen, so the keys are
    // not sent too early. It is looked up anew each time, as each pass of the loop has its own
    // box.
    const auto stepBox = [] {
        auto* box = dynamic_cast<QInputDialog*>(QApplication::activeModalWidget());
        return box != nullptr && IsExposed(box) ? box : nullptr;
    };
    // The cancelled pass comes first and on the same job: it must leave the job empty, or the
    // layers of the second pass would not be numbered from 1.
    for (const bool cancel : {true, false}) {
        QString title;
        QStringList listed;
        UserSteps steps;
        AddImportChoiceSteps(steps, kCmdImportIpc2581);
        // The file dialog steps are used directly, because AddFilesAnswer() would wait for all
        // windows to close while the step box is still open.
        AddFileDialogSteps(steps, QStringLiteral(KV_TEST_DATA_DIR "/ipc2581"),
                           QStringLiteral("three_steps.xml"))
            .Then(
                "the step box", [stepBox] { return stepBox() != nullptr; },
                [&] {
                    // Title and entries are copied while the box is open, since it is gone by the
                    // time the checks run.
                    title = stepBox()->windowTitle();
                    listed = stepBox()->comboBoxItems();
                    if (cancel) {
                        PressKey(Qt::Key_Escape);
                    } else {
                        // One Down goes from the first entry, "single", to the second, "board",
                        // and Return accepts it.
                        PressKey(Qt::Key_Down);
                        PressKey(Qt::Key_Return);
                    }
                })
            .Then("the import done", [] { return TopWindow() == nullptr; }, {});
        ASSERT_EQ(steps.Run(), "") << cancel;
        EXPECT_EQ(title, QStringLiteral("Pick Step to Import"));
        EXPECT_EQ(listed, (QStringList{"single", "board", "panel"}));
        if (cancel) {
            EXPECT_EQ(HighestUsedLayer(), 0);
            // A layer can have a name or other settings without any data, so the highest used
            // layer being 0 does not prove enough; the descriptors have to be at their defaults
            // too.
            for (int layer = 1; layer <= 4; ++layer) {
                EXPECT_TRUE(IsLayerDescriptorDefault(LayerDesc(layer), layer)) << layer;
            }
            // The second pass expects an empty list, so whatever the cancelled import reported is
            // dropped here.
            boxes.clear();
            continue;
        }
        EXPECT_EQ(boxes, std::vector<std::string>{});
        EXPECT_EQ(HighestUsedLayer(), 3);
        EXPECT_EQ(GetLayerName(1), "BOTTOM");
        EXPECT_EQ(GetLayerName(2), "Profile");
        EXPECT_EQ(GetLayerName(3), "Drill Through");
        EXPECT_TRUE(IsLayerDescriptorDefault(LayerDesc(4), 4));
        // The board's 20 x 10 mm outline lies within the view.
        const lRECT extent = GetLayerSetExtent(SingleLayerSet(2), true, true);
        const lRECT shown = view::TheView().visibleWindow;
        EXPECT_TRUE(extent.IsInside(shown))
            << shown.minx << " " << shown.miny << " " << shown.maxx << " " << shown.maxy;
        EXPECT_GT(extent.maxx - extent.minx, (shown.maxx - shown.minx) / 2) << "not lost";
    }
}

// A DPF file chosen through File > Import > Barco DPF Files... fills the
// next empty layer, named after the file.
TEST_F(ImportMenuTest, ADpfFileFillsTheNextEmptyLayer) {
    // Written in binary mode so that the \r\n line ends reach the file as they stand; text mode
    // would turn them into \r\r\n on Windows.
    std::ofstream(root + "/pads.dpf", std::ios::binary)
        << "U=INCH X0,1Y0,1\r\n;Output by a test\r\n;Fri Dec 18 00:00:00 2026\r\n"
           "A10=C,0.01\r\n F0,0 F1,1\r\nA100000=CONTOUR M0,2 D1,2 D1,3 D0,2\r\n";
    UserSteps steps;
    AddImportChoiceSteps(steps, kCmdImportDpf);
    AddFilesAnswer(steps, root, QStringLiteral("pads.dpf"));
    ASSERT_EQ(steps.Run(), "");
    EXPECT_EQ(HighestUsedLayer(), 1);
    EXPECT_EQ(GetLayerName(1), "pads.dpf");
    EXPECT_EQ(boxes, std::vector<std::string>{});
}

// A bitmap chosen through File > Import > Bitmap File... fills the next
// empty layer with its copper, centred on the origin.
TEST_F(ImportMenuTest, ABitmapFillsTheNextEmptyLayerWithItsCopper) {
    BMP_IMAGE image = MakeBmpImage(8, 4, 1);
    image.palette[1] = {255, 255, 255};
    // Sets one full row, y = 1, of an image 8 pixels wide and 4 high. The copper is thus 8 by 1,
    // and its extent differs clearly from that of the whole image.
    for (std::int32_t x = 0; x < 8; ++x) {
        SetBmpPixelIndex(image, x, 1, 1);
    }
    ASSERT_TRUE(WriteBitmapFile(root + "/logo.bmp", image, 254));
    UserSteps steps;
    AddImportChoiceSteps(steps, kCmdImportBitmap);
    AddFilesAnswer(steps, root, QStringLiteral("logo.bmp"));
    ASSERT_EQ(steps.Run(), "");
    EXPECT_EQ(HighestUsedLayer(), 1);
    EXPECT_EQ(boxes, std::vector<std::string>{});
    const lRECT extent = GetLayerSetExtent(SingleLayerSet(1), true, true);
    // The middle of an odd extent rounds to a unit.
    EXPECT_LE(std::abs(extent.minx + extent.maxx), 1);
    EXPECT_LE(std::abs(extent.miny + extent.maxy), 1);
    // The set row has a width to height ratio of 8 to 1, which passes the factor of 7. If the
    // whole 8 by 4 image counted, the ratio would be 2 to 1 and the check would fail.
    EXPECT_GT(extent.maxx - extent.minx, 7 * (extent.maxy - extent.miny));
}

// Only the job file is imported, merged from the current layer on; the
// Gerber and drill files chosen with it are named as not imported.
TEST_F(ImportMenuTest, AJobChosenWithOtherFilesIsMergedAloneAndTheOthersAreNamed) {
    KV_SKIP_WITHOUT_SAMPLES();
    const std::string folder =
        SampleCopies(root + "/mixed", {"chibi_2024-F.Cu.gbr", "chibi_2024.drl"});
    // The job file has data in its layer 1 only. Merged from layer 2 on, that layer arrives in
    // layer 2, so a highest used layer of 2 also shows that neither the Gerber nor the drill file
    // added one.
    WriteJobFile(folder + "/board.bin");
    SetCurrentLayer(2);
    UserSteps steps;
    AddImportChoiceSteps(steps, kCmdImportGerber);
    AddFilesAnswer(steps, folder,
                   QStringLiteral("\"chibi_2024-F.Cu.gbr\" \"board.bin\" \"chibi_2024.drl\""));
    ASSERT_EQ(steps.Run(), "");
    EXPECT_TRUE(LayerHasData(2));
    EXPECT_EQ(HighestUsedLayer(), 2);
    // All three names are looked for in the one box that says "not imported", so the message must
    // name the job file together with the files left out.
    const std::string box = BoxHolding("not imported");
    EXPECT_NE(box.find("board.bin"), std::string::npos) << box;
    EXPECT_NE(box.find("chibi_2024-F.Cu.gbr"), std::string::npos) << box;
    EXPECT_NE(box.find("chibi_2024.drl"), std::string::npos) << box;
}

// The extension is in capitals, so guessing the type must not depend on its case. The three Gerber
// files in the archive fill layers 1 to 3 of the empty job.
TEST_F(ImportMenuTest, GuessAndImportOnACapitalZipImportsTheArchive) {
    KV_SKIP_WITHOUT_SAMPLES();
    const std::string folder = SampleCopies(
        root + "/zipped", std::vector<std::string>(std::begin(kChibiFiles), std::end(kChibiFiles)));
    // The archive is written beside the zipped folder and not in it, so it cannot become part of
    // its own contents.
    ASSERT_TRUE(ZipFolder(folder, root + "/X.ZIP"));
    UserSteps steps;
    AddImportChoiceSteps(steps, kCmdImportGuessed);
    AddFilesAnswer(steps, root, QStringLiteral("X.ZIP"));
    ASSERT_EQ(steps.Run(), "");
    EXPECT_TRUE(LayersWithData(1, 3));
    EXPECT_EQ(HighestUsedLayer(), 3);
}

// With data in layers 1-4 and layer 2 current the job starts at layer 6: 5
// is the first after the data, and 6 is empty too. The Gerber job file
// chosen stands for the job file of its name.
TEST_F(ImportMenuTest, TheJobImportOfAGbrjobReadsTheBinBesideItAfterTheData) {
    KV_SKIP_WITHOUT_SAMPLES();
    const std::string folder = root + "/job";
    fs::create_directories(folder);
    WriteJobFile(folder + "/board.bin");
    // This file holds an empty object and so describes no layers; the data can only come from
    // board.bin, which has the same name in the same folder.
    std::ofstream(folder + "/board.gbrjob") << "{}\n";
    // The same outline is read into each of the layers 1 to 4, to give the job data up to layer 4.
    for (int layer = 1; layer <= 4; ++layer) {
        ASSERT_TRUE(ImportFileAsKind(CurrentJob(), ImportKind::kGerber,
                                     {.path = ChibiPath(kChibiFiles[1]), .targetLayer = layer},
                                     true));
    }
    // The current layer lies in the middle of the data on purpose: the start has to come from
    // where the data ends, not from layer 2.
    SetCurrentLayer(2);
    UserSteps steps;
    AddImportChoiceSteps(steps, kCmdImportJob);
    AddFilesAnswer(steps, folder, QStringLiteral("board.gbrjob"));
    ASSERT_EQ(steps.Run(), "");
    EXPECT_EQ(ImportContext().layersStartAt, 6);
    EXPECT_FALSE(LayerHasData(5));
    // The job's only filled layer, number 1 in its file, comes in as layer 6. That makes 6 the
    // highest used layer and leaves 5 as a gap.
    EXPECT_TRUE(LayerHasData(6));
    EXPECT_EQ(HighestUsedLayer(), 6);
}

// Three runs on one job, each building on the one before: with no named layer there is an error,
// with a full path in layer 1 the file is read without a question, and with a plain name added in
// layer 2 the base folder is asked for.
TEST_F(ImportMenuTest, LayerNamesNeedANamedVisibleLayerAndAskForTheFolderOfPlainNamesOnly) {
    KV_SKIP_WITHOUT_SAMPLES();
    FrameOptions().fromLayersUsesCurrentDirectory = true;
    UserSteps none;
    AddImportChoiceSteps(none, kCmdImportFromLayerNames);
    none.Then("the error answered", [this] { return !boxes.empty(); }, {});
    ASSERT_EQ(none.Run(), "");
    EXPECT_NE(boxes.front().find("There are no named and visible layers.\nNames can be entered "
                                 "in the Layers Table dialog."),
              std::string::npos)
        << boxes.front();

    // Sets both things the error message asks for, a name and visibility. The visible bit is added
    // with |=, so the layer's other state bits stay as they are.
    const auto nameLayer = [](int layer, const std::string& name) {
        LYDESC& desc = WritableLayerDesc(layer);
        desc.name = name;
        desc.cfg.state |= kLayerVisible;
    };
    nameLayer(1, ChibiPath(kChibiFiles[0]));
    UserSteps fullPaths;
    AddImportChoiceSteps(fullPaths, kCmdImportFromLayerNames);
    fullPaths.Then(
        "read without a question", [] { return LayerHasData(1); },
        [] { EXPECT_EQ(TopWindow(), nullptr); });
    ASSERT_EQ(fullPaths.Run(), "");

    // This name has no folder, unlike the one in layer 1, which keeps its full path. One plain
    // name among them is enough to bring up the folder question.
    nameLayer(2, kChibiFiles[2]);
    const QString samples = QString::fromStdString(SampleBoardPath("kicad-older"));
    UserSteps plainName;
    AddImportChoiceSteps(plainName, kCmdImportFromLayerNames);
    plainName
        .Then(
            "the base folder typed",
            [] { return dynamic_cast<CSelectFolderDialog*>(TopWindow()) != nullptr; },
            [samples] {
                auto* dialog = dynamic_cast<CSelectFolderDialog*>(TopWindow());
                EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Select Base Folder for Files"));
                // The field already holds a starting folder. Ctrl+A selects it, so the typed path
                // replaces it and is not added to it.
                ClickOn(*dialog->findChild<QLineEdit*>("folderEdit"));
                PressKey(Qt::Key_A, Qt::ControlModifier);
                Type(samples);
            })
        .Then(
            "Enter",
            [samples] {
                // The active modal widget is asked for here, not the top window, as typing a path
                // can open the completer's popup above the dialog. Enter waits until the field
                // holds the whole path.
                auto* dialog =
                    dynamic_cast<CSelectFolderDialog*>(QApplication::activeModalWidget());
                return dialog != nullptr &&
                       dialog->findChild<QLineEdit*>("folderEdit")->text() == samples;
            },
            [] {
                // The popup is closed first so that Return goes to the dialog and not to the list
                // of completions.
                CloseCompleterPopup();
                PressKey(Qt::Key_Return);
            })
        .Then("both layers read", [] { return TopWindow() == nullptr && LayerHasData(2); }, {});
    ASSERT_EQ(plainName.Run(), "");
    EXPECT_TRUE(LayerHasData(1));
    // rfind() with position 0 can match only at the start, so this tests the beginning of the
    // status text and leaves what follows the bracket open.
    EXPECT_EQ(StatusText().rfind("Imported from layer names (", 0), 0U) << StatusText();
}

// Files In Directory asks for the folder, starting on the one the last
// folder import took. An import stopped at an unknown file leaves the job's
// name and that folder as they were; Escape imports nothing.
TEST_F(ImportMenuTest, FilesInDirectoryImportsTheFolderChosenAndAStoppedOneChangesNothing) {
    // The fixture's own watch on message boxes is held during this test, so that the box about the
    // unknown file stays open for the step that clicks No. It is started again at the end.
    boxWatch.stop();
    const std::string data = KV_TEST_DATA_DIR "/folder_unread/";
    const std::string stopped = root + "/stopped";
    const std::string chosen = root + "/chosen";
    // The leading 0 sorts this unknown file before top.gbr. The import is stopped there, which
    // agrees with the 0 layers expected in this case.
    Write("stopped/0notes.txt", "nothing to see\n");
    fs::copy_file(data + "top.gbr", stopped + "/top.gbr");
    fs::create_directories(chosen);
    fs::copy_file(data + "top.gbr", chosen + "/top.gbr");
    fs::copy_file(data + "bottom.gbr", chosen + "/bottom.gbr");
    // The remembered folder is kept with a slash at its end, while the dialog's absolutePath() has
    // none; that is why startsIn below is compared without it.
    ImportContext().rememberedFolder = root + "/";
    const QString title = Frame().windowTitle();

    struct Case {
        // Empty: Escape in the folder dialog.
        std::string folder;
        // The folder the dialog must show when it opens, that is, the one remembered from the
        // cases before.
        std::string startsIn;
        // The highest used layer after the case; the job is not emptied between cases, so it
        // counts what earlier ones imported.
        int layers;
        // Whether the job bears the chosen folder's name after the case. It holds for the Escape
        // case too, because the import before it gave that name.
        bool named;
    };
    // The order is part of the test. The stopped import must not change the remembered folder, so
    // the second case still starts in root; that one succeeds, so the third starts in chosen and,
    // ended with Escape, keeps the 2 layers.
    const Case cases[] = {
        {stopped, root, 0, false},
        {chosen, root, 2, true},
        {{}, chosen, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        std::string startedIn;
        std::vector<std::string> seen;
        UserSteps steps;
        AddImportChoiceSteps(steps, kCmdImportFolder);
        const auto picker = [] { return dynamic_cast<CSelectFolderDialog*>(TopWindow()); };
        steps.Then(
            "the folder dialog", [picker] { return picker() != nullptr; },
            [&, picker] {
                EXPECT_EQ(picker()->windowTitle(), QStringLiteral("Import Files In Directory"));
                // Read before anything is typed, as this must be the folder the dialog opened on.
                startedIn = picker()->directory().absolutePath().toStdString();
                if (c.folder.empty()) {
                    PressKey(Qt::Key_Escape);
                    return;
                }
                ClickOn(*picker()->findChild<QLineEdit*>("folderEdit"));
                PressKey(Qt::Key_A, Qt::ControlModifier);
                Type(QString::fromStdString(c.folder));
            });
        if (!c.folder.empty()) {
            steps.Then(
                "Enter",
                [picker, &c] {
                    return picker() != nullptr &&
                           picker()->findChild<QLineEdit*>("folderEdit")->text().toStdString() ==
                               c.folder;
                },
                [] {
                    CloseCompleterPopup();
                    PressKey(Qt::Key_Return);
                });
        }
        // Only this folder holds a file of unknown type, so only here is a box expected. In the
        // other cases an unexpected box would keep the last step from ending.
        if (c.folder == stopped) {
            steps.Then(
                "No to the unknown file",
                [] { return qobject_cast<QMessageBox*>(TopWindow()) != nullptr; },
                [&seen] {
                    auto* box = qobject_cast<QMessageBox*>(TopWindow());
                    seen.push_back(box->text().toStdString());
                    ClickOn(*box->button(QMessageBox::No));
                });
        }
        steps.Then("done", [] { return TopWindow() == nullptr; }, {});
        ASSERT_EQ(steps.Run(), "");
        // Lets events that are still queued run, so the status text and layers are read only after
        // the import's last effects.
        RunQueuedEvents();
        EXPECT_EQ(startedIn, c.startsIn);
        EXPECT_EQ(HighestUsedLayer(), c.layers);
        if (c.named) {
            // The title may follow a little later than the import itself, so it is waited for and
            // not read just once.
            EXPECT_TRUE(RunEventsUntil([this] {
                return Frame().windowTitle().startsWith(QStringLiteral("chosen"));
            })) << Frame().windowTitle().toStdString();
            EXPECT_EQ(ImportContext().rememberedFolder, chosen + "/");
        } else {
            // Exactly one question was asked: after No the import stops and does not go on to the
            // next file.
            EXPECT_EQ(seen.size(), 1U);
            EXPECT_EQ(StatusText(), "Aborted");
            EXPECT_EQ(Frame().windowTitle(), title);
            EXPECT_EQ(ImportContext().rememberedFolder, root + "/");
        }
    }
    // The files are taken in order of name, so bottom.gbr gets layer 1 and top.gbr layer 2.
    EXPECT_EQ(LayerDesc(1).name, "bottom.gbr");
    boxWatch.start(0);
}

// The calls share one job, so each import has to find room after the last: the folder fills layers
// 1 to 3, the archive 4 to 6, and the two guessed imports are told their layers, 10 and 11.
TEST_F(ImportMenuTest, TheAutomationImportsFoldersArchivesAndGuessedFiles) {
    KV_SKIP_WITHOUT_SAMPLES();
    const std::string folder = SampleCopies(
        root + "/three", std::vector<std::string>(std::begin(kChibiFiles), std::end(kChibiFiles)));
    // The folder is passed as a Directory= setting inside a text argument. The reply is the list
    // of imported names, separated by a comma and a space, in layer order.
    EXPECT_EQ(Call("ImportDirectory", {"Directory=" + folder}).ToText(),
              std::string(kChibiFiles[0]) + ", " + kChibiFiles[1] + ", " + kChibiFiles[2]);
    EXPECT_EQ(HighestUsedLayer(), 3);

    ASSERT_TRUE(ZipFolder(folder, root + "/three.zip"));
    EXPECT_TRUE(Call("ImportZip", {root + "/three.zip"}).ToBool());
    EXPECT_EQ(HighestUsedLayer(), 6);

    const std::string gerber = ChibiPath(kChibiFiles[1]);
    EXPECT_TRUE(Call("ImportGuess", {gerber, 10}).ToBool());
    EXPECT_TRUE(Call("ImportGuessEx", {gerber, 11, std::string()}).ToBool());
    EXPECT_TRUE(LayerHasData(10));
    // The same file went into both layers, so equal counts show that the two methods read it alike
    // without fixing the numbers. The line above rules out that both are equal only because they
    // are empty.
    EXPECT_EQ(GetLayerKindCounts(10, false), GetLayerKindCounts(11, false));
}

// While a macro is recorded, the HPGL options set from File > Import > HPGL
// Files... are recorded as the options' statement.
TEST_F(ImportMenuTest, HpglOptionsSetInTheImportDialogAreRecorded) {
    KV_SKIP_WITHOUT_SAMPLES();
    // Both values show up in the recorded statement: the 101 comes back as DCode=101, and the
    // flags give its True and False entries.
    CamSettings().Set(settings::kHpglPenScale, 101);
    CamSettings().Set(settings::kHpglImportFlags, std::uint8_t{0x1A});
    TheMacroRecorder().ToggleRecording(kMacroObjectName, kMacroProgId);
    UserSteps steps;
    AddHpglOptionSteps(steps);
    ASSERT_EQ(steps.Run(), "");
    // Ticking the box added the lowest bit only: 0x1A with 0x01 set is 0x1B. The other options
    // keep the values set above.
    EXPECT_EQ(CamSettings().Get(settings::kHpglImportFlags), 0x1B);
    EXPECT_TRUE(LayerHasData(1));
    const std::vector<std::string> statements = RecordedStatementTexts();
    ASSERT_FALSE(statements.empty());
    // The options' statement must come first, before the one for the import, so that a replay
    // reads the plot with these options already set.
    EXPECT_EQ(statements.front(),
              "ImportHPGLOptions=\"DCode=101, Auto-Select text D Code=True, Ignore IP "
              "commands=True, Isotropic scaling=True, Ignore Polygon Fills=False, Zero-length "
              "Draws=Ignore\"");
    EXPECT_EQ(boxes, std::vector<std::string>{});
}

// While recording from the Macro menu: the grid switched on from the View
// menu, a layer renamed through its dialog to a name holding a double quote,
// another given a name with a line break as a file's name comes in, HPGL
// options set in the import dialog and a plot imported, and a two-line text
// added with the Insert bar's tool. The kept macro, run from the Macro menu
// on the board opened again after File/New with the grid off, gives the same
// settings bytes, layer names and job file.
TEST_F(ImportMenuTest, ARecordedMacroReplaysSettingsNamesImportAndTextOnTheReopenedBoard) {
    KV_SKIP_WITHOUT_SAMPLES();
    static const bool installed = (InstallTextCommands(), true);
    (void)installed;
    // Provides the font for the text added below. It is declared at the top so that it is still
    // there when the macro adds the text a second time.
    TEST_FONT_FOLDER fonts;
    fonts.Write("hroman", StandardFont(kTestGlyphs));
    // The sample folder's README is an unknown file the open asks about.
    ASSERT_TRUE(OpenDocumentFile(SampleBoardPath("kicad-older"), false));
    boxes.clear();
    const bool gridShown = view::ViewOption(view::kGridShown);
    Choose(kCmdMacroRecord);
    Choose(kCmdDisplayGrid);
    // The menu item toggles the grid, so the test first makes sure that it did change; otherwise
    // the replay would have nothing to restore.
    ASSERT_NE(view::ViewOption(view::kGridShown), gridShown);
    // No menu item opens the dialog yet: it is opened as its command would,
    // then filled in with the keyboard.
    UserSteps steps;
    steps
        .Then(
            "the dialog", [] { return TopWindow() == nullptr; },
            [this] {
                // exec() does not return until the dialog is closed, so this step is still running
                // while the next one finds the dialog, types the name and presses Return.
                CLayerNameDlg dialog(2, &Frame());
                dialog.exec();
            })
        .Then(
            "the new name and Enter",
            [] { return dynamic_cast<CLayerNameDlg*>(TopWindow()) != nullptr; },
            [] {
                PressKey(Qt::Key_A, Qt::ControlModifier);
                Type(QStringLiteral("re\"named"));
                PressKey(Qt::Key_Return);
            });
    ASSERT_EQ(steps.Run(), "");
    const std::string renamed = "re\"named";
    ASSERT_EQ(std::string(LayerDesc(2).name), renamed);
    // The plot goes into the current layer: an empty one.
    const int plotted = HighestUsedLayer() + 1;
    LayerPickerService().MakeLayerCurrent(plotted);
    UserSteps hpgl;
    AddHpglOptionSteps(hpgl);
    ASSERT_EQ(hpgl.Run(), "");
    ASSERT_TRUE(LayerHasData(plotted));
    // The dialog's one-line edit takes no line break: such a name comes from
    // a file, and its statement is recorded as every rename records it.
    const std::string broken = "A\r\nB";
    // The name is assigned before the statement is recorded, because the recording call passes
    // only the layer's number and not its text.
    AssignLayerNameText(WritableLayerDesc(3), broken);
    FileService().RecordMacroStatementCode(kMacroLayerName, {3});

    view::SetCrosshairFollowsMouseOption(true);
    QWidget* addText = ToolBarButton(BarId::kInsert, static_cast<int>(view::kToolAddText));
    ASSERT_NE(addText, nullptr);
    UserSteps text;
    text.Then(
            "the button", [] { return true; }, [addText] { ClickOn(*addText); })
        .Then(
            "two lines and Enter",
            [] { return TopWindow() != nullptr && TopWindow()->windowTitle() == "Add Text"; },
            [] {
                // Ctrl+Return starts a new line in the text, while Return alone closes the dialog.
                // The two lines are recorded as "AB" & vbCrLf & "BA".
                Type(QStringLiteral("AB"));
                PressKey(Qt::Key_Return, Qt::ControlModifier);
                Type(QStringLiteral("BA"));
                PressKey(Qt::Key_Return);
            })
        .Then("the dialog closed", [] { return TopWindow() == nullptr; }, {});
    ASSERT_EQ(text.Run(), "");
    // Gives the view a known window, in which the point clicked next, 200'000 by 100'000, is sure
    // to be visible. The repaint makes the new view take effect before the click.
    view::ZoomToRect(view::TheView(), {0, 0, 1'000'000, 500'000}, 0, false);
    Frame().View().viewport()->repaint();
    ClickViewAt({200'000, 100'000});
    // The tool state and the crosshair option are put back before the settings bytes are taken
    // further down.
    view::Tools() = {};
    view::SetCrosshairFollowsMouseOption(false);
    Choose(kCmdMacroRecord);

    const std::string& macro = TheMacroRecorder().text;
    // Some pieces are cut short, so the grid's value, the HPGL options and the text's position are
    // left open. In a Basic string a double quote is written twice, so re"named appears as
    // re""named. The name with the line break is not looked for here; the replay checks it on
    // layer 3.
    for (const char* statement :
         {"\tCAM.Grid=", "\tCAM.LayerName(2)=\"re\"\"named\"\r\n",
          "\tCAM.ImportHPGLOptions=\"DCode=", "\tCAM.AddToFileList( \"\" )\r\n",
          "\tCAM.Import( \"HPGL\" )\r\n", "\tCAM.InsertText( \"AB\" & vbCrLf & \"BA\", "}) {
        EXPECT_NE(macro.find(statement), std::string::npos) << statement << "\n" << macro;
    }
    // The bytes are copied into a vector, so the recorded state stays as it is while the settings
    // change underneath.
    const auto image = [] {
        const auto bytes = CamSettings().Image();
        return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
    };
    // Saves the job under its own name for each call and returns the file's bytes, read in binary
    // mode so that nothing is converted on the way.
    const auto jobFile = [this](const char* name) {
        const std::string path = root + "/" + name + ".job";
        EXPECT_TRUE(SaveJobFileAll(CurrentJob(), path));
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::vector<std::uint8_t> recorded = image();
    const std::string recordedJob = jobFile("recorded");

    EXPECT_EQ(boxes, std::vector<std::string>{});

    // Toggles the grid back, so that the settings differ from the recorded ones and only the macro
    // can make them equal again.
    Choose(kCmdDisplayGrid);
    Choose(kCmdFileNew);
    ASSERT_TRUE(OpenDocumentFile(SampleBoardPath("kicad-older"), false));
    boxes.clear();
    // These three checks make sure that name, layer and settings really are back to their earlier
    // state. Without them the comparisons after the run could pass even if the macro did nothing.
    ASSERT_NE(std::string(LayerDesc(2).name), renamed);
    ASSERT_FALSE(LayerHasData(plotted));
    ASSERT_NE(image(), recorded);
    Choose(kCmdMacroRun);
    // The plot's data appears before the macro is through, as the text is added after the import.
    // So the first wait is followed by one for the macro's end.
    ASSERT_TRUE(RunEventsUntil([plotted] { return LayerHasData(plotted); }, 10'000));
    ASSERT_TRUE(RunEventsUntil([] { return !TheBasicHost()->IsMacroActive(); }, 10'000));
    RunQueuedEvents();
    EXPECT_EQ(TheMacroRecorder().State(), MacroRecorderState::Kept);
    EXPECT_EQ(image(), recorded);
    EXPECT_EQ(std::string(LayerDesc(2).name), renamed);
    EXPECT_EQ(std::string(LayerDesc(3).name), broken);
    // Compared inside EXPECT_TRUE, so a difference does not print two whole binary files to the
    // log.
    EXPECT_TRUE(jobFile("replayed") == recordedJob);
    EXPECT_EQ(boxes, std::vector<std::string>{});
}

// The statement is recorded before the file is tried, so that a macro
// replays a failed import too.
TEST_F(ImportMenuTest, ImportNetlistRecordsItsIndexBeforeItFails) {
    TheMacroRecorder().ToggleRecording(kMacroObjectName, kMacroProgId);
    const std::string path = root + "/nets.ipc";
    // An unknown record code.
    std::ofstream(path) << "123\n";
    // Both calls fail, yet both must be recorded with their arguments as given. The flags come out
    // in Basic's spelling, True and False.
    EXPECT_FALSE(Call("ImportNetlist", {path, 0}).ToBool());
    EXPECT_FALSE(Call("ImportGDS_TXTEx", {path, 3, true, false}).ToBool());
    EXPECT_EQ(RecordedStatementTexts(),
              (std::vector<std::string>{"ImportNetlist( \"" + path + "\", 0 )",
                                        "ImportGDS_TXTEx( \"" + path + "\", 3, True, False )"}));
    // BoxHolding() returns an empty text when no box matches, so this says that the user was told
    // what is wrong with the file.
    EXPECT_NE(BoxHolding("Could not find: UNITS"), "");
}

// The save dialog's options button runs the handler with the dialog; the
// check box is there only when asked for.
TEST_F(ImportMenuTest, TheSaveDialogWithOptionsRunsItsHandler) {
    // Counts over both dialogs of the loop: one click in each gives 2.
    int runs = 0;
    for (const bool keep : {false, true}) {
        CFileSaveWOptionsDialog dialog(
            {.title = "Save Environment",
             .optionsText = QStringLiteral("O&ptions"),
             .defaultExtension = "env",
             .fileName = "board.env",
             .filter = "Env Files (*.env)|*.env||",
             .okText = "&Save",
             .keepCheckBox = keep},
            [&runs](CFileSaveWOptionsDialog&) { ++runs; }, &Frame());
        // Opened with show() and not exec(), so control returns to the test, which can click the
        // button and look at the dialog while it is open.
        dialog.show();
        ASSERT_TRUE(RunEventsUntil([&] { return dialog.windowHandle()->isExposed(); }));
        auto* options = dialog.findChild<QPushButton*>("options");
        ASSERT_NE(options, nullptr);
        EXPECT_EQ(options->text(), QStringLiteral("O&ptions"));
        ClickOn(*options);
        // Without keepCheckBox there is no check box at all and the pointer is null, so a caller
        // has to test it before use.
        EXPECT_EQ(dialog.CheckBox() != nullptr, keep);
        dialog.reject();
    }
    EXPECT_EQ(runs, 2);
}

} // namespace
} // namespace kv
