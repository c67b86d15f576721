// The repair scene's script: its set-up, the task chain and every timeline,
// with the tool drags' calls made directly (the drags have tests of their own;
// the scenario plays the scene through them).
#include <gtest/gtest.h>

#include <string>

#include "game/core/game_manager.hpp"
#include "game/scenes/repair/repair_car.hpp"
#include "harness.hpp"

namespace game::testing {
namespace {

// Tolerance for positions that are the end of a movement. Angles and fading steps use their own,
// given at the check.
constexpr float kEps = 1e-4f;

// A Harness on the repair scene with short readers for the state the tests look at. Each reader
// looks its object up by name at the call, so it shows the current frame and nothing is kept
// across a removal.
struct Repair : Harness {
    Repair() : Harness(2) {}
    // An operation of RepairCar as the drags and tween completions call it: by name.
    void call(const std::string& operation) { ASSERT_TRUE(world->invoke(script(), operation)) << operation; }
    RepairCar& script() { return *obj("RepairCar").get<RepairCar>(); }
    GameManager& gm() { return *GameManager::Instance(); }
    float alpha(const std::string& name) { return obj(name).sprite->alpha; }
    // A behaviour already marked for removal counts as absent, even while the object still lists
    // it.
    bool has(const std::string& object, const char* behaviour) {
        eng::Behaviour* b = obj(object).behaviour_named(behaviour);
        return b && !b->removal_pending();
    }
    // Counts by name instead of fetching the object, so it can be asked about something that has
    // been destroyed.
    bool gone(const std::string& name) { return count_named(name) == 0; }
    bool enabled(const std::string& name) { return obj(name).button->enabled; }
    // World coordinates, which differ from an object's own position field as soon as it hangs
    // under a moved or scaled parent.
    float x(const std::string& name) { return obj(name).world_position().x; }
    float y(const std::string& name) { return obj(name).world_position().y; }
    bool emitting(const std::string& name) { return obj(name).particles->emitting; }
    bool animating(const std::string& name) { return obj(name).animator->playing; }
};

// --- set-up --------------------------------------------------------------------

TEST(RepairCar, StartGivesEveryLatchItsStartValueWhateverCameBefore) {
    // Each latch gets the opposite of its start value before the scene is built. A start that
    // skipped one of them would leave the wrong value standing and fail here.
    GameManager& gm = *GameManager::Instance();
    gm.mud1 = gm.mud2 = gm.mud3 = gm.mud4 = gm.whitener1 = gm.whitener2 = gm.stain1 = gm.stain2 = true;
    gm.nails = false;
    gm.nails2 = gm.nail1 = gm.nail2 = gm.nail3 = gm.nail4 = true;
    // 2 is the highest value either count reaches in the nail cycle, so this is the state a
    // finished earlier visit leaves behind.
    gm.nail_1 = 2;
    gm.nail_2 = 2;
    gm.pipeCheck2 = false;
    // Must come after the assignments above: building it loads the scene, and that is when the
    // script sets its start values.
    Repair h;
    EXPECT_FALSE(gm.mud1 || gm.mud2 || gm.mud3 || gm.mud4 || gm.whitener1 || gm.whitener2 || gm.stain1 ||
                 gm.stain2);
    EXPECT_TRUE(gm.nails);
    EXPECT_FALSE(gm.nails2 || gm.nail1 || gm.nail2 || gm.nail3 || gm.nail4);
    EXPECT_EQ(gm.nail_1, 0);
    EXPECT_EQ(gm.nail_2, 0);
    EXPECT_TRUE(gm.pipeCheck2);
    EXPECT_FALSE(h.world->multi_touch());
}

TEST(RepairCar, StartHidesHintsMetersAndDisablesEveryButton) {
    Repair h;
    for (const char* hint :
         {"indication1", "indication2", "indication3", "indication4", "indication5", "indication6",
          "indication7", "indication8", "indication9", "indication10", "indication11", "indication12",
          "indWeld1", "indWeld2", "indWeld3", "ind_sizor", "ind_sizor2"})
        EXPECT_EQ(h.alpha(hint), 0) << hint;
    for (const char* button : {"btnMachine", "handle", "handle2", "pumpLiver", "nextButton"})
        EXPECT_FALSE(h.enabled(button)) << button;
    EXPECT_EQ(h.alpha("nextButton"), 0);
    // The meters are hidden by scale and not by alpha, and the pump later brings them back by
    // setting the scale to 1.
    for (const char* meter : {"airMeter", "airMeter2"}) {
        EXPECT_EQ(h.obj(meter).scale.x, 0) << meter;
        EXPECT_EQ(h.obj(meter).scale.y, 0) << meter;
    }
}

// The fading timelines count their steps down from 1, so a mark that began paler would be gone too
// early and shift everything after it.
TEST(RepairCar, DirtDamageAndDentsStartFullyOpaque) {
    Repair h;
    for (const char* mark :
         {"mudCar1", "mudCar2", "mud1", "mud2", "mud3", "mud4", "mud5", "whitener1", "whitener2", "stain1",
          "stain2", "damage1", "damage2", "damage3", "dent1", "dent2", "dent3"})
        EXPECT_EQ(h.alpha(mark), 1) << mark;
}

// Guards the layout the drags rely on. A tool parked inside one of its own areas could count as a
// hit without being moved there, and an area that covers the centre of another could take its hit.
TEST(RepairCar, EveryTargetAreaIsCentredOnItsPositionAndTheToolsRestOutside) {
    Repair h;
    struct Tool {
        const char* name;
        std::vector<const char*> areas;
        std::vector<eng::Vec2> rests;  // the start and every place the script parks it
    };
    // Each tool lists its own areas only. The first resting place takes its height from the loaded
    // scene. The scissors have three more, the places where the script puts them during the nail
    // cycle.
    const Tool tools[] = {
        {"sponch", {"rectMud1", "rectMud2", "rectMud3", "rectMud4"}, {{2.952633f, h.y("sponch")}}},
        {"brush", {"rectWhitener1", "rectWhitener2"}, {{3.631211f, h.y("brush")}}},
        {"sprayBottle", {"rectStain1", "rectStain2"}, {{4.14f, h.y("sprayBottle")}}},
        {"sizor",
         {"rect_sizor", "rect_sizor2", "rect_plate"},
         {{3.47f, h.y("sizor")}, {2.651519f, -1.999143f}, {-2.689607f, -2.123884f}, {3.632142f, 0.3624254f}}},
    };
    auto inside = [](const eng::Rect& r, eng::Vec2 p) { return r.contains_strictly(p.x, p.y); };
    for (const Tool& tool : tools) {
        for (const char* area : tool.areas) {
            eng::Rect r;
            // The rectangle is filled by this call, so the test has to stop here if it fails
            // instead of measuring a rectangle without values.
            ASSERT_TRUE(h.obj(area).drawn_bounds(r)) << area;
            EXPECT_NEAR((r.min_x + r.max_x) / 2, h.x(area), kEps) << area;
            EXPECT_NEAR((r.min_y + r.max_y) / 2, h.y(area), kEps) << area;
            for (eng::Vec2 rest : tool.rests)
                EXPECT_FALSE(inside(r, rest)) << tool.name << " rests inside " << area;
            // Areas are compared within one tool only, since areas of different tools may overlap
            // without harm to this check.
            for (const char* other : tool.areas)
                if (other != area)
                    EXPECT_FALSE(inside(r, {h.x(other), h.y(other)})) << other << " in " << area;
        }
    }
}

// --- opening and washing ---------------------------------------------------------

TEST(RepairCar, MessageBoardThenThePipeSlidesInAndBecomesDraggable) {
    Repair h;
    h.wait(2);
    EXPECT_NEAR(h.y("msgDialouge"), 0.4f, kEps);
    EXPECT_TRUE(h.playing("msgSound1"));
    h.wait(3);  // 5 s: the board has left
    EXPECT_NEAR(h.y("msgDialouge"), -4.5f, kEps);
    // One frame past 5 s is enough to see that the slide has begun, because the pipe has left its
    // starting x of -11.2.
    h.frames(1);
    EXPECT_GT(h.x("pipe"), -11.2f) << "the pipe starts to slide in when the board has left";
    EXPECT_FALSE(h.has("pipe", "Drag1"));
    // 1 + 58 frames bring the slide to its last frame but one, and the next frame completes the 60
    // that make one second.
    h.frames(58);
    EXPECT_FALSE(h.has("pipe", "Drag1")) << "a press while it still slides does nothing";
    h.frames(1);  // 6 s
    EXPECT_NEAR(h.x("pipe"), -2.18f, kEps);
    EXPECT_TRUE(h.has("pipe", "Drag1"));
    EXPECT_TRUE(h.has("pipe", "ScaleBtnEffect"));
}

TEST(RepairCar, WashingTimelineFromTheWaterPipe) {
    Repair h;
    h.wait(6);
    h.call("waterPipe");  // T
    EXPECT_TRUE(h.emitting("waterParticles"));
    EXPECT_TRUE(h.playing("waterSound"));
    // 239 frames and then one more reach T+4, where both the water and its sound stop. The pipe
    // itself stays for another second.
    h.frames(4 * 60 - 1);
    EXPECT_TRUE(h.playing("waterSound"));
    h.frames(1);  // T+4
    EXPECT_FALSE(h.emitting("waterParticles"));
    EXPECT_FALSE(h.playing("waterSound"));
    h.frames(59);
    EXPECT_FALSE(h.gone("pipe"));
    h.frames(1);  // T+5
    EXPECT_TRUE(h.gone("pipe"));
    // Read after the pipe has gone, so that the check at T+6 proves a full second of standing
    // still before the sponge starts its own one-second slide.
    float parked = h.x("sponch");
    h.frames(60);  // T+6
    EXPECT_NEAR(h.x("sponch"), parked, kEps);
    h.frames(59);
    EXPECT_FALSE(h.gm().mud1);
    EXPECT_EQ(h.alpha("indication1"), 0);
    h.frames(1);  // T+7
    EXPECT_NEAR(h.x("sponch"), 2.952633f, kEps);
    // The latch, the hint and the drag all come on the frame of arrival, so the sponge cannot be
    // used while it is still sliding in.
    EXPECT_TRUE(h.gm().mud1);
    EXPECT_EQ(h.alpha("indication1"), 1);
    EXPECT_TRUE(h.has("sponch", "Drag"));
    EXPECT_TRUE(h.has("sponch", "ScaleBtnEffect"));
}

TEST(RepairCar, EachMudAreaArmsTheNextAndPointsAtIt) {
    Repair h;
    // The operation and the flag share their names but not their meaning: the operation for area 1
    // sets the flag that arms area 2, and so on.
    struct Row {
        const char* operation;
        bool GameManager::*armed;
        const char* hint;
    };
    for (const Row& row :
         {Row{"mud1", &GameManager::mud2, "indication2"}, Row{"mud2", &GameManager::mud3, "indication3"},
          Row{"mud3", &GameManager::mud4, "indication4"}}) {
        h.call(row.operation);
        EXPECT_TRUE(h.gm().*row.armed) << row.operation;
        EXPECT_EQ(h.alpha(row.hint), 1) << row.operation;
    }
}

TEST(RepairCar, FourthMudAreaCelebratesAndTheBrushTakesOver) {
    Repair h;
    // Runs the real opening and washing first, so the sponge is in place with its drag. Otherwise
    // there would be no drag whose removal could be seen.
    h.wait(6);
    h.call("waterPipe");
    h.wait(7);
    h.call("mud4");  // T
    EXPECT_TRUE(h.obj("stars").particles->playing());
    EXPECT_TRUE(h.playing("finalSound"));
    h.frame();
    EXPECT_FALSE(h.has("sponch", "Drag"));
    EXPECT_TRUE(h.has("sponch", "ScaleBtnEffect")) << "a finished tool keeps its pulse";
    EXPECT_TRUE(h.gone("rectMud2"));
    // 1 + 58 frames make 59, the last frame before the sponge is out. The bound is loose because
    // the pulse keeps changing the scale.
    h.frames(58);
    EXPECT_GT(h.obj("sponch").scale.x, 0.5f);
    h.frame();  // T+1
    EXPECT_NEAR(h.x("sponch"), 5.97f, kEps);
    EXPECT_EQ(h.obj("sponch").scale.x, 0) << "out of sight once it has left";
    // The pulse is still attached and works on the scale, so half a second more shows that it
    // leaves the zero alone.
    h.frames(30);
    EXPECT_EQ(h.obj("sponch").scale.x, 0) << "and its pulse does not bring it back";
    float parked = h.x("brush");
    // Frame 120 after T. The brush must still be parked here, since its slide fills the second
    // between T+2 and T+3.
    h.frames(30);  // T+2
    EXPECT_NEAR(h.x("brush"), parked, kEps);
    h.frames(59);
    EXPECT_FALSE(h.gm().whitener1);
    h.frames(1);  // T+3
    EXPECT_NEAR(h.x("brush"), 3.631211f, kEps);
    EXPECT_TRUE(h.gm().whitener1);
    EXPECT_TRUE(h.has("brush", "Drag"));
}

TEST(RepairCar, WhitenerOneMayRepeatAndWhitenerTwoBringsTheMachine) {
    Repair h;
    // The second round repeats the call with everything already set and must end in the same state
    // as the first.
    for (int i = 0; i < 2; ++i) {
        h.call("whitener1");
        EXPECT_TRUE(h.gm().whitener2);
        EXPECT_EQ(h.alpha("indication6"), 1);
    }
    // The parked height is needed at T+1, when the brush has just left and the machine must not
    // have moved yet.
    float machine_y = h.y("machine");
    h.call("whitener2");  // T
    EXPECT_TRUE(h.enabled("btnMachine")) << "enabled before the machine has arrived";
    EXPECT_EQ(h.alpha("indication7"), 1);
    EXPECT_TRUE(h.playing("finalSound"));
    h.frames(60);  // T+1: the brush is out, the machine starts
    EXPECT_NEAR(h.x("brush"), 5.97f, kEps);
    EXPECT_NEAR(h.y("machine"), machine_y, kEps);
    h.frames(60);  // T+2
    EXPECT_NEAR(h.y("machine"), -2.609998f, kEps);
}

// --- the repair machine -------------------------------------------------------------

struct AtMachine : Repair {
    // Starts the repair at its second task by calling the end of the first directly. After 2 s the
    // machine has arrived and its button works.
    AtMachine() {
        call("whitener2");
        wait(2);
    }
    void press(const char* button) { tap(button); }  // the release frame is T
};

TEST(RepairCar, EachDamagedSpotFadesInFortySixStepsAndTheButtonComesBack) {
    AtMachine h;
    // The coordinates are where the machine stands after the mark has faded, which is its place
    // for the next spot and not the place of this mark.
    struct Spot {
        const char* mark;
        float x, y;
    };
    for (const Spot& spot : {Spot{"damage1", 0.394968f, -2.044926f}, Spot{"damage2", 2.064501f, -1.86513f}}) {
        h.press("btnMachine");  // the press lands on the frame of the finger-up: T
        EXPECT_FALSE(h.enabled("btnMachine"));
        EXPECT_EQ(h.alpha("indication7"), 0);
        EXPECT_TRUE(h.playing("machineSound"));
        // A step takes 6 frames and 0.02 of the alpha, so the first one leaves 0.98.
        h.frames(6);  // T+0.1: the first of 46 steps
        EXPECT_NEAR(h.alpha(spot.mark), 0.98f, 1e-5) << spot.mark;
        // Up to one frame before T+4.6. The 45 steps done so far leave about 0.1, and the 46th
        // clears the mark to exactly 0 instead of leaving 0.08.
        h.frames(45 * 6 - 1);
        EXPECT_GT(h.alpha(spot.mark), 0.1f) << spot.mark;
        EXPECT_TRUE(h.playing("machineSound"));
        EXPECT_NE(h.obj("machine").scale.x, 1.0f) << "still shaking";
        h.frames(1);  // T+4.6
        EXPECT_EQ(h.alpha(spot.mark), 0) << spot.mark;
        EXPECT_FALSE(h.playing("machineSound"));
        h.frames(1);
        EXPECT_EQ(h.obj("machine").scale.x, 1.0f) << "the shake stops where it began";
        // 276 + 1 + 88 is frame 365, and the next one, 366, is T+6.1. The 1.5 s since the mark
        // vanished are a pause of 0.5 s and a move of one second.
        h.frames(88);  // T+6.1 - 1 frame
        EXPECT_FALSE(h.enabled("btnMachine"));
        h.frames(1);
        EXPECT_NEAR(h.x("machine"), spot.x, kEps);
        EXPECT_NEAR(h.y("machine"), spot.y, kEps);
        EXPECT_TRUE(h.enabled("btnMachine"));
        EXPECT_EQ(h.alpha("indication7"), 1);
    }
    h.press("btnMachine");  // the third spot
    // 7.1 s are 426 frames, so this stops at 425. The last spot takes one second longer than the
    // others, because the machine leaves and the welding machine comes in.
    h.frames(static_cast<int>(7.1 * 60) - 1);
    EXPECT_FALSE(h.enabled("handle"));
    h.frames(1);
    EXPECT_EQ(h.alpha("damage3"), 0);
    EXPECT_NEAR(h.x("machine"), 7, kEps);
    EXPECT_NEAR(h.x("weldingMachine"), -4.37f, kEps);
    EXPECT_TRUE(h.enabled("handle"));
    EXPECT_EQ(h.alpha("indWeld1"), 1);
    EXPECT_FALSE(h.enabled("btnMachine")) << "no fourth press";
}

TEST(RepairCar, MachineButtonPressedBeforeTheMachineArrivesRepairsAtOnce) {
    Repair h;
    h.call("whitener2");
    // The slide lasts from 1 s to 2 s after whitener2, while the button works from the call on, so
    // this press falls in the middle of it.
    h.wait(1.2);  // the machine is moving
    h.tap("btnMachine");
    EXPECT_TRUE(h.playing("machineSound"));
    h.frames(6);
    EXPECT_LT(h.alpha("damage1"), 1) << "the repair of spot 1 has begun";
    h.wait(1);
    EXPECT_NEAR(h.y("machine"), -2.609998f, 0.02f) << "the machine's move runs alongside the shake";
}

TEST(RepairCar, AMarkAlreadyFadedTakesOneStep) {
    AtMachine h;
    // Puts the mark at the level where the next step ends the fading, so the whole loop shrinks to
    // a single step of 6 frames.
    h.obj("damage1").sprite->alpha = 0.1f;
    h.press("btnMachine");
    EXPECT_TRUE(h.playing("machineSound"));
    h.frames(6);  // the one step
    EXPECT_EQ(h.alpha("damage1"), 0);
    EXPECT_FALSE(h.playing("machineSound"));
    h.frames(30);  // 0.5 s, then the move to the next spot begins
    // The first frame after the pause. The machine has already passed -0.6 on its way to the
    // second spot at about 0.39.
    h.frames(1);
    EXPECT_GT(h.x("machine"), -0.6f);
}

TEST(RepairCar, ButtonsPressedBeforeTheirTurnDoNothing) {
    Repair h;
    h.wait(1);
    for (const char* button : {"btnMachine", "handle", "handle2", "pumpLiver", "nextButton"}) h.tap(button);
    // Two fading steps' worth of frames, so a repair that had wrongly begun would show on the mark
    // as well as in the sound.
    h.frames(12);
    EXPECT_FALSE(h.playing("machineSound"));
    EXPECT_EQ(h.alpha("damage1"), 1);
    EXPECT_FALSE(h.playing("weldingSound"));
    EXPECT_FALSE(h.playing("airSound"));
    EXPECT_EQ(h.obj("pumpLiver").rotation.z, 0);
    EXPECT_EQ(h.world->scene_index(), 2);
}

// --- welding ------------------------------------------------------------------------

struct AtWelder : AtMachine {
    // The base constructor has already brought the machine in. Three presses finish the three
    // damaged spots, and 7.2 s covers the longest of them, the last with its 7.1 s.
    AtWelder() {
        for (int i = 0; i < 3; ++i) {
            tap("btnMachine");
            wait(7.2);
        }
    }
};

TEST(RepairCar, TwoWeldsWithTheFirstHandleThenTheSecondMachineTakesOver) {
    AtWelder h;
    ASSERT_TRUE(h.enabled("handle"));
    h.tap("handle");  // T
    EXPECT_FALSE(h.enabled("handle"));
    EXPECT_EQ(h.alpha("indWeld1"), 0);
    EXPECT_FALSE(h.playing("weldingSound")) << "the welder moves up to the dent first";
    // The first weld spends these 2 s moving to the dent. The second needs no such move, because
    // the welder is brought to its dent beforehand.
    h.frames(120);  // T+2
    EXPECT_NEAR(h.x("weldingMachine"), -4.366271f, kEps);
    EXPECT_TRUE(h.playing("weldingSound"));
    EXPECT_TRUE(h.emitting("welding_particles1"));
    // Welding takes 0.03 a step against the 0.02 of the repair, so 31 steps are enough: 30 leave
    // about 0.1 and the last one clears the dent.
    h.frames(6);  // T+2.1: the first of 31 steps
    EXPECT_NEAR(h.alpha("dent1"), 0.97f, 1e-5);
    h.frames(30 * 6 - 1);
    EXPECT_GT(h.alpha("dent1"), 0.1f);
    h.frames(1);  // T+5.1
    EXPECT_EQ(h.alpha("dent1"), 0);
    EXPECT_FALSE(h.playing("weldingSound"));
    EXPECT_FALSE(h.emitting("welding_particles1"));
    // Counted from T+5.1, the pause, the move and the turn of the handle add up to 3 s. One frame
    // is held back to see the handle still disabled.
    h.frames(30 + 120 + 30 - 1);  // 0.5 s, the 2 s move, the 0.5 s turn
    EXPECT_FALSE(h.enabled("handle"));
    h.frames(1);  // T+8.1
    EXPECT_NEAR(h.x("weldingMachine"), 0.11f, kEps);
    EXPECT_NEAR(h.y("weldingMachine"), -0.9528137f, kEps);
    // The angle is read in world terms, so it includes any turn of the handle's parents.
    EXPECT_NEAR(h.obj("handle").world_rotation_z(), 10.4797f, 1e-3);
    EXPECT_TRUE(h.enabled("handle"));
    EXPECT_EQ(h.alpha("indWeld2"), 1);

    h.tap("handle");  // T'
    EXPECT_EQ(h.alpha("indWeld2"), 0);
    EXPECT_TRUE(h.playing("weldingSound")) << "the second weld begins at once";
    // 7.6 s are 456 frames: 3.1 s of welding, then 4.5 s in which the first welder leaves and the
    // second one gets ready.
    h.frames(static_cast<int>(7.6 * 60) - 1);
    EXPECT_FALSE(h.enabled("handle2"));
    h.frames(1);  // T'+7.6
    EXPECT_EQ(h.alpha("dent2"), 0);
    EXPECT_NEAR(h.x("weldingMachine"), 5.95f, kEps);
    EXPECT_EQ(h.obj("weldingMachine").scale.x, 0) << "the first welder is out of sight once it has left";
    EXPECT_NEAR(h.x("weldingMachine2"), 5.17f, kEps);
    EXPECT_NEAR(h.obj("handle2").world_rotation_z(), -47.0511f, 1e-3);
    EXPECT_TRUE(h.enabled("handle2"));
    EXPECT_EQ(h.alpha("indWeld3"), 1);
    EXPECT_FALSE(h.enabled("handle")) << "no third press on the first handle";
}

TEST(RepairCar, ThirdWeldBringsTheSprayBottleWhileItStillSlides) {
    AtWelder h;
    h.tap("handle");
    // Slightly more than the 8.1 s after which the handle is enabled again. The 7.7 s below cover
    // the 7.6 s of the second weld in the same way.
    h.wait(8.2);
    h.tap("handle");
    h.wait(7.7);
    ASSERT_TRUE(h.enabled("handle2"));
    h.tap("handle2");  // T
    EXPECT_FALSE(h.enabled("handle2"));
    EXPECT_EQ(h.alpha("indWeld3"), 0);
    EXPECT_TRUE(h.emitting("welding_particles2"));
    // 335 of the 336 frames. The 3.1 s of welding are followed by 2.5 s until the second welder
    // has gone.
    h.frames(static_cast<int>(5.6 * 60) - 1);
    EXPECT_FALSE(h.gm().stain1);
    EXPECT_FALSE(h.has("sprayBottle", "Drag"));
    h.frames(1);  // T+5.6
    EXPECT_EQ(h.alpha("dent3"), 0);
    EXPECT_NEAR(h.x("weldingMachine2"), 7.72f, kEps);
    EXPECT_TRUE(h.gm().stain1);
    // The bottle can be dragged as soon as it sets off, whereas the sponge, the brush and the
    // scissors become draggable on arrival.
    EXPECT_TRUE(h.has("sprayBottle", "Drag"));
    EXPECT_TRUE(h.has("sprayBottle", "ScaleBtnEffect"));
    h.wait(0.5);
    EXPECT_LT(h.x("sprayBottle"), 7.2f);
    EXPECT_GT(h.x("sprayBottle"), 4.14f) << "still sliding in";
    h.wait(0.5);
    EXPECT_NEAR(h.x("sprayBottle"), 4.14f, kEps);
}

// --- stains and scissors ----------------------------------------------------------------

TEST(RepairCar, StainsThenTheSprayBottleLeavesAndTheScissorsComeIn) {
    Repair h;
    // Called directly, so the earlier tasks need not be played. The call arms the second stain,
    // just as a mud area arms its successor.
    h.call("stain1");
    EXPECT_TRUE(h.gm().stain2);
    h.call("stain2");  // T
    EXPECT_TRUE(h.playing("finalSound"));
    h.frame();
    EXPECT_FALSE(h.has("sprayBottle", "Drag"));
    float parked = h.x("sizor");
    h.frames(59);  // T+1
    EXPECT_NEAR(h.x("sprayBottle"), 5.59f, kEps);
    EXPECT_EQ(h.obj("sprayBottle").scale.x, 0) << "out of sight once it has left";
    EXPECT_NEAR(h.x("sizor"), parked, kEps);
    // 1 + 59 + 59 frames make 119, one short of T+2. The scissors slide in during this second and
    // get their drag at its end.
    h.frames(59);
    EXPECT_FALSE(h.has("sizor", "Drag"));
    h.frames(1);  // T+2
    EXPECT_NEAR(h.obj("sizor").position.x, 3.47f, kEps);
    EXPECT_TRUE(h.has("sizor", "Drag"));
    EXPECT_TRUE(h.has("sizor", "ScaleBtnEffect"));
}

// The nail cycle as the tool drag drives it: it counts the take, removes its own
// behaviour and calls the take or put operation.
struct Step {
    const char* operation;  // called by the drag
    // nail_1 counts the first two takes and nail_2 the last two. A put leaves both as the take
    // before it set them.
    int nail_1, nail_2;     // the drag's counts at the call
    const char* nail;
    const char* holder;  // the nail's parent once the step is done
    // Expected after the step. nail1 is true exactly while the scissors carry a nail, whichever of
    // the four it is, and then both nails and nails2 are false.
    bool nails, nails2, nail1;
    double ready;  // seconds until the scissors are draggable again
};
// The number in an operation is the turn and not the nail: the first turn moves nail4, the last
// nail2. The eighth step, the final put, is missing here because the scissors get no new drag
// after it.
const Step kNailCycle[] = {
    {"sizor1", 1, 0, "nail4", "sizor", false, false, true, 0.85},
    {"nail1", 1, 0, "nail4", "plate", true, false, false, 1.6},
    {"sizor2", 2, 0, "nail3", "sizor", false, false, true, 0.85},
    {"nail2", 2, 0, "nail3", "plate", false, true, false, 1.6},
    {"sizor3", 2, 1, "nail1", "sizor", false, false, true, 0.85},
    {"nail3", 2, 1, "nail1", "plate", false, true, false, 1.6},
    {"sizor4", 2, 2, "nail2", "sizor", false, false, true, 0.85},
};

// What the drag does to itself at a hit.
void drop_drag(Repair& h) {
    eng::Behaviour* drag = h.obj("sizor").behaviour_named("Drag");
    // Protects the dereference below. A failed assert leaves only this helper, so the calling test
    // records the failure and goes on.
    ASSERT_NE(drag, nullptr);
    h.world->remove_behaviour(*drag);
}

TEST(RepairCar, FourNailsTakenAndPutOnThePlate) {
    Repair h;
    // The end of the stain task brings the scissors in, and after 2 s they have the drag that the
    // first step removes.
    h.call("stain2");
    h.wait(2);
    for (const Step& step : kNailCycle) {
        SCOPED_TRACE(step.operation);
        // The counts have to be in place before the call, since the real drag raises them before
        // it calls the operation.
        h.gm().nail_1 = step.nail_1;
        h.gm().nail_2 = step.nail_2;
        drop_drag(h);
        h.call(step.operation);
        h.frame();
        // Adding 0.5 rounds to the nearest frame, so an inexact product cannot lose one: 0.85 s
        // gives 51 and 1.6 s gives 96. With 51, 1 + 49 frames pass without a drag and the next one
        // brings it.
        const int ready = static_cast<int>(step.ready * 60 + 0.5);
        h.frames(ready - 2);
        EXPECT_FALSE(h.has("sizor", "Drag"));
        h.frame();
        EXPECT_TRUE(h.has("sizor", "Drag"));
        // A nail travels by changing its parent: it hangs under the scissors after a take and
        // under the plate after a put, so it moves along with either.
        EXPECT_EQ(h.obj(step.nail).parent(), &h.obj(step.holder));
        EXPECT_EQ(h.obj(step.nail).sprite->order, 7);
        EXPECT_EQ(h.gm().nails, step.nails);
        EXPECT_EQ(h.gm().nails2, step.nails2);
        EXPECT_EQ(h.gm().nail1, step.nail1);
        // The plate is out of sight while it is away, and back in view with the next nail.
        EXPECT_EQ(h.obj("plate").scale.x, std::string(step.holder) == "plate" ? 0 : 1);
        EXPECT_EQ(h.obj("sizor").sprite->image->name, std::string(step.holder) == "sizor" ? "01 2" : "04 2");
    }
    // Three puts have been made and the fourth nail is still in the scissors, so it is not among
    // the plate's children yet.
    EXPECT_EQ(h.obj("plate").children().size(), 3u) << "the plate carries every nail put so far";
    EXPECT_NEAR(h.x("plate"), -0.3139493f, kEps) << "back in with the next nail";

    drop_drag(h);
    h.call("nail4");  // T: the last put
    // 96 frames, the usual length of a put, but this time both the scissors and the plate end up
    // outside the picture.
    h.frames(static_cast<int>(1.6 * 60));
    EXPECT_EQ(h.obj("nail2").parent(), &h.obj("plate"));
    EXPECT_NEAR(h.x("sizor"), 5.92f, kEps);
    EXPECT_NEAR(h.x("plate"), -6.28f, kEps);
    EXPECT_TRUE(h.gm().nails);
    EXPECT_FALSE(h.gm().nail1);
    EXPECT_FALSE(h.has("sizor", "Drag")) << "the scissors retire";
    EXPECT_EQ(h.obj("sizor").scale.x, 0) << "out of sight where they went";
    // 59 + 1 frames after T+1.6 make T+2.6, when the air pump has arrived and its lever starts to
    // work.
    h.frames(59);
    EXPECT_FALSE(h.enabled("pumpLiver"));
    h.frame();  // T+2.6
    EXPECT_NEAR(h.x("airPump"), -1.793414f, kEps);
    EXPECT_TRUE(h.enabled("pumpLiver"));
    EXPECT_EQ(h.alpha("indication11"), 1);
}

// A child who holds on after a take or a put: the drag the scissors get back
// while the finger is still down hears nothing of that finger, so they stay
// where the script put them; only a new press picks them up.
TEST(RepairCar, AFingerHeldThroughATakeOrAPutDoesNotDriveTheScissorsNewDrag) {
    using Kind = platform::PointerEvent::Kind;
    struct Case {
        const char* area;
        const char* nail;
        const char* holder;  // the nail's parent after the step
        double ready;        // seconds until the new drag comes
    };
    // One scene serves both cases, because the put needs the nail that the first case has just
    // taken.
    Repair h;
    h.call("stain2");
    h.wait(2);
    ASSERT_TRUE(h.has("sizor", "Drag"));
    for (const Case& c :
         {Case{"rect_sizor", "nail4", "sizor", 0.85}, Case{"rect_plate", "nail4", "plate", 1.6}}) {
        SCOPED_TRACE(c.area);
        eng::Vec2 at = h.screen_of("sizor");
        h.frame({{Kind::Down, 0, at.x, at.y}});
        eng::Vec2 area = h.screen_of(c.area);
        // A single move to the centre of the area makes the hit. No finger-up is sent, so the
        // finger stays down while the script gives the scissors their new drag.
        h.frame({{Kind::Move, 0, area.x, area.y}});
        ASSERT_FALSE(h.has("sizor", "Drag")) << "the hit";
        h.wait(c.ready + 0.1);
        ASSERT_TRUE(h.has("sizor", "Drag")) << "the new drag is there while the finger is down";
        // Stored as a copy after the script has finished its own move, so any later difference
        // comes from the finger.
        eng::Vec3 put = h.obj("sizor").world_position();
        eng::Vec2 away = h.world->camera().world_to_screen({-3.0f, 1.5f});
        h.frame({{Kind::Move, 0, away.x, away.y}});
        h.frames(5);
        EXPECT_NEAR(h.x("sizor"), put.x, kEps) << "no jump under the finger";
        EXPECT_NEAR(h.y("sizor"), put.y, kEps);
        h.frame({{Kind::Up, 0, away.x, away.y}});
        EXPECT_NEAR(h.x("sizor"), put.x, kEps) << "no flight back to the last press";
        EXPECT_NEAR(h.y("sizor"), put.y, kEps);
        EXPECT_EQ(h.obj(c.nail).parent(), &h.obj(c.holder)) << "the nail stays where it went";
    }
    // A fresh press drives the new drag as usual: it follows, and goes back on release.
    eng::Vec3 rest = h.obj("sizor").world_position();
    eng::Vec2 at = h.screen_of("sizor");
    h.frame({{Kind::Down, 0, at.x, at.y}});
    // Half a unit to each side, far enough to show that the scissors follow the finger.
    eng::Vec2 near = h.world->camera().world_to_screen({rest.x - 0.5f, rest.y + 0.5f});
    h.frame({{Kind::Move, 0, near.x, near.y}});
    EXPECT_NEAR(h.x("sizor"), rest.x - 0.5f, kEps);
    h.frame({{Kind::Up, 0, near.x, near.y}});
    EXPECT_NEAR(h.x("sizor"), rest.x, kEps);
}

// --- tyres and the end ------------------------------------------------------------------

TEST(RepairCar, TwoTyresPumpedThenTheNextButtonNineAndAHalfSecondsLater) {
    Repair h;
    // Jumps to the end of the nail task. The lever is enabled 2.6 s after the last put, and the 3
    // s below cover that.
    h.call("nail4");
    h.wait(3);
    ASSERT_TRUE(h.enabled("pumpLiver"));
    struct Tyre {
        const char *meter, *counter, *flat, *hint;
        float pump_x;
    };
    // pump_x is where the pump stands at the end of the round: 3 beside the second tyre, 6.24 when
    // it has left for good.
    for (const Tyre& t : {Tyre{"airMeter", "meterCounterAnimation", "flatTyre1", "indication11", 3},
                          Tyre{"airMeter2", "meterCounterAnimation2", "flatTyre2", "indication12", 6.24f}}) {
        SCOPED_TRACE(t.flat);
        h.tap("pumpLiver");  // T
        EXPECT_NEAR(h.obj("pumpLiver").rotation.z, -39.9926f, 1e-4);
        EXPECT_FALSE(h.enabled("pumpLiver"));
        EXPECT_EQ(h.alpha(t.hint), 0);
        EXPECT_EQ(h.obj(t.meter).scale.x, 1);
        EXPECT_TRUE(h.animating(t.counter));
        EXPECT_TRUE(h.playing("airSound"));
        h.tap("pumpLiver");  // pressed again while pumping: nothing
        // The extra tap took 2 frames, so 2 + 387 gives 389, one short of the 390 that make 6.5 s.
        h.frames(static_cast<int>(6.5 * 60) - 3);
        EXPECT_FALSE(h.gone(t.flat));
        EXPECT_NEAR(h.obj("pumpLiver").rotation.z, -39.9926f, 1e-4);
        h.frame();  // T+6.5
        EXPECT_FALSE(h.animating(t.counter));
        EXPECT_FALSE(h.playing("airSound"));
        EXPECT_EQ(h.obj("pumpLiver").rotation.z, 0);
        // The flat tyre is still counted on the frame that stops the pump and is gone one frame
        // later.
        h.frame();
        EXPECT_TRUE(h.gone(t.flat));
        h.frames(59);  // T+7.5
        EXPECT_EQ(h.obj(t.meter).scale.x, 0);
        h.frames(120);  // T+9.5
        EXPECT_NEAR(h.x("airPump"), t.pump_x, kEps);
        // The first round only: the lever is offered again for the second tyre, and the next
        // button has to wait.
        if (t.pump_x == 3) {
            EXPECT_TRUE(h.enabled("pumpLiver"));
            EXPECT_EQ(h.alpha("indication12"), 1);
            EXPECT_FALSE(h.enabled("nextButton"));
        }
    }
    EXPECT_TRUE(h.enabled("nextButton"));
    EXPECT_EQ(h.alpha("nextButton"), 1);
    EXPECT_EQ(h.obj("airPump").scale.x, 0) << "the pump is out of sight once it has left";
    h.tap("nextButton");
    // No delayed call is left waiting after the last tyre, so nothing can still fire once the next
    // button is pressed.
    EXPECT_EQ(h.world->timed_call_count(), 0u);
}

TEST(RepairCar, NextButtonAppearsTwoSecondsAfterTheFinalCelebrationOnly) {
    Repair h;
    h.call("finalCelebrations");
    // Longer than the 2 s the next button needs after finalCelebrations2, so a button that was
    // merely late would show up here.
    h.wait(3);
    EXPECT_FALSE(h.enabled("nextButton")) << "a task's celebration shows no next button";
    h.call("finalCelebrations2");
    h.frames(119);
    EXPECT_FALSE(h.enabled("nextButton"));
    EXPECT_EQ(h.alpha("nextButton"), 0);
    h.frame();
    EXPECT_TRUE(h.enabled("nextButton"));
    EXPECT_EQ(h.alpha("nextButton"), 1);
}

// --- the whole process ------------------------------------------------------------------

TEST(RepairCar, SecondFingerDoesNothingFromTheRepairSceneOnEvenInTheMenu) {
    Repair h;
    h.call("finalCelebrations2");
    // Just past the 2 s, so the next button is enabled and only the finger order can keep the
    // press from working.
    h.wait(2.1);
    using Kind = platform::PointerEvent::Kind;
    eng::Vec2 next = h.screen_of("nextButton");
    h.frame({{Kind::Down, 0, 5, 5}});  // a first finger rests in a corner
    h.frame({{Kind::Down, 1, next.x, next.y}});
    h.frame({{Kind::Up, 1, next.x, next.y}});
    h.frames(2);
    EXPECT_EQ(h.world->scene_index(), 2) << "the second finger pressed nothing";
    // The first finger is lifted before the scene changes, so the menu part starts without a
    // finger left down.
    h.frame({{Kind::Up, 0, 5, 5}});

    // The repair scene switched multi-touch off, and loading the menu does not switch it on again,
    // so the same rule is tried there.
    ASSERT_TRUE(h.world->load_scene_now(0));
    h.wait(2.5);  // the menu's buttons are enabled
    eng::Vec2 play = h.screen_of("playButton");
    h.frame({{Kind::Down, 3, 5, 5}});
    h.frame({{Kind::Down, 4, play.x, play.y}});
    h.frame({{Kind::Up, 4, play.x, play.y}});
    h.frames(2);
    EXPECT_EQ(h.obj("Loading").scale.x, 0) << "the play button was not pressed";
    EXPECT_FALSE(h.world->multi_touch());
}

}  // namespace
}  // namespace game::testing
