// Queries about a running world, as scenario files and the web page's query
// hook ask them: "scene", "time", "state.FIELD" and "NAME.PROPERTY".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "engine/time.hpp"

namespace eng {
class World;
}

namespace app {

// A number, true/false, or text.
using QueryValue = std::variant<bool, double, std::string>;

enum class CompareOp { Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual };

// Numbers compared with == and != may differ by this much and still be equal.
constexpr double kEqualTolerance = 0.001;

std::optional<CompareOp> compare_op(std::string_view text);
std::string_view op_text(CompareOp op);
bool is_ordering(CompareOp op);
// Whether got OP want holds. Values of different kinds are never equal (and
// never ordered); ordering applies to numbers only.
bool holds(const QueryValue& got, CompareOp op, const QueryValue& want);

// 0.5, true, "text" (quotes and backslashes escaped).
std::string format_value(const QueryValue& value);
std::string kind_name(const QueryValue& value);  // "a number", "true/false", "text"

// Checks a query's shape without a world: empty when it can be asked,
// otherwise what is wrong with it (an unknown property, a missing name...).
std::string query_shape_error(std::string_view query);

// The value of a query, or nullopt with error ("no object \"x\"", ...).
// time is game seconds since time_origin; newlog is what the log got after
// its first frame_log_mark lines (the runner passes where it stood before the
// last frame), asked without a mark it is an error.
std::optional<QueryValue> evaluate_query(eng::World& world, std::string_view query, std::string& error,
                                         eng::Ticks time_origin = 0,
                                         std::optional<std::uint64_t> frame_log_mark = std::nullopt);

// How newlog joins the lines of one frame.
constexpr std::string_view kLogLineSeparator = " | ";

}  // namespace app
