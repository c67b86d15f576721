// The game's words in every language: each table is whole, every glyph is in
// the game's font, and every text a scene shows fits its board, drawn at a
// size a parent can still read aloud from.
#include "engine/texts.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/text_metrics.hpp"
#include "game/core/scene_table.hpp"
#include "harness.hpp"

namespace game::testing {
namespace {

const std::string kTexts = std::string(GARAGE_ASSET_DIR) + "/texts";
const std::string kFont = std::string(GARAGE_ASSET_DIR) + "/fonts/Quicksand-Bold.ttf";
// A long line is drawn smaller to fit its board, but never below this share of its size.
constexpr float kSmallestShare = 0.7f;
// A label on no board has the design area's width.
constexpr float kDesignWidth = 9.6f;

std::vector<std::string> codes() {
    std::vector<std::string> out;
    for (const auto& language : eng::text_languages(kTexts)) out.push_back(language.code);
    return out;
}

TEST(Texts, TheGameSpeaksItsTenLanguagesEnglishFirst) {
    EXPECT_EQ(codes(),
              (std::vector<std::string>{"en", "de", "es", "fr", "it", "nl", "pl", "pt-BR", "tr", "vi"}));
}

// Every language has every text, with no key that English lacks, and the font
// has a glyph for every letter of it (Vietnamese and Polish marks included).
TEST(Texts, EveryLanguageIsWholeAndEveryGlyphIsInTheFont) {
    eng::TextTable english;
    std::string error;
    ASSERT_TRUE(english.read(kTexts, "en", error)) << error;
    for (const std::string& code : codes()) {
        eng::TextTable table;
        std::vector<std::string> missing;
        ASSERT_TRUE(table.read(kTexts, code, error, &missing)) << error;
        EXPECT_TRUE(missing.empty()) << code << " lacks " << missing.size() << " texts, the first "
                                     << missing[0];
        for (const auto& [key, text] : english.english()) {
            const std::string& shown = table.shown(text);
            if (code != "en")
                EXPECT_NE(shown.find_first_not_of(' '), std::string::npos) << code << " " << key;
            eng::TextMetrics metrics;
            ASSERT_TRUE(eng::measure_text(kFont, shown, metrics, error)) << error;
            EXPECT_TRUE(metrics.missing.empty()) << code << " " << key << " \"" << shown
                                                 << "\": no glyph for U+" << std::hex << metrics.missing[0];
            // "{0}" is filled in by the game: a translation that dropped it would lose the number.
            EXPECT_EQ(text.find("{0}") != std::string::npos, shown.find("{0}") != std::string::npos)
                << code << " " << key;
        }
    }
}

// Every label of every scene, in every language, as the scene loads it: a text
// of the table, drawn no wider than its label allows, inside its board, and
// shrunk no further than a parent can read.
TEST(Texts, EverySceneTextFitsItsBoardInEveryLanguage) {
    for (const std::string& code : codes()) {
        for (const SceneEntry& s : kScenes) {
            if (s.content.empty()) continue;
            std::string error;
            Harness h(s.index, [&](eng::World& w) { ASSERT_TRUE(w.set_language(code, error)) << error; });
            ASSERT_TRUE(h.loaded);
            for (const auto& object : h.world->objects()) {
                const eng::TextLabel* label = object->text.get();
                if (!label || label->text.empty()) continue;
                const std::string where =
                    code + " " + std::string(s.content) + " " + object->name + " \"" + label->text + "\"";
                eng::TextMetrics metrics;
                ASSERT_TRUE(eng::measure_text(kFont, label->text, metrics, error)) << error;
                const float natural = label->height * metrics.aspect;
                ASSERT_GT(label->width, 0) << where << ": a shown text needs the width of its board";
                const float drawn = std::min(natural, label->width);
                EXPECT_GE(drawn / natural, kSmallestShare) << where << ": drawn at " << drawn / natural;
                // Inside the board it is written on, in the board's own units.
                const eng::SceneObject* board = object->parent();
                eng::Vec2 size = board ? board->drawn_size() : eng::Vec2{};
                const float room = size.x > 0 ? size.x : kDesignWidth;
                const float centre = size.x > 0 ? object->position.x : 0;
                const float left = label->align < 0   ? centre
                                   : label->align > 0 ? centre - drawn
                                                      : centre - drawn / 2;
                EXPECT_GE(left, -room / 2) << where;
                EXPECT_LE(left + drawn, room / 2) << where;
            }
        }
    }
}

// A language's words take the place of the English as the scene loads; a text
// the table does not hold (an ad's own words) is shown as it is.
TEST(Texts, ASceneShowsTheWordsOfItsLanguage) {
    std::string error;
    Harness h(6, [&](eng::World& w) { ASSERT_TRUE(w.set_language("de", error)) << error; });
    ASSERT_TRUE(h.loaded);
    EXPECT_EQ(h.world->find_any("msgText")->text->text, "Dein Auto ist fertig!");
    EXPECT_EQ(h.world->texts().shown("Your reward in {0}", "3"), "Deine Belohnung in 3");
    EXPECT_EQ(h.world->texts().shown("Sponsored by a shop"), "Sponsored by a shop");
}

// A picture with a word in it ("Perfect!", "Battery!") has one of its own in
// each language, which stands in for it there; English keeps the plain one.
TEST(Texts, PicturesWithWordsShowTheirLanguage) {
    for (const std::string& code : codes()) {
        std::string error;
        Harness h(3, [&](eng::World& w) { ASSERT_TRUE(w.set_language(code, error)) << error; });
        ASSERT_TRUE(h.loaded);
        const std::string suffix = code == "en" ? "" : "@" + code;
        for (const char* name : {"txtPerfect", "txtBattery"}) {
            const eng::SceneObject* o = h.world->find_any(name);
            ASSERT_TRUE(o && o->sprite && o->sprite->image) << name;
            const std::string plain = name == std::string("txtPerfect") ? "txt_perfect" : "txt_battery";
            EXPECT_EQ(o->sprite->image->name, plain + suffix) << code;
        }
    }
}

}  // namespace
}  // namespace game::testing
