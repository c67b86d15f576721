// The words the game shows, in the family's language.
//
// <assets>/texts/<code>.json, one file a language:
//
//   {"language": "Français",
//    "texts": {"board.repair": "On répare la voiture !", ...}}
//
// en.json names every text the game shows, and what it says in English; the
// scene files and the code show the English, and a table of another language
// turns each English text into its own. A key that en.json lacks is refused
// (a misspelt key would never show); a key that a language lacks shows the
// English and says so once, when the table is read. "{0}" in a text stands for
// a value the game fills in (a number of seconds, a row of number words).
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace eng {

struct SceneContent;

class TextTable {
public:
    // The languages the game speaks, English first: code and own name.
    struct Language {
        std::string code, name;
    };

    // Reads en.json and, for another code, that language's file from folder.
    // False, with the reason, for a file that is refused; each English text a
    // language lacks is added to missing as "key".
    bool read(const std::string& folder, const std::string& code, std::string& error,
              std::vector<std::string>* missing = nullptr);

    const std::string& code() const { return code_; }
    // The text shown for an English text: its translation, or the English
    // itself when the table has none (a text from an ad, or no table read).
    const std::string& shown(const std::string& english) const;
    // The same with "{0}" in it replaced by value.
    std::string shown(const std::string& english, std::string_view value) const;
    // Every English text of the table, by its key.
    const std::unordered_map<std::string, std::string>& english() const { return english_; }

    // Every text label of a scene's content, in this table's language.
    void translate(SceneContent& content) const;

private:
    std::string code_ = "en";
    std::unordered_map<std::string, std::string> english_;  // key -> English
    std::unordered_map<std::string, std::string> shown_;    // English -> this language
};

// The languages of the texts folder (one per file), English first.
std::vector<TextTable::Language> text_languages(const std::string& folder);

// The code of the first wanted language the game speaks ("pt_BR", "pt-br" and
// "pt" all find "pt-BR"; "en-US" finds "en"), or "" when it speaks none of them.
std::string match_language(const std::vector<std::string>& wanted,
                           const std::vector<TextTable::Language>& spoken);

}  // namespace eng
