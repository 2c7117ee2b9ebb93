#include "game/menus/MenuLevel.h"

#include <cmath>
#include <string>

#include "engine/video/IImage.h"
#include "engine/video/IVideoDriver.h"
#include "game/career/Levels.h"
#include "game/core/Application.h"
#include "game/menus/MenuManager.h"
#include "game/save/GameSetting.h"
#include "swf/movie/character.h"
#include "tests/support/MenuCareerTest.h"
#include "tests/support/WriteFile.h"

namespace
{

const int M_MAP = 96;

//! The sample level menu over five levels of five recipes, all but the
//! first locked.
class MenuLevelTest : public test::SampleMenusTest
{
protected:
    void SetUp() override
    {
        SampleMenusTest::SetUp();
        if (HasFatalFailure())
            return;
        std::vector<test::CareerLevel> levels;
        for (int n = 1; n <= 5; ++n) {
            test::CareerLevel level{"Level_" + std::to_string(n), {}, n > 1};
            for (int r = 1; r <= 5; ++r)
                level.Recipes.push_back("R" + std::to_string(n) + std::to_string(r));
            levels.push_back(level);
        }
        career(levels);
    }
    MenuLevel* open()
    {
        Menus->switchMenu("LevelMenu");
        frame();
        return top<MenuLevel>();
    }
    bool visible(const char* path) const
    {
        swfplayer::character* ch = current()->getFx()->Find(path);
        return ch && ch->get_visible();
    }
    //! Frames until the strip rests.
    void settle(MenuLevel* menu)
    {
        for (int i = 0; i < 200 && current() == menu && (menu->m_dragging || menu->m_snapping); ++i)
            frame();
    }
};

} // namespace

TEST_F(MenuLevelTest, AttachListsTheLevelsWithTheirLocksAndTheMapMusic)
{
    MenuLevel* menu = open();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(member("addLevelCount"), 5);
    EXPECT_FALSE(visible("Icons.lock0"));
    for (const char* lock : {"Icons.lock1", "Icons.lock2", "Icons.lock3", "Icons.lock4"})
        EXPECT_TRUE(visible(lock)) << lock;
    EXPECT_FLOAT_EQ(menu->m_currentX, 240.0f);
    EXPECT_TRUE(visible("arrow2"));
    EXPECT_FALSE(visible("arrow1"));
    EXPECT_EQ(Sounds->Played.back(), M_MAP);
    // The first icon starts with the focus: its title is shown.
    EXPECT_EQ(text("Title.Content"), "T_Level_1");
}

TEST_F(MenuLevelTest, APreviousLevelCookedWellUnlocksTheNextOnAttach)
{
    GameSetting* settings = Application::GetInstance()->m_Settings;
    const int ranks[] = {2, 2, 1, 2, 1};
    for (int r = 0; r < 5; ++r)
        settings->setRecipeRankInCookTour(("R1" + std::to_string(r + 1)).c_str(), ranks[r]);
    ASSERT_FALSE(settings->isLevelUnlocked("Level_2"));
    open();
    EXPECT_FALSE(visible("Icons.lock1"));
    EXPECT_TRUE(settings->isLevelUnlocked("Level_2"));
    EXPECT_TRUE(visible("Icons.lock2"));
}

TEST_F(MenuLevelTest, ASaveReplacedWhileTheLevelsShowLocksAgainWhatItDoesNotHoldOpen)
{
    GameSetting* settings = Application::GetInstance()->m_Settings;
    settings->unlockLevel("Level_2");
    MenuLevel* menu = open();
    ASSERT_NE(menu, nullptr);
    ASSERT_FALSE(visible("Icons.lock1"));

    // The save turns to noise; the next read of it starts a new one, where
    // only the first level is open.
    std::string noise;
    for (unsigned x = 9; noise.size() < 9000; x = x * 1103515245u + 12345u)
        noise.push_back(static_cast<char>(x >> 16));
    ASSERT_TRUE(test::writeFile(Services.UserDir + "record.db", noise));
    menu->OnFSCommand("GetTitle", "Level_2");
    frame();
    EXPECT_TRUE(visible("Icons.lock1"));
    EXPECT_FALSE(visible("Icons.lock0"));
}

TEST_F(MenuLevelTest, ADragSnapsToTheNearestRestPosition)
{
    // Each drag moves the strip from where it rests (240 at first) by dx.
    struct Case
    {
        std::vector<int> drags;
        float end, rest;
        const char* arrow;
        const char* title;
    } cases[] = {{{-440}, -200, -60, "arrow3", "T_Level_2"},
                 {{-460}, -220, -360, "arrow3", "T_Level_3"},
                 {{-450}, -210, -360, "arrow3", "T_Level_3"},
                 {{-340}, -100, -60, "arrow3", "T_Level_2"},
                 {{200}, 240, 240, "arrow2", "T_Level_1"},
                 {{-400, -400, -400, -400}, -960, -960, "arrow1", "T_Level_5"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rest);
        MenuLevel* menu = open();
        ASSERT_NE(menu, nullptr);
        for (size_t i = 0; i < c.drags.size(); ++i) {
            const int dx = c.drags[i];
            const int x = dx < 0 ? 470 : 10;
            drag(x, 185, x + dx, 185, 8, true);
            EXPECT_TRUE(menu->m_dragging);
            EXPECT_FALSE(enabled("Icons.btnIcon_1"));
            touch(1, x + dx, 185);
            frame();
            frame();
            if (i + 1 == c.drags.size()) {
                EXPECT_FLOAT_EQ(menu->m_currentX, c.end);
            }
            settle(menu);
        }
        EXPECT_FLOAT_EQ(menu->m_currentX, c.rest);
        EXPECT_TRUE(visible(c.arrow));
        // The level brought in front is named.
        EXPECT_EQ(text("Title.Content"), c.title);
        frame();
        EXPECT_TRUE(enabled("Icons.btnIcon_1"));
        Menus->popAllMenus();
        frame();
    }
}

TEST_F(MenuLevelTest, SmallSwipesLeaveTheIconsToTheirTaps)
{
    MenuLevel* menu = open();
    ASSERT_NE(menu, nullptr);
    drag(240, 110, 242, 110, 2);
    EXPECT_FALSE(menu->m_dragging);
    // The click plays through the button's frames before it sends.
    for (int i = 0; i < 6; ++i)
        frame();
    EXPECT_TRUE(Menus->isCurrentMenu("RecipeMenu"));
    EXPECT_EQ(Application::GetInstance()->m_Levels->getCurrentLevel().name, "Level_1");
}

// Whatever sends it, a start of a level the save store holds locked opens
// no recipes and leaves the current level as it was.
TEST_F(MenuLevelTest, OnlyALevelTheStoreHoldsOpenStartsItsRecipes)
{
    GameSetting* settings = Application::GetInstance()->m_Settings;
    Levels* levels = Application::GetInstance()->m_Levels;
    const struct
    {
        const char* Level;
        bool Unlocked, Starts;
    } cases[] = {{"Level_1", false, true},
                 {"Level_2", false, false},
                 {"Level_2", true, true},
                 {"Level_9", false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Level) + (c.Unlocked ? " unlocked" : ""));
        if (c.Unlocked)
            settings->unlockLevel(c.Level);
        MenuLevel* menu = open();
        ASSERT_NE(menu, nullptr);
        levels->changeToLevel("Level_3");
        Services.Log.clear();
        menu->OnFSCommand("StartLevel", c.Level);
        frame();
        EXPECT_EQ(Menus->isCurrentMenu("RecipeMenu"), c.Starts);
        EXPECT_EQ(levels->getCurrentLevel().name, c.Starts ? c.Level : "Level_3");
        EXPECT_EQ(Services.logged(std::string(c.Level) + " is locked"), !c.Starts);
        Menus->popAllMenus();
        frame();
    }
}

TEST_F(MenuLevelTest, LockFreezesTheStripAndResumingWithOneShowsTheNextLevel)
{
    MenuLevel* menu = open();
    ASSERT_NE(menu, nullptr);
    menu->OnFSCommand("lock", "");
    drag(400, 185, 100, 185, 6);
    EXPECT_FALSE(menu->m_dragging);
    EXPECT_FLOAT_EQ(menu->m_currentX, 240.0f);
    menu->OnFSCommand("unlock", "");

    Menus->pushMenu("Info");
    frame();
    Menus->popMenu(reinterpret_cast<void*>(1), 0);
    frame();
    EXPECT_FLOAT_EQ(menu->m_currentX, -60.0f);
    EXPECT_EQ(text("Title.Content"), "T_Level_2");

    // At the last rest position it stays.
    for (int i = 0; i < 3; ++i) {
        drag(470, 185, 70, 185, 8);
        settle(menu);
    }
    ASSERT_FLOAT_EQ(menu->m_currentX, -960.0f);
    Menus->pushMenu("Info");
    frame();
    Menus->popMenu(reinterpret_cast<void*>(1), 0);
    frame();
    EXPECT_FLOAT_EQ(menu->m_currentX, -960.0f);
    EXPECT_TRUE(visible("arrow1"));
}

TEST_F(MenuLevelTest, EachLevelShowsItsOwnPictureOnTheStrip)
{
    // Solid pictures by the names the strip's copies show: level n's is
    // "scene<n>.tga", 160 x 120 over its icon from 10, 8.
    const test::SPixel colors[] = {{200, 40, 40, 255}, {40, 200, 60, 255}};
    for (int n = 0; n < 2; ++n) {
        viz::video::IImage* image = Driver->createImage(viz::video::ECF_A8R8G8B8,
                                                        viz::core::dimension2d<viz::s32>(160, 120));
        image->fill(viz::video::SColor(255, colors[n].R, colors[n].G, colors[n].B));
        Driver->addTexture(("scene" + std::to_string(n + 1) + ".tga").c_str(), image);
        image->drop();
    }
    ASSERT_NE(open(), nullptr);
    clearScreen();
    frame();
    // Turned a quarter: movie (x, y) is screen (320 - y, x). The first
    // level's icon lies in the middle, the second's begins at the right edge.
    EXPECT_EQ(readPixel(320 - 110, 240), colors[0]);
    EXPECT_EQ(readPixel(320 - 160, 475), colors[1]);
}

TEST_F(MenuLevelTest, TitlesTexturesAndTheWayOut)
{
    MenuLevel* menu = open();
    ASSERT_NE(menu, nullptr);
    menu->OnFSCommand("GetTitle", "Level_5");
    EXPECT_EQ(text("Title.Content"), "T_Level_5");
    EXPECT_EQ(text("Desc.Content"), "Cook through the previous level to unlock this one.");
    menu->OnFSCommand("GetTitle", "Level_1");
    EXPECT_EQ(text("Desc.Content"), "D_Level_1");

    // Names past 63 characters are refused, not cut; no comma, no change.
    menu->OnFSCommand("ChangeTexture", ("3," + std::string(70, '9')).c_str());
    menu->OnFSCommand("ChangeTexture", "3");
    EXPECT_TRUE(Services.logged("texture name too long"));

    EXPECT_TRUE(menu->m_preloadTextures.count("scene5.tga"));
    menu->OnFSCommand("Back", "");
    frame();
    EXPECT_TRUE(Menus->stack().empty());
}
