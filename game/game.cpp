/*
 * Connects the game to the engine in two steps. install() fills the registry, so that a behaviour
 * can be created from the name it is registered under and, for a few, from JSON parameters.
 * configure() gives a world its scene files, the grown-ups' gate and the test ad network, with
 * seeds, ad mode and clock taken from Settings.
 */
#include "game/game.hpp"

#include <algorithm>
#include <iterator>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <tuple>
#include <utility>

#include "engine/world.hpp"
#include "game/ads/ad_controller.hpp"
#include "game/ads/grown_up_gate.hpp"
#include "game/ads/native_ad_panel.hpp"
#include "game/ads/offline_network.hpp"
#include "game/core/scene_table.hpp"
#include "game/effects/effects.hpp"
#include "game/effects/persistence.hpp"
#include "game/help/idle_hand.hpp"
#include "game/input/pipe_drag.hpp"
#include "game/input/tool_drag.hpp"
#include "game/scenes/diagnostic/diagnostic.hpp"
#include "game/scenes/end/end.hpp"
#include "game/scenes/lift/lift_car.hpp"
#include "game/scenes/main_menu/main_menu.hpp"  // also store_page_address
#include "game/scenes/paint/paint_car.hpp"
#include "game/scenes/repair/repair_car.hpp"
#include "game/scenes/tyre_choice/choose_tyre.hpp"
#include "game/scenes/tyre_choice/page_dot.hpp"

namespace game {
namespace {

// Content may name the scene objects a native ad panel fills; the loader
// then holds the scene to having them (NativeAdPanel::required_objects).
std::unique_ptr<eng::Behaviour> make_native_ad_panel(const nlohmann::json& p) {
    auto panel = std::make_unique<NativeAdPanel>();
    // Without a parameter object the panel keeps the names its views were built with.
    if (!p.is_object()) return panel;
    auto& v = panel->views;
    // The pointers lead into the panel's own views, so filling one below writes straight to the
    // panel; returning the unique_ptr does not move the object they point into.
    const std::pair<const char*, std::string*> fields[] = {
        {"adNativePanel", &v.adNativePanel}, {"adIcon", &v.adIcon},
        {"BodyImage", &v.BodyImage},         {"adChoices", &v.adChoices},
        {"adHeadline", &v.adHeadline},       {"adCallToAction", &v.adCallToAction},
        {"adAdvertiser", &v.adAdvertiser},   {"NativePanelChild", &v.NativePanelChild}};
    for (auto it = p.begin(); it != p.end(); ++it) {
        auto field = std::find_if(std::begin(fields), std::end(fields),
                                  [&](const auto& f) { return it.key() == f.first; });
        // Keys must match exactly, case included: "bodyImage" is refused where "BodyImage" is
        // accepted. Throwing keeps a misspelt field from being dropped unnoticed.
        if (field == std::end(fields)) throw std::invalid_argument("unknown field \"" + it.key() + "\"");
        if (!it.value().is_string())
            throw std::invalid_argument("\"" + it.key() + "\" must be the name of an object");
        *field->second = it.value().get<std::string>();
    }
    return panel;
}

// The scene scripts in the order of the scene table's rows: row I plays the
// Ith type, registered under the row's name.
using SceneScripts = std::tuple<MainMenu, LiftCar, RepairCar, DiagnosticTest, ChooseTyre, PaintCar, End>;
// Only the count is checked. Two types swapped in the tuple would still build, and each would be
// registered under the other's name.
static_assert(std::tuple_size_v<SceneScripts> == std::size(kScenes), "a script type for every scene row");

template <std::size_t... I>
void add_scene_scripts(eng::BehaviourRegistry& r, std::index_sequence<I...>) {
    (r.add<std::tuple_element_t<I, SceneScripts>>(std::string(kScenes[I].script)), ...);
}

// The same number picks the class and its row, so 1 registers ButtonEffect under the name held in
// row 1.
template <int... I>
void add_tween_effects(eng::BehaviourRegistry& r, std::integer_sequence<int, I...>) {
    (r.add<TweenEffect<I>>(std::string(tween_effect_row(I).name)), ...);
}

}  // namespace

void install(eng::BehaviourRegistry& r) {
    add_scene_scripts(r, std::make_index_sequence<std::size(kScenes)>{});
    add_tween_effects(r, std::make_integer_sequence<int, kTweenEffectCount>{});
    r.add<BlinkEffect>("BlinkEffect");
    // A field left out falls back to the class's own default, 0 or "z"; one of the wrong type
    // makes value() throw.
    r.add("SlideEffect", [](const nlohmann::json& p) {
        auto e = std::make_unique<SlideEffect>();
        if (p.is_object()) {
            e->angle = p.value("angle", 0.0f);
            e->time = p.value("time", 0.0f);
            e->speed = p.value("speed", 0.0f);
            e->axis = p.value("axis", std::string("z"));
        }
        return e;
    });
    r.add<BgSoundController>("BgSoundController");
    r.add<destroy_dont>("destroy_dont");
    r.add<CollisionScript>("CollisionScript");
    r.add<Drag1>("Drag1");
    r.add<Drag>("Drag");
    r.add<IdleHand>("IdleHand");
    r.add<AdController>("AdController");
    // Without a page, or without a parameter object at all, the dot is built with "tyre".
    r.add("PageDot", [](const nlohmann::json& p) {
        return std::make_unique<PageDot>(p.is_object() ? p.value("page", std::string("tyre"))
                                                       : std::string("tyre"));
    });
    r.add("NativeAdPanel", make_native_ad_panel);
}

void configure(eng::World& world, const Settings& settings) {
    // A row with empty content is passed over, so the world is given no file for that index.
    for (const SceneEntry& s : kScenes)
        if (!s.content.empty()) world.set_scene_file(s.index, std::string(s.content));
    // The grown-ups' question before every way out: the store page, every ad.
    world.set_service(std::make_shared<ads::GrownUpGate>(world, settings.gate_seed));
    ads::TestNetworkOptions options;
    // An ads setting for which parse_ad_mode gives no value ends as NoFill, not as an error.
    options.mode = ads::parse_ad_mode(settings.ads).value_or(ads::AdMode::NoFill);
    options.seed = settings.seed;
    options.clock = settings.ads_on_frame_clock ? ads::CourierClock::Frames : ads::CourierClock::Wall;
    options.address = store_page_address();
    // options is moved from here, so each of its settings has to be made above.
    world.set_service(std::make_shared<ads::AdNetworks>(ads::TestNetwork::make(world, std::move(options))));
}

}  // namespace game
