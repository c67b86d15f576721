/*
 * Looks up what a script names, an object, its button or an operation, and throws
 * eng::MissingObject where the button or operation is absent.
 */
#include "game/core/script.hpp"

namespace game {

void Script::touch_box(std::string_view name, float x, float y) {
    eng::SceneObject& o = obj(name);
    // A box already there is resized in place, not replaced.
    if (!o.touch_box) o.touch_box = std::make_unique<eng::TouchBox>();
    o.touch_box->size = {x, y};
}

std::string_view Script::name_of(eng::OpRef operation) const {
    if (const eng::Operation* o = operation.find_in(operations())) return o->name;
    throw eng::MissingObject{"an operation missing from the table of " + std::string(type_name())};
}

eng::Button& Script::button(std::string_view name) {
    eng::SceneObject& o = obj(name);
    if (!o.button) throw eng::MissingObject{std::string(name) + " (button)"};
    return *o.button;
}

}  // namespace game
