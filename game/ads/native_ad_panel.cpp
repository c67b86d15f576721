/*
 * Asks the first network for a native ad again and again while a scene panel is hidden, and fills
 * and shows the panel when one comes. start initialises the network and sets up the repeating call
 * to Requestnative, which makes a loader, subscribes to it and keeps it in loaders_. The answers
 * are posted to the frame thread, where release drops the loader before the ad is displayed or the
 * failure is written down. Whether the panel object is active is the only switch between asking
 * and resting.
 */
#include "game/ads/native_ad_panel.hpp"

#include <algorithm>

#include "engine/world.hpp"
#include "game/ads/ad_settings.hpp"

namespace game {

NativeAdPanel* NativeAdPanel::Instance = nullptr;

NativeAdPanel::NativeAdPanel()
    : AppId(ads::settings::first_network_app_id()), NativeAdId(ads::settings::native_ad_id()) {}

NativeAdPanel::~NativeAdPanel() {
    // No loader may answer a panel that is gone.
    for (auto& loader : loaders_) loader->subscribe(nullptr, nullptr);
    // A panel loaded later may have taken the place already, and its pointer must stay.
    if (Instance == this) Instance = nullptr;
}

const eng::OperationTable& NativeAdPanel::operations() const {
    static const eng::OperationTable table = {
        eng::op("Requestnative", &NativeAdPanel::Requestnative),
    };
    return table;
}

std::span<const std::string_view> NativeAdPanel::required_objects() const {
    // The views point into the strings of views, so the list is filled anew on each call and holds
    // only until one of those names changes.
    required_ = {views.adIcon,         views.BodyImage,    views.adChoices,       views.adHeadline,
                 views.adCallToAction, views.adAdvertiser, views.NativePanelChild};
    return required_;
}

void NativeAdPanel::on_load() {
    Instance = this;
}

namespace {
// A request every 2 s, each answered within seconds: room for the few waiting at once.
constexpr std::size_t kLoadersReserved = 16;

// Null both when the world has no networks and when the first one is not set.
ads::FirstNetwork* first_network(eng::World& world) {
    auto* networks = world.service<ads::AdNetworks>();
    return networks ? networks->first.get() : nullptr;
}
}  // namespace

void NativeAdPanel::start() {
    ads::FirstNetwork* network = first_network(world());
    if (!network) return;
    network->initialise(AppId);
    loaders_.reserve(kLoadersReserved);
    // The first request comes after half a second, the rest every two. A panel that starts out
    // shown gets no repeating call.
    if (!panel_shown()) call_every(&NativeAdPanel::Requestnative, 0.5, 2);
}

// Throws instead of returning null, so the callers use the result unchecked.
eng::SceneObject& NativeAdPanel::view(const std::string& name) const {
    // The panel's parts are found while it is hidden too.
    eng::SceneObject* o = world().find_any(name);
    if (!o) throw eng::MissingObject{name};
    return *o;
}

bool NativeAdPanel::panel_shown() const {
    return view(views.NativePanelChild).active;
}
void NativeAdPanel::set_panel_shown(bool shown) {
    view(views.NativePanelChild).active = shown;
}

// The repeating call goes on while an ad is shown and stops at this first check, so requests
// resume by themselves once the panel is hidden.
void NativeAdPanel::Requestnative() {
    if (panel_shown()) return;
    ads::FirstNetwork* network = first_network(world());
    if (!network) return;
    auto loader = network->create_native_loader(NativeAdId, ads::NativeFormat::Standard);
    // The handlers hold only this and the loader's address (small enough to
    // stay inside the std::function, off the heap): they run only while the
    // panel is alive, since its destructor takes them back from every loader
    // still waiting before it goes.
    const ads::NativeAdLoader* which = loader.get();
    // Subscribed and kept before load, since the answer may come from another thread at once. The
    // loader's address serves only to find it again; holding the shared pointer here would make
    // the loader keep itself alive.
    loader->subscribe(
        [this, which](std::shared_ptr<ads::NativeAd> ad) {
            // Still on the network's thread, so nothing of the panel is changed here, only a job
            // queued.
            world().post(handle(), [this, which, ad] {
                release(which);
                HandleOnNativeAdLoaded(ad);
            });
        },
        [this, which](const std::string& message) {
            world().post(handle(), [this, which, message] {
                release(which);
                HandleNativeAdFailedToLoad(message);
            });
        });
    loaders_.push_back(loader);
    ++requests_;
    loader->load(AdRequestBuild());
}

// Order in loaders_ does not matter, so the last one fills the gap: releasing A from A, B, C
// leaves C, B. The posted job has its own copies of what it needs, so clearing the handlers does
// not pull anything from under it.
void NativeAdPanel::release(const ads::NativeAdLoader* loader) {
    auto it =
        std::find_if(loaders_.begin(), loaders_.end(), [&](const auto& l) { return l.get() == loader; });
    if (it == loaders_.end()) return;
    (*it)->subscribe(nullptr, nullptr);  // it answers once: nothing more to hear
    std::swap(*it, loaders_.back());
    loaders_.pop_back();
}

ads::AdRequest NativeAdPanel::AdRequestBuild() const {
    return {};  // no test devices; the audience is children, as in every request
}

void NativeAdPanel::HandleOnNativeAdLoaded(std::shared_ptr<ads::NativeAd> ad) {
    // An answer to an earlier request may arrive while an ad is already up; the newer ad then
    // replaces it.
    adNative = std::move(ad);
    DisplayAd();
}

void NativeAdPanel::DisplayAd() {
    set_panel_shown(true);
    std::vector<std::string> images = adNative->image_textures();
    // An ad may come without main images; BodyImage is then neither changed nor registered.
    if (!images.empty()) {
        eng::SceneObject& body = view(views.BodyImage);
        show_texture(body, images.front());
        adNative->register_image_views({&body});
    }
    std::string headline = adNative->headline();
    std::string call_to_action = adNative->call_to_action();
    std::string advertiser = adNative->advertiser();
    std::string icon = adNative->icon_texture();
    std::string logo = adNative->ad_choices_logo_texture();

    // view throws for a missing object, so all five are found before the first of them is changed.
    eng::SceneObject& icon_view = view(views.adIcon);
    eng::SceneObject& choices = view(views.adChoices);
    eng::SceneObject& headline_label = view(views.adHeadline);
    eng::SceneObject& advertiser_label = view(views.adAdvertiser);
    eng::SceneObject& call_label = view(views.adCallToAction);
    show_texture(icon_view, icon);
    show_texture(choices, logo);
    set_text(headline_label, headline);
    set_text(advertiser_label, advertiser);
    set_text(call_label, call_to_action);

    adNative->register_icon_view(icon_view);
    adNative->register_ad_choices_logo_view(choices);
    adNative->register_headline_text_view(headline_label);
    adNative->register_call_to_action_view(call_label);
    adNative->register_advertiser_view(advertiser_label);
}

// Hiding the panel is what lets the next repeating call ask again.
void NativeAdPanel::HandleNativeAdFailedToLoad(const std::string& message) {
    std::string line = "Native ad failed to load: " + message;
    world().log().write(line);
    set_text(view(views.adHeadline), line);
    set_panel_shown(false);
}

// When the view or the picture cannot be used, the trouble is logged and the view keeps what it
// had. Collection and image are set together because they belong to one lookup.
void NativeAdPanel::show_texture(eng::SceneObject& v, const std::string& texture) {
    if (!v.image_view) {
        world().log().write("NativeAdPanel: \"" + v.name + "\" is not an image view");
        return;
    }
    const eng::ImageCollection* collection = nullptr;
    std::string error;
    const eng::ImageInfo* image = world().resolve_image(texture, &collection, error);
    if (!image) {
        world().log().write("NativeAdPanel: " + error);
        return;
    }
    v.image_view->collection = collection;
    v.image_view->image = image;
}

void NativeAdPanel::set_text(eng::SceneObject& label, const std::string& text) {
    if (label.text) label.text->text = text;
}

}  // namespace game
