// Reads the atlas index that tools/pack_atlas writes for a collection:
//
//   {"collection": "menu", "pages": ["menu-0.png"], "pageSize": [[1024, 512]],
//    "images": {"title": {"page": 0, "x": 4, "y": 4, "w": 1200, "h": 360, "width": 6.0, "height": 1.8}}}
//
// x, y, w, h are pixels on the page (y down), width and height world units.

#include "engine/images.hpp"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

namespace eng {

namespace {

using nlohmann::json;

// The JSON types an index field can be asked for. An integer here is a number written without
// fraction or exponent, so 4 passes and 4.0 does not; number takes both.
enum class Kind { integer, number, array, object };

bool is_kind(const json& value, Kind kind) {
    switch (kind) {
        case Kind::integer:
            return value.is_number_integer();
        case Kind::number:
            return value.is_number();
        case Kind::array:
            return value.is_array();
        case Kind::object:
            return value.is_object();
    }
    return false;
}

// One field of an object, checked for kind; fills problem when it is missing or wrong.
const json* field(const json& object, const char* key, Kind kind, std::string& problem) {
    // The pointer returned points into the object given, so it is good only while that JSON value
    // lives. problem is left alone when the field is found.
    auto it = object.find(key);
    if (it == object.end()) {
        problem = std::string("missing \"") + key + "\"";
        return nullptr;
    }
    if (!is_kind(*it, kind)) {
        problem = std::string("\"") + key + "\" has the wrong type";
        return nullptr;
    }
    return &*it;
}

// Bounds of an atlas index: the packer makes pages of at most 4096 pixels a
// side and images of a few world units; beyond these a number is damage.
constexpr std::int64_t kMaxPageSide = 16384;
// Held as a double because the sizes are checked as doubles, before they are narrowed to float.
constexpr double kMaxImageSize = 1000;  // world units
constexpr std::uintmax_t kMaxIndexBytes = 4u << 20;

// A whole number within [lo, hi], read wide so that nothing wraps.
bool whole(const json& v, std::int64_t lo, std::int64_t hi, int& out) {
    // Fractions are refused rather than cut. 4294967297 cast to int before the test could come out
    // as 1 and pass as a small number, so out is set only after the wide comparison.
    if (!v.is_number_integer()) return false;
    // The parser holds a number without a minus sign as unsigned. Comparing it unsigned keeps one
    // near 2^64 from turning negative on the way; hi must therefore not be negative itself. The
    // two tests after the colon both belong to the signed case.
    if (v.is_number_unsigned() ? v.get<std::uint64_t>() > static_cast<std::uint64_t>(hi)
                               : v.get<std::int64_t>() < lo || v.get<std::int64_t>() > hi)
        return false;
    out = static_cast<int>(v.get<std::int64_t>());
    return true;
}

// A page is a PNG file beside its index: a plain name, no way out of the folder.
bool plain_page_name(const std::string& name) {
    // The length test refuses a bare ".png". The explicit 3 makes the NUL part of the set, where a
    // plain literal would end at it. "menu-0.png" passes, while "a..png" is refused along with
    // real parent steps, and so is "A.PNG", as case counts.
    return name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0 &&
           name.find_first_of(std::string("/\\\0", 3)) == std::string::npos &&
           name.find("..") == std::string::npos;
}

// The page file is a PNG whose header gives the size the index says.
bool page_matches(const std::string& path, int width, int height, std::string& problem) {
    std::error_code ec;
    // The error code overload keeps a bad path from throwing. Each refusal uses the comma operator
    // to set problem and then return false.
    if (!std::filesystem::is_regular_file(path, ec)) return problem = "is no file", false;
    unsigned char head[24] = {};
    std::ifstream in(path, std::ios::binary);
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // 24 bytes reach just far enough: 8 of signature, 4 of chunk length, "IHDR" at 12, width at 16
    // and height at 20. A shorter file fails the read. The pixel data after them is not looked at
    // here.
    if (!in.read(reinterpret_cast<char*>(head), sizeof head) || std::memcmp(head, kSignature, 8) != 0 ||
        std::memcmp(head + 12, "IHDR", 4) != 0)
        return problem = "is not a PNG", false;
    // PNG stores numbers with the high byte first: 0, 0, 4, 0 is 4 * 256 = 1024. The first byte is
    // widened to unsigned before its shift, since 0x80 or more moved up 24 bits does not fit a
    // signed int.
    auto be32 = [&](int at) {
        return (std::uint32_t(head[at]) << 24) | (head[at + 1] << 16) | (head[at + 2] << 8) | head[at + 3];
    };
    if (be32(16) != std::uint32_t(width) || be32(20) != std::uint32_t(height))
        return problem = "is " + std::to_string(be32(16)) + "x" + std::to_string(be32(20)) + ", not the " +
                         std::to_string(width) + "x" + std::to_string(height) + " of \"pageSize\"",
               false;
    return true;
}

// Fills page_files and sizes in step, so that one page number indexes both. A page is added only
// once its name, size and file have passed; after a failure the earlier pages remain, and the
// caller drops the whole collection. folder must end in a slash, as names are simply appended.
bool read_pages(const json& index, const std::string& folder, ImageCollection& collection,
                std::vector<std::pair<int, int>>& sizes, std::string& problem) {
    const json* pages = field(index, "pages", Kind::array, problem);
    // The second field is looked up only if the first was found, so problem names the first one
    // missing and a single null test covers both.
    const json* page_sizes = pages ? field(index, "pageSize", Kind::array, problem) : nullptr;
    if (!page_sizes) return false;
    if (page_sizes->size() != pages->size()) {
        problem = "\"pageSize\" needs one [w, h] per page";
        return false;
    }
    for (size_t p = 0; p < pages->size(); ++p) {
        const json& file = (*pages)[p];
        const json& size = (*page_sizes)[p];
        // The type test has to come first: get<std::string>() throws on a value that is not text.
        if (!file.is_string() || !plain_page_name(file.get<std::string>())) {
            problem = "page " + std::to_string(p) + " is not the name of a PNG file in the atlas folder";
            return false;
        }
        int w = 0, h = 0;
        if (!size.is_array() || size.size() != 2 || !whole(size[0], 1, kMaxPageSide, w) ||
            !whole(size[1], 1, kMaxPageSide, h)) {
            problem = "page " + std::to_string(p) + ": \"pageSize\" is not [w, h] in pixels, each 1 to " +
                      std::to_string(kMaxPageSide);
            return false;
        }
        std::string path = folder + file.get<std::string>(), why;
        if (!page_matches(path, w, h, why)) {
            problem = "page " + std::to_string(p) + " (" + path + ") " + why;
            return false;
        }
        collection.page_files.push_back(path);
        sizes.emplace_back(w, h);
    }
    return true;
}

// Checks one image's entry against the page sizes and turns its pixel rectangle into texture
// coordinates. info is written only after the last check, so a refused entry leaves it as it was.
bool read_image(const std::string& name, const json& entry,
                const std::vector<std::pair<int, int>>& page_sizes, ImageInfo& info, std::string& problem) {
    problem.clear();
    if (!entry.is_object()) {
        problem = "not an object";
        return false;
    }
    // The order of the keys is the order in which the values are unpacked below; change both
    // together.
    int pixels[5];
    const char* pixel_keys[5] = {"page", "x", "y", "w", "h"};
    for (int k = 0; k < 5; ++k) {
        const json* v = field(entry, pixel_keys[k], Kind::integer, problem);
        if (!v) return false;
        // Negative rectangle values are let through this far, so that x = -5 gets the clearer
        // message about the rectangle below. The limit on page only keeps it small; whether that
        // page exists is tested later.
        if (!whole(*v, k == 0 ? 0 : -kMaxPageSide, kMaxPageSide, pixels[k])) {
            problem = std::string("\"") + pixel_keys[k] + "\" is beyond any page";
            return false;
        }
    }
    const json* width = field(entry, "width", Kind::number, problem);
    const json* height = width ? field(entry, "height", Kind::number, problem) : nullptr;
    if (!height) return false;
    for (double v : {width->get<double>(), height->get<double>()}) {
        if (!(v > 0 && v <= kMaxImageSize)) {  // also false for NaN
            problem = "\"width\" and \"height\" must be above 0 and at most " +
                      std::to_string(static_cast<int>(kMaxImageSize)) + " world units";
            return false;
        }
    }
    const auto [page, x, y, w, h] = pixels;
    if (page < 0 || size_t(page) >= page_sizes.size()) {
        problem = "page " + std::to_string(page) + " does not exist";
        return false;
    }
    // Must follow the test of page above, which keeps this index within the list.
    const auto [page_w, page_h] = page_sizes[size_t(page)];
    // Each value is within a page's side: none of these sums can overflow.
    if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > page_w || y + h > page_h) {
        problem = "its rectangle is not inside page " + std::to_string(page);
        return false;
    }
    info.name = name;
    info.page = page;
    // Fractions of the page, with v growing downwards as y does. On a 1024 x 512 page, x 4, y 128,
    // w 508, h 128 gives u from 4/1024 to 512/1024 = 0.5, and v from 0.25 to 0.5.
    info.u0 = float(x) / float(page_w);
    info.v0 = float(y) / float(page_h);
    info.u1 = float(x + w) / float(page_w);
    info.v1 = float(y + h) / float(page_h);
    info.width = width->get<float>();
    info.height = height->get<float>();
    return true;
}

}  // namespace

// Loads a collection on first use and answers from loaded_ afterwards. Only a complete collection
// is stored, so a failed one is read again at the next request. The library keeps ownership of
// what is returned.
const ImageCollection* ImageLibrary::collection(const std::string& name, std::string& error) {
    if (auto it = loaded_.find(name); it != loaded_.end()) return it->second.get();

    // The name becomes part of a path, so separators, NUL and dots are refused: "menu" passes,
    // "../menu" and "menu.json" do not.
    if (name.empty() || name.find_first_of(std::string("/\\\0.", 4)) != std::string::npos) {
        error = "no image collection \"" + name + "\" (a collection is a plain name)";
        return nullptr;
    }
    const std::string folder = root_ + "/atlas/";
    const std::string path = folder + name + ".json";
    std::error_code ec;
    std::uintmax_t bytes = std::filesystem::file_size(path, ec);
    std::ifstream in(path);
    // ec has to be tested before bytes is used, because a failed file_size returns the largest
    // possible value and would be reported as a file too large.
    if (ec || !in) {
        error = path + ": no image collection \"" + name + "\" (the file cannot be opened)";
        return nullptr;
    }
    if (bytes > kMaxIndexBytes) {
        error = path + ": larger than " + std::to_string(kMaxIndexBytes) + " bytes, no atlas index";
        return nullptr;
    }
    // With exceptions turned off, broken JSON comes back as a discarded value instead of being
    // thrown.
    const json index = json::parse(in, nullptr, false);
    if (index.is_discarded() || !index.is_object()) {
        error = path + ": not a valid atlas index (broken JSON)";
        return nullptr;
    }

    auto collection = std::make_unique<ImageCollection>();
    collection->name = name;
    std::vector<std::pair<int, int>> page_sizes;
    std::string problem;
    if (!read_pages(index, folder, *collection, page_sizes, problem)) {
        error = path + ": " + problem;
        return nullptr;
    }
    const json* images = field(index, "images", Kind::object, problem);
    if (!images) {
        error = path + ": " + problem;
        return nullptr;
    }
    for (const auto& [image_name, entry] : images->items()) {
        ImageInfo info;
        if (!read_image(image_name, entry, page_sizes, info, problem)) {
            error = path + ": image \"" + image_name + "\": " + problem;
            return nullptr;
        }
        collection->images.emplace(image_name, std::move(info));
    }
    // "txt_perfect@fr" is "txt_perfect" in French: a picture with words in it, drawn once per language.
    for (const auto& [image_name, info] : collection->images) {
        // The last @ splits the name, so "a@b@fr" is "a@b" in "fr". Names with nothing before or
        // after it, such as "@fr" or "title@", stay ordinary images.
        auto at = image_name.rfind('@');
        if (at == std::string::npos || at == 0 || at + 1 == image_name.size()) continue;
        // Variants point at the entries of images instead of copying them, which is why this pass
        // waits until every image is in.
        collection->variants[image_name.substr(at + 1)][image_name.substr(0, at)] = &info;
    }
    // Taken before the move, which leaves collection empty.
    const ImageCollection* result = collection.get();
    loaded_.emplace(name, std::move(collection));
    return result;
}

// Splits at the first slash, so "menu/title" is "title" in "menu", and may load that collection's
// file. collection may be null, and is written only on success.
const ImageInfo* ImageLibrary::resolve(std::string_view reference, const ImageCollection** collection,
                                       std::string& error) {
    auto slash = reference.find('/');
    if (slash == std::string_view::npos) {
        error = "image \"" + std::string(reference) + "\" must be written collection/image";
        return nullptr;
    }
    std::string coll(reference.substr(0, slash));
    const ImageCollection* c = this->collection(coll, error);
    if (!c) return nullptr;
    const ImageInfo* info = c->find(reference.substr(slash + 1));
    // The plain image must exist even where a variant does; a language without its own picture
    // keeps the plain one.
    if (info && !language_.empty()) {
        if (auto variants = c->variants.find(language_); variants != c->variants.end()) {
            if (auto v = variants->second.find(reference.substr(slash + 1)); v != variants->second.end())
                info = v->second;
        }
    }
    if (!info) {
        error =
            "no image \"" + std::string(reference.substr(slash + 1)) + "\" in collection \"" + coll + "\"";
        return nullptr;
    }
    if (collection) *collection = c;
    return info;
}

}  // namespace eng
