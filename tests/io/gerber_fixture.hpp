#pragma once

#include "board/job.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "geometry/arcs/arc.hpp"
#include "import_fixture.hpp"
#include "io/export/export_file.hpp"
#include "io/gerber/read/gerber_reader.hpp"
#include "io/gerber/write/gerber_writer.hpp"
#include "io/import/import_format.hpp"
#include "io/import/import_queue.hpp"
#include "io/import/import_request.hpp"
#include "io/import/import_sink.hpp"
#include "io/import/install_readers.hpp"
#include "io/open/open_file.hpp"
#include "job_dump.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kv {

// What a read handed to the sink, in the order of the sink's flushes (per
// D-code run: flashes, draws, arcs, regions).
struct COLLECTED {
    struct FLASH {
        lPOINT point;
        std::uint32_t dcode;
        std::int32_t net;
        std::string component;
        std::string pin;
    };
    std::vector<FLASH> flashes;
    std::vector<END_PTS> draws;
    std::vector<lARC> arcs;
    int regions = 0;
    bool ok = false;
};

// The real Gerber reader registered, a fresh metric job of 1 nm units unless
// a test switches to inch, the import format from the factory settings.
class GerberReaderTest : public ImportTest {
protected:
    GerberReaderTest() : savedResolution_(ResolutionFactor()) {
        InstallImportReaders();
        SetMetricDatabase(true);
        SetResolutionFactor(1000);
        LoadCurrentImportFormat(false);
    }
    ~GerberReaderTest() override {
        SetGerberCommentHandler({});
        SetResolutionFactor(savedResolution_);
        SetMetricDatabase(false);
    }

    IMPORT_FORMAT& Format() { return ImportContext().format; }

    // The layers written as one file through the output protocol; its text.
    std::string ExportLayers(GERBER_FORMAT& format, const std::vector<int>& layers = {1}) {
        EXPORT_RUN run;
        run.SetOverwriteConfirmed(true);
        EXPORT_FILE file;
        const std::string path = root + "/written.gbr";
        EXPECT_TRUE(file.OpenExportFile(run, path, kCodingAscii));
        GERBER_WRITER writer(CurrentJob(), format, file.Channel());
        writer.SetFileName(path);
        writer.WriteGerberHeader(layers);
        writer.WriteGerberLayers(layers);
        writer.WriteGerberEnd();
        EXPECT_TRUE(file.FinishExportFile());
        return Read(path);
    }

    // Reads the text as a quiet file into a collector.
    COLLECTED Collect(const std::string& gerber) {
        COLLECTED got;
        const ImportRequest request{.path = "collect.gbr",
                                    .bytes = std::make_shared<const FILE_BYTES>(gerber),
                                    .quiet = true};
        ResetImportSink();
        SetImportCollectorMode(ImportCollectorMode::kCollector,
                               [&got](std::uint8_t kind, IMPORT_ITEM& item, std::uint32_t dcode) {
                                   switch (kind) {
                                   case kImportFlash:
                                       got.flashes.push_back({item.point, dcode, item.net,
                                                              ImportItemComponentPin(item).name,
                                                              ImportItemComponentPin(item).pin});
                                       break;
                                   case kImportStraight:
                                       got.draws.push_back(item.segment);
                                       break;
                                   case kImportArc:
                                       got.arcs.push_back(item.arc);
                                       break;
                                   default:
                                       ++got.regions;
                                       break;
                                   }
                               });
        got.ok = LoadGerberFile(request, {});
        SetImportCollectorMode(ImportCollectorMode::kDatabase);
        return got;
    }

    // Reads the text through the import run into layer 1 with the current
    // import format (flag 0x40 cleared: the file's FS and MO count).
    bool Import(const std::string& gerber, const std::string& name = "read.gbr") {
        ImportContext().format.flags &= ~kImportFormatFromGuess;
        return ImportFileAsKind(CurrentJob(), ImportKind::kGerber, {.path = Write(name, gerber)},
                                true);
    }

private:
    int savedResolution_;
};

// Millimetres in the 1 nm job.
inline constexpr std::int32_t Mm(double mm) {
    return static_cast<std::int32_t>(mm * 1000000 + (mm < 0 ? -0.5 : 0.5));
}

} // namespace kv
