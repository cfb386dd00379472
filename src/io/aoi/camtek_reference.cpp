/*
 * Writes, for each picked board layer, a folder of run-length coded raster frames with the text
 * and skip files that describe them, then can tell a server where they are. The entry point works
 * on a copy of the parameters, and the rest on a copy of the job, so that mirroring, turning and
 * stretching leave the user's job alone. One frame layout, in mils, is computed before that copy
 * is transformed, and every writer reads it. In the files X runs leftward from the right edge of
 * the last frame, so frame columns, masks and holes must all keep that direction.
 */
#include "io/aoi/camtek_reference.hpp"

#include "board/dcodes/shape_transforms.hpp"
#include "board/edit/element_transforms.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/flash_pads.hpp"
#include "board/job.hpp"
#include "board/layers/blankouts.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/board_database.hpp"
#include "board/store/board_services.hpp"
#include "board/store/board_storage.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/tables/nc_tool_table.hpp"
#include "board/walks/board_layer_order.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/files/file_system.hpp"
#include "foundation/files/macro_statement_codes.hpp"
#include "foundation/files/paths.hpp"
#include "foundation/files/program_folders.hpp"
#include "foundation/files/temp_area.hpp"
#include "foundation/files/text_files.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/numbers/leading_numbers.hpp"
#include "foundation/reporting/abort_guard.hpp"
#include "foundation/reporting/busy_scope.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/text/format.hpp"
#include "geometry/placement/import_placement.hpp"
#include "geometry/primitives/rotation.hpp"
#include "io/aoi/aoi_server_signal.hpp"
#include "io/aoi/camtek_params.hpp"
#include "job/file/job_commands.hpp"
#include "job/file/job_stream.hpp"
#include "job/settings/cam_settings.hpp"
#include "raster/raster_context.hpp"

#include <cmath>
#include <filesystem>
#include <vector>

namespace kv {

namespace {

// Goes into the file names of every board layer alike; the real layer number is carried by the
// folder name and the "Layer" line of inf.dat.
constexpr int kStationLayer = 1;
constexpr const char* kStationName = "Tessaralon";
// The longest run that fits the seven length bits of one byte.
constexpr std::uint8_t kRunLengthMax = 127;

double Whole(double x) {
    return std::trunc(x);
}

// Mirroring in both X and Y equals a half turn, so mirror 3 is folded in here and the mirror steps
// elsewhere test for 1 and 2 alone. Rotate 3 with mirror 3 gives (3 + 2) % 4 = 1 quarter turn.
int QuarterTurns(const CAMTEK_PARAMS& params) {
    return (params.rotate + (params.mirror == 3 ? 2 : 0)) % 4;
}

// A file of the folder written whole through the stream's temporary, or
// not at all; false after the error was shown.
bool WriteFileBytes(const std::string& path, const std::string& bytes) {
    JOB_STREAM stream;
    if (!stream.OpenForWriting(path)) {
        return false;
    }
    stream.Put(bytes.data(), bytes.size());
    if (!stream.Close()) {
        ReportWriteError(path, stream.WriteError());
        return false;
    }
    return true;
}

// The text builders end their lines with a bare "\n"; the conversion to CR LF happens here, so
// text files must not go to WriteFileBytes directly.
bool WriteTextFileWhole(const std::string& path, const std::string& text) {
    return WriteFileBytes(path, WithCrLfLineEnds(text));
}

// Appends the high byte first: 300 (0x012C) becomes 01 2C. Bits above the lower 16 are lost.
void PutBigEndian16(std::string& bytes, int value) {
    bytes += static_cast<char>((value >> 8) & 0xFF);
    bytes += static_cast<char>(value & 0xFF);
}

// The runs of one raster row: bit 7 the pixel, bits 0-6 the length.
class BMR_ROW_WRITER {
public:
    // Holds a reference to the output, so the string must outlive the writer.
    explicit BMR_ROW_WRITER(std::string& out) : out_(out) {}

    // Lengthens the pending run while the pixel value stays the same. On a change the old run has
    // to be flushed before set_ is overwritten, because Flush takes the pixel bit from set_.
    void Add(bool set, std::uint32_t count) {
        if (count == 0) {
            return;
        }
        if (set != set_ && run_ != 0) {
            Flush();
        }
        set_ = set;
        run_ += count;
    }
    // Must also be called at the end of each row, or the last run would be lost or merged with the
    // next row's first.
    void Flush() {
        const auto mark = static_cast<char>(set_ ? 0x80 : 0x00);
        // Splits a long run into full bytes and a rest: 300 set pixels give FF, FF and AE (127 +
        // 127 + 46). A run of exactly 127 skips the loop and is written below as one byte.
        for (; run_ > kRunLengthMax; run_ -= kRunLengthMax) {
            out_ += static_cast<char>(mark | kRunLengthMax);
        }
        if (run_ != 0) {
            out_ += static_cast<char>(mark | static_cast<char>(run_));
        }
        run_ = 0;
    }

private:
    std::string& out_;
    bool set_ = false;
    std::uint32_t run_ = 0;
};

// Codes exactly height rows of width pixels whatever the raster's own size: missing rows and
// columns are filled with clear pixels, surplus ones are cut off.
std::string EncodeBmrFrame(const view::RASTER_BUFFER& raster, std::uint32_t width,
                           std::uint32_t height) {
    std::string out;
    BMR_ROW_WRITER writer(out);
    const auto rows = static_cast<std::uint32_t>(std::max(raster.Rows(), 0));
    const std::uint32_t drawn = std::min(width, raster.Width());
    // Rows go out from the highest index down to 0. The decrement inside the test lets the
    // unsigned counter handle row 0 without wrapping into the loop body.
    for (std::uint32_t r = height; r-- > 0;) {
        if (r >= rows) {
            writer.Add(false, width);
            writer.Flush();
            continue;
        }
        const std::uint8_t* row = raster.Bits() + static_cast<std::size_t>(r) * raster.Stride();
        std::uint32_t x = 0;
        while (x < drawn) {
            const std::uint8_t byte = row[x / 8];
            // A whole byte of equal pixels is added in one step. It must start on a byte boundary
            // and end within the drawn width, else bits past the edge would be counted; other
            // pixels are read singly, the top bit being the leftmost.
            if (x % 8 == 0 && x + 8 <= drawn && (byte == 0x00 || byte == 0xFF)) {
                writer.Add(byte != 0, 8);
                x += 8;
                continue;
            }
            writer.Add((byte & (0x80u >> (x % 8))) != 0, 1);
            ++x;
        }
        writer.Add(false, width - drawn);
        writer.Flush();
    }
    return out;
}

// What one board layer's files are written from.
struct CAMTEK_BOARD_LAYER {
    // The references point to objects owned by RunOnCopy and its caller, so this record must not
    // outlive that call.
    CAMTEK_SETUP& setup;
    const CAMTEK_PARAMS& params;
    const CAMTEK_LAYOUT& layout;
    int layerCount = 0;
    int drillLayer = 0;
    bool crmOld = false;
    // The folder, with its trailing separator, and the board layer number are set anew by
    // WriteCamtekBoardLayer for each layer; the other fields stay the same for the whole run.
    std::string folder;
    int boardLayer = 0;
};

std::string InfText(const CAMTEK_BOARD_LAYER& b) {
    const CAMTEK_PARAMS& p = b.params;
    const CAMTEK_LAYOUT& l = b.layout;
    std::string text = "[Station-info]\n";
    text += FormatString("STATION = %s\n", kStationName);
    text += FormatString("VERSION = %s\n", GetModuleFileVersion());
    text += "\n[Layer-info]\n";
    text += FormatString("Job = %s\nNumLayers = %d\nLayer = %d\n", p.jobName, b.layerCount,
                         b.boardLayer);
    text += "Layer_pair = 0\nLayer_view = TOP\n";
    text += FormatString("Mag = %d\nPixSize = %g\n", p.magnification, p.pixelSize);
    // The remainder keeps the index inside the 20 entries, and the first two characters of the
    // entry are its code in the file.
    text += FormatString("Calib = %s\nThick = %d\n",
                         std::string(kCamtekCalibrations[p.calibration % 20].substr(0, 2)),
                         p.thickness);
    text += FormatString("Etch = 0.000000\nXstretch = %g\nYstretch = %g\n", p.stretchX, p.stretchY);
    text += "Reg_pins = 0,0\nAlign_method = 0\nAlign_frame = 1,1,1\n";
    text += "\n[Shape-info]\nNumShapes = 1\n\n[Shape-01]\n";
    text += FormatString("Origin = %.9g, %.9g\n", l.originX, l.originY);
    // The overlap written here must equal the one the frames are stepped by, so the whole-number
    // form truncates just as StepOverlapX and StepOverlapY do: 149.5 is written as 149.
    if (p.useFloatOverlap != 0) {
        text += FormatString("Xovlap = %.9g\nYovlap = %.9g\n", l.overlapX, l.overlapY);
    } else {
        text += FormatString("X%s = %d\nY%s = %d\n", "ovlap", static_cast<int>(Whole(l.overlapX)),
                             "ovlap", static_cast<int>(Whole(l.overlapY)));
    }
    text += FormatString("X%s = %d\nY%s = %d\n", "frams", l.framesX, "frams", l.framesY);
    // The second sample is taken one row beyond the first: 5 rows give rows 2 and 3.
    const int sampleY = l.framesY / 2 + 1 > l.framesY ? l.framesY / 2 : l.framesY / 2 + 1;
    text += FormatString("Sample1 = %d,%d\n", l.framesX / 2, l.framesY / 2);
    text += FormatString("Sample2 = %d,%d\n", l.framesX / 2, sampleY);
    text += "\n[Learn Type Definitions]\n";
    text += FormatString("Creator = %s\nDrill = %s\nDesign = %s\n", kStationName,
                         p.drill != 0 ? "Yes" : "No",
                         std::string(kCamtekDesigns[p.design % kCamtekDesigns.size()]));
    for (const COMBO_LIST& entry : p.learnTypes) {
        text += FormatString("%s = %s\n", entry.name, entry.value);
    }
    return text;
}

// Lists the blankouts in mils from the layout's right edge and bottom. As X is measured leftward,
// the figure from minx is the larger one: with farX 1202, an edge at 100 mils is written as 1102.
// TransformBoard has to have moved the blankouts by then.
std::string MaskText(const CAMTEK_LAYOUT& l) {
    const double k = CamtekMilsPerUnit();
    const std::vector<lRECT>& rects = Blankouts().rects;
    std::string text = FormatString("%d\n", static_cast<int>(rects.size()));
    for (const lRECT& r : rects) {
        text += FormatString("RECT %.2f %.2f %.2f %.2f\n", l.farX - r.minx * k,
                             r.miny * k - l.originY, l.farX - r.maxx * k, r.maxy * k - l.originY);
    }
    return text;
}

// Tests one blankout at a time, so a window that is covered only by several together is still
// rendered.
bool InsideBlankout(const lRECT& window) {
    for (const lRECT& r : Blankouts().rects) {
        if (window.IsInside(r)) {
            return true;
        }
    }
    return false;
}

// The holes and slots of the drill layers: round and tool D-codes only.
std::string DrillText(const SET_OF_SMALL_INTS& layers, const CAMTEK_LAYOUT& l) {
    const double k = CamtekMilsPerUnit();
    // The lines are gathered apart from the count because the count has to stand first in the
    // file.
    std::string lines;
    int count = 0;
    for (int layer = 0; layers.Next(layer);) {
        // Reads the unselected bank alone; RunOnCopy clears the selection before any layer is
        // written.
        const LAYER_ENTRY& entry = Board().banks[kUnselectedBank].entries[static_cast<std::size_t>(layer)];
        for (const SUBLAYER* sub = entry.first; sub != nullptr; sub = sub->next) {
            for (const REGION* region = sub->chain; region != nullptr; region = region->next) {
                if (region->kind != kFlash && region->kind != kStraight) {
                    continue;
                }
                const DC_SHAPE& shape = RegionShape(*region);
                if (shape.kind != kShapeRound && shape.kind != kShapeTool) {
                    continue;
                }
                // The letter is N for a tool shape with a nonzero tool type; round shapes and
                // tools of type 0 get P.
                const char letter =
                    shape.kind == kShapeTool && GetShapeToolType(shape) != 0 ? 'N' : 'P';
                const double size = shape.x * k;
                for (const ELEMENT_RECORD* record = region->records; record != nullptr;
                     record = record->next) {
                    ++count;
                    // The region's kind decides the record type, so the casts below hold only
                    // because other kinds were passed over above.
                    if (region->kind == kFlash) {
                        const lPOINT p = static_cast<const FLASH_RECORD*>(record)->point;
                        lines += FormatString("H %.2f %.2f %.2f %c\n", l.farX - p.x * k,
                                              p.y * k - l.originY, size, letter);
                    } else {
                        const END_PTS s = static_cast<const STRAIGHT_RECORD*>(record)->segment;
                        lines +=
                            FormatString("S %.2f %.2f %.2f %.2f %.2f %c\n", l.farX - s.start.x * k,
                                         s.start.y * k - l.originY, l.farX - s.end.x * k,
                                         s.end.y * k - l.originY, size, letter);
                    }
                }
            }
        }
    }
    return FormatString("%d\n", count) + lines;
}

// The frames of the current board layer; false after an abort (status
// "Aborted") or a failed render.
bool WriteCamtekFrames(const CAMTEK_BOARD_LAYER& b) {
    const CAMTEK_PARAMS& p = b.params;
    const CAMTEK_LAYOUT& l = b.layout;
    const double k = CamtekMilsPerUnit();
    // The pixel size is in mils; for a metric database it is multiplied by 2.54, so 0.4 becomes
    // 1.016.
    const double resolution = p.pixelSize * (MetricDatabase() ? 2.54 : 1.0);
    view::RASTER_CONTEXT context(static_cast<std::uint32_t>(p.frameWidth),
                                 static_cast<std::uint32_t>(p.frameHeight), resolution);
    context.extraMode = p.drill != 0 ? 2 : 0;
    context.extraLayer = b.drillLayer;
    SET_OF_SMALL_INTS layers(
        {IsVisibleOnCurrentBoardLayer, [](int layer) { return LayerHasData(layer); }});
    // Each layer's polarity is reversed, not forced: a layer already marked negative turns
    // positive. This has to happen before the first frame is rendered.
    if (p.negative != 0) {
        for (int layer = 0; layers.Next(layer);) {
            const bool negative = (LayerDesc(layer).cfg.state & kLayerNegative) != 0;
            SetLayerFlagBits(layer, !negative, kLayerNegative);
        }
    }
    const double stepX = p.frameWidth * p.pixelSize - l.StepOverlapX(p);
    const double stepY = p.frameHeight * p.pixelSize - l.StepOverlapY(p);
    const auto frameUnitsX =
        static_cast<std::int32_t>(std::llround(p.frameWidth * p.pixelSize / k));
    const auto frameUnitsY =
        static_cast<std::int32_t>(std::llround(p.frameHeight * p.pixelSize / k));
    std::string skipped;
    int skipCount = 0;
    bool ok = context.Valid();
    // Goes from the rightmost column to the left, numbering from 1: with 4 columns, i = 3 is
    // column 1 and i = 0 is column 4. Without any layer to draw the loop is passed over and the
    // skip file holds a zero count.
    for (int i = l.framesX - 1; ok && layers.HasAny() && i >= 0; --i) {
        const int column = l.framesX - i;
        for (int j = 0; ok && j < l.framesY; ++j) {
            if (PollUserAbort()) {
                ShowAborted();
                ok = false;
                break;
            }
            // Each position is computed from the origin and rounded once, not added up from the
            // previous frame, so rounding errors do not grow across the board.
            const auto x = static_cast<std::int32_t>(std::llround((stepX * i + l.originX) / k));
            const auto y = static_cast<std::int32_t>(std::llround((stepY * j + l.originY) / k));
            const lRECT window{x, y, x + frameUnitsX, y + frameUnitsY};
            WorkingStatus("Layer %d. Writing frame (%d, %d) of (%d, %d)", b.boardLayer, column,
                          j + 1, l.framesX, l.framesY);
            // The result has three cases: 1 is a drawn frame, a negative value an empty one, and 0
            // a failure that ends the layer. Starting at -1 makes a frame inside a blankout count
            // as empty without rendering it.
            int rendered = -1;
            if (!InsideBlankout(window)) {
                rendered = context.RenderLayersOver(layers, window);
            }
            // A frame in which nothing renders is listed, not written.
            if (rendered == 1 && !context.Raster().HasAnySet()) {
                rendered = -1;
            }
            if (rendered == 1) {
                // Station layer, column and row, the last two counted from 1: column 2, row 3
                // gives "01002003.BMR".
                const std::string name =
                    FormatString("%02d%03d%03d.BMR", kStationLayer, column, j + 1);
                ok = WriteFileBytes(b.folder + name,
                                    EncodeBmrFrame(context.Raster(),
                                                   static_cast<std::uint32_t>(p.frameWidth),
                                                   static_cast<std::uint32_t>(p.frameHeight)));
            } else if (rendered < 0) {
                // Row before column, unlike the order in the frame's file name: column 2, row 3 is
                // stored as 00 03 00 02.
                PutBigEndian16(skipped, j + 1);
                PutBigEndian16(skipped, column);
                ++skipCount;
            } else {
                ok = false;
            }
        }
    }
    std::string skipFile;
    PutBigEndian16(skipFile, skipCount);
    const std::string skipName = FormatString("skip%02d.dat", kStationLayer);
    // The write stands first in the test, so the list of the frames skipped so far is written even
    // after an abort or a failed render; the layer then still counts as failed.
    if (!WriteFileBytes(b.folder + skipName, skipFile + skipped) || !ok) {
        return false;
    }
    if (p.drill == 0) {
        return true;
    }
    return WriteTextFileWhole(b.folder + FormatString("drill%02d.dat", kStationLayer),
                              DrillText(ViaLayersAtBoardLayer(WorkBoardLayer(), b.drillLayer), l));
}

// Works on the current board layer, which the walk in RunOnCopy moves on. Any false return ends
// the layer at that point, so the server is signalled only after all its files were written.
bool WriteCamtekBoardLayer(CAMTEK_BOARD_LAYER& b) {
    b.boardLayer = CurrentBoardLayer();
    b.folder = CamtekLayerFolder(b.setup.OutDir(), b.params.jobName, b.boardLayer);
    bool made = false;
    // A thrown filesystem error and a plain false are brought to the same message.
    try {
        made = EnsureFolderExists(b.folder);
    } catch (const std::filesystem::filesystem_error&) {
        made = false;
    }
    if (!made) {
        CamtekError(FormatString("Can't make directory '%s'", b.folder));
        return false;
    }
    // Files of an earlier run have to go first: a smaller layout would leave old frames behind,
    // and these would also be counted in the size file.
    if (DeleteMatchingFiles(b.folder, "*.bmr,*.dat,*.siz", false) < 0) {
        CamtekError(FormatString("Can't delete existing files from '%s'", b.folder));
        return false;
    }
    if (!WriteTextFileWhole(b.folder + "inf.dat", InfText(b)) ||
        !WriteTextFileWhole(b.folder + FormatString("mask%02d.dat", kStationLayer),
                            MaskText(b.layout)) ||
        !WriteCamtekFrames(b)) {
        return false;
    }
    // The frames' total size is told by a file name, in whole units of 1024 bytes: 2,500,000 bytes
    // give "2441.siz". It can be taken only when all frames are on disk.
    std::uint64_t bytes = 0;
    ForEachMatchingFile(b.folder, "*.bmr", false,
                        [&bytes](const std::string& path) { bytes += GetFileSizeByName(path); });
    if (!WriteTextFileWhole(b.folder + FormatString("%d.siz", static_cast<int>(bytes / 1024)),
                            " ")) {
        return false;
    }
    if (b.params.signalServer == 0) {
        return true;
    }
    AOI_SERVER_REQUEST request;
    request.server = b.params.server.value;
    request.port = b.params.socketNumber;
    request.path = CamtekServerPath(b.setup, b.params.jobName, b.boardLayer, b.crmOld);
    // An empty profile value leaves the request's own default timeout in place.
    if (const std::string connect = b.setup.ProfileText("ConnectTimeout"); !connect.empty()) {
        request.connectTimeoutMs = LeadingInt(connect);
    }
    if (const std::string reply = b.setup.ProfileText("ReplyTimeout"); !reply.empty()) {
        request.replyTimeoutMs = LeadingInt(reply);
    }
    return SignalAoiServer(request);
}

// The machine's orientation given to the copy: D-code shapes turned and
// scaled, then every element, the frame and the blankouts through the
// matrix.
void TransformBoard(const CAMTEK_PARAMS& p, const TWO_D_TRANSFORMATION& m, lRECT& frame) {
    {
        // The shapes are changed under a reset transform state, whose scope ends before the
        // placement matrix takes effect for the elements. The order of mirror, turn and scale
        // follows CamtekMachineMatrix, so that shapes and positions agree.
        const ScopedTransformState reset(nullptr);
        if (p.mirror == 1 || p.mirror == 2) {
            GLOBAL_ROTATION.SetMirrorAndApply(p.mirror == 1);
            TransformAllDCodes();
        }
        if (const int turns = QuarterTurns(p); turns != 0) {
            GLOBAL_ROTATION.SetAngleAndApply(turns * 90.0);
            TransformAllDCodes();
        }
        // Shapes and tool diameters get one common factor, even where the X and Y stretch differ.
        const double scale = m.Scale();
        if (scale != 1.0) {
            ScaleAllDCodes(scale);
            ScaleNCToolDiameters(BoardTools(), scale);
        }
    }
    const PlacementTransformScope placement(m);
    m.ApplyRecord(frame);
    // A mirror or turn can swap the corners, so the minimum and maximum are put in order again.
    frame.Normalize();
    TransformBlankouts();
    SET_OF_SMALL_INTS all;
    for (int layer = 1; layer <= 255; ++layer) {
        all.Set(layer, true);
    }
    TransformLayers(all);
}

// The job copied through a private job file: saved, read into the copy
// (the user's view not fitted to it), the file removed on every path.
class JOB_COPY {
public:
    // The settings are taken before the job is saved and loaded, and put back after the load, so
    // that what the file brings does not replace the user's. If saving fails, Loaded stays false.
    explicit JOB_COPY(Job& job) : path_(MakeTempFileName("tmp")), settings_(CamSettings()) {
        if (!SaveJobFileAll(job, path_)) {
            return;
        }
        BoardViewServices& view = BoardViewService();
        // A local default service stands in during the load; the real one must be set again before
        // this object goes out of scope.
        BoardViewServices unseen;
        SetBoardViewServices(&unseen);
        loaded_ = LoadJobFile(copy_, path_, false);
        SetBoardViewServices(&view);
        CamSettings() = settings_;
    }
    // Removes the file without throwing, and restores the settings once more for changes made
    // while the copy was in use.
    ~JOB_COPY() {
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
        CamSettings() = settings_;
    }
    // A second object with the same path would remove the file a second time and restore the
    // settings again.
    JOB_COPY(const JOB_COPY&) = delete;
    JOB_COPY& operator=(const JOB_COPY&) = delete;

    bool Loaded() const { return loaded_; }
    Job& Copy() { return copy_; }

private:
    std::string path_;
    CAM_SETTINGS settings_;
    Job copy_;
    bool loaded_ = false;
};

bool RunOnCopy(const CAMTEK_RUN& run, CAMTEK_PARAMS& params, const SET_OF_SMALL_INTS& picked,
               int layerCount) {
    // Taken while the user's job is still current, then set again once the copy is.
    const std::vector<lRECT> blankouts = Blankouts().rects;
    JOB_COPY copy(run.job);
    if (!copy.Loaded()) {
        return false;
    }
    // Declared after the copy, so it is destroyed first: the copy stops being the current job
    // before it goes away.
    const CurrentJobScope current(copy.Copy());
    Blankouts().rects = blankouts;
    SetPickedLayers(picked);
    SetAllSelected(false);
    const int drillLayer = params.drill != 0 ? FindLayerOfTypeRange(1, 2) : 0;
    // Gets the frame as the user drew it, because the layout applies the machine matrix itself; a
    // frame already transformed would be mirrored, turned and stretched twice.
    const std::optional<CAMTEK_LAYOUT> layout =
        ComputeFrameLayout(params, run.frame, run.setup.IniPath());
    if (!layout) {
        return false;
    }
    // Compares the transformed shape, rounded to whole mils, with the table; a size equal to the
    // table's still fits.
    if (layout->width > params.tableWidth || layout->height > params.tableHeight) {
        CamtekError(FormatString("Shape does not fit on table\nShape = %s",
                                 FormatString("%d by %d mils", layout->width, layout->height)));
        return false;
    }
    lRECT frame = run.frame;
    const TWO_D_TRANSFORMATION m = CamtekMachineMatrix(params);
    if (!m.IsIdentityMapping()) {
        TransformBoard(params, m, frame);
    }
    CAMTEK_BOARD_LAYER boardLayer{run.setup,  params,     *layout, layerCount,
                                  drillLayer, run.crmOld, {},      0};
    const int written = ForEachLayerInBoardOrder(
        [&boardLayer](int) { return WriteCamtekBoardLayer(boardLayer); }, 0, IsLayerPicked);
    return written > 0;
}

} // namespace

// The one place that decides whether steps use the exact or the truncated overlap. Frame
// positions, far edges and inf.dat must agree on it, or the frames would not lie where the files
// say.
double CAMTEK_LAYOUT::StepOverlapX(const CAMTEK_PARAMS& params) const {
    return params.useFloatOverlap != 0 ? overlapX : Whole(overlapX);
}

double CAMTEK_LAYOUT::StepOverlapY(const CAMTEK_PARAMS& params) const {
    return params.useFloatOverlap != 0 ? overlapY : Whole(overlapY);
}

// With a resolution factor of 1 a unit is 0.1 mil in an inch database, and 1/25.4 mil, one
// micrometre, in a metric one.
double CamtekMilsPerUnit() {
    return 1.0 / ((MetricDatabase() ? 2.54 : 1.0) * 10.0 * ResolutionFactor());
}

// Mirrors, then turns, then stretches, so the stretch factors act along the machine's axes and not
// the board's.
TWO_D_TRANSFORMATION CamtekMachineMatrix(const CAMTEK_PARAMS& params) {
    TWO_D_TRANSFORMATION m;
    if (params.mirror == 1 || params.mirror == 2) {
        m = TWO_D_TRANSFORMATION::Mirror(params.mirror == 1);
    }
    m = m.Then(TWO_D_TRANSFORMATION::Rotation(90.0 * QuarterTurns(params)));
    return m.Then(TWO_D_TRANSFORMATION::Scaling(params.stretchX, params.stretchY));
}

// Works in pixels along one axis (0 is X, others Y). Needs a positive pixel size and a frame
// larger than the minimum overlap, both checked by ComputeFrameLayout, since it divides by them.
CAMTEK_FRAME_COUNT ComputeFrameCount(const CAMTEK_PARAMS& params, int axis, double size) {
    const double p = params.pixelSize;
    const double f = axis == 0 ? params.frameWidth : params.frameHeight;
    const double s = size / p;
    const double m = (axis == 0 ? params.minOverlapX : params.minOverlapY) / p;
    CAMTEK_FRAME_COUNT count;
    // The first frame covers f and each further one f - m, so the count is this quotient rounded
    // up. With 0.5 mil pixels, a 1000 pixel frame, 20 mils of minimum overlap and a size of 1200
    // mils: (2400 - 40) / (1000 - 40) = 2.46, so 3 frames.
    const double q = (s - m) / (f - m);
    const double whole = Whole(q);
    count.frames = std::max(1, static_cast<std::int32_t>(whole) + (q > whole ? 1 : 0));
    if (count.frames > 1) {
        // Spreads the surplus over the gaps. In the same example (3000 - 2400) / 2 - 0.5 = 299.5,
        // cut to 299 pixels, so the frames reach slightly past the size.
        double o = Whole((f * count.frames - s) / (count.frames - 1) - 0.5);
        if (params.useFloatOverlap == 0) {
            const auto isWholeMils = [p](double pixels) {
                // Narrowing to float drops the tiny error of the double product, which would
                // otherwise make a whole number of mils look fractional.
                const auto mils = static_cast<float>(pixels * p);
                return mils == std::trunc(mils);
            };
            // Shrinks the overlap to the next whole number of mils: 299 pixels are 149.5 mils, 298
            // are 149. If none is found the search stops at the minimum, and the step functions
            // truncate what is left.
            while (o > Whole(m) && !isWholeMils(o)) {
                o -= 1;
            }
        }
        count.overlap = o * p;
    }
    return count;
}

std::optional<CAMTEK_LAYOUT> ComputeFrameLayout(const CAMTEK_PARAMS& params, const lRECT& frame,
                                                const std::string& iniPath) {
    // The counts divide by the frame less the minimum overlap.
    const auto roomless = [&](const char* key) {
        ReportError(kErrFileAccess, "read", FormatString("%s' key '%s", iniPath, key));
        return std::nullopt;
    };
    // Written as a negated comparison so that a NaN is refused as well as zero and negative sizes.
    if (!(params.pixelSize > 0)) {
        CamtekError("Could not determine resolution");
        return std::nullopt;
    }
    if (params.minOverlapX >= params.frameWidth * params.pixelSize) {
        return roomless("OVERLAP_X_MINIMUM");
    }
    if (params.minOverlapY >= params.frameHeight * params.pixelSize) {
        return roomless("OVERLAP_Y_MINIMUM");
    }
    const TWO_D_TRANSFORMATION m = CamtekMachineMatrix(params);
    double x0 = frame.minx;
    double y0 = frame.miny;
    double x1 = frame.maxx;
    double y1 = frame.maxy;
    // Two opposite corners are enough, as the matrix turns by multiples of 90 degrees; they may
    // change places, hence the min and max below.
    m.ApplyD(x0, y0);
    m.ApplyD(x1, y1);
    const double k = CamtekMilsPerUnit();
    // Edges are rounded to whole mils before they are subtracted, so width, height and frame
    // counts all come from the same rounded edges.
    const auto mils = [k](double v) { return static_cast<double>(std::llround(v * k)); };
    const double minX = mils(std::min(x0, x1));
    const double maxX = mils(std::max(x0, x1));
    const double minY = mils(std::min(y0, y1));
    const double maxY = mils(std::max(y0, y1));
    CAMTEK_LAYOUT layout;
    layout.width = static_cast<std::int32_t>(maxX - minX);
    layout.height = static_cast<std::int32_t>(maxY - minY);
    const CAMTEK_FRAME_COUNT cx = ComputeFrameCount(params, 0, maxX - minX);
    const CAMTEK_FRAME_COUNT cy = ComputeFrameCount(params, 1, maxY - minY);
    layout.framesX = cx.frames;
    layout.framesY = cy.frames;
    layout.overlapX = cx.overlap;
    layout.overlapY = cy.overlap;
    layout.originX = minX;
    layout.originY = minY;
    const double fw = params.frameWidth * params.pixelSize;
    const double fh = params.frameHeight * params.pixelSize;
    // The right edge of the last frame, not of the shape: 3 frames of 500 mils overlapping by 149
    // end 2 * 351 + 500 = 1202 mils from the origin, for a shape of 1200.
    layout.farX = minX + (cx.frames - 1) * (fw - layout.StepOverlapX(params)) + fw;
    layout.farY = minY + (cy.frames - 1) * (fh - layout.StepOverlapY(params)) + fh;
    return layout;
}

// Ends with a separator so that callers can append a file name directly. Job "abc", board layer 3
// gives "abc/03/aoi_set/" below the output root.
std::string CamtekLayerFolder(const std::string& outDir, const std::string& jobName,
                              int boardLayer) {
    return AddTrailingBackslash(outDir) + jobName + FormatString("/%02d/aoi_set/", boardLayer);
}

// Names the same layer folder as the server is to see it. The profile can replace the root and the
// separator; without them the output root and a backslash are used.
std::string CamtekServerPath(CAMTEK_SETUP& setup, const std::string& jobName, int boardLayer,
                             bool withLastSeparator) {
    std::string separator = setup.ProfileText("ServerPathSeparator");
    if (separator.empty()) {
        separator = "\\";
    }
    std::string base = setup.ProfileText("ServerPathPrefix");
    if (base.empty()) {
        base = setup.OutDir();
    }
    // Trailing separators are cut so that the join below does not double them. Those inside the
    // prefix stay as they are, even if they differ from the chosen one.
    while (!base.empty() && IsPathSeparator(base.back())) {
        base.pop_back();
    }
    std::string path = base + separator + jobName + separator + FormatString("%02d", boardLayer) +
                       separator + "aoi_set";
    return withLastSeparator ? path + separator : path;
}

// The macro statements are recorded before the checks, so a refused run is recorded too. The
// checks run from cheap to costly, and the job is copied only when all have passed.
bool RunCamtekReference(const CAMTEK_RUN& run) {
    FileService().RecordMacroStatementCode(kMacroFrame, {});
    const SET_OF_SMALL_INTS picked(IsLayerPicked, 0);
    FileService().RecordMacroStatementCode(kMacroCamtekWriteReference, {picked.ToText()});
    if (!run.setup.Load()) {
        return false;
    }
    // The resolution is selected in a copy, so a failed run leaves the magnification and pixel
    // size of the kept record unchanged; they are stored back after success.
    CAMTEK_PARAMS params = *run.setup.Params();
    if (!SelectCamtekResolution(params)) {
        CamtekError("Could not determine resolution");
        return false;
    }
    // The name becomes part of the folder in which old files are deleted, so it is checked before
    // any path is built from it.
    if (!IsCamtekJobNameSafe(params.jobName)) {
        ReportUnsafeCamtekJobName(params.jobName);
        return false;
    }
    // Without a callback the walk just counts the picked board layers; the count becomes NumLayers
    // in inf.dat.
    const int layerCount = ForEachLayerInBoardOrder(nullptr, 0, IsLayerPicked);
    if (layerCount <= 0) {
        ReportError(kErrNoLayersSelected);
        return false;
    }
    const CBusyScope busy(2);
    const bool done = RunOnCopy(run, params, picked, layerCount);
    // The walk changes the current board layer, so it is set to 0 after success and failure alike.
    SetCurrentBoardLayer(0);
    if (done) {
        run.setup.Params()->magnification = params.magnification;
        run.setup.Params()->pixelSize = params.pixelSize;
        StatusMessage("Reference created in directory \"%s\"",
                      AddTrailingBackslash(run.setup.OutDir()) + params.jobName);
    } else {
        SetStatusText({});
    }
    return done;
}

} // namespace kv
