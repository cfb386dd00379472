/*
 * Writes the JSON job file that describes a set of exported Gerber layer files. It works in two
 * stages: the board's tables are first put into a plain text of lines, then the JSON is built from
 * that text. The position of a line gives its meaning, namely program, version, board size and
 * then one line per file, so both stages must keep the same order. The output file is opened once
 * the JSON tree is complete.
 */
#include "io/gerber/write/gbrjob_writer.hpp"

#include "board/layers/layer_sets.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/files/program_folders.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/text/format.hpp"
#include "io/export/export_file.hpp"
#include "io/gerber/write/gerber_x2_writer.hpp"
#include "io/gerber/write/x2_copper_stack.hpp"

#include <charconv>
#include <nlohmann/json.hpp>
#include <string_view>

namespace kv {

namespace {

// The parts are views into text, which must outlive them. Empty parts are kept, so "a", two tabs
// and "b" give three parts, and an empty text gives one empty part; callers may therefore read
// part 0 unchecked.
std::vector<std::string_view> SplitText(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

double NumberOf(std::string_view text) {
    double value = 0;
    // Reads the leading number whatever the locale; text that does not start with a number leaves
    // 0.
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

double DatabaseToMm(std::int32_t length) {
    return length / UnitsToDatabaseFactor(kUnitsMm);
}

} // namespace

std::string GerberJobText(const std::map<int, std::string>& files) {
    SET_OF_SMALL_INTS outline;
    SET_OF_SMALL_INTS all;
    for (const auto& [layer, name] : files) {
        all.Set(layer, true);
        if (LayerDesc(layer).cfg.type == kBoardOutlineLayerType) {
            outline.Set(layer, true);
        }
    }
    // The outline layers alone give the board size if the set has any; otherwise artwork beyond
    // the board edge may count too.
    const lRECT box = GetLayerSetExtent(outline.Count() != 0 ? outline : all, true, true);
    std::string text = GetModuleProductName() + "\n" + GetModuleFileVersion() + "\n" +
                       FormatString("%g\t%g", DatabaseToMm(box.maxx - box.minx),
                                    DatabaseToMm(box.maxy - box.miny));
    const X2_COPPER_STACK stack(Board());
    for (const auto& [layer, name] : files) {
        const LYDESC& desc = LayerDesc(layer);
        text += FormatString("\n%s\t%s\t%s", name, FileFunctionOfLayer(layer, desc, stack),
                             IsNegativeX2File(layer) ? "Negative" : "Positive");
    }
    return text;
}

bool WriteGbrJob(EXPORT_RUN& run, const std::string& path, const std::string& text) {
    const std::vector<std::string_view> lines = SplitText(text, '\n');
    // The ordered kind keeps the keys in the order they are added, where the plain kind would sort
    // them by name.
    nlohmann::ordered_json job;
    job["Header"]["GenerationSoftware"] = {{"Vendor", "Tessaralon"},
                                           {"Application", lines.size() > 0 ? lines[0] : ""},
                                           {"Version", lines.size() > 1 ? lines[1] : ""}};
    job["Header"]["CreationDate"] = X2CreationDate();
    // A text of fewer than three lines gives a job without "GeneralSpecs".
    if (lines.size() > 2) {
        const std::vector<std::string_view> size = SplitText(lines[2], '\t');
        job["GeneralSpecs"]["Size"] = {{"X", NumberOf(size[0])},
                                       {"Y", size.size() > 1 ? NumberOf(size[1]) : 0.0}};
    }
    job["FilesAttributes"] = nlohmann::ordered_json::array();
    for (std::size_t i = 3; i < lines.size(); ++i) {
        const std::vector<std::string_view> fields = SplitText(lines[i], '\t');
        nlohmann::ordered_json file = {{"Path", fields[0]}};
        // An empty file function is left out rather than written as an empty string; the path and
        // polarity are still written.
        if (fields.size() > 1 && !fields[1].empty()) {
            file["FileFunction"] = fields[1];
        }
        file["FilePolarity"] = fields.size() > 2 ? fields[2] : "Positive";
        job["FilesAttributes"].push_back(std::move(file));
    }
    EXPORT_FILE file;
    if (!file.OpenExportFile(run, path, kCodingAscii)) {
        return false;
    }
    file.Channel().OutputText(job.dump(2) + "\n");
    return file.FinishExportFile();
}

bool WriteGerberJobFile(EXPORT_RUN& run, const std::string& jobPath,
                        const std::map<int, std::string>& files) {
    return WriteGbrJob(run, jobPath, GerberJobText(files));
}

} // namespace kv
