/*
 * Finds objects by name and changes the sprite, image view, text, touch box or button they carry,
 * while name_of turns an operation into its table name for timers, routines and tween follow-ups.
 */
#include "game/core/script.hpp"

namespace game {

void Script::alpha(std::string_view name, float a) {
    eng::SceneObject& o = obj(name);
    // Just the first part found changes, sprite before image view before text; an object with none
    // stays as it was, without an error.
    if (o.sprite)
        o.sprite->alpha = a;
    else if (o.image_view)
        o.image_view->alpha = a;
    else if (o.text)
        o.text->alpha = a;
}

void Script::order(std::string_view name, int sorting_order) {
    eng::SceneObject& o = obj(name);
    if (o.sprite)
        o.sprite->order = sorting_order;
    else if (o.image_view)
        o.image_view->order = sorting_order;
    else if (o.text)
        o.text->order = sorting_order;
}

void Script::touch_box(std::string_view name, float x, float y) {
    eng::SceneObject& o = obj(name);
    // An existing box is resized in place, not replaced.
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
