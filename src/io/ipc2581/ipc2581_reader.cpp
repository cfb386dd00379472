/*
 * Turns the text of IPC-2581 attributes into database values and prepares the layer, region and
 * net that imported elements go to. A length passes from Required through ReadDouble to
 * ScaleLength, which multiplies by the last unit factor, so units must be pushed before lengths
 * are read. Layers enter a name map through AddLayer and are found there again by reference.
 * Drawing needs SetTarget before OpenTargetRegion, as the region opens at the stored target. Layer
 * and region writes are announced to the rollback beforehand, and errors leave through FailV,
 * which throws.
 */
#include "io/ipc2581/ipc2581_reader.hpp"

#include "board/elements/element_adding.hpp"
#include "board/store/board_database.hpp"
#include "board/store/net_names.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/numbers/leading_numbers.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/user_messages.hpp"
#include "foundation/text/keywords.hpp"
#include "foundation/text/strings.hpp"
#include "io/import/import_rollback.hpp"

#include <array>
#include <string_view>

namespace kv {

namespace {

enum class SIDE { kTop, kBottom, kNone };

struct LAYER_FUNCTION {
    std::string_view name;
    std::uint8_t type;
};
constexpr std::array<LAYER_FUNCTION, 9> kLayerFunctions{{
    {"CONDUCTOR", 5},
    {"SIGNAL", 0},
    {"SOLDERMASK", 9},
    {"PASTEMASK", 11},
    {"BOARD_OUTLINE", 34},
    {"DRILL", 2},
    {"LEGEND", 7},
    {"SILKSCREEN", 7},
    {"PLANE", 36},
}};

// Types that come in an upper and a lower twin, the lower one above it.
bool IsSidedLayerType(std::uint8_t type) {
    return type == 5 || type == 7 || type == 9 || type == 11 || type == 148;
}

// Expects the function name in upper case. Without a side, CONDUCTOR gives 0 like SIGNAL; with
// one, SIGNAL starts from 5 like CONDUCTOR, and the bottom side adds 1 to a sided type. So SIGNAL
// on the bottom gives 6 and SOLDERMASK 10, while DRILL stays 2 on either side.
std::uint8_t LayerTypeOf(std::string_view function, SIDE side) {
    for (const LAYER_FUNCTION& entry : kLayerFunctions) {
        if (entry.name != function) {
            continue;
        }
        if (side == SIDE::kNone) {
            return entry.type == kIpcCopperUpperType ? kIpcSignalType : entry.type;
        }
        const std::uint8_t type = entry.type == kIpcSignalType ? kIpcCopperUpperType : entry.type;
        return IsSidedLayerType(type) && side == SIDE::kBottom ? type + 1 : type;
    }
    return kIpcOtherLayerType;
}

} // namespace

IPC2581_IMPORT::IPC2581_IMPORT(QXT::IUserMessages& messages, IMPORT_ROLLBACK& rollback)
    : messages_(messages), rollback_(rollback) {}

IPC2581_IMPORT::~IPC2581_IMPORT() = default;

// A null format stands for the fixed text. Callers rely on this not returning: they use a map
// iterator or an attribute right after their check.
void IPC2581_IMPORT::FailV(const char* format, FormatArgs args) {
    const std::string text = format == nullptr ? std::string("This file not an IPC-2581 file")
                                               : FormatStringV(format, args);
    messages_.Error("%s:\n%s", PackFormatArgs(path_, text));
    ThrowDomainError();
}

const pugi::xml_attribute IPC2581_IMPORT::Required(const pugi::xml_node& element,
                                                   const char* name) {
    const pugi::xml_attribute attribute = element.attribute(name);
    if (!attribute) {
        Fail("Expecting \"%s\"", name);
    }
    return attribute;
}

double IPC2581_IMPORT::ReadDouble(const pugi::xml_node& element, const char* name) {
    return ReadLeadingDouble(Required(element, name).value()).value;
}

std::int32_t IPC2581_IMPORT::ScaleLength(double value) const {
    const double factor = unitFactors_.empty() ? 1.0 : unitFactors_.back();
    const int length = RoundToInt(value * factor);
    // Lengths beyond the coordinate range are refused by the store later;
    // here they only must not wrap.
    return length == kNoCoordinate && value * factor < 0 ? -kNoCoordinate : length;
}

std::int32_t IPC2581_IMPORT::ReadLength(const pugi::xml_node& element, const char* name) {
    return ScaleLength(ReadDouble(element, name));
}

// The test comes after scaling and rounding, so a small value that rounds to 0 database units
// fails just as a written 0 does.
std::int32_t IPC2581_IMPORT::ReadNonZeroLength(const pugi::xml_node& element, const char* name) {
    const std::int32_t length = ReadLength(element, name);
    if (length == 0) {
        Fail("%s: %s cannot be 0", element.name(), name);
    }
    return length;
}

lPOINT IPC2581_IMPORT::ReadPoint(const pugi::xml_node& element, const char* nameX,
                                 const char* nameY) {
    const std::int32_t x = ReadLength(element, nameX);
    return {x, ReadLength(element, nameY)};
}

// An absent element means the origin, but one that is present must carry both x and y.
lPOINT IPC2581_IMPORT::ReadLocation(const pugi::xml_node& element) {
    return element ? ReadPoint(element, "x", "y") : lPOINT{0, 0};
}

// Neither attribute goes through Required, so leaving one out does not end the import. The
// rotation is an angle and takes no unit factor.
IPC_XFORM IPC2581_IMPORT::ReadXform(const pugi::xml_node& element) {
    const pugi::xml_node xform = element.child("Xform");
    if (!xform) {
        return {};
    }
    return {ReadLeadingDouble(xform.attribute("rotation").value()).value,
            xform.attribute("mirror").as_bool(false)};
}

double IPC2581_IMPORT::ParseUnits(const pugi::xml_attribute& units) {
    if (!units) {
        Fail("Missing units");
    }
    if (EqualNoCase(units.value(), "MILLIMETER")) {
        return UnitsToDatabaseFactor(kUnitsMm);
    }
    if (EqualNoCase(units.value(), "INCH")) {
        return UnitsToDatabaseFactor(kUnitsInch);
    }
    Fail("Unknown units: %s", units.value());
}

int IPC2581_IMPORT::LayerOfName(const std::string& name) {
    const auto found = layers_.find(name);
    if (found == layers_.end()) {
        Fail("Unknown layer name: \"%s\"", name);
    }
    return found->second;
}

int IPC2581_IMPORT::LayerOfRef(const pugi::xml_node& element) {
    return LayerOfName(element.attribute("layerRef").value());
}

// A name already known returns its first number, and the type and polarity passed now are ignored.
// New layers take consecutive numbers, which lets Import compact them as one range.
int IPC2581_IMPORT::AddLayer(const std::string& name, std::uint8_t type, bool negative) {
    if (const auto found = layers_.find(name); found != layers_.end()) {
        return found->second;
    }
    if (!IsValidLayerNumber(nextLayer_)) {
        Fail("Too many layers");
    }
    rollback_.WillWrite(nextLayer_);
    LYDESC& desc = WritableLayerDesc(nextLayer_);
    AssignLayerNameText(desc, name);
    desc.cfg.state = static_cast<std::uint8_t>(kLayerVisible | (negative ? kLayerNegative : 0));
    desc.cfg.bnum = static_cast<std::uint8_t>(nextLayer_);
    desc.cfg.type = type;
    SetLayerColorByType(desc);
    layers_.emplace(name, nextLayer_);
    return nextLayer_++;
}

// A side other than TOP or BOTTOM counts as none, so an internal CONDUCTOR becomes type 0. Side
// and function match in any letter case, the polarity only as written.
void IPC2581_IMPORT::AddLayerFromDesc(const pugi::xml_node& layer) {
    const std::string side = ToUpperBytes(layer.attribute("side").value());
    const SIDE sideCode = side == "TOP"      ? SIDE::kTop
                          : side == "BOTTOM" ? SIDE::kBottom
                                             : SIDE::kNone;
    const std::uint8_t type =
        LayerTypeOf(ToUpperBytes(layer.attribute("layerFunction").value()), sideCode);
    AddLayer(layer.attribute("name").value(), type,
             std::string_view(layer.attribute("polarity").value()) == "NEGATIVE");
}

// Discarding works on the current region, so it has to come before the pointer is cleared.
void IPC2581_IMPORT::CloseRegion() {
    DiscardCurrentRegionIfEmpty();
    Board().currentDbp.region = nullptr;
}

// An unchanged target keeps the region open, so further elements can join it. The stored level
// starts at 0, which is neither -1 nor -2, so the first call counts as a change.
void IPC2581_IMPORT::SetTarget(int layer, bool positive) {
    const int level = positive ? -1 : -2;
    if (layer != targetLayer_ || level != targetLevel_) {
        // The block node found for the old position belongs to it alone.
        if (!Board().blockStack.empty()) {
            Board().blockStack.back().cached = nullptr;
        }
        CloseRegion();
    }
    targetLayer_ = layer;
    targetLevel_ = level;
}

// RegionMatches gets only the kind and the D-code, not the layer, so reuse depends on SetTarget
// having closed the region when the position moved.
void IPC2581_IMPORT::OpenTargetRegion(std::uint8_t kind, std::uint32_t dcode) {
    const REGION* current = Board().currentDbp.region;
    if (current != nullptr && RegionMatches(*current, kind, dcode)) {
        return;
    }
    CloseRegion();
    rollback_.WillWrite(targetLayer_);
    OpenRegion({kUnselectedBank, targetLayer_, targetLevel_}, kind, dcode);
}

void IPC2581_IMPORT::SetElementNet(const DBP& element, const std::string& net) {
    if (net.empty() || net == "No Net" || element.region == nullptr || element.element == nullptr) {
        return;
    }
    std::int32_t* word = GetRecordNetWord(element.region->kind, element.element);
    if (word == nullptr) {
        return;
    }
    // NetIdOfText may add the name; a changed count shows that it did, and only then is the
    // rollback told of it.
    const std::size_t names = NetNames().Count();
    const std::int32_t id = NetIdOfText(net);
    if (NetNames().Count() != names) {
        rollback_.AddedNetName(*NetNames().NameOf(id));
    }
    *word = WithNetNumber(kNetEndPointFlag, id);
}

lPOINT IPC2581_IMPORT::TransformPoint(lPOINT p) const {
    return placement_.Current().Apply(p);
}

} // namespace kv
