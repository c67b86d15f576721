// Reads the atlas index that tools/pack_atlas writes for a collection:
//
//   {"collection": "menu", "pages": ["menu-0.png"], "pageSize": [[1024, 512]],
//    "images": {"title": {"page": 0, "x": 4, "y": 4, "w": 1200, "h": 360, "width": 6.0, "height": 1.8}}}
//
// x, y, w, h are pixels on the page (y down), width and height world units.

#include "engine/images.hpp"

#include <fstream>
#include <nlohmann/json.hpp>

namespace eng {

namespace {

using nlohmann::json;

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

bool read_pages(const json& index, const std::string& folder, ImageCollection& collection,
                std::vector<std::pair<int, int>>& sizes, std::string& problem) {
    const json* pages = field(index, "pages", Kind::array, problem);
    const json* page_sizes = pages ? field(index, "pageSize", Kind::array, problem) : nullptr;
    if (!page_sizes) return false;
    if (page_sizes->size() != pages->size()) {
        problem = "\"pageSize\" needs one [w, h] per page";
        return false;
    }
    for (size_t p = 0; p < pages->size(); ++p) {
        const json& file = (*pages)[p];
        const json& size = (*page_sizes)[p];
        if (!file.is_string()) {
            problem = "page " + std::to_string(p) + " is not a file name";
            return false;
        }
        if (!size.is_array() || size.size() != 2 || !size[0].is_number_integer() ||
            !size[1].is_number_integer() || size[0].get<int>() <= 0 || size[1].get<int>() <= 0) {
            problem = "page " + std::to_string(p) + ": \"pageSize\" is not [w, h] in pixels";
            return false;
        }
        collection.page_files.push_back(folder + file.get<std::string>());
        sizes.emplace_back(size[0].get<int>(), size[1].get<int>());
    }
    return true;
}

bool read_image(const std::string& name, const json& entry,
                const std::vector<std::pair<int, int>>& page_sizes, ImageInfo& info, std::string& problem) {
    problem.clear();
    if (!entry.is_object()) {
        problem = "not an object";
        return false;
    }
    int pixels[5];
    const char* pixel_keys[5] = {"page", "x", "y", "w", "h"};
    for (int k = 0; k < 5; ++k) {
        const json* v = field(entry, pixel_keys[k], Kind::integer, problem);
        if (!v) return false;
        pixels[k] = v->get<int>();
    }
    const json* width = field(entry, "width", Kind::number, problem);
    const json* height = width ? field(entry, "height", Kind::number, problem) : nullptr;
    if (!height) return false;
    if (width->get<double>() <= 0 || height->get<double>() <= 0) {
        problem = "\"width\" and \"height\" must be above 0";
        return false;
    }
    const auto [page, x, y, w, h] = pixels;
    if (page < 0 || size_t(page) >= page_sizes.size()) {
        problem = "page " + std::to_string(page) + " does not exist";
        return false;
    }
    const auto [page_w, page_h] = page_sizes[size_t(page)];
    if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > page_w || y + h > page_h) {
        problem = "its rectangle is not inside page " + std::to_string(page);
        return false;
    }
    info.name = name;
    info.page = page;
    info.u0 = float(x) / float(page_w);
    info.v0 = float(y) / float(page_h);
    info.u1 = float(x + w) / float(page_w);
    info.v1 = float(y + h) / float(page_h);
    info.width = width->get<float>();
    info.height = height->get<float>();
    info.opaque = {-info.width / 2, -info.height / 2, info.width / 2, info.height / 2};
    // Older indexes have no "opaque": the whole image counts as drawn.
    if (auto o = entry.find("opaque"); o != entry.end()) {
        if (!o->is_array() || o->size() != 4) {
            problem = "\"opaque\" must be a list of 4 numbers";
            return false;
        }
        float v[4];
        for (int i = 0; i < 4; ++i) {
            if (!(*o)[i].is_number()) {
                problem = "\"opaque\" must hold numbers only";
                return false;
            }
            v[i] = (*o)[i].get<float>();
        }
        if (!(v[0] <= v[2] && v[1] <= v[3] && v[0] >= -info.width / 2 - 0.01f &&
              v[2] <= info.width / 2 + 0.01f && v[1] >= -info.height / 2 - 0.01f &&
              v[3] <= info.height / 2 + 0.01f)) {
            problem = "\"opaque\" must lie inside the image";
            return false;
        }
        info.opaque = {v[0], v[1], v[2], v[3]};
    }
    return true;
}

}  // namespace

const ImageCollection* ImageLibrary::collection(const std::string& name, std::string& error) {
    if (auto it = loaded_.find(name); it != loaded_.end()) return it->second.get();

    const std::string folder = root_ + "/atlas/";
    const std::string path = folder + name + ".json";
    std::ifstream in(path);
    if (!in) {
        error = path + ": no image collection \"" + name + "\" (the file cannot be opened)";
        return nullptr;
    }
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
    const ImageCollection* result = collection.get();
    loaded_.emplace(name, std::move(collection));
    return result;
}

}  // namespace eng
