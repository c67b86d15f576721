// Fills a panel of the scene with a native ad of the first network: icon, main
// image, headline, advertiser, call to action and the ad-choices logo. While
// the panel is hidden it asks for an ad every 2 s; an ad shows the panel, a
// failed load hides it again with the network's message in the headline. It
// is also what initialises the first network.
//
// Load results arrive on the network's thread and are handed to the frame
// thread before they touch the panel.
#pragma once

#include <array>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/ads/networks.hpp"
#include "game/core/script.hpp"

namespace game {

class NativeAdPanel final : public Script {
public:
    // The panel loaded last; nothing reads it.
    static NativeAdPanel* Instance;

    std::string AppId, NativeAdId;
    std::shared_ptr<ads::NativeAd> adNative;
    // Names of the scene objects the panel uses, set in the scene content.
    struct Views {
        std::string adNativePanel = "adNativePanel";  // not used
        std::string adIcon = "adIcon", BodyImage = "BodyImage", adChoices = "adChoices";
        std::string adHeadline = "adHeadline", adCallToAction = "adCallToAction",
                    adAdvertiser = "adAdvertiser";
        std::string NativePanelChild = "NativePanelChild";
    } views;

    NativeAdPanel();
    ~NativeAdPanel() override;
    std::string_view type_name() const override { return "NativeAdPanel"; }
    const eng::OperationTable& operations() const override;
    // The views it fills and the panel it shows (not adNativePanel, never used).
    std::span<const std::string_view> required_objects() const override;
    void on_load() override;
    void start() override;

    void Requestnative();
    ads::AdRequest AdRequestBuild() const;
    void HandleOnNativeAdLoaded(std::shared_ptr<ads::NativeAd> ad);
    void DisplayAd();
    void HandleNativeAdFailedToLoad(const std::string& message);

    // Requests made so far, and those whose answer has not been handled yet (tests).
    std::size_t requests() const { return requests_; }
    std::size_t loaders_waiting() const { return loaders_.size(); }

private:
    eng::SceneObject& view(const std::string& name) const;
    bool panel_shown() const;
    void set_panel_shown(bool shown);
    void show_texture(eng::SceneObject& view, const std::string& texture);
    void set_text(eng::SceneObject& label, const std::string& text);

    // A loader is kept until its answer has been handled on the frame thread.
    void release(const ads::NativeAdLoader* loader);
    std::vector<std::shared_ptr<ads::NativeAdLoader>> loaders_;
    std::size_t requests_ = 0;
    mutable std::array<std::string_view, 7> required_;
};

}  // namespace game
