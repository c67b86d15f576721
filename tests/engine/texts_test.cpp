// The table of texts: what it refuses, what falls back to English, and which
// of the device's languages it picks.
#include "engine/texts.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/content.hpp"

namespace eng {
namespace {

namespace fs = std::filesystem;

// Gives each test a folder on disk with a small en.json of two texts. Those two keys are the
// measure for any other table: a key outside them is refused, and one of them left out counts as
// missing.
class TextFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name is part of the path, so tests of this fixture do not write over each
        // other's tables.
        dir_ = fs::temp_directory_path() /
               ("garage-texts-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
        write(
            "en.json",
            R"({"language": "English", "texts": {"board.end": "Your car is ready!", "ad.reward_in": "Your reward in {0}"}})");
    }
    void TearDown() override { fs::remove_all(dir_); }
    void write(const std::string& name, const std::string& text) {
        // Binary mode writes the bytes unchanged on every platform. The temporary stream closes at
        // the end of the statement, so the file is complete before a table reads it.
        std::ofstream(dir_ / name, std::ios::binary) << text;
    }
    std::string folder() const { return dir_.string(); }

    fs::path dir_;
};

// Each refused table names the file and what is wrong with it; English stays.
TEST_F(TextFolder, RefusesABrokenTableNamingWhatIsWrong) {
    struct Case {
        const char* file;
        const char* error;
    };
    // The tables are raw strings, so the \n in "deux\nlignes" reaches the JSON parser as an escape
    // and becomes a real line break there. Several cases also lack ad.reward_in, but that is not
    // an error and does not show up as one.
    const Case cases[] = {
        {R"({"language": "Français", "texts": {"board.ned": "Ta voiture est prête !"}})",
         "fr.json: text \"board.ned\": en.json has no such text"},
        {R"({"language": "Français", "texts": {"board.end": "a", "board.end": "b"}})",
         "fr.json: \"board.end\" is given twice"},
        {R"({"language": "Français", "texts": {"board.end": 5}})",
         "fr.json: text \"board.end\": must be a line of text"},
        {R"({"language": "Français", "texts": {"board.end": "deux\nlignes"}})",
         "fr.json: text \"board.end\": must be a line of text"},
        {R"({"language": "Français", "texts": {"Board End": "x"}})",
         "fr.json: text \"Board End\": a key is lower-case"},
        {R"({"language": "Français", "texts": {}, "colour": 1})", "fr.json: unknown field \"colour\""},
        {R"({"texts": {}})", "fr.json: must be {\"language\""},
        {R"({"language": "Français", "texts": {)", "fr.json: not valid JSON"},
    };
    for (const Case& c : cases) {
        // Opening the file again empties it, so each round sees only its own table.
        write("fr.json", c.file);
        TextTable table;
        std::string error;
        EXPECT_FALSE(table.read(folder(), "fr", error)) << c.file;
        // rfind with position 0 can match only at the very start, which makes this a "begins with"
        // check; the message may go on after the expected part.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.file << "\n  gave: " << error;
        EXPECT_EQ(table.code(), "en");
    }
    TextTable table;
    std::string error;
    // No nl.json was written, so this is the case of a language without a file.
    EXPECT_FALSE(table.read(folder(), "nl", error));
    EXPECT_EQ(error, "nl.json: cannot be read");
}

// A text the language lacks is named and shows in English; the others, and the
// value put in for "{0}", show in the language.
TEST_F(TextFolder, AMissingTextFallsBackToEnglish) {
    write("fr.json", R"({"language": "Français", "texts": {"ad.reward_in": "Ta récompense dans {0}"}})");
    TextTable table;
    std::string error;
    std::vector<std::string> missing;
    ASSERT_TRUE(table.read(folder(), "fr", error, &missing)) << error;
    EXPECT_EQ(missing, std::vector<std::string>{"board.end"});
    // Lookup goes by the English line and not by its key, so code and scenes can carry plain
    // English.
    EXPECT_EQ(table.shown("Your car is ready!"), "Your car is ready!");
    EXPECT_EQ(table.shown("Your reward in {0}", "4"), "Ta récompense dans 4");

    SceneContent content;
    content.objects.emplace_back();
    content.objects[0].children.emplace_back();
    content.objects[0].children[0].text = std::make_unique<TextLabel>();
    content.objects[0].children[0].text->text = "Your reward in {0}";
    // The label sits on a child object, so translate has to go down the tree. It leaves "{0}" in
    // place, since the value is not known until the text is shown.
    table.translate(content);
    EXPECT_EQ(content.objects[0].children[0].text->text, "Ta récompense dans {0}");
}

TEST(MatchLanguage, FindsTheFirstWantedLanguageTheGameSpeaks) {
    const std::vector<TextTable::Language> spoken = {
        {"en", "English"}, {"fr", "Français"}, {"pt-BR", "Português"}};
    struct Case {
        std::vector<std::string> wanted;
        std::string found;
    };
    // An exact match ignores case and takes "_" for "-"; failing that, the part before the region
    // decides, so "pt-PT" still finds "pt-BR". The order of wishes outweighs exactness: "en-US"
    // before "fr" gives "en", although "fr" would match exactly. An empty result means that
    // nothing wanted is spoken.
    const Case cases[] = {
        {{"fr"}, "fr"},
        {{"fr-CA"}, "fr"},
        {{"pt_BR"}, "pt-BR"},
        {{"pt-br"}, "pt-BR"},
        {{"pt"}, "pt-BR"},
        {{"pt-PT"}, "pt-BR"},
        {{"ja", "fr"}, "fr"},
        {{"en-US", "fr"}, "en"},
        {{"ja", "ko"}, ""},
        {{""}, ""},
        {{}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(match_language(c.wanted, spoken), c.found) << ::testing::PrintToString(c.wanted);
}

}  // namespace
}  // namespace eng
