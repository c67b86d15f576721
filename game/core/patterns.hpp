// The patterns every scene script repeats, each scene giving its own values.
#pragma once

#include <initializer_list>
#include <string_view>

#include "game/core/script.hpp"

namespace game {

// The message board slides in, the message sound plays when it arrives, and
// it slides out again after a delay. Both requests are made at the same moment:
// the way out waits for its delay without disturbing the way in.
struct MessageDialogue {
    std::string_view board = "msgDialouge";
    float in_y;
    float in_time;
    Easing in_easing;
    eng::OpRef on_arrival;
    float out_y;
    float out_time;
    float out_delay;
    Easing out_easing;
    eng::OpRef on_exit;
};
void begin_message_dialogue(Script& script, const MessageDialogue& values);

// Disables the next button and makes it invisible; hides the hint indicators.
void hide_next_button(Script& script, std::string_view button = "nextButton");
void hide_hints(Script& script, std::initializer_list<std::string_view> hints);

// Stars and the celebration sound; with show_next, a Timed call of that
// operation 2 s later.
void celebrate(Script& script, eng::OpRef show_next = {});

// Enables the next button and makes it visible.
void show_next_button(Script& script, std::string_view button = "nextButton");

}  // namespace game
