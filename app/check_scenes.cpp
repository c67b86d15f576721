// check_scenes ASSETS FILE...: every scene file through the game's own loader,
// against the built assets (images, sounds) and the game's behaviours. The
// build runs it over every shipped scene, so that the game can never refuse
// a scene of its own; each refusal is printed as the loader words it. Then
// every language's table of texts: a refused table fails the build, a text a
// language lacks is named (the game shows the English), and so is a scene's
// text that no table holds (it would show in English in every language).
#include <cstdio>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/content.hpp"
#include "engine/log.hpp"
#include "engine/printable.hpp"
#include "engine/texts.hpp"
#include "engine/world.hpp"
#include "game/game.hpp"
#include "platform/platform.hpp"

namespace {

template <class Visit>
void for_each_text(const std::vector<eng::ObjectContent>& objects, const Visit& visit) {
    for (const auto& o : objects) {
        if (o.text && !o.text->text.empty()) visit(o.name, o.text->text);
        for_each_text(o.children, visit);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: check_scenes ASSETS FILE...\n");
        return 2;
    }
    std::string assets = argv[1], error;
    eng::Log log;
    log.set_echo(false);
    platform::Config config;
    config.asset_root = assets;
    auto platform = platform::make_headless(
        config, [&log](const std::string& l) { log.write(l); }, error);
    if (!platform) {
        std::fprintf(stderr, "check_scenes: %s\n", error.c_str());
        return 2;
    }
    eng::BehaviourRegistry registry;
    game::install(registry);
    eng::World world(*platform, log, registry, assets);
    game::configure(world);
    const std::string texts = assets + "/texts";
    eng::TextTable english;
    int refused = 0;
    if (!english.read(texts, "en", error)) {
        std::fprintf(stderr, "%s: error: %s\n", texts.c_str(), error.c_str());
        ++refused;
    }
    std::unordered_set<std::string> known;
    for (auto& [key, text] : english.english()) known.insert(text);
    for (int i = 2; i < argc; ++i) {
        eng::SceneContent content;
        if (!eng::read_scene_content(argv[i], world, content, error)) {
            std::fprintf(stderr, "%s: error: %s\n", eng::escape_controls(argv[i]).c_str(), error.c_str());
            ++refused;
            continue;
        }
        for_each_text(content.objects, [&](const std::string& name, const std::string& text) {
            if (!known.count(text))
                std::fprintf(stderr,
                             "%s: object \"%s\": \"%s\" is in no table of texts: it shows in English\n",
                             eng::escape_controls(argv[i]).c_str(), name.c_str(), text.c_str());
        });
    }
    for (const auto& language : eng::text_languages(texts)) {
        eng::TextTable table;
        std::vector<std::string> missing;
        if (!table.read(texts, language.code, error, &missing)) {
            std::fprintf(stderr, "%s: error: %s\n", texts.c_str(), error.c_str());
            ++refused;
        }
        for (const auto& key : missing)
            std::fprintf(stderr, "texts/%s.json: text \"%s\" is missing: English is shown\n",
                         language.code.c_str(), key.c_str());
    }
    if (refused) std::fprintf(stderr, "check_scenes: %d files refused\n", refused);
    return refused ? 1 : 0;
}
