/*
 * Each pattern is a run of Script calls made in order, so a name missing from the scene ends the
 * calling operation with the earlier steps already done.
 */
#include "game/core/patterns.hpp"

namespace game {

void begin_message_dialogue(Script& s, const MessageDialogue& v) {
    s.move(v.board).y(v.in_y).time(v.in_time).ease(v.in_easing).then(v.on_arrival);
    s.move(v.board).y(v.out_y).time(v.out_time).delay(v.out_delay).ease(v.out_easing).then(v.on_exit);
}

void hide_next_button(Script& s, std::string_view button) {
    // Alpha 0 alone would leave the button enabled though unseen.
    s.disable(button);
    s.alpha(button, 0);
}

void hide_hints(Script& s, std::initializer_list<std::string_view> hints) {
    for (auto h : hints) s.hide(h);
}

void celebrate(Script& s, eng::OpRef show_next) {
    s.emit("stars1");
    s.emit("stars2");
    s.emit("stars");
    s.play("finalSound");
    if (show_next) s.call_after(show_next, 2);
}

void show_next_button(Script& s, std::string_view button) {
    s.enable(button);
    s.alpha(button, 1);
}

}  // namespace game
