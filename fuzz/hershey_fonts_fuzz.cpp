// Hershey fonts as the font converter reads them: a font that reads is
// written as a stroke-font file, which opens and gives back every glyph.
#include "board/tables/hershey_fonts.hpp"
#include "board/tables/stroke_font_file.hpp"
#include "fuzz_check.hpp"
#include "fuzz_files.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto font = kv::StrokeFontFromHershey(text);
    if (!font) {
        return 0;
    }
    static const kv::fuzz::ScratchFolder folder("hershey_fonts");
    const std::string path = folder.Path("font.fnt");
    if (kv::WriteStrokeFontFile(path, *font) != kv::FONT_WRITE_STATUS::Ok) {
        return 0;
    }
    kv::STROKE_FONT_FILE file;
    KV_FUZZ_CHECK(file.Open(path) == kv::FONT_FILE_STATUS::Ok);
    kv::STROKE_GLYPH glyph;
    for (std::size_t g = 0; g < font->glyphs.size(); ++g) {
        KV_FUZZ_CHECK(file.ReadGlyph(static_cast<unsigned char>(kv::kFirstFontGlyph + g), glyph));
        KV_FUZZ_CHECK(glyph.strokes == font->glyphs[g].strokes);
    }
    return 0;
}
