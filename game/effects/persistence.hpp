// Behaviours that keep their object alive across scene loads.
#pragma once

#include "game/core/script.hpp"

namespace game {

// The first of a kind loaded stays and persists for the whole run; a later
// copy, loaded with a later visit to its scene, destroys itself at once. True
// for the one that stays. instance is the kind's class-wide reference.
template <class Kind>
bool keep_first_persistent(Kind*& instance, Kind& self) {
    if (instance && instance != &self && !instance->object().destroy_pending()) {
        self.world().destroy(self.object());
        return false;
    }
    instance = &self;
    self.world().make_persistent(self.object());
    return true;
}

// Keeps exactly one background-music object for the whole run: the first one
// loaded stays, every later copy destroys itself before it makes a sound.
class BgSoundController final : public Script {
public:
    static BgSoundController* instance;
    // The surviving controller, or none before the first music object loaded.
    static BgSoundController* Instance() { return instance; }
    ~BgSoundController() override;
    std::string_view type_name() const override { return "BgSoundController"; }
    void on_load() override;
};

// Keeps its carrier; each load of its scene adds one more, as nothing looks for
// an earlier copy.
class destroy_dont final : public Script {
public:
    std::string_view type_name() const override { return "destroy_dont"; }
    void start() override { world().make_persistent(self()); }
};

// Sits in scene content beside the others; ignores every contact.
class CollisionScript final : public Script {
public:
    bool isGerm1Remove = false, isGerm2Remove = false, isGerm3Remove = false, isGerm4Remove = false,
         isGerm5Remove = false;
    std::string_view type_name() const override { return "CollisionScript"; }
};

}  // namespace game
