/*
 * Checks the answers automation queries give about a world, and how those answers are compared and
 * printed. A fixture builds a headless world in code, and its helper passes a query text to
 * evaluate_query, which returns a value or leaves a reason in the error string. Most property
 * answers are then judged with the same comparison that scenario checks use, which forgives small
 * rounding in positions, while log, state and yes-or-no answers are compared exactly. The last two
 * tests need no world: they pin that comparison's tolerance and the printed form of values.
 */
#include "automation/query.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "engine/world.hpp"
#include "game/core/game_manager.hpp"

namespace app {
namespace {

// Has nothing but a type name, which is what car.has.Probe looks for; the car carries no Drag, so
// car.has.Drag answers false instead of failing.
class Probe final : public eng::Behaviour {
public:
    std::string_view type_name() const override { return "Probe"; }
};

// A small world built by hand: no scene file, no assets.
class QueryWorld : public ::testing::Test {
protected:
    // Gives each property at least one object that can answer it, with values that differ between
    // objects so that reading the wrong one shows up. The world's asset root does not exist, so
    // the images are bare records owned by the fixture and sprites point straight at them.
    QueryWorld() {
        platform::Config config;  // 1280 x 720
        std::string error;
        // The platform's message callback writes to log_, so log_ has to be constructed before
        // this call; its place ahead of platform_ in the member list ensures that.
        platform_ = platform::make_headless(
            config, [this](const std::string& l) { log_.write(l); }, error);
        log_.set_echo(false);
        world_ = std::make_unique<eng::World>(*platform_, log_, registry_, "/nonexistent");
        frame_image_.name = "frame2";
        panel_image_.name = "panel";

        auto& rig = world_->create("rig");
        rig.position = {1, 2, 0};
        // The scale is not 1, so a child's local and world positions differ and a mix-up between
        // wheel.x and wheel.localx is caught.
        rig.scale = {2, 2, 1};
        auto& wheel = world_->create("wheel", &rig);
        wheel.position = {0.5f, 0.25f, -1};
        world_->create("hub", &wheel);

        auto& car = world_->create("car");
        car.position = {-1, 0.5f, 4};
        car.rotation.z = 400;  // more than one turn, as stored
        car.scale = {1.5f, 0.5f, 1};
        car.sprite = std::make_unique<eng::Sprite>();
        car.sprite->image = &frame_image_;
        car.sprite->alpha = 0.25f;
        car.sprite->order = 7;
        car.button = std::make_unique<eng::Button>();
        car.button->enabled = false;
        world_->add<Probe>(car);

        auto& panel = world_->create("panel");
        panel.image_view = std::make_unique<eng::ImageView>();
        panel.image_view->image = &panel_image_;
        panel.image_view->alpha = 0.75f;
        panel.image_view->order = 120;

        auto& label = world_->create("label");
        label.text = std::make_unique<eng::TextLabel>();
        label.text->alpha = 0.5f;
        label.text->order = 3;

        world_->create("speaker").audio = std::make_unique<eng::AudioSource>();  // no sound: never plays
        auto& sparks = world_->create("sparks");
        sparks.particles = std::make_unique<eng::ParticleEmitter>();
        // Emitting without a single live particle counts as playing; embers below is the reverse
        // case, with a live particle but no emission, and counts as not playing.
        sparks.particles->emitting = true;
        auto& embers = world_->create("embers");  // done emitting, one particle still fading
        embers.particles = std::make_unique<eng::ParticleEmitter>();
        embers.particles->particles.push_back({});
        sparks.particles->settings.order = 55;
        auto& blinker = world_->create("blinker");
        blinker.sprite = std::make_unique<eng::Sprite>();
        blinker.animator = std::make_unique<eng::SpriteAnimator>();
        blinker.animator->playing = true;

        // Inactive objects can still be found by name: hidden.exists is true while hidden.active
        // is false.
        world_->create("hidden").active = false;
        world_->create("ghost.part").position = {3, 0, 0};
        // Has no component at all, so each query that needs one must give its own error.
        world_->create("bare");
    }

    // Clears the last error first, so that a message from an earlier question cannot satisfy a
    // later check. It passes no log mark, which is why newlog has no answer when asked through
    // here.
    std::optional<QueryValue> ask(std::string_view q, eng::Ticks origin = 0) {
        error_.clear();
        return evaluate_query(*world_, q, error_, origin);
    }

    // The order matters: members are destroyed in reverse, so the world goes before the platform
    // it was built on, and both go before the log and registry handed to them.
    eng::Log log_;
    eng::BehaviourRegistry registry_;
    std::unique_ptr<platform::Platform> platform_;
    std::unique_ptr<eng::World> world_;
    eng::ImageInfo frame_image_, panel_image_, board_image_, knob_image_;
    std::string error_;
};

TEST_F(QueryWorld, EveryPropertyReadsTheObject) {
    struct Case {
        std::string query;
        QueryValue want;
    };
    // For the screen cases, y is turned over about the middle row: the wheel at world (2, 2.5)
    // lands at x = 640 + 266.7 = 906.7 and y = 360 - 333.3 = 26.7.
    const Case cases[] = {
        {"car.exists", true},
        {"nobody.exists", false},
        {"hidden.exists", true},
        {"car.active", true},
        {"hidden.active", false},
        {"wheel.x", 2.0},  // rig (1, 2) scaled 2: local (0.5, 0.25) is (2, 2.5) in the world
        {"wheel.y", 2.5},
        {"wheel.z", -1.0},
        {"wheel.localx", 0.5},
        {"wheel.localy", 0.25},
        {"car.z", 4.0},
        {"car.scalex", 1.5},
        {"car.scaley", 0.5},
        {"car.rotation", 400.0},
        {"car.alpha", 0.25},
        {"panel.alpha", 0.75},
        {"label.alpha", 0.5},
        {"car.enabled", false},
        {"car.image", std::string("frame2")},
        {"panel.image", std::string("panel")},
        {"car.order", 7.0},
        {"panel.order", 120.0},
        {"label.order", 3.0},
        {"sparks.order", 55.0},
        {"wheel.parent", std::string("rig")},
        {"rig.parent", std::string()},
        {"rig.children", 1.0},
        {"wheel.children", 1.0},
        {"hub.children", 0.0},
        {"speaker.playing", false},
        {"sparks.playing", true},
        {"embers.playing", false},
        {"blinker.playing", true},
        {"car.has.Probe", true},
        {"car.has.Drag", false},
        {"wheel.screenx", 640 + 2 * 720 / 5.4},  // 133.3 pixels per unit on 1280 x 720
        {"wheel.screeny", 360 - 2.5 * 720 / 5.4},
        {"ghost.part.x", 3.0},  // a name with a dot in it
        {"scene", -1.0},        // nothing loaded yet
        {"time", 0.0},
    };
    for (const Case& c : cases) {
        auto got = ask(c.query);
        // A fatal check, because the next line dereferences the answer.
        ASSERT_TRUE(got) << c.query << ": " << error_;
        EXPECT_TRUE(holds(*got, CompareOp::Equal, c.want))
            << c.query << ": got " << format_value(*got) << ", wanted " << format_value(c.want);
    }
}

// Every one of these must return no value and leave a message. The message is searched for the
// expected part, so wording around it may change without failing the test.
TEST_F(QueryWorld, AQuestionWithoutAnAnswerSaysWhy) {
    struct Case {
        std::string query;
        std::string error;
    };
    const Case cases[] = {
        {"nobody.x", "no object \"nobody\""},
        {"nobody.has.Probe", "no object \"nobody\""},
        {"bare.alpha", "\"bare\" has no sprite, image view or text label"},
        {"bare.enabled", "\"bare\" has no button"},
        {"bare.image", "\"bare\" has no sprite or image view"},
        {"bare.order", "\"bare\" has no sprite"},
        {"bare.playing", "\"bare\" has no audio source, particle emitter or sprite animator"},
        {"car.colour", "unknown property \"colour\""},
        {"car", "unknown query \"car\""},
        {"state.no_such_field", "unknown state field \"no_such_field\""},
        {"newlog", "newlog is known only while a scenario runs"},  // no mark given
        {"gate.prompt", "the grown-ups' question is not up"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(ask(c.query)) << c.query;
        EXPECT_NE(error_.find(c.error), std::string::npos) << c.query << ": got \"" << error_ << "\"";
    }
}

// A board of 2 x 1 units at (1, 0.5) with a knob beside it and two children
// that do not show; the knob's image paints only its upper right quarter.
TEST_F(QueryWorld, ScreenBoundsHoldWhatTheObjectAndItsShownChildrenPaint) {
    // Keeps the address of the image, so only images that stay in place for the whole test may be
    // passed; here they are fixture members.
    auto sprite = [](eng::SceneObject& o, const eng::ImageInfo& image, float alpha) {
        o.sprite = std::make_unique<eng::Sprite>();
        o.sprite->image = &image;
        o.sprite->alpha = alpha;
    };
    board_image_.width = knob_image_.width = 2;
    board_image_.height = knob_image_.height = 1;
    // Rectangles run left, bottom, right, top in units about the object's position. The board at
    // (1, 0.5) thus paints x 0 to 2 and y 0 to 1.
    board_image_.opaque = {-1, -0.5f, 1, 0.5f};
    knob_image_.opaque = {0, 0, 1, 0.5f};
    auto& board = world_->create("board");
    board.position = {1, 0.5f, 0};
    sprite(board, board_image_, 1);
    auto& knob = world_->create("knob", &board);
    // The position is relative to the board: (1, 0.5) + (2, 1) = (3, 1.5), from which the painted
    // quarter reaches to (4, 2).
    knob.position = {2, 1, 0};  // paints (3..4, 1.5..2) beside the board's (0..2, 0..1)
    sprite(knob, knob_image_, 1);
    auto& faded = world_->create("faded", &board);
    // Its left edge is at 1 - 6 - 1 = -6. If a fully transparent child counted, board.screenleft
    // would be 640 - 800 = -160 instead of 640.
    faded.position = {-6, 0, 0};
    sprite(faded, board_image_, 0);
    auto& off = world_->create("off", &board);
    // Its bottom edge is at 0.5 - 6 - 0.5 = -6, so counting an inactive child would push
    // board.screenbottom from 360 down to 1160.
    off.position = {0, -6, 0};
    off.active = false;
    sprite(off, board_image_, 1);
    const double k = 720 / 5.4;  // pixels per unit on 1280 x 720
    struct Case {
        std::string query;
        double want;
    };
    const Case cases[] = {
        {"board.screenleft", 640 + 0 * k},
        {"board.screenright", 640 + 4 * k},
        {"board.screentop", 360 - 2 * k},
        {"board.screenbottom", 360 - 0 * k},
        {"knob.screenleft", 640 + 3 * k},
        {"knob.screenbottom", 360 - 1.5 * k},
        {"knob.screentop", 360 - 2 * k},
        {"faded.screenleft", 640 - 6 * k},  // asked itself, a hidden object still tells where it is
        {"bannerbottom", 0},
    };
    for (const Case& c : cases) {
        auto got = ask(c.query);
        ASSERT_TRUE(got) << c.query << ": " << error_;
        EXPECT_TRUE(holds(*got, CompareOp::Equal, c.want))
            << c.query << ": got " << format_value(*got) << ", wanted " << c.want;
    }
    // An object without anything to draw has no bounds, and that is an error, not a zero-sized
    // box.
    EXPECT_FALSE(ask("bare.screentop"));
    EXPECT_NE(error_.find("\"bare\" draws nothing"), std::string::npos) << error_;

    // Under a band of 90 pixels the view is 630 pixels high and starts lower.
    world_->camera().band = 90;
    // The same 5.4 units now share 630 pixels, 116.7 each, and the view's middle row is 90 + 315 =
    // 405. The board's top at y = 2 therefore moves from 93.3 to 405 - 233.3 = 171.7.
    const double k2 = 630 / 5.4;
    EXPECT_TRUE(holds(*ask("bannerbottom"), CompareOp::Equal, 90.0));
    EXPECT_TRUE(holds(*ask("board.screentop"), CompareOp::Equal, 90 + 315 - 2 * k2));
}

// Twelve fixed frames of 1/60 s make 0.2; with frame 6 as the origin, six frames or 0.1 s remain.
TEST_F(QueryWorld, TimeCountsFromTheOriginGiven) {
    for (int frame = 1; frame <= 12; ++frame) world_->frame(eng::fixed_frame_time(frame), {});
    EXPECT_TRUE(holds(*ask("time"), CompareOp::Equal, 0.2));
    EXPECT_TRUE(holds(*ask("time", eng::fixed_frame_time(6)), CompareOp::Equal, 0.1));
}

// The mark is a count of lines written, so mark + 1 skips exactly the first new line. Several
// lines come back joined by a bar, and none gives an empty text, not an error. evaluate_query is
// called directly here because the mark is its last argument.
TEST_F(QueryWorld, NewlogIsTheLinesAfterTheMarkAndGateIsFalseWithoutAQuestion) {
    std::uint64_t mark = log_.written();
    std::string error;
    EXPECT_EQ(evaluate_query(*world_, "newlog", error, 0, mark), QueryValue(std::string()));
    log_.write("one");
    log_.write("two");
    EXPECT_EQ(evaluate_query(*world_, "newlog", error, 0, mark), QueryValue(std::string("one | two")));
    EXPECT_EQ(evaluate_query(*world_, "newlog", error, 0, mark + 1), QueryValue(std::string("two")));
    EXPECT_EQ(ask("gate"), QueryValue(false)) << "a world without the game's question";
}

// The fields are set through GameManager::Instance(), not through the fixture's world, so the
// values outlive this fixture. A whole number comes back as a floating-point value, hence 4.0 in
// an exact comparison.
TEST_F(QueryWorld, StateFieldsReadTheGameStateRecord) {
    auto* gm = game::GameManager::Instance();
    gm->i_SelectedCar = 4;
    gm->s_DialogObjectName = "exitDialog";
    gm->b_BtnEnabled = true;
    EXPECT_EQ(*ask("state.i_SelectedCar"), QueryValue(4.0));
    EXPECT_EQ(*ask("state.s_DialogObjectName"), QueryValue(std::string("exitDialog")));
    EXPECT_EQ(*ask("state.b_BtnEnabled"), QueryValue(true));
}

// The frame after destroy is needed, since removal is complete only at its end. The parent must
// lose the child too: wheel.children goes from 1 to 0.
TEST_F(QueryWorld, ADestroyedObjectIsGoneAtTheEndOfTheFrame) {
    world_->destroy(*world_->find("hub"));
    world_->frame(eng::fixed_frame_time(1), {});
    EXPECT_EQ(*ask("hub.exists"), QueryValue(false));
    EXPECT_EQ(*ask("wheel.children"), QueryValue(0.0));
}

// The cases place the tolerance between 0.0009, still equal, and 0.002, no longer equal. NotEqual
// is the exact opposite of Equal, also within the tolerance and across kinds, while an ordering
// between a text and a number does not hold.
TEST(QueryCompare, NumbersAllowATolerance) {
    struct Case {
        QueryValue got;
        CompareOp op;
        QueryValue want;
        bool holds;
    };
    const Case cases[] = {
        {1.0005, CompareOp::Equal, 1.0, true},
        {0.9991, CompareOp::Equal, 1.0, true},
        {1.002, CompareOp::Equal, 1.0, false},
        {1.002, CompareOp::NotEqual, 1.0, true},
        {1.0005, CompareOp::NotEqual, 1.0, false},
        {1.0, CompareOp::Less, 2.0, true},
        {2.0, CompareOp::Less, 2.0, false},
        {2.0, CompareOp::LessEqual, 2.0, true},
        {3.0, CompareOp::Greater, 2.0, true},
        {2.0, CompareOp::GreaterEqual, 2.0, true},
        {1.0, CompareOp::GreaterEqual, 2.0, false},
        {true, CompareOp::Equal, true, true},
        {true, CompareOp::Equal, false, false},
        {false, CompareOp::NotEqual, true, true},
        {std::string("a"), CompareOp::Equal, std::string("a"), true},
        {std::string("a"), CompareOp::Equal, std::string("A"), false},
        {std::string("a"), CompareOp::NotEqual, std::string("b"), true},
        // Values of different kinds are never equal.
        {1.0, CompareOp::Equal, true, false},
        {1.0, CompareOp::NotEqual, true, true},
        {std::string("1"), CompareOp::Equal, 1.0, false},
        {std::string("1"), CompareOp::Less, 2.0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(holds(c.got, c.op, c.want), c.holds)
            << format_value(c.got) << " " << op_text(c.op) << " " << format_value(c.want);
}

// Printed values should be usable in a scenario line as they are: no minus on zero, no digits left
// over from widening a float (-0.2f is not exactly -0.2 as a double), and text in quotes with its
// inner quotes escaped.
TEST(QueryCompare, ValuesPrintAsAScenarioWritesThem) {
    EXPECT_EQ(format_value(0.5), "0.5");
    EXPECT_EQ(format_value(-0.0), "0");
    EXPECT_EQ(format_value(static_cast<double>(-0.2f)), "-0.2");
    EXPECT_EQ(format_value(450.0), "450");
    EXPECT_EQ(format_value(true), "true");
    EXPECT_EQ(format_value(std::string("say \"hi\"")), "\"say \\\"hi\\\"\"");
}

}  // namespace
}  // namespace app
