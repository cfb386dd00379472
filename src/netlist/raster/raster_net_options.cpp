/*
 * Keeps the raster netlist options as bits in the first byte of the job's block and converts them
 * to and from the text used by scripts and recorded statements. It also holds the slot through
 * which a dialog can be installed to edit them.
 */
#include "netlist/raster/raster_net_options.hpp"

#include "foundation/text/format.hpp"
#include "foundation/text/key_value_fields.hpp"
#include "foundation/text/keywords.hpp"

namespace kv {

// Touches the one bit and keeps its neighbours: clearing 0x20 in 0x21 leaves 0x01.
void SetRasterNetOption(RNL_PARAM_BLOCK& block, RasterNetOption bit, bool on) {
    block[0] = static_cast<std::uint8_t>(on ? block[0] | bit : block[0] & ~bit);
}

std::string RasterNetOptionsText(const RNL_PARAM_BLOCK& block) {
    return FormatString("Connectivity=%d, Export=%s",
                        HasRasterNetOption(block, kRnlEightConnected) ? 8 : 4,
                        HasRasterNetOption(block, kRnlExport) ? "True" : "False");
}

bool ParseRasterNetOptions(std::string_view text, RNL_PARAM_BLOCK& block, std::string& baseName,
                           std::string& refusal) {
    // Fields are read into copies that are stored at the end, so a refusal in a late field undoes
    // the earlier ones. "Connectivity=8, Export=True" on a zero byte gives 0x21. When a key is
    // repeated, the last one counts.
    RNL_PARAM_BLOCK parsed = block;
    std::string base = baseName;
    const bool read = ForEachOptionField(text, [&](std::string_view field) {
        const std::string key = KeyOfKeyValue(field);
        const std::string value = RawValueOfKeyValue(field);
        if (EqualNoCase(key, "Connectivity")) {
            if (value != "4" && value != "8") {
                refusal = FormatString("Connectivity must be 4 or 8, not \"%s\"", value);
                return false;
            }
            SetRasterNetOption(parsed, kRnlEightConnected, value == "8");
        } else if (EqualNoCase(key, "Export")) {
            SetRasterNetOption(parsed, kRnlExport, IsYesText(value));
        } else if (EqualNoCase(key, "BaseFilename")) {
            base = value;
        } else {
            refusal = FormatString("Unknown netlist extraction option \"%s\"", key);
            return false;
        }
        return true;
    });
    if (!read) {
        return false;
    }
    block = parsed;
    baseName = base;
    return true;
}

std::function<bool(RNL_PARAM_BLOCK&)>& RasterNetOptionsDialog() {
    // Empty until a dialog is assigned through the returned reference, so callers test it before
    // the call.
    static std::function<bool(RNL_PARAM_BLOCK&)> dialog;
    return dialog;
}

} // namespace kv
