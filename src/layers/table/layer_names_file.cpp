/*
 * Saves the layer names as numbered text lines, loads them back, and derives layer types from the
 * names. LayerNamesText and ParseLayerNameLine are the two halves of the format and have to be
 * changed together. Loading and type guessing write straight to the layer table and call
 * RefreshAfterLayerTableChange once at the end instead of per layer.
 */
#include "layers/table/layer_names_file.hpp"

#include "board/tables/layer_descriptors.hpp"
#include "foundation/files/text_files.hpp"
#include "foundation/layer_types.hpp"
#include "foundation/numbers/leading_numbers.hpp"
#include "foundation/reporting/count_texts.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/text/tokens.hpp"
#include "layers/table/layer_table_refresh.hpp"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace kv {

namespace {

// Far above 255 lines of full paths; a larger file is no names file.
constexpr std::uint64_t kLayerNamesFileLimit = 16U << 20U;

} // namespace

std::optional<LAYER_NAME_LINE> ParseLayerNameLine(std::string_view line) {
    // Layer names end at a zero byte; the name is trimmed after that cut, so
    // that it reads back as stored.
    line = line.substr(0, line.find('\0'));
    const int layer = LeadingInt(line);
    // The first ")" ends the number part, so a name may contain brackets itself: "3) a(1).gbr"
    // gives layer 3 and "a(1).gbr".
    const std::size_t paren = line.find(')');
    if (layer < 1 || layer > 255 || paren == std::string_view::npos || paren == 0) {
        return std::nullopt;
    }
    std::string name = TrimStdString(line.substr(paren + 1));
    if (name.empty()) {
        return std::nullopt;
    }
    return LAYER_NAME_LINE{layer, std::move(name)};
}

std::string LayerNamesText() {
    std::string text;
    for (int layer = 1; layer <= 255; ++layer) {
        const std::string& name = LayerDesc(layer).name;
        // Unnamed layers are left out because the parser rejects a line without a name.
        if (!name.empty()) {
            text += FormatString("%d) %s\n", layer, name);
        }
    }
    return text;
}

bool StoreLayerNames(const std::string& path) {
    if (!ReplaceTextFile(path, LayerNamesText())) {
        // errno still has to be the one left by the failed write, so no other call may come in
        // between.
        ErrorBox("Can't %s file \"%s\".\n%s", "write", path, std::strerror(errno));
        return false;
    }
    StatusMessage("Layer names saved to %s", path);
    return true;
}

bool LoadLayerNames(const std::string& path) {
    std::string text;
    if (!ReadSmallTextFile(path, text, kLayerNamesFileLimit)) {
        ErrorBox("Can't %s file \"%s\".\n%s", "read", path, std::strerror(errno));
        return false;
    }
    bool named = false;
    // Names are set line by line as they are read. Layers the file does not list keep their names,
    // and when a layer is listed twice the later line wins.
    for (const std::string& piece : SplitAtText(text, "\n")) {
        const std::string line = TrimStdString(piece);
        const std::optional<LAYER_NAME_LINE> entry = ParseLayerNameLine(line);
        if (!entry) {
            ErrorBox("%s is not a valid line", line);
            // The names already set would otherwise show stale and could be
            // lost at exit without the job counting as changed.
            if (named) {
                RefreshAfterLayerTableChange();
            }
            return false;
        }
        SetLayerName(WritableLayerDesc(entry->layer), entry->name.c_str());
        named = true;
    }
    StatusMessage("Layer names loaded from %s", path);
    RefreshAfterLayerTableChange();
    return true;
}

int GuessLayerTypes() {
    int changed = 0;
    for (int layer = 1; layer <= 255; ++layer) {
        const LYDESC& desc = LayerDesc(layer);
        if (desc.name.empty()) {
            continue;
        }
        const int type = LayerTypeFromFileName(desc.name);
        // An unrecognised name leaves the layer's present type alone, and a type that is already
        // right is not counted.
        if (type != kUnknownLayerType && type != desc.cfg.type) {
            // Set directly rather than through SetLayerTypeRecorded, which would record a macro
            // statement and refresh for each layer.
            SetLayerType(layer, static_cast<std::uint8_t>(type));
            ++changed;
        }
    }
    if (changed > 0) {
        RefreshAfterLayerTableChange();
    }
    // Shown for a count of 0 too, so the user gets an answer even when nothing changed.
    InfoBoxText(CountText(changed, "layer type", "changed", false));
    return changed;
}

} // namespace kv
