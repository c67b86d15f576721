// The one persistent advertising object: it loads the first network's banner,
// interstitial, rewarded and rewarded-interstitial ads when it starts, listens
// to the second network, and offers the show operations. The main menu's play
// button shows the interstitial; the tyre choice and end scenes ask the second
// network for one at their start. Rewards are only written to the log.
//
// Its event handlers may run on a network's thread: they touch only the
// reward label (under a lock) and the log.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "game/ads/networks.hpp"
#include "game/core/script.hpp"

namespace eng {
class Log;
}

namespace game {

class AdController final : public Script, public ads::SecondNetworkListener {
public:
    // The surviving controller, or nullptr before the menu first loads.
    static AdController* Instance;

    bool SecondNetworkTestMode = true;
    std::string SecondNetworkGameId;
    std::string SecondNetworkInterstitialId;  // no operation reads it
    std::string SecondNetworkRewardedId;
    std::string BannerId, InterstitiaId, RewardedId, RewardedInterstitialId;
    std::string TestingDeviceId;

    AdController();
    ~AdController() override;
    std::string_view type_name() const override { return "AdController"; }
    void on_load() override;
    void start() override;

    void LoadAllAds();
    // Filled in place each time, so a request made while playing reuses the room of the last.
    const ads::AdRequest& CreateAdRequest() const;

    void ShowInterstitialAd();
    void ShowSecondNetworkInterstitial();
    void ShowSecondOrFirstNetworkInterstitial();
    void ShowFirstOrSecondNetworkInterstitial();
    void ShowRewardedAd(const std::string& rewardLabel);
    void ShowRewardedInterstitialAd(const std::string& rewardLabel);
    void ShowSecondNetworkRewarded(const std::string& rewardLabel);

    void RequestBannerAd();
    void DestroyBannerAd();
    void RequestAndLoadInterstitialAd();
    void DestroyInterstitialAd();
    void RequestAndLoadRewardedAd();
    void RequestAndLoadRewardedInterstitialAd();

    // Banner and interstitial events.
    void HandleAdLoaded();
    void HandleFailedToReceiveAd(const std::string& message);
    void HandleAdOpened();
    void HandleAdClosed();
    void HandleAdLeavingApplication();
    // Rewarded ad events.
    void HandleRewardedAdLoaded();
    void HandleRewardedAdFailedToLoad(const std::string& message);
    void HandleRewardedAdOpening();
    void HandleRewardedAdFailedToShow(const std::string& message);
    void HandleRewardedAdClosed();
    void HandleUserEarnedReward(const ads::Reward& reward);
    // Rewarded interstitial events.
    void HandleRewardedInterstitialFailedToPresent();
    void HandleRewardedInterstitialPresented();
    void HandleRewardedInterstitialDismissed();
    void HandleRewardedInterstitialPaid(const ads::AdValue& value);

    // Second network listener.
    void OnSecondNetworkAdReady(const std::string& placement) override;
    void OnSecondNetworkAdError(const std::string& message) override;
    void OnSecondNetworkAdStarted(const std::string& placement) override;
    void OnSecondNetworkAdFinished(const std::string& placement, ads::ShowResult result) override;

    // The label of the reward promised for the rewarded ad now showing.
    std::string reward() const;

private:
    void GiveReward();
    void set_reward(const std::string& label);
    void log(std::string_view line);
    using MakeAd = std::function<std::shared_ptr<ads::FirstNetworkAd>(ads::FirstNetwork&)>;
    void renew(std::shared_ptr<ads::FirstNetworkAd>& slot, MakeAd make);
    void destroy_ad(std::shared_ptr<ads::FirstNetworkAd>& slot);
    ads::FirstNetwork* first() const;
    ads::SecondNetwork* second() const;

    // What a network's late answer holds instead of the controller: the
    // destructor clears it (waiting for an answer that is running), so an
    // answer that comes after the controller is gone finds nobody.
    struct Anchor {
        std::mutex mutex;
        AdController* controller = nullptr;  // guarded by mutex
    };
    std::shared_ptr<Anchor> anchor_ = std::make_shared<Anchor>();
    void keep_rewarded_interstitial(std::shared_ptr<ads::FirstNetworkAd> ad);

    mutable std::mutex mutex_;
    std::string reward_;  // guarded by mutex_
    std::shared_ptr<ads::FirstNetworkAd> bannerView, interstitialAd, rewardedAd;
    // Rewarded ads dropped for a new one, still perhaps loading: their
    // handlers are taken back with the others' when the controller goes.
    std::vector<std::weak_ptr<ads::FirstNetworkAd>> dropped_rewarded_;
    std::shared_ptr<ads::FirstNetworkAd>
        rewardedInterstitialAd;  // guarded by mutex_: stored by a network's answer
    ads::AdNetworks* networks_ = nullptr;
    eng::Log* log_ = nullptr;
    bool listening_ = false;
    mutable ads::AdRequest request_;  // CreateAdRequest's, on the frame thread
};

// Asks the one controller for the first network's interstitial (the play button).
void show_interstitial_ad();

// Asks the one controller for the second network's interstitial. A scene
// started on its own (no menu before it) has no controller: it says so once and
// goes on with its start-up rather than ending it there.
void show_second_network_interstitial(eng::Log& log, std::string_view scene);

}  // namespace game
