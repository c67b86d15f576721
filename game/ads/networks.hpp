// The two advertising networks as the game sees them: the first with banner,
// interstitial, rewarded, rewarded-interstitial and native ads named by ad unit
// ids; the second with interstitial and rewarded placements. The ad controller
// and the native ad panel talk only to these interfaces; which network answers
// behind them (our offline house ads, or a real network's adapter) they never know.
//
// Networks answer on their own threads: every event below may arrive on any
// thread, and a handler that touches scene objects hands itself to the frame
// thread first (World::post).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {
class SceneObject;
}

namespace game::ads {

// Who the ads are for: this is a children's game, so every request says so.
struct Audience {
    bool child_directed = true;
    bool under_age_of_consent = true;
    std::string max_content_rating = "G";  // the most general rating
    bool personalised = false;             // no personal data
};

// One load request of the first network.
struct AdRequest {
    std::vector<std::string> test_devices;
    Audience audience;
};

// What the first network applies to every request of the process.
struct RequestConfiguration {
    std::vector<std::string> test_device_ids;
    Audience audience;
};

enum class AdSize { SmartBanner };
enum class AdPosition { Top };

struct Reward {
    double amount = 0;
    std::string type;
};

struct AdValue {
    long long micros = 0;
    std::string currency;
};

// The events of one first-network ad. Each kind of ad fires its own subset:
// banner and interstitial the first five; rewarded loaded, failed_to_load,
// opening, failed_to_show, earned_reward and closed; rewarded interstitial
// failed_to_present, presented, dismissed and paid.
struct AdEvents {
    std::function<void()> loaded;
    std::function<void(const std::string& message)> failed_to_load;
    std::function<void()> opening;
    std::function<void()> closed;
    std::function<void()> leaving_application;
    std::function<void(const std::string& message)> failed_to_show;
    std::function<void(const Reward&)> earned_reward;
    std::function<void()> failed_to_present;
    std::function<void()> presented;
    std::function<void()> dismissed;
    std::function<void(const AdValue&)> paid;
};

// A banner, interstitial, rewarded or rewarded-interstitial ad of the first network.
class FirstNetworkAd {
public:
    virtual ~FirstNetworkAd() = default;
    // Replaces the handlers; give them before load.
    virtual void subscribe(AdEvents events) = 0;
    virtual void load(const AdRequest& request) = 0;
    virtual bool is_loaded() const = 0;
    virtual void show() = 0;
    virtual void destroy() = 0;
};

// A native ad: texts and textures (image references "collection/image") that
// the game lays out itself, and the views that count its clicks.
class NativeAd {
public:
    virtual ~NativeAd() = default;
    virtual std::string headline() const = 0;
    virtual std::string call_to_action() const = 0;
    virtual std::string advertiser() const = 0;
    virtual std::string icon_texture() const = 0;
    virtual std::string ad_choices_logo_texture() const = 0;
    virtual std::vector<std::string> image_textures() const = 0;  // the main images, maybe none
    // The network counts a tap on any registered view as a click on the ad.
    virtual bool register_image_views(const std::vector<eng::SceneObject*>& views) = 0;
    virtual bool register_icon_view(eng::SceneObject& view) = 0;
    virtual bool register_ad_choices_logo_view(eng::SceneObject& view) = 0;
    virtual bool register_headline_text_view(eng::SceneObject& view) = 0;
    virtual bool register_call_to_action_view(eng::SceneObject& view) = 0;
    virtual bool register_advertiser_view(eng::SceneObject& view) = 0;
};

enum class NativeFormat { Standard };

class NativeAdLoader {
public:
    virtual ~NativeAdLoader() = default;
    virtual void subscribe(std::function<void(std::shared_ptr<NativeAd>)> loaded,
                           std::function<void(const std::string& message)> failed) = 0;
    virtual void load(const AdRequest& request) = 0;
};

class FirstNetwork {
public:
    virtual ~FirstNetwork() = default;
    virtual void initialise(const std::string& app_id) = 0;
    // iOS only: the app pauses while a full-screen ad covers it.
    virtual void set_ios_app_pause_on_background(bool pause) = 0;
    virtual void set_request_configuration(const RequestConfiguration& configuration) = 0;

    virtual std::shared_ptr<FirstNetworkAd> create_banner(const std::string& unit_id, AdSize size,
                                                          AdPosition position) = 0;
    virtual std::shared_ptr<FirstNetworkAd> create_interstitial(const std::string& unit_id) = 0;
    virtual std::shared_ptr<FirstNetworkAd> create_rewarded(const std::string& unit_id) = 0;
    // Answers once: with the loaded ad, or with nullptr and an error message.
    using RewardedInterstitialAnswer =
        std::function<void(std::shared_ptr<FirstNetworkAd> ad, const std::string& error)>;
    virtual void load_rewarded_interstitial(const std::string& unit_id, const AdRequest& request,
                                            RewardedInterstitialAnswer answer) = 0;
    virtual std::shared_ptr<NativeAdLoader> create_native_loader(const std::string& unit_id,
                                                                 NativeFormat format) = 0;
};

enum class ShowResult { Finished, Skipped, Failed };

class SecondNetworkListener {
public:
    virtual ~SecondNetworkListener() = default;
    virtual void OnSecondNetworkAdReady(const std::string& placement) = 0;
    virtual void OnSecondNetworkAdError(const std::string& message) = 0;
    virtual void OnSecondNetworkAdStarted(const std::string& placement) = 0;
    virtual void OnSecondNetworkAdFinished(const std::string& placement, ShowResult result) = 0;
};

// The second network loads its placements itself once initialised, and again
// after each show.
class SecondNetwork {
public:
    virtual ~SecondNetwork() = default;
    virtual void initialise(const std::string& game_id, bool test_mode, const Audience& audience = {}) = 0;
    // After remove_listener returns, the listener hears nothing more.
    virtual void add_listener(SecondNetworkListener& listener) = 0;
    virtual void remove_listener(SecondNetworkListener& listener) = 0;
    virtual bool is_ready(const std::string& placement) const = 0;
    virtual bool is_ready() const = 0;  // the default interstitial placement
    virtual void show(const std::string& placement) = 0;
    virtual void show() = 0;  // the default interstitial placement
};

// The networks the game runs with, kept with the world for the whole process.
struct AdNetworks {
    std::shared_ptr<FirstNetwork> first;
    std::shared_ptr<SecondNetwork> second;
};

}  // namespace game::ads
