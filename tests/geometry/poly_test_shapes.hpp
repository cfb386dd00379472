#pragma once

#include "geometry/poly_record.hpp"

#include <cstdint>
#include <vector>

// A polygon of raw vertex words, counted and boxed, with extra flags.
inline lPOLY* NewWordPoly(std::vector<std::int32_t> words, std::uint32_t flags = 0) {
    auto* poly = new lPOLY;
    poly->SetVertexWords(words, 0);
    poly->RecomputeBBox();
    poly->flags |= flags;
    return poly;
}

inline lPOLY WordPoly(std::vector<std::int32_t> words, std::uint32_t flags = 0) {
    lPOLY poly;
    poly.SetVertexWords(words, 0);
    poly.RecomputeBBox();
    poly.flags |= flags;
    return poly;
}

inline std::vector<std::int32_t> WordsOf(const lPOLY& poly) {
    return {poly.words, poly.words + poly.used};
}
