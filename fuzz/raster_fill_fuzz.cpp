// Raster fills: random polygons (with arcs), ellipses, rings, thick arcs and
// clipped convex rings into a one-bit raster of a random frame never write a
// span outside the frame. The first two bytes give the frame; then each
// shape is a kind byte followed by the 32-bit words it reads.
#include "fuzz_check.hpp"
#include "geometry/raster/bit_raster.hpp"
#include "geometry/raster/convex_ring_fill.hpp"
#include "geometry/raster/ellipse_fill.hpp"
#include "geometry/raster/polygon_fill.hpp"
#include "geometry/raster/raster_clip.hpp"
#include "geometry/raster/thick_arc_fill.hpp"
#include "geometry/records/poly_record.hpp"

#include <vector>

namespace {

// Turns the input bytes into shapes and draws them one after another into a single small raster,
// which counts the spans that stray. One reader object supplies every number, so the order of the
// reads decides what each byte means. The raster context is shared too, so what one shape sets in
// it is still there when the next begins.
class FUZZ_WORDS {
public:
    FUZZ_WORDS(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool Empty() const { return at_ >= size_; }
    // Past the end this yields zeros, so a shape cut short is still completed and drawn.
    std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    std::int32_t Word() {
        std::uint32_t word = 0;
        for (int i = 0; i < 4; ++i) {
            // Lowest byte first: the bytes 1, 2, 0, 0 give 513.
            word |= static_cast<std::uint32_t>(Byte()) << (8 * i);
        }
        return static_cast<std::int32_t>(word);
    }
    // Small values near the frame half of the time, any value otherwise.
    std::int32_t Coordinate() {
        const std::int32_t word = Word();
        // The low bit picks the range: 1001 gives 500, while 1000 gives 500 % 200 = 100. The
        // remainder keeps the sign, so small values run from -199 to 199.
        return (word & 1) != 0 ? word >> 1 : (word >> 1) % 200;
    }
    // Clearing the sign bit first keeps the result between 0 and 999999.
    std::int32_t Size() { return static_cast<std::int32_t>(Word() & 0x7FFFFFFF) % 1000000; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// Raw vertex words, arcs unchecked: the scan converter meets them as they are.
void FillPolygonOf(FUZZ_WORDS& in, kv::RASTER_CONTEXT& context) {
    std::vector<std::int32_t> words;
    const int count = 3 + in.Byte() % 20;
    for (int i = 0; i < count; ++i) {
        if (in.Byte() % 4 == 0) {
            // A braced list is evaluated left to right, so these reads take the input in the order
            // written.
            words.insert(words.end(), {kv::ARC_MARK, in.Coordinate(), in.Coordinate(), in.Size(),
                                       in.Byte() % 2 == 0 ? kv::AF_ARC : kv::AF_ARC | kv::AF_CCW});
        }
        words.push_back(in.Coordinate());
        words.push_back(in.Coordinate());
    }
    kv::lPOLY poly;
    poly.SetVertexWords(words, 0);
    poly.RecomputeBBox();
    kv::FillPolygon(context, poly);
}

void FillShape(FUZZ_WORDS& in, kv::RASTER_CONTEXT& context) {
    const kv::lPOINT centre{in.Coordinate(), in.Coordinate()};
    switch (in.Byte() % 4) {
    case 0:
        kv::SetOuterEllipse(context, kv::EllipseFromSemiAxes(in.Size(), in.Size()));
        kv::SetInnerEllipse(context, kv::EllipseFromSemiAxes(in.Size(), in.Size()));
        if (kv::PrepareInnerEllipse(context, centre.x, centre.y)) {
            // The shift gives 1, 2, 4 or 8, so one part bit is asked for at a time.
            kv::FillEllipse(context, centre.x, centre.y,
                            static_cast<kv::EllipsePart>(1 << (in.Byte() % 4)));
        }
        kv::SetRingCentre(context, centre.x, centre.y);
        return;
    case 1: {
        kv::THICK_ARC& arc = context.thickArc;
        arc.arc = {{in.Coordinate(), in.Coordinate()},
                   {in.Coordinate(), in.Coordinate()},
                   centre,
                   in.Size(),
                   0};
        // The mask is worked out from the arc's own fields, so they must be filled in first; about
        // one arc in eight then has it replaced by the full circle.
        arc.arc.ComputeQuadrantMask();
        if (in.Byte() % 8 == 0) {
            arc.arc.mask = kv::kFullCircleMask;
        }
        arc.width = in.Size();
        arc.halfX = in.Size();
        arc.halfY = in.Size();
        arc.hasHole = in.Byte() % 2 == 0;
        kv::FillThickArc(context);
        return;
    }
    case 2:
        FillPolygonOf(in, context);
        return;
    default: {
        std::vector<kv::RASTER_NODE> nodes(static_cast<std::size_t>(3 + in.Byte() % 8));
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            // Links the nodes into a closed ring, next then previous: of three nodes, node 0
            // points to 1 and 2. The vector already has its final size, as growing it would break
            // these pointers.
            nodes[i] = {in.Coordinate(), in.Coordinate(), &nodes[(i + 1) % nodes.size()],
                        &nodes[(i + nodes.size() - 1) % nodes.size()]};
        }
        std::vector<kv::RASTER_NODE> output(kv::ClippedRingCapacity(nodes.size()));
        kv::FillConvexRing(context, kv::ClipPolygonToRaster(context, nodes.data(), output));
        return;
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FUZZ_WORDS in(data, size);
    const std::int32_t width = 1 + in.Byte() % 128;
    const std::int32_t height = 1 + in.Byte() % 128;
    kv::BIT_RASTER raster(width, height);
    // The context takes the last column and row, not the size: a first byte of 130 gives width 3
    // and last column 2.
    kv::RASTER_CONTEXT context(raster, width - 1, height - 1);
    // The cap of 64 shapes bounds the work a long input can cause.
    for (int shapes = 0; shapes < 64 && !in.Empty(); ++shapes) {
        FillShape(in, context);
    }
    KV_FUZZ_CHECK(raster.StraySpans() == 0);
    return 0;
}
