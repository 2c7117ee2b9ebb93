#include "game/minigame/ConfigTable.h"

#include <gtest/gtest.h>

#include "game/core/Application.h"
#include "game/lua/luna.h"
#include "tests/support/GameTest.h"

namespace
{

class ConfigTableTest : public test::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        L = lunaCreate(nullptr);
        ASSERT_NE(L, nullptr);
        Application::GetInstance()->m_Script = L;
        ASSERT_TRUE(lunaLoads(L, R"(
Game = { Config = { Speed = 2, Spot = { x = 1, y = 2, z = 3 }, Steps = { 4, 5 },
                    Names = { "a", "b" } } }
)")) << lunaGetError();
    }
    void TearDown() override
    {
        Application::GetInstance()->m_Script = nullptr;
        lunaClose(L);
        GameTest::TearDown();
    }

    float speed(const std::string& handle)
    {
        float value = 0;
        return lunaGetField(L, handle.c_str(), "Speed", 3, &value) ? value : -1.f;
    }

    lua_State* L = nullptr;
};

} // namespace

// A recipe keeps its games' configuration under a handle for the whole
// recipe; a game reading it, even while another table of the game reads it
// too, leaves that handle alone, and releases only the handles it made.
TEST_F(ConfigTableTest, OnlyHandlesMadeByTheReadAreReleased)
{
    const char* held = nullptr;
    ASSERT_TRUE(lunaGet(L, "Game.Config", 5, &held));
    const std::string recipe = held;
    const char* spot = nullptr;
    ASSERT_TRUE(lunaGet(L, "Game.Config.Spot", 5, &spot));
    const std::string keptSpot = spot;
    {
        ConfigTable config("Mixing", "Game.Config");
        {
            ConfigTable again("Mixing", "Game", "Config");
            EXPECT_EQ(again.number("Speed", true), 2.f);
        }
        EXPECT_EQ(config.number("Speed", true), 2.f);
        viz::core::vector3df point;
        EXPECT_TRUE(config.point("Spot", point, true));
        EXPECT_EQ(point, viz::core::vector3df(1, 2, 3));
        EXPECT_TRUE(config.ok());
    }
    EXPECT_EQ(speed(recipe), 2.f);
    float x = 0;
    EXPECT_TRUE(lunaGetField(L, keptSpot.c_str(), "x", 3, &x));

    // Read alone, the table's handle goes with the reader, as do those of
    // its lists.
    lunaClean(L, recipe.c_str());
    lunaClean(L, keptSpot.c_str());
    {
        ConfigTable config("Mixing", "Game.Config");
        std::vector<float> steps;
        EXPECT_TRUE(config.numbers("Steps", steps, true));
        EXPECT_EQ(config.texts("Names"), (std::vector<std::string>{"a", "b"}));
        viz::core::vector3df point;
        EXPECT_TRUE(config.point("Spot", point, true));
        EXPECT_TRUE(lunaHasHandle(L, "Game.Config"));
    }
    EXPECT_FALSE(lunaHasHandle(L, "Game.Config"));
    for (const char* list : {"Steps", "Names", "Spot"})
        EXPECT_FALSE(lunaHasHandle(L, "Game.Config", list)) << list;
}
