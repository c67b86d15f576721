// Screening a scene or piece file before it is read: its size, its bytes, and
// what the JSON parser would take silently.
#include "content_reader.hpp"

namespace eng::scene_file {

bool has_control_byte(std::string_view name) {
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7f) return true;
    return false;
}

std::string format_number(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

// Reads the file through nlohmann's event interface before it is parsed for
// real, refusing what the parser would take silently: duplicate keys (the
// last one would win), nesting deep enough to crawl or overflow the stack,
// numbers beyond a double and oversized texts.
class Screen : public nlohmann::json_sax<json> {
public:
    const std::string& problem() const { return problem_; }

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t v, const string_t& text) override {
        if (std::isfinite(v)) return true;
        return refuse("the number " + text.substr(0, 32) + " is out of range");
    }
    bool string(string_t& v) override {
        if (v.size() <= kMaxTextLength) return true;
        return refuse("a text of " + std::to_string(v.size()) + " characters (at most " +
                      std::to_string(kMaxTextLength) + ")");
    }
    bool binary(binary_t&) override { return refuse("binary data"); }
    bool start_object(std::size_t) override {
        keys_.emplace_back();
        return enter();
    }
    bool key(string_t& k) override {
        if (k.size() > kMaxNameLength)
            return refuse("a field name of " + std::to_string(k.size()) + " characters (at most " +
                          std::to_string(kMaxNameLength) + ")");
        if (!keys_.back().insert(k).second)
            return refuse("the field \"" + k + "\" is given twice in one object");
        return true;
    }
    bool end_object() override {
        keys_.pop_back();
        --depth_;
        return true;
    }
    bool start_array(std::size_t) override { return enter(); }
    bool end_array() override {
        --depth_;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
        // "[json.exception.parse_error.101] parse error at line 1, column 4: ..." without its prefix
        std::string what = e.what();
        auto at = what.find("] ");
        return refuse("not valid JSON" +
                      (at == std::string::npos ? "" : " (" + what.substr(at + 2, 200) + ")"));
    }

private:
    bool enter() {
        if (++depth_ <= kMaxNesting) return true;
        return refuse("nested more than " + std::to_string(kMaxNesting) + " levels deep");
    }
    bool refuse(std::string what) {
        if (problem_.empty()) problem_ = std::move(what);
        return false;
    }
    std::vector<std::unordered_set<std::string>> keys_;
    int depth_ = 0;
    std::string problem_;
};

bool read_bounded(const std::filesystem::path& path, std::string& text, std::string& problem) {
    std::error_code ec;  // never the throwing overloads: the path comes from content
    std::uintmax_t bytes = std::filesystem::file_size(path, ec);
    if (ec) {
        problem = "cannot be read (" + path.string() + ")";
        return false;
    }
    if (bytes > kMaxFileBytes) {
        problem = std::to_string(bytes) + " bytes is too large for a scene file (at most " +
                  std::to_string(kMaxFileBytes) + ")";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    text.assign(static_cast<std::size_t>(bytes), '\0');
    if (!in || !in.read(text.data(), static_cast<std::streamsize>(text.size()))) {
        problem = "cannot be read (" + path.string() + ")";
        return false;
    }
    return true;
}

bool parse_screened(std::string_view text, json& doc, std::string& problem) {
    // The parser stops at a NUL byte as at the end of the text: whatever followed
    // it would pass unread.
    if (std::size_t nul = text.find('\0'); nul != std::string_view::npos) {
        problem = "a NUL byte at byte " + std::to_string(nul) + " (a scene file is text)";
        return false;
    }
    Screen screen;
    if (!json::sax_parse(text, &screen) || !screen.problem().empty()) {
        problem = screen.problem().empty() ? std::string("not valid JSON") : screen.problem();
        return false;
    }
    doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        problem = "not valid JSON";
        return false;
    }
    return true;
}

}  // namespace eng::scene_file
