// The advertising controller. Until the advertising networks are wired in, its
// requests do nothing; the scenes already make them at the right moments.
#pragma once

#include <string>
#include <string_view>

#include "engine/log.hpp"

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

// Asks the single ad controller for the second network's interstitial. A scene
// started on its own (no menu before it) has no controller: it says so once and
// goes on with its start-up rather than ending it there.
inline void show_second_network_interstitial(eng::Log& log, std::string_view scene) {
    if (AdController::instance) {
        AdController::instance->ShowSecondNetworkInterstitial();
        return;
    }
    log.write(std::string(scene) + ": no ad controller, no interstitial");
}

}  // namespace game
