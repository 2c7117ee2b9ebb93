/*
 * Runs the career menus in a test: SetUp fills the application hub with the services the menus
 * use, and useSamples, career and catalogue supply movies, strings, levels and mini-games. Touches
 * go into the touch screen, and frame then advances the clock and passes the time on to the
 * gesture recogniser, the menus and the state machine. The query helpers read the result back from
 * the movie of the top menu or of a given one. TearDown releases whatever holds movies before the
 * base class closes the menu layer.
 */
#include "tests/support/MenuCareerTest.h"

#include <filesystem>

#include "engine/os.h"
#include "engine/video/IVideoDriver.h"
#include "game/career/Levels.h"
#include "game/career/RecipeManager.h"
#include "game/core/Application.h"
#include "game/core/Loader.h"
#include "game/core/StateMachine.h"
#include "game/input/TouchGesture.h"
#include "game/input/TouchScreenBase.h"
#include "game/io/FileSystemIPhone.h"
#include "game/lua/luna.h"
#include "game/menus/MenuMainMenu.h"
#include "game/menus/MenuManager.h"
#include "game/menus/MenuPopupMenu.h"
#include "game/minigame/MinigameManager.h"
#include "game/save/GameSetting.h"
#include "game/text/StringManager.h"
#include "swf/movie/character.h"
#include "swf/movie/sprite_instance.h"
#include "swf/script/as_value.h"
#include "swf/text/edit_text_character.h"
#include "swf/text/text.h"

namespace test
{

void MenuCareerTest::SetUp()
{
    MenuTest::SetUp();
    // A fatal failure in the base only returns from the base, so it has to be checked here before
    // the hub is used.
    if (HasFatalFailure())
        return;
    Application* hub = Application::GetInstance();
    hub->m_Script = lunaCreate(nullptr);
    // A failed assertion leaves SetUp early with Menus still null. TearDown runs all the same and
    // has to cope with a partly filled hub.
    ASSERT_NE(hub->m_Script, nullptr);
    ASSERT_TRUE(lunaSetModulePath(hub->m_Script, Services.AppDir.c_str()));
    hub->m_Settings = new GameSetting();
    ASSERT_TRUE(hub->m_Settings->open());
    hub->m_Levels = new Levels();
    hub->m_Recipes = new RecipeManager();
    hub->m_Minigames = new MinigameManager();
    hub->m_Loader = new Loader();
    hub->m_StateMachine = new StateMachine();
    hub->m_TouchScreen->addConsumer(&DefaultTouchGesture);
    // The recogniser, the cheat state and the confirm tag live outside the fixture, so what an
    // earlier test left in them would carry over without these resets.
    DefaultTouchGesture.reset();
    resetCheatState();
    MenuPopupMenu::m_confirm_tag = MenuPopupMenu::s_tagNo;
    ASSERT_TRUE(Files->useSans());
    // The picture turned for landscape, as the game starts: touches in the
    // landscape picture land where the movies put things.
    Driver->setOrientation3D(viz::video::EOO_270);
    Driver->setOrthoOrientation(viz::video::EOO_270);
    Menus = new MenuManager();
    hub->m_Menus = Menus;
}

void MenuCareerTest::TearDown()
{
    Application* hub = Application::GetInstance();
    // Everything holding movies goes while the menu layer is still up.
    if (hub->m_StateMachine)
        hub->m_StateMachine->__clear();
    delete Menus;
    // Cleared so that the hub does not keep a pointer to the deleted manager.
    hub->m_Menus = nullptr;
    DefaultTouchGesture.reset();
    resetCheatState();
    // There may be no driver when the GL setup failed.
    if (Driver) {
        Driver->setOrientation3D(viz::video::EOO_0);
        Driver->setOrthoOrientation(viz::video::EOO_0);
    }
    MenuTest::TearDown();
}

void MenuCareerTest::useSamples(const std::string& cookgame)
{
    namespace fs = std::filesystem;
    // The samples lie in data2 beside the program, so only the folder of the given path matters.
    const fs::path folder = fs::path(cookgame).parent_path();
    for (const MenuManager::Registration& r : MenuManager::registrations()) {
        const fs::path file = folder / "data2" / r.path;
        std::error_code code;
        // A registered menu without a sample movie is skipped; opening it later finds no file from
        // here.
        if (!fs::exists(file, code))
            continue;
        std::vector<uint8_t> bytes(fs::file_size(file));
        FILE* in = std::fopen(file.c_str(), "rb");
        ASSERT_NE(in, nullptr);
        ASSERT_EQ(std::fread(bytes.data(), 1, bytes.size(), in), bytes.size());
        std::fclose(in);
        Files->add(r.path, bytes);
    }
    // The HUD's, the tutorials' and the loading screen's movies, which are
    // not registered menus.
    for (const char* sub : {"gfx/2d/Menu", "gfx/2d/InGameMenu", "gfx/2d/Tutorials"}) {
        std::error_code code;
        // With the error code, a missing folder ends the loop instead of throwing.
        for (fs::directory_iterator it(folder / "data2" / sub, code), end; !code && it != end;
             it.increment(code)) {
            // The key is relative to data2 and uses forward slashes, like the paths of the
            // registered menus.
            const std::string path = std::string(sub) + "/" + it->path().filename().string();
            std::vector<uint8_t> bytes(fs::file_size(it->path()));
            FILE* in = std::fopen(it->path().c_str(), "rb");
            ASSERT_NE(in, nullptr);
            ASSERT_EQ(std::fread(bytes.data(), 1, bytes.size(), in), bytes.size());
            std::fclose(in);
            Files->add(path, bytes);
        }
    }
    // The parts are joined without a separator, so AppDir must end in a slash.
    fs::create_directories(Services.AppDir + "data2");
    fs::copy(folder / "data2" / "text", Services.AppDir + "data2/text",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    Application* hub = Application::GetInstance();
    if (!hub->m_FileSystem)
        hub->m_FileSystem = new FileSystemIPhone();
    // Replaces an existing string manager, so that the new one reads the tables just copied.
    delete hub->m_Strings;
    hub->m_Strings = new StringManager();
    hub->m_Strings->switchPack(StringManager::EN);
}

void MenuCareerTest::career(const std::vector<CareerLevel>& levels,
                            const std::vector<std::string>& minigames)
{
    // The scripts must be on disk before initLevels reads them. A recipe that appears in two
    // levels is simply written twice with the same mini-games.
    writeLevelScripts(Services.AppDir, levels);
    for (const CareerLevel& level : levels) {
        for (const std::string& recipe : level.Recipes)
            writeRecipeScript(Services.AppDir, recipe, minigames);
    }
    Application::GetInstance()->m_Levels->initLevels("data2/Levels");
}

void MenuCareerTest::catalogue(const std::vector<std::string>& names)
{
    // Records are appended, so naming a game twice lists it twice. "Cut" gets the icon
    // "Game_Cut.tga" and the title "TG_Cut".
    for (const std::string& name : names) {
        MinigameInformation game;
        game.name = name;
        game.icon = "Game_" + name + ".tga";
        game.title = "TG_" + name;
        game.description = "DG_" + name;
        Application::GetInstance()->m_Minigames->m_AllMinigames.push_back(game);
    }
}

void MenuCareerTest::frame(long ms)
{
    // The clock moves first, so everything updated in this frame sees the new time. Input comes
    // before the menus, which lets them react to a touch in the same frame, and the post updates
    // close the frame once the menus have been drawn.
    Now += ms;
    viz::os::Timer::setTime(static_cast<viz::u32>(Now));
    TouchScreenBase* screen = Application::GetInstance()->m_TouchScreen;
    screen->update(ms);
    DefaultTouchGesture.update(ms);
    Menus->update(ms);
    Application::GetInstance()->m_StateMachine->update(ms);
    Menus->draw();
    screen->postUpdate();
    DefaultTouchGesture.postUpdate();
}

void MenuCareerTest::touch(int phase, int x, int y)
{
    STTouch t;
    // The fixed id makes successive calls one finger's began, moved and ended. Now changes only in
    // frame, so touches sent between two frames carry the same time.
    t.touchId = 1;
    t.phase = phase;
    t.x = x;
    t.y = y;
    Application::GetInstance()->m_TouchScreen->consume(&t, Now);
}

void MenuCareerTest::tap(int x, int y)
{
    // Far enough from the last tap not to make a double tap of it.
    frame(300);
    touch(0, x, y);
    touch(1, x, y);
    frame();
}

void MenuCareerTest::drag(int x0, int y0, int x1, int y1, int steps, bool hold)
{
    touch(0, x0, y0);
    frame();
    // The recogniser's swipe starts at the first move.
    touch(2, x0, y0);
    frame();
    for (int i = 1; i <= steps; ++i) {
        // Multiplying before dividing makes the last step land exactly on the end: from 100 to 200
        // in 4 steps gives 125, 150, 175 and 200.
        touch(2, x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps);
        frame();
    }
    // With hold the finger stays down, and the caller has to end the touch.
    if (!hold) {
        touch(1, x1, y1);
        frame();
    }
}

MenuBase* MenuCareerTest::current() const
{
    return Menus ? Menus->currentMenu() : nullptr;
}

bool MenuCareerTest::enabled(const char* path) const
{
    MenuBase* menu = current();
    // The path must name a sprite, because the cast below does not check it. Without a menu, movie
    // or match the answer is false.
    swfplayer::character* ch = menu && menu->getFx() ? menu->getFx()->Find(path) : nullptr;
    return ch && static_cast<swfplayer::sprite_instance*>(ch)->is_enabled_flag();
}

std::string MenuCareerTest::text(const char* path, const MenuBase* menu) const
{
    if (!menu)
        menu = current();
    // With no menu at all a null movie is passed on, which movieText answers with "(none)".
    return movieText(menu ? menu->getFx().get() : nullptr, path);
}

std::string MenuCareerTest::movieText(DavevuVA* movie, const char* path)
{
    swfplayer::character* ch = movie ? movie->Find(path) : nullptr;
    if (!ch)
        return "(none)";
    swfplayer::as_value value;
    ch->get_member("text", &value);
    return value.to_string();
}

double MenuCareerTest::movieMember(DavevuVA* movie, const char* clip, const char* name)
{
    swfplayer::character* ch = movie ? movie->Find(clip) : nullptr;
    // A member whose real value is -1 looks the same as a missing clip.
    if (!ch)
        return -1;
    swfplayer::as_value value;
    ch->get_member(name, &value);
    return value.to_number();
}

float MenuCareerTest::laidOut(DavevuVA* movie, const char* path)
{
    swfplayer::character* ch = movie ? movie->Find(path) : nullptr;
    // The type check makes the cast below valid; anything but an edit text counts as having no
    // glyphs.
    if (!ch || !ch->is(swfplayer::AS_EDIT_TEXT))
        return 0;
    for (const swfplayer::text_glyph_record& record :
         static_cast<swfplayer::edit_text_character*>(ch)->get_records())
        if (record.m_glyphs.size() > 0)
            return record.m_text_height / 20;
    return 0;
}

double MenuCareerTest::member(const char* name) const
{
    MenuBase* menu = current();
    // Also -1 when the top menu has no clip yet.
    if (!menu || !menu->getRoot())
        return -1;
    swfplayer::as_value value;
    menu->getRoot()->get_member(name, &value);
    return value.to_number();
}

} // namespace test
