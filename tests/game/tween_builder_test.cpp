// The tween builder of the scripts requests its tween once, when the builder
// ends, and requests nothing when its statement is cut short by a follow-up
// missing from the operation table.
#include <gtest/gtest.h>

#include "game/core/script.hpp"
#include "harness.hpp"

namespace game::testing {
namespace {

class Requester final : public Script {
public:
    std::string_view type_name() const override { return "Requester"; }
    const eng::OperationTable& operations() const override {
        static const eng::OperationTable table = {
            eng::op("withFollowUp", &Requester::withFollowUp),
            eng::op("withMissingFollowUp", &Requester::withMissingFollowUp),
            eng::op("heldByName", &Requester::heldByName),
            eng::op("arrived", &Requester::arrived),
        };
        return table;
    }
    void withFollowUp() { move("carrier").x(3).time(0.5f).ease(Easing::Linear).then(&Requester::arrived); }
    // The follow-up is written before the time: what was set up to the cut is dropped too.
    void withMissingFollowUp() {
        move("carrier").x(3).then(&Requester::notInTheTable).time(0.5f).ease(Easing::Linear);
        after_the_cut = true;
    }
    // Held in a variable and finished by later statements: one request, at the end of the block.
    void heldByName() {
        {
            TweenBuilder t = move("carrier");
            t.x(3).time(0.5f).ease(Easing::Linear);
            t.then(&Requester::arrived);
            EXPECT_FALSE(world().tweens().running(obj("carrier"), eng::TweenKind::Move)) << "not yet";
        }
        EXPECT_TRUE(world().tweens().running(obj("carrier"), eng::TweenKind::Move));
    }
    void arrived() { ++arrivals; }
    void notInTheTable() {}

    int arrivals = 0;
    bool after_the_cut = false;
};

TEST(TweenBuilder, RequestsOnceAtTheEndAndNothingWhenItsFollowUpIsMissing) {
    struct Case {
        const char* operation;
        bool moves;  // the carrier reaches x 3
        int arrivals;
        int missing_lines;
    };
    const Case cases[] = {
        {"withFollowUp", true, 1, 0},
        {"heldByName", true, 1, 0},
        {"withMissingFollowUp", false, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        Harness h("effects.json");
        Requester& r = h.world->add<Requester>(h.obj("carrier"));
        const float start_x = h.obj("carrier").position.x;
        h.world->invoke(r, c.operation);
        h.wait(1);
        EXPECT_FALSE(r.after_the_cut) << "the operation ends at the missing follow-up";
        EXPECT_FLOAT_EQ(h.obj("carrier").position.x, c.moves ? 3.0f : start_x);
        EXPECT_EQ(r.arrivals, c.arrivals);
        EXPECT_EQ(h.log_count("missing object \"an operation missing from the table of Requester\""),
                  c.missing_lines);
        EXPECT_FALSE(h.world->tweens().running(h.obj("carrier"), eng::TweenKind::Move));
    }
}

}  // namespace
}  // namespace game::testing
