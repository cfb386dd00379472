// Writes the program's stroke fonts beside it from the Hershey fonts of a
// folder. Fonts the Hershey set has no match for get its simplex Roman under
// their own file names, and the Custom font starts as that too. Run by the
// build; prints what went wrong and ends with 1 when a font was not written.

#include "board/tables/hershey_fonts.hpp"
#include "board/tables/stroke_font_file.hpp"
#include "board/tables/text_font_table.hpp"

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>

namespace {

// The Hershey font each stroke file is made from; simplex where none is named.
const std::map<std::string_view, std::string_view> kSources = {
    {"hroman", "timesr"},    {"hitalic", "timesi"},  {"hgothic", "gothiceng"},
    {"hsymbol", "symbolic"}, {"simplex", "rowmans"},
};
constexpr std::string_view kStandIn = "rowmans";

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_fonts <hershey folder> <output folder>\n");
        return 1;
    }
    const std::string from = argv[1];
    const std::string to = argv[2];
    for (const kv::TEXT_FONT& font : kv::TextFontTable()) {
        if (font.kind != kv::FONT_KIND::StrokeFile) {
            continue;
        }
        const auto named = kSources.find(font.file);
        const std::string source =
            from + "/" + std::string(named != kSources.end() ? named->second : kStandIn) + ".jhf";
        std::ifstream in(source, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        const auto made = kv::StrokeFontFromHershey(text.str());
        if (!made) {
            std::fprintf(stderr, "make_fonts: %s is not a Hershey font\n", source.c_str());
            return 1;
        }
        const std::string target = to + "/" + std::string(font.file) + ".fnt";
        if (kv::WriteStrokeFontFile(target, *made) != kv::FONT_WRITE_STATUS::Ok) {
            std::fprintf(stderr, "make_fonts: %s could not be written\n", target.c_str());
            return 1;
        }
    }
    return 0;
}
