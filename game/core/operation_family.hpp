// Twin operations: a family of names in a script's operation table that each
// call one member of the script with their place in the family, so that the
// twins are one member and one list of names, not a forwarder per name.
//
//   constexpr OperationFamily<RepairCar, &RepairCar::air_tyre, 2> kAirTyres{{"airTyre1", "airTyre2"}};
//   kAirTyres.add_to(table);         // in operations(): "airTyre2" calls air_tyre(1)
//   begin(kAirTyres.op(pumped));     // a member as an operation reference
#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <utility>

#include "game/core/script.hpp"

namespace game {

template <class S, auto Member, std::size_t N>
class OperationFamily {
public:
    constexpr explicit OperationFamily(std::array<std::string_view, N> names) : names_(names) {}

    void add_to(eng::OperationTable& table) const {
        [&]<std::size_t... I>(std::index_sequence<I...>) {
            (table.push_back(eng::op(names_[I], &Script::family_member<S, Member, static_cast<int>(I)>)),
             ...);
        }
        (std::make_index_sequence<N>{});
    }
    // The member at place i (0 to N-1), for begin, then and call_after.
    static eng::OpRef op(int i) {
        static const std::array<eng::OpRef, N> refs = []<std::size_t... I>(std::index_sequence<I...>) {
            return std::array<eng::OpRef, N>{
                eng::OpRef(&Script::family_member<S, Member, static_cast<int>(I)>)...};
        }
        (std::make_index_sequence<N>{});
        return refs[static_cast<std::size_t>(i)];
    }
    constexpr std::string_view name(int i) const { return names_[static_cast<std::size_t>(i)]; }

private:
    std::array<std::string_view, N> names_;
};

// The names of a family kept in a field of a table's rows.
template <class Row, std::size_t N>
constexpr std::array<std::string_view, N> names_of(const std::array<Row, N>& rows,
                                                   std::string_view Row::*field) {
    std::array<std::string_view, N> names{};
    for (std::size_t i = 0; i < N; ++i) names[i] = rows[i].*field;
    return names;
}

}  // namespace game
