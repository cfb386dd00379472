#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace QXTProto {
class Package;
}

namespace kv::QXT {

// How a package point is taken: a vertex, or the centre of an arc that runs
// from the vertex before it to the vertex after it. The values are those of
// the package message.
enum class PointKind : std::int32_t { VERTEX = 0, CENTERCCW = 1, CENTERCW = 2 };

struct PackagePoint {
    PointKind kind = PointKind::VERTEX;
    double x = 0;
    double y = 0;

    friend bool operator==(const PackagePoint&, const PackagePoint&) = default;
};

// Starts with a vertex; a closed outline repeats its start at the end.
struct PackagePolygon {
    std::vector<PackagePoint> points;

    friend bool operator==(const PackagePolygon&, const PackagePolygon&) = default;
};
using PackagePolygonPtr = std::unique_ptr<PackagePolygon>;

struct PackagePin {
    std::string name;
    // Never null; may hold no points.
    PackagePolygonPtr outline = std::make_unique<PackagePolygon>();
};

inline constexpr double kDefaultPadWidthLowFactor = 0.3;
inline constexpr double kDefaultPadWidthHighFactor = 1.4;
inline constexpr const char* kUnknownPartNumber = "Unknown";

// A package's polygons converted to the board's, kept with it (package
// geometry makes and reads them).
struct CONVERTED_GROUPS;

// One package: body outlines, pins and stencil apertures in doubles of its
// own units (a display-units code, -1 not known), relative to the point a
// component places.
struct PackageInfo {
    std::string name;
    std::string manufacturerPartNumber = kUnknownPartNumber;
    std::int32_t units = -1;
    // 0 not known.
    double pitch = 0;
    double minX = 0;
    double maxX = 0;
    double minY = 0;
    double maxY = 0;
    double padWidthLowFactor = kDefaultPadWidthLowFactor;
    double padWidthHighFactor = kDefaultPadWidthHighFactor;
    std::vector<PackagePolygonPtr> outlines;
    std::vector<PackagePin> pins;
    std::vector<PackagePolygonPtr> stencilOutlines;
    // The converted groups the components placed on it copy: made on first
    // use, shared by a copy. Like the components' own caches, they keep the
    // old geometry when the outlines, pins or units of a package already
    // placed change in place, until DropConvertedGroups.
    mutable std::shared_ptr<const CONVERTED_GROUPS> converted;

    PackageInfo() = default;
    PackageInfo(const PackageInfo& other);
    PackageInfo& operator=(const PackageInfo& other);
    PackageInfo(PackageInfo&&) noexcept = default;
    PackageInfo& operator=(PackageInfo&&) noexcept = default;

    // Numeric pin names in ascending value and plain form; a later pin of one
    // value replaces the earlier. Nothing changes when any name is not a
    // positive decimal number.
    void NormalisePinOrder();
    // The box of every vertex of the outlines and pins; arc centres do not count.
    void ComputePackageCorners();
    void DropConvertedGroups() { converted.reset(); }

    void ToMessage(QXTProto::Package& message) const;
    // A record from the message, pins in canonical order; texts are taken as
    // they are (the parser has checked them).
    static PackageInfo FromMessage(const QXTProto::Package& message);
    std::string SerializeToBytes() const;
    bool SameBytes(const PackageInfo& other) const;
};
using PackageInfoPtr = std::unique_ptr<PackageInfo>;

// "12.5 -3 4 0.25": minimum x, minimum y, maximum x, maximum y.
std::string FormatPackageCorners(const PackageInfo& package);

} // namespace kv::QXT
