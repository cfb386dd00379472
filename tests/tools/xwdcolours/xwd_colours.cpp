// xwdcolours: how much of a screenshot (an X window dump, as xwd writes it)
// each colour covers, for the tests that look at the real program's screen.
//
//   xwdcolours FILE RRGGBB:PERMILLE...
//
// Prints each colour's share in permille; ends with 0 when every colour
// covers at least its permille of the picture, 1 when one does not, 2 when
// the file is not a 24- or 32-bit true-colour dump.
#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The dump's header: 25 big-endian 32-bit fields, then the window's name.
enum HeaderField : std::size_t {
    kHeaderSize = 0,
    kFileVersion = 1,
    kPixmapFormat = 2,
    kWidth = 4,
    kHeight = 5,
    kByteOrder = 7,
    kBitsPerPixel = 11,
    kBytesPerLine = 12,
    kVisualClass = 13,
    kRedMask = 14,
    kGreenMask = 15,
    kBlueMask = 16,
    kColourCount = 19,
    kFieldCount = 25,
};
constexpr std::uint32_t kDumpVersion = 7;
constexpr std::uint32_t kZPixmap = 2;
constexpr std::uint32_t kTrueColour = 4;
constexpr std::uint32_t kMostSignificantFirst = 1;
// Each colour-map entry: pixel, red, green, blue, flags and a pad byte.
constexpr std::size_t kColourEntrySize = 12;

struct Wanted {
    std::uint32_t rgb = 0;
    long permille = 0;
    std::size_t count = 0;
};

std::uint32_t ReadUnsigned(const std::vector<unsigned char>& bytes, std::size_t at, int size,
                           bool mostSignificantFirst) {
    std::uint32_t value = 0;
    for (int i = 0; i < size; ++i) {
        const int index = mostSignificantFirst ? i : size - 1 - i;
        value = (value << 8) | bytes[at + static_cast<std::size_t>(index)];
    }
    return value;
}

// The mask's bits moved down to 8 bits.
std::uint32_t Channel(std::uint32_t pixel, std::uint32_t mask) {
    if (mask == 0) {
        return 0;
    }
    const std::uint32_t value = (pixel & mask) >> std::countr_zero(mask);
    const int width = std::popcount(mask);
    return width >= 8 ? value >> (width - 8) : value << (8 - width);
}

bool ParseWanted(const char* text, Wanted& wanted) {
    unsigned rgb = 0;
    long permille = 0;
    if (std::sscanf(text, "%6x:%ld", &rgb, &permille) != 2 || permille < 0) {
        return false;
    }
    wanted = {rgb, permille, 0};
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: xwdcolours FILE RRGGBB:PERMILLE...\n");
        return 2;
    }
    std::vector<Wanted> wanted(static_cast<std::size_t>(argc - 2));
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        if (!ParseWanted(argv[i + 2], wanted[i])) {
            std::fprintf(stderr, "xwdcolours: not RRGGBB:PERMILLE: %s\n", argv[i + 2]);
            return 2;
        }
    }
    std::ifstream file(argv[1], std::ios::binary);
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(file), {}};
    if (bytes.size() < kFieldCount * 4) {
        std::fprintf(stderr, "xwdcolours: %s is no window dump\n", argv[1]);
        return 2;
    }
    std::array<std::uint32_t, kFieldCount> header{};
    for (std::size_t i = 0; i < kFieldCount; ++i) {
        header[i] = ReadUnsigned(bytes, i * 4, 4, true);
    }
    const std::uint32_t bits = header[kBitsPerPixel];
    if (header[kFileVersion] != kDumpVersion || header[kPixmapFormat] != kZPixmap ||
        header[kVisualClass] != kTrueColour || (bits != 24 && bits != 32)) {
        std::fprintf(stderr, "xwdcolours: %s is not a true-colour dump of 24 or 32 bits\n",
                     argv[1]);
        return 2;
    }
    const std::size_t width = header[kWidth];
    const std::size_t height = header[kHeight];
    const std::size_t line = header[kBytesPerLine];
    const std::size_t pixels = header[kHeaderSize] + header[kColourCount] * kColourEntrySize;
    const int size = static_cast<int>(bits / 8);
    if (width == 0 || height == 0 || line < width * static_cast<std::size_t>(size) ||
        pixels > bytes.size() || (bytes.size() - pixels) / line < height) {
        std::fprintf(stderr, "xwdcolours: %s is cut short\n", argv[1]);
        return 2;
    }
    const bool mostSignificantFirst = header[kByteOrder] == kMostSignificantFirst;
    for (std::size_t y = 0; y < height; ++y) {
        for (std::size_t x = 0; x < width; ++x) {
            const std::uint32_t pixel =
                ReadUnsigned(bytes, pixels + y * line + x * static_cast<std::size_t>(size), size,
                             mostSignificantFirst);
            const std::uint32_t rgb = (Channel(pixel, header[kRedMask]) << 16) |
                                      (Channel(pixel, header[kGreenMask]) << 8) |
                                      Channel(pixel, header[kBlueMask]);
            for (Wanted& colour : wanted) {
                colour.count += colour.rgb == rgb ? 1 : 0;
            }
        }
    }
    bool enough = true;
    for (const Wanted& colour : wanted) {
        const long share = static_cast<long>(colour.count * 1000 / (width * height));
        std::printf("%06X: %ld permille (at least %ld)\n", colour.rgb, share, colour.permille);
        enough = enough && share >= colour.permille;
    }
    return enough ? 0 : 1;
}
