/*
 * Turns a Gerber file into cutter HPGL text. PlotGerberFile reads it into a scratch job with the
 * import sink in collector mode, so the elements go to CUTTER_PLOT instead of the database. The
 * plot turns them into pen statements and remembers where the pen stands, which saves moves and
 * lets an arc be cut backwards. OutputCutterHPGLFile opens the output only once the whole plot is
 * in memory, so a failed read opens no output file.
 */
#include "io/drive/cutter_hpgl.hpp"

#include "board/dcodes/dcode_table.hpp"
#include "board/job.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/text/format.hpp"
#include "geometry/arcs/arc.hpp"
#include "io/export/export_file.hpp"
#include "io/gerber/read/gerber_reader.hpp"
#include "io/import/import_context.hpp"
#include "io/import/import_format.hpp"
#include "io/import/import_queue.hpp"
#include "io/import/import_request.hpp"
#include "io/import/import_sink.hpp"

#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

namespace kv {

namespace {

// Plotter units per mil: a plotter unit is 0.025 mm.
constexpr double kPlotterUnitsPerMil = 0.0254 / 0.025;

// Database units per mil from the database's own unit (not the display's):
// the resolution factor counts tenths of a microinch or nanometres.
double DatabaseUnitsPerMil() {
    return ResolutionFactor() * (MetricDatabase() ? 25.4 : 10.0);
}

// The HPGL statements of the elements as the reader hands them over.
class CUTTER_PLOT {
public:
    explicit CUTTER_PLOT(CutterPadMode padMode) : padMode_(padMode) {}

    // Only flashes, straights and arcs are plotted; an element of another kind adds no statement
    // and leaves the pen position unchanged.
    void Add(std::uint8_t kind, const IMPORT_ITEM& item, std::uint32_t dcode) {
        switch (kind) {
        case kImportFlash:
            AddFlash(item.point, dcode);
            break;
        case kImportStraight:
            MoveTo(item.segment.start);
            DrawTo(item.segment.end);
            break;
        case kImportArc:
            AddArc(item.arc);
            break;
        default:
            break;
        }
    }
    // The lines are moved out, so a plot can be finished only once.
    std::vector<std::string> Finish() {
        lines_.push_back("PU;SP0;");
        return std::move(lines_);
    }

private:
    static long Plotter(double databaseLength) {
        // A mil is 1.016 plotter units, so 100 mils give 101.6 and are written as 102. Coordinates
        // are rounded from their absolute values, so rounding errors do not add up along a path.
        return std::lround(databaseLength / DatabaseUnitsPerMil() * kPlotterUnitsPerMil);
    }
    static std::string At(lPOINT p) { return FormatString("%ld,%ld", Plotter(p.x), Plotter(p.y)); }
    void MoveTo(lPOINT p) {
        // An empty pen_ differs from every point, so the first move is written wherever it goes.
        if (pen_ != p) {
            lines_.push_back("PU" + At(p) + ";");
            pen_ = p;
        }
    }
    void DrawTo(lPOINT p) {
        lines_.push_back("PD" + At(p) + ";");
        pen_ = p;
    }
    // Stored arcs run clockwise, HPGL's positive angles counter-clockwise: an
    // arc that goes on from the pen at its end is cut backwards.
    void AddArc(lARC arc) {
        arc.MakeAbsolute();
        // The sweep goes from radians to degrees: a quarter arc is written as 90.0 when cut from
        // its end and as -90.0 when cut from its start.
        const double degrees = arc.Sweep() * 180.0 / std::numbers::pi;
        if (pen_ == arc.end) {
            lines_.push_back("AA" + At(arc.centre) + FormatString(",%.1f;", degrees));
            pen_ = arc.start;
            return;
        }
        MoveTo(arc.start);
        lines_.push_back("AA" + At(arc.centre) + FormatString(",%.1f;", -degrees));
        pen_ = arc.end;
    }
    void AddFlash(lPOINT p, std::uint32_t dcode) {
        if (padMode_ == kCutterNoPads) {
            return;
        }
        // Unlike MoveTo, this writes the pen-up move even when the pen already stands at the
        // point: after a draw that ended here the pen is still down.
        lines_.push_back("PU" + At(p) + ";");
        pen_ = p;
        if (padMode_ == kCutterPadsPenDown) {
            lines_.push_back("PD;PU;");
            return;
        }
        const DC_SHAPE* shape = BoardDCodes().GetDCodeShape(static_cast<std::int32_t>(dcode));
        // CI takes a radius, hence half of the aperture's x: 50 mils give 25.4 units, written as
        // CI25. A D-code without a shape gives CI0.
        lines_.push_back(FormatString("CI%ld;", Plotter(shape != nullptr ? shape->x / 2.0 : 0.0)));
    }

    CutterPadMode padMode_;
    std::vector<std::string> lines_{"IN;", "SP1;"};
    std::optional<lPOINT> pen_;
};

// The file's elements read by the Gerber reader in collector mode; none when
// the read failed.
std::optional<std::vector<std::string>> PlotGerberFile(const std::string& gerberPath,
                                                       CutterPadMode padMode) {
    const JobScope scratch;
    ImportContext().format.flags &= ~kImportFormatFromGuess;
    ImportRequest request{.path = gerberPath, .quiet = true};
    if (!LoadImportBytes(request)) {
        return std::nullopt;
    }
    CUTTER_PLOT plot(padMode);
    ResetImportSink();
    SetImportCollectorMode(ImportCollectorMode::kCollector,
                           [&plot](std::uint8_t kind, IMPORT_ITEM& item, std::uint32_t dcode) {
                               plot.Add(kind, item, dcode);
                           });
    bool read = false;
    RunGuarded([&] { read = LoadGerberFile(request, {}); });
    // The collector holds a reference to the local plot, so the sink goes back to database mode
    // before either return.
    SetImportCollectorMode(ImportCollectorMode::kDatabase);
    if (!read) {
        return std::nullopt;
    }
    return plot.Finish();
}

} // namespace

bool OutputCutterHPGLFile(const std::string& gerberPath, const std::string& outPath,
                          CutterPadMode padMode, EXPORT_RUN& run) {
    const std::optional<std::vector<std::string>> lines = PlotGerberFile(gerberPath, padMode);
    if (!lines) {
        return false;
    }
    EXPORT_FILE file;
    if (!file.OpenExportFile(run, outPath, kCodingAscii)) {
        return false;
    }
    for (const std::string& line : *lines) {
        file.Channel().OutputLine(line);
    }
    return file.FinishExportFile();
}

} // namespace kv
