// Atlas page files through the PNG reader: a header it accepts (within the
// largest texture a GPU takes) gives every row, in bands, premultiplied.
#include <cstdint>
#include <cstdlib>

#include "fuzz_file.hpp"
#include "render/render_internal.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string path = fuzz::input_file(data, size, ".png"), error;
    int width = 0, height = 0, rows_seen = 0;
    unsigned sum = 0;
    auto begin = [&](int w, int h, std::string& problem) {
        if (w <= 0 || h <= 0) std::abort();
        if (w > 4096 || h > 4096) return problem = "too large", false;  // as the renderer refuses it
        width = w;
        height = h;
        return true;
    };
    auto band = [&](const std::uint8_t* rgba, int first_row, int rows) {
        if (first_row != rows_seen || rows <= 0 || first_row + rows > height) std::abort();
        for (std::size_t i = 0; i < static_cast<std::size_t>(width) * rows * 4; ++i) sum += rgba[i];
        rows_seen += rows;
    };
    if (eng::render::read_image_premultiplied(path, begin, band, error) && rows_seen != height) std::abort();
    return static_cast<int>(sum & 0);
}
