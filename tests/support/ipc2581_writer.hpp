/*
 * Turns the board's stored elements into IPC-2581 markup by joining strings. The writer walks the
 * requested layers, goes through the sublayers, groups and records of each, and sorts the
 * resulting elements by net. Flashes also add their shape to a dictionary held in the writer, so
 * the document can only be put together after the layers have been walked. The element counter and
 * the dictionary live as long as the writer, so a second run on the same object continues from
 * both.
 */
#pragma once

// IPC-2581 text for tests and benchmarks, written without the reader: a
// document around content and CAD data, and the elements of layers of the
// current job as one step.
#include "board/dcodes/dcode_table.hpp"
#include "board/store/board_database.hpp"
#include "board/store/board_storage.hpp"
#include "board/store/net_names.hpp"
#include "foundation/text/format.hpp"
#include "geometry/arcs/poly_edge.hpp"
#include "geometry/polygon/edge_list.hpp"

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace kv::ipc2581_text {

// A document of the content, the layers and the steps, in the units.
inline std::string Document(const std::string& content, const std::string& cad,
                            const std::string& units = "MILLIMETER", const std::string& more = "") {
    // The arguments go in as they are, without XML escaping, so they must already be valid markup
    // or attribute text.
    return "<?xml version=\"1.0\"?>\n<IPC-2581 revision=\"C\">\n<Content>" + content +
           "</Content>" + more + "\n<Ecad><CadHeader units=\"" + units + "\"/>\n<CadData>" + cad +
           "</CadData></Ecad></IPC-2581>\n";
}

inline std::string Step(const std::string& name, const std::string& body) {
    return "<Step name=\"" + name + "\">" + body + "</Step>";
}

// A test-only writer: the elements of Gerber layers as an IPC-2581 file,
// flashes as Pads of standard primitives, draws and arcs with line
// descriptors, regions as Contours, one LayerFeature per layer and one Set
// per net. A writer of every n-th element writes that share of each layer,
// its mix of kinds kept.
class IPC_WRITER {
public:
    // The value is a divisor in LayerSets, so it must be at least 1; with 1 every element is
    // written.
    explicit IPC_WRITER(std::size_t every = 1) : every_(every) {}

    // Builds the layer descriptions and the layer contents side by side; the name "L" plus the
    // layer number ties the two together.
    std::string Write(const std::vector<int>& layers) {
        std::string cad = "<LayerDesc>";
        std::string step;
        for (const int layer : layers) {
            const std::string name = "L" + std::to_string(layer);
            cad += "<Layer name=\"" + name + "\" layerFunction=\"SIGNAL\" side=\"TOP\"/>";
            step +=
                "<LayerFeature layerRef=\"" + name + "\">" + LayerSets(layer) + "</LayerFeature>";
        }
        cad += "</LayerDesc><StepList>" + Step("board", step) + "</StepList>";
        // The dictionary is read here, after the loop, because LayerSets fills it through PadId
        // while writing the flashes.
        return Document("<DictionaryStandard>" + dictionary_ + "</DictionaryStandard>", cad);
    }

private:
    // Divides by a million, so 1500000 becomes "1.500000"; six decimals keep a single unit
    // visible.
    static std::string Mm(std::int32_t v) { return FormatString("%.6f", v / 1e6); }
    // The text starts with a space so that it can follow a tag name or another attribute directly.
    static std::string Xy(const char* x, const char* y, lPOINT p) {
        return FormatString(" %s=\"%s\" %s=\"%s\"", x, Mm(p.x), y, Mm(p.y));
    }
    // The line width is the shape's x size; without a shape it is written as 0.
    static std::string LineDesc(const DC_SHAPE* shape) {
        return "<LineDesc lineWidth=\"" + Mm(shape != nullptr ? shape->x : 0) +
               "\" lineEnd=\"ROUND\"/>";
    }
    // Writes the start of the first edge once and then only the end of each edge, since a step
    // begins where the one before it ended. A polygon without edges gives an empty string, not an
    // empty element.
    static std::string Steps(const lPOLY& poly, const char* tag) {
        lPOLY_EDGE_LIST edges;
        MakeEdgeList(edges, poly, true);
        if (edges.first == nullptr) {
            return {};
        }
        std::string text = std::string("<") + tag + "><PolyBegin" +
                           Xy("x", "y", edges.first->edge.StartPoint()) + "/>";
        for (const lPOLY_EDGE_NODE* n = edges.first; n != nullptr; n = n->next) {
            const lPOLY_EDGE& e = n->edge;
            if (e.IsArc()) {
                text += "<PolyStepCurve" + Xy("x", "y", e.EndPoint()) +
                        Xy("centerX", "centerY", e.centre) + " clockwise=\"" +
                        ((e.flags & EF_CCW) != 0 ? "false" : "true") + "\"/>";
            } else {
                text += "<PolyStepSegment" + Xy("x", "y", e.EndPoint()) + "/>";
            }
        }
        return text + "</" + tag + ">";
    }
    // Returns the dictionary id of a D-code and adds its entry on first use. The insertion into
    // the set succeeds only once per id, so a thousand flashes of one D-code share one entry.
    std::string PadId(const DC_SHAPE& shape, std::uint32_t dcode) {
        const std::string id = "D" + std::to_string(dcode);
        if (ids_.insert(id).second) {
            std::string entry;
            if (shape.kind == kShapeRound) {
                entry = "<Circle diameter=\"" + Mm(shape.x) + "\"/>";
            } else if (shape.kind == kShapeObround) {
                entry = "<Oval" + Xy("width", "height", {shape.x, shape.y}) + "/>";
            } else {
                // Shapes that are neither round nor obround are written as rectangles; a square
                // uses its x size for both sides.
                entry = "<RectCenter" +
                        Xy("width", "height",
                           {shape.x, shape.kind == kShapeSquare ? shape.x : shape.y}) +
                        "/>";
            }
            dictionary_ += "<EntryStandard id=\"" + id + "\">" + entry + "</EntryStandard>";
        }
        return id;
    }
    // Collects the markup of one layer in a map keyed by net name, so elements of one net from
    // different groups end up in one Set and the Sets come out in name order.
    std::string LayerSets(int layer) {
        // By net: the features, then the pads.
        std::map<std::string, std::pair<std::string, std::string>> sets;
        // Only the unselected bank is read; elements held in another bank do not reach the text.
        for (const SUBLAYER* s = BankLayerEntry(kUnselectedBank, layer).first; s != nullptr;
             s = s->next) {
            for (const REGION* r = s->chain; r != nullptr; r = r->next) {
                // A group without a D-code has no shape, which LineDesc turns into a width of 0.
                const DC_SHAPE* shape =
                    r->dcode < kNoDCode ? &BoardDCodes().Record(r->dcode).shape : nullptr;
                for (const ELEMENT_RECORD* e = r->records; e != nullptr; e = e->next) {
                    // The counter runs on across kinds, groups and layers. With every_ at 3,
                    // elements 0, 3 and 6 are written, and a skipped flash adds nothing to the
                    // dictionary.
                    if (seen_++ % every_ != 0) {
                        continue;
                    }
                    const std::string net =
                        FormatNetWord(*GetRecordNetWord(r->kind, const_cast<ELEMENT_RECORD*>(e)));
                    auto& [features, pads] = sets[net];
                    if (r->kind == kFlash) {
                        pads += "<Pad><Location" +
                                Xy("x", "y", static_cast<const FLASH_RECORD*>(e)->point) + "/>" +
                                (shape->rotation != 0
                                     ? FormatString("<Xform rotation=\"%g\"/>", shape->rotation)
                                     : std::string()) +
                                "<StandardPrimitiveRef id=\"" + PadId(*shape, r->dcode) +
                                "\"/></Pad>";
                    } else if (r->kind == kStraight) {
                        // The group's kind decides the type of its records, which is what makes
                        // this cast and those in the other branches valid.
                        const END_PTS& d = static_cast<const STRAIGHT_RECORD*>(e)->segment;
                        features += "<Line" + Xy("startX", "startY", d.start) +
                                    Xy("endX", "endY", d.end) + ">" + LineDesc(shape) + "</Line>";
                    } else if (r->kind == kArc) {
                        const lARC& a = static_cast<const ARC_RECORD*>(e)->arc;
                        // The arc's ends are stored relative to its centre, so the centre is added
                        // back: a start of (1, 0) about (5, 5) is written as (6, 5).
                        features += "<Arc" + Xy("startX", "startY", a.start + a.centre) +
                                    Xy("endX", "endY", a.end + a.centre) +
                                    Xy("centerX", "centerY", a.centre) + " clockwise=\"true\">" +
                                    LineDesc(shape) + "</Arc>";
                    } else if (r->kind == kRegionKind) {
                        const lPOLYGROUP& g = static_cast<const REGION_RECORD*>(e)->group;
                        // The first polygon of the group is the outline; those after it become
                        // cutouts in the same Contour.
                        features += "<Contour>" + Steps(*g.polys, "Polygon");
                        for (const lPOLY* hole = g.polys->next; hole != nullptr;
                             hole = hole->next) {
                            features += Steps(*hole, "Cutout");
                        }
                        features += "</Contour>";
                    }
                }
            }
        }
        std::string text;
        for (const auto& [net, parts] : sets) {
            // Pads stand beside the Features element, not in it, which is why the two strings were
            // kept apart.
            text += "<Set net=\"" + net + "\"><Features>" + parts.first + "</Features>" +
                    parts.second + "</Set>";
        }
        return text;
    }

    std::size_t every_;
    std::size_t seen_ = 0;
    // Ids already in dictionary_; the two must grow together, or an entry would be missing or
    // written twice.
    std::set<std::string> ids_;
    std::string dictionary_;
};

} // namespace kv::ipc2581_text
