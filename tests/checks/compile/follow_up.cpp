// Built by the compile checks with FOLLOW_UP set to an operation's member name:
// a misspelt one must not build, the real one must.
#include "game/scenes/lift/lift_car.hpp"

namespace game {

class FollowUpCheck : public Script {
public:
    std::string_view type_name() const override { return "FollowUpCheck"; }
    void request(LiftCar& lift) {
        move("truck").x(1.548f).time(4).then(&LiftCar::FOLLOW_UP);
        lift.call_after(&LiftCar::FOLLOW_UP, 2);
    }
};

}  // namespace game
