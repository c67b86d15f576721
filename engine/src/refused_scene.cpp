// The screen shown when a scene's content is refused while the game runs
// (assets edited or damaged after the build): a few words on the clear colour
// and one big button back to the first scene, so nobody is left waiting on a
// loading screen that will never end.
#include "engine/content.hpp"
#include "engine/world.hpp"

namespace eng {
namespace {

class RefusedScene : public Behaviour {
public:
    std::string_view type_name() const override { return "RefusedScene"; }
    const OperationTable& operations() const override {
        static const OperationTable table = {op("backToStart", &RefusedScene::back_to_start)};
        return table;
    }
    void back_to_start() { world().load_scene(world().first_scene()); }
};

ObjectContent label(std::string name, std::string words, float y, float height, Vec3 colour) {
    ObjectContent o;
    o.name = std::move(name);
    o.position = {0, y, 0};
    o.text = std::make_unique<TextLabel>();
    o.text->text = std::move(words);
    o.text->height = height;
    o.text->order = 1000;
    o.text->r = colour.x;
    o.text->g = colour.y;
    o.text->b = colour.z;
    return o;
}

}  // namespace

void World::show_refused_scene() {
    SceneContent screen;
    screen.clear_color[0] = 0.98f;
    screen.clear_color[1] = 0.80f;
    screen.clear_color[2] = 0.45f;
    ObjectContent root;
    root.name = std::string(kRefusedSceneName);
    auto script = std::make_unique<RefusedScene>();
    Behaviour* target = script.get();
    root.behaviours.push_back(std::move(script));
    // Dark words on the warm yellow, the button's in the game's blue.
    root.children.push_back(
        label("refusedMessage", "Oops! This part could not be opened.", 1.0f, 0.5f, {0.36f, 0.22f, 0.10f}));
    ObjectContent back = label("refusedBack", "Back to the start", -1.0f, 0.7f, {0.05f, 0.33f, 0.75f});
    back.touch_box = std::make_unique<TouchBox>();
    back.touch_box->size = {5.0f, 1.4f};  // far larger than the words: a child's finger hits it
    back.button = std::make_unique<Button>();
    back.button->handler = "backToStart";
    back.button->target = target;
    root.children.push_back(std::move(back));
    screen.objects.push_back(std::move(root));
    enter_scene(screen, kRefusedScene);
}

}  // namespace eng
