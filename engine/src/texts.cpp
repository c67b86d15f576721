/*
 * Loads the game's texts from one JSON file per language and swaps English texts for their
 * translations. English is always read first: its file defines the keys, and its texts become the
 * lookup keys of the finished table, so scenes and code can go on holding plain English. A text
 * without a translation is shown in English. The same strict file reader serves both loading a
 * table and listing the languages in a folder, and a separate match picks one of those from the
 * player's preferences.
 */
#include "engine/texts.hpp"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "engine/content.hpp"

namespace eng {
namespace {

using nlohmann::json;

constexpr std::size_t kMaxFileBytes = 256 * 1024;
constexpr std::size_t kMaxTexts = 512;
// Counted in bytes, so a letter that takes two bytes in UTF-8 counts twice.
constexpr std::size_t kMaxTextBytes = 512;
constexpr std::size_t kMaxKeyBytes = 64;

// "menu.start_2" passes, "Menu" and "menu-start" do not. The unsigned char matters: the cctype
// functions are undefined for negative values.
bool good_key(const std::string& key) {
    return !key.empty() && key.size() <= kMaxKeyBytes &&
           std::all_of(key.begin(), key.end(), [](unsigned char c) {
               return std::islower(c) || std::isdigit(c) || c == '.' || c == '_';
           });
}

// A text with a control byte in it would draw as a hole or break a line.
bool good_text(const std::string& text) {
    return !text.empty() && text.size() <= kMaxTextBytes &&
           std::none_of(text.begin(), text.end(), [](unsigned char c) { return c < 0x20 || c == 0x7F; });
}

struct LanguageFile {
    std::string name;
    std::vector<std::pair<std::string, std::string>> texts;
};

// On false, error names the file and the reason, and out may be partly filled, so callers must not
// use it.
bool read_language_file(const std::string& path, const std::string& file, LanguageFile& out,
                        std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = file + ": cannot be read";
        return false;
    }
    std::string bytes;
    // One byte more than allowed is asked for, so a file that is too large shows itself without
    // being read whole: 262144 bytes pass, 262145 do not.
    bytes.resize(kMaxFileBytes + 1);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    if (bytes.size() > kMaxFileBytes) {
        error = file + ": larger than " + std::to_string(kMaxFileBytes / 1024) + " KiB";
        return false;
    }
    // nlohmann keeps the last of two equal keys: the parser callback sees them all.
    std::vector<std::string> keys[3];
    std::string twice;
    // Depth is 1 for the keys of the outer object and 2 for those inside "texts", and each has its
    // own list, so a text may be called "language" without clashing. A list is cleared when an
    // object opens at its level. Deeper keys are ignored, since a text that is not a string is
    // refused below. Returning true keeps every value in the document.
    json::parser_callback_t seen = [&](int depth, json::parse_event_t event, json& parsed) {
        if (event == json::parse_event_t::object_start && depth + 1 < 3) keys[depth + 1].clear();
        if (event == json::parse_event_t::key && depth > 0 && depth < 3 && twice.empty()) {
            const auto& key = parsed.get_ref<const std::string&>();
            auto& level = keys[depth];
            if (std::find(level.begin(), level.end(), key) != level.end()) twice = key;
            level.push_back(key);
        }
        return true;
    };
    // The false turns exceptions off: broken JSON comes back as a discarded value instead.
    json doc = json::parse(bytes.begin(), bytes.end(), seen, false);
    if (doc.is_discarded()) {
        error = file + ": not valid JSON";
        return false;
    }
    if (!twice.empty()) {
        error = file + ": \"" + twice + "\" is given twice";
        return false;
    }
    // The order matters: the type and the presence of a field are tested before it is indexed, as
    // indexing a value that is not an object throws and indexing an absent key inserts a null.
    if (!doc.is_object() || !doc.contains("language") || !doc["language"].is_string() ||
        !doc.contains("texts") || !doc["texts"].is_object()) {
        error = file + ": must be {\"language\": \"its own name\", \"texts\": {\"key\": \"text\", ...}}";
        return false;
    }
    for (auto& [field, value] : doc.items()) {
        if (field != "language" && field != "texts") {
            error = file + ": unknown field \"" + field + "\"";
            return false;
        }
    }
    out.name = doc["language"].get<std::string>();
    if (!good_text(out.name)) {
        error = file + ": the language's name must be a short line of text";
        return false;
    }
    if (doc["texts"].size() > kMaxTexts) {
        error = file + ": more than " + std::to_string(kMaxTexts) + " texts";
        return false;
    }
    for (auto& [key, value] : doc["texts"].items()) {
        if (!good_key(key)) {
            error = file + ": text \"" + key + "\": a key is lower-case letters, digits, '.' and '_'";
            return false;
        }
        if (!value.is_string() || !good_text(value.get_ref<const std::string&>())) {
            error = file + ": text \"" + key + "\": must be a line of text of at most " +
                    std::to_string(kMaxTextBytes) + " bytes";
            return false;
        }
        out.texts.emplace_back(key, value.get<std::string>());
    }
    return true;
}

// Makes codes comparable: "pt_BR" and "pt-br" both become "pt-br".
std::string folded(std::string code) {
    std::replace(code.begin(), code.end(), '_', '-');
    std::transform(code.begin(), code.end(), code.begin(), [](unsigned char c) { return std::tolower(c); });
    return code;
}

std::string primary(const std::string& code) {
    return code.substr(0, code.find('-'));
}

void translate_objects(std::vector<ObjectContent>& objects, const TextTable& table) {
    for (ObjectContent& o : objects) {
        if (o.text) o.text->text = table.shown(o.text->text);
        translate_objects(o.children, table);
    }
}

}  // namespace

// Builds the new table in locals and stores it only once everything has been checked, so a failed
// read leaves the old one in use. Keys the language lacks are no error: they are appended to
// missing, if given.
bool TextTable::read(const std::string& folder, const std::string& code, std::string& error,
                     std::vector<std::string>* missing) {
    LanguageFile english;
    if (!read_language_file(folder + "/en.json", "en.json", english, error)) return false;
    std::unordered_map<std::string, std::string> english_by_key(english.texts.begin(), english.texts.end());
    std::unordered_map<std::string, std::string> shown;
    std::unordered_map<std::string, std::string> key_of;  // English -> key: two keys may not say one thing
    for (auto& [key, text] : english.texts) {
        // The finished table is looked up by English text, so two keys with the same English could
        // not have different translations.
        if (!key_of.emplace(text, key).second) {
            error = "en.json: texts \"" + key_of[text] + "\" and \"" + key + "\" say the same";
            return false;
        }
    }
    if (code != "en") {
        const std::string file = code + ".json";
        LanguageFile language;
        if (!read_language_file(folder + "/" + file, file, language, error)) return false;
        for (auto& [key, text] : language.texts) {
            auto it = english_by_key.find(key);
            if (it == english_by_key.end()) {
                error = file + ": text \"" + key + "\": en.json has no such text";
                return false;
            }
            // The key drops out here: "Play" under "menu.play" in English and "Jouer" under it in
            // French give "Play" -> "Jouer".
            shown[it->second] = text;
        }
        if (missing) {
            for (auto& [key, text] : english.texts)
                if (!shown.count(text)) missing->push_back(key);
        }
    }
    code_ = code;
    english_ = std::move(english_by_key);
    shown_ = std::move(shown);
    return true;
}

// May return its own argument, so the reference is good only while that string lives, and no
// longer than the next successful read.
const std::string& TextTable::shown(const std::string& english) const {
    auto it = shown_.find(english);
    return it == shown_.end() ? english : it->second;
}

// The lookup comes before the value goes in, so the table needs just "Level {0}", and each
// language may put the number where it likes. Only the first {0} is replaced.
std::string TextTable::shown(const std::string& english, std::string_view value) const {
    std::string text = shown(english);
    if (auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, value);
    return text;
}

void TextTable::translate(SceneContent& content) const {
    if (!shown_.empty()) translate_objects(content.objects, *this);
}

// A folder that cannot be opened gives an empty list, and a file that fails the checks is left out
// without a word.
std::vector<TextTable::Language> text_languages(const std::string& folder) {
    std::vector<TextTable::Language> languages;
    std::error_code ec;
    for (auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (entry.path().extension() != ".json") continue;
        LanguageFile file;
        std::string error;
        if (!read_language_file(entry.path().string(), entry.path().filename().string(), file, error))
            continue;
        languages.push_back({entry.path().stem().string(), file.name});
    }
    // Directory order is unspecified, so the list is sorted: English first, the rest by code, as
    // in en, de, fr.
    std::sort(languages.begin(), languages.end(), [](const auto& a, const auto& b) {
        return (a.code == "en") != (b.code == "en") ? a.code == "en" : a.code < b.code;
    });
    return languages;
}

// Earlier wishes win: each is tried exactly and then by its primary part before the next is looked
// at, so "fr-CA", "de" gives "fr" where both fr and de are spoken. The result is spelled as in the
// spoken list, or empty if nothing matches.
std::string match_language(const std::vector<std::string>& wanted,
                           const std::vector<TextTable::Language>& spoken) {
    for (const std::string& want : wanted) {
        const std::string w = folded(want);
        if (w.empty()) continue;
        for (const auto& language : spoken)
            if (folded(language.code) == w) return language.code;
        // A region the game does not speak still finds its language ("fr-CA" -> "fr",
        // "pt-PT" -> "pt-BR"): the words are far closer than English.
        for (const auto& language : spoken)
            if (primary(folded(language.code)) == primary(w)) return language.code;
    }
    return "";
}

}  // namespace eng
