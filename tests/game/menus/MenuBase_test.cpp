/*
 * Takes a menu through its life, from receiving a movie over attach, pause, resume and drawing to
 * detach, and reads the effects from played sounds, logged hooks, script variables of the movie
 * and pixels. Most tests first hand the menu a tiny movie built in memory; one leaves it out to
 * show that the calls cope without it. The cursor listener exists only between attach and detach,
 * so tests of locking have to attach first.
 */
#include "game/menus/MenuBase.h"

#include <string>
#include <vector>

#include "game/menus/MenuCursorUpdater.h"
#include "game/menus/MenuEffectRender.h"
#include "swf/movie/character.h"
#include "swf/movie/root.h"
#include "swf/script/as_value.h"
#include "tests/support/MenuTest.h"
#include "tools/swf/MenuBuilder.h"

using tools::swf::MenuBuilder;

namespace
{

//! Counts the texts the localisation pass hands it.
class CountingMenu : public MenuBase
{
public:
    const char* localizeFormat(const char* text) override
    {
        // One call for each text, so the count tells how many times the pass ran over a movie with
        // a single text.
        ++Localized;
        return text;
    }
    void onAttach(const OP*) override { Hooks.push_back("attach"); }
    void onResume(const OP*) override { Hooks.push_back("resume"); }
    int Localized = 0;
    std::vector<std::string> Hooks;
};

//! Names itself in the log of the test.
class NamedEffect : public MenuEffectRender
{
public:
    NamedEffect(const char* name, std::vector<std::string>& log) : Name(name), Log(log) {}
    // The log is shared by several effects, so one list shows which of them drew and in what
    // order. It must outlive them, as only a reference is kept.
    void draw(const std::shared_ptr<DavevuVA>&) const override { Log.push_back(Name); }
    const char* Name;
    std::vector<std::string>& Log;
};

class MenuBaseTest : public test::MenuTest
{
protected:
    void TearDown() override
    {
        // The movie goes before the menu layer does.
        Menu.m_fx.reset();
        MenuTest::TearDown();
    }
    // Reads a variable at the root of the movie. No movie, no such variable and a false value all
    // give false, so a false result does not tell them apart.
    bool member(const char* name)
    {
        swfplayer::character* clip = Menu.getRoot();
        swfplayer::as_value value;
        return clip && clip->get_member(name, &value) && value.to_bool();
    }
    void give(const std::vector<uint8_t>& bytes)
    {
        std::shared_ptr<DavevuVA> fx = loadMovie("gfx/2d/Menu/Base.S", bytes);
        fx->SetViewport(0, 0, 320, 480);
        Menu.setDavevuVa("Base", fx);
    }
    static std::vector<uint8_t> plainMenu()
    {
        MenuBuilder menu("Base");
        // The blue button fills the whole 480 by 320 stage, so the centre pixel shows whether the
        // movie was drawn. The field below is the one text to localise.
        menu.addButton({"btnBig", px(0, 0, 480, 320), {0, 0, 255, 255}, "", "", false});
        menu.addField({"MENU", "TITLE", px(10, 10, 200, 40), "Title"});
        return menu.bytes();
    }

    // Destroyed after TearDown has returned, which is why its movie has to be released there by
    // hand.
    CountingMenu Menu;
};

} // namespace

TEST_F(MenuBaseTest, ButtonsSoundByTheirNames)
{
    struct Case
    {
        const char* name;
        int type;
        bool cancelling;
        std::vector<int> sounds;
    };
    const int release = DavevuVA::EET_RELEASE;
    // The name and the event type decide together: "_no_sound" silences a back button, a name
    // without "btn" stays silent, and a press sounds only for the name that asks for it. A release
    // during a cancel plays nothing.
    const std::vector<Case> cases = {
        {"btnBack_no_sound", release, false, {}},
        {"btnBack", release, false, {68}},
        {"btnPlay", release, false, {70}},
        {"btnPlay", release, true, {}},
        {"title", release, false, {}},
        {"btnPlay", DavevuVA::EET_PRESS, false, {}},
        {"btn_pressed_sound", DavevuVA::EET_PRESS, false, {72}},
        {"btnPlay", DavevuVA::EET_ROLL_OVER, false, {69}},
        {"btnPlay", DavevuVA::EET_CLICKED, false, {}},
        {"btnPlay", DavevuVA::EET_ROLL_OUT, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.type));
        Sounds->Played.clear();
        DavevuVA::Event event;
        event.name = c.name;
        event.type = c.type;
        // A static flag, so it is set for each case; the last one leaves it false for whatever
        // runs next.
        DavevuVA::m_inCancel = c.cancelling;
        Menu.OnEvent(event);
        EXPECT_EQ(Sounds->Played, c.sounds);
        // Playing a sound must not use up the event, which is still there for others to handle.
        EXPECT_FALSE(event.handled);
    }
}

TEST_F(MenuBaseTest, SharedCommandsPlaySoundsAndLockTheCursor)
{
    give(plainMenu());
    Menu.OnFSCommand("playsound", "SFX_MENU_CONFIRM");
    Menu.OnFSCommand("playsound", "NO_SUCH_SOUND");
    // Sent before attach, when there is no cursor listener to lock, so it must simply have no
    // effect. The capital letter differs from the later "lock".
    Menu.OnFSCommand("Lock", "");
    EXPECT_EQ(Sounds->Played, (std::vector<int>{70}));

    OP op(OP::OP_PUSH, "Base", false, nullptr, 0);
    Menu.attach(&op);
    TouchScreenBase::Listener* cursor = MenuCursorUpdater::listenerOf(Menu.getFx());
    ASSERT_NE(cursor, nullptr);
    Menu.OnFSCommand("unlock", "");
    EXPECT_TRUE(cursor->acceptable());
    Menu.OnFSCommand("lock", "");
    EXPECT_FALSE(cursor->acceptable());
    Menu.OnFSCommand("unlock", "");
    EXPECT_TRUE(cursor->acceptable());
}

TEST_F(MenuBaseTest, AttachShowsListensLocalisesOnceAndDetachUndoesIt)
{
    give(plainMenu());
    OP op(OP::OP_PUSH, "Base", false, nullptr, 0);
    Menu.attach(&op);
    EXPECT_EQ(Menu.getFx()->GetEventListener(), &Menu);
    EXPECT_TRUE(Menu.getFx()->GetRoot()->get_visible());
    EXPECT_NE(MenuCursorUpdater::listenerOf(Menu.getFx()), nullptr);
    EXPECT_TRUE(member("attached"));
    // The movie holds one text, so one pass counts 1.
    EXPECT_EQ(Menu.Localized, 1);
    EXPECT_EQ(Menu.Hooks, (std::vector<std::string>{"attach"}));

    Menu.detach(&op);
    EXPECT_EQ(Menu.getFx()->GetEventListener(), nullptr);
    EXPECT_FALSE(Menu.getFx()->GetRoot()->get_visible());
    EXPECT_EQ(MenuCursorUpdater::listenerOf(Menu.getFx()), nullptr);

    Menu.attach(&op);
    // A second attach does not localise again; passing true to processLocalization forces another
    // pass.
    EXPECT_EQ(Menu.Localized, 1);
    Menu.processLocalization(true);
    EXPECT_EQ(Menu.Localized, 2);

    // Attaching twice has not set this, so the flag checked below comes from resume.
    EXPECT_FALSE(member("resumed"));
    Menu.pause(&op);
    // Pause keeps the listener but makes it refuse input, whereas detach removes it.
    EXPECT_FALSE(MenuCursorUpdater::listenerOf(Menu.getFx())->acceptable());
    Menu.resume(&op);
    EXPECT_TRUE(member("resumed"));
    EXPECT_TRUE(MenuCursorUpdater::listenerOf(Menu.getFx())->acceptable());
    EXPECT_EQ(Menu.Hooks, (std::vector<std::string>{"attach", "attach", "resume"}));
}

TEST_F(MenuBaseTest, AMenuWithoutAMovieOnlyRunsItsHooks)
{
    OP op(OP::OP_PUSH, "", false, nullptr, 0);
    Menu.attach(&op);
    Menu.resume(&op);
    Menu.update(16);
    Menu.processLocalization(true);
    Menu.draw(true, nullptr, nullptr);
    Menu.detach(&op);
    EXPECT_EQ(Menu.Hooks, (std::vector<std::string>{"attach", "resume"}));
    EXPECT_EQ(Menu.Localized, 0);
    // With no movie to attach to, no listener may be left registered.
    EXPECT_EQ(MenuCursorUpdater::attachedCount(), 0u);
}

TEST_F(MenuBaseTest, DrawingPicksTheMenusOwnRendererElseTheDefault)
{
    give(plainMenu());
    std::vector<std::string> log;
    NamedEffect ownFront("own front", log), ownBack("own back", log);
    NamedEffect defaultFront("default front", log), defaultBack("default back", log);
    struct Case
    {
        bool front;
        bool own;
        const char* expected;
    };
    // Own and default renderers are crossed with front and back. The defaults are passed each
    // time, so the own one has to win over them.
    for (const Case& c : {Case{true, false, "default front"}, Case{false, false, "default back"},
                          Case{true, true, "own front"}, Case{false, true, "own back"}}) {
        log.clear();
        Menu.m_frontEffect = c.own ? &ownFront : nullptr;
        Menu.m_backEffect = c.own ? &ownBack : nullptr;
        Menu.draw(c.front, &defaultFront, &defaultBack);
        // Exactly one entry also rules out a second renderer drawing as well.
        EXPECT_EQ(log, (std::vector<std::string>{c.expected}));
    }

    // Without any renderer the movie draws itself.
    Menu.m_frontEffect = Menu.m_backEffect = nullptr;
    // Cleared first, so the blue read below can come only from the movie's own drawing.
    clearScreen();
    Menu.getFx()->Update(0, false);
    Menu.draw(true, nullptr, nullptr);
    const test::SPixel p = readPixel(Width / 2, Height / 2);
    EXPECT_EQ(p.B, 255);
    EXPECT_EQ(p.R, 0);
}

TEST_F(MenuBaseTest, CollectedTextsArePreloadedOnceAndTexturesStoredOnce)
{
    give(plainMenu());
    // Two texts for the same field are both accepted; preload then empties the list, so a second
    // preload would have nothing left to do.
    Menu.appendTextForPreloading("abc", "Base.LC_MENU_TITLE");
    Menu.appendTextForPreloading("abd", "Base.LC_MENU_TITLE");
    EXPECT_FALSE(Menu.m_textPreloader.empty());
    Menu.preload();
    EXPECT_TRUE(Menu.m_textPreloader.empty());

    Menu.appendTextForPreloading("x", "Base.LC_MENU_TITLE");
    // Without a movie the collected texts are dropped all the same, so they do not pile up.
    Menu.m_textPreloader.preload(nullptr);
    EXPECT_TRUE(Menu.m_textPreloader.empty());

    Menu.appendTextureForPreloading("wood.png");
    Menu.appendTextureForPreloading("wood.png");
    // Two requests for the same name leave one entry.
    EXPECT_EQ(Menu.m_preloadTextures.size(), 1u);
}
