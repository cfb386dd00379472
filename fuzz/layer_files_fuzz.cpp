// Any bytes loaded as a layer names file and as a layer-type colour map: a
// names line that reads gives a layer 1..255, and what either load leaves,
// once stored, loads back to the same text.
#include "board/engine_services.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "fuzz_check.hpp"
#include "fuzz_files.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_services.hpp"
#include "layers/colours/type_color_map.hpp"
#include "layers/table/layer_names_file.hpp"

#include <exception>
#include <optional>
#include <sstream>
#include <string>

namespace {

void ForgetLayerNames() {
    for (int layer = 1; layer <= 255; ++layer) {
        kv::SetLayerName(kv::WritableLayerDesc(layer), "");
    }
}

// A bad line ends the load by an exception; the lines before it stay.
void LoadColourMap(const std::string& path) {
    try {
        kv::LoadLayerTypeColorMap(path);
    } catch (const std::exception&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool installed = [] {
        kv::InstallEngineServices();
        kv::InstallSettingsServices();
        return true;
    }();
    KV_FUZZ_CHECK(installed);
    static const kv::fuzz::ScratchFolder folder("layer_files");
    kv::SetMessageLevel(0);
    kv::CamSettings().InitSettingsDefaults();
    const std::string input = folder.Put("input.txt", data, size);

    std::istringstream lines{std::string(kv::fuzz::TextOf(data, size))};
    for (std::string line; std::getline(lines, line);) {
        const std::optional<kv::LAYER_NAME_LINE> parsed = kv::ParseLayerNameLine(line);
        if (parsed) {
            KV_FUZZ_CHECK(parsed->layer >= 1 && parsed->layer <= 255);
        }
    }

    ForgetLayerNames();
    kv::LoadLayerNames(input);
    const std::string names = folder.Path("names.txt");
    KV_FUZZ_CHECK(kv::StoreLayerNames(names));
    const std::string stored = kv::LayerNamesText();
    ForgetLayerNames();
    KV_FUZZ_CHECK(kv::LoadLayerNames(names));
    KV_FUZZ_CHECK(kv::LayerNamesText() == stored);
    ForgetLayerNames();

    LoadColourMap(input);
    const std::string map = folder.Path("map.txt");
    KV_FUZZ_CHECK(kv::SaveLayerTypeColorMap(map));
    const std::string saved = kv::LayerTypeColorMapText(kv::CamSettings());
    kv::CamSettings().InitSettingsDefaults();
    KV_FUZZ_CHECK(kv::LoadLayerTypeColorMap(map));
    KV_FUZZ_CHECK(kv::LayerTypeColorMapText(kv::CamSettings()) == saved);
    return 0;
}
