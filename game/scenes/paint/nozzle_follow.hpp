// Keeps a paint emitter at the spray gun's nozzle while it sprays, so that the
// paint comes out where the gun is when the child moves it up or down. The
// emitters are not the gun's children: the charging half destroys the gun,
// and a paint still due to finish stops its emitter after that.
#pragma once

#include <cstdint>

#include "game/core/script.hpp"

namespace game {

class NozzleFollow final : public Script {
public:
    static constexpr std::string_view kNozzle = "paintNozzle";  // a point on the gun, its child

    std::string_view type_name() const override { return "NozzleFollow"; }
    void start() override;
    void update() override;

private:
    std::uint64_t nozzle_ = 0;  // by id: once the gun is gone the emitter stays where it was
};

}  // namespace game
