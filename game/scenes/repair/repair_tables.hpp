// The repair scene's families of twins as data: each row is one member, each
// family is worked by one routine of RepairCar.
#pragma once

#include <array>
#include <cmath>
#include <limits>
#include <string_view>

#include "game/core/game_manager.hpp"
#include "game/core/operation_family.hpp"
#include "game/scenes/repair/repair_car.hpp"

namespace game::repair {

inline constexpr float kKeep = std::numeric_limits<float>::quiet_NaN();  // a coordinate a move leaves alone

// One tween of a task's choreography: a linear move (x, y) or turn (z) in world
// terms, then the wait before the next one.
struct Motion {
    enum Kind { Move, Rotate } kind;
    std::string_view object;
    float a;  // x for a move, z for a turn
    float b;  // y for a move, or kKeep
    float time;
    float wait_after;
    bool leaves = false;  // it goes off the screen: out of sight once there
};

// A game-state latch set to a value by a step.
struct Latch {
    bool GameManager::*field = nullptr;
    bool value = false;
};
using Latches = std::array<Latch, 3>;  // unused rows have no field

// Marks fade in steps every 0.1 s until their alpha is no more than 0.1.
inline constexpr double kFadeInterval = 0.1;
inline constexpr double kFadeSettle = 0.5;  // after the mark has gone
inline constexpr float kDamageFadeStep = 0.02f;
inline constexpr float kDentFadeStep = 0.03f;

// The hint indicators the scene start hides.
inline constexpr std::string_view kHints[] = {
    "indication1", "indication2", "indication3", "indication4",  "indication5",  "indication6",
    "indication7", "indication8", "indication9", "indication10", "indication11", "indication12",
    "indWeld1",    "indWeld2",    "indWeld3",    "ind_sizor",    "ind_sizor2",
};

// A finished mud area arms the next one and points at it.
struct MudStep {
    bool GameManager::*next_latch;
    std::string_view hint;
};
inline constexpr MudStep kMudSteps[] = {
    {&GameManager::mud2, "indication2"},
    {&GameManager::mud3, "indication3"},
    {&GameManager::mud4, "indication4"},
};

// The repair machine shakes over a damaged spot until it has faded, then moves
// on to the next spot; after the last one it leaves and the welding machine comes.
struct DamageSpot {
    std::string_view mark;
    bool last;
    std::array<Motion, 2> motions;  // after the fade (unused rows have no object)
};
inline constexpr DamageSpot kDamageSpots[] = {
    {"damage1", false, {{{Motion::Move, "machine", 0.394968f, -2.044926f, 1, 1}, {}}}},
    {"damage2", false, {{{Motion::Move, "machine", 2.064501f, -1.86513f, 1, 1}, {}}}},
    {"damage3",
     true,
     {{{Motion::Move, "machine", 7, kKeep, 1, 0, true},
       {Motion::Move, "weldingMachine", -4.37f, kKeep, 1, 2}}}},
};

// Each weld: the torch comes to its dent, sparks fly while the dent fades, then
// the machines make way and the next handle is offered.
struct Dent {
    std::string_view mark;
    std::string_view sparks;
    std::array<Motion, 1> approach;  // before the weld (unused when object is empty)
    std::array<Motion, 3> after;     // after the weld (unused rows have no object)
    std::string_view next_button;    // enabled at the end, with next_hint shown; empty for the last dent
    std::string_view next_hint;
};
inline constexpr Dent kDents[] = {
    {"dent1",
     "welding_particles1",
     {{{Motion::Move, "weldingMachine", -4.366271f, kKeep, 2, 2}}},
     {{{Motion::Move, "weldingMachine", 0.11f, -0.9528137f, 2, 2},
       {Motion::Rotate, "handle", 10.4797f, kKeep, 0.5f, 0.5f},
       {}}},
     "handle",
     "indWeld2"},
    {"dent2",
     "welding_particles1",
     {},
     {{{Motion::Move, "weldingMachine", 5.95f, kKeep, 2, 2, true},
       {Motion::Move, "weldingMachine2", 5.17f, kKeep, 1, 1},
       {Motion::Rotate, "handle2", -47.0511f, kKeep, 1, 1}}},
     "handle2",
     "indWeld3"},
    {"dent3",
     "welding_particles2",
     {},
     {{{Motion::Move, "weldingMachine2", 7.72f, kKeep, 1, 2, true}, {}, {}}},
     "",
     ""},
};

// The nail cycle, in the order it is played: each take (the scissors snap to a
// nail in a tyre, close on it and carry it off while the plate slides in) is
// followed by its put (the scissors drop the nail on the plate, which carries it
// away). Twice at the right tyre, then twice at the left.
struct NailStep {
    float snap_x, snap_y;  // where the scissors go when the drag calls the step
    bool snap_local;
    std::string_view nail;
    std::string_view image;   // the scissors' picture from then on
    std::string_view holder;  // who carries the nail afterwards
    float sizor_x, sizor_y;   // where the scissors go next
    float plate_x;
    float time;  // of both moves, and the wait after them
    bool celebrate;
    bool last;  // the scissors retire and the air pump comes
    Latches latches;
};
inline constexpr float kPutX = 0.04070401f, kPutY = -2.662045f, kLeaveY = 0.3624254f;
inline constexpr float kPlateInX = -0.3139493f, kPlateOutX = -6.28f, kPutLeaveX = 3.632142f;
inline constexpr float kRightX = 2.651519f, kRightY = -1.999143f, kLeftX = -2.689607f, kLeftY = -2.123884f;
inline constexpr std::string_view kHolding = "01 2", kOpen = "04 2";
// clang-format off
inline constexpr NailStep kNailCycle[] = {
    // snap to                     nail     picture   holder   scissors to          plate       time   cheer  last
    {2.435031f, -2.066328f, true,  "nail4", kHolding, "sizor", kRightX, kRightY,    kPlateInX,  0.25f, false, false,
     {{{&GameManager::nails, false}, {&GameManager::nail1, true}, {}}}},
    {kPutX, kPutY, true,           "nail4", kOpen,    "plate", kPutLeaveX, kLeaveY, kPlateOutX, 1,     false, false,
     {{{&GameManager::nail1, false}, {&GameManager::nails, true}, {}}}},
    {3.528508f, -1.983665f, true,  "nail3", kHolding, "sizor", kRightX, kRightY,    kPlateInX,  0.25f, false, false,
     {{{&GameManager::nails, false}, {&GameManager::nail1, true}, {}}}},
    {kPutX, kPutY, true,           "nail3", kOpen,    "plate", kPutLeaveX, kLeaveY, kPlateOutX, 1,     true,  false,
     {{{&GameManager::nail1, false}, {&GameManager::nails, false}, {&GameManager::nails2, true}}}},
    {-3.276602f, -2.071473f, false, "nail1", kHolding, "sizor", kLeftX, kLeftY,     kPlateInX,  0.25f, false, false,
     {{{&GameManager::nails, false}, {&GameManager::nails2, false}, {&GameManager::nail1, true}}}},
    {kPutX, kPutY, true,           "nail1", kOpen,    "plate", kPutLeaveX, kLeaveY, kPlateOutX, 1,     false, false,
     {{{&GameManager::nail1, false}, {&GameManager::nails2, true}, {}}}},
    {-1.987309f, -2.312561f, false, "nail2", kHolding, "sizor", kLeftX, kLeftY,     kPlateInX,  0.25f, false, false,
     {{{&GameManager::nails2, false}, {&GameManager::nail1, true}, {}}}},
    {kPutX, kPutY, true,           "nail2", kOpen,    "plate", 5.92f, kLeaveY,      kPlateOutX, 1,     true,  true,
     {{{&GameManager::nail1, false}, {&GameManager::nails, true}, {}}}},
};
// clang-format on
inline constexpr float kAirPumpInX = -1.793414f;
inline constexpr float kLeverPressed = -39.9926f;

// Each press of the lever fills one flat tyre while its meter counts.
struct Tyre {
    std::string_view meter;
    std::string_view counter;
    std::string_view flat;
    float pump_x;  // where the pump goes afterwards
    bool last;
};
inline constexpr Tyre kTyres[] = {
    {"airMeter", "meterCounterAnimation", "flatTyre1", 3, false},
    {"airMeter2", "meterCounterAnimation2", "flatTyre2", 6.24f, true},
};
inline constexpr double kPumping = 6.5;

// The twin operations, by the names the drags, the buttons and the routines call.
// A finished mud area (the last one, mud4, ends the sponge's work instead).
inline constexpr OperationFamily<RepairCar, &RepairCar::unlock_mud, 3> kMudDone{{"mud1", "mud2", "mud3"}};
inline constexpr OperationFamily<RepairCar, &RepairCar::repair_damage, 3> kRepairDamage{
    {"repairDamage1", "repairDamage2", "repairDamage3"}};
inline constexpr OperationFamily<RepairCar, &RepairCar::remove_dent, 3> kRemoveDent{
    {"removeDent1", "removeDent2", "removeDent3"}};
// The nail cycle's steps as the drag calls them, in kNailCycle's order, and the
// routine of each step, its tween's follow-up.
inline constexpr OperationFamily<RepairCar, &RepairCar::nail_step, 8> kNailSteps{
    {"sizor1", "nail1", "sizor2", "nail2", "sizor3", "nail3", "sizor4", "nail4"}};
inline constexpr OperationFamily<RepairCar, &RepairCar::nail_step_action, 8> kNailStepActions{
    {"sizor1_action", "nail1_action", "sizor2_action", "nail2_action", "sizor3_action", "nail3_action",
     "sizor4_action", "nail4_action"}};
inline constexpr OperationFamily<RepairCar, &RepairCar::air_tyre, 2> kAirTyres{{"airTyre1", "airTyre2"}};

}  // namespace game::repair
