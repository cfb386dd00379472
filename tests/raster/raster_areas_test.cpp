#include "raster/raster_areas.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace kv::view {
namespace {

// A raster from rows of '#' (set) and '.' (clear), 16 pixels a row at most.
struct PICTURE {
    std::vector<std::uint8_t> bits;
    std::int32_t rows = 0;

    explicit PICTURE(const std::vector<std::string>& lines) {
        rows = static_cast<std::int32_t>(lines.size());
        bits.assign(lines.size() * 2, 0);
        for (std::size_t y = 0; y < lines.size(); ++y) {
            for (std::size_t x = 0; x < lines[y].size(); ++x) {
                if (lines[y][x] == '#') {
                    bits[y * 2 + x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
                }
            }
        }
    }
    // Each pixel's area as a letter from 'a', '.' for a clear one.
    std::vector<std::string> Labels(bool eightConnected) const {
        const RASTER_AREAS areas(bits.data(), 2, 16, rows, eightConnected);
        std::vector<std::string> out;
        for (std::int32_t y = 0; y < rows; ++y) {
            std::string line;
            for (std::int32_t x = 0; x < 16; ++x) {
                const std::optional<std::uint32_t> area = areas.AreaAt(x, y);
                line += area ? static_cast<char>('a' + *area) : '.';
            }
            out.push_back(line.substr(0, line.find_last_not_of('.') + 1));
        }
        return out;
    }
};

// Areas join through sides, or also corners when asked; they are numbered
// by their first run (top row first, then left to right); a later row that
// joins two areas met earlier makes them one; a U joins at its bottom.
TEST(RasterAreasTest, AreasAndTheirNumbers) {
    const struct {
        const char* what;
        std::vector<std::string> picture;
        std::vector<std::string> four;
        std::vector<std::string> eight;
    } cases[] = {
        {"corner touch", {"#.", ".#"}, {"a", ".b"}, {"a", ".a"}},
        {"a U joined below",
         {"#..#", "#..#", "####"},
         {"a..a", "a..a", "aaaa"},
         {"a..a", "a..a", "aaaa"}},
        {"a later row joins the second and third",
         {"#.#.#", "#.###", "#...."},
         {"a.b.b", "a.bbb", "a"},
         {"a.b.b", "a.bbb", "a"}},
        {"an island in a ring",
         {"#####", "#...#", "#.#.#", "#...#", "#####"},
         {"aaaaa", "a...a", "a.b.a", "a...a", "aaaaa"},
         {"aaaaa", "a...a", "a.b.a", "a...a", "aaaaa"}},
        {"a run across the byte border",
         {"......########"},
         {"......aaaaaaaa"},
         {"......aaaaaaaa"}},
        {"nothing set", {"....", "...."}, {"", ""}, {"", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const PICTURE picture(c.picture);
        EXPECT_EQ(picture.Labels(false), c.four);
        EXPECT_EQ(picture.Labels(true), c.eight);
    }
}

// Pixels outside the raster have no area; the count is the areas'.
TEST(RasterAreasTest, OutsideIsNoArea) {
    const PICTURE picture({"#.#", "..."});
    const RASTER_AREAS areas(picture.bits.data(), 2, 16, picture.rows);
    EXPECT_EQ(areas.Count(), 2U);
    EXPECT_FALSE(areas.AreaAt(-1, 0));
    EXPECT_FALSE(areas.AreaAt(0, -1));
    EXPECT_FALSE(areas.AreaAt(0, 2));
    EXPECT_FALSE(areas.AreaAt(99, 0));
    EXPECT_EQ(areas.AreaAt(2, 0), std::optional<std::uint32_t>(1));
}

} // namespace
} // namespace kv::view
