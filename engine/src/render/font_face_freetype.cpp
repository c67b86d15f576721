// Fonts through FreeType (outlines, rasterising) and HarfBuzz (advances and
// the font's kerning, including the kerning only its GPOS table holds).
#ifdef GARAGE_HAVE_FREETYPE

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "font_face.hpp"

namespace eng::render {
namespace {

// Unhinted, as the text is scaled again on the screen: the shapes stay the font's own.
constexpr FT_Int32 kLoadFlags = FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP;

// Holds one font open in both libraries at once: HarfBuzz places the glyphs, FreeType measures and
// draws them, and both work from the same sized face. open() must succeed before the other calls.
// box() and draw() each load their glyph afresh into the face's single glyph slot, so neither
// relies on what the other left there.
class FreeTypeFace final : public FontFace {
public:
    ~FreeTypeFace() override {
        // Fields still null were never made, so this also cleans up after an open() that failed
        // halfway. The library goes last because the face belongs to it, and data_ outlives them
        // all, as members are destroyed after this body.
        if (buffer_) hb_buffer_destroy(buffer_);
        if (shaper_)
            hb_font_destroy(shaper_);  // also lets go of the face
        else if (face_)
            FT_Done_Face(face_);
        if (library_) FT_Done_FreeType(library_);
    }

    bool open(std::vector<unsigned char> data, int line_pixels, std::string& problem) {
        data_ = std::move(data);
        if (!font_tables_in_bounds(data_, problem)) return false;
        if (FT_Init_FreeType(&library_)) return fail(problem, "the font library could not start");
        if (FT_New_Memory_Face(library_, data_.data(), static_cast<FT_Long>(data_.size()), 0, &face_)) {
            face_ = nullptr;
            return fail(problem, "not a font, or a damaged one");
        }
        // Also keeps the division below from meeting a zero or negative height.
        if (!FT_IS_SCALABLE(face_) || face_->units_per_EM == 0 || face_->ascender <= face_->descender)
            return fail(problem, "a font without outlines or line measures");
        // Sized as stb_truetype sizes a font: ascent to descent is one line of pixels.
        double scale = static_cast<double>(line_pixels) / (face_->ascender - face_->descender);
        // With 64 line pixels, ascender 900, descender -300 and 1000 units per em, scale is 64 /
        // 1200 and the em is about 53.3 pixels, passed on as 3413 sixty-fourths.
        double em_pixels = scale * face_->units_per_EM;
        // At 72 dots per inch a point is a pixel. A line_pixels of zero or less fails here too,
        // since the em then comes out below 1.
        if (!(em_pixels >= 1 && em_pixels <= 4 * line_pixels) ||
            FT_Set_Char_Size(face_, 0, static_cast<FT_F26Dot6>(std::lround(em_pixels * 64)), 72, 72))
            return fail(problem, "a font of unusable measures");
        ascent = static_cast<float>(face_->ascender * scale);
        descent = static_cast<float>(face_->descender * scale);
        // FreeType's height runs from baseline to baseline, so the gap is what exceeds ascent to
        // descent, and never less than 0.
        line_gap =
            static_cast<float>(std::max(0, face_->height - (face_->ascender - face_->descender)) * scale);
        // Made after the size is set, because the shaper takes its scale from the face at this
        // moment.
        shaper_ = hb_ft_font_create_referenced(face_);
        FT_Done_Face(face_);  // the shaper holds it now
        // Advances are then measured on the same unhinted outlines that draw() fills.
        hb_ft_font_set_load_flags(shaper_, kLoadFlags);
        buffer_ = hb_buffer_create();
        // hb_buffer_create gives an inert buffer rather than null when memory runs out, so a null
        // test would miss it.
        if (!hb_buffer_allocation_successful(buffer_)) return fail(problem, "no memory for the font");
        // Every glyph the font says it has is loaded once: one that FreeType
        // refuses is a damaged font, refused now rather than drawn half.
        for (FT_Long g = 0; g < face_->num_glyphs; ++g)
            if (FT_Load_Glyph(face_, static_cast<FT_UInt>(g), kLoadFlags))
                return fail(problem, "glyph " + std::to_string(g) + " of the font is damaged");
        return true;
    }

    // Reuses one buffer for every line. An empty range gives no glyphs and returns 0.
    float shape(const std::vector<std::uint32_t>& codepoints, std::size_t begin, std::size_t end,
                std::vector<PlacedGlyph>& out) override {
        out.clear();
        hb_buffer_clear_contents(buffer_);
        // Passing the range as a text of its own keeps HarfBuzz from seeing the characters around
        // it.
        hb_buffer_add_utf32(buffer_, codepoints.data() + begin, static_cast<int>(end - begin), 0,
                            static_cast<int>(end - begin));
        // Set before the guess, which fills in only what is still unset, here script and language.
        hb_buffer_set_direction(buffer_, HB_DIRECTION_LTR);
        hb_buffer_guess_segment_properties(buffer_);
        hb_shape(shaper_, buffer_, nullptr, 0);
        unsigned n = 0;
        const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer_, &n);
        const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer_, &n);
        float pen = 0;
        for (unsigned i = 0; i < n; ++i) {
            // After shaping, codepoint holds a glyph index. The offset moves this glyph alone;
            // only the advance moves the pen.
            out.push_back({info[i].codepoint, pen + pos[i].x_offset / 64.0f});
            pen += pos[i].x_advance / 64.0f;
        }
        return pen;
    }

    GlyphBox box(unsigned glyph, float sub) override {
        GlyphBox b;
        if (!load(glyph, sub)) return b;
        FT_BBox c;
        // The control box encloses the curves' control points, so it may be larger than the ink
        // but does not cut it. A space has no points and gives an empty box.
        FT_Outline_Get_CBox(&face_->glyph->outline, &c);
        b.x0 = static_cast<int>(std::floor(c.xMin / 64.0));
        b.x1 = static_cast<int>(std::ceil(c.xMax / 64.0));
        // FreeType's y grows upwards, so top and bottom swap sign: yMax 700 gives y0 = -11 and
        // yMin -130 gives y1 = 3.
        b.y0 = -static_cast<int>(std::ceil(c.yMax / 64.0));
        b.y1 = -static_cast<int>(std::floor(c.yMin / 64.0));
        return b;
    }

    void draw(unsigned glyph, float sub, const GlyphBox& b, std::uint8_t* out) override {
        // Cleared first, so a glyph that fails to load or render leaves blank coverage.
        std::fill_n(out, static_cast<std::size_t>(b.width()) * b.height(), 0);
        if (!load(glyph, sub) || FT_Render_Glyph(face_->glyph, FT_RENDER_MODE_NORMAL)) return;
        const FT_Bitmap& bm = face_->glyph->bitmap;
        if (bm.pixel_mode != FT_PIXEL_MODE_GRAY) return;
        // Where the bitmap's corner falls in the box: bitmap_top 11 in a box with y0 = -12 starts
        // one row down. Pixels outside the box are skipped below, so out is not overrun.
        int left = face_->glyph->bitmap_left - b.x0, top = -face_->glyph->bitmap_top - b.y0;
        for (unsigned y = 0; y < bm.rows; ++y) {
            int ty = top + static_cast<int>(y);
            if (ty < 0 || ty >= b.height()) continue;
            // The pitch is signed and may be negative; the cast keeps the product from wrapping as
            // unsigned.
            const unsigned char* row = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
            for (unsigned x = 0; x < bm.width; ++x) {
                int tx = left + static_cast<int>(x);
                if (tx >= 0 && tx < b.width()) out[static_cast<std::size_t>(ty) * b.width() + tx] = row[x];
            }
        }
    }

private:
    bool fail(std::string& problem, const char* what) { return fail(problem, std::string(what)); }
    bool fail(std::string& problem, std::string what) {
        problem = std::move(what);
        return false;
    }
    bool load(unsigned glyph, float sub) {
        // Each load replaces the slot's last glyph, undoing any earlier shift or rendering.
        if (FT_Load_Glyph(face_, glyph, kLoadFlags) || face_->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
            return false;
        // Outlines are in sixty-fourths of a pixel: a sub of 0.25 shifts by 16.
        FT_Outline_Translate(&face_->glyph->outline, static_cast<FT_Pos>(std::lround(sub * 64)), 0);
        return true;
    }

    std::vector<unsigned char> data_;  // FreeType reads the face from it for the face's life
    FT_Library library_ = nullptr;
    // Once open() has made the shaper, it is the shaper's reference that keeps this alive.
    FT_Face face_ = nullptr;
    hb_font_t* shaper_ = nullptr;
    hb_buffer_t* buffer_ = nullptr;
};

}  // namespace

std::unique_ptr<FontFace> open_font_face(std::vector<unsigned char> data, int line_pixels,
                                         std::string& problem) {
    auto face = std::make_unique<FreeTypeFace>();
    // On failure the half-open face is destroyed here and problem already holds the reason.
    if (!face->open(std::move(data), line_pixels, problem)) return nullptr;
    return face;
}

}  // namespace eng::render

#endif  // GARAGE_HAVE_FREETYPE
