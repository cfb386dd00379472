/*
 * Copies, orders and measures a package and turns it into its protobuf message and back. Polygons
 * sit behind owning pointers, so a copy clones each of them but shares the converted board groups.
 * FromMessage ends with NormalisePinOrder, so a package read back has its pins in canonical order.
 * SerializeToBytes goes through ToMessage, and SameBytes compares the two byte strings.
 */
#include "camcommon/packages/package_info.hpp"

#include "foundation/numbers/leading_numbers.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/text/format.hpp"
#include "foundation/text/keywords.hpp"
#include "foundation/text/tokens.hpp"
#include "foundation/text/utf8_text.hpp"
#include "proto/package.pb.h"

#include <limits>
#include <map>

namespace kv::QXT {

namespace {

std::vector<PackagePolygonPtr> CopyPolygons(const std::vector<PackagePolygonPtr>& polygons) {
    std::vector<PackagePolygonPtr> copies;
    copies.reserve(polygons.size());
    for (const PackagePolygonPtr& polygon : polygons) {
        copies.push_back(std::make_unique<PackagePolygon>(*polygon));
    }
    return copies;
}

void PolygonToMessage(const PackagePolygon& polygon, QXTProto::Package_Polygon& message) {
    message.mutable_point()->Reserve(static_cast<int>(polygon.points.size()));
    for (const PackagePoint& point : polygon.points) {
        QXTProto::Package_Point* p = message.add_point();
        p->set_kind(static_cast<QXTProto::Package_PointKind>(point.kind));
        p->set_x(point.x);
        p->set_y(point.y);
    }
}

// A kind outside the enum is read as a vertex: every polygon reader then
// still sees an arc centre only where the writer put one.
PackagePolygonPtr PolygonFromMessage(const QXTProto::Package_Polygon& message) {
    auto polygon = std::make_unique<PackagePolygon>();
    polygon->points.reserve(static_cast<std::size_t>(message.point_size()));
    for (const QXTProto::Package_Point& p : message.point()) {
        const auto kind = static_cast<PointKind>(p.kind());
        const bool known = kind == PointKind::CENTERCCW || kind == PointKind::CENTERCW;
        polygon->points.push_back({known ? kind : PointKind::VERTEX, p.x(), p.y()});
    }
    return polygon;
}

// The decimal value of a pin name made of digits only; 0 otherwise (and for
// a value of 0, which is no pin number either).
std::uint64_t PinNumber(const std::string& name) {
    // Eighteen digits stay below 10^18 and so fit in 64 bits, which keeps stoull from throwing.
    // Leading zeros count towards the length but not the value: 007 gives 7.
    if (name.empty() || name.size() > 18 || !IsAllDigits(name)) {
        return 0;
    }
    return std::stoull(name);
}

} // namespace

PackageInfo::PackageInfo(const PackageInfo& other)
    : name(other.name), manufacturerPartNumber(other.manufacturerPartNumber), units(other.units),
      pitch(other.pitch), minX(other.minX), maxX(other.maxX), minY(other.minY), maxY(other.maxY),
      padWidthLowFactor(other.padWidthLowFactor), padWidthHighFactor(other.padWidthHighFactor),
      outlines(CopyPolygons(other.outlines)), stencilOutlines(CopyPolygons(other.stencilOutlines)),
      converted(other.converted) {
    // A pin owns its outline and cannot be copied itself, so each is rebuilt around a cloned
    // polygon. The shared groups fit until this copy's shapes change; dropping them here leaves
    // the other package's in place.
    pins.reserve(other.pins.size());
    for (const PackagePin& pin : other.pins) {
        pins.push_back({pin.name, std::make_unique<PackagePolygon>(*pin.outline)});
    }
}

PackageInfo& PackageInfo::operator=(const PackageInfo& other) {
    // The copy is made in full before it is moved in, so an exception while copying leaves this
    // package as it was.
    if (this != &other) {
        *this = PackageInfo(other);
    }
    return *this;
}

void PackageInfo::NormalisePinOrder() {
    DropConvertedGroups();
    std::map<std::uint64_t, PackagePolygonPtr> byNumber;
    // All names are checked before any outline is moved, since returning halfway through the moves
    // would leave pins with null outlines.
    for (const PackagePin& pin : pins) {
        if (PinNumber(pin.name) == 0) {
            return;
        }
    }
    for (PackagePin& pin : pins) {
        // The map sorts by value, and a later outline overwrites an earlier one: pins 3, 1, 03
        // become 1 and 3, with 3 taking the outline of 03.
        byNumber[PinNumber(pin.name)] = std::move(pin.outline);
    }
    pins.clear();
    for (auto& [number, outline] : byNumber) {
        pins.push_back({std::to_string(number), std::move(outline)});
    }
}

void PackageInfo::ComputePackageCorners() {
    // lowest() is the most negative double, where min() would be the smallest positive one.
    // Without any vertex these starting values stay, minimum above maximum.
    minX = minY = std::numeric_limits<double>::max();
    maxX = maxY = std::numeric_limits<double>::lowest();
    const auto grow = [this](const PackagePolygon& polygon) {
        for (const PackagePoint& p : polygon.points) {
            // The centre of a flat arc can lie far outside the shape it belongs to.
            if (p.kind == PointKind::VERTEX) {
                minX = std::min(minX, p.x);
                maxX = std::max(maxX, p.x);
                minY = std::min(minY, p.y);
                maxY = std::max(maxY, p.y);
            }
        }
    };
    for (const PackagePolygonPtr& outline : outlines) {
        grow(*outline);
    }
    for (const PackagePin& pin : pins) {
        grow(*pin.outline);
    }
}

// FromMessage reads the four numbers back in this order. Ten significant digits are kept, so
// 1.23456789012 goes out as 1.23456789.
std::string FormatPackageCorners(const PackageInfo& package) {
    return FormatString("%.10g %.10g %.10g %.10g", package.minX, package.minY, package.maxX,
                        package.maxY);
}

// Adds to the message's lists without clearing them, so the message should be empty on entry. The
// converted groups are not written.
void PackageInfo::ToMessage(QXTProto::Package& message) const {
    message.set_name(TextAsUtf8(name));
    message.set_units(std::string(UnitsName(units)));
    message.set_pitch(pitch);
    for (const PackagePolygonPtr& outline : outlines) {
        PolygonToMessage(*outline, *message.add_outlines());
    }
    for (const PackagePin& pin : pins) {
        QXTProto::Package_Pin* p = message.add_pins();
        p->set_name(TextAsUtf8(pin.name));
        PolygonToMessage(*pin.outline, *p->mutable_outline());
    }
    message.set_corners(FormatPackageCorners(*this));
    message.set_padwidthlowfactor(padWidthLowFactor);
    message.set_padwidthhighfactor(padWidthHighFactor);
    message.set_manufacturerpartnumber(TextAsUtf8(manufacturerPartNumber));
    for (const PackagePolygonPtr& outline : stencilOutlines) {
        PolygonToMessage(*outline, *message.add_stenciloutlines());
    }
}

PackageInfo PackageInfo::FromMessage(const QXTProto::Package& message) {
    PackageInfo package;
    package.name = message.name();
    package.units = FindKeywordByPrefix(message.units(), UnitWords());
    package.pitch = message.pitch();
    package.outlines.reserve(static_cast<std::size_t>(message.outlines_size()));
    for (const QXTProto::Package_Polygon& outline : message.outlines()) {
        package.outlines.push_back(PolygonFromMessage(outline));
    }
    package.pins.reserve(static_cast<std::size_t>(message.pins_size()));
    // PolygonFromMessage returns a polygon even when there are no points, so the outline is never
    // null.
    for (const QXTProto::Package_Pin& pin : message.pins()) {
        package.pins.push_back({pin.name(), PolygonFromMessage(pin.outline())});
    }
    const std::vector<std::string> corners = SplitQuotedTokens(message.corners(), ' ');
    double* const box[] = {&package.minX, &package.minY, &package.maxX, &package.maxY};
    // Corners lacking from the text become 0.
    for (std::size_t i = 0; i < 4; ++i) {
        *box[i] = i < corners.size() ? LeadingDouble(corners[i]) : 0.0;
    }
    // A 0 counts as not set and keeps the default, here 0.3.
    if (message.padwidthlowfactor() != 0) {
        package.padWidthLowFactor = message.padwidthlowfactor();
    }
    if (message.padwidthhighfactor() != 0) {
        package.padWidthHighFactor = message.padwidthhighfactor();
    }
    if (!message.manufacturerpartnumber().empty()) {
        package.manufacturerPartNumber = message.manufacturerpartnumber();
    }
    package.stencilOutlines.reserve(static_cast<std::size_t>(message.stenciloutlines_size()));
    for (const QXTProto::Package_Polygon& outline : message.stenciloutlines()) {
        package.stencilOutlines.push_back(PolygonFromMessage(outline));
    }
    package.NormalisePinOrder();
    return package;
}

std::string PackageInfo::SerializeToBytes() const {
    QXTProto::Package message;
    ToMessage(message);
    return message.SerializeAsString();
}

// Compares what ToMessage writes and nothing else: whether the groups have been converted makes no
// difference, nor does a corner that differs only after its tenth digit.
bool PackageInfo::SameBytes(const PackageInfo& other) const {
    return SerializeToBytes() == other.SerializeToBytes();
}

} // namespace kv::QXT
