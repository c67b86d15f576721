// The scenario parser fed arbitrary bytes: every line is either a command or
// a failed line with its message, and what is echoed of it is only text.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "automation/scenario.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    app::Scenario s = app::parse_scenario(text);
    for (const app::ScenarioLine& line : s.lines) {
        if (line.command.has_value() == !line.error.empty()) std::abort();  // one or the other
        if (line.text.size() > app::kMaxLineLength + 3) std::abort();
        const app::Command* c = line.command ? &*line.command : nullptr;
        if (c && (c->frames < 0 || c->frames > app::kMaxFrames)) std::abort();
        if (c && c->kind == app::CommandKind::Screenshot && !app::is_confined_path(c->name)) std::abort();
        for (char ch : app::escape_controls(line.text + line.error))
            if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f) std::abort();
    }
    return 0;
}
