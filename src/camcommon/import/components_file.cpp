/*
 * Turns the lines of an ODB++ components file into components, one at a time. A CMP line starts a
 * component that stays pending in the reader while PRP lines add to it; the next CMP line or the
 * end of the file hands it to the sink. A UNITS line affects the coordinates of the CMP lines
 * after it, so the lines must be taken in file order. Package ids are resolved as the CMP line is
 * read, and that may add a default package to the list.
 */
#include "camcommon/import/components_file.hpp"

#include "camcommon/packages/package_library_text.hpp"
#include "camcommon/packages/package_list.hpp"
#include "foundation/files/regular_files.hpp"
#include "foundation/numbers/leading_numbers.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/user_messages.hpp"
#include "foundation/text/format.hpp"
#include "foundation/text/strings.hpp"
#include "foundation/text/tokens.hpp"
#include "geometry/primitives/rotations.hpp"
#include "geometry/primitives/unit_points.hpp"

#include <filesystem>
#include <stdexcept>
#include <vector>

namespace kv::QXT {

namespace {

constexpr const char* kDefaultPackageName = "Default footprint";

// Fields at runs of blanks; a part in double quotes is one field, quotes kept.
std::vector<std::string> Fields(std::string_view line, std::size_t least) {
    std::vector<std::string> fields;
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && IsSpaceByte(line[at])) {
            ++at;
        }
        if (at == line.size()) {
            break;
        }
        std::string field;
        bool quoted = false;
        while (at < line.size() && (quoted || !IsSpaceByte(line[at]))) {
            // A quote switches quoting wherever it stands in the field, so PRP NAME "a b" gives
            // three fields; an unclosed quote takes the rest of the line.
            quoted = line[at] == '"' ? !quoted : quoted;
            field += line[at++];
        }
        fields.push_back(std::move(field));
    }
    if (fields.size() < least) {
        throw std::runtime_error(
            FormatString("Expected at least %d items", static_cast<int>(least)));
    }
    return fields;
}

// The layer's folder or the file's own name says bottom; folders further up
// ("robot") do not.
bool IsBottomFile(const std::string& path) {
    const std::filesystem::path file(path);
    return file.filename().string().find("bot") != std::string::npos ||
           file.parent_path().filename().string().find("bot") != std::string::npos;
}

// A package without width or height counts as undefined, and PackageOf replaces it by the default
// footprint.
bool HasBox(const PackageInfo& package) {
    return package.minX != package.maxX && package.minY != package.maxY;
}

std::string TrimQuotes(std::string_view value) {
    const auto quote = [](char c) { return c == '\'' || c == '"'; };
    // Strips both kinds of quote as long as one is at the edge, so nested pairs go together;
    // quotes further in stay.
    while (!value.empty() && quote(value.front())) {
        value.remove_prefix(1);
    }
    while (!value.empty() && quote(value.back())) {
        value.remove_suffix(1);
    }
    return std::string(value);
}

class COMPONENTS_FILE_READER {
public:
    COMPONENTS_FILE_READER(PackageList& packages, const std::map<int, int>& indexMap,
                           const ComponentSink& sink, IUserMessages& messages, bool bottom)
        : packages_(packages), indexMap_(indexMap), sink_(sink), messages_(messages),
          bottom_(bottom) {}

    void ReadLine(const std::string& line);
    void Flush() {
        // Moving the pointer out empties pending_, so a component is handed on once and a second
        // Flush does nothing.
        if (pending_) {
            sink_(std::move(pending_));
        }
    }

private:
    void ReadComponent(const std::string& line);
    void ReadProperty(const std::string& line);
    std::uint32_t PackageOf(int id);

    PackageList& packages_;
    const std::map<int, int>& indexMap_;
    const ComponentSink& sink_;
    IUserMessages& messages_;
    bool bottom_;
    int units_ = kUnitsInch;
    std::unique_ptr<ComponentInfo> pending_;
};

std::uint32_t COMPONENTS_FILE_READER::PackageOf(int id) {
    const auto mapped = indexMap_.find(id);
    // An id the map lacks is taken as an index into the list itself; the warning shows the id from
    // the file, not that index.
    const int index = mapped != indexMap_.end() ? mapped->second : id;
    const PackageInfo* package = packages_.Find(index);
    if (package != nullptr && HasBox(*package)) {
        return static_cast<std::uint32_t>(index);
    }
    messages_.Warning(1, "Unknown package ID",
                      "Package ID %d was not defined.\nA default footprint will be shown",
                      PackFormatArgs(id));
    return static_cast<std::uint32_t>(AddDefaultPackage(packages_, kDefaultPackageName));
}

void COMPONENTS_FILE_READER::ReadComponent(const std::string& line) {
    // The earlier component goes out before this line is parsed, so an error in this line doesn't
    // lose it.
    Flush();
    const std::vector<std::string> f = Fields(line, 7);
    const std::uint32_t package = PackageOf(LeadingInt(f[1]));
    const std::optional<lPOINT> centre =
        DoublePointToDatabase({LeadingDouble(f[2]), LeadingDouble(f[3])}, units_);
    if (!centre) {
        throw std::runtime_error("Invalid coordinates in\n" + line);
    }
    // The file's rotation runs clockwise and the component's counterclockwise, hence the changed
    // sign.
    pending_ = std::make_unique<ComponentInfo>(package, ToAsciiText(f[6]), *centre,
                                               NegatedAngleDegrees(LeadingDouble(f[4])));
    // The M of the line and the bottom side cancel out: M in a top file mirrors, N in a bottom
    // file mirrors, M in a bottom file does not.
    pending_->mirrorX = f[5].starts_with('M') != bottom_;
}

void COMPONENTS_FILE_READER::ReadProperty(const std::string& line) {
    if (!pending_) {
        return;
    }
    const std::vector<std::string> f = Fields(line, 3);
    const std::string name = ToAsciiText(f[1]);
    const std::string value = ToAsciiText(TrimQuotes(f[2]));
    if (name == "PART_NO") {
        packages_[static_cast<std::int32_t>(pending_->packageId)].manufacturerPartNumber = value;
        return;
    }
    if (!pending_->properties.empty()) {
        pending_->properties += '\n';
    }
    pending_->properties += name + "=" + value;
}

void COMPONENTS_FILE_READER::ReadLine(const std::string& line) {
    if (line.starts_with("CMP")) {
        ReadComponent(line);
    } else if (line.starts_with("PRP")) {
        ReadProperty(line);
    } else if (line.starts_with("UNITS")) {
        // UNITS=MM splits into UNITS and MM; another word leaves the units as they are, inches at
        // the start.
        const std::vector<std::string> parts = SplitQuotedTokensAtLeast(line, 2, '=');
        if (parts[1] == "MM") {
            units_ = kUnitsMm;
        }
    }
}

} // namespace

void ReadComponentsFile(const std::string& path, PackageList& packages,
                        const std::map<int, int>& indexMap, const ComponentSink& sink,
                        IUserMessages& messages) {
    const std::optional<std::string> bytes = ReadRegularFile(path);
    if (!bytes) {
        messages.Error("Cannot read %s", PackFormatArgs(path));
    }
    COMPONENTS_FILE_READER reader(packages, indexMap, sink, messages, IsBottomFile(path));
    std::string_view rest = *bytes;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        const std::string line = TrimStdString(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        if (!line.empty()) {
            reader.ReadLine(line);
        }
    }
    // No CMP line follows the last component, so it would be lost without this.
    reader.Flush();
}

} // namespace kv::QXT
