// Which addresses the page opener accepts. The store button is the only caller,
// but the address travels to the system's browser launcher, so anything that is
// not plainly a web page is refused: other schemes (javascript:, file:, ftp:),
// a missing host, and any blank or control character (a real address has them
// percent-encoded). Schemes are case-insensitive, so "HTTPS://x.org" is accepted.
#include <cctype>
#include <string_view>

#include "platform/platform.hpp"

namespace platform {
namespace {

bool starts_with_nocase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

bool all_digits(std::string_view s) {
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// The host of "user@host:port", without the user and the port.
std::string_view host_of(std::string_view authority, bool& port_ok) {
    if (auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
    port_ok = true;
    std::size_t host_end = authority.size();
    if (!authority.empty() && authority.front() == '[') {  // IPv6 literal
        auto close = authority.find(']');
        if (close == std::string_view::npos) return port_ok = false, std::string_view{};
        host_end = close + 1;
    } else if (auto colon = authority.find(':'); colon != std::string_view::npos) {
        host_end = colon;
    }
    std::string_view rest = authority.substr(host_end);
    if (!rest.empty()) port_ok = rest.front() == ':' && all_digits(rest.substr(1));
    return authority.substr(0, host_end);
}

}  // namespace

bool is_web_address(const std::string& url) {
    for (char c : url) {
        auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f) return false;
    }
    std::string_view rest = url;
    if (starts_with_nocase(rest, "https://"))
        rest.remove_prefix(8);
    else if (starts_with_nocase(rest, "http://"))
        rest.remove_prefix(7);
    else
        return false;
    std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    bool port_ok = false;
    std::string_view host = host_of(authority, port_ok);
    return port_ok && !host.empty() && host != "[]";
}

}  // namespace platform
