// The offline test network: both networks' interfaces answered from our own
// house ads, on a worker thread after a delay, as a real network answers. Its
// mode decides the answers: fill (an ad after a short delay), nofill (every
// load fails with a message), slow (an ad after several seconds) and flaky
// (the seeded generator decides each answer and its delay). Answers are
// counted on the courier's clock (courier.hpp).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/random.hpp"
#include "game/ads/ad_screen.hpp"
#include "game/ads/courier.hpp"
#include "game/ads/networks.hpp"

namespace game::ads {

enum class AdMode { Fill, NoFill, Slow, Flaky };

// "fill", "nofill", "slow" or "flaky"; nullopt for anything else.
std::optional<AdMode> parse_ad_mode(std::string_view text);
std::string_view ad_mode_name(AdMode mode);

struct TestNetworkOptions {
    AdMode mode = AdMode::NoFill;
    double answer_seconds = 0.4;  // fill and nofill
    double slow_seconds = 5;      // slow
    double flaky_longest = 3;     // flaky: the longest delay of an answer
    std::uint64_t seed = 1;       // flaky
    std::string address;          // where every house ad leads (our own page)
    // Whose time the delays are: the wall clock (a window, the page) or one
    // fixed step a frame (headless: the same answers at the same frames on every run).
    CourierClock clock = CourierClock::Wall;
};

class TestNetwork final : public FirstNetwork, public SecondNetwork {
public:
    static constexpr std::string_view kDefaultPlacement = "houseInterstitial";
    static constexpr double kRewardSeconds = 5;

    TestNetwork(eng::World& world, TestNetworkOptions options);
    ~TestNetwork() override;

    // The networks' interfaces, served by this one network.
    static AdNetworks make(eng::World& world, TestNetworkOptions options);

    // --- first network
    void initialise(const std::string& app_id) override;
    void set_ios_app_pause_on_background(bool pause) override;
    void set_request_configuration(const RequestConfiguration& configuration) override;
    std::shared_ptr<FirstNetworkAd> create_banner(const std::string& unit_id, AdSize size,
                                                  AdPosition position) override;
    std::shared_ptr<FirstNetworkAd> create_interstitial(const std::string& unit_id) override;
    std::shared_ptr<FirstNetworkAd> create_rewarded(const std::string& unit_id) override;
    void load_rewarded_interstitial(const std::string& unit_id, const AdRequest& request,
                                    RewardedInterstitialAnswer answer) override;
    std::shared_ptr<NativeAdLoader> create_native_loader(const std::string& unit_id,
                                                         NativeFormat format) override;

    // --- second network
    void initialise(const std::string& game_id, bool test_mode, const Audience& audience) override;
    void add_listener(SecondNetworkListener& listener) override;
    void remove_listener(SecondNetworkListener& listener) override;
    bool is_ready(const std::string& placement) const override;
    bool is_ready() const override { return is_ready(std::string(kDefaultPlacement)); }
    void show(const std::string& placement) override;
    void show() override { show(std::string(kDefaultPlacement)); }

    // --- for tests and the command line
    AdScreen& screen() { return *screen_; }
    // Waits until every answer asked for so far has been given.
    void settle() { courier_.settle(); }
    AdMode mode() const { return options_.mode; }
    std::string first_app_id() const;
    RequestConfiguration request_configuration() const;
    // Every request the first network was asked to load, in order.
    std::vector<AdRequest> requests() const;

private:
    class Ad;
    class Native;
    class NativeLoader;
    struct Answer {
        bool fill = false;
        double delay = 0;
        std::string message;
    };
    struct Placement {
        enum class State { Loading, Ready, Failed, Showing } state = State::Loading;
    };

    // Decides the next answer and the house ad it serves.
    Answer decide(const AdRequest& request, const HouseAd** ad);
    Answer decide_locked(const AdRequest& request, const HouseAd** ad);  // mutex_ held
    void keep_request_locked(const AdRequest& request);                  // mutex_ held
    // Runs on the worker thread with the delivery lock held: no handler runs
    // after the one who gave it has taken it back. The job is kept in place (CourierJob).
    template <class Job>
    void deliver(double delay, Job job);
    void load_placement_locked(const std::string& placement);  // mutex_ held
    // Tells the listeners on the worker thread, later / now (delivery lock held).
    void notify(std::function<void(SecondNetworkListener&)> call);
    void tell_listeners(const std::function<void(SecondNetworkListener&)>& call);
    void before_frame();

    eng::World& world_;
    TestNetworkOptions options_;
    mutable std::mutex mutex_;
    mutable std::recursive_mutex delivery_;
    eng::Random random_;  // flaky answers
    std::size_t served_ = 0;
    std::string first_app_id_;
    RequestConfiguration configuration_;
    std::vector<AdRequest> requests_;
    std::vector<AdRequest> spare_requests_;  // made ahead with room, taken by keep_request_locked
    // second network
    bool second_initialised_ = false;
    std::string second_game_id_;
    bool second_test_mode_ = true;
    Audience second_audience_;
    mutable std::map<std::string, Placement> placements_;
    std::vector<SecondNetworkListener*> listeners_;
    // banners whose load answered, for the frame thread to show or hide
    std::vector<std::weak_ptr<Ad>> banners_;
    std::weak_ptr<Ad> shown_banner_;  // frame thread
    std::unique_ptr<AdScreen> screen_;
    // Last: its thread stops first, before anything its jobs use goes.
    mutable Courier courier_;
    friend class Ad;
};

}  // namespace game::ads
