// The advertising controller. Until the advertising networks are wired in, its
// requests do nothing; the scenes already make them at the right moments.
#pragma once

namespace game {

class AdController {
public:
    static AdController* instance;
    void ShowInterstitialAd() {}
    void ShowSecondNetworkInterstitial() {}
};

// Asks the single ad controller, if there is one, for an interstitial.
inline void show_interstitial_ad() {
    if (AdController::instance) AdController::instance->ShowInterstitialAd();
}

}  // namespace game
