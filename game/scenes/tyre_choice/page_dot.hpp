// One of the tyre board's page dots: lit while the tyres of its page show, so
// that a child sees there are two pages and which one is open. It only looks;
// the pages themselves are the scene script's.
#pragma once

#include <string>
#include <vector>

#include "engine/behaviour.hpp"

namespace game {

class PageDot final : public eng::Behaviour {
public:
    explicit PageDot(std::string page_tag) : page_tag_(std::move(page_tag)) {}
    std::string_view type_name() const override { return "PageDot"; }
    void start() override;
    void update() override;

private:
    std::string page_tag_;
    std::vector<eng::SceneObject*> page_;  // kept, so that looking every frame reuses its room
};

}  // namespace game
