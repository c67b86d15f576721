// A scene's drag rules live with its script, and the load check sees them: every
// object the rules name is one the script requires, every task they call is an
// operation of the script, and a scene file that renames one of their objects is
// refused as it loads instead of leaving the scene impossible to finish.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/behaviour_registry.hpp"
#include "engine/operations.hpp"
#include "game/core/scene_table.hpp"
#include "game/game.hpp"
#include "game/input/scene_drags.hpp"
#include "harness.hpp"

namespace game::testing {
namespace {

// What the rows of one scene name, read from the rows themselves.
struct Named {
    std::vector<std::string_view> objects, tasks;
};

Named named_by(const SceneDrags& drags) {
    Named n;
    auto object = [&n](std::string_view name) {
        if (!name.empty()) n.objects.push_back(name);
    };
    for (const PipeRow& p : drags.pipes) {
        object(p.pipe);
        n.tasks.push_back(p.action);
    }
    if (!drags.tools) return n;
    object(kPickSound);
    object(kDropSound);
    for (auto rows : {drags.tools->press, drags.tools->release})
        for (const ToolRow& row : rows) {
            if (!row.by_tag) object(row.tool);
            for (const ToolStep& s : row.steps) object(s.name);
            for (const Hint& h : row.hints) object(h.indicator);
        }
    for (const ScrubArea& a : drags.tools->scrubs) {
        for (std::string_view name : {a.tool, a.area, a.watched, a.sound, a.emitter, a.indicator})
            object(name);
        for (std::string_view d : a.dirt) object(d);
        n.tasks.push_back(a.task);
    }
    for (const HitArea& a : drags.tools->hits) {
        for (std::string_view name : {a.tool, a.area, a.indicator}) object(name);
        for (const TaskByCounts& t : a.tasks) n.tasks.push_back(t.task);
    }
    return n;
}

// For each scene script: every object its drags' rows name is required, and
// every task they call is in its operation table. The repair, diagnostic and
// paint scenes have rows; a scene without rows names nothing.
TEST(SceneRules, EveryObjectTheDragRowsNameIsRequiredAndEveryTaskIsAnOperation) {
    eng::BehaviourRegistry registry;
    install(registry);
    int scenes_with_rows = 0;
    for (const SceneEntry& s : kScenes) {
        SCOPED_TRACE(std::string(s.script));
        std::unique_ptr<eng::Behaviour> script = registry.create(s.script, nlohmann::json());
        ASSERT_NE(script, nullptr);
        std::span<const std::string_view> required = script->required_objects();
        Named named = named_by(scene_drags(s.index));
        if (!named.objects.empty()) ++scenes_with_rows;
        for (std::string_view name : named.objects)
            EXPECT_NE(std::find(required.begin(), required.end(), name), required.end())
                << "\"" << name << "\" is named by the drag rows but not required";
        for (std::string_view task : named.tasks)
            EXPECT_NE(eng::find_operation(script->operations(), task), nullptr)
                << "\"" << task << "\" is no operation";
    }
    EXPECT_EQ(scenes_with_rows, 3);
}

// Each row of the scene table names the script registered for it, and that
// script takes its name from the row.
TEST(SceneRules, EverySceneRowIsRegisteredWithItsOwnScript) {
    eng::BehaviourRegistry registry;
    install(registry);
    for (const SceneEntry& s : kScenes) {
        std::unique_ptr<eng::Behaviour> script = registry.create(s.script, nlohmann::json());
        ASSERT_NE(script, nullptr) << s.script;
        EXPECT_EQ(script->type_name(), s.script);
    }
}

// A shipped scene file with one object of the drag rows renamed is refused,
// naming the object and the script.
TEST(SceneRules, ASceneFileWithARenamedDragObjectIsRefused) {
    struct Case {
        int scene;
        const char* file;
        const char* object;
    };
    const Case cases[] = {
        {kRepairCar, "repair.json", "rectMud1"},        // a scrub area
        {kRepairCar, "repair.json", "mudCar2"},         // the dirt an area watches
        {kRepairCar, "repair.json", "rect_plate"},      // a hit area
        {kRepairCar, "repair.json", "SprayCore1"},      // an emitter a release stops
        {kDiagnosticTest, "diagnostic.json", "rect1"},  // the balancing machine
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        std::ifstream in(std::string(GARAGE_ASSET_DIR) + "/scenes/" + c.file);
        std::ostringstream text;
        text << in.rdbuf();
        std::string scene = text.str();
        const std::string name = std::string("\"name\": \"") + c.object + "\"";
        std::size_t at = scene.find(name);
        ASSERT_NE(at, std::string::npos);
        ASSERT_EQ(scene.find(name, at + 1), std::string::npos) << "named once";
        scene.replace(at, name.size(), std::string("\"name\": \"") + c.object + "Renamed\"");

        Harness h(kMainMenu);
        std::string error;
        EXPECT_FALSE(h.world->load_scene_text(scene, c.file, c.scene, &error));
        EXPECT_EQ(error, std::string(c.file) + ": object \"" + c.object + "\": the script " +
                             std::string(kScenes[c.scene].script) + " needs it, the scene lacks it");
        EXPECT_EQ(h.world->scene_index(), kMainMenu);
    }
}

}  // namespace
}  // namespace game::testing
