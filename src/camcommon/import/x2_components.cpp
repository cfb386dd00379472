/*
 * Turns the text of a component layer into board elements and packages, one line at a time. The
 * header sets the units, the scale and the side; after it, aperture attributes mark the D codes
 * that follow, object attributes fill the fields of one pending object, and draws and flashes add
 * its outline chains, its pins and its centre. A "%TD" line ends the object: the outline and pins
 * make or find a package, the centre places it as a component, and the pending fields are cleared.
 * Fail throws a private type, which Read returns as its message.
 */
#include "camcommon/import/x2_components.hpp"

#include "board/dcodes/dcode_generation.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/elements/element_adding.hpp"
#include "board/elements/element_properties.hpp"
#include "board/store/board_database.hpp"
#include "board/walks/board_walks.hpp"
#include "camcommon/packages/package_geometry.hpp"
#include "camcommon/packages/package_list.hpp"
#include "foundation/numbers/leading_numbers.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/text/format.hpp"
#include "foundation/text/keywords.hpp"
#include "foundation/text/strings.hpp"
#include "foundation/text/tokens.hpp"
#include "foundation/text/utf8_text.hpp"
#include "geometry/primitives/unit_points.hpp"

#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <numbers>
#include <optional>
#include <vector>

namespace kv::QXT {

namespace {

// What an aperture is for in a component layer. Anything else KiCad puts
// there (its board profile) is kept apart and drawn or flashed to no effect.
enum ApertureFunction { kNoFunction = 0, kMain = 1, kOutline = 2, kPin = 3, kOtherFunction = 4 };

struct APERTURE {
    ApertureFunction function = kNoFunction;
    // The outline kind ("Body", "Courtyard", ...) of an outline aperture.
    std::string kind;
};

struct PIN_FLASH {
    DPOINT at;
    // Without a value when no "%TO.P" line came before the flash in its object, which is an error
    // once that object has an outline. An empty string is a valid name.
    std::optional<std::string> name;
};

// One unbroken run of draws in file coordinates: a starting vertex, then for each draw its end
// vertex, with an arc's centre point just before it. The centre point's kind carries the arc's
// direction.
struct CHAIN {
    std::string kind;
    PackagePolygon polygon;
};

// The flash width of an object without an outline, in database units.
constexpr std::int32_t kObjectFlashWidth = 5000;
constexpr std::int32_t kFirstGeneratedDCode = 10;
constexpr std::int32_t kPolygonOutlineClass = 1;

// One signed 32-bit integer at the start of text, digits only after the
// sign; none when there is no digit or it is out of range.
std::optional<std::int32_t> LeadingInt32(std::string_view& text) {
    std::int32_t value = 0;
    const char* begin = text.data();
    // std::from_chars accepts a minus but no plus, so a plus is stepped over here. The length
    // removed below is counted from text.data() and so includes it: "+12Y5" gives 12 and leaves
    // "Y5". On failure the text stays as it was.
    if (!text.empty() && text.front() == '+') {
        ++begin;
    }
    const auto [end, error] = std::from_chars(begin, text.data() + text.size(), value);
    if (error != std::errc{} || end == begin) {
        return std::nullopt;
    }
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return value;
}

// The fields of an attribute line at its commas, a comma inside double quotes
// being text; an empty last field stays (a pin written without a name).
std::vector<std::string> AttributeFields(std::string_view line) {
    // Starting with one field means that fields[0] exists even for an empty line. Quotes change
    // what a comma means but stay in the field: %TO.P,U1,"1,2" gives three fields, the last still
    // with its quotes.
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (const char c : line) {
        if (c == '"') {
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            fields.emplace_back();
            continue;
        }
        fields.back() += c;
    }
    return fields;
}

// Names end in the job's protocol-buffer records, which hold UTF-8 only.
std::string Utf8Field(std::string_view field) {
    return TextAsUtf8(X2FieldText(field));
}

class X2_COMPONENT_READER {
public:
    X2_COMPONENT_READER(std::string_view bytes, const std::string& fileName, int layer,
                        PackageList& packages)
        : rest_(bytes), fileName_(fileName), layer_(layer), packages_(packages) {}

    std::string Read();

private:
    // A failure: the message, read as the result.
    struct FAILURE {
        std::string message;
    };
    [[noreturn]] void Fail(const std::string& message) const { throw FAILURE{message}; }
    [[noreturn]] void FailInLine(const char* message) const {
        throw FAILURE{
            FormatString("%s\n%s\nLine %d:\n%s", message, fileName_, lineNumber_, trimmed_)};
    }

    bool NextLine();
    bool Starts(std::string_view prefix) const { return working_.starts_with(prefix); }
    // True when a body line follows.
    bool ReadHeader();
    // False at M02.
    bool ReadBodyLine();
    void ReadPercentLine();
    void ReadApertureFunction();
    void ReadObjectAttribute();
    void ReadCoordinates(std::string_view text);
    DPOINT ArcCentre(DPOINT end, double i, double j) const;
    void EndObject();
    // The outline chains of the one kind an object keeps.
    std::vector<const CHAIN*> KeptOutline() const;
    std::int32_t ObjectPackage(const std::vector<const CHAIN*>& outline);
    // A point of the file into the package: moved by minus the centre, then
    // as the component's placement takes it back.
    void ToPackage(PackagePolygon& polygon) const;
    void ResetObject();

    std::string_view rest_;
    std::string fileName_;
    int layer_;
    PackageList& packages_;

    std::string trimmed_;
    // The trimmed line without its trailing '*' and '%', the form the parsing works on. trimmed_
    // keeps those characters so that messages quote the line as written.
    std::string working_;
    int lineNumber_ = 0;

    // Units and decimals are -1 until the header gives them. ReadHeader fails when either is still
    // unset, so the body can rely on both.
    int units_ = -1;
    int decimals_ = -1;
    double scale_ = 1;
    bool bottom_ = false;

    // The aperture attribute in force. "%ADD" copies it, with the outline kind, into the code
    // being defined; it lasts until the next "%TA.AperFunction", and "%TD" does not clear it.
    ApertureFunction function_ = kNoFunction;
    std::string outlineKind_;
    // The G code less one: 0 is straight, 1 clockwise and 2 counter-clockwise.
    int interpolation_ = 0;
    bool singleQuadrant_ = false;
    std::int32_t dcode_ = 0;
    std::map<std::int32_t, APERTURE> apertures_;
    // The last coordinates read, in file steps: a line may leave X or Y out.
    std::int32_t x_ = 0;
    std::int32_t y_ = 0;

    std::string c_, cpgn_, cftp_, cmpn_;
    std::optional<DPOINT> centre_;
    double rotation_ = 0;
    std::optional<std::string> pinName_;
    std::vector<PIN_FLASH> pins_;
    std::vector<CHAIN> chains_;
    // A move or another aperture ends the chain being drawn.
    bool chainOpen_ = false;
};

bool X2_COMPONENT_READER::NextLine() {
    if (rest_.empty()) {
        return false;
    }
    const std::size_t end = rest_.find('\n');
    const std::string_view line = rest_.substr(0, end);
    rest_ = end == std::string_view::npos ? std::string_view{} : rest_.substr(end + 1);
    ++lineNumber_;
    trimmed_ = TrimStdString(line);
    working_ = trimmed_;
    // "%FSLAX46Y46*%" becomes "%FSLAX46Y46", and a line holding just "%" becomes empty, which
    // ReadBodyLine skips.
    while (!working_.empty() && (working_.back() == '%' || working_.back() == '*')) {
        working_.pop_back();
    }
    return true;
}

bool X2_COMPONENT_READER::ReadHeader() {
    bool body = false;
    // Read has already fetched the first line, so the tests run before NextLine. The "%TA." line
    // that ends the loop stays current, because the body has to read it too.
    do {
        if (Starts("%TA.")) {
            body = true;
            break;
        }
        if (Starts("%FSLA")) {
            // Index 7 is the second digit after X: "%FSLAX46Y46" gives 6 decimals and a scale of
            // 1000000, so 2500000 in the file is 2.5 units. A character other than 1 to 9 falls
            // outside the range tested after the loop.
            decimals_ = working_.size() >= 8 ? working_[7] - '0' : -1;
        } else if (working_ == "%MOMM") {
            units_ = kUnitsMm;
        } else if (working_ == "%MOIN") {
            units_ = kUnitsInch;
        } else if (Starts("%TF.FileFunction,")) {
            const std::vector<std::string> fields = AttributeFields(working_);
            // "%TF.FileFunction,Component,L4,Bot" splits into four fields, the last being the
            // side.
            if (fields.size() != 4) {
                FailInLine("Incorrect FileFunction");
            }
            bottom_ = fields[3] == "Bot";
        }
    } while (NextLine());
    if (decimals_ < 1 || decimals_ > 9) {
        Fail("Missing FSLA");
    }
    if (units_ < 0) {
        Fail("Missing MO");
    }
    scale_ = std::pow(10.0, decimals_);
    return body;
}

void X2_COMPONENT_READER::ReadApertureFunction() {
    const std::vector<std::string> fields = AttributeFields(working_);
    const std::string value = fields.size() > 1 ? fields[1] : std::string();
    // Cleared first, so that the kind of an earlier outline aperture does not pass to a pin or
    // main aperture defined after it.
    outlineKind_.clear();
    if (value.starts_with("ComponentMain")) {
        function_ = kMain;
    } else if (value.starts_with("ComponentOutline")) {
        function_ = kOutline;
        outlineKind_ = fields.size() > 2 ? fields[2] : std::string();
    } else if (value.starts_with("ComponentPin")) {
        function_ = kPin;
    } else if (!value.empty()) {
        function_ = kOtherFunction;
    } else {
        FailInLine("Invalid AperFunction");
    }
}

void X2_COMPONENT_READER::ReadObjectAttribute() {
    const std::vector<std::string> fields = AttributeFields(working_);
    if (fields.size() < 2) {
        FailInLine("Incorrect TO statement");
    }
    const std::size_t dot = fields[0].find('.');
    const std::string_view name =
        dot == std::string::npos ? std::string_view{} : std::string_view(fields[0]).substr(dot + 1);
    const std::string value = Utf8Field(fields[1]);
    if (EqualNoCase(name, "P")) {
        if (fields.size() < 3) {
            FailInLine("Missing pin name");
        }
        // The pin's designator must equal the one an earlier "%TO.C" of this object set, so that
        // line has to come first. Both values went through Utf8Field and compare alike.
        if (value != c_) {
            FailInLine("Reference designator does not match");
        }
        // The name holds for the flashes that follow, until another "%TO.P" or the end of the
        // object.
        pinName_ = Utf8Field(fields[2]);
    } else if (EqualNoCase(name, "C")) {
        c_ = value;
    } else if (EqualNoCase(name, "CRot")) {
        const LeadingNumber number = ReadLeadingDouble(value);
        // The number must fill the whole value: "90" is taken, "90x" is an error.
        if (number.length != value.size() || number.outOfRange || !std::isfinite(number.value)) {
            FailInLine("Incorrect TO statement");
        }
        rotation_ = number.value;
    } else if (EqualNoCase(name, "CFtp")) {
        cftp_ = value;
    } else if (EqualNoCase(name, "CPgN")) {
        cpgn_ = value;
    } else if (EqualNoCase(name, "CMPN")) {
        cmpn_ = value;
    }
}

void X2_COMPONENT_READER::ReadPercentLine() {
    if (Starts("%TA.AperFunction,")) {
        ReadApertureFunction();
    } else if (Starts("%ADD")) {
        std::string_view number = std::string_view(working_).substr(4);
        const std::optional<std::int32_t> code = LeadingInt32(number);
        if (!code || *code < 10) {
            FailInLine("Invalid ADD");
        }
        // Just the number and the attribute in force are kept: in "%ADD11C,0.1" the shape and size
        // after 11 are ignored. Defining a code again replaces its entry.
        apertures_[*code] = {function_, outlineKind_};
    } else if (Starts("%TO.")) {
        ReadObjectAttribute();
    } else if (working_ == "%TD") {
        EndObject();
    }
}

DPOINT X2_COMPONENT_READER::ArcCentre(DPOINT end, double i, double j) const {
    const DPOINT s{x_ / scale_, y_ / scale_};
    // Offsets in single-quadrant mode have no sign, so it is taken from the direction of travel.
    // Counter-clockwise from (1,0) to (0,1) with i = 1 and j = 0, Y rises, i becomes -1 and the
    // centre is (0,0). A clockwise arc has its centre on the other side, so both signs flip. In
    // the other mode the offsets are used as written.
    if (singleQuadrant_) {
        j = end.x < s.x ? -j : end.x == s.x ? 0 : j;
        i = end.y > s.y ? -i : end.y == s.y ? 0 : i;
        if (interpolation_ == 1) {
            i = -i;
            j = -j;
        }
    }
    return {s.x + i, s.y + j};
}

void X2_COMPONENT_READER::ReadCoordinates(std::string_view text) {
    std::optional<std::int32_t> values[5];
    constexpr std::string_view kLetters = "XYIJD";
    while (!text.empty()) {
        const std::size_t slot = kLetters.find(text.front());
        if (slot == std::string_view::npos || values[slot]) {
            FailInLine("Invalid draw command");
        }
        text.remove_prefix(1);
        values[slot] = LeadingInt32(text);
        if (!values[slot]) {
            FailInLine("Invalid draw command");
        }
    }
    if (!values[4]) {
        FailInLine("Invalid draw command");
    }
    // A defined D code must be selected before any coordinate line, even a plain move.
    const auto aperture = apertures_.find(dcode_);
    if (aperture == apertures_.end()) {
        Fail(FormatString("Undefined D Code: %d", dcode_));
    }
    const std::int32_t x = values[0].value_or(x_);
    const std::int32_t y = values[1].value_or(y_);
    const DPOINT point{x / scale_, y / scale_};
    // This check also covers centre_, which is set from such a point: EndObject converts it again
    // with the same units and dereferences the result without a test.
    if (!DoublePointToDatabase(point, units_)) {
        FailInLine("Invalid draw command");
    }
    const ApertureFunction function = aperture->second.function;
    switch (*values[4]) {
    case 1:
        if (function == kOtherFunction) {
            break;
        }
        if (function != kOutline) {
            FailInLine("Drawing with non-outline D Code");
        }
        if (!chainOpen_) {
            chains_.push_back({aperture->second.kind, {}});
            // The chain starts where the previous coordinate line ended, so x_ and y_ must still
            // hold the old position here. They are updated after the switch, and ArcCentre depends
            // on that as well.
            chains_.back().polygon.points.push_back({PointKind::VERTEX, x_ / scale_, y_ / scale_});
            chainOpen_ = true;
        }
        if (interpolation_ == 1 || interpolation_ == 2) {
            const DPOINT centre =
                ArcCentre(point, values[2].value_or(0) / scale_, values[3].value_or(0) / scale_);
            chains_.back().polygon.points.push_back(
                {interpolation_ == 1 ? PointKind::CENTERCW : PointKind::CENTERCCW, centre.x,
                 centre.y});
        }
        chains_.back().polygon.points.push_back({PointKind::VERTEX, point.x, point.y});
        break;
    case 2:
        chainOpen_ = false;
        break;
    case 3:
        if (function == kMain) {
            // A later main flash in the same object replaces the centre.
            centre_ = point;
        } else if (function == kPin) {
            pins_.push_back({point, pinName_});
        } else if (function != kOtherFunction) {
            Fail(FormatString("Invalid flash: %s", working_));
        }
        break;
    default:
        Fail(FormatString("Invalid D value: %s", working_));
    }
    x_ = x;
    y_ = y;
}

bool X2_COMPONENT_READER::ReadBodyLine() {
    if (working_.empty()) {
        return true;
    }
    std::string_view text = working_;
    switch (text.front()) {
    case '%':
        ReadPercentLine();
        return true;
    case 'D': {
        text.remove_prefix(1);
        const std::optional<std::int32_t> code = LeadingInt32(text);
        if (!code || *code < 10) {
            FailInLine("Invalid D Code");
        }
        dcode_ = *code;
        chainOpen_ = false;
        return true;
    }
    case 'G': {
        text.remove_prefix(1);
        const int code = LeadingInt32(text).value_or(-1);
        // G01 to G03 set the interpolation, G74 and G75 the quadrant mode. Other G codes, comments
        // under G04 among them, are passed over with the rest of their line.
        if (code >= 1 && code <= 3) {
            interpolation_ = code - 1;
            // A coordinate line may follow the code on its line.
            if (!text.empty()) {
                ReadCoordinates(text);
            }
        } else if (code == 74 || code == 75) {
            singleQuadrant_ = code == 74;
        }
        return true;
    }
    case 'M': {
        text.remove_prefix(1);
        // M02 ends the reading; other M codes let it go on.
        return LeadingInt32(text).value_or(-1) != 2;
    }
    case 'X':
    case 'Y':
    case 'I':
    case 'J':
        ReadCoordinates(text);
        return true;
    default:
        return true;
    }
}

std::vector<const CHAIN*> X2_COMPONENT_READER::KeptOutline() const {
    std::string kept;
    // "Body" is tried over all chains before "Courtyard", so it wins wherever it stands in the
    // object. With neither, the kind of the first chain is kept.
    for (const char* kind : {"Body", "Courtyard"}) {
        for (const CHAIN& chain : chains_) {
            if (kept.empty() && chain.kind == kind) {
                kept = kind;
            }
        }
    }
    if (kept.empty() && !chains_.empty()) {
        kept = chains_.front().kind;
    }
    // The pointers lead into chains_ and hold until ResetObject clears it.
    std::vector<const CHAIN*> outline;
    for (const CHAIN& chain : chains_) {
        if (chain.kind == kept && chain.polygon.points.size() > 1) {
            outline.push_back(&chain);
        }
    }
    return outline;
}

void X2_COMPONENT_READER::ToPackage(PackagePolygon& polygon) const {
    // Upper-side example: with the centre at (10,5) and a rotation of 90, the file point (10,7)
    // moves to (0,2) and turns back to (2,0). Without a centre flash the points are not moved.
    const DPOINT centre = centre_.value_or(DPOINT{0, 0});
    for (PackagePoint& p : polygon.points) {
        p.x -= centre.x;
        p.y -= centre.y;
    }
    // The placement mirrors, then turns: taken back, the turn goes first.
    RotatePackagePolygon(polygon, -rotation_);
    if (bottom_) {
        MirrorPackagePolygonX(polygon);
    }
}

// Needs a non-empty outline, since the extent below starts from the numeric limits. Returns the
// package's index, or -1 when the object names neither a package nor a footprint.
std::int32_t X2_COMPONENT_READER::ObjectPackage(const std::vector<const CHAIN*>& outline) {
    const std::string& name = !cpgn_.empty() ? cpgn_ : cftp_;
    if (name.empty()) {
        return -1;
    }
    // A name already in the list is taken as it is, without comparing outlines or pins: the first
    // object with a name sets the geometry that later ones share.
    const std::int32_t found = packages_.FindPackageByName(name);
    if (found >= 0) {
        return found;
    }
    auto package = std::make_unique<PackageInfo>();
    package->name = name;
    package->manufacturerPartNumber = cmpn_;
    package->units = units_;
    double minX = std::numeric_limits<double>::max();
    double minY = minX;
    double maxX = std::numeric_limits<double>::lowest();
    double maxY = maxX;
    for (const CHAIN* chain : outline) {
        auto polygon = std::make_unique<PackagePolygon>(chain->polygon);
        ToPackage(*polygon);
        for (const PackagePoint& p : polygon->points) {
            // An arc's centre is not on the outline and could stretch the box, so just the
            // vertices count.
            if (p.kind == PointKind::VERTEX) {
                minX = std::min(minX, p.x);
                maxX = std::max(maxX, p.x);
                minY = std::min(minY, p.y);
                maxY = std::max(maxY, p.y);
            }
        }
        package->outlines.push_back(std::move(polygon));
    }
    // The file gives pin positions, and the circles drawn for them are sized from the outline: a
    // body of 3 by 1.5 gives a diameter of 0.1.
    const double diameter = std::min(maxX - minX, maxY - minY) / 15;
    for (const PIN_FLASH& flash : pins_) {
        PackagePolygon at{{{PointKind::VERTEX, flash.at.x, flash.at.y}}};
        ToPackage(at);
        PackagePin pin;
        // EndObject has checked before the call that the flashes have names.
        pin.name = *flash.name;
        *pin.outline = MakeCirclePackagePolygon(diameter);
        for (PackagePoint& p : pin.outline->points) {
            p.x += at.points[0].x;
            p.y += at.points[0].y;
        }
        package->pins.push_back(std::move(pin));
    }
    package->ComputePackageCorners();
    return packages_.Append(std::move(package));
}

void X2_COMPONENT_READER::EndObject() {
    const std::vector<const CHAIN*> outline = KeptOutline();
    const std::uint32_t bank = Board().insertBank;
    // Without an outline no package is made; the object becomes one flash at its centre, or
    // nothing when it has no centre either. Pin names are not required in this case.
    if (outline.empty()) {
        if (centre_) {
            DCODE_TABLE& table = BoardDCodes();
            SetPolygonDCodeForWidth(table, kFirstGeneratedDCode, kPolygonOutlineClass,
                                    kObjectFlashWidth);
            OpenRegion({bank, layer_, 0}, kFlash, table.polygonDCodes[0]);
            if (AddFlashElement(*DoublePointToDatabase(*centre_, units_)) && !c_.empty()) {
                if (EL_PROP_LIST* props = GetCurrentElementProps()) {
                    SetComponentName(Board().properties, *props, c_);
                }
            }
        }
    } else {
        for (const PIN_FLASH& pin : pins_) {
            if (!pin.name) {
                FailInLine("Missing pin names");
            }
        }
        const std::int32_t package = ObjectPackage(outline);
        if (package < 0) {
            Fail("Can't create package");
        }
        // With an outline but no centre, the package is still made or found, but no component is
        // placed.
        if (centre_) {
            auto component = std::make_shared<ComponentInfo>(
                static_cast<std::uint32_t>(package), c_, *DoublePointToDatabase(*centre_, units_),
                rotation_);
            // The file's side decides the mirroring, matching what ToPackage took back from the
            // outline and pins.
            component->mirrorX = bottom_;
            OpenRegion({bank, layer_, 0}, kComponent, 10000);
            auto* record = new COMPONENT_RECORD;
            record->component = std::move(component);
            AddRecordToCurrentRegion(record);
        }
    }
    ResetObject();
}

void X2_COMPONENT_READER::ResetObject() {
    c_.clear();
    cpgn_.clear();
    cftp_.clear();
    cmpn_.clear();
    centre_.reset();
    rotation_ = 0;
    pinName_.reset();
    pins_.clear();
    chains_.clear();
    // Must go with chains_: a draw on an open chain appends to chains_.back(), which an empty
    // vector does not have. The apertures, the selected D code and the last position stay, as they
    // span objects.
    chainOpen_ = false;
}

std::string X2_COMPONENT_READER::Read() {
    try {
        if (!NextLine()) {
            Fail("Missing FSLA");
        }
        // A file with a valid header but no aperture attribute counts as a success with nothing
        // added.
        if (!ReadHeader()) {
            return {};
        }
        // The line that ended the header is the body's first.
        do {
            // Elements are added at "%TD", so an object still pending at M02 or at the end of the
            // text is dropped.
            if (!ReadBodyLine()) {
                break;
            }
        } while (NextLine());
    } catch (const FAILURE& failure) {
        return failure.message;
    }
    return {};
}

} // namespace

std::string ReadGerberX2Components(std::string_view bytes, const std::string& fileName, int layer,
                                   PackageList& packages) {
    return X2_COMPONENT_READER(bytes, fileName, layer, packages).Read();
}

} // namespace kv::QXT
