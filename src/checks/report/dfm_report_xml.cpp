/*
 * Writes the findings of a DFM run as nested XML elements: category, layer key, finding.
 * Everything passes through one buffered stream into a replacement file, markup as it is and
 * values through the escaping path. Write errors are not tested on the way but remembered by the
 * stream, so the final flush decides whether the new file is committed.
 */
#include "checks/report/dfm_report_xml.hpp"

#include "checks/report/latin1_xml_stream.hpp"
#include "checks/run/marker_places.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/text/format.hpp"
#include "platform/system.hpp"

#include <array>

namespace kv {

namespace {

// Indexed by category number, so the order must follow the category constants; the size is also
// the limit that IsNamedCategory tests.
constexpr std::array<const char*, 8> kCategoryNames = {
    "FeatureSize",        "Spacing",        "Thermal", "Drill", "Soldermask", "Tombstone",
    "MinimumFeatureSize", "MinimumSpacing",
};

std::string LayerKey(const GX_MARKER& marker) {
    // The second layer counts only above 0: layer 3 with second 12 gives "3,12", with second 0
    // just "3".
    return marker.second > 0 ? FormatString("%d,%d", marker.layer, marker.second)
                             : FormatString("%d", marker.layer);
}

void WriteAttribute(LATIN1_XML_STREAM& out, std::string_view name, std::string_view value) {
    out.Markup(" ");
    out.Markup(name);
    out.Markup("=\"");
    out.AttributeValue(value);
    out.Markup("\"");
}

void WriteFinding(LATIN1_XML_STREAM& out, const GX_MARKER& marker, bool value) {
    out.Markup(value ? "      <Value" : "      <Violation");
    const bool measures = marker.kind == kMarkerArrow || marker.kind == kMarkerLine;
    if (measures) {
        WriteAttribute(out, "where", MarkerCornersText(marker));
        const std::string distance = MarkerDistanceText(marker);
        // The distance text can be empty, and the attribute is then left out.
        if (!distance.empty()) {
            WriteAttribute(out, "dist", distance);
        }
    } else {
        WriteAttribute(out, "where", MarkerCentreText(marker));
    }
    if (!marker.text.empty()) {
        WriteAttribute(out, "info", marker.text);
    }
    out.Markup(" />\n");
}

// One element per category, its findings grouped by layer key in the key's
// text order and in recording order within a key.
void WriteCategory(LATIN1_XML_STREAM& out, std::int32_t category,
                   const std::vector<GX_MARKER>& markers) {
    // The index is not checked here; the caller must have asked IsNamedCategory first.
    const std::string_view name = kCategoryNames[static_cast<std::size_t>(category)];
    out.Markup("  <");
    out.Markup(name);
    if (markers.empty()) {
        out.Markup(" />\n");
        return;
    }
    out.Markup(">\n");
    // Keys sort as text, so "12" comes before "3". The pointers refer into markers, which must not
    // change meanwhile.
    std::map<std::string, std::vector<const GX_MARKER*>> byLayer;
    for (const GX_MARKER& marker : markers) {
        byLayer[LayerKey(marker)].push_back(&marker);
    }
    const bool values = category == kDfmMinimumFeatureSize || category == kDfmMinimumSpacing;
    for (const auto& [key, layerMarkers] : byLayer) {
        out.Markup("    <Layer");
        WriteAttribute(out, "number(s)", key);
        out.Markup(">\n");
        for (const GX_MARKER* marker : layerMarkers) {
            WriteFinding(out, *marker, values);
        }
        out.Markup("    </Layer>\n");
    }
    out.Markup("  </");
    out.Markup(name);
    out.Markup(">\n");
}

bool IsNamedCategory(std::int32_t category) {
    return category >= 0 && category < static_cast<std::int32_t>(kCategoryNames.size());
}

} // namespace

bool WriteDFMReportXml(const DFM_VIOLATIONS_BY_CATEGORY& index, const std::string& jobTitle,
                       const std::string& path) {
    const std::unique_ptr<platform::IReplacementFile> file =
        platform::FileWriter().BeginReplace(path, platform::ReplaceOptions{});
    if (!file) {
        return false;
    }
    LATIN1_XML_STREAM out(*file);
    out.Markup("<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"yes\"?>\n<DFMReport");
    WriteAttribute(out, "units", CurrentUnitsName());
    WriteAttribute(out, "job", jobTitle);
    bool any = false;
    for (const auto& [category, markers] : index.categories) {
        if (IsNamedCategory(category)) {
            // The root tag stays open until the first named category appears, so a report without
            // one ends as a single empty element.
            if (!any) {
                out.Markup(">\n");
                any = true;
            }
            WriteCategory(out, category, markers);
        }
    }
    out.Markup(any ? "</DFMReport>\n" : " />\n");
    // The commit is reached only when all the buffered writes succeeded.
    return out.Flush() && file->Commit();
}

} // namespace kv
