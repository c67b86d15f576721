// Image files: atlas pages in, screenshots out.
#include "engine/renderer.hpp"
#include "render_internal.hpp"

// Static, so these copies of stb never clash with a tool that brings its own.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <algorithm>
#include <cstdio>

#ifdef GARAGE_HAVE_LIBPNG
#include <png.h>
#endif

namespace eng {

bool write_png(const std::string& path, const std::vector<std::uint8_t>& rgba, int width, int height) {
    if (width <= 0 || height <= 0) return false;
    if (rgba.size() < static_cast<std::size_t>(width) * height * 4) return false;
    return stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

namespace render {

namespace {

void premultiply(std::uint8_t* p, std::size_t pixels) {
    for (std::size_t i = 0; i < pixels * 4; i += 4) {
        unsigned a = p[i + 3];
        if (a == 255) continue;
        // Rounded, so a pixel of alpha 255 keeps its colour exactly.
        for (int c = 0; c < 3; ++c) p[i + c] = static_cast<std::uint8_t>((p[i + c] * a + 127) / 255);
    }
}

#ifndef GARAGE_HAVE_LIBPNG
// The whole image at once, where there is no libpng (the web's own pages).
bool read_whole(const std::string& path, const ImageBegin& begin, const ImageBand& band, std::string& error) {
    int width = 0, height = 0, channels = 0;
    stbi_uc* pixels = stbi_load(path.c_str(), &width, &height, &channels, 4);
    if (!pixels) {
        error = "cannot load image " + path + ": " + stbi_failure_reason();
        return false;
    }
    premultiply(pixels, static_cast<std::size_t>(width) * height);
    bool ok = begin(width, height, error);
    if (ok) band(pixels, 0, height);
    stbi_image_free(pixels);
    return ok;
}
#endif

#ifdef GARAGE_HAVE_LIBPNG
// Rows handed over this many at a time: 64 rows of a 2048-pixel page are 512 KB.
constexpr int kBandRows = 64;
constexpr png_uint_32 kMaxImageSide = 16384;

struct PngReader {
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::FILE* file = nullptr;
    char message[256] = "";
    ~PngReader() {
        if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        if (file) std::fclose(file);
    }
};

[[noreturn]] void on_png_error(png_structp png, png_const_charp message) {
    auto* r = static_cast<PngReader*>(png_get_error_ptr(png));
    std::snprintf(r->message, sizeof r->message, "%s", message);
    png_longjmp(png, 1);
}

void on_png_warning(png_structp, png_const_charp) {}

// Reads the rows in bands; false (with the reader's message) when libpng gives up.
// No C++ object with a destructor lives inside the part that may jump.
bool read_bands(PngReader& r, std::vector<std::uint8_t>& rows, std::vector<png_bytep>& pointers, int width,
                int height, const ImageBand& band) {
    if (setjmp(png_jmpbuf(r.png))) return false;
    for (int y = 0; y < height; y += kBandRows) {
        const int n = std::min(kBandRows, height - y);
        for (int i = 0; i < n; ++i) pointers[i] = rows.data() + static_cast<std::size_t>(i) * width * 4;
        png_read_rows(r.png, pointers.data(), nullptr, static_cast<png_uint_32>(n));
        premultiply(rows.data(), static_cast<std::size_t>(width) * n);
        band(rows.data(), y, n);
    }
    return true;
}

// An interlaced image comes whole: its passes cover every row.
bool read_interlaced(PngReader& r, std::vector<std::uint8_t>& rows, std::vector<png_bytep>& pointers,
                     int width, int height, const ImageBand& band) {
    if (setjmp(png_jmpbuf(r.png))) return false;
    for (int i = 0; i < height; ++i) pointers[i] = rows.data() + static_cast<std::size_t>(i) * width * 4;
    png_read_image(r.png, pointers.data());
    premultiply(rows.data(), static_cast<std::size_t>(width) * height);
    band(rows.data(), 0, height);
    return true;
}

// The header, with the reader set to give 8-bit RGBA whatever the file holds.
bool read_header(PngReader& r, bool& interlaced, int& width, int& height) {
    if (setjmp(png_jmpbuf(r.png))) return false;
    png_init_io(r.png, r.file);
    // Far beyond any page: a header that claims more is refused before anything is made for it.
    png_set_user_limits(r.png, kMaxImageSide, kMaxImageSide);
    png_set_chunk_malloc_max(r.png, 8u << 20);
    png_read_info(r.png, r.info);
    interlaced = png_get_interlace_type(r.png, r.info) != PNG_INTERLACE_NONE;
    if (interlaced) png_set_interlace_handling(r.png);
    png_set_expand(r.png);
    png_set_strip_16(r.png);
    png_set_gray_to_rgb(r.png);
    png_set_add_alpha(r.png, 0xff, PNG_FILLER_AFTER);
    png_read_update_info(r.png, r.info);
    width = static_cast<int>(png_get_image_width(r.png, r.info));
    height = static_cast<int>(png_get_image_height(r.png, r.info));
    if (png_get_rowbytes(r.png, r.info) != static_cast<std::size_t>(width) * 4) {
        std::snprintf(r.message, sizeof r.message, "not readable as RGBA");
        return false;
    }
    return true;
}
#endif

}  // namespace

bool read_image_premultiplied(const std::string& path, const ImageBegin& begin, const ImageBand& band,
                              std::string& error) {
#ifdef GARAGE_HAVE_LIBPNG
    PngReader r;
    r.file = std::fopen(path.c_str(), "rb");
    if (!r.file) return error = "cannot load image " + path + ": can't fopen", false;
    r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &r, on_png_error, on_png_warning);
    if (r.png) r.info = png_create_info_struct(r.png);
    if (!r.info) return error = "cannot load image " + path + ": out of memory", false;
    bool interlaced = false;
    int width = 0, height = 0;
    if (!read_header(r, interlaced, width, height))
        return error = "cannot load image " + path + ": " + r.message, false;
    if (!begin(width, height, error)) return false;
    if (interlaced) {
        std::vector<std::uint8_t> rows(static_cast<std::size_t>(width) * 4 * height);
        std::vector<png_bytep> pointers(static_cast<std::size_t>(height));
        if (!read_interlaced(r, rows, pointers, width, height, band))
            return error = "cannot load image " + path + ": " + r.message, false;
        return true;
    }
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(width) * 4 * kBandRows);
    std::vector<png_bytep> pointers(kBandRows);
    if (!read_bands(r, rows, pointers, width, height, band))
        return error = "cannot load image " + path + ": " + r.message, false;
    return true;
#else
    return read_whole(path, begin, band, error);
#endif
}

}  // namespace render
}  // namespace eng
