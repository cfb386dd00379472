#pragma once

#include "foundation/text/format.hpp"
#include "geometry/arcs/arc.hpp"
#include "geometry/placement/placement_stack.hpp"
#include "geometry/primitives/element_ref.hpp"
#include "geometry/primitives/point.hpp"
#include "geometry/records/poly_group.hpp"

#include <cstdint>
#include <map>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <tuple>
#include <vector>

namespace kv {

class IMPORT_ROLLBACK;
struct DC_SHAPE;
struct lPOLY_EDGE_LIST;

namespace QXT {
class IUserMessages;
}

// The first D-code number this reader gives.
inline constexpr std::int32_t kIpcFirstDCode = 500;
// The D-code index of no aperture.
inline constexpr std::uint32_t kIpcNoAperture = 10000;

// The board database's layer types this reader gives.
inline constexpr std::uint8_t kIpcSignalType = 0;
inline constexpr std::uint8_t kIpcDrillType = 2;
inline constexpr std::uint8_t kIpcViaType = 3;
inline constexpr std::uint8_t kIpcCopperUpperType = 5;
inline constexpr std::uint8_t kIpcCopperLowerType = 6;
inline constexpr std::uint8_t kIpcOtherLayerType = 33;
inline constexpr std::uint8_t kIpcComponentUpperType = 148;
inline constexpr std::uint8_t kIpcComponentLowerType = 149;

// One text of a Features element, in the element's own frame.
struct IPC_TEXT {
    std::string text;
    std::int32_t height = 0;
    lPOINT anchor{0, 0};
};

// A Features (or UserSpecial) element read whole, so that its Location and
// Xform apply to all its geometry wherever they stand.
struct IPC_FEATURES {
    lPOINT location{0, 0};
    double rotation = 0;
    bool mirror = false;
    // By D-code index, ascending.
    std::map<std::uint32_t, std::vector<END_PTS>> lines;
    std::map<std::uint32_t, std::vector<lARC>> arcs;
    // One group each.
    std::vector<GroupListPtr> polygons;
    std::vector<IPC_TEXT> texts;
};

struct IPC_XFORM {
    double rotation = 0;
    bool mirror = false;
};

// Pushes on a placement stack, popped however the scope ends.
class PLACEMENT_PUSHES {
public:
    explicit PLACEMENT_PUSHES(PLACEMENT_STACK& stack) : stack_(stack) {}
    ~PLACEMENT_PUSHES() {
        for (; pushed_ > 0; --pushed_) {
            stack_.Pop();
        }
    }
    PLACEMENT_PUSHES(const PLACEMENT_PUSHES&) = delete;
    PLACEMENT_PUSHES& operator=(const PLACEMENT_PUSHES&) = delete;
    void Push(const TWO_D_TRANSFORMATION& t) {
        stack_.Push(t);
        ++pushed_;
    }

private:
    PLACEMENT_STACK& stack_;
    int pushed_ = 0;
};

// The import of one IPC-2581 file: the unit factors in force, the layer and
// aperture maps, the target position and the placement of the step being
// read. Every error ends the import through Fail, which throws.
class IPC2581_IMPORT {
public:
    IPC2581_IMPORT(QXT::IUserMessages& messages, IMPORT_ROLLBACK& rollback);
    ~IPC2581_IMPORT();
    IPC2581_IMPORT(const IPC2581_IMPORT&) = delete;
    IPC2581_IMPORT& operator=(const IPC2581_IMPORT&) = delete;

    // False when the user chose no step (nothing to keep).
    bool Import(const std::string& path, int firstLayer, const std::string& step);

    // Attributes.
    template <typename... A>
    [[noreturn]] void Fail(const char* format, const A&... args) {
        FailV(format, PackFormatArgs(args...));
    }
    [[noreturn]] void FailV(const char* format, FormatArgs args);
    const pugi::xml_attribute Required(const pugi::xml_node& element, const char* name);
    double ReadDouble(const pugi::xml_node& element, const char* name);
    std::int32_t ReadLength(const pugi::xml_node& element, const char* name);
    std::int32_t ReadNonZeroLength(const pugi::xml_node& element, const char* name);
    lPOINT ReadPoint(const pugi::xml_node& element, const char* nameX, const char* nameY);
    lPOINT ReadLocation(const pugi::xml_node& element);
    static IPC_XFORM ReadXform(const pugi::xml_node& element);
    double ParseUnits(const pugi::xml_attribute& units);
    std::int32_t ScaleLength(double value) const;

    // Layers and the target position.
    int LayerOfRef(const pugi::xml_node& element);
    int LayerOfName(const std::string& name);
    int AddLayer(const std::string& name, std::uint8_t type, bool negative);
    void AddLayerFromDesc(const pugi::xml_node& layer);
    void SetTarget(int layer, bool positive);
    void CloseRegion();
    void OpenTargetRegion(std::uint8_t kind, std::uint32_t dcode);
    void SetElementNet(const DBP& element, const std::string& net);

    // Apertures.
    void ReadLineDescDictionary(const pugi::xml_node& dictionary);
    void ReadStandardDictionary(const pugi::xml_node& dictionary);
    void ReadUserDictionary(const pugi::xml_node& dictionary);
    std::uint32_t LineDescDCode(const pugi::xml_node& lineDesc);
    std::uint32_t ResolveShape(const pugi::xml_node& element, double rotation, bool mirror);
    std::uint32_t FindOrCreateDCodeReporting(const DC_SHAPE& shape);

    // Features.
    std::unique_ptr<IPC_FEATURES> ParseFeatures(const pugi::xml_node& element);
    GroupListPtr ParseContour(const pugi::xml_node& element);
    void ParsePolySteps(const pugi::xml_node& element, bool open, lPOLY_EDGE_LIST& chain);
    void ImportLayerFeature(int layer, const pugi::xml_node& layerFeature);
    DBP AddPadOnce(int layer, lPOINT at, const pugi::xml_node& element);

    // Pad stacks, packages, components and the bill of materials.
    void ReadBom(const pugi::xml_node& bom);
    void ImportPadStack(const pugi::xml_node& padStack);
    void ImportPackage(const pugi::xml_node& package);
    void ImportComponent(const pugi::xml_node& component);

    // Steps.
    void ImportStepByName(const std::string& name, bool mustExist);
    void ImportStep(const pugi::xml_node& step);

    PLACEMENT_STACK& Placement() { return placement_; }
    lPOINT TransformPoint(lPOINT p) const;

private:
    class PUSHED_FACTOR;
    class PUSHED_PLACEMENTS;
    void ReadDictionary(const pugi::xml_node& dictionary,
                        void (IPC2581_IMPORT::*read)(const pugi::xml_node&));
    void ReadStandardEntry(const pugi::xml_node& entry);
    std::uint32_t StandardPrimitiveDCode(const pugi::xml_node& primitive, const std::string& id);
    void AddFeaturesElements(IPC_FEATURES& features, const std::string& net);
    void AddTexts(const std::vector<IPC_TEXT>& texts);
    void ParseFeatureChild(IPC_FEATURES& features, const pugi::xml_node& child, bool special);
    void ParseText(const pugi::xml_node& text, IPC_FEATURES& features);
    void ImportStepRepeat(const pugi::xml_node& repeat);
    void ImportProfile(const pugi::xml_node& profile);

    QXT::IUserMessages& messages_;
    IMPORT_ROLLBACK& rollback_;
    std::string path_;
    int targetLayer_ = 0;
    int targetLevel_ = 0;
    PLACEMENT_STACK placement_;
    std::vector<double> unitFactors_;
    int firstLayer_ = 1;
    int nextLayer_ = 1;
    pugi::xml_node stepContainer_;
    std::map<std::string, pugi::xml_node, std::less<>> steps_;
    // The steps being imported, outermost first.
    std::vector<std::string> stepsInProgress_;
    std::uint32_t regionDCode_ = 0;
    std::map<std::string, int, std::less<>> layers_;
    std::map<std::string, std::uint32_t, std::less<>> shapes_;
    std::map<std::string, std::unique_ptr<IPC_FEATURES>, std::less<>> userPrimitives_;
    // {layer, D-code index, x, y} of the pads placed.
    std::map<std::tuple<int, std::uint32_t, std::int32_t, std::int32_t>, DBP> padCache_;
    std::map<std::string, std::string, std::less<>> partNumbers_;
};

} // namespace kv
