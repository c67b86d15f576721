#include "game/scenes/diagnostic/diagnostic.hpp"

#include <array>

#include "game/core/operation_family.hpp"
#include "game/core/patterns.hpp"
#include "game/core/scene_table.hpp"
#include "game/effects/effects.hpp"
#include "game/input/tool_drag.hpp"

namespace game {

// One unit on the diagnostic machine: what its press clears away, the picture
// that fades into its result, the screen animation that runs meanwhile, and
// where a pass leads. Empty names end a list.
struct UnitCheck {
    std::string_view button;
    std::array<std::string_view, 3> removed;
    std::array<std::string_view, 2> hidden;
    std::string_view stopped_animator;
    std::string_view unit;    // U: shown at the press, faded out
    std::string_view result;  // R: faded in
    std::string_view screen;  // S: the machine's screen while it checks
    std::string_view hint;
    bool passes;  // pass: "txtPerfect" and the next unit; otherwise the weak battery
    std::string_view next_hint, next_button;
};

// One large tyre on the balancing machine; the first one hands over to the second.
struct TyreBalance {
    std::string_view tyre;
    std::string_view next_tyre;  // empty for the last tyre
};

namespace {

// The control unit, the motor and the battery, in the order they are checked.
constexpr std::array<UnitCheck, 3> kUnits = {{
    {
        .button = "controlUnitButton",
        .removed = {},
        .hidden = {},
        .stopped_animator = {},
        .unit = "powerControlUnit",
        .result = "powerControlUnitPink",
        .screen = "diagnostic_1_Animation1",
        .hint = "indication1",
        .passes = true,
        .next_hint = "indication2",
        .next_button = "motorButton",
    },
    {
        .button = "motorButton",
        .removed = {"powerControlUnit", "powerControlUnitPink"},
        .hidden = {"txtPerfect", "diagnostic_2_Animation"},
        .stopped_animator = "diagnostic_2_Animation",
        .unit = "motor",
        .result = "motorGreen",
        .screen = "diagnostic_1_Animation2",
        .hint = "indication2",
        .passes = true,
        .next_hint = "indication3",
        .next_button = "batteryButton",
    },
    {
        .button = "batteryButton",
        .removed = {"motor", "motorGreen", "txtPerfect"},
        .hidden = {"diagnostic_2_Animation"},
        .stopped_animator = "diagnostic_2_Animation",
        .unit = "battery",
        .result = "batteryRed",
        .screen = "diagnostic_1_Animation3",
        .hint = "indication3",
        .passes = false,
        .next_hint = {},
        .next_button = {},
    },
}};

constexpr std::array<TyreBalance, 2> kTyres = {{{"tyreLarge1", "tyreLarge2"}, {"tyreLarge2", {}}}};

// The twins: each unit's button and its check, each tyre's landing on the
// machine (called by the drag), its balancing and its spin.
constexpr OperationFamily<DiagnosticTest, &DiagnosticTest::startCheck, 3> kUnitButtons{
    names_of(kUnits, &UnitCheck::button)};
constexpr OperationFamily<DiagnosticTest, &DiagnosticTest::diagnose, 3> kUnitChecks{
    {"controlUnitDiagnostic", "motorDiagnostic", "batteryDiagnostic"}};
constexpr OperationFamily<DiagnosticTest, &DiagnosticTest::tyreLanded, 2> kTyreLandings{
    names_of(kTyres, &TyreBalance::tyre)};
constexpr OperationFamily<DiagnosticTest, &DiagnosticTest::balance, 2> kTyreBalances{
    {"tyreLarge1Action", "tyreLarge2Action"}};
constexpr OperationFamily<DiagnosticTest, &DiagnosticTest::spin, 2> kTyreSpins{
    {"balanceTyre1", "balanceTyre2"}};

const MessageDialogue kDialogue = {
    .in_y = 0.07f,
    .in_time = 2,
    .in_easing = Easing::OutElastic,
    .on_arrival = &DiagnosticTest::playMsgSound,
    .out_y = -4.5f,
    .out_time = 2,
    .out_delay = 3,
    .out_easing = Easing::InElastic,
    .on_exit = &DiagnosticTest::indication1,
};

// Everything the scene shows later starts hidden, in this order.
constexpr std::string_view kHiddenAtStart[] = {
    "powerControlUnit",
    "counterAnimation",
    "powerControlUnitPink",
    "diagnostic_1_Animation1",
    "diagnostic_1_Animation2",
    "diagnostic_1_Animation3",
    "diagnostic_2_Animation",
    "txtPerfect",
    "txtBattery",
    "indication1",
    "indication2",
    "indication3",
    "indication4",
    "motor",
    "motorGreen",
    "battery",
    "batteryRed",
    "greenButton1",
    "greenButton2",
    "greenButton3",
    "greenButton4",
    "greenButton5",
    "greenButton6",
    "BalancingCounter",
};

constexpr float kFadeStep = 0.03f;     // alpha moved per step of the cross-fade
constexpr double kFadeInterval = 0.2;  // seconds between steps
constexpr float kResultShown = 0.9f;   // the result picture counts as shown from here

constexpr float kCheckerInX = 2.182144f;    // where the checker waits to be pressed (world)
constexpr float kTyreWaitingX = 3.644189f;  // the tyre base's place for the tyre to drag (world)

// The checker's lights come on one by one; the last one ends the count.
struct Light {
    std::string_view name;
    double wait_after;
};
constexpr Light kFirstLights[] = {
    {"greenButton1", 3}, {"greenButton2", 3}, {"greenButton3", 3}, {"greenButton4", 3}, {"greenButton5", 4},
};

// The objects the operations below (and the patterns they use) look up besides
// those of the tables above and of the tyres' drag.
constexpr std::string_view kOwnObjects[] = {
    "nextButton", "batteryRepairBase", "tyreBase",  "batteryChecker", "msgDialouge",
    "msgSound",   "diagnosticSound",   "stars",     "stars1",         "stars2",
    "finalSound", "DiagnosticMachine", "Animation", "msgDialouge2",   "msgSound2",
    "tyreSmall",  "machineSound",
};

}  // namespace

std::span<const std::string_view> DiagnosticTest::required_objects() const {
    static const ObjectNames names = [] {
        ObjectNames n;
        n.add(kOwnObjects).add(kHiddenAtStart);
        add_objects(n, drags());
        for (const UnitCheck& u : kUnits) {
            n.add(u.button).add(u.removed).add(u.hidden).add(u.stopped_animator);
            n.add(u.unit).add(u.result).add(u.screen).add(u.hint).add(u.next_hint).add(u.next_button);
        }
        for (const TyreBalance& t : kTyres) n.add(t.tyre).add(t.next_tyre);
        for (const Light& l : kFirstLights) n.add(l.name);
        return n;
    }();
    return names.names();
}

const eng::OperationTable& DiagnosticTest::operations() const {
    static const eng::OperationTable table = [] {
        eng::OperationTable t = {
            eng::op("indication1", &DiagnosticTest::indication1),
            eng::op("playMsgSound", &DiagnosticTest::playMsgSound),
            eng::op("batteryCheckerButton", &DiagnosticTest::batteryCheckerButton),
            eng::op("batteryCheckerAction", &DiagnosticTest::batteryCheckerAction),
            eng::op("finalCelebrations", &DiagnosticTest::finalCelebrations),
            eng::op("finalCelebrations2", &DiagnosticTest::finalCelebrations2),
            eng::op("shownextButton", &DiagnosticTest::shownextButton),
            eng::op("nextButton", &DiagnosticTest::nextButton),
            eng::op("next", &DiagnosticTest::next),
            eng::op("balanceTyreScene", &DiagnosticTest::balanceTyreScene),
        };
        kUnitButtons.add_to(t);
        kUnitChecks.add_to(t);
        kTyreLandings.add_to(t);
        kTyreBalances.add_to(t);
        kTyreSpins.add_to(t);
        return t;
    }();
    return table;
}

void DiagnosticTest::start() {
    count = 0;
    hide_next_button(*this);
    set_scale("batteryRepairBase", 0, 0, 0);
    set_scale("tyreBase", 0, 0, 0);
    for (auto b : {"batteryChecker", "batteryButton", "motorButton", "controlUnitButton"}) disable(b);
    for (auto name : kHiddenAtStart) hide(name);
    begin_message_dialogue(*this, kDialogue);
}

void DiagnosticTest::indication1() {
    show("indication1");
    enable("controlUnitButton");
}

void DiagnosticTest::playMsgSound() {
    play("msgSound");
}

// --- the three unit checks ---------------------------------------------------

void DiagnosticTest::startCheck(int unit) {
    const UnitCheck& u = kUnits[unit];
    for (auto name : u.removed)
        if (!name.empty()) destroy(name);
    for (auto name : u.hidden)
        if (!name.empty()) hide(name);
    if (!u.stopped_animator.empty()) stop_animate(u.stopped_animator);
    show(u.unit);
    show(u.screen);
    animate(u.screen);
    play("diagnosticSound");
    hide(u.hint);
    disable(u.button);  // each unit is checked once
    begin(kUnitChecks.op(unit));
}

Routine DiagnosticTest::diagnose(int unit) {
    const UnitCheck& u = kUnits[unit];
    co_await wait(kFadeInterval);
    for (;;) {
        alpha(u.unit, sprite_alpha(u.unit) - kFadeStep);
        alpha(u.result, sprite_alpha(u.result) + kFadeStep);
        if (!(sprite_alpha(u.result) < kResultShown)) break;
        co_await wait(kFadeInterval);
    }

    // The pass screen runs under the last check too, but stays hidden there:
    // the weak battery is no pass.
    if (u.passes) show("diagnostic_2_Animation");
    alpha(u.result, 1);
    hide(u.unit);
    animate("diagnostic_2_Animation");
    stop_animate(u.screen);
    stop("diagnosticSound");
    hide(u.screen);
    co_await wait(2);

    if (u.passes) {
        show("txtPerfect");
        co_await wait(1);
        show(u.next_hint);
        enable(u.next_button);
        co_return;
    }

    show("txtBattery");
    finalCelebrations();
    co_await wait(2);
    set_scale("batteryRepairBase", 1, 1, 0);
    co_await wait(0.5);
    move("batteryChecker").x(kCheckerInX).time(0.5).ease(Easing::Linear);
    co_await wait(0.5);
    add_behaviour<ScaleBtnEffect>("batteryChecker");
    enable("batteryChecker");
}

// --- the battery checker -------------------------------------------------------

void DiagnosticTest::batteryCheckerButton() {
    stop_tweens("batteryChecker");  // ends its pulse
    set_scale("batteryChecker", 1, 1, 0);
    disable("batteryChecker");
    begin(&DiagnosticTest::batteryCheckerAction);
}

Routine DiagnosticTest::batteryCheckerAction() {
    move("batteryChecker").x(0.18f).y(-0.89f).time(0.5).ease(Easing::Linear).local();
    co_await wait(0.5);
    show("counterAnimation");
    animate("counterAnimation");
    co_await wait(3);
    for (const Light& light : kFirstLights) {
        show(light.name);
        co_await wait(light.wait_after);
    }
    show("greenButton6");
    stop_animate("counterAnimation");
    finalCelebrations();
    co_await wait(2);
    shownextButton();
}

// --- celebrations and the next button -------------------------------------------

void DiagnosticTest::finalCelebrations() {
    celebrate(*this);
}
void DiagnosticTest::finalCelebrations2() {
    celebrate(*this, &DiagnosticTest::shownextButton);
}
void DiagnosticTest::shownextButton() {
    show_next_button(*this);
}

void DiagnosticTest::nextButton() {
    const std::int32_t before = count++;
    if (before == 0) begin(&DiagnosticTest::balanceTyreScene);  // the first press stays for the tyres
    if (count == 2) load(kChooseTyre);
}

void DiagnosticTest::next() {
    load(kChooseTyre);
}

// --- tyre balancing -------------------------------------------------------------

Routine DiagnosticTest::balanceTyreScene() {
    for (auto name : {"DiagnosticMachine", "batteryRepairBase", "Animation"}) destroy(name);
    hide_next_button(*this);
    move("msgDialouge2").y(0.07f).time(1.5).ease(Easing::OutElastic);
    co_await wait(1.5);
    play("msgSound2");
    co_await wait(1);
    move("msgDialouge2").y(-4.5f).time(1).ease(Easing::InElastic);
    co_await wait(1);
    set_scale("tyreBase", 1, 1, 0);
    move("tyreLarge1").x(kTyreWaitingX).time(0.5).ease(Easing::Linear);
    co_await wait(0.5);
    makeDraggable("tyreLarge1");
}

void DiagnosticTest::tyreLanded(int tyre) {
    begin(kTyreBalances.op(tyre));
}

Routine DiagnosticTest::balance(int tyre) {
    const TyreBalance& t = kTyres[tyre];
    move(t.tyre).x(1.495203f).y(-0.29f).time(0.5).ease(Easing::Linear).local();  // onto the machine
    co_await wait(0.7);
    begin(kTyreSpins.op(tyre));
    play("machineSound");
    co_await wait(5.5);

    stop("machineSound");
    const bool last = t.next_tyre.empty();
    if (last) finalCelebrations2();
    stop_animate("BalancingCounter");
    end_routine(kTyreSpins.op(tyre));  // the tyre keeps the side it shows now
    if (last) co_return;
    co_await wait(1);

    hide("BalancingCounter");
    move(t.tyre).x(5.57f).time(0.5).ease(Easing::Linear).local();  // off the machine
    co_await wait(0.5);
    move(t.next_tyre).x(kTyreWaitingX).time(0.5).ease(Easing::Linear);
    co_await wait(0.5);
    makeDraggable(t.next_tyre);
}

// A spinning tyre flips upside down and back every 0.2 s, with the small tyre,
// while the counter counts on; each cycle starts the next by name.
Routine DiagnosticTest::spin(int tyre) {
    const TyreBalance& t = kTyres[tyre];
    animate("BalancingCounter");
    show("BalancingCounter");
    set_scale(t.tyre, 1, -1, 0);
    set_scale("tyreSmall", 1, -1, 0);
    co_await wait(0.2);
    set_scale(t.tyre, 1, 1, 0);
    set_scale("tyreSmall", 1, 1, 0);
    co_await wait(0.2);
    begin(kTyreSpins.op(tyre));
}

void DiagnosticTest::makeDraggable(std::string_view tyre) {
    add_behaviour<Drag>(tyre);
    add_behaviour<ScaleBtnEffect>(tyre);
}

// The sprite's alpha alone, as the cross-fades have always read it: the units
// and their results are sprites.
float DiagnosticTest::sprite_alpha(std::string_view name) {
    eng::SceneObject& o = obj(name);
    return o.sprite ? o.sprite->alpha : 0.0f;
}

}  // namespace game
