// The advertising controller. Until the advertising networks are wired in, its
// requests do nothing; the scenes already make them at the right moments.
#pragma once

#include "engine/log.hpp"

namespace game {

class AdController {
public:
    static AdController* instance;
    void ShowInterstitialAd() {}
    void ShowSecondNetworkInterstitial() {}
};

// The tyre choice and end scenes ask for the second network's interstitial as
// they start. A scene started on its own has no controller: the ask is skipped
// with one log line, and the rest of the start-up runs.
inline bool ask_second_network_interstitial(eng::Log& log) {
    if (!AdController::instance) {
        log.write("no ad controller: the second network's interstitial is skipped");
        return false;
    }
    AdController::instance->ShowSecondNetworkInterstitial();
    return true;
}

// Asks the single ad controller, if there is one, for an interstitial.
inline void show_interstitial_ad() {
    if (AdController::instance) AdController::instance->ShowInterstitialAd();
}

}  // namespace game
