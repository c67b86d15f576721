#include "automation/autoplay.hpp"

#include <iostream>

#include "app.hpp"

namespace app {

int run_autoplay(App& app) {
    // Filled in once the game's scenes can be played through.
    (void)app;
    std::cout << "autoplay: no scenes to play yet" << std::endl;
    return 0;
}

}  // namespace app
