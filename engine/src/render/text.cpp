// Text labels: UTF-8 text laid out with the font's own advances and kerning,
// rasterised into one coverage image and handed over as white RGBA. The font
// library behind it is font_face.hpp's.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <unordered_map>

#include "engine/fonts.hpp"
#include "engine/text_metrics.hpp"
#include "font_face.hpp"
#include "render_internal.hpp"

namespace eng::render {
namespace {

// Antialiased edges and overhanging glyphs (a slanted f) need room at the sides.
constexpr int kSidePadding = 2;
// A glyph many lines tall is a damaged one, and is left out; no text is drawn
// wider or taller than any GPU's texture.
constexpr int kMaxGlyphSide = 8 * TextRasteriser::kLinePixels;
constexpr float kMaxTextSide = 16384;

// Replaces out with the code points of text. The bytes E2 82 AC start with 0xE2, which announces
// two more: cp goes 0x2, then 0x82, then 0x20AC. After a broken sequence only one byte is skipped,
// so decoding picks up again at the next byte that can start a character.
void decode_utf8(const std::string& text, std::vector<std::uint32_t>& out) {
    out.clear();
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t n = text.size(), i = 0;
    while (i < n) {
        unsigned c = s[i];
        // The top bits of the first byte tell how many bytes follow: 0xC3 >> 5 is 6, so one. A
        // byte that can't start a sequence, such as a lone 0x80, gives -1.
        int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        std::uint32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
        // A sequence cut off by the end of the text is refused here, which keeps s[i + k] below
        // inside the buffer.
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

// Far beyond any font of the game (some 80 KB), short of what a frame can read.
constexpr std::uintmax_t kMaxFontBytes = 8u << 20;

}  // namespace

bool read_font_bytes(const std::string& path, std::vector<unsigned char>& data, std::string& problem) {
    std::error_code ec;  // never the throwing overloads: the name comes from content
    if (!std::filesystem::is_regular_file(path, ec)) return problem = "no such font file", false;
    std::uintmax_t bytes = std::filesystem::file_size(path, ec);
    if (ec || bytes > kMaxFontBytes)
        return problem = ec ? "cannot be read" : "larger than " + std::to_string(kMaxFontBytes) + " bytes",
               false;
    std::ifstream in(path, std::ios::binary);
    data.resize(static_cast<std::size_t>(bytes));
    if (!in || !in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size())))
        return problem = "cannot be read", false;
    return true;
}

}  // namespace eng::render

namespace eng {

bool check_font_file(const std::string& path, std::string& problem) {
    // A font file does not change while the game runs: each one is read once.
    static std::mutex mutex;
    static std::unordered_map<std::string, std::string> checked;  // path -> problem, "" when it is sound
    std::lock_guard lock(mutex);
    auto it = checked.find(path);
    if (it == checked.end()) {
        std::vector<unsigned char> data;
        std::string found;
        if (render::read_font_bytes(path, data, found))
            render::open_font_face(std::move(data), render::TextRasteriser::kLinePixels, found);
        it = checked.emplace(path, found).first;
    }
    problem = it->second;
    return problem.empty();
}

}  // namespace eng

namespace eng::render {

struct TextRasteriser::Font {
    std::unique_ptr<FontFace> face;
};

// Defined here, where Font is a complete type, because destroying the fonts that fonts_ owns needs
// its full definition.
TextRasteriser::TextRasteriser() = default;
TextRasteriser::~TextRasteriser() = default;

const TextRasteriser::Font* TextRasteriser::font(const std::string& path, std::string& error) {
    if (auto it = fonts_.find(path); it != fonts_.end()) return it->second.get();
    std::vector<unsigned char> data;
    std::string problem;
    std::unique_ptr<FontFace> face;
    if (read_font_bytes(path, data, problem)) face = open_font_face(std::move(data), kLinePixels, problem);
    if (!face) {
        error = "cannot read font " + path + ": " + problem;
        fonts_.emplace(path, nullptr);
        return nullptr;
    }
    auto f = std::make_unique<Font>();
    f->face = std::move(face);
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
    FontFace& face = *f->face;
    decode_utf8(text, codepoints_);

    const float line_step = face.ascent - face.descent + face.line_gap;
    const float baseline0 = face.ascent;

    // Pass 1: the width of each line (advances and kerning, plus any ink beyond them).
    struct Line {
        std::size_t begin, end;
        float left, right;  // ink and advance extent, pixels from the pen start
    };
    std::vector<Line> lines;
    lines.reserve(4);
    for (std::size_t begin = 0;;) {
        std::size_t end = begin;
        while (end < codepoints_.size() && codepoints_[end] != '\n') ++end;
        Line line{begin, end, 0, face.shape(codepoints_, begin, end, placed_)};
        for (const PlacedGlyph& g : placed_) {
            GlyphBox b = face.box(g.id, g.pen - std::floor(g.pen));
            if (b.width() <= 0 || b.height() <= 0 || b.width() > kMaxGlyphSide || b.height() > kMaxGlyphSide)
                continue;
            line.left = std::min(line.left, std::floor(g.pen) + b.x0);
            line.right = std::max(line.right, std::floor(g.pen) + b.x1);
        }
        lines.push_back(line);
        if (end == codepoints_.size()) break;
        begin = end + 1;
    }
    float widest = 0;
    for (const Line& l : lines) widest = std::max(widest, l.right - l.left);
    // A damaged font's glyphs and advances can be of any size: a text beyond
    // any texture is refused, not allocated.
    if (!(widest < kMaxTextSide && line_step * lines.size() < kMaxTextSide)) {
        error = "the text \"" + text.substr(0, 32) + "\" is too large to draw";
        return false;
    }
    width = static_cast<int>(std::ceil(widest)) + 2 * kSidePadding;
    height = static_cast<int>(std::ceil(face.ascent - face.descent + line_step * (lines.size() - 1)));
    coverage_.assign(static_cast<std::size_t>(width) * height, 0);

    // Pass 2: draw each glyph into its own small image, then into the text
    // image, keeping the larger coverage where neighbours touch.
    for (std::size_t li = 0; li < lines.size(); ++li) {
        const Line& l = lines[li];
        float extent = l.right - l.left;
        float shift = align < 0 ? 0 : (align > 0 ? widest - extent : (widest - extent) / 2);
        float start = kSidePadding - l.left + std::floor(shift);
        int baseline = static_cast<int>(std::lround(baseline0 + line_step * li));
        face.shape(codepoints_, l.begin, l.end, placed_);
        for (const PlacedGlyph& g : placed_) {
            float sub = g.pen - std::floor(g.pen);
            GlyphBox b = face.box(g.id, sub);
            int gw = b.width(), gh = b.height();
            if (gw <= 0 || gh <= 0 || gw > kMaxGlyphSide || gh > kMaxGlyphSide) continue;
            glyph_.assign(static_cast<std::size_t>(gw) * gh, 0);
            face.draw(g.id, sub, b, glyph_.data());
            int ox = static_cast<int>(start + std::floor(g.pen)) + b.x0, oy = baseline + b.y0;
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
    // One letter at a time, so that a glyph the font lacks (glyph 0) names its letter.
    for (std::size_t i = 0; i < codepoints_.size(); ++i) {
        if (codepoints_[i] == '\n') continue;
        f->face->shape(codepoints_, i, i + 1, placed_);
        if (placed_.empty() ||
            std::any_of(placed_.begin(), placed_.end(), [](const PlacedGlyph& g) { return g.id == 0; }))
            missing.push_back(codepoints_[i]);
    }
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
