/*
 * Loads and shows the adverts of two networks for the scenes and turns their events into log lines
 * and rewards. The start step fetches both networks, then makes a first round of requests to the
 * first one; later show calls either show an advert or ask for another. A rewarded show stores a
 * label beforehand, and the event that reports success consumes it in GiveReward. That label and
 * the stored rewarded interstitial are shared state, read and written under mutex_. Callbacks hold
 * a plain pointer to the controller, so the destructor detaches them, while a pending rewarded
 * interstitial request goes through the shared anchor instead.
 */
#include "game/ads/ad_controller.hpp"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/log.hpp"
#include "game/ads/ad_settings.hpp"
#include "game/effects/persistence.hpp"

namespace game {

AdController* AdController::Instance = nullptr;

namespace {

// Listed beside TestingDeviceId both in the global configuration and in each request.
constexpr const char* kSimulator = "SIMULATOR";

// Writes whole amounts without a decimal part, so 10.0 gives "10" and 2.5 gives "2.5". The 1e15
// bound keeps the cast within the range of long long; larger values, infinities and NaN fall
// through to the stream's own format.
std::string amount_text(double amount) {
    std::ostringstream out;
    if (amount == std::floor(amount) && std::fabs(amount) < 1e15)
        out << static_cast<long long>(amount);
    else
        out << amount;
    return out.str();
}

}  // namespace

// Copies the ids out of the settings and points the anchor at this object. No network is touched
// until start.
AdController::AdController()
    : SecondNetworkGameId(ads::settings::second_network_game_id()),
      SecondNetworkInterstitialId(ads::settings::second_network_interstitial_id()),
      SecondNetworkRewardedId(ads::settings::second_network_rewarded_id()),
      BannerId(ads::settings::banner_id()),
      InterstitiaId(ads::settings::interstitial_id()),
      RewardedId(ads::settings::rewarded_id()),
      RewardedInterstitialId(ads::settings::rewarded_interstitial_id()),
      TestingDeviceId(ads::settings::testing_device_id()) {
    anchor_->controller = this;
}

AdController::~AdController() {
    // No network may call into a controller that is gone: not the answer of a
    // rewarded interstitial still loading either.
    {
        std::lock_guard lock(anchor_->mutex);
        anchor_->controller = nullptr;
    }
    if (listening_ && second()) second()->remove_listener(*this);
    // An empty event set replaces the handlers that captured this. The ads are shared, so one may
    // outlive the controller and still raise events.
    for (auto* ad : {&bannerView, &interstitialAd, &rewardedAd})
        if (*ad) (*ad)->subscribe({});
    // Rewarded ads replaced by a newer request still carry handlers to this controller if
    // something else keeps them alive.
    for (auto& weak : dropped_rewarded_)
        if (auto dropped = weak.lock()) dropped->subscribe({});
    // Copied under the lock but unsubscribed after its release, so the ad is not called with
    // mutex_ held.
    std::shared_ptr<ads::FirstNetworkAd> stored;
    {
        std::lock_guard lock(mutex_);
        stored = rewardedInterstitialAd;
    }
    if (stored) stored->subscribe({});
    // Destroying a controller other than the current one must leave the pointer alone.
    if (Instance == this) Instance = nullptr;
}

// Both accessors give null until start has found the networks, which is why callers test the
// result before using it.
ads::FirstNetwork* AdController::first() const {
    return networks_ ? networks_->first.get() : nullptr;
}
ads::SecondNetwork* AdController::second() const {
    return networks_ ? networks_->second.get() : nullptr;
}

// Lines written before start has set log_ are dropped.
void AdController::log(std::string_view line) {
    if (log_) log_->write(line);
}

// --- set-up ----------------------------------------------------------------------

void AdController::on_load() {
    keep_first_persistent(Instance, *this);
}

// Both networks are required: with either missing, nothing is initialised or loaded. The listener
// is added before initialise so that events raised during it are heard, and the request
// configuration is set before the first loads.
void AdController::start() {
    log_ = &world().log();
    networks_ = world().service<ads::AdNetworks>();
    if (!first() || !second()) {
        log("AdController: no advertising network to talk to");
        return;
    }
    first()->set_ios_app_pause_on_background(true);
    second()->add_listener(*this);
    // Tells the destructor that there is a listener to remove.
    listening_ = true;
    second()->initialise(SecondNetworkGameId, SecondNetworkTestMode);
    ads::RequestConfiguration configuration;
    configuration.test_device_ids = {kSimulator, TestingDeviceId};
    first()->set_request_configuration(configuration);
    LoadAllAds();
}

void AdController::LoadAllAds() {
    RequestBannerAd();
    RequestAndLoadInterstitialAd();
    RequestAndLoadRewardedAd();
    RequestAndLoadRewardedInterstitialAd();
}

// Refills one stored request and returns a reference to it, so the next call writes to the same
// object. Resizing to two and assigning in place lets the strings reuse their storage.
const ads::AdRequest& AdController::CreateAdRequest() const {
    request_.test_devices.resize(2);
    request_.test_devices[0].assign(kSimulator);
    request_.test_devices[1].assign(TestingDeviceId);
    return request_;  // its audience is children, as every request's is
}

// --- loads -----------------------------------------------------------------------

// Banners and interstitials report the same five events, and are renewed the
// same way: the current one destroyed, a new one made, subscribed and loaded.
void AdController::renew(std::shared_ptr<ads::FirstNetworkAd>& slot, MakeAd make) {
    if (!first()) return;
    destroy_ad(slot);
    slot = make(*first());
    ads::AdEvents e;
    e.loaded = [this] { HandleAdLoaded(); };
    e.failed_to_load = [this](const std::string& m) { HandleFailedToReceiveAd(m); };
    e.opening = [this] { HandleAdOpened(); };
    e.closed = [this] { HandleAdClosed(); };
    e.leaving_application = [this] { HandleAdLeavingApplication(); };
    // Subscribed before loading, so a result reported from within load still reaches the handlers.
    slot->subscribe(std::move(e));
    slot->load(CreateAdRequest());
}

// Also accepts an empty slot, and leaves the slot empty, so it can be called repeatedly.
void AdController::destroy_ad(std::shared_ptr<ads::FirstNetworkAd>& slot) {
    if (slot) slot->destroy();
    slot.reset();
}

void AdController::RequestBannerAd() {
    renew(bannerView, [this](ads::FirstNetwork& n) {
        return n.create_banner(BannerId, ads::AdSize::SmartBanner, ads::AdPosition::Top);
    });
}

void AdController::DestroyBannerAd() {
    destroy_ad(bannerView);
}

void AdController::RequestAndLoadInterstitialAd() {
    renew(interstitialAd, [this](ads::FirstNetwork& n) { return n.create_interstitial(InterstitiaId); });
}

void AdController::DestroyInterstitialAd() {
    destroy_ad(interstitialAd);
}

void AdController::RequestAndLoadRewardedAd() {
    if (!first()) return;
    // The previous rewarded ad is dropped without being destroyed.
    std::erase_if(dropped_rewarded_, [](const auto& weak) { return weak.expired(); });
    // Kept as a weak pointer: it does not prolong the ad's life, yet lets the destructor detach
    // its handlers. Expired entries are cleared just before, so dead ones do not pile up.
    if (rewardedAd) dropped_rewarded_.push_back(rewardedAd);
    rewardedAd = first()->create_rewarded(RewardedId);
    ads::AdEvents e;
    e.loaded = [this] { HandleRewardedAdLoaded(); };
    e.failed_to_load = [this](const std::string& m) { HandleRewardedAdFailedToLoad(m); };
    e.opening = [this] { HandleRewardedAdOpening(); };
    e.failed_to_show = [this](const std::string& m) { HandleRewardedAdFailedToShow(m); };
    e.earned_reward = [this](const ads::Reward& r) { HandleUserEarnedReward(r); };
    e.closed = [this] { HandleRewardedAdClosed(); };
    rewardedAd->subscribe(std::move(e));
    rewardedAd->load(CreateAdRequest());
}

// The answer may come after the controller is gone, so the callback captures the shared anchor
// rather than this. A failed load leaves the ad already stored in place.
void AdController::RequestAndLoadRewardedInterstitialAd() {
    if (!first()) return;
    first()->load_rewarded_interstitial(
        RewardedInterstitialId, CreateAdRequest(),
        [anchor = anchor_](std::shared_ptr<ads::FirstNetworkAd> ad, const std::string& error) {
            if (!ad || !error.empty()) return;
            // Held while the answer is kept: the destructor waits for it.
            std::lock_guard alive(anchor->mutex);
            if (anchor->controller) anchor->controller->keep_rewarded_interstitial(std::move(ad));
        });
}

// Runs with the anchor's mutex held. Handlers are attached before the ad is stored, so a show call
// never picks up one without them.
void AdController::keep_rewarded_interstitial(std::shared_ptr<ads::FirstNetworkAd> ad) {
    ads::AdEvents e;
    e.failed_to_present = [this] { HandleRewardedInterstitialFailedToPresent(); };
    e.presented = [this] { HandleRewardedInterstitialPresented(); };
    e.dismissed = [this] { HandleRewardedInterstitialDismissed(); };
    e.paid = [this](const ads::AdValue& v) { HandleRewardedInterstitialPaid(v); };
    ad->subscribe(std::move(e));
    std::lock_guard lock(mutex_);
    rewardedInterstitialAd = std::move(ad);
}

// --- shows -----------------------------------------------------------------------

void AdController::ShowInterstitialAd() {
    if (interstitialAd && interstitialAd->is_loaded())
        interstitialAd->show();
    else
        RequestAndLoadInterstitialAd();
}

void AdController::ShowSecondNetworkInterstitial() {
    if (second()) second()->show();
}

// Prefers the second network and falls back on the first; a new load is requested only when
// neither has an ad ready.
void AdController::ShowSecondOrFirstNetworkInterstitial() {
    if (second() && second()->is_ready())
        second()->show();
    else if (interstitialAd && interstitialAd->is_loaded())
        interstitialAd->show();
    else
        RequestAndLoadInterstitialAd();
}

void AdController::ShowFirstOrSecondNetworkInterstitial() {
    if (interstitialAd && interstitialAd->is_loaded()) {
        log("interstitial loaded");
        interstitialAd->show();
        return;
    }
    if (second() && second()->is_ready())
        second()->show();
    else
        log("interstitial not loaded");
    // Reached whenever the first network had nothing loaded, even if the second one's ad was just
    // shown, so that the first may be ready next time.
    RequestAndLoadInterstitialAd();
}

void AdController::ShowRewardedAd(const std::string& rewardLabel) {
    if (!rewardedAd) {
        RequestAndLoadRewardedAd();
        return;
    }
    // The label is stored before show, since the reward event reads it and may arrive at any time
    // afterwards.
    set_reward(rewardLabel);
    rewardedAd->show();
}

void AdController::ShowRewardedInterstitialAd(const std::string& rewardLabel) {
    // The pointer is copied under the lock and shown outside it: a paid event raised from within
    // show leads to GiveReward, which takes mutex_ itself.
    std::shared_ptr<ads::FirstNetworkAd> stored;
    {
        std::lock_guard lock(mutex_);
        stored = rewardedInterstitialAd;
    }
    if (stored) {
        set_reward(rewardLabel);
        stored->show();  // its own reward callback does nothing: the paid event grants
    }
    // Requested whether or not an ad was shown; the stored one stays until a successful answer
    // replaces it.
    RequestAndLoadRewardedInterstitialAd();
}

// The label changes only if the ad is ready, so a refused show leaves the earlier one untouched.
void AdController::ShowSecondNetworkRewarded(const std::string& rewardLabel) {
    if (second() && second()->is_ready(SecondNetworkRewardedId)) {
        set_reward(rewardLabel);
        second()->show(SecondNetworkRewardedId);
    } else {
        log("The second network's rewarded ad is not ready.");
    }
}

// --- rewards ----------------------------------------------------------------------

void AdController::set_reward(const std::string& label) {
    std::lock_guard lock(mutex_);
    reward_ = label;
}

std::string AdController::reward() const {
    std::lock_guard lock(mutex_);
    return reward_;
}

// Compares and clears the label in one locked step, so one show is rewarded at most once. With
// "100 coins" stored, the first event finds a match and empties the label; a second event finds ""
// and does nothing. Logging waits until the lock is released.
void AdController::GiveReward() {
    bool coins;
    {
        std::lock_guard lock(mutex_);
        coins = reward_ == "100 coins";
        reward_.clear();
    }
    if (coins) log(" give 100 coins to player");
}

// --- events -----------------------------------------------------------------------

void AdController::HandleAdLoaded() {
    log("HandleAdLoaded event received");
}
void AdController::HandleFailedToReceiveAd(const std::string& message) {
    log("HandleFailedToReceiveAd event received with message: " + message);
}
void AdController::HandleAdOpened() {
    log("HandleAdOpened event received");
}
void AdController::HandleAdClosed() {
    log("HandleAdClosed event received");
}
void AdController::HandleAdLeavingApplication() {
    log("HandleAdLeavingApplication event received");
}

void AdController::HandleRewardedAdLoaded() {
    log("HandleRewardedAdLoaded event received");
}
void AdController::HandleRewardedAdFailedToLoad(const std::string& message) {
    log("HandleRewardedAdFailedToLoad event received with message: " + message);
}
void AdController::HandleRewardedAdOpening() {
    log("HandleRewardedAdOpening event received");
}
void AdController::HandleRewardedAdFailedToShow(const std::string& message) {
    log("HandleRewardedAdFailedToShow event received with message: " + message);
}
void AdController::HandleRewardedAdClosed() {
    log("HandleRewardedAdClosed event received");
}
// The network's amount and type go only into the log line, for example "for 10 coins"; what is
// granted depends on the stored label.
void AdController::HandleUserEarnedReward(const ads::Reward& reward) {
    GiveReward();
    log("HandleRewardedAdRewarded event received for " + amount_text(reward.amount) + " " + reward.type);
}

void AdController::HandleRewardedInterstitialFailedToPresent() {
    log("Rewarded interstitial ad has failed to present.");
}
void AdController::HandleRewardedInterstitialPresented() {
    log("Rewarded interstitial ad has presented.");
}
void AdController::HandleRewardedInterstitialDismissed() {
    log("Rewarded interstitial ad has dismissed presentation.");
}
void AdController::HandleRewardedInterstitialPaid(const ads::AdValue&) {
    GiveReward();
    log("Rewarded interstitial ad has received a paid event.");
}

void AdController::OnSecondNetworkAdReady(const std::string&) {}
void AdController::OnSecondNetworkAdError(const std::string&) {}
void AdController::OnSecondNetworkAdStarted(const std::string&) {}
// The placement id is ignored. A result that is neither Finished nor Failed passes without a
// reward or a log line.
void AdController::OnSecondNetworkAdFinished(const std::string&, ads::ShowResult result) {
    if (result == ads::ShowResult::Finished)
        GiveReward();
    else if (result == ads::ShowResult::Failed)
        log("The ad did not finish due to an error.");
}

// --- what the scenes call ----------------------------------------------------------

void show_interstitial_ad() {
    if (AdController::Instance) AdController::Instance->ShowInterstitialAd();
}

// Takes the log from the caller because without a controller there is no log_ to write to.
void show_second_network_interstitial(eng::Log& log, std::string_view scene) {
    if (AdController::Instance) {
        AdController::Instance->ShowSecondNetworkInterstitial();
        return;
    }
    // Put together on the stack: a scene says this in the middle of a frame.
    constexpr std::string_view kSaid = ": no ad controller, no interstitial";
    char line[128];
    // The fixed text takes 35 of the 128 characters, leaving 93 for the scene name; a longer name
    // is cut there. "Menu" gives 4 + 35 = 39 characters. No terminator is needed, as the view
    // carries its length.
    std::size_t n = std::min(scene.size(), sizeof line - kSaid.size());
    std::copy_n(scene.data(), n, line);
    std::copy(kSaid.begin(), kSaid.end(), line + n);
    log.write(std::string_view(line, n + kSaid.size()));
}

}  // namespace game
