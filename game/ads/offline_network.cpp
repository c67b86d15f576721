/*
 * Plays both ad networks inside the game with the house ads. A request goes through decide_locked,
 * which records it, picks a house ad and chooses the answer by mode; deliver then runs that answer
 * later through the courier, and handlers and listeners are called from there. The AdScreen does
 * the showing and reports back through callbacks. delivery_ is held while a delivered job runs, so
 * whoever takes it waits for a running handler; mutex_ guards the state and is given up before
 * handlers are called. Where both are needed, delivery_ comes first.
 */
#include "game/ads/offline_network.hpp"

#include <algorithm>

#include "engine/block_pool.hpp"
#include "engine/world.hpp"

namespace game::ads {

// The names must match exactly, in small letters; anything else gives no mode, and the caller
// decides what then.
std::optional<AdMode> parse_ad_mode(std::string_view text) {
    if (text == "fill") return AdMode::Fill;
    if (text == "nofill") return AdMode::NoFill;
    if (text == "slow") return AdMode::Slow;
    if (text == "flaky") return AdMode::Flaky;
    return std::nullopt;
}

// The reverse of parse_ad_mode: the two lists must agree, or a name written out would not read
// back as the same mode.
std::string_view ad_mode_name(AdMode mode) {
    switch (mode) {
        case AdMode::Fill:
            return "fill";
        case AdMode::NoFill:
            return "nofill";
        case AdMode::Slow:
            return "slow";
        case AdMode::Flaky:
            return "flaky";
    }
    return "nofill";
}

namespace {

// Ads and loaders are made while the game plays: their blocks come from the
// engine's pool, not the heap.
template <class T, class... Args>
std::shared_ptr<T> make_pooled(Args&&... args) {
    // Object and reference counts share one pool block. A weak pointer keeps that block in use
    // even after the object is gone, which is one reason before_frame clears out expired banners.
    return std::allocate_shared<T>(eng::PoolAllocator<T>{}, std::forward<Args>(args)...);
}

// All four marks must hold, and the rating is compared letter for letter: a request that only sets
// personalised to true is refused.
bool for_children(const Audience& a) {
    return a.child_directed && a.under_age_of_consent && a.max_content_rating == "G" && !a.personalised;
}

}  // namespace

// Queues a job to run after the delay, in seconds, with delivery_ held. The job carries a bare
// pointer to the network, so none may run once the network is gone. It is mutable so that a job
// may change what it captured.
template <class Job>
void TestNetwork::deliver(double delay, Job job) {
    courier_.post_after(delay, [this, job = std::move(job)]() mutable {
        std::lock_guard delivery(delivery_);
        job();
    });
}

// --- one banner, interstitial, rewarded or rewarded-interstitial ad ------------------

class TestNetwork::Ad final : public FirstNetworkAd, public std::enable_shared_from_this<Ad> {
public:
    enum class Kind { Banner, Interstitial, Rewarded, RewardedInterstitial };
    // A load leads from Idle to Loading and on to Loaded or Failed; a successful show turns Loaded
    // into Shown. load may start again from each of these, but not from Destroyed.
    enum class State { Idle, Loading, Loaded, Failed, Shown, Destroyed };

    Ad(TestNetwork& network, Kind kind) : net_(network), kind_(kind) {}

    // Taking delivery_ first lets a handler already running on the worker thread finish, so the
    // old handlers are done with before the new ones take over.
    void subscribe(AdEvents events) override {
        std::lock_guard delivery(net_.delivery_);
        std::lock_guard lock(net_.mutex_);
        events_ = std::move(events);
    }

    void load(const AdRequest& request) override {
        const HouseAd* house = nullptr;
        // decide locks mutex_ itself, so it has to be called before the block below takes it.
        Answer answer = net_.decide(request, &house);
        std::uint64_t generation;
        {
            std::lock_guard lock(net_.mutex_);
            if (state_ == State::Destroyed) return;
            state_ = State::Loading;
            // Numbers the loads so that an overtaken answer can be told apart: after two quick
            // loads the first answer brings 1 while generation_ is 2, and answered drops it.
            generation = ++generation_;
        }
        // The job shares ownership, so the ad lives until its answer has come even if the game
        // lets go of it. This needs an ad made by make_pooled, not one on the stack.
        net_.deliver(answer.delay, [self = shared_from_this(), generation, answer, house] {
            self->answered(generation, answer, house);
        });
    }

    bool is_loaded() const override {
        std::lock_guard lock(net_.mutex_);
        return state_ == State::Loaded;
    }

    void show() override {
        if (kind_ == Kind::Banner) return;  // a banner shows itself once loaded
        const HouseAd* house = nullptr;
        {
            // Held only to read the state. The screen is called without it, because code reached
            // from there, such as before_frame, locks mutex_ itself.
            std::lock_guard lock(net_.mutex_);
            if (state_ == State::Loaded) house = house_;
        }
        // Covers an ad that is still loading, has failed, was destroyed or has been shown already;
        // a second show needs a new load.
        if (!house) return cannot_show("The ad has not loaded yet.");
        bool rewarded = kind_ == Kind::Rewarded || kind_ == Kind::RewardedInterstitial;
        AdScreen::FullScreen screen;
        screen.ad = *house;
        screen.reward_seconds = rewarded ? kRewardSeconds : 0;
        // The screen's callbacks own the ad while it is up, so its closing is still reported when
        // the game has dropped its pointer.
        auto self = shared_from_this();
        screen.closed = [self](AdScreen::Ending ending) { self->closed(ending); };
        screen.leaving = [self] { self->later(&AdEvents::leaving_application); };
        // When the screen is taken the state stays Loaded, so the same ad can be shown later.
        if (!net_.screen_->show_full_screen(std::move(screen))) return cannot_show("Another ad is showing.");
        {
            std::lock_guard lock(net_.mutex_);
            state_ = State::Shown;  // an ad shows once
        }
        later(kind_ == Kind::RewardedInterstitial ? &AdEvents::presented : &AdEvents::opening);
    }

    // Waits for a running handler as subscribe does, then frees whatever the handlers had
    // captured. A banner leaves the screen at the next before_frame, as it no longer counts as
    // loaded.
    void destroy() override {
        std::lock_guard delivery(net_.delivery_);
        std::lock_guard lock(net_.mutex_);
        state_ = State::Destroyed;
        events_ = {};
    }

    // Worker thread, delivery lock held.
    void answered(std::uint64_t generation, const Answer& answer, const HouseAd* house) {
        {
            std::lock_guard lock(net_.mutex_);
            // The ad may have been destroyed or loaded again while this answer was on its way.
            if (state_ != State::Loading || generation != generation_) return;
            state_ = answer.fill ? State::Loaded : State::Failed;
            house_ = house;
        }
        if (answer.fill)
            fire(&AdEvents::loaded);
        else
            fire(&AdEvents::failed_to_load, answer.message);
    }

    // Frame thread: the banner's grown-up question was answered.
    void banner_opened() {
        // The banner has no closing of its own to wait for, so the whole visit is queued at once
        // as three events.
        later(&AdEvents::opening);
        later(&AdEvents::leaving_application);
        later(&AdEvents::closed);
    }

    bool shows_as_banner() const { return kind_ == Kind::Banner && state_ == State::Loaded; }  // mutex_ held
    const HouseAd* house() const { return house_; }                                            // mutex_ held

private:
    // Copies the handler under mutex_ and calls it without, so that a handler may call is_loaded
    // or load on the same ad. Events nobody subscribed to are passed over.
    template <class... Args, class... Given>
    void fire(std::function<void(Args...)> AdEvents::*event, Given&&... args) {
        std::function<void(Args...)> handler;
        {
            std::lock_guard lock(net_.mutex_);
            if (state_ == State::Destroyed) return;
            handler = events_.*event;
        }
        if (handler) handler(std::forward<Given>(args)...);
    }
    // The arguments are taken by value because the job runs after the caller has returned, when a
    // message passed by reference could be gone.
    template <class Event, class... Given>
    void later(Event event, Given... args) {
        net_.deliver(0, [self = shared_from_this(), event, args...] { self->fire(event, args...); });
    }

    // Only the two rewarded kinds have an event for a failed show, and failed_to_present carries
    // no text; an interstitial that cannot show stays silent.
    void cannot_show(const std::string& message) {
        if (kind_ == Kind::Rewarded) later(&AdEvents::failed_to_show, message);
        if (kind_ == Kind::RewardedInterstitial) later(&AdEvents::failed_to_present);
    }

    // The reward is queued before the closing event. A rewarded ad watched to the end gives
    // earned_reward with 100 coins and then closed; one left early gives only closed.
    void closed(AdScreen::Ending ending) {
        bool watched = ending == AdScreen::Ending::Watched;
        switch (kind_) {
            case Kind::Rewarded:
                if (watched) later(&AdEvents::earned_reward, Reward{100, "coins"});
                later(&AdEvents::closed);
                break;
            case Kind::RewardedInterstitial:
                if (watched) later(&AdEvents::paid, AdValue{0, "USD"});  // house ads earn nothing
                later(&AdEvents::dismissed);
                break;
            default:
                later(&AdEvents::closed);
                break;
        }
    }

    TestNetwork& net_;
    Kind kind_;
    // guarded by net_.mutex_
    State state_ = State::Idle;
    std::uint64_t generation_ = 0;
    // Points into kHouseAds, which lasts as long as the program; null until the first answer.
    const HouseAd* house_ = nullptr;
    AdEvents events_;
};

// --- native ads ----------------------------------------------------------------------

class TestNetwork::Native final : public NativeAd {
public:
    // The texts are copied, but the screen is only referred to and belongs to the network, so the
    // network must outlive the ad.
    Native(AdScreen& screen, const HouseAd& ad) : screen_(screen), ad_(ad) {}
    std::string headline() const override { return std::string(ad_.headline); }
    std::string call_to_action() const override { return std::string(ad_.call_to_action); }
    std::string advertiser() const override { return std::string(ad_.advertiser); }
    std::string icon_texture() const override { return std::string(ad_.icon); }
    std::string ad_choices_logo_texture() const override { return "ads/ad_choices"; }
    std::vector<std::string> image_textures() const override {
        // An empty name means an ad without main images, as "Shiny teeth!" is; the caller gets an
        // empty list, not an empty name.
        if (ad_.main_image.empty()) return {};
        return {std::string(ad_.main_image)};
    }
    bool register_image_views(const std::vector<eng::SceneObject*>& views) override {
        for (eng::SceneObject* v : views)
            if (v) screen_.add_click_view(*v);
        return !views.empty();
    }
    bool register_icon_view(eng::SceneObject& v) override { return screen_.add_click_view(v); }
    bool register_ad_choices_logo_view(eng::SceneObject& v) override { return screen_.add_click_view(v); }
    bool register_headline_text_view(eng::SceneObject& v) override { return screen_.add_click_view(v); }
    bool register_call_to_action_view(eng::SceneObject& v) override { return screen_.add_click_view(v); }
    bool register_advertiser_view(eng::SceneObject& v) override { return screen_.add_click_view(v); }

private:
    AdScreen& screen_;
    HouseAd ad_;
};

// Unlike Ad it keeps no state and no generation: each load is answered, through the handlers in
// place when the answer comes, not those at the time of the request. Subscribing two nulls
// therefore silences a load already under way.
class TestNetwork::NativeLoader final : public NativeAdLoader,
                                        public std::enable_shared_from_this<NativeLoader> {
public:
    explicit NativeLoader(TestNetwork& network) : net_(network) {}
    void subscribe(std::function<void(std::shared_ptr<NativeAd>)> loaded,
                   std::function<void(const std::string&)> failed) override {
        std::lock_guard delivery(net_.delivery_);
        std::lock_guard lock(net_.mutex_);
        loaded_ = std::move(loaded);
        failed_ = std::move(failed);
    }
    void load(const AdRequest& request) override {
        const HouseAd* house = nullptr;
        Answer answer = net_.decide(request, &house);
        net_.deliver(answer.delay, [self = shared_from_this(), answer, house] {
            std::function<void(std::shared_ptr<NativeAd>)> loaded;
            std::function<void(const std::string&)> failed;
            {
                std::lock_guard lock(self->net_.mutex_);
                loaded = self->loaded_;
                failed = self->failed_;
            }
            // The handlers are called from copies, with mutex_ given up. The ad object is made
            // only when there is someone to take it.
            if (answer.fill && loaded)
                loaded(make_pooled<Native>(*self->net_.screen_, *house));
            else if (!answer.fill && failed)
                failed(answer.message);
        });
    }

private:
    TestNetwork& net_;
    std::function<void(std::shared_ptr<NativeAd>)> loaded_;  // guarded by net_.mutex_
    std::function<void(const std::string&)> failed_;
};

// --- the network ---------------------------------------------------------------------

TestNetwork::TestNetwork(eng::World& world, TestNetworkOptions options)
    : world_(world),
      options_(std::move(options)),
      random_(options_.seed),
      screen_(std::make_unique<AdScreen>(world, options_.address, [this] { before_frame(); })),
      courier_(options_.clock) {
    // Every request is kept: room for many, made now, so that keeping one in
    // the middle of a frame does not go to the heap.
    constexpr std::size_t kRequestsAhead = 64, kDevicesAhead = 2, kDeviceIdRoom = 64;
    requests_.reserve(kRequestsAhead);
    spare_requests_.resize(kRequestsAhead);
    for (AdRequest& r : spare_requests_) {
        r.test_devices.resize(kDevicesAhead);
        for (std::string& d : r.test_devices) d.reserve(kDeviceIdRoom);
    }
}

TestNetwork::~TestNetwork() = default;

// One object stands for both networks, and it lives until both pointers are gone.
AdNetworks TestNetwork::make(eng::World& world, TestNetworkOptions options) {
    auto network = std::make_shared<TestNetwork>(world, std::move(options));
    return {network, network};
}

// For callers that do not hold mutex_; load_placement_locked already does and goes straight to
// decide_locked.
TestNetwork::Answer TestNetwork::decide(const AdRequest& request, const HouseAd** ad) {
    std::lock_guard lock(mutex_);
    return decide_locked(request, ad);
}

// Uses up one of the requests made ahead in the constructor each time. After 64 of them it falls
// back to a plain copy, which may allocate. The caller holds mutex_.
void TestNetwork::keep_request_locked(const AdRequest& request) {
    if (spare_requests_.empty()) {
        requests_.push_back(request);
        return;
    }
    AdRequest kept = std::move(spare_requests_.back());
    spare_requests_.pop_back();
    // Assigned element by element, so the strings made ahead keep their room.
    kept.test_devices.resize(request.test_devices.size());
    std::copy(request.test_devices.begin(), request.test_devices.end(), kept.test_devices.begin());
    kept.audience = request.audience;
    requests_.push_back(std::move(kept));
}

// Records the request first, so refused ones are kept too. The house ads take turns by served_:
// counts 0, 1, 2, 3 give ads 0, 1, 2, 0. The turn moves on and the ad is set even when the answer
// is a refusal. The caller holds mutex_.
TestNetwork::Answer TestNetwork::decide_locked(const AdRequest& request, const HouseAd** ad) {
    keep_request_locked(request);
    *ad = &kHouseAds[served_++ % kHouseAds.size()];
    // Comes before the mode, so a wrongly marked request fails even in Fill.
    if (!for_children(request.audience))
        return {false, options_.answer_seconds,
                "Refused: the request is not marked for a children's audience."};
    switch (options_.mode) {
        case AdMode::Fill:
            return {true, options_.answer_seconds, {}};
        case AdMode::NoFill:
            return {false, options_.answer_seconds, "No fill."};
        case AdMode::Slow:
            return {true, options_.slow_seconds, {}};
        case AdMode::Flaky: {
            static constexpr std::string_view kTroubles[] = {"No fill.", "Network error.",
                                                             "Request timed out."};
            // About three answers in five bring an ad, after a delay of up to flaky_longest
            // seconds.
            bool fill = random_.unit() < 0.6f;
            double delay = random_.range(0.0f, static_cast<float>(options_.flaky_longest));
            // Drawn for a fill as well, so each flaky answer makes the same draws and the sequence
            // from a seed does not depend on the outcome.
            std::size_t trouble = static_cast<std::size_t>(random_.next_u64() % std::size(kTroubles));
            return {fill, delay, fill ? std::string() : std::string(kTroubles[trouble])};
        }
    }
    return {false, options_.answer_seconds, "No fill."};
}

// Only remembered, for first_app_id; loading does not wait for it.
void TestNetwork::initialise(const std::string& app_id) {
    std::lock_guard lock(mutex_);
    first_app_id_ = app_id;
}

void TestNetwork::set_ios_app_pause_on_background(bool) {
    // Not iOS: the game pauses itself while a full-screen ad covers it.
}

void TestNetwork::set_request_configuration(const RequestConfiguration& configuration) {
    std::lock_guard lock(mutex_);
    configuration_ = configuration;
}

std::shared_ptr<FirstNetworkAd> TestNetwork::create_banner(const std::string&, AdSize, AdPosition) {
    auto ad = make_pooled<Ad>(*this, Ad::Kind::Banner);
    std::lock_guard lock(mutex_);
    // Kept as a weak pointer, so a banner the game drops disappears by itself. The order of
    // creation is what before_frame goes by.
    banners_.push_back(ad);
    return ad;
}

std::shared_ptr<FirstNetworkAd> TestNetwork::create_interstitial(const std::string&) {
    return make_pooled<Ad>(*this, Ad::Kind::Interstitial);
}

std::shared_ptr<FirstNetworkAd> TestNetwork::create_rewarded(const std::string&) {
    return make_pooled<Ad>(*this, Ad::Kind::Rewarded);
}

// Makes an ad, subscribes and loads it once, which gives one answer. Until then only the queued
// load keeps the ad alive, so the weak pointer can still be locked when loaded fires; from there
// on the receiver owns it.
void TestNetwork::load_rewarded_interstitial(const std::string&, const AdRequest& request,
                                             RewardedInterstitialAnswer answer) {
    auto ad = make_pooled<Ad>(*this, Ad::Kind::RewardedInterstitial);
    // The answer comes with the ad once it has loaded, or with the error.
    AdEvents events;
    std::weak_ptr<Ad> weak = ad;  // the ad's own handler must not keep it alive
    events.loaded = [weak, answer] {
        if (auto loaded = weak.lock()) answer(loaded, {});
    };
    events.failed_to_load = [answer](const std::string& message) { answer(nullptr, message); };
    ad->subscribe(std::move(events));
    ad->load(request);
}

std::shared_ptr<NativeAdLoader> TestNetwork::create_native_loader(const std::string&, NativeFormat) {
    return make_pooled<NativeLoader>(*this);
}

std::string TestNetwork::first_app_id() const {
    std::lock_guard lock(mutex_);
    return first_app_id_;
}

RequestConfiguration TestNetwork::request_configuration() const {
    std::lock_guard lock(mutex_);
    return configuration_;
}

// A copy, since new requests may be added from other threads as soon as the lock is gone.
std::vector<AdRequest> TestNetwork::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

// Frame thread: the banner that loaded last is the one across the top.
void TestNetwork::before_frame() {
    courier_.frame();
    std::shared_ptr<Ad> showing;
    const HouseAd* house = nullptr;
    {
        std::lock_guard lock(mutex_);
        std::erase_if(banners_, [](const std::weak_ptr<Ad>& b) { return b.expired(); });
        // Runs to the end instead of stopping at the first hit, so of several loaded banners the
        // one created last wins: with A, B and C created and A and C loaded, it is C.
        for (auto& weak : banners_)
            if (auto b = weak.lock(); b && b->shows_as_banner()) {
                showing = b;
                house = b->house();
            }
    }
    // The second test is for a banner that was dropped while on screen: both pointers are then
    // null and equal, but the strip is still up and has to be hidden.
    if (showing == shown_banner_.lock() && (showing != nullptr) == screen_->banner_shown()) return;
    shown_banner_ = showing;
    if (!showing) return screen_->hide_banner();
    // A shared pointer in the strip's callback would keep the banner alive, and it would not
    // expire when the game drops it.
    std::weak_ptr<Ad> weak = showing;
    screen_->show_banner(*house, [weak] {
        if (auto b = weak.lock()) b->banner_opened();
    });
}

// --- second network --------------------------------------------------------------------

void TestNetwork::initialise(const std::string& game_id, bool test_mode, const Audience& audience) {
    std::lock_guard lock(mutex_);
    second_game_id_ = game_id;
    second_test_mode_ = test_mode;
    second_audience_ = audience;
    second_initialised_ = true;
    // Comes last because the load puts second_audience_ into its request. Only the default
    // placement is loaded here; others wait until is_ready asks about them.
    load_placement_locked(std::string(kDefaultPlacement));
}

// A listener added twice is kept once, so it hears each event once.
void TestNetwork::add_listener(SecondNetworkListener& listener) {
    std::lock_guard delivery(delivery_);
    std::lock_guard lock(mutex_);
    if (std::find(listeners_.begin(), listeners_.end(), &listener) == listeners_.end())
        listeners_.push_back(&listener);
}

// tell_listeners works from a copy of the list, so erasing alone would not stop a call under way.
// Waiting for delivery_ does, and after that the listener may be destroyed.
void TestNetwork::remove_listener(SecondNetworkListener& listener) {
    std::lock_guard delivery(delivery_);
    std::lock_guard lock(mutex_);
    std::erase(listeners_, &listener);
}

// Asking has an effect: an unknown or failed placement starts loading and gives false, and later
// calls find it Loading until the answer comes. Before initialise nothing is loaded.
bool TestNetwork::is_ready(const std::string& placement) const {
    std::lock_guard lock(mutex_);
    if (!second_initialised_) return false;
    auto it = placements_.find(placement);
    if (it == placements_.end() || it->second.state == Placement::State::Failed) {
        // A placement asked about is loaded from then on; a failed one is tried again.
        const_cast<TestNetwork*>(this)->load_placement_locked(placement);
        return false;
    }
    return it->second.state == Placement::State::Ready;
}

// The caller holds mutex_. This works because deliver only queues: the job takes delivery_ and
// then mutex_, so it could not run in here. The house ad chosen now is not kept, as show picks its
// own.
void TestNetwork::load_placement_locked(const std::string& placement) {
    placements_[placement].state = Placement::State::Loading;
    AdRequest request;
    request.audience = second_audience_;
    const HouseAd* house = nullptr;
    Answer answer = decide_locked(request, &house);
    deliver(answer.delay, [this, placement, answer] {
        {
            std::lock_guard lock(mutex_);
            auto& p = placements_[placement];
            // Only a placement still waiting takes the answer; one that has moved on, say to
            // Showing, is left alone and no listener is told.
            if (p.state != Placement::State::Loading) return;
            p.state = answer.fill ? Placement::State::Ready : Placement::State::Failed;
        }
        if (answer.fill)
            tell_listeners([&](SecondNetworkListener& l) { l.OnSecondNetworkAdReady(placement); });
        else
            tell_listeners([&](SecondNetworkListener& l) { l.OnSecondNetworkAdError(answer.message); });
    });
}

// Calls from a copy with mutex_ given up, so a listener may call is_ready. It runs inside
// delivered jobs, and the delivery_ they hold is what keeps the copied pointers valid.
void TestNetwork::tell_listeners(const std::function<void(SecondNetworkListener&)>& call) {
    std::vector<SecondNetworkListener*> listeners;
    {
        std::lock_guard lock(mutex_);
        listeners = listeners_;
    }
    for (SecondNetworkListener* l : listeners) call(*l);
}

// Goes through the courier even without a delay, so listeners are not called from inside show or
// the screen's callback.
void TestNetwork::notify(std::function<void(SecondNetworkListener&)> call) {
    deliver(0, [this, call = std::move(call)] { tell_listeners(call); });
}

void TestNetwork::show(const std::string& placement) {
    // For an unknown or failed placement this also starts a load, so a show that fails now may
    // work later.
    bool ready = is_ready(placement);
    const HouseAd* house = nullptr;
    if (ready) {
        std::lock_guard lock(mutex_);
        house = &kHouseAds[served_++ % kHouseAds.size()];
    }
    AdScreen::FullScreen screen;
    if (house) {
        screen.ad = *house;
        // The default placement is the interstitial one and asks for no reward time; each other
        // placement counts as rewarded.
        screen.reward_seconds = placement == kDefaultPlacement ? 0 : kRewardSeconds;
        screen.closed = [this, placement](AdScreen::Ending ending) {
            ShowResult result =
                ending == AdScreen::Ending::Watched ? ShowResult::Finished : ShowResult::Skipped;
            notify([placement, result](SecondNetworkListener& l) {
                l.OnSecondNetworkAdFinished(placement, result);
            });
            // Locked only after notify, and needed by load_placement_locked, which moves the
            // placement from Showing back to Loading.
            std::lock_guard lock(mutex_);
            load_placement_locked(placement);  // ready for the next time
        };
    }
    // Not ready and screen already taken are told alike, as a finish with the result Failed and no
    // start before it. In the second case the placement stays Ready.
    if (!house || !screen_->show_full_screen(std::move(screen))) {
        notify([placement](SecondNetworkListener& l) {
            l.OnSecondNetworkAdFinished(placement, ShowResult::Failed);
        });
        return;
    }
    {
        std::lock_guard lock(mutex_);
        placements_[placement].state = Placement::State::Showing;
    }
    notify([placement](SecondNetworkListener& l) { l.OnSecondNetworkAdStarted(placement); });
}

}  // namespace game::ads
