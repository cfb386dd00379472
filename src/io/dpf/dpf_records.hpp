#pragma once

#include "foundation/containers/small_int_set.hpp"
#include "geometry/primitives/point.hpp"
#include "io/dpf/dpf_line.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace kv {

struct DC_SHAPE;
struct REGION;
struct lPOLY;
struct lARC;

// Writes the records of one DPF file: the head, then layer by layer every
// shown REGION, blocks with their steps and texts with their elements.
class DPF_FILE_WRITER {
public:
    // askedWarnings lives as long as the run: a warning is asked once.
    DPF_FILE_WRITER(TEXT_CHANNEL& out, int unit, bool netlistInfo, std::set<int>& askedWarnings);
    ~DPF_FILE_WRITER();
    DPF_FILE_WRITER(const DPF_FILE_WRITER&) = delete;
    DPF_FILE_WRITER& operator=(const DPF_FILE_WRITER&) = delete;

    void WriteHeader(const SET_OF_SMALL_INTS& layers);
    // displayName is the file the progress text names.
    void WriteLayer(int layer, const std::string& displayName);

private:
    void CollectNets(const REGION* chain);
    void WriteRegionChain(const REGION* chain, int depth);
    void WriteBlock(const REGION& block, int depth);
    void WriteTextBlock(const REGION& block, int depth);
    bool WriteAperture(const REGION& region);
    void WriteShape(const DC_SHAPE& shape);
    void WriteComplexShape(const DC_SHAPE& shape);
    void WriteRegionElements(const REGION& region, std::optional<lPOINT> origin);
    void WriteFlashes(const REGION& region, std::optional<lPOINT> origin);
    void WriteDraws(const REGION& region, std::optional<lPOINT> origin);
    void WriteArcs(const REGION& region, std::optional<lPOINT> origin);
    void WriteContours(const REGION& region);
    void WritePolygon(const lPOLY& poly);
    void WriteArc(lPOINT end, lPOINT centre, bool clockwise);
    void WriteComment(const std::string& text);
    void WriteNet(std::int32_t netWord);
    // The move to a chain's first point; a chain outside a block names its
    // net first.
    void MoveToChain(lPOINT start, std::int32_t netWord, std::optional<lPOINT> origin);
    void WriteText(const REGION& block);

    DPF_LINE line_;
    int unit_;
    bool netlistInfo_;
    std::set<int>& askedWarnings_;
    // The highest numbered net rounded up to the next hundred.
    std::int32_t netBase_ = 0;
    std::int32_t highestNet_ = -1;
    // Named nets by their (negative) index.
    std::set<std::int32_t> namedNets_;
};

// The net index of a net word: the word shifted right by 6 with its sign.
inline std::int32_t DpfNetIndex(std::int32_t netWord) {
    return netWord >> 6;
}

} // namespace kv
