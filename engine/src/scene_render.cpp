// Turns the visible objects into sorted quads for the sprite batcher.
#include <algorithm>
#include <cmath>
#include <set>

#include "engine/renderer.hpp"
#include "engine/world.hpp"
#include "internal.hpp"

namespace eng {
namespace {

// A page goes to the GPU when something first draws from it. A page that
// cannot be read while the GPU is there is damaged: *damaged says so.
unsigned page_texture(Renderer& renderer, const ImageCollection* c, int page, Log& log,
                      bool* damaged = nullptr) {
    if (!c || page < 0 || page >= static_cast<int>(c->page_files.size())) return 0;
    auto* coll = const_cast<ImageCollection*>(c);
    if (page < static_cast<int>(coll->page_textures.size()) && coll->page_textures[page])
        return coll->page_textures[page];
    coll->page_failed.resize(coll->page_files.size(), false);
    if (coll->page_failed[page]) return 0;
    std::string error;
    if (!renderer.load_page(*coll, page, error)) {
        log.write(error);
        coll->page_failed[page] = true;
        if (damaged && renderer.has_context()) *damaged = true;
        return 0;
    }
    return coll->page_textures[page];
}

// After a scene load only the shared collection and those the objects left
// (the new scene's and the persistent ones) keep their pages on the GPU.
void release_unused_pages(Renderer& renderer, ImageLibrary& images,
                          const std::vector<std::unique_ptr<SceneObject>>& objects) {
    std::set<const ImageCollection*> used;
    for (auto& o : objects) {
        if (o->sprite) used.insert(o->sprite->collection);
        if (o->image_view) used.insert(o->image_view->collection);
        if (o->particles) used.insert(o->particles->collection);
    }
    for (auto& [name, collection] : images.loaded())
        if (name != kSharedCollection && !used.count(collection.get()) && !collection->page_textures.empty())
            renderer.release_pages(*collection);
}

// Every label's text is rasterised in the frame the scene loads, those not
// shown yet too, so that no later frame allocates for a label it shows for
// the first time.
void prepare_scene_texts(Renderer& renderer, const std::vector<std::unique_ptr<SceneObject>>& objects,
                         const std::string& font_dir) {
    for (auto& o : objects)
        if (o->text && !o->text->text.empty()) renderer.prepare_text(*o->text, font_dir);
}

// Corners run from bottom left through bottom right and top right to top left, with v0 along the
// top edge. extend_backdrop reads the edges by these positions. A flip swaps only the u values, so
// the corners keep their order.
DrawQuad image_quad(const Affine& m, float w, float h, const ImageInfo& img, bool flip) {
    DrawQuad q;
    q.corners[0] = m.apply({-w / 2, -h / 2});
    q.corners[1] = m.apply({w / 2, -h / 2});
    q.corners[2] = m.apply({w / 2, h / 2});
    q.corners[3] = m.apply({-w / 2, h / 2});
    q.u0 = flip ? img.u1 : img.u0;
    q.u1 = flip ? img.u0 : img.u1;
    q.v0 = img.v0;
    q.v1 = img.v1;
    return q;
}

// A screen beyond the backdrop's edges (a window narrower than 4:3, a phone
// wider than 21:9) is filled by stretching the backdrop's outermost rows and
// columns to the screen's edge: the sky goes on up, the floor goes on down.
void extend_backdrop(Renderer& renderer, const DrawQuad& q, const Rect& visible) {
    // Reading the edges from single corners holds only for an upright, unmirrored quad, which
    // World::render checks before calling.
    const float left = q.corners[0].x, right = q.corners[1].x, bottom = q.corners[0].y, top = q.corners[2].y;
    // Just inside the image's edge, so that filtering never reaches its neighbour on the atlas page.
    const float du = (q.u1 - q.u0) * 0.001f, dv = (q.v1 - q.v0) * 0.001f;
    // Each band is a copy of q, so it keeps the backdrop's texture and alpha. Giving both ends the
    // same u or v stretches a single column or row over the whole band.
    auto band = [&](float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1) {
        DrawQuad b = q;
        b.corners[0] = {x0, y0};
        b.corners[1] = {x1, y0};
        b.corners[2] = {x1, y1};
        b.corners[3] = {x0, y1};
        b.u0 = u0, b.u1 = u1, b.v0 = v0, b.v1 = v1;
        renderer.submit(b);
    };
    // With v0 = 0.2 and v1 = 0.6, dv is 0.0004 and the whole top band samples v = 0.2004.
    if (visible.max_y > top) band(left, top, right, visible.max_y, q.u0, q.v0 + dv, q.u1, q.v0 + dv);
    if (visible.min_y < bottom) band(left, visible.min_y, right, bottom, q.u0, q.v1 - dv, q.u1, q.v1 - dv);
    // For a flipped backdrop u0 is greater than u1 and du is negative, so the inset still points
    // into the image.
    if (visible.min_x < left) band(visible.min_x, bottom, left, top, q.u0 + du, q.v0, q.u0 + du, q.v1);
    if (visible.max_x > right) band(right, bottom, visible.max_x, top, q.u1 - du, q.v0, q.u1 - du, q.v1);
}

// A label's texture placed by its matrix: height is one line, a label of
// several lines is that many times as tall; aligned on the origin. A text
// wider than its label may be is drawn smaller, so that it fits its board in
// every language.
DrawQuad label_quad(const TextLabel& t, const Affine& m) {
    float lines = 1.0f + static_cast<float>(std::count(t.text.begin(), t.text.end(), '\n'));
    float h = t.height * lines, w = h * static_cast<float>(t.tex_w) / static_cast<float>(t.tex_h);
    if (t.width > 0 && w > t.width) {
        h *= t.width / w;
        w = t.width;
    }
    float x0 = t.align < 0 ? 0 : (t.align > 0 ? -w : -w / 2);
    DrawQuad q;
    q.corners[0] = m.apply({x0, -h / 2});
    q.corners[1] = m.apply({x0 + w, -h / 2});
    q.corners[2] = m.apply({x0 + w, h / 2});
    q.corners[3] = m.apply({x0, h / 2});
    q.texture = t.texture;
    q.u0 = t.u0;
    q.v0 = t.v0;
    q.u1 = t.u1;
    q.v1 = t.v1;
    q.r = t.r;
    q.g = t.g;
    q.b = t.b;
    q.a = t.alpha;
    return q;
}

}  // namespace

void World::render(Renderer& renderer, const Camera& camera) {
    if (scene_pages_changed_) {
        release_unused_pages(renderer, images_, objects_);
        prepare_scene_texts(renderer, objects_, font_dir_);
        scene_pages_changed_ = false;
    }
    // A layer that hides the whole screen hides the scene and the layers under it: none of them is drawn.
    std::size_t bottom_layer = 0;
    bool scene_hidden = false;
    for (std::size_t i = layers_.size(); i-- > 0 && !scene_hidden;)
        if (layers_[i]->hides_screen()) bottom_layer = i, scene_hidden = true;
    std::vector<DrawItem>& items = draw_items_;  // reused: no allocation per frame
    items.clear();
    std::size_t seq = 0;
    for (auto& up : objects_) {
        if (scene_hidden) break;
        const SceneObject* o = up.get();
        ++seq;
        if (o->destroy_pending_ || !o->active_in_hierarchy()) continue;
        float z = o->world_position().z;
        if (o->sprite && o->sprite->image && o->sprite->alpha > 0)
            items.push_back({o->sprite->order, z, seq, o, DrawItem::Kind::Sprite});
        if (o->image_view && o->image_view->image && o->image_view->alpha > 0)
            items.push_back({o->image_view->order, z, seq, o, DrawItem::Kind::ImageView});
        if (o->text && !o->text->text.empty() && o->text->alpha > 0)
            items.push_back({o->text->order, z, seq, o, DrawItem::Kind::Text});
        if (o->particles && !o->particles->particles.empty())
            items.push_back({o->particles->settings.order, z, seq, o, DrawItem::Kind::Particles});
    }
    // A total order (an object's own parts in the order they were listed), so
    // the sort needs no stable one's buffer from the heap.
    std::sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.order != b.order) return a.order < b.order;
        if (a.z != b.z) return a.z > b.z;  // farther first
        if (a.sequence != b.sequence) return a.sequence < b.sequence;
        return a.kind < b.kind;
    });

    renderer.begin(camera, clear_color_[0], clear_color_[1], clear_color_[2]);
    const std::string& font_dir = font_dir_;
    for (const DrawItem& it : items) {
        const SceneObject& o = *it.object;
        Affine m = o.world_matrix();
        bool flat = std::fabs(m.determinant()) < 1e-10f;
        if (it.kind == DrawItem::Kind::Sprite) {
            if (flat) continue;
            const Sprite& s = *o.sprite;
            DrawQuad q = image_quad(m, s.image->width, s.image->height, *s.image, s.flip_x);
            q.texture = page_texture(renderer, s.collection, s.image->page, log_, &page_damaged_);
            q.a = s.alpha;
            renderer.submit(q);
            // Only an upright backdrop is stretched to the edges: a turned one is a picture like any other.
            if (s.backdrop && m.a > 0 && m.d > 0 && m.b == 0 && m.c == 0)
                extend_backdrop(renderer, q, camera.visible_rect());
        } else if (it.kind == DrawItem::Kind::ImageView) {
            if (flat) continue;
            const ImageView& v = *o.image_view;
            float w = v.size.x > 0 ? v.size.x : v.image->width, h = v.size.y > 0 ? v.size.y : v.image->height;
            DrawQuad q = image_quad(m, w, h, *v.image, false);
            q.texture = page_texture(renderer, v.collection, v.image->page, log_, &page_damaged_);
            q.a = v.alpha;
            renderer.submit(q);
        } else if (it.kind == DrawItem::Kind::Text) {
            if (flat) continue;
            TextLabel& t = *const_cast<SceneObject&>(o).text;
            renderer.prepare_text(t, font_dir);
            if (t.texture && t.tex_h != 0) renderer.submit(label_quad(t, m));
        } else {
            const ParticleEmitter& e = *o.particles;
            if (!e.image) continue;
            const auto& s = e.settings;
            unsigned tex = page_texture(renderer, e.collection, e.image->page, log_, &page_damaged_);
            float aspect = e.image->height > 0 ? e.image->width / e.image->height : 1.0f;
            for (const Particle& p : e.particles) {
                float k = p.life > 0 ? std::min(1.0f, p.age / p.life) : 1.0f;
                float size = s.size_start + (s.size_end - s.size_start) * k;
                Affine pm =
                    Affine::trs({p.position.x, p.position.y, 0}, p.rotation, {size * aspect, size, 1});
                DrawQuad q = image_quad(pm, 1, 1, *e.image, false);
                q.texture = tex;
                q.r = s.color_start[0] + (s.color_end[0] - s.color_start[0]) * k;
                q.g = s.color_start[1] + (s.color_end[1] - s.color_start[1]) * k;
                q.b = s.color_start[2] + (s.color_end[2] - s.color_start[2]) * k;
                q.a = s.alpha_start + (s.alpha_end - s.alpha_start) * k;
                renderer.submit(q);
            }
        }
    }
    if (!layers_.empty()) {
        ScreenPainter painter(*this, renderer, camera);
        for (std::size_t i = bottom_layer; i < layers_.size(); ++i) layers_[i]->draw(painter);
    }
    renderer.end();
}

// The visible rectangle is taken once here, and world and renderer are held by reference, so a
// painter serves one frame and must not outlive them.
ScreenPainter::ScreenPainter(World& world, Renderer& renderer, const Camera& camera)
    : world_(world), renderer_(renderer), screen_(camera.visible_rect()) {}

namespace {
// Uses the same corner order as image_quad, so image coordinates from an ImageInfo can be put on
// it directly.
DrawQuad rect_quad(const Rect& r) {
    DrawQuad q;
    q.corners[0] = {r.min_x, r.min_y};
    q.corners[1] = {r.max_x, r.min_y};
    q.corners[2] = {r.max_x, r.max_y};
    q.corners[3] = {r.min_x, r.max_y};
    return q;
}
}  // namespace

void ScreenPainter::fill(const Rect& r, float red, float green, float blue, float alpha) {
    DrawQuad q = rect_quad(r);
    // A plain colour goes through the same textured path as images, with a white texture for the
    // colour to tint.
    q.texture = renderer_.white_texture();
    q.r = red;
    q.g = green;
    q.b = blue;
    q.a = alpha;
    renderer_.submit(q);
}

// The image is stretched to fill r whatever its proportions. A reference that doesn't resolve
// draws nothing.
void ScreenPainter::image(std::string_view reference, const Rect& r, float alpha) {
    const ImageCollection* c = nullptr;
    std::string error;
    const ImageInfo* img = world_.resolve_image(reference, &c, error);
    if (!img) return;
    DrawQuad q = rect_quad(r);
    q.u0 = img->u0;
    q.u1 = img->u1;
    q.v0 = img->v0;
    q.v1 = img->v1;
    q.texture = page_texture(renderer_, c, img->page, world_.log());
    q.a = alpha;
    renderer_.submit(q);
}

void ScreenPainter::text(TextLabel& t, Vec2 at) {
    renderer_.prepare_text(t, world_.font_dir());
    if (!t.texture || t.tex_h == 0) return;
    DrawQuad q = label_quad(t, Affine::trs({at.x, at.y, 0}, 0, {1, 1, 1}));
    renderer_.submit(q);
}

}  // namespace eng
