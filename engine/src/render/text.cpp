// Text labels: UTF-8 text laid out with the font's own advances and kerning,
// rasterised into one coverage image and handed over as white RGBA.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "engine/text_metrics.hpp"
#include "render_internal.hpp"

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

namespace eng::render {
namespace {

// Antialiased edges and overhanging glyphs (a slanted f) need room at the sides.
constexpr int kSidePadding = 2;

void decode_utf8(const std::string& text, std::vector<std::uint32_t>& out) {
    out.clear();
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t n = text.size(), i = 0;
    while (i < n) {
        unsigned c = s[i];
        int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        std::uint32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
        bool ok = extra >= 0 && i + extra < n;
        for (int k = 1; ok && k <= extra; ++k) {
            ok = (s[i + k] & 0xC0) == 0x80;
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);  // a broken byte shows as one replacement mark
            ++i;
            continue;
        }
        out.push_back(cp);
        i += extra + 1;
    }
}

}  // namespace

struct TextRasteriser::Font {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    float scale = 1;
    int ascent = 0, descent = 0, line_gap = 0;  // font units
};

TextRasteriser::TextRasteriser() = default;
TextRasteriser::~TextRasteriser() = default;

const TextRasteriser::Font* TextRasteriser::font(const std::string& path, std::string& error) {
    if (auto it = fonts_.find(path); it != fonts_.end()) return it->second.get();
    auto f = std::make_unique<Font>();
    std::ifstream in(path, std::ios::binary);
    f->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    int offset = f->data.empty() ? -1 : stbtt_GetFontOffsetForIndex(f->data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&f->info, f->data.data(), offset)) {
        error = in ? "cannot read font " + path + ": not a TrueType font" : "cannot read font " + path;
        fonts_.emplace(path, nullptr);
        return nullptr;
    }
    f->scale = stbtt_ScaleForPixelHeight(&f->info, static_cast<float>(kLinePixels));
    stbtt_GetFontVMetrics(&f->info, &f->ascent, &f->descent, &f->line_gap);
    return fonts_.emplace(path, std::move(f)).first->second.get();
}

bool TextRasteriser::rasterise(const std::string& text, const std::string& font_path, int align,
                               std::vector<std::uint8_t>& rgba, int& width, int& height, std::string& error) {
    bool known = fonts_.count(font_path) > 0;
    const Font* f = font(font_path, error);
    if (!f) {
        if (known) error.clear();  // said once already
        return false;
    }
    decode_utf8(text, codepoints_);

    const float scale = f->scale;
    const float line_step = (f->ascent - f->descent + f->line_gap) * scale;
    const float baseline0 = f->ascent * scale;

    // Pass 1: the width of each line (advances and kerning, plus any ink beyond them).
    struct Line {
        std::size_t begin, end;
        float left, right;  // ink and advance extent, pixels from the pen start
    };
    std::vector<Line> lines;
    lines.reserve(4);
    Line line{0, 0, 0, 0};
    float pen = 0;
    int prev_glyph = 0;
    for (std::size_t i = 0; i <= codepoints_.size(); ++i) {
        if (i == codepoints_.size() || codepoints_[i] == '\n') {
            line.end = i;
            line.right = std::max(line.right, pen);
            lines.push_back(line);
            line = {i + 1, 0, 0, 0};
            pen = 0;
            prev_glyph = 0;
            continue;
        }
        int glyph = stbtt_FindGlyphIndex(&f->info, static_cast<int>(codepoints_[i]));
        if (prev_glyph) pen += scale * stbtt_GetGlyphKernAdvance(&f->info, prev_glyph, glyph);
        int advance = 0, bearing = 0, x0, y0, x1, y1;
        stbtt_GetGlyphHMetrics(&f->info, glyph, &advance, &bearing);
        stbtt_GetGlyphBitmapBoxSubpixel(&f->info, glyph, scale, scale, pen - std::floor(pen), 0, &x0, &y0,
                                        &x1, &y1);
        line.left = std::min(line.left, std::floor(pen) + x0);
        line.right = std::max(line.right, std::floor(pen) + x1);
        pen += scale * advance;
        prev_glyph = glyph;
    }
    float widest = 0;
    for (const Line& l : lines) widest = std::max(widest, l.right - l.left);
    width = static_cast<int>(std::ceil(widest)) + 2 * kSidePadding;
    height = static_cast<int>(std::ceil((f->ascent - f->descent) * scale + line_step * (lines.size() - 1)));
    coverage_.assign(static_cast<std::size_t>(width) * height, 0);

    // Pass 2: draw each glyph into its own small image, then into the text
    // image, keeping the larger coverage where neighbours touch.
    for (std::size_t li = 0; li < lines.size(); ++li) {
        const Line& l = lines[li];
        float extent = l.right - l.left;
        float shift = align < 0 ? 0 : (align > 0 ? widest - extent : (widest - extent) / 2);
        float start = kSidePadding - l.left + std::floor(shift);
        int baseline = static_cast<int>(std::lround(baseline0 + line_step * li));
        pen = 0;
        prev_glyph = 0;
        for (std::size_t i = l.begin; i < l.end; ++i) {
            int glyph = stbtt_FindGlyphIndex(&f->info, static_cast<int>(codepoints_[i]));
            if (prev_glyph) pen += scale * stbtt_GetGlyphKernAdvance(&f->info, prev_glyph, glyph);
            int advance = 0, bearing = 0, x0, y0, x1, y1;
            stbtt_GetGlyphHMetrics(&f->info, glyph, &advance, &bearing);
            float sub = pen - std::floor(pen);
            stbtt_GetGlyphBitmapBoxSubpixel(&f->info, glyph, scale, scale, sub, 0, &x0, &y0, &x1, &y1);
            int gw = x1 - x0, gh = y1 - y0;
            if (gw > 0 && gh > 0) {
                glyph_.assign(static_cast<std::size_t>(gw) * gh, 0);
                stbtt_MakeGlyphBitmapSubpixel(&f->info, glyph_.data(), gw, gh, gw, scale, scale, sub, 0,
                                              glyph);
                int ox = static_cast<int>(start + std::floor(pen)) + x0, oy = baseline + y0;
                for (int y = 0; y < gh; ++y) {
                    int ty = oy + y;
                    if (ty < 0 || ty >= height) continue;
                    for (int x = 0; x < gw; ++x) {
                        int tx = ox + x;
                        if (tx < 0 || tx >= width) continue;
                        std::uint8_t& dst = coverage_[static_cast<std::size_t>(ty) * width + tx];
                        dst = std::max(dst, glyph_[static_cast<std::size_t>(y) * gw + x]);
                    }
                }
            }
            pen += scale * advance;
            prev_glyph = glyph;
        }
    }

    rgba.resize(coverage_.size() * 4);
    for (std::size_t i = 0; i < coverage_.size(); ++i)
        std::fill_n(rgba.begin() + i * 4, 4, coverage_[i]);  // white, premultiplied
    return true;
}

bool TextRasteriser::missing_glyphs(const std::string& text, const std::string& font_path,
                                    std::vector<std::uint32_t>& missing, std::string& error) {
    const Font* f = font(font_path, error);
    if (!f) return false;
    decode_utf8(text, codepoints_);
    for (std::uint32_t cp : codepoints_)
        if (cp != '\n' && stbtt_FindGlyphIndex(&f->info, static_cast<int>(cp)) == 0) missing.push_back(cp);
    return true;
}

}  // namespace eng::render

namespace eng {

bool measure_text(const std::string& font_path, const std::string& text, TextMetrics& out,
                  std::string& error) {
    render::TextRasteriser rasteriser;
    std::vector<std::uint8_t> rgba;
    int width = 0, height = 0;
    out = {};
    if (!rasteriser.missing_glyphs(text, font_path, out.missing, error)) return false;
    if (!rasteriser.rasterise(text, font_path, 0, rgba, width, height, error)) return false;
    out.aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 0;
    return true;
}

}  // namespace eng
