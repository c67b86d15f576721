// pack_atlas: turns one art folder (one SVG per image) into texture pages and an
// index the engine reads.
//
//   pack_atlas [--rsvg PROGRAM] [--jobs N] [--max-page PIXELS] COLLECTION_DIR OUT_DIR
//
// Every COLLECTION_DIR/*.svg is rasterised with rsvg-convert at 200 px per world
// unit (files named backdrop*.svg at 100 px: they are big and sit behind
// everything; so does any other image too big for a page at 200 px), given a 2 px border that repeats its
// edge pixels so that linear filtering never pulls in a neighbour, and packed onto pages of at most 2048 x
// 2048 (as many pages as needed, the largest images on the first). Written, for a folder named menu:
//
//   OUT_DIR/atlas/menu-0.png ...   straight (not premultiplied) RGBA
//   OUT_DIR/atlas/menu.json
//     {"collection": "menu", "pages": ["menu-0.png"], "pageSize": [[1024, 512]],
//      "images": {"title": {"page": 0, "x": 4, "y": 4, "w": 1200, "h": 360,
//                           "width": 6.0, "height": 1.8}}}
//
// x, y, w, h are the image's pixels on its page (border excluded); width and
// height are world units (100 SVG user units each); "opaque" is the box of what
// the image really draws (pixels not almost transparent), in world units from
// its centre with y up: [left, bottom, right, top]. "pageSize" has one [w, h]
// per entry of "pages". The index is written last, so its time stamp says the
// whole collection is up to date. A file rsvg-convert cannot read stops the
// tool with an error naming it and a non-zero exit.
//
// A scene that shows a few images of another collection (the paint shop's
// wheels are the tyre shop's) lists them in COLLECTION_DIR/borrowed.list, one
// "collection/image" a line ('#' starts a comment): each is packed here too,
// from the other folder's SVG, under its own name. The scene then draws from
// its own pages only, and the other collection's pages need not be loaded.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include "stb_image.h"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include "stb_image_write.h"
#define STB_RECT_PACK_IMPLEMENTATION
#include "process.hpp"
#include "stb_rect_pack.h"

namespace fs = std::filesystem;

namespace {

constexpr int kPadding = 2;
constexpr double kUnitsPerWorldUnit = 100.0;  // SVG user units per world unit

struct Options {
    std::string rsvg = "rsvg-convert";
    int jobs = 0;
    int max_page = 2048;
    fs::path collection_dir, out_dir;
};

struct Image {
    std::string name;
    fs::path svg, png;
    int zoom = 2;
    int w = 0, h = 0;
    std::vector<unsigned char> rgba;
    int page = -1, x = 0, y = 0;  // placement of the image (border excluded)
};

struct Page {
    int w = 0, h = 0;
};

bool fail(const std::string& message) {
    std::fprintf(stderr, "pack_atlas: %s\n", message.c_str());
    return false;
}

bool parse_options(int argc, char** argv, Options& options) {
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (arg == "--rsvg") {
            const char* v = value();
            if (!v) return fail("--rsvg needs a program");
            options.rsvg = v;
        } else if (arg == "--jobs" || arg == "--max-page") {
            const char* v = value();
            int n = v ? std::atoi(v) : 0;
            if (n <= 0) return fail(arg + " needs a positive number");
            (arg == "--jobs" ? options.jobs : options.max_page) = n;
        } else if (arg.size() > 1 && arg[0] == '-') {
            return fail("unknown option " + arg);
        } else {
            positional.push_back(arg);
        }
    }
    if (positional.size() != 2)
        return fail(
            "usage: pack_atlas [--rsvg PROGRAM] [--jobs N] [--max-page PIXELS] COLLECTION_DIR OUT_DIR");
    options.collection_dir = positional[0];
    options.out_dir = positional[1];
    if (options.jobs == 0) options.jobs = std::clamp(int(std::thread::hardware_concurrency()), 1, 8);
    return true;
}

// rsvg-convert's zoom: 200 px per world unit, 100 for backdrops (big, and behind everything).
int zoom_for(const std::string& name) {
    return name.rfind("backdrop", 0) == 0 ? 1 : 2;
}

// A collection or image name of a borrowed.list line: a plain file name, so
// the line cannot reach outside the art folders.
bool plain_name(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos;
}

// Adds the images COLLECTION_DIR/borrowed.list names, from the sibling folders.
bool list_borrowed(const fs::path& dir, std::vector<Image>& images) {
    const fs::path list = dir / "borrowed.list";
    std::error_code ec;
    if (!fs::exists(list, ec)) return true;
    std::ifstream in(list);
    if (!in) return fail(list.string() + ": cannot be read");
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        line = line.substr(0, line.find('#'));
        const auto first = line.find_first_not_of(" \t\r"), last = line.find_last_not_of(" \t\r");
        if (first == std::string::npos) continue;
        line = line.substr(first, last - first + 1);
        const std::string where = list.string() + ":" + std::to_string(number) + ": ";
        const auto slash = line.find('/');
        const std::string collection = line.substr(0, slash),
                          name = slash == std::string::npos ? "" : line.substr(slash + 1);
        if (!plain_name(collection) || !plain_name(name))
            return fail(where + "\"" + line + "\" is not collection/image");
        if (collection == dir.filename().string())
            return fail(where + "\"" + line + "\" is this collection's own");
        Image image;
        image.svg = dir.parent_path() / collection / (name + ".svg");
        if (!fs::is_regular_file(image.svg, ec)) return fail(where + image.svg.string() + " does not exist");
        image.name = name;
        image.zoom = zoom_for(name);
        for (const Image& other : images)
            if (other.name == name)
                return fail(where + "this collection has an image \"" + name + "\" already");
        images.push_back(std::move(image));
    }
    return true;
}

bool list_images(const fs::path& dir, std::vector<Image>& images) {
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return fail(dir.string() + ": not a folder");
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".svg") continue;
        Image image;
        image.svg = entry.path();
        image.name = entry.path().stem().string();
        image.zoom = zoom_for(image.name);
        images.push_back(std::move(image));
    }
    if (ec) return fail(dir.string() + ": " + ec.message());
    if (!list_borrowed(dir, images)) return false;
    std::sort(images.begin(), images.end(), [](const Image& a, const Image& b) { return a.name < b.name; });
    return true;
}

// Runs up to `jobs` rsvg-convert processes at a time for the images listed in
// `which`, then loads their PNGs.
bool rasterise(const Options& options, const fs::path& temp, std::vector<Image>& images,
               const std::vector<size_t>& which) {
    struct Running {
        tools::Child child;
        size_t index;
    };
    std::deque<Running> running;
    bool ok = true;
    auto finish_oldest = [&] {
        std::string error;
        Image& image = images[running.front().index];
        int status = running.front().child.wait(error);
        running.pop_front();
        if (status != 0)
            ok = fail(image.svg.string() + ": rsvg-convert could not rasterise it" +
                      (error.empty() ? " (exit status " + std::to_string(status) + ")" : " (" + error + ")"));
    };
    for (size_t i : which) {
        Image& image = images[i];
        image.png = temp / (std::to_string(i) + ".png");
        std::vector<std::string> argv = {options.rsvg,       "--zoom", std::to_string(image.zoom),
                                         "--format",         "png",    "--output",
                                         image.png.string(), "--",     image.svg.string()};
        while (int(running.size()) >= options.jobs) finish_oldest();
        Running r{tools::Child{}, i};
        std::string error;
        if (!r.child.start(argv, error)) {
            ok = fail(image.svg.string() + ": " + error);
            break;
        }
        running.push_back(std::move(r));
    }
    while (!running.empty()) finish_oldest();
    if (!ok) return false;

    for (size_t i : which) {
        Image& image = images[i];
        int channels = 0;
        unsigned char* data = stbi_load(image.png.string().c_str(), &image.w, &image.h, &channels, 4);
        if (!data) return fail(image.svg.string() + ": rsvg-convert wrote no readable PNG");
        image.rgba.assign(data, data + size_t(image.w) * image.h * 4);
        stbi_image_free(data);
    }
    return true;
}

bool fits(const Image& image, int max_page) {
    return image.w + 2 * kPadding <= max_page && image.h + 2 * kPadding <= max_page;
}

// Rasterises everything; a full-screen image that does not fit on a page at
// 200 px per unit is made again at 100 px per unit, like a backdrop.
bool rasterise_all(const Options& options, const fs::path& temp, std::vector<Image>& images) {
    std::vector<size_t> all(images.size());
    for (size_t i = 0; i < all.size(); ++i) all[i] = i;
    if (!rasterise(options, temp, images, all)) return false;
    std::vector<size_t> too_big;
    for (size_t i = 0; i < images.size(); ++i) {
        if (fits(images[i], options.max_page) || images[i].zoom == 1) continue;
        std::fprintf(stderr,
                     "pack_atlas: note: %s is too big for a %d px page at 200 px per unit; using 100\n",
                     images[i].svg.string().c_str(), options.max_page);
        images[i].zoom = 1;
        too_big.push_back(i);
    }
    return too_big.empty() || rasterise(options, temp, images, too_big);
}

// Page sizes to try, smallest area first (squarer first among equals): powers
// of two below the limit, and the limit itself.
std::vector<Page> candidate_pages(int max_page) {
    std::vector<int> sides;
    for (int s = 64; s < max_page; s *= 2) sides.push_back(s);
    sides.push_back(max_page);
    std::vector<Page> pages;
    for (int w : sides)
        for (int h : sides) pages.push_back({w, h});
    std::stable_sort(pages.begin(), pages.end(), [](const Page& a, const Page& b) {
        long long area_a = 1LL * a.w * a.h, area_b = 1LL * b.w * b.h;
        if (area_a != area_b) return area_a < area_b;
        return std::max(a.w, a.h) < std::max(b.w, b.h);
    });
    return pages;
}

// Packs rects (padded sizes) into one page; returns how many were placed.
size_t try_pack(const Page& page, std::vector<stbrp_rect>& rects) {
    std::vector<stbrp_node> nodes(size_t(page.w));
    stbrp_context context;
    stbrp_init_target(&context, page.w, page.h, nodes.data(), int(nodes.size()));
    stbrp_pack_rects(&context, rects.data(), int(rects.size()));
    return size_t(
        std::count_if(rects.begin(), rects.end(), [](const stbrp_rect& r) { return r.was_packed; }));
}

bool pack(const Options& options, std::vector<Image>& images, std::vector<Page>& pages) {
    std::vector<size_t> remaining;
    for (size_t i = 0; i < images.size(); ++i) {
        const Image& image = images[i];
        if (!fits(image, options.max_page))
            return fail(image.svg.string() + ": " + std::to_string(image.w) + "x" + std::to_string(image.h) +
                        " px does not fit on a " + std::to_string(options.max_page) + " px page");
        remaining.push_back(i);
    }
    const std::vector<Page> candidates = candidate_pages(options.max_page);
    // Largest first: when a collection needs more than one page, the first
    // takes the largest images (the backdrop, the car, the machines: what is
    // drawn underneath) and the next the small ones drawn on top of them, so
    // that a frame switches pages as few times as it can.
    auto area = [&](size_t i) { return 1LL * images[i].w * images[i].h; };
    std::stable_sort(remaining.begin(), remaining.end(),
                     [&](size_t a, size_t b) { return area(a) > area(b); });
    while (!remaining.empty()) {
        std::vector<stbrp_rect> rects;
        auto reset = [&](size_t count) {
            rects.assign(count, stbrp_rect{});
            for (size_t k = 0; k < count; ++k) {
                const Image& image = images[remaining[k]];
                rects[k].id = int(k);
                rects[k].w = image.w + 2 * kPadding;
                rects[k].h = image.h + 2 * kPadding;
            }
        };
        // The smallest page that takes everything left, else a full page of the
        // most of the largest images that fit on it together.
        Page chosen = candidates.back();
        size_t count = remaining.size();
        bool all_fit = false;
        for (const Page& candidate : candidates) {
            reset(count);
            if (try_pack(candidate, rects) == count) {
                chosen = candidate;
                all_fit = true;
                break;
            }
        }
        if (!all_fit) {
            size_t fit = 0, no_fit = count;  // the count that fits, one that does not
            while (no_fit - fit > 1) {
                const size_t middle = (fit + no_fit) / 2;
                reset(middle);
                (try_pack(chosen, rects) == middle ? fit : no_fit) = middle;
            }
            if (fit == 0) return fail("packing placed no image on a page");
            count = fit;
        }
        reset(count);
        try_pack(chosen, rects);
        const int page_index = int(pages.size());
        for (const stbrp_rect& r : rects) {
            Image& image = images[remaining[size_t(r.id)]];
            image.page = page_index;
            image.x = r.x + kPadding;
            image.y = r.y + kPadding;
        }
        // Trim the page to what is used: GLES2 and WebGL 1 take sizes that are no
        // power of two with clamped, unmipmapped textures, and a phone has little memory.
        Page used{0, 0};
        for (const stbrp_rect& r : rects)
            if (r.was_packed) used = {std::max(used.w, r.x + r.w), std::max(used.h, r.y + r.h)};
        pages.push_back({std::min(chosen.w, (used.w + 3) / 4 * 4), std::min(chosen.h, (used.h + 3) / 4 * 4)});
        remaining.erase(remaining.begin(), remaining.begin() + std::ptrdiff_t(count));
    }
    return true;
}

// Copies the image and repeats its edge pixels into the border around it.
void blit_with_border(const Image& image, std::vector<unsigned char>& page, int page_w) {
    for (int py = -kPadding; py < image.h + kPadding; ++py) {
        const int sy = std::clamp(py, 0, image.h - 1);
        for (int px = -kPadding; px < image.w + kPadding; ++px) {
            const int sx = std::clamp(px, 0, image.w - 1);
            const unsigned char* src = &image.rgba[(size_t(sy) * image.w + sx) * 4];
            unsigned char* dst = &page[(size_t(image.y + py) * page_w + (image.x + px)) * 4];
            std::copy(src, src + 4, dst);
        }
    }
}

// The box of the pixels that show, in world units from the image's centre, y up.
nlohmann::ordered_json opaque_box(const Image& image, double units) {
    int x0 = image.w, y0 = image.h, x1 = -1, y1 = -1;
    constexpr unsigned char kShows = 16;  // a faint anti-aliased fringe does not count
    for (int y = 0; y < image.h; ++y)
        for (int x = 0; x < image.w; ++x)
            if (image.rgba[(size_t(y) * image.w + x) * 4 + 3] > kShows) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    if (x1 < 0) return {0.0, 0.0, 0.0, 0.0};
    auto round = [](double v) { return std::round(v * 1000) / 1000; };
    return {round((x0 - image.w / 2.0) / units), round((image.h / 2.0 - (y1 + 1)) / units),
            round((x1 + 1 - image.w / 2.0) / units), round((image.h / 2.0 - y0) / units)};
}

void append_bytes(void* context, void* data, int size) {
    auto* out = static_cast<std::string*>(context);
    out->append(static_cast<const char*>(data), size_t(size));
}

std::string page_file(const std::string& collection, size_t page) {
    return collection + "-" + std::to_string(page) + ".png";
}

bool write_outputs(const std::string& collection, const fs::path& atlas_dir, const std::vector<Image>& images,
                   const std::vector<Page>& pages) {
    nlohmann::ordered_json index;
    index["collection"] = collection;
    index["pages"] = nlohmann::ordered_json::array();
    index["pageSize"] = nlohmann::ordered_json::array();
    for (size_t p = 0; p < pages.size(); ++p) {
        std::vector<unsigned char> rgba(size_t(pages[p].w) * pages[p].h * 4, 0);
        for (const Image& image : images)
            if (image.page == int(p)) blit_with_border(image, rgba, pages[p].w);
        std::string png;
        if (!stbi_write_png_to_func(append_bytes, &png, pages[p].w, pages[p].h, 4, rgba.data(),
                                    pages[p].w * 4))
            return fail("cannot encode page " + std::to_string(p) + " of " + collection);
        std::string error;
        if (!tools::write_file_atomically(atlas_dir / page_file(collection, p), png, error))
            return fail(error);
        index["pages"].push_back(page_file(collection, p));
        index["pageSize"].push_back({pages[p].w, pages[p].h});
    }
    // Pages left over from an earlier, larger build of this collection.
    for (size_t p = pages.size();; ++p) {
        std::error_code ec;
        if (!fs::remove(atlas_dir / page_file(collection, p), ec)) break;
    }
    index["images"] = nlohmann::ordered_json::object();
    for (const Image& image : images) {
        const double units = kUnitsPerWorldUnit * image.zoom;
        index["images"][image.name] = {{"page", image.page},
                                       {"x", image.x},
                                       {"y", image.y},
                                       {"w", image.w},
                                       {"h", image.h},
                                       {"width", image.w / units},
                                       {"height", image.h / units},
                                       {"opaque", opaque_box(image, units)}};
    }
    std::string error;
    if (!tools::write_file_atomically(atlas_dir / (collection + ".json"), index.dump(1) + "\n", error))
        return fail(error);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse_options(argc, argv, options)) return 2;
    fs::path dir = options.collection_dir;
    if (dir.filename().empty()) dir = dir.parent_path();  // a trailing slash
    const std::string collection = dir.filename().string();

    std::vector<Image> images;
    if (!list_images(dir, images)) return 1;
    tools::TempDir temp("pack_atlas");
    if (!temp.ok()) return fail("cannot make a temporary folder"), 1;
    if (!rasterise_all(options, temp.path(), images)) return 1;

    std::vector<Page> pages;
    if (!pack(options, images, pages)) return 1;

    const fs::path atlas_dir = options.out_dir / "atlas";
    std::error_code ec;
    fs::create_directories(atlas_dir, ec);
    if (ec) return fail(atlas_dir.string() + ": " + ec.message()), 1;
    if (!write_outputs(collection, atlas_dir, images, pages)) return 1;
    return 0;
}
