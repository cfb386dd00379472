/*
 * Turns the drawing elements of an IPC-2581 XML tree into board elements in two stages.
 * ParseFeatures and its helpers first collect lines, arcs, polygons and texts in an IPC_FEATURES
 * record, still in the coordinates of the file, with lines and arcs grouped by D-code.
 * AddFeaturesElements then adds the record's mirror, rotation and location to placement_ and draws
 * the transformed shapes. ImportLayerFeature runs both stages for the sets of a layer and draws
 * holes and pads through AddPadOnce, which shares one flash between repeats. SetTarget has to come
 * before any drawing, because the drawing calls work on the current target.
 */
#include "board/dcodes/dcode_generation.hpp"
#include "board/dcodes/dcode_texts.hpp"
#include "board/elements/element_adding.hpp"
#include "board/elements/machine_text.hpp"
#include "board/elements/text_block_edits.hpp"
#include "board/store/board_database.hpp"
#include "board/store/text_block_services.hpp"
#include "board/tables/text_font_table.hpp"
#include "foundation/numbers/leading_numbers.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/numbers/units.hpp"
#include "geometry/arcs/poly_edge.hpp"
#include "geometry/placement/placement_transforms.hpp"
#include "geometry/polygon/edge_list.hpp"
#include "geometry/polygon/group_repair.hpp"
#include "geometry/records/poly_record.hpp"
#include "io/import/import_rollback.hpp"
#include "io/ipc2581/ipc2581_reader.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace kv {

namespace {

// Texts are set in "ODB Standard" and stroked with a round pen of 10 mil.
constexpr std::size_t kTextFontIndex = 6;
constexpr double kTextPenMils = 10;
// Contours are repaired within this distance.
constexpr std::int32_t kRepairDistance = 10;

// Builds the arc record that both Arc elements and PolyStepCurve steps use. The ends become
// relative to the centre first, so the length of either one is the radius. Coinciding ends mean a
// full circle, not an empty arc: start and end (300, 400) about centre (0, 0) give radius 500 and
// the full-circle mask. Other arcs leave radius and mask to InitArc, which needs the direction to
// tell the two possible sweeps apart.
lARC ArcOfEnds(lPOINT start, lPOINT end, lPOINT centre, bool ccw) {
    lARC arc{start, end, centre, 0, 0};
    arc.MakeRelative();
    if (arc.start == arc.end) {
        const auto length = [](lPOINT v) { return RoundToInt(std::hypot(v.x, v.y)); };
        arc.radius = std::max(length(arc.start), length(arc.end));
        arc.mask = kFullCircleMask;
    } else {
        arc.InitArc(ccw);
    }
    return arc;
}

// An edge chain closed or not, as a polygon repaired into groups.
GroupListPtr RepairedGroups(const lPOLY_EDGE_LIST& chain) {
    // The chain becomes one polygon whatever its open flag says. The repair may split that polygon
    // or leave nothing once degenerate groups are gone, so callers have to cope with a list of
    // several groups and with a null one.
    GroupListPtr groups(new lPOLYGROUP(lPOLY(chain, true)));
    RepairPolyGroup(groups, true, kRepairDistance);
    RemoveDegenerateGroups(LENT_HEAD(groups));
    return groups;
}

// Strips the single quotes around a written string and restores two characters carried as control
// codes: a tab stands for a line break and a backspace for a comma. Thus 'R1<backspace>R2' in
// quotes comes out as R1,R2. Quotes inside the text stay.
std::string TextOfString(std::string_view written) {
    const auto first = written.find_first_not_of('\'');
    // A string made up of quotes alone has no first character to keep, and the substr below would
    // be given npos as its start.
    if (first == std::string_view::npos) {
        return {};
    }
    std::string text(written.substr(first, written.find_last_not_of('\'') - first + 1));
    for (char& c : text) {
        if (c == '\t') {
            c = '\n';
        } else if (c == '\b') {
            c = ',';
        }
    }
    return text;
}

} // namespace

// Appends the steps of a Polygon, Cutout or Polyline to the chain. Each step states just its end,
// so current carries the end of the previous step forward as the next start, beginning at
// PolyBegin. Children with other names are passed over without an error.
void IPC2581_IMPORT::ParsePolySteps(const pugi::xml_node& element, bool open,
                                    lPOLY_EDGE_LIST& chain) {
    const pugi::xml_node begin = element.child("PolyBegin");
    if (!begin) {
        Fail("Missing PolyBegin");
    }
    lPOINT current = ReadPoint(begin, "x", "y");
    for (const pugi::xml_node step : element.children()) {
        const std::string_view name = step.name();
        if (name == "PolyStepSegment") {
            const lPOINT end = ReadPoint(step, "x", "y");
            chain.AddEdge(lPOLY_EDGE::Straight(current, end));
            current = end;
        } else if (name == "PolyStepCurve") {
            const lPOINT end = ReadPoint(step, "x", "y");
            const lPOINT centre = ReadPoint(step, "centerX", "centerY");
            // A missing clockwise attribute counts as counter-clockwise, the same default as for
            // the Arc element.
            const bool ccw = !step.attribute("clockwise").as_bool(false);
            const lARC arc = ArcOfEnds(current, end, centre, ccw);
            chain.AddEdge(lPOLY_EDGE(arc, EF_ARC | EF_NORMALIZED | (ccw ? EF_CCW : 0)));
            current = end;
        }
    }
    chain.open = open ? 1 : 0;
}

// Returns the outline with its cutouts as holes, or null when there is no Polygon, when it has no
// steps, or when the repair leaves nothing of it. Callers test for null and then skip the shape.
// An absent element works too, since pugixml finds no child in an empty node.
GroupListPtr IPC2581_IMPORT::ParseContour(const pugi::xml_node& element) {
    const pugi::xml_node polygon = element.child("Polygon");
    if (!polygon) {
        return nullptr;
    }
    lPOLY_EDGE_LIST outline;
    ParsePolySteps(polygon, false, outline);
    if (outline.count == 0) {
        return nullptr;
    }
    GroupListPtr groups = RepairedGroups(outline);
    for (const pugi::xml_node cutout : element.children("Cutout")) {
        lPOLY_EDGE_LIST chain;
        ParsePolySteps(cutout, false, chain);
        // With no outline left there is no group to own a hole, so the cutout is still parsed, and
        // can still fail on a missing PolyBegin, but is then dropped.
        if (chain.count == 0 || groups == nullptr) {
            continue;
        }
        GroupListPtr holes = RepairedGroups(chain);
        // A repair may split the outline: each hole goes into the piece
        // that holds it.
        while (lPOLYGROUP* hole = holes.release()) {
            // Detach the hole from its list before using it: the remaining groups go back to
            // holes, which keeps them owned, and the cleared link keeps the later delete from
            // reaching them.
            holes.reset(hole->next);
            hole->next = nullptr;
            const lPOINT inside = InteriorPointOfPolyGroup(*hole);
            // The first piece is the fallback when no piece contains the interior point.
            lPOLYGROUP* owner = groups.get();
            for (lPOLYGROUP* g = groups.get(); g != nullptr; g = g->next) {
                if (g->ContainsPoint(inside.x, inside.y)) {
                    owner = g;
                    break;
                }
            }
            // The hole's polygon moves to its new owner. Clearing polys before the delete keeps
            // the polygon from being freed along with the emptied group.
            hole->FreeHoles();
            lPOLY* poly = hole->polys;
            hole->polys = nullptr;
            delete hole;
            owner->AddHole(poly);
        }
    }
    return groups;
}

void IPC2581_IMPORT::ParseText(const pugi::xml_node& element, IPC_FEATURES& features) {
    const std::string_view written = element.attribute("textString").value();
    if (written.empty()) {
        return;
    }
    const lPOINT upperRight = ReadPoint(element, "upperRightX", "upperRightY");
    const lPOINT lowerLeft = ReadPoint(element, "lowerLeftX", "lowerLeftY");
    IPC_TEXT text{TextOfString(written), 0, lowerLeft};
    const std::int32_t inch = RoundToInt(UnitsToDatabaseFactor(kUnitsInch));
    TEXT_BLOCK_NODE node;
    node.text = text.text;
    node.fontName = std::string(TextFontTable()[kTextFontIndex].name);
    node.form.height = inch;
    const lRECT box = TextBlockBox(node);
    // Without the font's file the block is taken one size high.
    const double blockHeight = box.maxy > box.miny ? box.maxy - box.miny : inch;
    text.height = RoundToInt(static_cast<double>(upperRight.y - lowerLeft.y) * inch / blockHeight);
    std::size_t lines = 1;
    for (std::size_t i = 0; i + 1 < written.size(); ++i) {
        lines += written[i] == '\n' ? 1U : 0U;
    }
    text.anchor.y += static_cast<std::int32_t>(lines - 1) * text.height;
    features.texts.push_back(std::move(text));
}

// Adds one child element to the record. Line, Arc, Polyline and Contour are tested ahead of the
// special flag and so are accepted inside a UserSpecial as well; names below that test fail there,
// including a nested UserSpecial, which limits the recursion to one level. A new element kind
// belongs above or below the test accordingly.
void IPC2581_IMPORT::ParseFeatureChild(IPC_FEATURES& features, const pugi::xml_node& child,
                                       bool special) {
    const std::string_view name = child.name();
    if (name == "Line") {
        const lPOINT end = ReadPoint(child, "endX", "endY");
        const lPOINT start = ReadPoint(child, "startX", "startY");
        // The shape is resolved before the length test, so a zero-length line still has its shape
        // reference processed although no segment is stored.
        const std::uint32_t dcode = ResolveShape(child, 0, false);
        if (!(start == end)) {
            features.lines[dcode].push_back({start, end});
        }
    } else if (name == "Arc") {
        const lPOINT start = ReadPoint(child, "startX", "startY");
        const lPOINT end = ReadPoint(child, "endX", "endY");
        const lPOINT centre = ReadPoint(child, "centerX", "centerY");
        const bool ccw = !child.attribute("clockwise").as_bool(false);
        const lARC arc = ArcOfEnds(start, end, centre, ccw);
        features.arcs[ResolveShape(child, 0, false)].push_back(arc);
    } else if (name == "Polyline") {
        const std::uint32_t dcode = ResolveShape(child, 0, false);
        lPOLY_EDGE_LIST chain;
        ParsePolySteps(child, true, chain);
        for (lPOLY_EDGE_NODE* node = chain.first; node != nullptr; node = node->next) {
            lPOLY_EDGE& edge = node->edge;
            // Arcs are kept even when their ends coincide, as that denotes a full circle; a
            // straight edge with equal ends has no extent and is dropped.
            if (edge.IsArc()) {
                edge.NormalizeDirection();
                features.arcs[dcode].push_back(edge);
            } else if (!(edge.start == edge.end)) {
                features.lines[dcode].push_back({edge.start, edge.end});
            }
        }
    } else if (name == "Contour") {
        if (GroupListPtr groups = ParseContour(child)) {
            features.polygons.push_back(std::move(groups));
        }
    } else if (special) {
        Fail("Unknown UserSpecial item: %s", name);
    } else if (name == "Location") {
        // Location and Xform are just noted here and applied to the whole record in
        // AddFeaturesElements, so their place among the sibling elements doesn't matter.
        features.location = ReadLocation(child);
    } else if (name == "Xform") {
        features.rotation = ReadLeadingDouble(child.attribute("rotation").value()).value;
        features.mirror = child.attribute("mirror").as_bool(false);
    } else if (name == "Circle") {
        // This and the following primitives are built around the origin; the record's location
        // moves them into place later.
        features.polygons.push_back(
            GroupListPtr(new lPOLYGROUP(lPOLY(0, 0, ReadLength(child, "diameter")))));
    } else if (name == "RectCenter") {
        const lPOINT size = ReadPoint(child, "width", "height");
        // The high corners are derived from the low one plus the full size, not from a second
        // halving, so odd sizes survive: a width of 5 runs from -2 to 3.
        const lPOINT low{-(size.x >> 1), -(size.y >> 1)};
        const lPOINT corners[] = {
            low, {low.x + size.x, low.y}, low + size, {low.x, low.y + size.y}};
        features.polygons.push_back(GroupListPtr(new lPOLYGROUP(lPOLY(corners, 4))));
    } else if (name == "Diamond") {
        const lPOINT size = ReadPoint(child, "width", "height");
        const lPOINT corners[] = {
            {0, -size.y / 2}, {size.x / 2, 0}, {0, size.y / 2}, {-size.x / 2, 0}};
        features.polygons.push_back(GroupListPtr(new lPOLYGROUP(lPOLY(corners, 4))));
    } else if (name == "Triangle") {
        const lPOINT size = ReadPoint(child, "base", "height");
        // Shifts the triangle so that the middle of its bounding box, not its centroid, lies on
        // the origin. Base 100 and height 60 give (-50, -30), (50, -30) and (0, 30).
        const lPOINT middle{size.x / 2, size.y / 2};
        const lPOINT corners[] = {lPOINT{0, 0} - middle, lPOINT{size.x, 0} - middle,
                                  lPOINT{size.x / 2, size.y} - middle};
        features.polygons.push_back(GroupListPtr(new lPOLYGROUP(lPOLY(corners, 3))));
    } else if (name == "Text") {
        ParseText(child, features);
    } else if (name == "UserPrimitiveRef") {
        const auto found = userPrimitives_.find(child.attribute("id").value());
        if (found == userPrimitives_.end()) {
            // The lookup result is dereferenced right after this, so the code relies on Fail not
            // returning.
            Fail("Can't find UserPrimitiveRef: %s", child.attribute("id").value());
        }
        const IPC_FEATURES& source = *found->second;
        for (const auto& [dcode, lines] : source.lines) {
            auto& target = features.lines[dcode];
            target.insert(target.end(), lines.begin(), lines.end());
        }
        for (const auto& [dcode, arcs] : source.arcs) {
            auto& target = features.arcs[dcode];
            target.insert(target.end(), arcs.begin(), arcs.end());
        }
        for (const GroupListPtr& group : source.polygons) {
            // Polygons are copied in depth because AddFeaturesElements releases the groups it
            // draws, while the primitive must stay whole for further references to it.
            features.polygons.push_back(CopyPolyGroupList(group.get()));
        }
        features.texts.insert(features.texts.end(), source.texts.begin(), source.texts.end());
    } else if (name == "UserSpecial") {
        for (const pugi::xml_node item : child.children()) {
            if (item.type() == pugi::node_element) {
                ParseFeatureChild(features, item, true);
            }
        }
    } else {
        Fail("Unknown Features item %s", name);
    }
}

std::unique_ptr<IPC_FEATURES> IPC2581_IMPORT::ParseFeatures(const pugi::xml_node& element) {
    auto features = std::make_unique<IPC_FEATURES>();
    for (const pugi::xml_node child : element.children()) {
        // Comments and other non-element nodes are left out, since they would end in the unknown
        // item failure.
        if (child.type() == pugi::node_element) {
            ParseFeatureChild(*features, child, false);
        }
    }
    return features;
}

// Draws the texts with one round pen, whose D-code is looked up in shapes_ by its description and
// created just on the first use. The rollback is told of the layer before the first block goes
// into it, so that a failed import can restore it.
void IPC2581_IMPORT::AddTexts(const std::vector<IPC_TEXT>& texts) {
    const std::int32_t pen = RoundToInt(kTextPenMils * UnitsToDatabaseFactor(kUnitsMil));
    const DC_SHAPE shape = MakeShape(kShapeRound, pen, 0);
    const std::string key = DescribeDCode(shape);
    auto found = shapes_.find(key);
    if (found == shapes_.end()) {
        found = shapes_.emplace(key, FindOrCreateDCodeReporting(shape)).first;
    }
    CloseRegion();
    rollback_.WillWrite(targetLayer_);
    const TWO_D_TRANSFORMATION& t = placement_.Current();
    TWO_D_TRANSFORMATION::PARTS parts;
    // A text block stores height, angle and mirror as separate values, so the placement is split
    // into such parts instead of being applied to points.
    t.Decompose(parts);
    const lPOINT offset = t.Offset();
    for (const IPC_TEXT& text : texts) {
        NODE& sublayer = *GetTargetSublayer(kUnselectedBank, targetLayer_, targetLevel_);
        REGION* block = NewTextBlock(sublayer, found->second);
        auto& node = static_cast<TEXT_BLOCK_NODE&>(*block->contents);
        node.text = text.text;
        node.fontName = std::string(TextFontTable()[kTextFontIndex].name);
        node.origin = lPOINT{RoundToInt(text.anchor.x * parts.scale),
                             RoundToInt(text.anchor.y * parts.scale)} +
                      offset;
        node.form.height = RoundToInt(text.height * parts.scale);
        node.form.angle = parts.angle;
        node.form.mirror = parts.mirror;
        // A block whose geometry can't be built is removed again, so no empty text stays on the
        // layer.
        if (!TextBlockService().BuildTextBlockGeometry(*block)) {
            DeleteRegion(block);
        }
    }
}

// Draws a record under the current placement combined with the record's own. The polygons are
// handed over and leave null pointers behind, so a record can be drawn once; lines and arcs are
// transformed as copies.
void IPC2581_IMPORT::AddFeaturesElements(IPC_FEATURES& features, const std::string& net) {
    PLACEMENT_PUSHES pushes(placement_);
    if (features.mirror) {
        pushes.Push(TWO_D_TRANSFORMATION::Mirror(true));
    }
    if (features.rotation != 0) {
        pushes.Push(TWO_D_TRANSFORMATION::Rotation(features.rotation));
    }
    if (!(features.location == lPOINT{0, 0})) {
        pushes.Push(TWO_D_TRANSFORMATION::Translation(features.location.x, features.location.y));
    }
    // Read after the pushes, so that the record's own mirror, rotation and location are included.
    const TWO_D_TRANSFORMATION& t = placement_.Current();
    // A reference on purpose: it follows the store's current element as each add moves it on. The
    // net is set just after a successful add, since otherwise it could land on the element before.
    const DBP& current = Board().currentDbp;
    for (const auto& [dcode, lines] : features.lines) {
        OpenTargetRegion(kStraight, dcode);
        for (END_PTS segment : lines) {
            t.ApplyRecord(segment);
            if (AddStraightElement(segment)) {
                SetElementNet(current, net);
            }
        }
    }
    for (const auto& [dcode, arcs] : features.arcs) {
        OpenTargetRegion(kArc, dcode);
        for (lARC arc : arcs) {
            TransformArcBy(t, arc);
            if (AddArcElement(arc)) {
                SetElementNet(current, net);
            }
        }
    }
    if (!features.polygons.empty()) {
        // The store keeps no D-code for filled polygons.
        OpenTargetRegion(kRegionKind, kIpcNoAperture);
        for (GroupListPtr& groups : features.polygons) {
            while (lPOLYGROUP* group = groups.release()) {
                groups.reset(group->next);
                group->next = nullptr;
                TransformPolyGroupBy(t, *group);
                if (AddRegionElement(group)) {
                    SetElementNet(current, net);
                }
            }
        }
    }
    if (!features.texts.empty()) {
        AddTexts(features.texts);
    }
}

// Flashes a pad or returns the one already there. The key is the layer, the D-code and the
// transformed location; rotation and mirror count through ResolveShape, which takes them into the
// D-code. A second reference with the same key returns the stored pad, and whatever the caller
// then sets, such as the net, is written to that shared element. The layer argument serves the key
// alone, so the caller must have made it the target.
DBP IPC2581_IMPORT::AddPadOnce(int layer, lPOINT at, const pugi::xml_node& element) {
    const IPC_XFORM xform = ReadXform(element);
    const std::uint32_t dcode = ResolveShape(element, xform.rotation, xform.mirror);
    const lPOINT location = TransformPoint(at);
    const auto key = std::make_tuple(layer, dcode, location.x, location.y);
    if (const auto found = padCache_.find(key); found != padCache_.end()) {
        return found->second;
    }
    CloseRegion();
    OpenTargetRegion(kFlash, dcode);
    AddFlashElement(location);
    // Copied, not referenced, because the current element changes with the next add and the cache
    // needs this one.
    const DBP pad = Board().currentDbp;
    padCache_.emplace(key, pad);
    return pad;
}

// Within a set, features are drawn first, then holes, then pads, whatever their order in the file.
void IPC2581_IMPORT::ImportLayerFeature(int layer, const pugi::xml_node& layerFeature) {
    CloseRegion();
    for (const pugi::xml_node set : layerFeature.children("Set")) {
        // Any polarity other than NEGATIVE, a missing one included, counts as positive.
        SetTarget(layer, std::string_view(set.attribute("polarity").value()) != "NEGATIVE");
        const std::string net = set.attribute("net").value();
        for (const pugi::xml_node features : set.children("Features")) {
            const std::unique_ptr<IPC_FEATURES> record = ParseFeatures(features);
            AddFeaturesElements(*record, net);
        }
        for (const pugi::xml_node hole : set.children("Hole")) {
            SetElementNet(AddPadOnce(layer, ReadPoint(hole, "x", "y"), hole), net);
        }
        for (const pugi::xml_node pad : set.children("Pad")) {
            SetElementNet(AddPadOnce(layer, ReadLocation(pad.child("Location")), pad), net);
        }
    }
}

} // namespace kv
