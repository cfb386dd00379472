/*
 * Writes a rendered board layer as a run-length encoded raster file, one file for each board layer
 * visited. The raster is rendered first, then up to two reference pads are located and a
 * fixed-size text header is built. After the header the pixels go out column by column: one class
 * turns the row-wise raster into columns, the other merges equal neighbours into records and
 * encodes them. A failure at any step makes the layer's result false.
 */
#include "io/aoi/aoi_rle_output.hpp"

#include "board/layers/layer_sets.hpp"
#include "board/store/board_database.hpp"
#include "board/store/board_storage.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/walks/board_layer_order.hpp"
#include "board/walks/selected_region_visits.hpp"
#include "foundation/files/paths.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/text/format.hpp"
#include "io/aoi/rle_column.hpp"
#include "job/file/job_stream.hpp"
#include "raster/raster_context.hpp"

#include <cmath>
#include <cstring>
#include <vector>

namespace kv {

namespace {

constexpr std::array<const char*, 7> kWeekdays = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// English whatever the locale: the machine reads it.
std::string TimeText(const std::tm& t) {
    // The day is padded with a blank and the time with zeros, so a four-digit year gives 24
    // characters, within the header's room of 32. tm_year counts from 1900.
    return FormatString("%s %s %2d %02d:%02d:%02d %d",
                        kWeekdays[static_cast<std::size_t>(t.tm_wday % 7)],
                        kMonths[static_cast<std::size_t>(t.tm_mon % 12)], t.tm_mday, t.tm_hour,
                        t.tm_min, t.tm_sec, t.tm_year + 1900);
}

// At most the room's size less one, so that a NUL always follows.
void PutText(std::array<std::uint8_t, kAoiRleHeaderSize>& header, std::size_t offset,
             std::size_t room, const std::string& text) {
    // No terminator is written, so the header must be zeroed beforehand. A room of 8 keeps 7
    // characters.
    std::memcpy(header.data() + offset, text.data(), std::min(text.size(), room - 1));
}

// The columns of a raster, eight at a time out of one byte column, as the
// encoder takes them: pixel y of column x from row rows - 2 - y.
class COLUMN_SOURCE {
public:
    // Column lengths are rounded up to whole 32-bit words: 101 rows give a height of 100 and 16
    // bytes per column, of which the last 28 bits stay zero.
    explicit COLUMN_SOURCE(const view::RASTER_BUFFER& raster)
        : raster_(raster), height_(static_cast<std::uint32_t>(std::max(raster.Rows() - 1, 0))),
          columnBytes_((height_ + 31) / 32 * 4), columns_(8 * columnBytes_) {}

    std::uint32_t Height() const { return height_; }
    std::size_t ColumnBytes() const { return columnBytes_; }

    // Column x; the eight of its byte column are made at its first.
    const std::uint8_t* Column(std::uint32_t x) {
        // The returned pointer leads into a shared buffer, which is overwritten as soon as x moves
        // to another group of eight. Asking for the columns in ascending order loads each group
        // once.
        if (x / 8 != loaded_) {
            Load(x / 8);
        }
        return columns_.data() + (x % 8) * columnBytes_;
    }

private:
    void Load(std::uint32_t byteColumn) {
        // The loop below only sets bits, so those of the previous group must go first. This is
        // also why a zero byte can be skipped.
        std::fill(columns_.begin(), columns_.end(), std::uint8_t{0});
        const std::uint8_t* bits = raster_.Bits() + byteColumn;
        const std::size_t stride = raster_.Stride();
        for (std::uint32_t y = 0; y < height_; ++y) {
            const std::uint8_t byte = bits[(height_ - 1 - y) * stride];
            if (byte == 0) {
                continue;
            }
            // Pixel 10 lands in byte 1 of its column under mask 0x20. The source bit j, counted
            // from the highest, chooses which of the eight columns gets it.
            const auto mask = static_cast<std::uint8_t>(0x80u >> (y % 8));
            for (std::uint32_t j = 0; j < 8; ++j) {
                if ((byte & (0x80u >> j)) != 0) {
                    columns_[j * columnBytes_ + y / 8] |= mask;
                }
            }
        }
        loaded_ = byteColumn;
    }

    const view::RASTER_BUFFER& raster_;
    std::uint32_t height_;
    std::size_t columnBytes_;
    std::vector<std::uint8_t> columns_;
    // No x / 8 reaches this value, so the first request loads.
    std::uint32_t loaded_ = UINT32_MAX;
};

// Runs of equal columns: each record a repeat byte (the column occurs r + 1
// times) and the encoded column.
class COLUMN_RECORDS {
public:
    COLUMN_RECORDS(JOB_STREAM& stream, std::uint32_t height, std::size_t columnBytes)
        : stream_(stream), height_(height), previous_(columnBytes),
          output_(1 + RleColumnCapacity(height)) {}

    // False when a column did not encode (the error shown) or the write
    // failed.
    bool Add(const std::uint8_t* column) {
        // The repeat count has to fit a byte, so a record covers at most 256 columns: 300 equal
        // ones become a record with 255 and another with 43. Comparing whole buffers works because
        // the padding bits are zero in every column.
        if (kept_ && repeat_ < 255 &&
            std::memcmp(column, previous_.data(), previous_.size()) == 0) {
            ++repeat_;
            return true;
        }
        // The finished run must go out before the copy below overwrites the column it is encoded
        // from.
        if (kept_ && !Flush()) {
            return false;
        }
        std::memcpy(previous_.data(), column, previous_.size());
        kept_ = true;
        repeat_ = 0;
        return true;
    }

    bool Flush() {
        if (!kept_) {
            return true;
        }
        // Cleared before encoding, so a column that fails is not tried again by a later call, and
        // a second call in a row does nothing.
        kept_ = false;
        // The first output byte is left free for the repeat count, so that count and column go out
        // in a single write.
        const int length =
            EncodeRleColumn(previous_.data(), height_, output_.data() + 1, output_.size() - 1);
        if (length < 0) {
            ReportError(kErrSystemError, "Encode");
            return false;
        }
        output_[0] = repeat_;
        return stream_.Put(output_.data(), static_cast<std::size_t>(length) + 1);
    }

private:
    JOB_STREAM& stream_;
    std::uint32_t height_;
    std::vector<std::uint8_t> previous_;
    std::vector<std::uint8_t> output_;
    std::uint8_t repeat_ = 0;
    bool kept_ = false;
};

// The first visible layer with data of the current board layer; 0 when none.
int FirstLayerOfBoardLayer() {
    for (int layer = 1, highest = HighestUsedLayer(); layer <= highest; ++layer) {
        if (IsVisibleOnCurrentBoardLayer(layer) && LayerHasData(layer)) {
            return layer;
        }
    }
    return 0;
}

std::string RleFileName(int layer) {
    std::string name{GetFileNamePart(GetLayerNameRaw(layer))};
    if (name.empty()) {
        // Board layer 3 without a file name of its own gives layer03.
        name = FormatString("layer%02d", CurrentBoardLayer());
    }
    SetFileExtension(name, "rle");
    return name;
}

std::int64_t PixelsFrom(std::int32_t coordinate, std::int32_t corner) {
    // A pixel spans ten units times the resolution factor: with a factor of 1, coordinate 1250 and
    // corner 1000 give pixel 25. Subtracting as doubles keeps distant coordinates from overflowing
    // 32 bits.
    const double units = 10.0 * ResolutionFactor();
    return std::llround((static_cast<double>(coordinate) - corner) / units);
}

std::tm LocalTimeNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

} // namespace

bool CollectReferencePads(AOI_REFERENCE_PADS& pads, REGION* region) {
    if (region->kind != kFlash) {
        // Anything but a flash marks the whole search with -1, even when pads were already
        // counted.
        pads.count = -1;
        return false;
    }
    for (ELEMENT_RECORD* record = region->records; record != nullptr; record = record->next) {
        // A third flash is not stored: the first two stay and the count remains 2.
        if (pads.count >= 2) {
            return false;
        }
        // The cast holds only because the region's kind was checked above.
        const lPOINT point = static_cast<FLASH_RECORD*>(record)->point;
        (pads.count == 0 ? pads.pad1 : pads.pad2) = point;
        ++pads.count;
    }
    return true;
}

AOI_REFERENCE_PADS FindReferencePads(const std::function<bool(int)>& layers) {
    AOI_REFERENCE_PADS pads;
    ForEachSelectedElementRaw(
        [&pads](REGION* region) { return CollectReferencePads(pads, region); }, layers);
    return pads;
}

std::array<std::uint8_t, kAoiRleHeaderSize>
BuildAoiRleHeader(const AOI_RLE_HEADER& header, std::uint32_t width, std::uint32_t height) {
    // The zero fill supplies both the terminators and the padding of the fields.
    std::array<std::uint8_t, kAoiRleHeaderSize> bytes{};
    PutText(bytes, 0, 16, "AOI RLE/Brisvel");
    PutText(bytes, 16, 16, "1.0");
    PutText(bytes, 32, 32, TimeText(header.written));
    PutText(bytes, 64, 24, header.title);
    PutText(bytes, 88, 24, FormatString("Layer %02d", header.boardLayer));
    PutText(bytes, 112, 24, header.metric ? "MM" : "INCHES");
    PutText(bytes, 136, 8, header.metric ? "100" : "1000");
    PutText(bytes, 144, 8, std::to_string(width));
    PutText(bytes, 152, 8, std::to_string(height));
    // Each number takes 8 bytes, so pads[2] starts at 176. Without pads the text 0 is written
    // instead of an empty field.
    for (std::size_t i = 0; i < header.pads.size(); ++i) {
        PutText(bytes, 160 + 8 * i, 8, std::to_string(header.withPads ? header.pads[i] : 0));
    }
    return bytes;
}

bool WriteAoiRleRaster(const std::string& path, const AOI_RLE_HEADER& header,
                       const view::RASTER_BUFFER& raster) {
    JOB_STREAM stream;
    if (!stream.OpenForWriting(path)) {
        return false;
    }
    COLUMN_SOURCE source(raster);
    // The same width goes into the header and bounds the loop, so in a complete file the columns
    // of all records add up to the number in the header.
    const std::uint32_t width = raster.PaddedWidth();
    const auto headerBytes = BuildAoiRleHeader(header, width, source.Height());
    bool written = stream.Put(headerBytes.data(), headerBytes.size());
    COLUMN_RECORDS records(stream, source.Height(), source.ColumnBytes());
    for (std::uint32_t x = 0; x < width && written; ++x) {
        written = records.Add(source.Column(x));
    }
    // What was kept goes out even after a column failed to encode.
    written = records.Flush() && written;
    // The file is closed whether or not the columns succeeded, and a failed close makes the result
    // false even if every write went through.
    if (!stream.Close()) {
        ReportWriteError(path, stream.WriteError());
        return false;
    }
    return written;
}

bool WriteAoiRleForBoardLayer(const AOI_RLE_RUN& run) {
    view::RASTER_CONTEXT context(view::RASTER_AREA_OPTIONS{
        .fitToLayers = true, .resolution = 1.0, .clip = run.frame, .passFlag = 1});
    if (!context.Valid() || context.Render() != 1) {
        return false;
    }
    const AOI_REFERENCE_PADS pads = FindReferencePads(IsLayerOnCurrentBoardLayer);
    // This layer serves only to name the file; with none found, no file is opened.
    const int layer = FirstLayerOfBoardLayer();
    if (layer == 0) {
        return false;
    }
    AOI_RLE_HEADER header;
    header.title = run.title;
    header.boardLayer = CurrentBoardLayer();
    header.metric = MetricDatabase();
    header.written = LocalTimeNow();
    if (pads.Usable() && context.Area() != nullptr) {
        const lRECT& area = *context.Area();
        header.withPads = true;
        // Pad positions are counted in pixels from the minimum corner of the rendered area, in the
        // order x and y of the first pad, then of the second.
        header.pads = {PixelsFrom(pads.pad1.x, area.minx), PixelsFrom(pads.pad1.y, area.miny),
                       PixelsFrom(pads.pad2.x, area.minx), PixelsFrom(pads.pad2.y, area.miny)};
    }
    return WriteAoiRleRaster(CombineFolderAndName(run.folder, RleFileName(layer)), header,
                             context.Raster());
}

int RunAoiRleOutput(const AOI_RLE_RUN& run) {
    const int count = ForEachLayerInBoardOrder(
        [&run](int) { return WriteAoiRleForBoardLayer(run); }, 0, IsLayerPicked);
    if (count == 0) {
        ReportError(kErrNoLayersSelected);
    } else if (count > 0) {
        // A negative count shows neither message here and is passed on to the caller.
        ShowDone();
    }
    return count;
}

} // namespace kv
