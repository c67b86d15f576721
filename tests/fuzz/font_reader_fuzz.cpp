// Font files through the font library the text labels are drawn with: what it
// accepts lays out a line with letters it may lack, and draws each glyph.
#include <cstdint>
#include <vector>

#include "render/font_face.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string problem;
    auto face = eng::render::open_font_face(std::vector<unsigned char>(data, data + size), 64, problem);
    if (!face) return 0;
    const std::vector<std::uint32_t> line = {'W', 'a',  'V',    'e',     ' ',   'f',
                                             'i', 0xe9, 0x2026, 0x1f697, 0xfffd};
    std::vector<eng::render::PlacedGlyph> placed;
    face->shape(line, 0, line.size(), placed);
    std::vector<std::uint8_t> pixels;
    for (const eng::render::PlacedGlyph& g : placed) {
        eng::render::GlyphBox b = face->box(g.id, 0.3f);
        // The rasteriser leaves out glyphs taller or wider than eight lines.
        if (b.width() <= 0 || b.height() <= 0 || b.width() > 512 || b.height() > 512) continue;
        pixels.assign(static_cast<std::size_t>(b.width()) * b.height(), 0);
        face->draw(g.id, 0.3f, b, pixels.data());
    }
    return 0;
}
