/*
 * Runs imports from file to board and checks which layer receives the data, what the status line
 * says and what is left after a failure. Most tests go through RunImport or ImportFileAsKind with
 * fake readers; a few call the region and layer functions directly to reach a single step. The
 * import context carries kind, format and pending state between these calls, so a test sets it
 * before starting. Tests with their own reader clear the fixture's readers first, because a
 * closing scope puts back the reader it replaced.
 */
#include "board/job.hpp"
#include "board/store/board_database.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/messages.hpp"
#include "import_fixture.hpp"
#include "io/import/import_layers.hpp"
#include "io/import/import_readers.hpp"
#include "io/import/import_request.hpp"
#include "io/import/import_workspace.hpp"
#include "io/open/open_file.hpp"
#include "io/open/pdf_pages.hpp"

#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace kv {

namespace {

const char* const kGerberText = "%FSLAX24Y24*%\n%MOIN*%\nX0Y0D03*\nM02*\n";

class ImportRunTest : public ImportTest {};

// Scopes work as a stack: the inner reader answers while its block lasts, and closing the block
// brings the outer one back. The fixture relies on this to leave no fake behind.
TEST(ImportReaderScopeTest, NestedScopesPutBackTheReaderTheyReplaced) {
    std::string used;
    const auto reader = [&used](const char* name) {
        return [&used, name](const ImportRequest&) {
            used = name;
            return true;
        };
    };
    const ImportReaderScope outer(ImportKind::kHpgl, reader("outer"));
    {
        const ImportReaderScope inner(ImportKind::kHpgl, reader("inner"));
        // An empty buffer stands in for file contents, since these readers just record their name.
        ImportRequest request{.bytes = std::make_shared<const FILE_BYTES>()};
        ASSERT_TRUE(ReadWithImportReader(ImportKind::kHpgl, request));
        EXPECT_EQ(used, "inner");
    }
    ImportRequest request{.bytes = std::make_shared<const FILE_BYTES>()};
    ASSERT_TRUE(ReadWithImportReader(ImportKind::kHpgl, request));
    EXPECT_EQ(used, "outer");
}

TEST_F(ImportRunTest, ALayerSetReadsEachNamedFileOnce) {
    // Layers 3 and 4 name one file: it is read once, into layer 3.
    const std::string paths[] = {Write("top.gbr", kGerberText), Write("bot.gbr", kGerberText),
                                 Write("drill.gbr", kGerberText)};
    SET_OF_SMALL_INTS layers;
    for (int layer = 1; layer <= 4; ++layer) {
        // min(layer, 3) - 1 gives indexes 0, 1, 2 and 2, so layers 3 and 4 share drill.gbr.
        WritableLayerDesc(layer).name = paths[std::min(layer, 3) - 1];
        layers.Set(layer, true);
    }
    // The layer names are complete paths here, and this flag has them used as they stand.
    ImportContext().format.flags |= kImportNamesAsTheyStand;
    ASSERT_TRUE(RunImport(CurrentJob(), {.layers = &layers}));
    EXPECT_EQ(StatusText(), "3 files imported");
    ASSERT_EQ(calls.size(), 3U);
    EXPECT_EQ(calls[2], "reader 0 " + paths[2]);
    for (int layer = 1; layer <= 3; ++layer) {
        EXPECT_TRUE(LayerHasData(layer)) << layer;
    }
    EXPECT_FALSE(LayerHasData(4));
    EXPECT_EQ(LayerDesc(1).name, paths[0]);
}

TEST_F(ImportRunTest, OneFileReportsItsNameAndItsWarnings) {
    const std::string path = Write("one.gbr", kGerberText);
    ASSERT_TRUE(RunImport(CurrentJob(), {.path = path}));
    EXPECT_EQ(StatusText(), "Imported " + path);
    // The second run goes into the same job, which already holds the first flash, and its status
    // gains the suffix.
    ASSERT_TRUE(RunImport(CurrentJob(), {.path = path}));
    EXPECT_EQ(StatusText(), "Imported " + path + " (with warnings)");
}

TEST_F(ImportRunTest, DataAfterM02GoesToTheNextLayer) {
    // Cleared before the new scope opens: destroying the fixture's scope later would put back an
    // older reader over this one.
    readers.clear();
    const ImportReaderScope twoImages(ImportKind::kGerber, [](const ImportRequest&) {
        AddImportedFlash({0, 0});
        // True tells the reader to stop at M02. On false it reads on, and the sink decides where
        // the second flash lands.
        if (GerberM02Callback()) {
            return true;
        }
        AddImportedFlash({10, 10});
        return true;
    });
    // Setting 0 moves the second image to layer 2, 1 keeps both flashes on layer 1, and 2 ends the
    // file after the first flash.
    const struct {
        std::int32_t dataAfterM02;
        std::vector<int> flashesPerLayer;
    } rows[] = {
        {0, {1, 1}},
        {1, {2, 0}},
        {2, {1, 0}},
    };
    const std::string path = Write("two.gbr", kGerberText);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.dataAfterM02);
        // A job for each row keeps the flash counts of one row out of the next.
        const JobScope fresh;
        CamSettings().Set(settings::kDataAfterM02, row.dataAfterM02);
        ASSERT_TRUE(ImportFileAsKind(CurrentJob(), ImportKind::kGerber, {.path = path}, false));
        EXPECT_EQ(Board().layerKindCounts[1][kFlash],
                  static_cast<std::uint32_t>(row.flashesPerLayer[0]));
        EXPECT_EQ(Board().layerKindCounts[2][kFlash],
                  static_cast<std::uint32_t>(row.flashesPerLayer[1]));
    }
}

TEST_F(ImportRunTest, AReaderFailureStopsTheRunAndKeepsWhatWasRead) {
    const std::string paths[] = {Write("a.gbr", kGerberText), Write("b.gbr", kGerberText),
                                 Write("c.gbr", kGerberText)};
    SET_OF_SMALL_INTS layers;
    for (int layer = 1; layer <= 3; ++layer) {
        WritableLayerDesc(layer).name = paths[layer - 1];
        layers.Set(layer, true);
    }
    ImportContext().format.flags |= kImportNamesAsTheyStand;
    readers.clear();
    int read = 0;
    const ImportReaderScope failsSecond(ImportKind::kGerber, [&read](const ImportRequest&) {
        AddImportedFlash({0, 0});
        // The flash is filed before the result is returned, so the failing second file still
        // leaves data on layer 2. The third is not read, which the count of 2 confirms.
        return ++read != 2;
    });
    EXPECT_FALSE(RunImport(CurrentJob(), {.layers = &layers}));
    EXPECT_EQ(read, 2);
    EXPECT_TRUE(LayerHasData(1));
    EXPECT_TRUE(LayerHasData(2));
    EXPECT_FALSE(LayerHasData(3));
    EXPECT_EQ(StatusText(), "Aborted");
}

// The reader returns false without opening a region, so the layer description, compared as a
// whole, must equal the copy taken beforehand.
TEST_F(ImportRunTest, AFileThatFailsBeforeFilingLeavesItsLayerAsItWas) {
    const LYDESC before = LayerDesc(1);
    readers.clear();
    const ImportReaderScope fails(ImportKind::kDrillRout,
                                  [](const ImportRequest&) { return false; });
    EXPECT_FALSE(ImportFileAsKind(CurrentJob(), ImportKind::kDrillRout,
                                  {.path = Write("h.drl", "T1\nX1Y1\nM30\n")}, false));
    EXPECT_EQ(LayerDesc(1), before);
}

// The fixture has a whole-file importer for GDS text but no reader of that kind. RunImport needs a
// reader and therefore fails.
TEST_F(ImportRunTest, AnEntryOfAnUnknownKindGivesError97) {
    const std::string path = Write("n.ipc", "P  JOB\n");
    SetCurrentImportKind(ImportKind::kGdsText);
    EXPECT_FALSE(RunImport(CurrentJob(), {.path = path}));
    EXPECT_EQ(LastErrorNumber(), kErrUnknownFileKind);
}

TEST_F(ImportRunTest, PdfPagesAreNotAvailableYet) {
    const std::string path = Write("p.pdf", "%PDF-1.4\n");
    SetCurrentImportKind(ImportKind::kPdf);
    EXPECT_FALSE(RunImport(CurrentJob(), {.path = path}));
    EXPECT_THAT(TakeBoxes(),
                ::testing::ElementsAre(::testing::HasSubstr("PDF pages is not available yet")));
}

// Each page that translates is read as Gerber data from its own temporary
// file, which goes when the page is read; a page that does not translate is
// skipped.
TEST_F(ImportRunTest, APdfPageThatDoesNotTranslateIsSkipped) {
    const std::string path = Write("p.pdf", "%PDF-1.4\n");
    std::vector<std::string> targets;
    // The translator is shared state, so the old one is kept and put back at the end.
    const PDF_TRANSLATOR previous = SetPdfTranslator(
        {.pageCount = [](const std::string&) { return 3; },
         .translatePage =
             [&targets, &path](const std::string& pdf, const std::string& target, int page) {
                 EXPECT_EQ(pdf, path);
                 targets.push_back(target);
                 std::ofstream(target) << kGerberText;
                 // Pages count from 0, so this fails the middle of three. Its file has been
                 // written by then and must be deleted all the same, as the loop over targets
                 // checks.
                 return page != 1;
             }});
    EXPECT_TRUE(PdfTranslatorAvailable());
    SetCurrentImportKind(ImportKind::kPdf);
    EXPECT_TRUE(RunImport(CurrentJob(), {.path = path}));
    ASSERT_EQ(targets.size(), 3U);
    EXPECT_EQ(calls,
              (std::vector<std::string>{"reader 0 " + targets[0], "reader 0 " + targets[2]}));
    for (const std::string& target : targets) {
        EXPECT_FALSE(std::filesystem::exists(target)) << target;
    }
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{});

    // When no page translates, nothing reaches a reader and the run as a whole fails.
    SetPdfTranslator(
        {.pageCount = [](const std::string&) { return 2; },
         .translatePage = [](const std::string&, const std::string&, int) { return false; }});
    calls.clear();
    EXPECT_FALSE(RunImport(CurrentJob(), {.path = path}));
    EXPECT_TRUE(calls.empty());
    SetPdfTranslator(previous);
    EXPECT_FALSE(PdfTranslatorAvailable());
}

TEST_F(ImportRunTest, AnAdvancePast255FailsTheEntry) {
    SetCurrentLayer(255);
    // No run is under way here, so the import state is prepared by hand before flashes are filed
    // directly.
    ResetImportState(kLayerPrepared);
    AddImportedFlash({0, 0});
    // The request itself changes no layer; the move is due at the next flash. That would need
    // layer 256, so the second AddImportedFlash throws and the target stays 255.
    RequestNewImportLayer();
    EXPECT_THROW(AddImportedFlash({1, 1}), QXT_EXCEPTION);
    EXPECT_EQ(LastErrorNumber(), kErrInvalidLayerNumber);
    EXPECT_EQ(CurrentImportTargetLayer(), 255);
}

TEST_F(ImportRunTest, TheLnNameNamesTheLayerAtTheNextRegion) {
    ImportContext().format.flags |= kImportLayerNameFromLN;
    ResetImportState(kLayerPrepared);
    // The name waits in the context until a region opens, then passes to that region's layer and
    // is emptied, so a later layer does not get it too.
    ImportContext().pendingLayerName = "Copper top";
    AddImportedFlash({0, 0});
    EXPECT_EQ(LayerDesc(1).name, "Copper top");
    EXPECT_TRUE(ImportContext().pendingLayerName.empty());
}

TEST_F(ImportRunTest, TheWorkspaceHandsOutFreeToolsOncePerKey) {
    IMPORT_WORKSPACE tools;
    // A second workspace cannot be made while one is alive.
    EXPECT_THROW(IMPORT_WORKSPACE{}, QXT_EXCEPTION);
    EXPECT_EQ(tools.TakeToolForDCode({10, 0}, 10), 1);
    EXPECT_EQ(tools.TakeToolForDCode({11, 0}, 11), 2);
    EXPECT_EQ(tools.TakeToolForDCode({10, 0}, 10), 1);
    // Keys 10 and 11 hold tools 1 and 2, and a repeated key gets its old tool back. These 253
    // further keys bring the total to 255, so key 300 finds none free.
    for (int dcode = 12; dcode <= 264; ++dcode) {
        tools.TakeToolForDCode({dcode, 0}, dcode);
    }
    // Caught by hand rather than with EXPECT_THROW, because the message text is checked as well.
    try {
        tools.TakeToolForDCode({300, 0}, 300);
        ADD_FAILURE() << "no exception";
    } catch (const QXT_EXCEPTION& e) {
        EXPECT_EQ(e.Text(), "No tool numbers available for D Code #300");
    }
}

// The map starts with each tested index standing for itself, and the offset is added up to the
// cap: 0 becomes 10, 245 just reaches 255, and 255 stays there instead of becoming 265.
TEST(ImportLayerMap, OffsetsCapAt255) {
    IMPORT_LAYER_MAP map{};
    InitLayerMap(map);
    OffsetLayerMap(map, 10);
    EXPECT_EQ(map[0], 10);
    EXPECT_EQ(map[245], 255);
    EXPECT_EQ(map[255], 255);
}

} // namespace

} // namespace kv
