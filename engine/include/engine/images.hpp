// Image collections: one atlas (a few pages) per content/art/<collection>/ folder,
// built by tools/pack_atlas. Sizes are known without a GL context (headless
// tests use drawn bounds), textures are made only when a renderer exists.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace eng {

struct ImageInfo {
    std::string name;
    int page = 0;
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;  // texture coordinates on the page, v down
    float width = 1, height = 1;           // world units
};

struct ImageCollection {
    std::string name;
    std::vector<std::string> page_files;  // PNG paths
    std::vector<unsigned> page_textures;  // GL texture ids, filled by the renderer (0: not on the GPU)
    std::vector<bool> page_failed;        // pages that could not be loaded (said once in the log)
    std::map<std::string, ImageInfo, std::less<>> images;
    // Pictures with words in them: language code -> image name -> that language's own ("name@code").
    std::map<std::string, std::map<std::string, const ImageInfo*, std::less<>>, std::less<>> variants;
    const ImageInfo* find(std::string_view image) const {
        auto it = images.find(image);
        return it == images.end() ? nullptr : &it->second;
    }
};

class ImageLibrary {
public:
    // Reads <root>/atlas/<collection>.json. Returns nullptr and fills error when
    // the collection does not exist or its index is broken.
    const ImageCollection* collection(const std::string& name, std::string& error);
    // An image reference "collection/image": the image, and its collection in
    // *collection when that is given; nullptr and error when either is not there.
    const ImageInfo* resolve(std::string_view reference, const ImageCollection** collection,
                             std::string& error);
    void set_root(std::string root) { root_ = std::move(root); }
    // The language whose own pictures (name@code) stand for the plain ones; "" or "en": none.
    void set_language(const std::string& code) { language_ = code == "en" ? std::string() : code; }
    const std::string& root() const { return root_; }
    std::map<std::string, std::unique_ptr<ImageCollection>>& loaded() { return loaded_; }
    // The GL context went: every page is uploaded again when next drawn, also
    // one that failed (a page uploaded while the context was being lost fails
    // with nothing wrong in its file).
    void forget_textures() {
        for (auto& [name, collection] : loaded_) {
            collection->page_textures.clear();
            collection->page_failed.clear();
        }
    }

private:
    std::string root_;
    std::string language_;
    std::map<std::string, std::unique_ptr<ImageCollection>> loaded_;
};

}  // namespace eng
