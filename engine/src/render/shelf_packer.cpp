// The text page's shelves: a text goes on the shelf nearest its height that has room, or opens a new one.
#include "render_internal.hpp"

namespace eng::render {

bool ShelfPacker::place(int w, int h, int& x, int& y) {
    const int bw = w + 2, bh = h + 2;  // with the border
    if (w <= 0 || h <= 0 || bw > width_ || bh > height_) return false;
    // A shelf of about its height (one line of text goes with one line, not with three).
    Shelf* best = nullptr;
    for (Shelf& s : shelves_)
        if (bh <= s.height && bh * 4 >= s.height * 3 && s.used + bw <= width_ &&
            (!best || s.height < best->height))
            best = &s;
    if (!best) {
        const int top = shelves_.empty() ? 0 : shelves_.back().y + shelves_.back().height;
        if (top + bh > height_) return false;
        best = &shelves_.emplace_back(Shelf{top, bh, 0});
    }
    x = best->used + 1;
    y = best->y + 1;
    best->used += bw;
    return true;
}

}  // namespace eng::render
