#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

class EXPORT_RUN;

// The DPF option byte: net names and numbers written; ".dpf" forced onto
// every output file name.
inline constexpr std::uint8_t kDpfNetlistInfo = 0x01;
inline constexpr std::uint8_t kDpfForceExtension = 0x02;

// Aperture numbers the writer gives to what has no D-code of its own.
inline constexpr std::int32_t kDpfContourAperture = 100000;
inline constexpr std::int32_t kDpfFirstBlockAperture = 100001;

struct DPF_REQUEST {
    // The layers to write, ascending.
    std::vector<int> layers;
    // Where the per-layer files go.
    std::string folder;
    // Every layer into this one file; empty: one file per recorded layer
    // file name, in the folder.
    std::string path;
    // kUnitsInch, kUnitsMil or kUnitsMm.
    int unit = 0;
    std::uint8_t options = kDpfForceExtension;
};

// Writes the layers as DPF photoplotter text. Only what the view shows is
// written: visible layers, shown banks and element kinds. True when every
// file was written (also when there is no layer); false when the run stopped,
// after the reason was reported; a file the run was writing never replaces
// its target. The paths written are appended in order.
bool ExportDPF(EXPORT_RUN& run, const DPF_REQUEST& request, std::vector<std::string>& written);

// The same file title (case ignored) with different extensions: replacing
// the extensions by "dpf" would give the two files one name.
bool NamesDifferOnlyInExtension(std::string_view a, std::string_view b);

} // namespace kv
