/*
 * Reads, changes and queries the table of layer descriptors, and turns descriptors into text
 * records and back. Functions that take a layer number change the table through WritableLayerDesc
 * and read it through LayerDesc, while those given an LYDESC touch just the one passed in. The
 * queries combine a layer's state bits, board-layer number and type with whether it holds data.
 * Saving and restoring attributes covers the cfg part alone, so names and colours changed in
 * between stay changed. The text form nests the cfg fields inside one field of the descriptor, and
 * one splitter reads both levels.
 */
#include "board/tables/layer_descriptors.hpp"

#include "board/store/board_database.hpp"
#include "board/store/board_services.hpp"
#include "foundation/files/paths.hpp"
#include "foundation/layer_types.hpp"
#include "foundation/numbers/leading_numbers.hpp"
#include "foundation/reporting/count_texts.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/text/macro_args.hpp"
#include "foundation/text/strings.hpp"

#include <algorithm>
#include <cstdlib>

namespace kv {

namespace {

bool IsLayerIndex(int layer) {
    return layer >= 1 && layer <= 255;
}

std::uint8_t TypeOfLayer(int layer) {
    return LayerDesc(layer).cfg.type;
}

bool ColorInRange(int color) {
    return color >= 1 && color <= 15;
}

std::string_view ExtensionOf(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
}

// Sums the differences of the three low bytes and ignores the top one: 0x0000FF against 0x000100
// gives 255 + 1 = 256.
int ChannelDistance(std::uint32_t a, std::uint32_t b) {
    int sum = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        sum +=
            std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
    }
    return sum;
}

// A value the writer wrapped in parentheses (one that opens with '(') comes
// back without them.
std::string_view UnwrappedValue(std::string_view value) {
    if (value.size() >= 2 && value.front() == '(' && value.back() == ')') {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

// The name as the record can hold it: the reader trims every value and
// splits at the control characters that separate fields, so a name with
// either would come back changed and a job saved again would differ from
// the job saved.
std::string StoredLayerName(std::string_view name) {
    // Control characters become blanks before the trim, so those at the ends go too: a tab, "Top",
    // a tab and "A" are stored as "Top A".
    std::string stored(name);
    for (char& c : stored) {
        if (static_cast<unsigned char>(c) < 0x20) {
            c = ' ';
        }
    }
    return std::string(TrimSpace(stored));
}

// Splits at the separator; calls fn with the trimmed key and unwrapped value
// of each field whose key is not empty.
template <typename Fn>
void ForEachKeyField(std::string_view text, char separator, Fn fn) {
    while (!text.empty()) {
        const std::size_t cut = text.find(separator);
        const std::string_view field = TrimSpace(text.substr(0, cut));
        text = cut == std::string_view::npos ? std::string_view() : text.substr(cut + 1);
        const std::size_t sign = field.find('=');
        const std::string_view key = TrimSpace(field.substr(0, sign));
        if (key.empty()) {
            continue;
        }
        fn(ToLowerBytes(key), sign == std::string_view::npos
                                  ? std::string_view()
                                  : UnwrappedValue(TrimSpace(field.substr(sign + 1))));
    }
}

// True when the key is the keyword or a beginning of it, so "st" stands for "state". The length
// test is needed because substr stops at the keyword's end. An empty key would match every
// keyword, but ForEachKeyField drops those.
bool Abbreviates(const std::string& key, std::string_view keyword) {
    return keyword.substr(0, key.size()) == key && key.size() <= keyword.size();
}

} // namespace

void InitLayerDescriptor(int layer) {
    WritableLayerDesc(layer) = DefaultLayerDescriptor(layer);
}

// The state must be exactly the visible bit, so any further flag makes the descriptor non-default.
// The colour is compared with the current settings, so the answer can change when they do.
bool IsLayerDescriptorDefault(const LYDESC& desc, int layer) {
    // Layer 0's board layer is 255, as its default descriptor has it.
    const int bnum = layer == 0 ? 255 : layer;
    return desc.name.empty() && desc.color == BoardSettingsService().DefaultLayerColor(layer) &&
           desc.cfg.state == kLayerVisible && desc.cfg.type == 0 && desc.cfg.bnum == bnum;
}

// Null leaves the descriptor untouched. Besides the name, this may change the type: a name ending
// in ".dri", in any letter case, makes the layer type 2 unless its type already counts as drill.
// AssignLayerNameText sets the name without either effect.
void SetLayerName(LYDESC& desc, const char* text) {
    if (text == nullptr) {
        return;
    }
    const std::string_view name = BoardSettingsService().DropLayerPathOnImport()
                                      ? GetFileNamePart(text)
                                      : std::string_view(text);
    desc.name = std::string(name);
    if (ToLowerBytes(ExtensionOf(name)) == "dri" && !IsDrillLayerType(desc.cfg.type)) {
        desc.cfg.type = 2;
    }
}

void AssignLayerNameText(LYDESC& desc, std::string_view text) {
    desc.name = std::string(text);
}

void SetLayerColor(LYDESC& desc, int color) {
    // Values out of range are not clamped to the nearest end: 0 and 16 both give colour 1.
    desc.color = ColorInRange(color) ? static_cast<std::uint8_t>(color) : 1;
}

int NearestColorIndex(const std::function<std::uint32_t(int)>& colorOf, std::uint32_t rgb) {
    int best = 1;
    int bestDistance = ChannelDistance(colorOf(1), rgb);
    for (int index = 2; index <= 15; ++index) {
        const int distance = ChannelDistance(colorOf(index), rgb);
        // The strict comparison keeps the lower index when two colours are equally far away.
        if (distance < bestDistance) {
            best = index;
            bestDistance = distance;
        }
    }
    return best;
}

void SetLayerColorFromRGB(LYDESC& desc, std::uint32_t rgb) {
    desc.color = static_cast<std::uint8_t>(NearestColorIndex(
        [](int index) { return BoardSettingsService().PaletteColor(index); }, rgb));
}

void SetLayerColorByType(LYDESC& desc) {
    SetLayerColor(desc, BoardSettingsService().LayerTypeColor(desc.cfg.type));
}

void SetLayerType(int layer, std::uint8_t type) {
    WritableLayerDesc(layer).cfg.type = type;
}

void SetLayerFlagBits(int layer, bool on, std::uint8_t bits) {
    std::uint8_t& state = WritableLayerDesc(layer).cfg.state;
    // The other bits of the state are kept: clearing 0x40 in 0x41 leaves 0x01.
    state = static_cast<std::uint8_t>(on ? state | bits : state & ~bits);
}

void ClearFlagBitsOfAllLayers(std::uint8_t bits) {
    for (int layer = 1; layer <= 255; ++layer) {
        SetLayerFlagBits(layer, false, bits);
    }
}

void SetFlagBitsFromLayerSet(std::uint8_t bits, const SET_OF_SMALL_INTS& set) {
    for (int layer = 1; layer <= 255; ++layer) {
        // The set holds 32 members a word, so layer 40 is bit 8 of word 1. Layers outside the set
        // have the bits cleared, not left alone.
        const bool member = (set.bits[layer / 32] >> (layer % 32) & 1u) != 0;
        SetLayerFlagBits(layer, member, bits);
    }
}

void CopyLayerDescriptor(LYDESC& destination, const LYDESC& source) {
    destination = source;
}

void SaveLayerAttributes(LAYER_SNAPSHOT& snapshot) {
    // Entry 0 is only filled with defaults; RestoreLayerAttributes starts at 1 and never writes it
    // back.
    snapshot[0] = LAYER_CFG{};
    for (int layer = 1; layer <= 255; ++layer) {
        snapshot[static_cast<std::size_t>(layer)] = LayerDesc(layer).cfg;
    }
}

void RestoreLayerAttributes(const LAYER_SNAPSHOT& snapshot) {
    for (int layer = 1; layer <= 255; ++layer) {
        WritableLayerDesc(layer).cfg = snapshot[static_cast<std::size_t>(layer)];
    }
}

int PickLayersOfBoardLayer(int boardLayer, const std::function<bool(int)>& predicate,
                           bool includeUnnumbered) {
    int lowest = 0;
    // Walking downwards makes the last layer picked the lowest one, which is the result. Layers
    // shown just for having no board layer do not count towards it.
    for (int layer = 255; layer >= 1; --layer) {
        LAYER_CFG& cfg = WritableLayerDesc(layer).cfg;
        const bool picked = cfg.bnum == boardLayer && predicate(layer);
        const bool shown = picked || (includeUnnumbered && cfg.bnum == 0);
        // Only the visible bit changes; the negative, fill and other flags survive.
        cfg.state = static_cast<std::uint8_t>(shown ? cfg.state | kLayerVisible
                                                    : cfg.state & ~kLayerVisible);
        if (picked) {
            lowest = layer;
        }
    }
    return lowest;
}

// Reports the error itself when the number is out of range, unlike the silent IsLayerIndex.
bool IsValidLayerNumber(int layer) {
    if (IsLayerIndex(layer)) {
        return true;
    }
    ReportError(kErrInvalidLayerNumber, layer);
    return false;
}

// Needs data on the layer as well as the visible bit, whereas IsLayerActive and
// IsVisibleCurrentLayer do not ask for data.
bool IsLayerShown(int layer) {
    return (LayerDesc(layer).cfg.state & kLayerVisible) != 0 && LayerHasData(layer);
}

bool IsLayerPicked(int layer) {
    return (LayerDesc(layer).cfg.state & kLayerPicked) != 0;
}

bool IsVisibleCurrentLayer(int layer) {
    return layer == CurrentLayer() && (LayerDesc(layer).cfg.state & kLayerVisible) != 0;
}

bool IsLayerActive(int layer) {
    return (LayerDesc(layer).cfg.state & kLayerVisible) != 0 &&
           (AllLayersMode() || layer == CurrentLayer());
}

int CountLayersMatching(const std::function<bool(int)>& pred) {
    int count = 0;
    for (int layer = 1; layer <= 255; ++layer) {
        count += pred(layer) ? 1 : 0;
    }
    return count;
}

int FirstLayerOfBoardLayer(int boardLayer) {
    for (int layer = 1; layer <= 255; ++layer) {
        if (LayerDesc(layer).cfg.bnum == boardLayer) {
            return layer;
        }
    }
    return 0;
}

bool IsBoardLayerVisible(int boardLayer) {
    for (int layer = 1; layer <= 255; ++layer) {
        const LAYER_CFG& cfg = LayerDesc(layer).cfg;
        if (cfg.bnum == boardLayer && (cfg.state & kLayerVisible) != 0) {
            return true;
        }
    }
    return false;
}

int FindLayerOfTypeRange(int low, int high) {
    // Layers above the highest one used in either bank are not searched, which shortens the walk.
    const int top = std::max(Board().banks[kUnselectedBank].highestUsedLayer,
                             Board().banks[kSelectedBank].highestUsedLayer);
    for (int layer = 1; layer <= top; ++layer) {
        const int type = TypeOfLayer(layer);
        if (IsLayerShown(layer) && low <= type && type <= high) {
            return layer;
        }
    }
    return 0;
}

int FirstEmptyLayerFrom(int layer) {
    for (int n = std::max(layer, 1); n <= 255; ++n) {
        if (!LayerHasData(n)) {
            return n;
        }
    }
    // 255 also comes back when no layer from the start on is empty, so this result alone does not
    // prove that the layer is free.
    return 255;
}

bool IsDrillLayer(int layer) {
    const int type = TypeOfLayer(layer);
    // Type 1 is left out here even if IsDrillLayerType accepts it.
    return IsDrillLayerType(type) && type != 1;
}

bool IsPlatedDrillLayer(int layer) {
    const int type = TypeOfLayer(layer);
    return type == 2 || type == 135;
}

bool IsViaLayer(int layer) {
    return IsViaLayerType(TypeOfLayer(layer));
}

bool IsRoutLayer(int layer) {
    return IsRoutLayerType(TypeOfLayer(layer));
}

bool IsTypeInGroupOfFive(int base, int type) {
    return base <= type && type <= base + 4;
}

bool IsCopperLayerType(int type) {
    // Copper is 0, 5, 6, 13 to 17, 23 to 27 and 36 to 134; the groups of five include both ends.
    return type == 0 || type == 5 || type == 6 || IsTypeInGroupOfFive(13, type) ||
           IsTypeInGroupOfFive(23, type) || (type >= 36 && type <= 134);
}

std::string GetLayerNameRaw(int layer) {
    return IsLayerIndex(layer) ? std::string(GetFileNamePart(LayerDesc(layer).name))
                               : std::string();
}

std::string GetLayerName(int layer) {
    if (!IsLayerIndex(layer)) {
        return "<Invalid>";
    }
    if (LayerDesc(layer).name.empty()) {
        return "<Unnamed>";
    }
    return std::string(TrimSpace(GetLayerNameRaw(layer)));
}

std::string GetLayerLabel(int layer) {
    if (LayerDesc(layer).name.empty()) {
        return FormatInt(layer);
    }
    return QuoteText(GetLayerNameRaw(layer));
}

std::string FormatTypeAndName(int layer) {
    return Parenthesize(LayerTypeAbbreviation(TypeOfLayer(layer))) + "   " + GetLayerName(layer);
}

std::string LayerCfgToText(const LAYER_CFG& cfg) {
    // The separator must differ from the descriptor's 0x01, so that splitting the outer record
    // leaves the cfg value in one piece.
    MACRO_ARGS fields("\x02");
    fields.AddNameInt("state", cfg.state);
    fields.AddNameInt("type", cfg.type);
    fields.AddNameInt("bnum", cfg.bnum);
    return fields.text;
}

std::string LayerDescriptorToText(const LYDESC& desc) {
    MACRO_ARGS fields("\x01");
    fields.AddNameValue("name", StoredLayerName(desc.name));
    fields.AddNameInt("color", desc.color);
    fields.AddNameValue("cfg", LayerCfgToText(desc.cfg));
    return fields.text;
}

LAYER_CFG LayerCfgFromText(std::string_view text) {
    // Fields absent from the text keep these values: visible, no board layer, type 0.
    LAYER_CFG cfg{kLayerVisible, 0, 0};
    ForEachKeyField(text, '\x02', [&](const std::string& key, std::string_view value) {
        // Only the low byte is kept, so 257 reads as 1.
        const auto byte = static_cast<std::uint8_t>(LeadingInt(value) & 0xFF);
        if (Abbreviates(key, "state")) {
            cfg.state = byte;
        } else if (Abbreviates(key, "type")) {
            // Types 152 to 255 all become the unknown type; the test sees the value after it was
            // cut to a byte.
            cfg.type = byte > 151 ? kUnknownLayerType : byte;
        } else if (Abbreviates(key, "bnum")) {
            cfg.bnum = byte;
        }
    });
    return cfg;
}

LYDESC LayerDescriptorFromText(std::string_view text) {
    // A record without a cfg field ends with state 0, board layer 0 and type 33.
    LYDESC desc{std::string(), 1, LAYER_CFG{0, 0, 33}};
    ForEachKeyField(text, '\x01', [&](const std::string& key, std::string_view value) {
        if (Abbreviates(key, "name")) {
            desc.name = std::string(value);
        } else if (Abbreviates(key, "color")) {
            const int color = LeadingInt(value);
            desc.color = ColorInRange(color) ? static_cast<std::uint8_t>(color) : 1;
        } else if (Abbreviates(key, "cfg")) {
            // Replaces the whole cfg, so fields missing inside it take the defaults of
            // LayerCfgFromText, not the ones set above.
            desc.cfg = LayerCfgFromText(value);
        }
    });
    return desc;
}

} // namespace kv
