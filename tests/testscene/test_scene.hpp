// The engine's test scene: a small scene that uses every kind of component and
// the engine's timing tools, so that scenarios and picture tests can drive the
// whole engine without the game. Scene 0 is test.json, scene 1 test_second.json.
#pragma once

namespace eng {
class BehaviourRegistry;
class World;
}  // namespace eng

namespace testscene {

// Registers TestScene, SecondScene and TestDrag.
void install(eng::BehaviourRegistry& registry);
// Gives the world the test scene files (scene 0 and scene 1).
void configure(eng::World& world);

}  // namespace testscene
