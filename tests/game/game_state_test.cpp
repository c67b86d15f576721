/*
 * Checks the single game record: when it is created, what its fields start as, and how they are
 * read by name through the field table. The record is shared by the whole process, so the tests
 * either work on a fresh copy or put back the values they change. Order matters for the first
 * test, which needs the record not to exist yet.
 */
#include <gtest/gtest.h>

#include "game/core/game_manager.hpp"
#include "game/core/state_fields.hpp"

namespace game {
namespace {

TEST(GameManager, ReadingAFieldDoesNotCreateTheRecord) {
    // Must run before anything calls Instance in this process: it is the first test of the binary's first
    // suite.
    if (GameManager::instance) GTEST_SKIP() << "record already made by an earlier test";
    // The default must be readable without a record, and the reading must leave the instance
    // pointer null.
    auto v = read_state_field("i_SelectedTyre");
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(std::get<double>(*v), 1.0);
    EXPECT_EQ(GameManager::instance, nullptr);
}

TEST(GameManager, InstanceIsCreatedOnceWithEveryDefault) {
    GameManager* a = GameManager::Instance();
    GameManager* b = GameManager::Instance();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(GameManager::instance, a);

    GameManager fresh;  // the defaults, as a new process would have them
    EXPECT_EQ(fresh.i_TruckNo, 1);
    EXPECT_EQ(fresh.i_TruckColorNo, 3);
    EXPECT_EQ(fresh.i_SelectedCar, 1);
    EXPECT_EQ(fresh.i_SelectedColor, 1);
    EXPECT_EQ(fresh.i_SelectedTyre, 1);
    EXPECT_EQ(fresh.i_SelectedSticker, 0);
    EXPECT_EQ(fresh.nail_1, 0);
    EXPECT_TRUE(fresh.s_DialogObjectName.empty());
    EXPECT_EQ(fresh.HandObject, nullptr);
    EXPECT_TRUE(fresh.v_LastPosition == (eng::Vec3{0, 0, 0}));
}

// A reading keeps one of three types, and the comparison checks the type as well as the value:
// whole numbers come back as double, so 1.0 and not 1, a vector as text and a null object as an
// empty string. An unknown or empty name gives no value.
TEST(GameManager, EveryFieldReadsByNameWithItsDefault) {
    struct Case {
        const char* field;
        StateValue value;
    };
    const Case cases[] = {
        {"b_FirstTimeGame", false},
        {"b_BtnEnabled", false},
        {"i_TruckNo", 1.0},
        {"i_TruckColorNo", 3.0},
        {"i_SelectedCar", 1.0},
        {"i_SelectedBg", 0.0},
        {"f_SoapDummyValue", 0.0},
        {"s_DialogObjectName", std::string()},
        {"v_CurrentPosition", std::string("(0, 0, 0)")},
        {"skyBlue", false},
        {"pipeCheck2", false},
        {"whitener2", false},
        {"tyre18", false},
        {"isCarrotEnabled", false},
        {"HandObject", std::string()},
        {"nails2", false},
        {"nail_2", 0.0},
    };
    // Earlier tests may have changed the shared record, so it is copied, reset to its defaults and
    // restored afterwards.
    GameManager saved = *GameManager::Instance();
    *GameManager::Instance() = GameManager{};
    for (const Case& c : cases) {
        auto v = read_state_field(c.field);
        ASSERT_TRUE(v.has_value()) << c.field;
        EXPECT_EQ(*v, c.value) << c.field;
    }
    *GameManager::Instance() = saved;
    EXPECT_FALSE(read_state_field("noSuchField").has_value());
    EXPECT_FALSE(read_state_field("").has_value());
}

// Adding a field means updating the count, and one placed before v_LastPosition also shifts its
// index of 29.
TEST(GameManager, FieldTableListsEveryFieldInDeclarationOrder) {
    auto names = state_field_names();
    ASSERT_EQ(names.size(), 95u);
    EXPECT_EQ(names.front(), "b_FirstTimeGame");
    EXPECT_EQ(names[29], "v_LastPosition");
    EXPECT_EQ(names.back(), "nail_2");
}

TEST(GameManager, WritesAreSeenThroughTheFieldTable) {
    GameManager& g = *GameManager::Instance();
    g.tyre7 = true;
    g.nail_1 = 2;
    EXPECT_EQ(std::get<bool>(*read_state_field("tyre7")), true);
    EXPECT_EQ(std::get<double>(*read_state_field("nail_1")), 2.0);
    // Set back to the defaults by hand, because later tests see the same record.
    g.tyre7 = false;
    g.nail_1 = 0;
}

}  // namespace
}  // namespace game
