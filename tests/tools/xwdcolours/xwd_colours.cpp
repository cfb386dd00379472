// xwdcolours: how much of a screenshot (an X window dump, as xwd writes it)
// each colour covers, or where one colour lies, for the tests that look at the
// real program's screen.
//
//   xwdcolours FILE RRGGBB:PERMILLE...
//   xwdcolours FILE --filled RRGGBB COLUMNS
//
// The first form prints each colour's share in permille; ends with 0 when
// every colour covers at least its permille of the picture, 1 when one does
// not. The second finds the filled swatches of the colour among swatches drawn
// filled or as outlines in one column of the picture's first COLUMNS columns:
// it prints "X Y0 Y1" for each, the middle column of the colour there and a
// run of it down that column; ends with 1 when there is none.
// Both end with 2 when the file is not a 24- or 32-bit true-colour dump.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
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

// The picture of a dump, each pixel as RRGGBB.
struct Picture {
    std::size_t width = 0;
    std::size_t height = 0;
    std::vector<std::uint32_t> pixels;

    std::uint32_t At(std::size_t x, std::size_t y) const { return pixels[y * width + x]; }
};

std::optional<Picture> ReadPicture(const char* path) {
    std::ifstream file(path, std::ios::binary);
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(file), {}};
    if (bytes.size() < kFieldCount * 4) {
        std::fprintf(stderr, "xwdcolours: %s is no window dump\n", path);
        return std::nullopt;
    }
    std::array<std::uint32_t, kFieldCount> header{};
    for (std::size_t i = 0; i < kFieldCount; ++i) {
        header[i] = ReadUnsigned(bytes, i * 4, 4, true);
    }
    const std::uint32_t bits = header[kBitsPerPixel];
    if (header[kFileVersion] != kDumpVersion || header[kPixmapFormat] != kZPixmap ||
        header[kVisualClass] != kTrueColour || (bits != 24 && bits != 32)) {
        std::fprintf(stderr, "xwdcolours: %s is not a true-colour dump of 24 or 32 bits\n", path);
        return std::nullopt;
    }
    Picture picture{header[kWidth], header[kHeight], {}};
    const std::size_t line = header[kBytesPerLine];
    const std::size_t start = header[kHeaderSize] + header[kColourCount] * kColourEntrySize;
    const int size = static_cast<int>(bits / 8);
    if (picture.width == 0 || picture.height == 0 ||
        line < picture.width * static_cast<std::size_t>(size) || start > bytes.size() ||
        (bytes.size() - start) / line < picture.height) {
        std::fprintf(stderr, "xwdcolours: %s is cut short\n", path);
        return std::nullopt;
    }
    const bool mostSignificantFirst = header[kByteOrder] == kMostSignificantFirst;
    picture.pixels.reserve(picture.width * picture.height);
    for (std::size_t y = 0; y < picture.height; ++y) {
        for (std::size_t x = 0; x < picture.width; ++x) {
            const std::uint32_t pixel =
                ReadUnsigned(bytes, start + y * line + x * static_cast<std::size_t>(size), size,
                             mostSignificantFirst);
            picture.pixels.push_back((Channel(pixel, header[kRedMask]) << 16) |
                                     (Channel(pixel, header[kGreenMask]) << 8) |
                                     Channel(pixel, header[kBlueMask]));
        }
    }
    return picture;
}

int PrintShares(const Picture& picture, std::vector<Wanted>& wanted) {
    for (const std::uint32_t rgb : picture.pixels) {
        for (Wanted& colour : wanted) {
            colour.count += colour.rgb == rgb ? 1 : 0;
        }
    }
    bool enough = true;
    for (const Wanted& colour : wanted) {
        const long share = static_cast<long>(colour.count * 1000 / picture.pixels.size());
        std::printf("%06X: %ld permille (at least %ld)\n", colour.rgb, share, colour.permille);
        enough = enough && share >= colour.permille;
    }
    return enough ? 0 : 1;
}

// Runs shorter than this are an outline's top and bottom edges.
constexpr std::size_t kFilledRun = 3;

int PrintFilled(const Picture& picture, std::uint32_t rgb, std::size_t columns) {
    std::size_t minX = picture.width;
    std::size_t maxX = 0;
    for (std::size_t y = 0; y < picture.height; ++y) {
        for (std::size_t x = 0; x < std::min(columns, picture.width); ++x) {
            if (picture.At(x, y) == rgb) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
            }
        }
    }
    if (minX > maxX) {
        return 1;
    }
    // An outline's middle column holds only its top and bottom pixels.
    const std::size_t x = (minX + maxX) / 2;
    bool found = false;
    for (std::size_t y = 0; y < picture.height;) {
        std::size_t end = y;
        while (end < picture.height && picture.At(x, end) == rgb) {
            ++end;
        }
        if (end - y >= kFilledRun) {
            std::printf("%zu %zu %zu\n", x, y, end - 1);
            found = true;
        }
        y = end + 1;
    }
    return found ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    unsigned rgb = 0;
    std::size_t columns = 0;
    const bool filled = argc == 5 && std::string_view(argv[2]) == "--filled";
    if (filled &&
        (std::sscanf(argv[3], "%6x", &rgb) != 1 || std::sscanf(argv[4], "%zu", &columns) != 1)) {
        std::fprintf(stderr, "xwdcolours: not RRGGBB COLUMNS: %s %s\n", argv[3], argv[4]);
        return 2;
    }
    if (argc < 3) {
        std::fprintf(stderr, "usage: xwdcolours FILE RRGGBB:PERMILLE...\n"
                             "       xwdcolours FILE --filled RRGGBB COLUMNS\n");
        return 2;
    }
    std::vector<Wanted> wanted(filled ? 0 : static_cast<std::size_t>(argc - 2));
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        if (!ParseWanted(argv[i + 2], wanted[i])) {
            std::fprintf(stderr, "xwdcolours: not RRGGBB:PERMILLE: %s\n", argv[i + 2]);
            return 2;
        }
    }
    const std::optional<Picture> picture = ReadPicture(argv[1]);
    if (!picture) {
        return 2;
    }
    return filled ? PrintFilled(*picture, rgb, columns) : PrintShares(*picture, wanted);
}
