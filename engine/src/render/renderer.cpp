// The sprite batcher. Quads are collected into one vertex array; a draw call
// binds up to kTextureUnits textures at once (a scene's pages, the shared
// page, the text page, the white one, the ads') and each quad says which of
// them it samples, so a change of texture does not end a draw call. A quad
// may join an earlier batch when it overlaps nothing drawn in between: quads
// that share no pixel can be drawn in either order, so the picture stays the
// same while more than a batch's textures stop breaking each other's runs. Nothing is clipped: what
// lies past the design area is drawn up to the screen's edge. Vertices
// carry world positions, the shader scales them by the camera, so nothing is
// transformed on the CPU twice.
#include "engine/renderer.hpp"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <unordered_map>

#include "render_internal.hpp"

namespace eng {
namespace {

// 16-bit indices (all that WebGL 1 has) reach 65536 vertices: 16384 quads per flush.
constexpr int kMaxQuads = 16384;
// How many batches back a quad looks for one of its texture.
constexpr std::size_t kLookBack = 32;
// Texts kept for labels that come and go; past this many, the ones not drawn
// lately are forgotten.
constexpr std::size_t kTextCacheSize = 128;
// Every text goes on one page, so that a scene's labels are drawn from one
// texture and join each other's draw calls; a text too big for it gets a texture of its own.
constexpr int kTextPageSize = 1024;

// Textures one draw call binds: the least every GLES2 and WebGL 1 device has.
constexpr int kTextureUnits = 8;

const char* kVertexShader = R"(#version 100
attribute vec2 a_position;
attribute vec2 a_uv;
attribute vec4 a_color;
attribute float a_unit;
uniform vec2 u_scale;
uniform vec2 u_offset;
varying vec2 v_uv;
varying vec4 v_color;
varying float v_unit;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    v_unit = a_unit;
    gl_Position = vec4(a_position * u_scale + u_offset, 0.0, 1.0);
}
)";

// A quad's four corners carry the same unit, so every pixel of it takes one
// branch and samples one texture (GLSL ES 1.00 indexes samplers by constants only).
const char* kFragmentShader = R"(#version 100
precision mediump float;
uniform sampler2D u_textures[8];
varying vec2 v_uv;
varying vec4 v_color;
varying float v_unit;
void main() {
    vec4 c;
    if (v_unit < 3.5) {
        if (v_unit < 1.5) c = v_unit < 0.5 ? texture2D(u_textures[0], v_uv) : texture2D(u_textures[1], v_uv);
        else c = v_unit < 2.5 ? texture2D(u_textures[2], v_uv) : texture2D(u_textures[3], v_uv);
    } else {
        if (v_unit < 5.5) c = v_unit < 4.5 ? texture2D(u_textures[4], v_uv) : texture2D(u_textures[5], v_uv);
        else c = v_unit < 6.5 ? texture2D(u_textures[6], v_uv) : texture2D(u_textures[7], v_uv);
    }
    gl_FragColor = c * v_color;
}
)";

enum Attribute : GLuint { kPosition = 0, kUv = 1, kColor = 2, kUnit = 3 };

struct Vertex {
    float x, y, u, v;
    std::uint8_t r, g, b, a;  // premultiplied
    std::uint8_t unit;        // which of its batch's textures
    std::uint8_t unused[3];
};

struct Batch {
    unsigned textures[kTextureUnits];
    int texture_count;
    int first_quad, quads;
    Rect bounds;  // of every quad in it, a pixel wider on each side

    // The unit the texture is bound to in this batch; -1 when it is not.
    int unit_of(unsigned texture) const {
        for (int u = 0; u < texture_count; ++u)
            if (textures[u] == texture) return u;
        return -1;
    }
};

// A quad waiting for its batch's place in the vertex array.
struct QueuedQuad {
    Vertex corners[4];
    std::uint32_t batch;
};

Rect union_of(const Rect& a, const Rect& b) {
    return {std::min(a.min_x, b.min_x), std::min(a.min_y, b.min_y), std::max(a.max_x, b.max_x),
            std::max(a.max_y, b.max_y)};
}

bool overlap(const Rect& a, const Rect& b) {
    return a.min_x < b.max_x && b.min_x < a.max_x && a.min_y < b.max_y && b.min_y < a.max_y;
}

// One rasterised text, shared by every label that shows the same words.
struct TextTexture {
    std::string text, font_path;
    int align = 0;
    unsigned texture = 0;  // the text page, or one of its own
    int x = 0, y = 0;      // its place on the texture
    int width = 0, height = 0;
    std::uint64_t last_used = 0;  // frame number
};

std::uint8_t to_byte(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}

// Area of a convex quad inside an upright rectangle: the quad is cut by each
// edge of the rectangle in turn, then measured by the shoelace formula.
double clipped_area(const Vec2 (&corners)[4], const Rect& r) {
    Vec2 a[12], b[12];
    int n = 4;
    for (int i = 0; i < 4; ++i) a[i] = corners[i];
    auto cut = [&](auto inside, auto cross) {
        int m = 0;
        for (int i = 0; i < n; ++i) {
            Vec2 p = a[i], q = a[(i + 1) % n];
            bool pin = inside(p), qin = inside(q);
            if (pin) b[m++] = p;
            if (pin != qin) b[m++] = cross(p, q);
        }
        n = m;
        for (int i = 0; i < n; ++i) a[i] = b[i];
    };
    auto at_x = [](float x) {
        return [x](Vec2 p, Vec2 q) { return Vec2{x, p.y + (q.y - p.y) * (x - p.x) / (q.x - p.x)}; };
    };
    auto at_y = [](float y) {
        return [y](Vec2 p, Vec2 q) { return Vec2{p.x + (q.x - p.x) * (y - p.y) / (q.y - p.y), y}; };
    };
    cut([&](Vec2 p) { return p.x >= r.min_x; }, at_x(r.min_x));
    cut([&](Vec2 p) { return p.x <= r.max_x; }, at_x(r.max_x));
    cut([&](Vec2 p) { return p.y >= r.min_y; }, at_y(r.min_y));
    cut([&](Vec2 p) { return p.y <= r.max_y; }, at_y(r.max_y));
    double twice = 0;
    for (int i = 0; i < n; ++i) {
        Vec2 p = a[i], q = a[(i + 1) % n];
        twice += static_cast<double>(p.x) * q.y - static_cast<double>(q.x) * p.y;
    }
    return std::fabs(twice) / 2;
}

GLuint compile(GLenum kind, const char* source, std::string& error) {
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return shader;
    char log[1024] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
    glDeleteShader(shader);
    return 0;
}

GLuint make_texture(const std::uint8_t* rgba, int width, int height, GLuint reuse = 0) {
    GLuint texture = reuse;
    if (!texture) glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return texture;
}

}  // namespace

struct Renderer::Impl {
    bool ready = false;
    bool counting_only = false;
    GLuint program = 0, vertex_buffer = 0, index_buffer = 0, white = 0;
    GLint u_scale = -1, u_offset = -1, u_textures = -1;
    GLint max_texture_size = 0;

    std::vector<QueuedQuad> queued;  // in arrival order
    std::vector<Vertex> vertices;    // grouped by batch, for the GPU
    std::vector<Batch> batches;
    int draw_calls = 0;
    double pixels_drawn = 0;
    bool statistics = true;
    float pixels_per_unit = 1;
    Rect screen_world;  // the screen in world units
    std::uint64_t frame = 0;

    std::vector<GLuint> page_textures;  // every atlas page uploaded, freed with the renderer
    std::unordered_map<std::uint32_t, TextTexture> texts;  // by TextLabel::text_entry
    std::uint32_t last_text_entry = 0;
    GLuint text_page = 0;
    render::ShelfPacker shelves{kTextPageSize, kTextPageSize};
    render::TextRasteriser rasteriser;
    std::vector<std::uint8_t> pixels, bordered;  // scratch for text uploads (a line of text is small)
    std::function<void(const std::string&)> log;

    void write_log(const std::string& line) {
        if (log)
            log(line);
        else
            std::fprintf(stderr, "%s\n", line.c_str());
    }

    void flush() {
        if (batches.empty()) return;
        // Each batch's quads in one run, in the order they came.
        int first = 0;
        for (Batch& b : batches) {
            b.first_quad = first;
            first += b.quads;
            b.quads = 0;
        }
        vertices.resize(queued.size() * 4);
        for (const QueuedQuad& q : queued) {
            Batch& b = batches[q.batch];
            std::copy(q.corners, q.corners + 4, vertices.begin() + (b.first_quad + b.quads++) * 4);
        }
        queued.clear();
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)),
                        vertices.data());
        for (const Batch& b : batches) {
            // Uploads between two flushes bind on unit 0: every unit is bound afresh.
            for (int u = 0; u < kTextureUnits; ++u) {
                glActiveTexture(GL_TEXTURE0 + u);
                glBindTexture(GL_TEXTURE_2D, u < b.texture_count ? b.textures[u] : white);
            }
            glActiveTexture(GL_TEXTURE0);
            auto offset = static_cast<std::uintptr_t>(b.first_quad) * 6 * sizeof(GLushort);
            glDrawElements(GL_TRIANGLES, b.quads * 6, GL_UNSIGNED_SHORT,
                           reinterpret_cast<const void*>(offset));
            ++draw_calls;
        }
        vertices.clear();
        batches.clear();
    }

    // The cached text a label points at, if it still shows the label's words in its font.
    TextTexture* find_text(const TextLabel& label, const std::string& font_dir) {
        auto it = texts.find(label.text_entry);
        if (it == texts.end() || !same_text(it->second, label, font_dir)) return nullptr;
        return &it->second;
    }

    // Compares without building the font path: this runs for every label every frame.
    static bool same_text(const TextTexture& t, const TextLabel& label, const std::string& font_dir) {
        const std::string& p = t.font_path;
        return t.text == label.text && t.align == label.align &&
               p.size() == font_dir.size() + 1 + label.font.size() &&
               p.compare(0, font_dir.size(), font_dir) == 0 && p[font_dir.size()] == '/' &&
               p.compare(font_dir.size() + 1, std::string::npos, label.font) == 0;
    }

    // Frees the text textures drawn longest ago until the cache is back to size;
    // any drawn in this frame or the last stay.
    void trim_texts() {
        while (texts.size() > kTextCacheSize) {
            auto oldest = texts.end();
            for (auto it = texts.begin(); it != texts.end(); ++it)
                if (oldest == texts.end() || it->second.last_used < oldest->second.last_used) oldest = it;
            if (oldest->second.last_used + 1 >= frame) return;
            if (oldest->second.texture != text_page) glDeleteTextures(1, &oldest->second.texture);
            texts.erase(oldest);  // its room on the text page comes back when the page is next made over
        }
    }

    // Rasterises a text into pixels (width and height in t); false and error when its font cannot be read.
    bool rasterise(TextTexture& t, std::string& error) {
        return rasteriser.rasterise(t.text, t.font_path, t.align, pixels, t.width, t.height, error);
    }

    // Puts the text in pixels on the text page, inside a border of its own edge
    // pixels (so that filtering draws its edges as on a texture of its own);
    // when the page is full, it is made over with only the texts drawn in this
    // frame or the last. A text that still finds no room gets a texture of its own.
    void upload(TextTexture& t) {
        if (place_on_page(t)) return;
        flush();  // quads already queued read the page as it is now
        make_over_text_page();
        if (!place_on_page(t)) give_own_texture(t);
    }

    bool place_on_page(TextTexture& t) {
        if (!shelves.place(t.width, t.height, t.x, t.y)) return false;
        if (!text_page) text_page = make_texture(nullptr, kTextPageSize, kTextPageSize);
        t.texture = text_page;
        const int w = t.width + 2, h = t.height + 2;
        bordered.resize(std::size_t(w) * h * 4);
        for (int y = 0; y < h; ++y) {
            const int sy = std::clamp(y - 1, 0, t.height - 1);
            for (int x = 0; x < w; ++x) {
                const int sx = std::clamp(x - 1, 0, t.width - 1);
                std::copy_n(&pixels[(std::size_t(sy) * t.width + sx) * 4], 4,
                            &bordered[(std::size_t(y) * w + x) * 4]);
            }
        }
        glBindTexture(GL_TEXTURE_2D, text_page);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, t.x - 1, t.y - 1, w, h, GL_RGBA, GL_UNSIGNED_BYTE, bordered.data());
        return true;
    }

    void give_own_texture(TextTexture& t) {
        t.texture = make_texture(pixels.data(), t.width, t.height);
        t.x = t.y = 0;
    }

    // Forgets the page's texts not drawn lately and puts the others back,
    // rasterised again (the page keeps no copy of them): this happens once in a
    // long while, not every frame. The text waiting in pixels is kept.
    void make_over_text_page() {
        const std::vector<std::uint8_t> waiting = pixels;
        shelves.clear();
        std::vector<TextTexture*> kept;
        for (auto it = texts.begin(); it != texts.end();) {
            if (it->second.texture == text_page && it->second.last_used + 1 < frame) {
                it = texts.erase(it);
                continue;
            }
            if (it->second.texture == text_page) kept.push_back(&it->second);
            ++it;
        }
        // Tallest first, so that each shelf is as tall as what it holds.
        std::sort(kept.begin(), kept.end(),
                  [](const TextTexture* a, const TextTexture* b) { return a->height > b->height; });
        for (TextTexture* t : kept) {
            std::string error;
            if (rasterise(*t, error) && !place_on_page(*t)) give_own_texture(*t);
        }
        pixels = waiting;
    }
};

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}

Renderer::~Renderer() {
    Impl& m = *impl_;
    if (!m.ready) return;
    for (auto& [id, t] : m.texts)
        if (t.texture != m.text_page) glDeleteTextures(1, &t.texture);
    if (m.text_page) glDeleteTextures(1, &m.text_page);
    if (!m.page_textures.empty())
        glDeleteTextures(static_cast<GLsizei>(m.page_textures.size()), m.page_textures.data());
    glDeleteTextures(1, &m.white);
    glDeleteBuffers(1, &m.vertex_buffer);
    glDeleteBuffers(1, &m.index_buffer);
    glDeleteProgram(m.program);
}

void Renderer::forget_context() {
    auto log = std::move(impl_->log);
    impl_ = std::make_unique<Impl>();
    impl_->log = std::move(log);
}

bool Renderer::init(std::string& error) {
    Impl& m = *impl_;
    if (m.ready) return true;
    GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader, error);
    if (!vs) return false;
    GLuint fs = compile(GL_FRAGMENT_SHADER, kFragmentShader, error);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    m.program = glCreateProgram();
    glAttachShader(m.program, vs);
    glAttachShader(m.program, fs);
    glBindAttribLocation(m.program, kPosition, "a_position");
    glBindAttribLocation(m.program, kUv, "a_uv");
    glBindAttribLocation(m.program, kColor, "a_color");
    glBindAttribLocation(m.program, kUnit, "a_unit");
    glLinkProgram(m.program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint linked = 0;
    glGetProgramiv(m.program, GL_LINK_STATUS, &linked);
    if (!linked) {
        char log[1024] = {};
        glGetProgramInfoLog(m.program, sizeof log, nullptr, log);
        error = std::string("shader program: ") + log;
        glDeleteProgram(m.program);
        m.program = 0;
        return false;
    }
    m.u_scale = glGetUniformLocation(m.program, "u_scale");
    m.u_offset = glGetUniformLocation(m.program, "u_offset");
    m.u_textures = glGetUniformLocation(m.program, "u_textures");
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &m.max_texture_size);

    // Every quad is two triangles over its four corners, so the indices never change.
    std::vector<GLushort> indices(kMaxQuads * 6);
    for (int q = 0; q < kMaxQuads; ++q) {
        const GLushort v = static_cast<GLushort>(q * 4);
        const GLushort quad[6] = {v, GLushort(v + 1), GLushort(v + 2), v, GLushort(v + 2), GLushort(v + 3)};
        std::copy(quad, quad + 6, indices.begin() + q * 6);
    }
    glGenBuffers(1, &m.index_buffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.index_buffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLushort)),
                 indices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &m.vertex_buffer);
    glBindBuffer(GL_ARRAY_BUFFER, m.vertex_buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(kMaxQuads * 4 * sizeof(Vertex)), nullptr,
                 GL_DYNAMIC_DRAW);

    const std::uint8_t white[4] = {255, 255, 255, 255};
    m.white = make_texture(white, 1, 1);
    m.vertices.reserve(kMaxQuads * 4);
    m.queued.reserve(kMaxQuads);
    m.batches.reserve(256);
    if (GLenum e = glGetError(); e != GL_NO_ERROR) {
        error = "GL error " + std::to_string(e) + " while setting up the renderer";
        return false;
    }
    m.ready = true;
    return true;
}

unsigned Renderer::white_texture() const {
    return impl_->white;
}

void Renderer::set_log(std::function<void(const std::string&)> log) {
    impl_->log = std::move(log);
}

std::size_t Renderer::texture_count() const {
    const Impl& m = *impl_;
    std::size_t own = 0;
    for (const auto& [id, t] : m.texts) own += t.texture != m.text_page;
    return m.page_textures.size() + own + (m.text_page ? 1 : 0) + (m.white ? 1 : 0);
}

bool Renderer::has_context() const {
    return impl_->ready;
}

bool Renderer::load_pages(ImageCollection& collection, std::string& error) {
    for (int page = 0; page < static_cast<int>(collection.page_files.size()); ++page) {
        if (!load_page(collection, page, error)) {
            release_pages(collection);
            return false;
        }
    }
    return true;
}

bool Renderer::load_page(ImageCollection& collection, int page, std::string& error) {
    Impl& m = *impl_;
    if (!m.ready) return error = "the renderer has no GL context", false;
    if (page < 0 || page >= static_cast<int>(collection.page_files.size()))
        return error = "collection \"" + collection.name + "\" has no page " + std::to_string(page), false;
    collection.page_textures.resize(collection.page_files.size(), 0);
    if (collection.page_textures[page]) return true;
    const std::string& file = collection.page_files[page];
    GLuint texture = 0;
    int width = 0;
    std::string why;
    auto begin = [&](int w, int h, std::string& problem) {
        if (w > m.max_texture_size || h > m.max_texture_size) {
            problem = "image " + file + " is " + std::to_string(w) + "x" + std::to_string(h) +
                      ", larger than " + std::to_string(m.max_texture_size) + " pixels a side";
            return false;
        }
        width = w;
        texture = make_texture(nullptr, w, h);
        return true;
    };
    // The rows go to the GPU as they are read; no whole copy of the page stays behind.
    auto band = [&](const std::uint8_t* rgba, int first_row, int rows) {
        glBindTexture(GL_TEXTURE_2D, texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, first_row, width, rows, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    };
    if (!render::read_image_premultiplied(file, begin, band, why)) {
        if (texture) glDeleteTextures(1, &texture);
        error = "collection \"" + collection.name + "\": " + why;
        return false;
    }
    m.page_textures.push_back(texture);
    collection.page_textures[page] = texture;
    return true;
}

void Renderer::release_pages(ImageCollection& collection) {
    Impl& m = *impl_;
    for (unsigned texture : collection.page_textures) {
        if (!texture) continue;
        glDeleteTextures(1, &texture);
        m.page_textures.erase(std::remove(m.page_textures.begin(), m.page_textures.end(), texture),
                              m.page_textures.end());
    }
    collection.page_textures.clear();
}

namespace {
// Where the label finds its text: the texture and its place on it.
void show_text(TextLabel& label, std::uint32_t entry, const TextTexture& t, int texture_w, int texture_h) {
    label.text_entry = entry;
    label.texture = t.texture;
    label.tex_w = t.width;
    label.tex_h = t.height;
    label.u0 = float(t.x) / float(texture_w);
    label.v0 = float(t.y) / float(texture_h);
    label.u1 = float(t.x + t.width) / float(texture_w);
    label.v1 = float(t.y + t.height) / float(texture_h);
}
}  // namespace

void Renderer::prepare_text(TextLabel& label, const std::string& font_dir) {
    Impl& m = *impl_;
    if (!m.ready) return;
    auto show = [&](std::uint32_t entry, const TextTexture& t) {
        const bool paged = t.texture == m.text_page;
        show_text(label, entry, t, paged ? kTextPageSize : t.width, paged ? kTextPageSize : t.height);
    };
    if (label.rendered_text == label.text) {
        if (TextTexture* t = label.texture ? m.find_text(label, font_dir) : nullptr) {
            t->last_used = m.frame;      // the common case, every frame
            show(label.text_entry, *t);  // the text page may have been made over
            return;
        }
        if (label.texture == 0 && !label.text.empty()) return;  // its font could not be read: said once
    }
    label.rendered_text = label.text;
    for (auto& [entry, t] : m.texts) {
        if (Impl::same_text(t, label, font_dir)) {
            t.last_used = m.frame;
            show(entry, t);
            return;
        }
    }
    TextTexture t{label.text, font_dir + "/" + label.font, label.align};
    t.last_used = m.frame;
    std::string error;
    if (!m.rasterise(t, error)) {
        if (!error.empty()) m.write_log(error);
        label.texture = 0;
        label.text_entry = 0;
        label.tex_w = label.tex_h = 0;
        return;
    }
    m.upload(t);
    const std::uint32_t entry = ++m.last_text_entry;
    show(entry, m.texts.emplace(entry, std::move(t)).first->second);
    m.trim_texts();
}

void Renderer::set_counting_only(bool on) {
    impl_->counting_only = on;
}

void Renderer::begin(const Camera& camera, float clear_r, float clear_g, float clear_b) {
    Impl& m = *impl_;
    m.draw_calls = 0;
    m.pixels_drawn = 0;
    ++m.frame;
    m.vertices.clear();
    m.queued.clear();
    m.batches.clear();
    if (!m.ready) return;
    const int w = camera.screen_width, h = camera.screen_height;
    glViewport(0, 0, w, h);
    if (m.counting_only) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, 0, 0);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
    glClearColor(clear_r, clear_g, clear_b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(m.program);
    const float k = camera.pixels_per_unit();
    m.pixels_per_unit = k;
    const Vec2 origin = camera.centre();
    m.screen_world = {-origin.x / k, (origin.y - h) / k, (w - origin.x) / k, origin.y / k};
    glUniform2f(m.u_scale, w > 0 ? 2 * k / w : 0, h > 0 ? 2 * k / h : 0);
    // The world's origin sits in the middle of the safe area, not always of the screen.
    const Vec2 c = camera.centre();
    glUniform2f(m.u_offset, w > 0 ? 2 * c.x / w - 1 : 0, h > 0 ? 1 - 2 * c.y / h : 0);
    const GLint units[kTextureUnits] = {0, 1, 2, 3, 4, 5, 6, 7};
    glUniform1iv(m.u_textures, kTextureUnits, units);
    glActiveTexture(GL_TEXTURE0);
    glBindBuffer(GL_ARRAY_BUFFER, m.vertex_buffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.index_buffer);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(kPosition);
    glEnableVertexAttribArray(kUv);
    glEnableVertexAttribArray(kColor);
    glEnableVertexAttribArray(kUnit);
    glVertexAttribPointer(kPosition, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, x)));
    glVertexAttribPointer(kUv, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, u)));
    glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, r)));
    glVertexAttribPointer(kUnit, 1, GL_UNSIGNED_BYTE, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, unit)));
}

void Renderer::submit(const DrawQuad& quad) {
    Impl& m = *impl_;
    // A quad whose image never loaded has nothing to show (the load already said so).
    if (!m.ready || quad.texture == 0) return;
    if (m.queued.size() >= static_cast<std::size_t>(kMaxQuads)) m.flush();
    // A pixel's margin, so that quads that only touch never count as apart.
    const float margin = m.pixels_per_unit > 0 ? 1.0f / m.pixels_per_unit : 1.0f;
    Rect box{quad.corners[0].x, quad.corners[0].y, quad.corners[0].x, quad.corners[0].y};
    for (const Vec2& c : quad.corners) box = union_of(box, {c.x, c.y, c.x, c.y});
    box = {box.min_x - margin, box.min_y - margin, box.max_x + margin, box.max_y + margin};
    // What lies wholly off the screen (a board waiting above it, a button slid
    // out) or is wholly transparent changes no pixel: it neither draws nor
    // keeps other quads from joining a batch across it.
    const float a = std::clamp(quad.a, 0.0f, 1.0f);
    const std::uint8_t al = to_byte(a);
    if (al == 0 || !overlap(box, m.screen_world)) return;
    // The latest batch that holds this texture, or has a unit free for it,
    // that nothing drawn after it overlaps.
    std::size_t target = m.batches.size();
    for (std::size_t i = m.batches.size(), looked = 0; i-- > 0 && looked < kLookBack; ++looked) {
        const Batch& b = m.batches[i];
        if (b.unit_of(quad.texture) >= 0 || b.texture_count < kTextureUnits) {
            target = i;
            break;
        }
        if (overlap(b.bounds, box)) break;
    }
    if (target == m.batches.size()) m.batches.push_back({{}, 0, 0, 0, box});
    Batch& batch = m.batches[target];
    int unit = batch.unit_of(quad.texture);
    if (unit < 0) {
        unit = batch.texture_count++;
        batch.textures[unit] = quad.texture;
    }
    ++batch.quads;
    batch.bounds = union_of(batch.bounds, box);
    QueuedQuad& queued = m.queued.emplace_back();
    queued.batch = static_cast<std::uint32_t>(target);
    const std::uint8_t r = to_byte(quad.r * a), g = to_byte(quad.g * a), b = to_byte(quad.b * a);
    const float us[4] = {quad.u0, quad.u1, quad.u1, quad.u0};
    const float vs[4] = {quad.v1, quad.v1, quad.v0, quad.v0};  // corners go bottom-left, anticlockwise
    for (int c = 0; c < 4; ++c)
        queued.corners[c] = {quad.corners[c].x,
                             quad.corners[c].y,
                             us[c],
                             vs[c],
                             r,
                             g,
                             b,
                             al,
                             static_cast<std::uint8_t>(unit),
                             {}};
    if (m.statistics) {
        const float k = m.pixels_per_unit;
        m.pixels_drawn += clipped_area(quad.corners, m.screen_world) * k * k;
    }
}

void Renderer::set_statistics(bool on) {
    impl_->statistics = on;
}

double Renderer::pixels_drawn() const {
    return impl_->pixels_drawn;
}

void Renderer::end() {
    impl_->flush();
}

int Renderer::draw_calls() const {
    return impl_->draw_calls;
}

}  // namespace eng
