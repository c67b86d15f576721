// What the application needs to know of the game: the behaviour types scene
// content may name, and the scene table.
#pragma once

namespace eng {
class BehaviourRegistry;
class World;
}  // namespace eng

namespace game {

// Registers every scene script, effect and helper behaviour by its type name.
void install(eng::BehaviourRegistry& registry);
// Gives the world the content file of each scene index that exists.
void configure(eng::World& world);

}  // namespace game
