/*
 * Turns a shape file into a flat list of flash, straight and arc records and brings that list into
 * a normal form that can be compared record by record. LoadShapeModel runs the Gerber reader with
 * a collector that hands each item to MODEL_CAPTURE. The other functions then order ends, sort,
 * drop duplicates, shift and turn. Shifts and turns take model.origin along, so the file's zero
 * can still be found afterwards; only CentreModel replaces it, by the box centre.
 */
#include "edit/flash/shape_model.hpp"

#include "board/dcodes/dcode_table.hpp"
#include "board/job.hpp"
#include "board/store/board_database.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "geometry/records/poly_record.hpp"
#include "io/gerber/read/gerber_reader.hpp"
#include "io/import/import_context.hpp"
#include "io/import/import_format.hpp"
#include "io/import/import_queue.hpp"
#include "io/import/import_request.hpp"
#include "io/import/import_sink.hpp"

#include <algorithm>
#include <limits>
#include <map>
#include <tuple>

namespace kv {

namespace {

class MODEL_CAPTURE {
public:
    explicit MODEL_CAPTURE(SHAPE_MODEL& model) : model_(model) {}

    void Add(std::uint8_t kind, const IMPORT_ITEM& item, std::uint32_t dcode) {
        switch (kind) {
        case kFlash:
            Push({item.point, item.point, {0, 0}, ShapeOf(dcode), kModelFlash});
            break;
        case kStraight:
            Push({item.segment.start, item.segment.end, {0, 0}, ShapeOf(dcode), kModelStraight});
            break;
        case kArc:
            // An item's arc keeps its ends relative to the centre and its direction in the radius
            // sign; a record keeps absolute ends and the direction in its type.
            Push({item.arc.centre + item.arc.start, item.arc.centre + item.arc.end, item.arc.centre,
                  ShapeOf(dcode), item.arc.radius >= 0 ? kModelArcCcw : kModelArcCw});
            break;
        case kRegionKind:
            for (const lPOLYGROUP* group = item.regions.get(); group != nullptr;
                 group = group->next) {
                AddPolygonEdges(*group);
            }
            break;
        default:
            break;
        }
    }

private:
    void Push(const MODEL_RECORD& record) { model_.records.push_back(record); }

    std::uint32_t ShapeOf(std::uint32_t number) {
        // Each D-code number of the file gets one index, shared by all records that use it.
        const auto found = indexes_.find(number);
        if (found != indexes_.end()) {
            return found->second;
        }
        const DC_SHAPE* shape = BoardDCodes().GetDCodeShape(static_cast<std::int32_t>(number));
        // A number without a shape still gets an empty one, so that shapes and numbers stay the
        // same length and one index serves both.
        model_.shapes.push_back(shape != nullptr ? *shape : DC_SHAPE{});
        model_.numbers.push_back(static_cast<std::int32_t>(number));
        const auto index = static_cast<std::uint32_t>(model_.shapes.size() - 1);
        indexes_[number] = index;
        return index;
    }

    void AddPolygonEdges(const lPOLYGROUP& group) {
        ForEachPolygonEdgeRecord(group, [this](const MODEL_RECORD& record) { Push(record); });
    }

    SHAPE_MODEL& model_;
    std::map<std::uint32_t, std::uint32_t> indexes_;
};

void MoveShapeModel(SHAPE_MODEL& model, lPOINT by) {
    for (MODEL_RECORD& record : model.records) {
        record.start = record.start + by;
        record.end = record.end + by;
        // The centre of a flash or straight stays (0, 0). The record comparison with == looks at
        // it too, so moving it would tell equal records apart.
        if (record.type >= kModelArcCcw) {
            record.centre = record.centre + by;
        }
    }
    model.origin = model.origin + by;
}

} // namespace

lRECT SHAPE_MODEL::Box() const {
    // Covers record ends only, without aperture widths. An empty model gives the inverted limits
    // back, so callers check for records first.
    lRECT box{std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::max(),
              std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::min()};
    for (const MODEL_RECORD& record : records) {
        for (const lPOINT p : {record.start, record.end}) {
            box.minx = std::min(box.minx, p.x);
            box.miny = std::min(box.miny, p.y);
            box.maxx = std::max(box.maxx, p.x);
            box.maxy = std::max(box.maxy, p.y);
        }
    }
    return box;
}

bool LoadShapeModel(const std::string& path, SHAPE_MODEL& model) {
    model = SHAPE_MODEL{};
    const JobScope scratch;
    ImportContext().format.flags &= ~kImportFormatFromGuess;
    ImportRequest request{.path = path, .quiet = true};
    if (!LoadImportBytes(request)) {
        return false;
    }
    MODEL_CAPTURE capture(model);
    ResetImportSink();
    // The collector refers to the local capture, so the mode has to go back to the database before
    // this function returns. ShapeOf copies each shape while the scratch job is still in scope.
    SetImportCollectorMode(ImportCollectorMode::kCollector,
                           [&capture](std::uint8_t kind, IMPORT_ITEM& item, std::uint32_t dcode) {
                               capture.Add(kind, item, dcode);
                           });
    bool read = false;
    // If the reader fails by an exception that is caught here, read keeps its false and the mode
    // is still put back below.
    RunGuarded([&] { read = LoadGerberFile(request, {}); });
    SetImportCollectorMode(ImportCollectorMode::kDatabase);
    return read;
}

bool ModelRecordLess(const MODEL_RECORD& a, const MODEL_RECORD& b) {
    const auto key = [](const MODEL_RECORD& r) {
        const bool arc = r.type >= kModelArcCcw;
        return std::make_tuple(r.start.x, r.start.y, r.end.x, r.end.y, r.type, arc ? r.centre.x : 0,
                               arc ? r.centre.y : 0, r.shape);
    };
    return key(a) < key(b);
}

void ForEachPolygonEdgeRecord(const lPOLYGROUP& group,
                              const std::function<void(const MODEL_RECORD&)>& take) {
    for (const lPOLY* poly = group.polys; poly != nullptr; poly = poly->next) {
        VERTEX_ITER it{0, poly, -1};
        while (it.Step()) {
            const lPOLY_EDGE edge = it.Edge();
            // Edges of no length are left out; they would only add records that draw nothing.
            if (edge.start != edge.end) {
                take({edge.start, edge.end, {0, 0}, kModelPolygonEdge, kModelStraight});
            }
        }
    }
}

void OrderRecordEnds(MODEL_RECORD& record) {
    // The same arc walked from its other end runs the other way, hence the type change. A straight
    // from (5, 0) to (2, 0) becomes (2, 0) to (5, 0).
    if (std::tie(record.end.x, record.end.y) < std::tie(record.start.x, record.start.y)) {
        std::swap(record.start, record.end);
        if (record.type >= kModelArcCcw) {
            record.type = record.type == kModelArcCcw ? kModelArcCw : kModelArcCcw;
        }
    }
}

void NormaliseModel(SHAPE_MODEL& model) {
    for (MODEL_RECORD& record : model.records) {
        OrderRecordEnds(record);
    }
    // Ends are ordered before the sort, so one line drawn in both directions gives two equal
    // neighbours, of which unique keeps one.
    std::sort(model.records.begin(), model.records.end(), ModelRecordLess);
    model.records.erase(std::unique(model.records.begin(), model.records.end()),
                        model.records.end());
    if (!model.records.empty()) {
        const lPOINT first = model.records.front().start;
        MoveShapeModel(model, {-first.x, -first.y});
    }
}

lPOINT CentreModel(SHAPE_MODEL& model) {
    if (model.records.empty()) {
        return {0, 0};
    }
    const lRECT box = model.Box();
    // The sum is made in 64 bits because two large coordinates can exceed 32. With a box from 100
    // to 300 in x and an origin at 50, the centre is 200, the result 150 and the moved box runs
    // from -100 to 100.
    const lPOINT centre{static_cast<std::int32_t>((std::int64_t{box.minx} + box.maxx) / 2),
                        static_cast<std::int32_t>((std::int64_t{box.miny} + box.maxy) / 2)};
    const lPOINT centreFromOrigin{centre.x - model.origin.x, centre.y - model.origin.y};
    MoveShapeModel(model, {-centre.x, -centre.y});
    model.origin = {0, 0};
    return centreFromOrigin;
}

lPOINT TurnQuarters(lPOINT p, int quarters) {
    // The mask brings the count to 0..3, so 5 turns once. (3, 1) goes to (-1, 3), then (-3, -1),
    // then (1, -3).
    for (int i = 0; i < (quarters & 3); ++i) {
        p = {-p.y, p.x};
    }
    return p;
}

void TurnModelQuarter(SHAPE_MODEL& model) {
    for (MODEL_RECORD& record : model.records) {
        record.start = TurnQuarters(record.start, 1);
        record.end = TurnQuarters(record.end, 1);
        record.centre = TurnQuarters(record.centre, 1);
    }
    model.origin = TurnQuarters(model.origin, 1);
    // A turn can change which end and which record come first. A straight from (0, 0) to (0, 100)
    // turns to (0, 0) to (-100, 0), is reordered, and is moved by 100 to run from (0, 0) to (100,
    // 0); an origin at (0, 0) ends at (100, 0).
    NormaliseModel(model);
}

} // namespace kv
