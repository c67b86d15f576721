// The game playing itself from the main menu to the end scene.
#pragma once

namespace app {

class App;

// Exit status: 0 when the end scene was reached.
int run_autoplay(App& app);

}  // namespace app
