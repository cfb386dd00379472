#include "checks/report/dfm_report_xml.hpp"

#include "checks/run/marker_places.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/text/format.hpp"
#include "platform/system.hpp"

#include <array>
#include <pugixml.hpp>
#include <sstream>

namespace kv {

namespace {

constexpr std::array<const char*, 8> kCategoryNames = {
    "FeatureSize",        "Spacing",        "Thermal", "Drill", "Soldermask", "Tombstone",
    "MinimumFeatureSize", "MinimumSpacing",
};

std::string LayerKey(const GX_MARKER& marker) {
    return marker.second > 0 ? FormatString("%d,%d", marker.layer, marker.second)
                             : FormatString("%d", marker.layer);
}

void AddFinding(pugi::xml_node layer, const GX_MARKER& marker, bool value) {
    pugi::xml_node element = layer.append_child(value ? "Value" : "Violation");
    const bool measures = marker.kind == kMarkerArrow || marker.kind == kMarkerLine;
    if (measures) {
        element.append_attribute("where") = MarkerCornersText(marker).c_str();
        const std::string distance = MarkerDistanceText(marker);
        if (!distance.empty()) {
            element.append_attribute("dist") = distance.c_str();
        }
    } else {
        element.append_attribute("where") = MarkerCentreText(marker).c_str();
    }
    if (!marker.text.empty()) {
        element.append_attribute("info") = marker.text.c_str();
    }
}

void AddCategory(pugi::xml_node root, std::int32_t category,
                 const std::vector<GX_MARKER>& markers) {
    std::map<std::string, std::vector<const GX_MARKER*>> byLayer;
    for (const GX_MARKER& marker : markers) {
        byLayer[LayerKey(marker)].push_back(&marker);
    }
    pugi::xml_node element = root.append_child(kCategoryNames[static_cast<std::size_t>(category)]);
    const bool values = category == kDfmMinimumFeatureSize || category == kDfmMinimumSpacing;
    for (const auto& [key, layerMarkers] : byLayer) {
        pugi::xml_node layer = element.append_child("Layer");
        layer.append_attribute("number(s)") = key.c_str();
        for (const GX_MARKER* marker : layerMarkers) {
            AddFinding(layer, *marker, values);
        }
    }
}

} // namespace

bool WriteDFMReportXml(const DFM_VIOLATIONS_BY_CATEGORY& index, const std::string& jobTitle,
                       const std::string& path) {
    pugi::xml_document document;
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "ISO-8859-1";
    declaration.append_attribute("standalone") = "yes";
    pugi::xml_node root = document.append_child("DFMReport");
    root.append_attribute("units") = std::string(CurrentUnitsName()).c_str();
    root.append_attribute("job") = jobTitle.c_str();
    for (const auto& [category, markers] : index.categories) {
        if (category >= 0 && category < static_cast<std::int32_t>(kCategoryNames.size())) {
            AddCategory(root, category, markers);
        }
    }
    std::ostringstream bytes;
    document.save(bytes, "  ", pugi::format_indent, pugi::encoding_latin1);
    return kv::platform::FileWriter().ReplaceFile(path, bytes.str());
}

} // namespace kv
