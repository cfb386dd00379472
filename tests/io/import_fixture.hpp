/*
 * Sets up import tests that need no real file parser: fake readers and whole-file importers are
 * registered for the life of the fixture and log their calls. A fake reader files a flash through
 * the same region and element calls a real one uses, so layer data and counts change as in a real
 * import. Settings, messages, the shell and the import context are shared process state, which is
 * why the constructor puts them in a known condition before a test body runs.
 */
#pragma once

#include "board/elements/element_adding.hpp"
#include "board/job.hpp"
#include "board/store/board_database.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "foundation/text/format.hpp"
#include "io/import/import_context.hpp"
#include "io/import/import_readers.hpp"
#include "io/import/import_request.hpp"
#include "io/import/import_services.hpp"
#include "job/settings/cam_settings.hpp"
#include "scratch_fixture.hpp"

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

class RecordingImportShell : public ImportShellServices {
public:
    void PostJobTitleUpdate(std::string_view jobPath) override { titles.emplace_back(jobPath); }
    void NotifyJobChanged(bool /*layers*/, bool /*visible*/) override { ++jobChanges; }

    std::vector<std::string> titles;
    int jobChanges = 0;
};

// Files one flash of D10 at the point into the import layer, as a reader does
// through the sink.
inline void AddImportedFlash(lPOINT point) {
    // The D-code goes into the current element first, because AddFlashElement is given nothing but
    // the point.
    Board().currentElement.dcode = BoardDCodes().GetOrAddDCodeIndex(10);
    OpenImportRegion(kFlash, 0);
    AddFlashElement(point);
}

// A fresh job, a clean import context, factory settings and a fake reader of
// every kind that files one flash per file; whole-file importers succeed.
// calls lists what they were asked, in order: "reader <kind> <file>" and
// "importer <n> <file> <layer>".
class ImportTest : public ScratchTest {
protected:
    ImportTest() {
        SetMessageLevel(1);
        SetLastErrorNumber(kErrNone);
        SetLastWarningNumber(0);
        // The shell is handed over by address. As a member it is already built when the
        // constructor body runs, and the destructor withdraws it before it goes.
        SetImportShellServices(&shell);
        CamSettings() = CAM_SETTINGS{};
        // The context outlives a single test, so what an earlier run left, such as a pending layer
        // name or the filled layers, has to be cleared here.
        IMPORT_CONTEXT& context = ImportContext();
        context.kind = ImportKind::kGerber;
        context.format = IMPORT_FORMAT{};
        context.list.clear();
        context.entryIndex = 0;
        context.entriesRead = 0;
        context.importLayer = 0;
        context.sublayerLevel = kNoImportSublayer;
        context.firstFileMarker = kFirstFileOfRun;
        context.filledLayers = SET_OF_SMALL_INTS{};
        context.pendingLayerName.clear();
        context.file = IMPORT_FILE_RECORD{};
        context.displayName.clear();
        for (ImportKind kind : {ImportKind::kGerber, ImportKind::kDrillRout, ImportKind::kHpgl,
                                ImportKind::kDpf, ImportKind::kBitmap, ImportKind::kDxf}) {
            // The scope keeps the fake registered until it is destroyed. A test that needs its own
            // reader clears this list first and then opens its own scope.
            readers.push_back(std::make_unique<ImportReaderScope>(
                kind, [this, kind](const ImportRequest& request) {
                    calls.push_back(
                        FormatString("reader %d %s", static_cast<int>(kind), request.path));
                    offsets.push_back(request.offset);
                    AddImportedFlash({1000, 2000});
                    return readerResult;
                }));
        }
        for (FileImporter importer :
             {FileImporter::kArchive, FileImporter::kJobLoad, FileImporter::kJobImport,
              FileImporter::kEnvironment, FileImporter::kGerberJob, FileImporter::kNetlist,
              FileImporter::kGdsText, FileImporter::kApertureList, FileImporter::kOdbNeutral,
              FileImporter::kIpc2581}) {
            importers.push_back(std::make_unique<FileImporterScope>(
                importer, [this, importer](const std::string& path, int layer) {
                    calls.push_back(
                        FormatString("importer %d %s %d", static_cast<int>(importer), path, layer));
                    return true;
                }));
        }
    }
    ~ImportTest() override {
        SetImportShellServices(nullptr);
        SetMessageLevel(savedLevel_);
    }

    // Answers the next boxes in turn.
    void Answer(std::initializer_list<kv::platform::BoxAnswer> answers) {
        // The new list replaces the old one, so answers left over from an earlier call are
        // dropped.
        platform.boxes.answers.assign(answers.begin(), answers.end());
    }
    // The box texts since the last call.
    std::vector<std::string> TakeBoxes() {
        // BoxTexts gives the whole history, so the part already handed out is cut off the front.
        // With two texts seen and three in the history, the third alone is returned and the count
        // becomes 3.
        std::vector<std::string> texts = platform.BoxTexts();
        texts.erase(texts.begin(), texts.begin() + static_cast<std::ptrdiff_t>(seenBoxes_));
        seenBoxes_ += texts.size();
        return texts;
    }

    JobScope scope;
    RecordingImportShell shell;
    std::vector<std::string> calls;
    std::vector<FILE_OFFSET> offsets;
    // Read at the moment of the call, so a test can change it between imports.
    bool readerResult = true;
    std::vector<std::unique_ptr<ImportReaderScope>> readers;
    std::vector<std::unique_ptr<FileImporterScope>> importers;

private:
    std::size_t seenBoxes_ = 0;
    // This initializer runs before the constructor body sets the level to 1, so it holds the level
    // to restore.
    signed char savedLevel_ = MessageLevel();
};

} // namespace kv
