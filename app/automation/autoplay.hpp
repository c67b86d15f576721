// The game playing itself from the main menu to the end scene.
#pragma once

namespace app {

class App;
class ScenarioHost;

// Exit status: 0 when the end scene was reached.
int run_autoplay(App& app);
// The same over any host (benchmarks watch the frames); pictures: keep the
// walkthroughs' screenshot lines.
int run_autoplay(ScenarioHost& host, bool pictures);

}  // namespace app
