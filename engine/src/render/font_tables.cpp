// A TrueType font's table list against the file's length (see font_face.hpp).
#include <cstring>

#include "font_face.hpp"

namespace eng::render {
namespace {

// Checks a font's table list and the sizes its tables imply before a rasteriser follows any
// offset. The two readers take big-endian numbers and give 0 past the end, so a bad position
// cannot read outside the file. The checks run in order, each relying on those before it, and the
// first to fail sets problem and returns false.
std::uint32_t u16(const std::vector<unsigned char>& d, std::size_t at) {
    return at + 2 <= d.size() ? (d[at] << 8) | d[at + 1] : 0;
}
std::uint32_t u32(const std::vector<unsigned char>& d, std::size_t at) {
    return at + 4 <= d.size() ? (u16(d, at) << 16) | u16(d, at + 2) : 0;
}

}  // namespace

// The tables stb_truetype reads are all there, each inside the file, and
// those whose sizes follow from others (glyph locations, metrics) are whole.
bool font_tables_in_bounds(const std::vector<unsigned char>& d, std::string& problem) {
    if (d.size() < 12) return problem = "shorter than a font's header", false;
    std::uint32_t tables = u16(d, 4);
    if (12 + 16ull * tables > d.size()) return problem = "its table list runs past its end", false;
    // The order matters: the references below pick tables by index.
    struct Table {
        const char* tag;
        std::uint64_t offset = 0, length = 0;
        bool found = false;
    } need[] = {{"cmap"}, {"head"}, {"hhea"}, {"hmtx"}, {"loca"}, {"glyf"}, {"maxp"}};
    for (std::uint32_t i = 0; i < tables; ++i) {
        std::size_t entry = 12 + 16 * i;
        // Held in 64 bits, so that adding two large 32-bit values cannot wrap to a small sum and
        // pass.
        std::uint64_t offset = u32(d, entry + 8), length = u32(d, entry + 12);
        if (offset + length > d.size()) return problem = "a table runs past the end of the file", false;
        for (Table& t : need)
            if (std::memcmp(&d[entry], t.tag, 4) == 0) t = {t.tag, offset, length, true};
    }
    for (const Table& t : need)
        if (!t.found) return problem = std::string("no ") + t.tag + " table", false;
    const Table &head = need[1], &hhea = need[2], &hmtx = need[3], &loca = need[4], &glyf = need[5],
                &maxp = need[6];
    // Just long enough for the fields read below, the furthest being at 50, 34 and 4.
    if (head.length < 54 || hhea.length < 36 || maxp.length < 6)
        return problem = "a table shorter than its fields", false;
    std::uint64_t glyphs = u16(d, maxp.offset + 4), metrics = u16(d, hhea.offset + 34);
    bool long_offsets = u16(d, head.offset + 50) == 1;
    if (glyphs == 0 || metrics == 0 || metrics > glyphs) return problem = "no glyphs or no metrics", false;
    // Glyphs past the last full metric store only a 2-byte bearing: 5 glyphs with 3 metrics need
    // 12 + 4 = 16 bytes.
    if (hmtx.length < 4 * metrics + 2 * (glyphs - metrics))
        return problem = "the metrics table is cut", false;
    // One location more than there are glyphs, as the last marks the end: 5 glyphs need 24 bytes
    // long or 12 short.
    if (loca.length < (glyphs + 1) * (long_offsets ? 4 : 2))
        return problem = "the glyph locations are cut", false;
    for (std::uint64_t g = 0; g <= glyphs; ++g) {
        // Short locations are stored halved: 300 means byte 600. One equal to the table's length
        // passes, as an end may.
        std::uint64_t at = long_offsets ? u32(d, loca.offset + 4 * g) : 2ull * u16(d, loca.offset + 2 * g);
        if (at > glyf.length) return problem = "a glyph lies past the glyph table", false;
    }
    return true;
}

}  // namespace eng::render
