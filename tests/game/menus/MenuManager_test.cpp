/*
 * Exercises the menu manager in three ways. Requests such as push, pop, switch and rollback are
 * queued and take effect on the next update, so the tests queue first, then update, then look at
 * the stacks. Journal menus without movies record the order of the hooks. Small movies built in
 * memory show how groups of menus, their textures and their touches are held and released. The
 * last fixture replaces the save under sample menus and reads back what they show. Hook actions
 * and texture lists are static, so each set-up clears them before use.
 */
#include "game/menus/MenuManager.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/video/IImage.h"
#include "engine/video/ITexture.h"
#include "engine/video/IVideoDriver.h"
#include "game/core/Application.h"
#include "game/core/GameLog.h"
#include "game/core/Loader.h"
#include "game/menus/MenuBase.h"
#include "game/menus/MenuCursorUpdater.h"
#include "game/menus/MenuInstant.h"
#include "game/menus/MenuRecipeBook.h"
#include "game/save/GameSetting.h"
#include "swf/menufx/DavevuVA.h"
#include "swf/movie/character.h"
#include "tests/support/MenuCareerTest.h"
#include "tests/support/MenuTest.h"
#include "tests/support/WriteFile.h"
#include "tools/swf/MenuBuilder.h"

using tools::swf::MenuBuilder;

namespace
{

// Shared by the journal menus, so it keeps the order of hooks across menus, not just within one.
// Tests clear it between steps to compare one step's entries exactly.
std::vector<std::string> g_journal;

//! A menu without a movie that writes every hook into the journal and runs
//! the action set for its name on attach.
class JournalMenu : public MenuBase
{
public:
    static MenuBase* construct() { return new JournalMenu; }
    // Keyed by menu name and static, because the manager creates the menus itself through a
    // factory without arguments: a test has no instance to configure before the attach. Entries
    // outlive a test until the next SetUp clears them.
    static std::map<std::string, std::function<void(MenuManager&)>> s_onAttach;
    static std::map<std::string, std::function<void(MenuManager&)>> s_onResume;

    void OnFSCommand(const char* command, const char* arguments) override
    {
        // The arguments are left out of the journal; the popup test relies on this entry to see
        // the "unlock" sent to the main menu.
        note(std::string("fs ") + command);
    }
    void onAttach(const OP* op) override
    {
        note("attach");
        // Looked up with find rather than the index operator, which would insert an empty function
        // for an unset name, and calling that would throw.
        auto action = s_onAttach.find(m_name);
        if (action != s_onAttach.end())
            action->second(*m_manager);
    }
    void onDetach(const OP*) override { note("detach"); }
    void onPause(const OP*) override { note("pause"); }
    void onResume(const OP*) override
    {
        note("resume");
        auto action = s_onResume.find(m_name);
        if (action != s_onResume.end())
            action->second(*m_manager);
    }
    void onUpdate(long frameTime) override { note("update"); }
    void draw(bool front, MenuEffectRender*, MenuEffectRender*) const override
    {
        // The flag tells whether the menu is drawn as the front one: a main menu draws "back"
        // under a popup and "front" when nothing covers it.
        g_journal.push_back(m_name + (front ? " draw front" : " draw back"));
    }

private:
    void note(const std::string& what) { g_journal.push_back(m_name + " " + what); }
};

std::map<std::string, std::function<void(MenuManager&)>> JournalMenu::s_onAttach;
std::map<std::string, std::function<void(MenuManager&)>> JournalMenu::s_onResume;

using Journal = std::vector<std::string>;

// Runs the manager over six journal menus without movies, so the queue and the stacks are tested
// without a video driver.
class MenuManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_journal.clear();
        JournalMenu::s_onAttach.clear();
        JournalMenu::s_onResume.clear();
        // The mark that limits drawing to once per update is reset through a static call, not
        // through this fixture's manager. It is cleared before and after so that no test inherits
        // another's mark.
        MenuManager::resetDrawMark();
        Logged = false;
        // The sink is a plain function pointer, so the lambda can capture nothing and reaches the
        // flag through the user pointer.
        setGameLogSink(
            [](const char* text, void* user) {
                if (std::string(text).find("left for the next update") != std::string::npos)
                    *static_cast<bool*>(user) = true;
            },
            &Logged);
        // The empty path means no movie is loaded. Groups are bit masks, and 8 shares no bit with
        // the game's 1 to 4, so preloading this group leaves the game's menus unbuilt.
        for (const char* name : {"A", "B", "C", "D", "P", "Q"})
            Menus.registerMenu(name, "", JournalMenu::construct, TestGroup);
    }
    void TearDown() override
    {
        // The sink points at a member of this fixture and must be gone before the fixture is
        // destroyed.
        setGameLogSink(nullptr, nullptr);
        MenuManager::resetDrawMark();
    }

    //! Applies the queue and forgets what it wrote.
    void settle()
    {
        Menus.update(16);
        g_journal.clear();
    }
    // Bottom of the stack first. The stack holds positions in the registry, which shift when a
    // menu is unregistered, so comparing names is what shows that they still mean the same menus.
    std::vector<std::string> stackNames() const
    {
        std::vector<std::string> names;
        for (int position : Menus.stack())
            names.push_back(Menus.menus()[position].name);
        return names;
    }

    //! A group no registered menu of the game uses.
    static const unsigned TestGroup = 8;
    bool Logged = false;
    MenuManager Menus;
};

} // namespace

TEST_F(MenuManagerTest, TheRegistryHoldsTheEmptyEntryAndTheEighteenMenus)
{
    MenuManager fresh;
    const auto& menus = fresh.menus();
    ASSERT_EQ(menus.size(), 19u);
    EXPECT_EQ(menus[0].name, "");
    EXPECT_EQ(menus[0].path, "");
    // With all bits set, the empty entry matches whatever group is asked for; that is why
    // preloading group 1 builds it too.
    EXPECT_EQ(menus[0].group, ~0u);
    EXPECT_EQ(menus[0].factory, nullptr);
    struct Row
    {
        const char* name;
        const char* path;
        unsigned group;
    };
    // The last column is a bit mask: 3 is 1 | 2, so PopupMenu belongs to the groups of both 1 and
    // 2.
    const Row rows[] = {{"Trophy", "gfx/2d/Menu/Trophies.S", 1},
                        {"MenuLang", "gfx/2d/Menu/Language.S", 1},
                        {"MainMenu", "gfx/2d/Menu/MM2.S", 1},
                        {"Options", "gfx/2d/Menu/OPTIONS.S", 1},
                        {"LevelMenu", "gfx/2d/Menu/LevelMenu2.S", 1},
                        {"RecipeMenu", "gfx/2d/Menu/RecipeMenu2.S", 1},
                        {"GameMenu", "gfx/2d/Menu/GameMenu2.S", 1},
                        {"FinalResult", "gfx/2d/Menu/FinalResult2.S", 1},
                        {"UnlockMenu", "gfx/2d/Menu/Unlock.S", 1},
                        {"MenuInstant", "gfx/2d/Menu/InstantPlay.S", 1},
                        {"RecipeBook", "gfx/2d/Menu/book2.S", 1},
                        {"Splash", "gfx/2d/Menu/sp.S", 4},
                        {"About", "gfx/2d/Menu/About.S", 1},
                        {"Info", "gfx/2d/Menu/Info.S", 1},
                        {"DoneAndScore", "gfx/2d/Menu/Score_done2.S", 2},
                        {"IGM", "gfx/2d/InGameMenu/IGM_2.S", 2},
                        {"MusicMenu", "gfx/2d/InGameMenu/music2.S", 2},
                        {"PopupMenu", "gfx/2d/Menu/PopupMenu2.S", 3}};
    for (size_t i = 0; i < 18; ++i) {
        SCOPED_TRACE(rows[i].name);
        // Position 0 is the empty entry, so row i is found at i + 1.
        EXPECT_EQ(menus[i + 1].name, rows[i].name);
        EXPECT_EQ(menus[i + 1].path, rows[i].path);
        EXPECT_EQ(menus[i + 1].group, rows[i].group);
        // State 1 is an entry not built yet, 2 a built one and 0 one whose textures were unloaded.
        // The empty entry is the exception and stays at 1 even when it has its menu.
        EXPECT_EQ(menus[i + 1].state, 1);
        EXPECT_EQ(menus[i + 1].manager, &fresh);
        ASSERT_NE(menus[i + 1].factory, nullptr);
        // The factory's result belongs to the caller, so it is wrapped here to be deleted.
        std::unique_ptr<MenuBase> controller(menus[i + 1].factory());
        EXPECT_NE(controller, nullptr);
    }
    EXPECT_EQ(fresh.getDrawingLayer(), 1);
}

TEST_F(MenuManagerTest, AChainOfPushesAndPopsEndsEachUpdate)
{
    // B pops itself as it attaches and A pushes B again as it resumes: 300
    // records in all, 256 of them in the first update.
    static int records = 0;
    // The static keeps its value between runs in one process, so a repeated test has to start it
    // again.
    records = 0;
    JournalMenu::s_onAttach["B"] = [](MenuManager& menus) {
        if (++records < 300)
            menus.popMenu();
    };
    JournalMenu::s_onResume["A"] = [](MenuManager& menus) {
        if (++records < 300)
            menus.pushMenu("B");
    };
    // The first switch only attaches A. Its resume action, which continues the chain, first runs
    // when B is popped off it.
    Menus.switchMenu("A");
    settle();
    Menus.pushMenu("B");
    // Counts the push made by hand. From here applying record k raises the counter to k + 1 and,
    // while that is below 300, queues record k + 1.
    ++records;
    Menus.update(16);
    // Applying record 256 raised the counter to 257 and queued that record, which the limit leaves
    // for the next update.
    EXPECT_EQ(records, 257);
    EXPECT_GT(Menus.queuedOps(), 0u);
    EXPECT_TRUE(Logged);
    Menus.update(16);
    // The second update applies records 257 to 299. Applying 299 raises the counter to 300, which
    // queues nothing more; odd records are pushes of B, so the chain ends with B on top of A.
    EXPECT_EQ(records, 300);
    EXPECT_EQ(Menus.queuedOps(), 0u);
    EXPECT_EQ(stackNames(), (Journal{"A", "B"}));
}

TEST_F(MenuManagerTest, UnregisteringMovesTheLaterPositionsOnBothStacks)
{
    Menus.switchMenu("A");
    Menus.pushMenu("C");
    Menus.pushPopupMenu("Q", false);
    // The stacks must be filled before B goes: queued requests alone would put no positions on
    // them to be moved.
    settle();
    const int b = Menus.find("B");
    Menus.unregisterMenu("B");
    // C was registered right after B, so it moves down into B's old position and the stack's entry
    // for it has to move along.
    EXPECT_EQ(Menus.find("C"), b);
    EXPECT_EQ(stackNames(), (Journal{"A", "C"}));
    EXPECT_EQ(Menus.menus()[Menus.popups().back()].name, "Q");

    // A menu on a stack stays.
    Menus.unregisterMenu("C");
    EXPECT_TRUE(Menus.isRegistered("C"));
    EXPECT_EQ(stackNames(), (Journal{"A", "C"}));
    // Popping after the removal shows that the moved positions still lead to the right menus on
    // both stacks.
    Menus.popPopupMenu();
    Menus.popMenu();
    Menus.update(16);
    EXPECT_EQ(stackNames(), (Journal{"A"}));
    EXPECT_TRUE(Menus.popups().empty());
}

TEST_F(MenuManagerTest, APushAndAPopInOneFramePauseAttachDetachAndResume)
{
    Menus.switchMenu("A");
    settle();
    Menus.pushMenu("B");
    Menus.popMenu();
    Menus.update(16);
    // The pair is not cancelled out: B really comes and goes. The update hook runs once, after the
    // queue, for the menu left on top.
    EXPECT_EQ(g_journal, (Journal{"A pause", "B attach", "B detach", "A resume", "A update"}));
    EXPECT_EQ(stackNames(), (Journal{"A"}));
    // B was built just for this push, so its detach drops the menu and returns the entry to the
    // unbuilt state.
    EXPECT_EQ(Menus.menus()[Menus.find("B")].state, 1);
    EXPECT_EQ(Menus.menus()[Menus.find("B")].menu, nullptr);
}

TEST_F(MenuManagerTest, QueueingRulesOfRollbackAndPopAll)
{
    Menus.switchMenu("A");
    Menus.pushMenu("B");
    Menus.pushMenu("C");
    settle();

    // The pops right before a rollback are dropped; only the rollback runs.
    Menus.popMenu();
    Menus.popMenu();
    Menus.rollbackTo("B");
    // Had the two pops run, the stack would be down to A, and the rollback would no longer find B
    // to resume.
    EXPECT_EQ(Menus.queuedOps(), 1u);
    Menus.update(16);
    EXPECT_EQ(g_journal, (Journal{"C detach", "B resume", "B update"}));
    EXPECT_EQ(stackNames(), (Journal{"A", "B"}));

    // Popping everything discards what the frame queued before it.
    g_journal.clear();
    Menus.switchMenu("D");
    Menus.popAllMenus();
    EXPECT_EQ(Menus.queuedOps(), 1u);
    Menus.update(16);
    // D never attaches, the detaches go from the top down, and with an empty stack there is no
    // menu to update.
    EXPECT_EQ(g_journal, (Journal{"B detach", "A detach"}));
    EXPECT_TRUE(Menus.stack().empty());
}

TEST_F(MenuManagerTest, RollingBackResumesADeeperMenuOrRebuildsTheStack)
{
    Menus.switchMenu("A");
    Menus.pushMenu("B");
    Menus.pushMenu("C");
    settle();
    Menus.rollbackTo("A");
    Menus.update(16);
    // B is detached without being resumed on the way; only the target of the rollback hears a
    // resume.
    EXPECT_EQ(g_journal, (Journal{"C detach", "B detach", "A resume", "A update"}));

    g_journal.clear();
    Menus.rollbackTo("A");
    Menus.update(16);
    // A is already on top, so it is neither detached nor resumed and just gets its usual update.
    EXPECT_EQ(g_journal, (Journal{"A update"}));

    g_journal.clear();
    Menus.rollbackTo("D");
    Menus.update(16);
    // D is not on the stack, so the whole stack is detached and D becomes its single menu.
    EXPECT_EQ(g_journal, (Journal{"A detach", "D attach", "D update"}));
    EXPECT_EQ(stackNames(), (Journal{"D"}));
}

TEST_F(MenuManagerTest, PopupsCoverTheMainMenu)
{
    // What should be updated, in order, while P is up: a blocking popup holds back the main menu's
    // update, a non-blocking one lets it run after its own.
    struct Case
    {
        bool blocking;
        Journal updates;
    };
    for (const Case& c : {Case{true, {"P update"}}, Case{false, {"P update", "A update"}}}) {
        SCOPED_TRACE(c.blocking);
        Menus.switchMenu("A");
        settle();
        Menus.pushPopupMenu("P", c.blocking);
        // Pushing the popup that is already on top is ignored, hence the single "P attach"
        // expected below. The main menu gets no pause either.
        Menus.pushPopupMenu("P", c.blocking);
        Menus.update(16);
        Journal expected{"P attach"};
        expected.insert(expected.end(), c.updates.begin(), c.updates.end());
        EXPECT_EQ(g_journal, expected);
        // The question is answered from the main stack alone, so a popup on screen does not change
        // the current menu.
        EXPECT_TRUE(Menus.isCurrentMenu("A"));
        EXPECT_FALSE(Menus.isCurrentMenu("P"));

        g_journal.clear();
        Menus.draw();
        EXPECT_EQ(g_journal, (Journal{"A draw back", "P draw front"}));

        g_journal.clear();
        Menus.pushPopupMenu("Q", false);
        Menus.popPopupMenu();
        Menus.popPopupMenu();
        Menus.update(16);
        // Popups pause and resume one another like main menus. When the last one leaves, the main
        // menu is sent "unlock", and A is updated in both cases because no popup is left to block
        // it.
        EXPECT_EQ(g_journal, (Journal{"P pause", "Q attach", "Q detach", "P resume", "P detach",
                                      "A fs unlock", "A update"}));
        EXPECT_TRUE(Menus.popups().empty());

        // Empties the stack so that the second round starts like the first.
        Menus.popAllMenus();
        settle();
    }
}

TEST_F(MenuManagerTest, NothingHappensWhileSuspendedAndMenusDrawOncePerUpdate)
{
    Menus.switchMenu("A");
    Menus.m_suspended = true;
    Menus.update(16);
    Menus.draw();
    // The switch is kept, not lost: it waits in the queue until the manager is resumed.
    EXPECT_EQ(Menus.queuedOps(), 1u);
    EXPECT_TRUE(g_journal.empty());

    Menus.m_suspended = false;
    Menus.update(16);
    Menus.draw();
    Menus.draw();
    // The second draw adds nothing, since no update came between the two.
    EXPECT_EQ(g_journal, (Journal{"A attach", "A update", "A draw front"}));
}

TEST_F(MenuManagerTest, AnUnknownNameSelectsTheSharedEmptyMenu)
{
    Menus.switchMenu("A");
    Menus.switchMenu("Nowhere");
    Menus.update(16);
    ASSERT_EQ(Menus.stack(), (std::vector<int>{0}));
    // Kept to compare with the other manager's below: both must hand out the very same object, not
    // one empty menu each.
    const std::shared_ptr<MenuBase> empty = Menus.menus()[0].menu;
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(Menus.menus()[0].state, 1);
    // The switch to A still runs although another follows it in the same update.
    EXPECT_EQ(g_journal, (Journal{"A attach", "A detach"}));

    // Pushing the empty menu again is pushing the top: ignored.
    Menus.pushEmptyMenu();
    Menus.update(16);
    EXPECT_EQ(Menus.stack().size(), 1u);
    MenuManager other;
    other.switchMenu("");
    // The empty menu is put into an entry when it is needed, so the second manager has to apply
    // its switch before the comparison.
    other.update(16);
    EXPECT_EQ(other.menus()[0].menu, empty);
}

TEST_F(MenuManagerTest, HooksMayQueueAndDiscardWhileTheQueueIsApplied)
{
    // A's attach discards the queued push of C (not its own record) and
    // queues B, all handled in the same pass.
    JournalMenu::s_onAttach["A"] = [](MenuManager& menus) {
        menus.popAllMenus();
        menus.pushMenu("B");
    };
    Menus.switchMenu("A");
    Menus.pushMenu("C");
    Menus.update(16);
    // C leaves no trace, and only B, the menu on top at the end of the pass, is updated.
    EXPECT_EQ(g_journal, (Journal{"A attach", "A detach", "B attach", "B update"}));
    EXPECT_EQ(stackNames(), (Journal{"B"}));
    EXPECT_EQ(Menus.queuedOps(), 0u);
}

TEST_F(MenuManagerTest, ConstructingABuiltEntryChangesNothing)
{
    Menus.preloadAllRegisteredMenus(TestGroup);
    const int a = Menus.find("A");
    const std::shared_ptr<MenuBase> built = Menus.menus()[a].menu;
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(built->m_manager, &Menus);
    EXPECT_EQ(built->getName(), "A");
    EXPECT_EQ(Menus.menus()[a].state, 2);
    // A second preload must keep the built object, since stacks and callers may already be using
    // it.
    Menus.preloadAllRegisteredMenus(TestGroup);
    EXPECT_EQ(Menus.menus()[a].menu, built);
    EXPECT_EQ(Menus.menus()[a].state, 2);
    // Building ahead runs no hooks; a menu is attached only when it comes onto a stack.
    EXPECT_TRUE(g_journal.empty());
    EXPECT_EQ(Menus.menus()[Menus.find("MainMenu")].state, 1);
}

namespace
{

//! A menu that asks for the external textures set for its name.
class TexturedMenu : public MenuBase
{
public:
    static MenuBase* construct() { return new TexturedMenu; }
    static std::map<std::string, std::vector<std::string>> s_textures;
    void onPreloadExternalTextures() override
    {
        // A name without a list gets an empty one inserted by the index operator, so such a menu
        // simply asks for nothing.
        for (const std::string& name : s_textures[m_name])
            appendTextureForPreloading(name);
    }
};

std::map<std::string, std::vector<std::string>> TexturedMenu::s_textures;

// Adds a driver and files in memory, so menus load real movies and textures have real reference
// counts.
class MenuManagerMovieTest : public test::MenuTest
{
protected:
    void SetUp() override
    {
        MenuTest::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so the failure has
        // to be checked before its results are used.
        if (HasFatalFailure())
            return;
        TexturedMenu::s_textures.clear();
        // The game's own menus load from these paths too.
        for (const char* path : {"gfx/2d/Menu/Language.S", "gfx/2d/Menu/MM2.S", "gfx/2d/Menu/sp.S"})
            Files->add(path, movie("Any"));
        Menus.emplace();
        const struct
        {
            const char* name;
            // Front and Game have no group in common, while Popup's 3 puts it in both.
            unsigned group;
        } rows[] = {{"Front", 1}, {"Game", 2}, {"Popup", 3}};
        for (const auto& row : rows) {
            const std::string path = std::string("gfx/2d/Menu/") + row.name + ".S";
            Files->add(path, movie(row.name));
            Menus->registerMenu(row.name, path.c_str(), TexturedMenu::construct, row.group);
        }
    }
    void TearDown() override
    {
        // The manager's sets hold references to the driver's textures, so it is destroyed before
        // the base class takes the driver down. This is why it lives in an optional instead of
        // being a plain member.
        Menus.reset();
        MenuTest::TearDown();
    }

    //! A menu movie exporting a bitmap of its own.
    static std::vector<uint8_t> movie(const char* name)
    {
        MenuBuilder menu(name);
        // A single pixel is enough: the export just gives tests something to replace with a
        // texture of the driver.
        menu.addBitmap("pic", tools::swf::LosslessBitmap::pixels(1, 1, {{}}, false));
        return menu.bytes();
    }
    const MenuManager::MenuAlise& entry(const char* name) const
    {
        return Menus->menus()[Menus->find(name)];
    }
    int state(const char* name) const { return entry(name).state; }
    viz::video::ITexture* addTexture(const char* name)
    {
        viz::video::IImage* image =
            Driver->createImage(viz::video::ECF_A8R8G8B8, viz::core::dimension2d<viz::s32>(2, 2));
        viz::video::ITexture* texture = Driver->addTexture(name, image);
        // Gives up the reference that createImage returned. The texture stays with the driver, and
        // the caller gets a pointer it does not own.
        image->drop();
        return texture;
    }
    bool inSet(int key, viz::video::ITexture* texture) const
    {
        // The key is a single group bit. Using find keeps the check from creating a set that is
        // not there.
        auto set = Menus->textures().find(key);
        return set != Menus->textures().end() && set->second.count(texture) != 0;
    }

    std::optional<MenuManager> Menus;
};

} // namespace

TEST_F(MenuManagerMovieTest, GroupsAreBuiltDroppedAndRebuiltByTheLoader)
{
    Menus->preloadAllRegisteredMenus(1);
    for (const char* name : {"MenuLang", "MainMenu", "Front", "Popup"})
        EXPECT_EQ(state(name), 2) << name;
    // 2 & 1 and 4 & 1 are both zero, so Game and Splash are passed over, while Popup's 3 & 1
    // matches.
    EXPECT_EQ(state("Game"), 1);
    EXPECT_EQ(state("Splash"), 1);
    EXPECT_EQ(Menus->menus()[0].state, 1);
    EXPECT_NE(Menus->menus()[0].menu, nullptr);
    ASSERT_NE(entry("Front").menu->getFx(), nullptr);
    EXPECT_EQ(entry("Front").menu->getFx()->GetFileName(), std::string("gfx/2d/Menu/Front.S"));

    // The popup menu (group 3) keeps its textures and stays built.
    Menus->unloadAllMenuTextures(1);
    EXPECT_EQ(state("Front"), 0);
    EXPECT_EQ(state("MainMenu"), 0);
    EXPECT_EQ(state("Popup"), 2);
    // Popup's mask contains 2, yet it survives this call as well.
    Menus->unloadAllMenus(2);
    EXPECT_EQ(state("Popup"), 2);
    // Leaves the loader both kinds of work: MenuLang has to be built from nothing, MainMenu and
    // Front only need their textures back.
    Menus->unloadMenu("MenuLang");
    EXPECT_EQ(state("MenuLang"), 1);

    const std::shared_ptr<MenuBase> popup = entry("Popup").menu;
    const std::shared_ptr<MenuBase> front = entry("Front").menu;
    Loader loader;
    loader.initLoader();
    Menus->setupMenuLoader(1, &loader, true);
    // Seventeen entries carry bit 1: the empty one, fourteen of the game's, Front and Popup. With
    // the clean-up that makes 18 steps.
    size_t steps = 1; // the glyph caches' clean-up
    for (const auto& entry : Menus->menus())
        steps += (entry.group & 1) != 0;
    EXPECT_EQ(loader.stepCount(), steps);
    while (loader.hasNext())
        loader.advance();
    for (const char* name : {"MenuLang", "MainMenu", "Front", "Popup"})
        EXPECT_EQ(state(name), 2) << name;
    // Unloading textures keeps the menu object, so the loader restores the same Front instead of
    // building another.
    EXPECT_EQ(entry("Front").menu, front);
    EXPECT_EQ(entry("Popup").menu, popup);
    EXPECT_EQ(state("Game"), 1);
    EXPECT_EQ(state("Splash"), 1);
}

TEST_F(MenuManagerMovieTest, ASharedTextureStaysWhileAMovieStillHoldsIt)
{
    viz::video::ITexture* wood = addTexture("wood");
    // The repeated name and the one the driver does not know must do no harm; the set holds wood
    // once.
    TexturedMenu::s_textures["Front"] = {"wood", "wood", "missing"};
    TexturedMenu::s_textures["Game"] = {"wood"};
    Menus->preloadAllRegisteredMenus(2);
    Menus->unloadMenu("Popup");
    Menus->preloadAllRegisteredMenus(1);
    EXPECT_TRUE(inSet(1, wood));
    EXPECT_TRUE(inSet(2, wood));
    // Front's movie now holds wood itself. That reference, not the entries in the sets, is what
    // the clean-up respects.
    entry("Front").menu->getFx()->ReplaceExportedTexture("pic", "wood");

    Menus->cleanupTextures(2);
    EXPECT_EQ(Driver->findTexture("wood"), wood);
    EXPECT_TRUE(inSet(1, wood));
    EXPECT_TRUE(inSet(2, wood));

    // Once no movie holds it, only the driver's cache does: it goes.
    Menus->unloadMenu("Front");
    Menus->cleanupTextures(2);
    EXPECT_EQ(Driver->findTexture("wood"), nullptr);
    // Cleaning up group 2 also takes the texture out of group 1's set, so neither set is left
    // holding a texture the driver has dropped.
    EXPECT_FALSE(inSet(1, wood));
    EXPECT_FALSE(inSet(2, wood));
}

TEST_F(MenuManagerMovieTest, AMissingMovieBuildsTheMenuWithoutOne)
{
    Menus->registerMenu("Lost", "gfx/2d/Menu/Lost.S", TexturedMenu::construct, 1);
    Menus->switchMenu("Lost");
    // Update and draw both run before the checks, so they are exercised on a menu whose movie is
    // null.
    Menus->update(16);
    Menus->draw();
    EXPECT_TRUE(Menus->isCurrentMenu("Lost"));
    ASSERT_NE(Menus->currentMenu(), nullptr);
    EXPECT_EQ(Menus->currentMenu()->getFx(), nullptr);
    EXPECT_TRUE(Services.logged("cannot load gfx/2d/Menu/Lost.S"));
}

TEST_F(MenuManagerMovieTest, ANonBlockingPopupTakesTheMainMenusTouches)
{
    Menus->switchMenu("Front");
    Menus->update(16);
    const std::shared_ptr<DavevuVA> fx = Menus->currentMenu()->getFx();
    ASSERT_NE(MenuCursorUpdater::listenerOf(fx), nullptr);
    Menus->pushPopupMenu("Popup", false);
    Menus->update(16);
    // Non-blocking only means that the main menu keeps updating; its touches go to the popup all
    // the same.
    EXPECT_FALSE(MenuCursorUpdater::listenerOf(fx)->acceptable());
    EXPECT_TRUE(MenuCursorUpdater::listenerOf(entry("Popup").menu->getFx())->acceptable());
    Menus->popPopupMenu();
    Menus->update(16);
    EXPECT_TRUE(MenuCursorUpdater::listenerOf(fx)->acceptable());
    // The closed popup must leave no listener behind; the one counted is Front's.
    EXPECT_EQ(MenuCursorUpdater::attachedCount(), 1u);
}

TEST_F(MenuManagerMovieTest, GroupOneIsBuiltAheadWithThePopupMenu)
{
    // A manager of its own, without the fixture's three extra menus, so the positions are those of
    // the registry test.
    MenuManager game;
    game.preloadAllRegisteredMenus(1);
    std::vector<int> built;
    for (size_t i = 0; i < game.menus().size(); ++i) {
        if (game.menus()[i].menu)
            built.push_back(static_cast<int>(i));
    }
    // Missing are 12, Splash in group 4, and 15 to 17, the menus in group 2 alone.
    EXPECT_EQ(built, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14, 18}));
    EXPECT_EQ(game.menus()[0].state, 1);
    EXPECT_EQ(game.menus()[18].state, 2);
}

TEST_F(MenuManagerMovieTest, ATextureAnotherOwnerRemovedLeavesTheSetsSound)
{
    viz::video::ITexture* wood = addTexture("wood");
    TexturedMenu::s_textures["Front"] = {"wood"};
    TexturedMenu::s_textures["Game"] = {"wood"};
    Menus->preloadAllRegisteredMenus(2);
    Menus->preloadAllRegisteredMenus(1);
    ASSERT_TRUE(inSet(1, wood));
    // The sets keep it alive: removed from the driver by someone else, it
    // is still the same texture, and a new one cannot take its address.
    Driver->removeTexture(wood);
    viz::video::ITexture* stone = addTexture("stone");
    EXPECT_NE(stone, wood);
    // One reference for each of the two sets; the driver's own went with the removal.
    EXPECT_EQ(wood->getReferenceCount(), 2);
    Menus->unloadMenu("Front");
    Menus->cleanupTextures(1);
    // Both holders have let go, so from here wood may only be compared as an address, not used.
    EXPECT_FALSE(inSet(1, wood));
    EXPECT_FALSE(inSet(2, wood));
    EXPECT_EQ(Driver->findTexture("stone"), stone);
}

// A menu pushed while a dialog is up hears nothing until the dialog closes;
// the menu the dialog held hears again once it is back on top, though it
// was covered when the dialog closed.
TEST_F(MenuManagerMovieTest, AMenuUnderADialogIsHeldAndHearsAgainOnTopOnceItCloses)
{
    // Hearing takes two things: the touch listener must accept input, and the movie must report
    // its events to this menu. Checking one alone would miss a menu that was only half released.
    const auto hears = [this](const char* name) {
        const std::shared_ptr<MenuBase>& menu = entry(name).menu;
        TouchScreenBase::Listener* listener = MenuCursorUpdater::listenerOf(menu->getFx());
        return listener && listener->acceptable() &&
               menu->getFx()->GetEventListener() == menu.get();
    };
    Menus->switchMenu("Front");
    Menus->pushPopupMenu("Popup", false);
    Menus->update(16);
    EXPECT_FALSE(hears("Front"));
    Menus->pushMenu("Game");
    Menus->update(16);
    ASSERT_TRUE(Menus->isCurrentMenu("Game"));
    EXPECT_FALSE(hears("Game"));
    Menus->popPopupMenu();
    Menus->update(16);
    EXPECT_TRUE(hears("Game"));
    // Front lay under Game when the dialog closed, so its hold has to be lifted now, as it comes
    // back on top.
    Menus->popMenu();
    Menus->update(16);
    ASSERT_TRUE(Menus->isCurrentMenu("Front"));
    EXPECT_TRUE(hears("Front"));
}

#ifdef COOKGAME_EXE
namespace
{

// Declared ahead because the two types need each other: the callbacks below take the fixture, and
// the fixture takes the struct as its parameter.
class MenuSaveTest;

//! A sample menu showing what the save holds, pushed over the main menu.
struct SSaveShown
{
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* Name;
    const char* Menu;
    //! What the save holds before it is replaced.
    std::function<void(GameSetting&)> Progress;
    //! Brings the open menu to where it shows the progress; may be empty.
    std::function<void(MenuSaveTest&)> Ready;
    //! Puts another menu over it while the save is replaced, popped after;
    //! empty: the save is replaced while the menu is on screen.
    std::function<void(MenuSaveTest&)> Cover;
    // Called before and after the replacement. It returns the menu's state as text so that one
    // comparison covers all of it.
    std::function<std::string(MenuSaveTest&)> Shown;
    std::string Before;
    std::string After;
};

// Found by GoogleTest through the argument's type; without it the parameter would be printed as
// raw bytes.
void PrintTo(const SSaveShown& shown, std::ostream* out)
{
    *out << shown.Name;
}

//! The sample menus over two levels of two recipes, the second locked on a
//! new save.
class MenuSaveTest : public test::SampleMenusTest, public ::testing::WithParamInterface<SSaveShown>
{
public:
    void SetUp() override
    {
        SampleMenusTest::SetUp();
        if (HasFatalFailure())
            return;
        career({{"Level_1", {"Omelette", "Pancakes"}}, {"Level_2", {"Soup", "Stew"}, true}});
        Settings = Application::GetInstance()->m_Settings;
        Menus->switchMenu("MainMenu");
        frame();
    }
    //! Frames of 100 ms until the condition holds, 100 at most; whether it
    //! came.
    bool frameUntil(const std::function<bool()>& done)
    {
        // The condition is tested before each frame, so nothing is run if it already holds. The
        // limit comes to ten seconds of menu time.
        for (int i = 0; i < 100 && !done(); ++i)
            frame(100);
        return done();
    }
    //! The save turns to noise and another part of the game reads it: a new
    //! save is started, where only the first level is open.
    void replaceSave()
    {
        std::string noise;
        // A fixed seed gives the same 9000 bytes on each run. The unsigned product wraps around by
        // definition, and bits 16 to 23 of each value make one byte.
        for (unsigned x = 7; noise.size() < 9000; x = x * 1103515245u + 12345u)
            noise.push_back(static_cast<char>(x >> 16));
        ASSERT_TRUE(test::writeFile(Services.UserDir + "record.db", noise));
        const int before = Settings->replacements();
        // The result is not needed: it is the read that finds the save unreadable and starts a new
        // one, which the count then confirms.
        Settings->getRecipeHighscoreInCookTour("Omelette");
        ASSERT_EQ(Settings->replacements(), before + 1);
    }
    bool visible(const char* path) const
    {
        swfplayer::character* ch = current()->getFx()->Find(path);
        return ch && ch->get_visible();
    }
    using MenuCareerTest::enabled;
    using MenuCareerTest::frame;
    using MenuCareerTest::text;
    using MenuCareerTest::top;

    GameSetting* Settings = nullptr;
};

//! The book turned by its index to Soup, a recipe of the second level.
void turnToSoup(MenuSaveTest& t)
{
    MenuRecipeBook* book = t.top<MenuRecipeBook>();
    // The assertions here end only this helper. The test itself goes on and fails at its own
    // comparison of what is shown.
    ASSERT_NE(book, nullptr);
    // The opening's turn ends, then the jump's two turns.
    ASSERT_TRUE(t.frameUntil([book] { return !book->m_firstFinish; }));
    book->OnFSCommand("LeaveAlphaBet", "");
    book->OnFSCommand("Alphabet", "3");
    // Waits for both: no jump pending any more, and the buttons enabled again. Until then the
    // state of the Start button would say nothing about the recipe.
    ASSERT_TRUE(t.frameUntil([&] { return book->m_jumpPage == -1 && t.enabled("btnBack"); }));
    ASSERT_EQ(book->m_curPage, 4);
}

std::string bookStart(MenuSaveTest& t)
{
    // Soup belongs to the second level, so the button follows that level's lock in the save.
    return t.enabled("btnStart") ? "Start enabled" : "Start disabled";
}

const std::vector<SSaveShown> SavesShown = {
    {"Trophies", "Trophy",
     [](GameSetting& save) {
         // Achievements count from 0 and the buttons from 1, so 0 and 5 appear as "won 1 6".
         save.unlockAchievement(0);
         save.unlockAchievement(5);
     },
     nullptr, nullptr,
     [](MenuSaveTest& t) {
         std::string won = "won";
         for (int n = 1; n <= 16; ++n) {
             const std::string button = "Trophy.List.btnTrophy_" + std::to_string(n) + "_no_sound";
             if (t.enabled(button.c_str()))
                 won += " " + std::to_string(n);
         }
         return won;
     },
     "won 1 6", "won"},
    {"RecipeBook", "RecipeBook", [](GameSetting& save) { save.unlockLevel("Level_2"); }, turnToSoup,
     nullptr, bookStart, "Start enabled", "Start disabled"},
    // Its recipe started: the save is replaced under the game menu, which the
    // player then leaves.
    {"RecipeBookUnderTheGameMenu", "RecipeBook",
     [](GameSetting& save) { save.unlockLevel("Level_2"); }, turnToSoup,
     [](MenuSaveTest& t) {
         // Starting the recipe puts the game menu over the book; the frame applies that queued
         // change before the save is replaced.
         t.top<MenuRecipeBook>()->OnFSCommand("startRecipe", "");
         t.frame();
     },
     bookStart, "Start enabled", "Start disabled"},
    {"InstantPlay", "MenuInstant",
     [](GameSetting& save) {
         // Opening the second level makes all four recipes playable. On the new save only the
         // first level's two remain, with no score and the lowest medal.
         save.unlockLevel("Level_2");
         save.setRecipeRankInInstant("Omelette", 2);
         save.setRecipeHighscoreInInstant("Omelette", 900);
     },
     nullptr, nullptr,
     [](MenuSaveTest& t) {
         std::string medal = "none";
         // If several clips were visible the last would be reported, and "none" if there were
         // none, so either mistake shows up in the comparison.
         for (const char* clip : {"medal0", "medal1", "medal2", "medal3"}) {
             if (t.visible(clip))
                 medal = clip;
         }
         return std::to_string(t.top<MenuInstant>()->m_recipeCount) + " recipes, " +
                t.text("Title") + " best " + t.text("Score") + " " + medal;
     },
     "4 recipes, Title_Omelette best 900 medal2", "2 recipes, Title_Omelette best 0 medal0"},
};

} // namespace

TEST_P(MenuSaveTest, ItShowsTheNewSaveOnceTheSaveIsReplaced)
{
    const SSaveShown& c = GetParam();
    // Written before the menu is pushed, so that the menu attaches with the progress already in
    // the save.
    c.Progress(*Settings);
    Menus->pushMenu(c.Menu);
    frame();
    ASSERT_TRUE(Menus->isCurrentMenu(c.Menu));
    if (c.Ready)
        c.Ready(*this);
    // Proves that the progress was on screen; otherwise a menu that never showed it would pass the
    // final check.
    ASSERT_EQ(c.Shown(*this), c.Before);
    if (c.Cover) {
        c.Cover(*this);
        ASSERT_FALSE(Menus->isCurrentMenu(c.Menu));
    }
    // With a cover the shown menu is not on top now, so it has to catch up with the new save when
    // it comes back.
    replaceSave();
    // The player reads the store's notice and closes it with OK.
    ASSERT_TRUE(frameUntil([this] { return !Menus->popups().empty(); }));
    tap(240, 222);
    ASSERT_TRUE(frameUntil([this] { return Menus->popups().empty(); }));
    if (c.Cover) {
        // The notice is closed first, so the menu returns to the top with no popup left over it.
        Menus->popMenu();
        frame();
        ASSERT_TRUE(Menus->isCurrentMenu(c.Menu));
    }
    EXPECT_EQ(c.Shown(*this), c.After);
}

INSTANTIATE_TEST_SUITE_P(Menus, MenuSaveTest, ::testing::ValuesIn(SavesShown),
                         [](const ::testing::TestParamInfo<SSaveShown>& info) {
                             // Names each case after its row instead of its index, so a failure
                             // tells which menu it was.
                             return std::string(info.param.Name);
                         });
#endif
