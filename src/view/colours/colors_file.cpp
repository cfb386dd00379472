/*
 * Writes and reads a colour setup as a text file: a signature line, the palette entries from index
 * 0, then one line for each layer from 1 to 255. The reader walks the same fixed order, so the
 * number on a line is a check and not a position to jump to. It starts from the current colours,
 * overwrites them line by line and reports the first line that breaks the order or the syntax.
 */
#include "view/colours/colors_file.hpp"

#include "foundation/files/text_files.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/text/format.hpp"
#include "foundation/text/line_reading.hpp"
#include "foundation/text/strings.hpp"

#include <cstdio>
#include <memory>
#include <optional>

namespace kv::view {

namespace {

// Serves as the format for both printing and scanning, so changing it makes files with the former
// text unreadable.
constexpr const char* kSignature = "Tessaralon default colors V%d";

// A unique_ptr calls its deleter only for a non-null pointer, so a failed fopen never reaches
// fclose.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// The next non-empty line, numbered from 1; none at the end of the file.
class ColorsFileLines {
public:
    explicit ColorsFileLines(std::FILE* file) : file_(file) {}

    std::optional<std::string> Next() {
        std::string line(TrimSpace(ReadNonEmptyLine(file_, kColorsFileLineLimit)));
        // A line that trims to nothing counts as the end. Only lines handed out advance the number
        // that the error message quotes.
        if (line.empty()) {
            return std::nullopt;
        }
        ++number_;
        return line;
    }
    int number() const { return number_; }

private:
    std::FILE* file_;
    int number_ = 0;
};

// The message of the first line that does not parse; none when the file ends
// without one.
std::optional<std::string> ReadColorLines(COLOR_SETUP& setup, ColorsFileLines& lines,
                                          std::string& failedLine) {
    std::optional<std::string> line = lines.Next();
    int version = 0;
    // An empty file gives no message either, which leaves the preset colours as they are.
    if (!line) {
        return std::nullopt;
    }
    if (std::sscanf(line->c_str(), kSignature, &version) != 1) {
        failedLine = *line;
        return "Expecting version signature";
    }
    for (int index = 0; index < kPaletteSize; ++index) {
        if (!(line = lines.Next())) {
            return std::nullopt;
        }
        const PALETTE_LINE entry = ParsePaletteLine(*line);
        // A line that did not parse has index -1, so this one test catches bad syntax and a wrong
        // order alike.
        if (entry.index != index) {
            failedLine = *line;
            return "Incorrect RGB syntax";
        }
        setup.palette[static_cast<std::size_t>(index)] = entry.color;
    }
    for (int layer = 1; layer < 256; ++layer) {
        if (!(line = lines.Next())) {
            return std::nullopt;
        }
        int readLayer = 0;
        int color = 0;
        if (std::sscanf(line->c_str(), "%d: %d", &readLayer, &color) != 2 || readLayer != layer ||
            color < 0) {
            failedLine = *line;
            return "Incorrect layer mapping";
        }
        // Indices 0 to 15 pass; 16 is refused although the palette has an entry 16. The limit also
        // makes the cast to one byte lossless.
        if (color >= kColorIndexLimit) {
            failedLine = *line;
            return FormatString("Color index must be smaller than %d", kColorIndexLimit);
        }
        setup.layerMap[static_cast<std::size_t>(layer)] = static_cast<std::uint8_t>(color);
    }
    return std::nullopt;
}

} // namespace

std::string FormatPaletteLine(int index, std::uint32_t color) {
    // Red sits in the lowest byte: index 1 with 0x0080FF becomes "01: 0xFF  0x80  0x00", which
    // ParsePaletteLine packs back into the same value.
    return FormatString("%02d: 0x%02X  0x%02X  0x%02X", index, color & 0xFF, (color >> 8) & 0xFF,
                        (color >> 16) & 0xFF);
}

PALETTE_LINE ParsePaletteLine(std::string_view line) {
    const std::string text(line);
    int index = 0;
    unsigned r = 0;
    unsigned g = 0;
    unsigned b = 0;
    // The %d reads "08" as decimal 8, where %i would take the leading zero for octal.
    if (std::sscanf(text.c_str(), "%d: 0x%X  0x%X  0x%X", &index, &r, &g, &b) != 4 || r > 255 ||
        g > 255 || b > 255) {
        return {};
    }
    return {index, r | g << 8 | b << 16};
}

bool WriteDefaultColorsFile(const COLOR_SETUP& setup, const std::string& path) {
    std::FILE* file = OpenFileOrReport(path, "wt");
    if (file == nullptr) {
        return false;
    }
    WriteLineF(file, kSignature, kColorsFileVersion);
    for (int index = 0; index < kPaletteSize; ++index) {
        WriteLine(file, FormatPaletteLine(index, setup.palette[static_cast<std::size_t>(index)]));
    }
    for (int layer = 1; layer < 256; ++layer) {
        WriteLineF(file, "%d: %d", layer, setup.layerMap[static_cast<std::size_t>(layer)]);
    }
    return CloseFileOrReport(path, file);
}

bool ReadDefaultColorsFile(COLOR_SETUP& setup, const std::string& path) {
    // Has to come before the reading, which replaces only what the file lists. It also resets the
    // status byte to 0, so only the failure paths below mark it.
    setup.Load(kColorsOfLayers);
    const FilePtr file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        ReportReadError(path);
        setup.layerMap[0] = kColorStatusFailed;
        return false;
    }
    ColorsFileLines lines(file.get());
    std::string failedLine;
    if (const std::optional<std::string> message = ReadColorLines(setup, lines, failedLine)) {
        ReportError(kErrLoadLayerColors, path, *message, lines.number(), failedLine);
        setup.layerMap[0] = kColorStatusFailed;
        return false;
    }
    return true;
}

} // namespace kv::view
