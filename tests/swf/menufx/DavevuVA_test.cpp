/*
 * Tests DavevuVA, the layer that plays menu movies and turns cursor states into button events. The
 * fixture initialises the layer on the GL test driver, serves movies built in memory as files and
 * records what the listener hears. Most tests load a menu, report cursor states and compare the
 * events, the timeline label a button stands in and the members its scripts set. Clicks of buttons
 * with a released label come only once the timeline has played on, which settle does. The layer
 * and some of its settings are global, so setup and teardown keep a strict order.
 */
#include "swf/menufx/DavevuVA.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/video/IVideoDriver.h"
#include "swf/movie/character.h"
#include "swf/movie/movie_def_impl.h"
#include "swf/movie/player.h"
#include "swf/movie/player_context.h"
#include "swf/movie/root.h"
#include "swf/movie/sprite_instance.h"
#include "swf/render/render_handler.h"
#include "swf/script/as_value.h"
#include "swf/text/edit_text_character.h"
#include "swf/text/glyph_provider.h"
#include "swf/text/glyph_texture_cache.h"
#include "tests/support/GLDrawTest.h"
#include "tests/support/MovieFiles.h"
#include "tools/swf/MenuBuilder.h"
#include "tools/swf/MovieWriter.h"

using swfplayer::character;
using tools::swf::MenuBuilder;
using tools::swf::Rgba;

namespace
{

const Rgba Red{255, 0, 0, 255};
const Rgba Green{0, 255, 0, 255};

//! Pixel rectangles of the menu's buttons, in the 480 x 320 movie.
tools::swf::Rect px(int x0, int y0, int x1, int y1)
{
    // Rect takes both x values before both y values, in twentieths of a pixel: px(40, 40, 140,
    // 100) becomes {800, 2800, 800, 2000}.
    return {x0 * 20, x1 * 20, y0 * 20, y1 * 20};
}

//! The sample menu: btnA (labelled, red), btnB_e_focus (labelled, green),
//! btnPlain (no labels), an exported bitmap and an exported sprite.
std::vector<uint8_t> sampleMenu()
{
    // The last field of a button says whether its timeline has labels, and the two strings before
    // it are the command it sends when clicked: btnA sends playsound with 3. The attach command
    // goes out when the script function onAttach is called.
    MenuBuilder menu("mainmenu");
    menu.addButton({"btnA", px(40, 40, 140, 100), Red, "playsound", "3", true});
    menu.addButton({"btnB_e_focus", px(200, 40, 300, 100), Green, "", "", true});
    menu.addButton({"btnPlain", px(40, 200, 140, 260), {0, 0, 255, 255}, "", "", false});
    menu.addField({"menu", "TITLE", px(300, 200, 460, 240), "Title"});
    menu.addBitmap("pic", tools::swf::LosslessBitmap::pixels(2, 2, {Red, Red, Red, Red}, false));
    menu.addExportedSprite("clip");
    menu.attachCommand("unlock", "");
    return menu.bytes();
}

// Points in movie pixels. The centre of btnA, 40 to 140 by 40 to 100, is (90, 70); Empty lies
// below the text field and outside the three buttons.
const std::pair<int, int> CentreA{90, 70};
const std::pair<int, int> CentreB{250, 70};
const std::pair<int, int> CentrePlain{90, 230};
const std::pair<int, int> Empty{400, 300};

//! Hears everything, refuses what it is told to.
class RecordingListener : public DavevuVA::EventListener
{
public:
    void OnEvent(DavevuVA::Event& event) override
    {
        // Indexed by the event type, so the names must follow the order of the enumeration's
        // values. A new type needs its name here, or the lookup reads past the table.
        static const char* const names[] = {"focus_in",  "focus_out", "clicked", "?",
                                            "press",     "drag",      "release", "release_outside",
                                            "roll_over", "roll_out"};
        Events.push_back(std::string(names[event.type]) + " " + event.name);
        // The answer decides what follows: left false, the menu goes on to call the button's own
        // script handler; set true, it does not.
        event.handled = Handle;
    }
    void OnFSCommand(const char* command, const char* arguments) override
    {
        Commands.push_back(std::string(command) + "(" + arguments + ")");
    }
    // Asked before an event takes effect. A refused focus leaves the cursor without one, and a
    // refused roll is just not reported; other types are accepted.
    bool CanHandleEvent(DavevuVA::Event& event) override
    {
        if (event.type == DavevuVA::EET_FOCUS_IN)
            return AcceptFocus;
        if (event.type == DavevuVA::EET_ROLL_OVER || event.type == DavevuVA::EET_ROLL_OUT)
            return AcceptRoll;
        return true;
    }

    // Not cleared by load, so a test that loads more than one menu has to clear it between them.
    std::vector<std::string> Events;
    std::vector<std::string> Commands;
    bool Handle = false;
    bool AcceptFocus = true;
    bool AcceptRoll = true;
};

class DavevuVATest : public test::GLDrawTest
{
protected:
    void SetUp() override
    {
        GLDrawTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so the failure is
        // asked for here before the driver is used.
        if (HasFatalFailure())
            return;
        Params.videoDriver = Driver;
        // Room for a glyph with a glow of the largest size.
        Params.glyphCacheWidth = 1024;
        Params.glyphCacheHeight = 1024;
        DavevuVA::Initialize(Params);
        // Registered after the layer's own opener: the test's files win.
        Files.emplace();
    }
    void TearDown() override
    {
        // The menu goes first, while the files and the layer it uses still exist, and Finalize
        // comes after it. The cancel flag and the driver's orientation are shared state that a
        // test may have changed, so both go back to their defaults for the next one.
        Menu.reset();
        Files.reset();
        swfplayer::register_fontfile_callback(nullptr);
        DavevuVA::m_inCancel = false;
        Driver->setOrthoOrientation(viz::video::EOO_0);
        DavevuVA::Finalize();
        GLDrawTest::TearDown();
    }

    //! Loads the bytes as a menu with the listener, its first frame run.
    DavevuVA& load(const std::vector<uint8_t>& bytes, const char* path = "gfx/2d/menu.S")
    {
        Files->add(path, bytes);
        // The new menu is complete before the assignment destroys the one before it. References
        // returned by an earlier load are dead from here on.
        Menu = std::make_unique<DavevuVA>();
        // Set before loading, so that nothing sent while the movie loads or runs its first frame
        // is missed.
        Menu->SetEventListener(&Listener);
        EXPECT_NE(Menu->Load(path, nullptr), nullptr);
        Menu->SetViewport(0, 0, 480, 320);
        Menu->Update(0, false);
        return *Menu;
    }

    // Reports a state, not an event: where the cursor is and whether it is down. The menu works
    // out press, drag and release from how this differs from the state it last kept for the same
    // index.
    void cursor(int x, int y, bool pressed, int index = 0)
    {
        DavevuVA::Cursor c;
        c.x = static_cast<float>(x);
        c.y = static_cast<float>(y);
        c.pressed = pressed;
        Menu->UpdateCursor(c, index);
    }
    void cursor(std::pair<int, int> at, bool pressed) { cursor(at.first, at.second, pressed); }

    //! Advances a frame at a time until nothing plays any more.
    void settle()
    {
        // Twice the length of a section is enough for a section entered at any of its frames to
        // run out, and with it a click that waits for the end.
        for (int i = 0; i < 2 * MenuBuilder::s_sectionFrames; ++i)
            Menu->Update(34, false);
    }

    //! The label of the section a button's timeline stands in.
    std::string label(const char* path)
    {
        character* ch = Menu->Find(path);
        if (!ch)
            return "(none)";
        // Frame 0 lies before the labelled sections. They follow from frame 1 with equal lengths,
        // so frames 1 to s_sectionFrames have index 0 and the next frame starts index 1.
        const int frame = ch->get_current_frame();
        if (frame <= 0)
            return "idle";
        return MenuBuilder::labels()[(frame - 1) / MenuBuilder::s_sectionFrames];
    }

    bool memberSet(const char* path, const char* member)
    {
        character* ch = Menu->Find(path);
        swfplayer::as_value value;
        // False covers three cases: no such character, a member that was never set, and one set to
        // a false value.
        return ch && ch->get_member(member, &value) && value.to_bool();
    }

    //! Every font name maps to DejaVu Sans, served through the player's files.
    void useSans() { ASSERT_TRUE(Files->useSans()); }

    void redraw()
    {
        // Clears to opaque black, the colour the draw tests expect wherever the menu paints
        // nothing.
        platform::gl.glClearColor(0, 0, 0, 1);
        platform::gl.glClear(GL_COLOR_BUFFER_BIT);
        Menu->Render();
    }

    DavevuVA::InitializationParameters Params;
    // Optional because it has to be made after Initialize, and made again by a test that
    // initialises the layer a second time.
    std::optional<test::MovieFiles> Files;
    RecordingListener Listener;
    //! Outlives the menu whose bitmaps hold it.
    test::FakeGLTexture Fake;
    std::unique_ptr<DavevuVA> Menu;
};

TEST_F(DavevuVATest, ASecondInitializeIsIgnored)
{
    // Comparing the pointers before and after shows that the second call built neither a new
    // handler nor a new context.
    swfplayer::render_handler* handler = swfplayer::s_render_handler;
    swfplayer::player_context* context = DavevuVA::GetDefaultContext();
    ASSERT_NE(handler, nullptr);
    ASSERT_NE(context, nullptr);
    EXPECT_NE(context->m_glyph_provider, nullptr);
    DavevuVA::Initialize(Params);
    EXPECT_EQ(swfplayer::s_render_handler, handler);
    EXPECT_EQ(DavevuVA::GetDefaultContext(), context);
}

TEST_F(DavevuVATest, LoadingSetsTheWorkingDirectoryOfThePath)
{
    struct Case
    {
        const char* path;
        const char* workdir;
    };
    const std::vector<uint8_t> bytes = sampleMenu();
    // The directory is the path up to and including its last separator, which may be a slash or a
    // backslash. A bare file name has none and gives an empty directory.
    for (const Case& c : {Case{"data2/gfx/2d/MM2.S", "data2/gfx/2d/"}, Case{"menu.S", ""},
                          Case{"gfx\\menus\\a.S", "gfx\\menus\\"}}) {
        Files->add(c.path, bytes);
        DavevuVA menu;
        EXPECT_NE(menu.Load(c.path, nullptr), nullptr) << c.path;
        EXPECT_STREQ(menu.GetPlayer()->get_workdir(), c.workdir) << c.path;
        EXPECT_STREQ(menu.GetFileName(), c.path);
        // Null as the context in Load means the default one.
        EXPECT_EQ(menu.GetPlayer()->get_context(), DavevuVA::GetDefaultContext());
    }
}

TEST_F(DavevuVATest, AMovieThatFailsToLoadLeavesNothingToDrive)
{
    DavevuVA menu;
    EXPECT_EQ(menu.Load("missing.S", nullptr), nullptr);
    // Without a root there is nothing to advance, draw or search. The calls below must notice that
    // for themselves, since a caller may go on using a menu whose movie was missing.
    EXPECT_EQ(menu.GetRoot(), nullptr);
    menu.Update(100, true);
    menu.Render();
    menu.SetViewport(0, 0, 10, 10);
    DavevuVA::Cursor c;
    c.pressed = 1;
    menu.UpdateCursor(c, 0);
    EXPECT_EQ(menu.Find("btnA"), nullptr);
    EXPECT_FALSE(menu.InvokeASCallback("btnA", "onPress", nullptr, 0));
}

TEST_F(DavevuVATest, FindTakesTheNearestExactNameForEachComponent)
{
    // menu holds panel.btnPlay (two steps), btnPlay2 and btnPlay (one
    // step); panelA.twin and panelB.twin lie at equal depth.
    using namespace tools::swf;
    MovieWriter movie(Rect::pixels(480, 320), 30);
    const uint16_t box = movie.defineShape(Shape::filledRect(px(0, 0, 10, 10), Red));
    // Makes a sprite with a box at depth 1 and the named children above it, in the order given.
    // That order matters where two matches lie equally deep.
    auto sprite = [&](const std::vector<std::pair<uint16_t, std::string>>& children) {
        Timeline t(movie.version());
        uint16_t depth = 1;
        t.place(box, depth++);
        for (const auto& child : children)
            t.place(child.first, depth++, {}, child.second);
        return movie.defineSprite(t.showFrame());
    };
    const uint16_t leaf = sprite({});
    const uint16_t panel = sprite({{leaf, "btnPlay"}});
    const uint16_t twins = sprite({{leaf, "twin"}});
    const uint16_t menuClip = sprite({{panel, "panel"},
                                      {leaf, "btnPlay2"},
                                      {leaf, "btnPlay"},
                                      {twins, "panelA"},
                                      {twins, "panelB"},
                                      {leaf, std::string(255, 'n')}});
    movie.place(menuClip, 1, {}, "menu").showFrame();
    DavevuVA& menu = load(movie.bytes());

    // Three children could be confused here. panel.btnPlay is placed first but lies two steps
    // down, and btnPlay2 only begins with the name, so the direct child btnPlay is taken.
    character* found = menu.Find("menu.btnPlay");
    ASSERT_NE(found, nullptr);
    EXPECT_STREQ(found->get_parent()->get_name().c_str(), "menu");
    EXPECT_STREQ(menu.Find("menu.panel.btnPlay")->get_parent()->get_name().c_str(), "panel");
    // Both twins are two steps below menu; the one in the clip placed first is found.
    EXPECT_STREQ(menu.Find("twin")->get_parent()->get_name().c_str(), "panelA");
    EXPECT_EQ(menu.Find("menu.btnPlay3"), nullptr);
    // The start of a name is not enough for Find, unlike for FindCharacters.
    EXPECT_EQ(menu.Find("btn"), nullptr);
    EXPECT_EQ(menu.Find(nullptr), nullptr);
    // Components are at most 255 characters.
    EXPECT_NE(menu.Find(("menu." + std::string(255, 'n')).c_str()), nullptr);
    // Shortened to 255 characters this name would match the child just found, so the null shows
    // that a component that is too long is refused, not cut.
    EXPECT_EQ(menu.Find(("menu." + std::string(256, 'n')).c_str()), nullptr);
    EXPECT_EQ(menu.Find(std::string(100000, 'n').c_str()), nullptr);
    // What no component names, the player's target resolution finds.
    character* viaTarget = menu.Find("_root.menu.panel");
    ASSERT_NE(viaTarget, nullptr);
    EXPECT_STREQ(viaTarget->get_name().c_str(), "panel");
    EXPECT_EQ(menu.Find("_root.nothing"), nullptr);
}

TEST_F(DavevuVATest, FindCharactersHonoursItsFlags)
{
    DavevuVA& menu = load(sampleMenu());
    character* clip = menu.Find("mainmenu");
    ASSERT_NE(clip, nullptr);
    // Joins the names in the order found, so one comparison checks both the selection and its
    // order. The text btn has to match only part of a name here.
    auto names = [&](int flags) {
        std::string out;
        for (character* ch : menu.FindCharacters(clip, "btn", flags))
            out += ch->get_name().c_str() + std::string(" ");
        return out;
    };
    EXPECT_EQ(names(0), "btnA btnB_e_focus btnPlain ");
    // Unnamed shapes are collected without flag 4 only.
    const int all = menu.FindCharacters(clip, nullptr, 0).size();
    // A null name leaves the choice to the flags alone.
    const int named = menu.FindCharacters(clip, nullptr, 4).size();
    EXPECT_GE(named, 4); // the clip and three buttons
    EXPECT_GT(all, named);

    menu.Find("btnA")->set_visible(false);
    // Flag 1 leaves out hidden characters. Hiding the clip the search starts from hides its
    // buttons too, so the next search finds nothing.
    EXPECT_EQ(names(1), "btnB_e_focus btnPlain ");
    clip->set_visible(false);
    EXPECT_EQ(names(1), "");
    clip->set_visible(true);
    menu.SetEnabled("btnPlain", false);
    // Flag 2 leaves out disabled characters; btnA is back although it is still hidden, because
    // this search does not ask for visibility.
    EXPECT_EQ(names(2), "btnA btnB_e_focus ");
}

TEST_F(DavevuVATest, ActionScriptCallsReachTheCharacterAndItsFsCommandsTheListener)
{
    DavevuVA& menu = load(sampleMenu());
    EXPECT_TRUE(menu.InvokeASCallback("mainmenu", "onAttach", nullptr, 0));
    // The script function itself sets this member, so it proves that the call reached the clip.
    // The other function has not run yet.
    EXPECT_TRUE(memberSet("mainmenu", "attached"));
    EXPECT_FALSE(memberSet("mainmenu", "resumed"));
    const swfplayer::as_value arg(3);
    EXPECT_TRUE(menu.InvokeASCallback("mainmenu", "onResume", &arg, 1));
    EXPECT_TRUE(memberSet("mainmenu", "resumed"));
    EXPECT_EQ(Listener.Commands, std::vector<std::string>({"unlock()"}));
    // The cast chooses the overload that takes a character, as a bare null would also fit the one
    // that takes a path.
    EXPECT_FALSE(menu.InvokeASCallback(static_cast<character*>(nullptr), "onAttach", nullptr, 0));
}

TEST_F(DavevuVATest, InstancesOfADefinitionReadOnceLiveInPlayersOfTheirOwn)
{
    Files->add("gfx/2d/menu.S", sampleMenu());
    // Reads the definition only. It makes no instance of the movie, which is why it still has no
    // root at the end of the test.
    swfplayer::smart_ptr<swfplayer::player> reader =
        new swfplayer::player(DavevuVA::GetDefaultContext());
    swfplayer::movie_definition* read = reader->create_movie("gfx/2d/menu.S");
    // The cast on the next line relies on this type check.
    ASSERT_TRUE(read && read->is(swfplayer::AS_MOVIE_DEF_IMPL));
    auto* def = static_cast<swfplayer::movie_def_impl*>(read);
    // Every character of each instance, its first frame's functions
    // included, is its own player's; the reader runs no script.
    const auto ownedBy = [](DavevuVA& menu) {
        swfplayer::array<character*>& all =
            menu.FindCharacters(menu.GetRoot()->get_root_movie(), nullptr, 0);
        // Without a lower bound an empty result would pass the loop below unchecked.
        EXPECT_GT(all.size(), 4);
        for (int i = 0; i < all.size(); ++i)
            EXPECT_EQ(all[i]->get_player(), menu.GetPlayer()) << all[i]->get_name().c_str();
    };
    DavevuVA first, second;
    ASSERT_NE(first.LoadInstance("gfx/2d/menu.S", def, nullptr), nullptr);
    ASSERT_NE(second.LoadInstance("gfx/2d/menu.S", def, nullptr), nullptr);
    first.Update(0, false);
    second.Update(0, false);
    EXPECT_NE(first.GetPlayer(), second.GetPlayer());
    EXPECT_STREQ(first.GetPlayer()->get_workdir(), "gfx/2d/");
    ownedBy(first);
    ownedBy(second);
    // Both menus come from one definition, so a member set in the first must not appear in the
    // second. Only the results of get_member count here; the value itself is reused.
    EXPECT_TRUE(first.InvokeASCallback("mainmenu", "onAttach", nullptr, 0));
    swfplayer::as_value attached;
    EXPECT_TRUE(first.Find("mainmenu")->get_member("attached", &attached));
    EXPECT_FALSE(second.Find("mainmenu")->get_member("attached", &attached));
    EXPECT_TRUE(second.InvokeASCallback("mainmenu", "onAttach", nullptr, 0));
    EXPECT_EQ(reader->get_root(), nullptr);
    // No definition, no instance: the answer is null even though the path names a file that
    // exists.
    EXPECT_EQ(second.LoadInstance("gfx/2d/menu.S", nullptr, nullptr), nullptr);
}

TEST_F(DavevuVATest, FsCommandsAreDroppedOnceThePlayerIsGone)
{
    DavevuVA& menu = load(sampleMenu());
    // The counted reference keeps the clip alive past Unload, so the handler can be given a
    // character whose player has gone.
    swfplayer::smart_ptr<character> clip = menu.Find("mainmenu");
    swfplayer::fscommand_callback handler = swfplayer::get_fscommand_callback();
    ASSERT_NE(handler, nullptr);
    handler(clip.get_ptr(), "lock", "");
    EXPECT_EQ(Listener.Commands, std::vector<std::string>({"lock()"}));
    // Without a listener the command is dropped and not kept: setting the listener again does not
    // bring it back. After Unload, and for a null character, nothing is found to tell, so the one
    // early lock stays the only entry.
    menu.SetEventListener(nullptr);
    handler(clip.get_ptr(), "lock", "");
    menu.SetEventListener(&Listener);
    menu.Unload();
    handler(clip.get_ptr(), "unlock", "");
    handler(nullptr, "unlock", "");
    EXPECT_EQ(Listener.Commands, std::vector<std::string>({"lock()"}));
}

TEST_F(DavevuVATest, CursorSequencesGiveEventsAndLabelsInOrder)
{
    using P = std::pair<int, int>;
    struct Step
    {
        P at;
        bool pressed;
    };
    struct Case
    {
        const char* name;
        // Bits for SetInputBehavior. With 1 the focus survives a lift or a drag off the button,
        // unless the button's name carries _e_focus; with 8 only a press moves the focus; with 16
        // the cursor is ignored while a click is pending.
        int behavior;
        // Sets the cancel flag for as long as the steps run.
        bool cancel;
        std::vector<Step> steps;
        std::vector<std::string> events; // after the steps
        std::vector<std::string> after;  // what the updates add
        // The button whose label is read, right after the steps and before the updates move its
        // timeline on.
        const char* button;
        const char* label;
    };
    // Inside btnA but away from its centre, so moving here while pressed is a drag and not a roll
    // out.
    const P nearA{100, 80};
    // Two rules explain most rows. A click belongs to a press that began on the button: btnA has a
    // released section, so its click waits for the updates, while btnPlain has no labels and
    // clicks at once, before its release event. And the focus decides who hears about the cursor:
    // under behaviour 0 leaving btnA gives roll_out, release_outside and focus_out, but under
    // behaviour 1 btnA keeps the focus and a lift on empty space still clicks it.
    const std::vector<Case> cases = {
        {"release with a released label: clicked once after it stops",
         0,
         false,
         {{CentreA, true}, {CentreA, false}},
         {"focus_in btnA", "press btnA", "release btnA", "focus_out btnA"},
         {"clicked btnA"},
         "btnA",
         "released"},
        {"release without labels: clicked at once, before the release",
         0,
         false,
         {{CentrePlain, true}, {CentrePlain, false}},
         {"focus_in btnPlain", "press btnPlain", "clicked btnPlain", "release btnPlain",
          "focus_out btnPlain"},
         {},
         "btnPlain",
         "idle"},
        {"release outside after a drag",
         0,
         false,
         {{CentreA, true}, {nearA, true}, {Empty, false}},
         {"focus_in btnA", "press btnA", "drag btnA", "release_outside btnA", "focus_out btnA"},
         {},
         "btnA",
         "focus_out"},
        {"drag off under behaviour 0 drops the focus",
         0,
         false,
         {{CentreA, true}, {nearA, true}, {Empty, true}},
         {"focus_in btnA", "press btnA", "drag btnA", "roll_out btnA", "release_outside btnA",
          "focus_out btnA"},
         {},
         "btnA",
         "focus_out"},
        {"drag off under behaviour 1 keeps the focus",
         1,
         false,
         {{CentreA, true}, {nearA, true}, {Empty, true}},
         {"focus_in btnA", "press btnA", "drag btnA", "roll_out btnA"},
         {},
         "btnA",
         "pressed"},
        {"behaviour 1: a release counts for the focus; no release event without _e_focus",
         1,
         false,
         {{CentreA, true}, {nearA, true}, {Empty, true}, {Empty, false}},
         {"focus_in btnA", "press btnA", "drag btnA", "roll_out btnA"},
         {"clicked btnA"},
         "btnA",
         "released"},
        {"behaviour 1 with _e_focus: release event and focus drop",
         1,
         false,
         {{CentreB, true}, {CentreB, false}},
         {"focus_in btnB_e_focus", "press btnB_e_focus", "release btnB_e_focus",
          "focus_out btnB_e_focus"},
         {"clicked btnB_e_focus"},
         "btnB_e_focus",
         "released"},
        {"bit 8 clear: the focus follows a hovering cursor",
         0,
         false,
         {{CentreA, false}},
         {"focus_in btnA"},
         {},
         "btnA",
         "focus_in"},
        {"bit 8: the focus moves only on a press",
         8,
         false,
         {{CentreA, false}, {CentreB, false}},
         {},
         {},
         "btnA",
         "idle"},
        {"bit 16: a pending click stops the cursor",
         16,
         false,
         {{CentreA, true}, {CentreA, false}, {CentreB, true}, {CentreB, false}},
         {"focus_in btnA", "press btnA", "release btnA", "focus_out btnA"},
         {"clicked btnA"},
         "btnB_e_focus",
         "idle"},
        {"cancelling: focus_out plays and nothing clicks",
         0,
         true,
         {{CentreA, true}, {CentreA, false}},
         {"focus_in btnA", "press btnA", "release btnA", "focus_out btnA"},
         {},
         "btnA",
         "focus_out"},
        {"cancelling a button without labels: nothing clicks",
         0,
         true,
         {{CentrePlain, true}, {CentrePlain, false}},
         {"focus_in btnPlain", "press btnPlain", "release btnPlain", "focus_out btnPlain"},
         {},
         "btnPlain",
         "idle"},
        {"rolling over while pressed",
         0,
         false,
         {{Empty, true}, {CentreA, true}},
         {"focus_in btnA", "roll_over btnA", "drag btnA"},
         {},
         "btnA",
         "focus_in"},
        {"a press begun elsewhere lifted over a button does not click it",
         0,
         false,
         {{Empty, true}, {CentreA, true}, {CentreA, false}},
         {"focus_in btnA", "roll_over btnA", "drag btnA", "release_outside btnA", "focus_out btnA"},
         {},
         "btnA",
         "focus_out"},
        {"behaviour 1: a tap on empty space does not click the focus again",
         1,
         false,
         {{CentreA, true}, {CentreA, false}, {Empty, true}, {Empty, false}},
         {"focus_in btnA", "press btnA"},
         {"clicked btnA"},
         "btnA",
         "released"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Listener.Events.clear();
        // A new menu for each row, so no focus, press or pending click carries over.
        load(sampleMenu());
        Menu->SetInputBehavior(c.behavior);
        DavevuVA::m_inCancel = c.cancel;
        for (const Step& s : c.steps)
            cursor(s.at, s.pressed);
        // Cleared before the updates run: a click that was only held back by the flag would then
        // show up in the second comparison.
        DavevuVA::m_inCancel = false;
        EXPECT_EQ(Listener.Events, c.events);
        EXPECT_EQ(label(c.button), c.label);
        const size_t before = Listener.Events.size();
        settle();
        // Only what came after the steps. Clicks delayed by the released section appear here, and
        // a second click would as well.
        const std::vector<std::string> added(Listener.Events.begin() + before,
                                             Listener.Events.end());
        EXPECT_EQ(added, c.after);
    }
}

// A press ended by a cancellation, then a tap in the same frame: the tap
// plays its own release and clicks once; the cancelled press never does.
TEST_F(DavevuVATest, ACancelledPressLeavesTheNextTapItsClick)
{
    load(sampleMenu());
    Listener.Commands.clear();
    EXPECT_FALSE(Menu->HoldsPress(0));
    cursor(CentreA, true);
    EXPECT_TRUE(Menu->HoldsPress(0));
    // The flag covers the lift alone. The press before it was an ordinary one, and the tap after
    // it must be too.
    DavevuVA::m_inCancel = true;
    cursor(CentreA, false);
    DavevuVA::m_inCancel = false;
    EXPECT_FALSE(Menu->HoldsPress(0));
    cursor(CentreA, true);
    cursor(CentreA, false);
    EXPECT_EQ(label("btnA"), "released");
    // The presses and releases were recorded by now; from here on only the delayed click can
    // arrive.
    Listener.Events.clear();
    settle();
    EXPECT_EQ(Listener.Events, std::vector<std::string>{"clicked btnA"});
    // One command for two presses: the cancelled one sent nothing.
    EXPECT_EQ(Listener.Commands, std::vector<std::string>{"playsound(3)"});
}

// What a second finger may take over: a press holds its button until it is
// lifted or dragged off it; a touch on empty space holds nothing.
TEST_F(DavevuVATest, APressHoldsItsButtonUntilLiftedOrDraggedOff)
{
    using P = std::pair<int, int>;
    const struct
    {
        const char* name;
        // Positions reported one after another with the cursor down; the last is also where it is
        // lifted.
        std::vector<P> presses;
        bool holds;
    } cases[] = {
        {"down on a button", {CentreA}, true},
        {"moved within it", {CentreA, {CentreA.first + 5, CentreA.second}}, true},
        {"dragged off it", {CentreA, Empty}, false},
        {"down on empty space", {Empty}, false},
        {"down on empty space, moved onto a button", {Empty, CentreA}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        load(sampleMenu());
        for (const P& at : c.presses)
            cursor(at, true);
        EXPECT_EQ(Menu->HoldsPress(0), c.holds);
        // Each index has its own state, and cursor 1 has reported nothing.
        EXPECT_FALSE(Menu->HoldsPress(1));
        cursor(c.presses.back(), false);
        EXPECT_FALSE(Menu->HoldsPress(0));
    }

    // A backdrop that takes touches holds nothing; a sprite with the look of
    // a click is a button, whatever its name.
    MenuBuilder menu("backdrop");
    // Covers the whole movie beneath the others, so a touch on Empty lands on it. It has no
    // labels, and that is why it may not hold the press.
    menu.addButton({"bg", px(0, 0, 480, 320), Red, "", "", false});
    menu.addButton({"btnA", px(40, 40, 140, 100), Green, "", "", true});
    // Lies around CentreB. Its name does not begin with btn, but its labels make it a button.
    menu.addButton({"icon", px(200, 40, 300, 100), Green, "", "", true});
    for (const auto& at : {std::make_pair(Empty, false), std::make_pair(CentreA, true),
                           std::make_pair(CentreB, true)}) {
        load(menu.bytes());
        cursor(at.first, true);
        EXPECT_EQ(Menu->HoldsPress(0), at.second) << at.first.first << "," << at.first.second;
    }
}

TEST_F(DavevuVATest, AFocusGivenAwayFromADraggedButtonLeavesTheNextTouchItsPress)
{
    // A finger still drags a button when the menu gives its focus to its
    // own clip, as a menu coming back on top does.
    DavevuVA& menu = load(sampleMenu());
    cursor(CentreA, true);
    cursor(CentreA.first + 2, CentreA.second, true);
    // Takes the focus from btnA in the middle of its drag. The move and the lift after it then
    // come from a cursor that is down but whose button no longer has the focus.
    menu.SetFocus("mainmenu", 0, true);
    cursor(CentreA.first + 4, CentreA.second, true);
    cursor(CentreA.first + 4, CentreA.second, false);
    // What the interrupted drag still reports is not the point. The tap on btnPlain must give its
    // full sequence; a press left over from the first touch would swallow the new one.
    Listener.Events.clear();
    cursor(CentrePlain, true);
    cursor(CentrePlain, false);
    EXPECT_EQ(Listener.Events,
              std::vector<std::string>({"focus_in btnPlain", "press btnPlain", "clicked btnPlain",
                                        "release btnPlain", "focus_out btnPlain"}));
}

TEST_F(DavevuVATest, FocusLinesGoToTheDebugOutputAlone)
{
    // Static so that the lambda below can reach it without a capture. It keeps its text between
    // runs of the test, so it is cleared first.
    static std::string lines;
    lines.clear();
    load(sampleMenu());
    testing::internal::CaptureStdout();
    // These two moves change the focus with no debug output set, and nothing may reach stdout. The
    // move back to btnA is the only one the output hears: focus_out for btnB_e_focus, then
    // focus_in for btnA.
    cursor(CentreA, false);
    cursor(CentreB, false);
    DavevuVA::SetDebugOutput([](const char* line) { lines += line; });
    cursor(CentreA, false);
    DavevuVA::SetDebugOutput(nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(lines, "focus_out\nfocus_in\n");
    EXPECT_EQ(Listener.Events,
              (std::vector<std::string>{"focus_in btnA", "focus_out btnA", "focus_in btnB_e_focus",
                                        "focus_out btnB_e_focus", "focus_in btnA"}));
}

TEST_F(DavevuVATest, TheListenerDecidesOnRollsFocusAndActionScript)
{
    // Roll events only when CanHandleEvent agrees.
    Listener.AcceptRoll = false;
    load(sampleMenu());
    cursor(Empty, true);
    cursor(CentreA, true);
    EXPECT_EQ(Listener.Events, std::vector<std::string>({"focus_in btnA", "drag btnA"}));

    // A refused focus: nothing gets it, so a press gives no event.
    Listener.Events.clear();
    // Without a focus the press has no receiver, so neither the listener nor the button's script
    // handler hears of it.
    Listener.AcceptFocus = false;
    load(sampleMenu());
    cursor(CentreA, true);
    cursor(CentreA, false);
    EXPECT_TRUE(Listener.Events.empty());
    EXPECT_EQ(Menu->GetCursorState(0).focus, nullptr);
    EXPECT_FALSE(memberSet("btnA", "onPressCalled"));

    // Unhandled events call the button's handlers; handled ones do not.
    Listener.AcceptFocus = true;
    // The same tap twice, with the listener's answer as the only difference. The handlers leave a
    // member behind on the button, and a fresh menu starts without these members.
    for (bool handle : {false, true}) {
        Listener.Handle = handle;
        load(sampleMenu());
        cursor(CentrePlain, true);
        cursor(CentrePlain, false);
        EXPECT_EQ(memberSet("btnPlain", "onPressCalled"), !handle);
        EXPECT_EQ(memberSet("btnPlain", "onReleaseCalled"), !handle);
        EXPECT_EQ(memberSet("btnPlain", "on_clickedCalled"), !handle);
        EXPECT_EQ(memberSet("btnPlain", "on_focus_inCalled"), !handle);
    }
}

TEST_F(DavevuVATest, AHandlerThatUnloadsTheMenuLeavesNothingDangling)
{
    // Unloads the menu from inside its own event, while the menu is still busy with the cursor
    // update that sent it.
    struct Unloader : RecordingListener
    {
        void OnEvent(DavevuVA::Event& event) override
        {
            RecordingListener::OnEvent(event);
            if (event.type == DavevuVA::EET_PRESS || event.type == DavevuVA::EET_CLICKED)
                Target->Unload();
            // The movie is gone by now, but the event must still hold its character, since a
            // listener may go on using it after the unload.
            EXPECT_NE(event.character->get_name().c_str(), nullptr);
        }
        DavevuVA* Target = nullptr;
    } unloader;
    load(sampleMenu());
    unloader.Target = Menu.get();
    Menu->SetEventListener(&unloader);
    cursor(CentreA, true);
    cursor(CentreA, false);
    Menu->Update(34, false);
    // The press ends the movie. Neither the lift nor the update finds a button any more, so no
    // release, focus_out or click follows.
    EXPECT_EQ(unloader.Events, std::vector<std::string>({"focus_in btnA", "press btnA"}));

    load(sampleMenu());
    unloader.Target = Menu.get();
    unloader.Events.clear();
    Menu->SetEventListener(&unloader);
    // The press already unloads this second menu. The cursor reports, listener changes and updates
    // after it run on a menu object without a movie and have to pass without touching freed
    // characters.
    cursor(CentrePlain, true);
    Menu->SetEventListener(&Listener);
    cursor(CentreA, false);
    Menu->SetEventListener(&unloader);
    cursor(CentreA, true);
    cursor(CentreA, false);
    settle();
}

TEST_F(DavevuVATest, CursorsMapThroughViewportAndOrientation)
{
    struct Case
    {
        viz::video::E_ORTHO_ORIENTATION orientation;
        int viewport[4];
        float x, y;
        // The name of the button expected under the mapped point; btnA and btnB_e_focus are the
        // only ones used.
        const char* focus; // null: no focus taken
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The viewport is stretched over the 480 x 320 movie: in 320 x 480 the point (60, 105) becomes
    // 60 * 480 / 320 = 90 and 105 * 320 / 480 = 70. Its corner is taken off first, so (350, 120)
    // in a viewport at (100, 50) is (250, 70). Under a quarter turn width and height change
    // places, and the 320 x 480 viewport then fits the movie one to one.
    for (const Case& c : {
             Case{viz::video::EOO_0, {0, 0, 480, 320}, 90, 70, "btnA"},
             Case{viz::video::EOO_0, {0, 0, 320, 480}, 60, 105, "btnA"},
             Case{viz::video::EOO_0, {100, 50, 480, 320}, 350, 120, "btnB_e_focus"},
             Case{viz::video::EOO_90, {0, 0, 320, 480}, 90, 70, "btnA"},
             Case{viz::video::EOO_270, {0, 0, 320, 480}, 250, 70, "btnB_e_focus"},
             Case{viz::video::EOO_270, {0, 0, 0, 480}, 90, 70, nullptr},
             Case{viz::video::EOO_270, {0, 0, 320, 0}, 90, 70, nullptr},
             Case{viz::video::EOO_0, {0, 0, 480, 320}, nan, 70, nullptr},
             Case{viz::video::EOO_0, {0, 0, 480, 320}, inf, -inf, nullptr},
             Case{viz::video::EOO_0, {0, 0, 480, 320}, 1e30f, 70, nullptr},
         }) {
        SCOPED_TRACE(testing::Message() << c.orientation << " " << c.viewport[2] << "x"
                                        << c.viewport[3] << " at " << c.x << "," << c.y);
        load(sampleMenu());
        Driver->setOrthoOrientation(c.orientation);
        Menu->SetViewport(c.viewport[0], c.viewport[1], c.viewport[2], c.viewport[3]);
        DavevuVA::Cursor cur;
        cur.x = c.x;
        cur.y = c.y;
        cur.pressed = 1;
        Menu->UpdateCursor(cur, 0);
        character* focus = Menu->GetCursorState(0).focus.get_ptr();
        if (c.focus) {
            ASSERT_NE(focus, nullptr);
            EXPECT_STREQ(focus->get_name().c_str(), c.focus);
        } else {
            EXPECT_EQ(focus, nullptr);
        }
        // An ignored cursor is not remembered either.
        EXPECT_EQ(Menu->GetCursorState(0).last.pressed, c.viewport[2] && c.viewport[3] ? 1 : 0);
    }
}

TEST_F(DavevuVATest, AnEmptyFrameIgnoresTheCursor)
{
    // A frame without width or height gives no scale to map the cursor with, so the state is left
    // as it was, press included.
    tools::swf::MovieWriter movie({0, 0, 0, 0}, 30);
    movie.showFrame();
    load(movie.bytes());
    DavevuVA::Cursor c;
    c.pressed = 1;
    Menu->UpdateCursor(c, 0);
    EXPECT_EQ(Menu->GetCursorState(0).last.pressed, 0);
}

TEST_F(DavevuVATest, TheCursorSpriteFollowsTheCursor)
{
    load(sampleMenu());
    // Any character can be the sprite; the menu moves it whenever this cursor index reports.
    Menu->GetCursorState(1).cursorSprite = Menu->Find("btnPlain");
    DavevuVA::Cursor c;
    c.x = 10;
    c.y = 20;
    c.rotation = 0.5f;
    Menu->UpdateCursor(c, 1);
    const swfplayer::matrix& m = Menu->Find("btnPlain")->get_matrix();
    // Matrix positions are in twentieths of a pixel: 10 * 20 = 200 and 20 * 20 = 400.
    EXPECT_FLOAT_EQ(m.m[0][2], 200);
    EXPECT_FLOAT_EQ(m.m[1][2], 400);
    EXPECT_NEAR(m.get_rotation(), 0.5f, 1e-4f);
    c.x = std::numeric_limits<float>::infinity();
    Menu->UpdateCursor(c, 1);
    // A position that is not finite must not get into the matrix; it becomes 0.
    EXPECT_EQ(Menu->Find("btnPlain")->get_matrix().m[0][2], 0);
    // A disabled cursor moves its sprite but nothing else.
    Menu->GetCursorState(1).enabled = false;
    c.x = 90;
    c.y = 70;
    c.pressed = 1;
    Menu->UpdateCursor(c, 1);
    EXPECT_TRUE(Listener.Events.empty());
    EXPECT_EQ(Menu->GetCursorState(1).last.pressed, 0);
}

TEST_F(DavevuVATest, ExportedTextureOperationsPassSpritesBy)
{
    DavevuVA& menu = load(sampleMenu());
    swfplayer::array<viz::video::ITexture*> textures;
    menu.GetAllExportedTextures(textures);
    // The number of textures is compared and not fixed, because the picture may or may not have
    // one after loading.
    const int loaded = textures.size();
    EXPECT_LE(loaded, 1);

    test::FakeGLTexture& fake = Fake;
    // Three replacements that must change nothing: the export is a sprite and not a bitmap, the
    // name is unknown, or the texture is null.
    menu.ReplaceExportedTextureByHandler("clip", &fake);
    menu.ReplaceExportedTextureByHandler("nothing", &fake);
    menu.ReplaceExportedTextureByHandler("pic", nullptr);
    textures.resize(0);
    menu.GetAllExportedTextures(textures);
    EXPECT_EQ(textures.size(), loaded);

    menu.ReplaceExportedTextureByHandler("pic", &fake);
    textures.resize(0);
    menu.GetAllExportedTextures(textures);
    // Replacing swaps the picture's texture and does not add a second one.
    ASSERT_EQ(textures.size(), 1);
    EXPECT_EQ(textures[0], &fake);

    menu.DropAllExportedTextures();
    textures.resize(0);
    menu.GetAllExportedTextures(textures);
    EXPECT_EQ(textures.size(), 0);
    // Called when no export has a texture any more, so it must cope with bitmaps that were just
    // emptied.
    menu.ReloadAllExportedTextures();
}

namespace
{

// What the loader answers for names other than none.png. The test changes it between loading the
// menu and replacing the picture.
test::FakeGLTexture* s_loaded = nullptr;
// The names asked for, in order, which also shows when the loader was not asked at all.
std::vector<std::string> s_loads;

//! Fills the whole path buffer the player promises.
viz::video::ITexture* fillingLoader(const char* name, int width, int height, char* path)
{
    s_loads.push_back(name);
    // Writes to the very last byte and leaves no terminating zero, so a buffer smaller than
    // texture_path_size would be overrun here.
    std::memset(path, 'p', swfplayer::texture_path_size);
    return std::string(name) == "none.png" ? nullptr : s_loaded;
}

} // namespace

TEST_F(DavevuVATest, ReplaceExportedTextureUsesTheLoaderWithinItsBuffer)
{
    // A second Initialize alone would be ignored, so the layer has to be ended before it can take
    // the loader. The files are registered again afterwards, or the layer's own opener would be
    // asked first.
    DavevuVA::Finalize();
    Params.textureLoader = fillingLoader;
    DavevuVA::Initialize(Params);
    Files.emplace();
    // Null while the menu loads, so the fake can only get into the picture through the
    // replacements below.
    s_loaded = nullptr;
    DavevuVA& menu = load(sampleMenu());
    test::FakeGLTexture& fake = Fake;
    s_loaded = &fake;
    s_loads.clear();

    menu.ReplaceExportedTexture("clip", "a.png");
    // The loader is asked and answers null, and the picture keeps what it had.
    menu.ReplaceExportedTexture("pic", "none.png");
    swfplayer::array<viz::video::ITexture*> textures;
    menu.GetAllExportedTextures(textures);
    for (viz::video::ITexture* t : textures)
        EXPECT_NE(t, &fake);

    menu.ReplaceExportedTexture("pic", "b.png");
    textures.resize(0);
    menu.GetAllExportedTextures(textures);
    ASSERT_EQ(textures.size(), 1);
    EXPECT_EQ(textures[0], &fake);
    // a.png is missing from the list: clip is no bitmap, so its file was never asked for.
    EXPECT_EQ(s_loads, std::vector<std::string>({"none.png", "b.png"}));
    // The fake belongs to the fixture and dies with it, while this pointer would go on to the next
    // test.
    s_loaded = nullptr;
}

TEST_F(DavevuVATest, PreloadGlyphsFillsTheGlyphCache)
{
    useSans();
    DavevuVA& menu = load(sampleMenu());
    swfplayer::glyph_texture_cache* cache =
        DavevuVA::GetDefaultContext()->m_glyph_provider->get_texture_cache();
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(menu.PreloadGlyphs("", "Sans", 20, false, false, nullptr), 0);
    EXPECT_EQ(cache->m_used.size(), 0);

    // The result counts characters and not bytes: the last two bytes are one character, so four
    // bytes give 3.
    EXPECT_EQ(menu.PreloadGlyphs("Ab\xC3\xA9", "Sans", 20, false, false, nullptr), 3);
    EXPECT_EQ(cache->m_used.size(), 3);
    // The result is again the length of the text, although both glyphs were there already; the
    // cache size shows that nothing was added twice.
    EXPECT_EQ(menu.PreloadGlyphs("Ab", "Sans", 20, false, false, nullptr), 2);
    EXPECT_EQ(cache->m_used.size(), 3);

    // Blurs and glows are other cache entries; sizes past a byte saturate.
    swfplayer::filter glow;
    glow.m_id = swfplayer::filter::GLOW;
    // Far more than a byte can hold. The entry must carry 255, the value the key below is built
    // with; a wrapped value would be filed under another key.
    glow.m_blur_x = 1e9f;
    glow.m_blur_y = 2;
    EXPECT_EQ(menu.PreloadGlyphs("A", "Sans", 20, false, false, &glow), 1);
    swfplayer::glyph_texture_cache::filter_info saturated;
    saturated.m_glow = 255;
    EXPECT_EQ(cache->m_used.size(), 4);
    EXPECT_GE(
        cache->m_used.find(swfplayer::glyph_texture_cache::make_key(
            'A',
            DavevuVA::GetDefaultContext()->m_glyph_provider->get_face_entity("Sans", false, false),
            20, saturated)),
        0);

    // Null means the default context here as well.
    DavevuVA::ClearGlyphTextureCaches(nullptr);
    EXPECT_EQ(cache->m_used.size(), 0);
    menu.PreloadGlyphs("A", "Sans", 20, false, false, nullptr);
    DavevuVA::ClearFontEntities(nullptr);
    // Dropping the faces empties the glyph cache too, since its keys are made from the faces.
    EXPECT_EQ(cache->m_used.size(), 0);
    EXPECT_EQ(DavevuVA::GetDefaultContext()->m_glyph_provider->get_face_entity_count(), 0);
}

TEST_F(DavevuVATest, TextFieldsAreSetPreloadedAndEmptied)
{
    useSans();
    DavevuVA& menu = load(sampleMenu());
    // The menu's field is named after its parts, menu and TITLE.
    character* title = menu.Find("LC_menu_TITLE");
    ASSERT_NE(title, nullptr);
    ASSERT_TRUE(title->is(swfplayer::AS_EDIT_TEXT));
    auto text = [](character* field) {
        return std::string(static_cast<swfplayer::edit_text_character*>(field)->get_text().c_str());
    };
    EXPECT_EQ(text(title), "Title");
    menu.SetText(title, "Play", false);
    EXPECT_EQ(text(title), "Play");
    // Neither a button nor null can take text; both calls are ignored.
    menu.SetText(menu.Find("btnA"), "ignored", false);
    menu.SetText(nullptr, "ignored", false);
    // The result is the length of the formatted text: <b>7</b> has 3 + 1 + 4 = 8 characters. The
    // field keeps the tags as they were written.
    EXPECT_EQ(menu.FormatHTML(title, "<b>%d</b>", 7), 8);
    EXPECT_EQ(text(title), "<b>7</b>");

    // The field's text goes into the cache at its size.
    swfplayer::glyph_texture_cache* cache =
        DavevuVA::GetDefaultContext()->m_glyph_provider->get_texture_cache();
    DavevuVA::ClearGlyphTextureCaches(nullptr);
    menu.SetText(title, "AB", false);
    // Cleared again after SetText, so that the two glyphs counted below come from the preload
    // alone.
    DavevuVA::ClearGlyphTextureCaches(nullptr);
    // A null character stands for the whole menu, so its fields are preloaded with the text they
    // hold now.
    EXPECT_GT(menu.PreloadGlyphs(static_cast<character*>(nullptr)), 0);
    EXPECT_EQ(cache->m_used.size(), 2);
    EXPECT_EQ(menu.PreloadGlyphs("C", "LC_menu_TITLE", nullptr), 1);
    EXPECT_EQ(cache->m_used.size(), 3);
    // An unknown field name still answers the length of the text, but without a field there is no
    // font or size, and the cache stays as it was.
    EXPECT_EQ(menu.PreloadGlyphs("D", "nothing", nullptr), 1);
    EXPECT_EQ(cache->m_used.size(), 3);

    // Every field of every movie of the context is emptied.
    DavevuVA other;
    Files->add("other.S", sampleMenu());
    ASSERT_NE(other.Load("other.S", nullptr), nullptr);
    DavevuVA::ClearFonts(nullptr);
    EXPECT_EQ(text(title), "");
    EXPECT_EQ(text(other.Find("LC_menu_TITLE")), "");
    EXPECT_EQ(cache->m_used.size(), 0);
}

TEST_F(DavevuVATest, FormatHtmlCutsLongOutputAtACharacterBoundary)
{
    DavevuVA& menu = load(sampleMenu());
    // Without a field the text is only formatted and measured: <b>x</b> is 8, and the space and 42
    // make 11.
    EXPECT_EQ(menu.FormatHTML(nullptr, "<b>%s</b> %d", "x", 42), 11);
    // "é" is two bytes: 4096 of them overrun the buffer by one byte.
    std::string long_text;
    for (int i = 0; i < 4096; ++i)
        long_text += "\xC3\xA9";
    // The text is 8192 bytes and one place is kept for the terminator, leaving 8191. That would
    // split the last character, so the cut moves back one more byte to 8190.
    EXPECT_EQ(menu.FormatHTML(nullptr, "%s", long_text.c_str()), DavevuVA::s_stringBufferSize - 2);
    // The a in front shifts the pairs: 1 + 4095 * 2 = 8191 ends on a whole character, so nothing
    // more is taken off.
    EXPECT_EQ(menu.FormatHTML(nullptr, "a%s", long_text.c_str()), DavevuVA::s_stringBufferSize - 1);
    // A character that is not a text field answers 0, unlike null.
    EXPECT_EQ(menu.FormatHTML(menu.Find("btnA"), "%s", "x"), 0);
}

TEST_F(DavevuVATest, SetEnabledPlaysItsLabelsOnlyOnAChange)
{
    DavevuVA& menu = load(sampleMenu());
    // The button is enabled already, so its timeline stays where it was.
    menu.SetEnabled("btnA", true);
    EXPECT_EQ(label("btnA"), "idle");
    menu.SetEnabled("btnA", false);
    EXPECT_EQ(label("btnA"), "disabled");
    // The label is only the look; this checks that the button also stops taking the cursor.
    EXPECT_FALSE(DavevuVA::CanHandleMouseEvent(menu.Find("btnA")));
    // Lets the disabled section finish, so the next label comes from the change and not from a
    // timeline still running.
    settle();
    menu.SetEnabled("btnA", true);
    EXPECT_EQ(label("btnA"), "activated");
    EXPECT_TRUE(DavevuVA::CanHandleMouseEvent(menu.Find("btnA")));
    // An unknown path and a null character are both ignored.
    menu.SetEnabled("nothing", false);
    menu.SetEnabled(static_cast<character*>(nullptr), false);
}

class DavevuVADrawTest : public DavevuVATest
{
protected:
    test::SPixel at(int x, int y) { return readPixel(x, y); }
    // Only red, green and blue are taken over. The screen is cleared with full alpha, so the
    // pixels read back are compared as opaque.
    static test::SPixel pixel(const Rgba& c) { return {c.R, c.G, c.B, 255}; }
};

TEST_F(DavevuVADrawTest, AMenuTurnedAsTheGameShowsItAnswersTheCursor)
{
    load(sampleMenu());
    Driver->setOrthoOrientation(viz::video::EOO_270);
    Menu->SetViewport(0, 0, 320, 480);
    redraw();
    // Turned a quarter: movie (x, y) is screen (320 - y, x).
    EXPECT_EQ(at(320 - CentreA.second, CentreA.first), pixel(Red));
    EXPECT_EQ(at(320 - CentreB.second, CentreB.first), pixel(Green));
    EXPECT_EQ(at(320 - Empty.second, Empty.first), pixel({0, 0, 0, 255}));

    // The cursor is given in the turned menu's own coordinates, (90, 70), while the pixel of the
    // same point lies at (320 - 70, 90) = (250, 90).
    cursor(CentreA, true);
    redraw();
    EXPECT_EQ(label("btnA"), "pressed");
    // The builder tints each labelled section, so the colour on the screen tells which section is
    // drawn.
    EXPECT_EQ(at(320 - CentreA.second, CentreA.first),
              pixel(MenuBuilder::labelColor("pressed", Red)));

    cursor(CentreA, false);
    // Ends the released section of btnA before the other button changes, so that its click is not
    // left pending.
    settle();
    Menu->SetEnabled("btnB_e_focus", false);
    redraw();
    EXPECT_EQ(at(320 - CentreB.second, CentreB.first),
              pixel(MenuBuilder::labelColor("disabled", Green)));
}

TEST_F(DavevuVADrawTest, ASetTextShowsGlyphsAndClearFontsRemovesThem)
{
    useSans();
    load(sampleMenu());
    Driver->setOrthoOrientation(viz::video::EOO_270);
    Menu->SetViewport(0, 0, 320, 480);
    // The field lies at movie (300..460, 200..240): screen (80..120, 300..460).
    auto lit = [&] {
        // Counts pixels that are not black in the field's area, reading every second row: 80 rows
        // of 40 pixels, 3200 samples at most.
        int count = 0;
        for (int y = 300; y < 460; y += 2)
            for (int x = 80; x < 120; ++x)
                count += at(x, y) != pixel({0, 0, 0, 255});
        return count;
    };
    // The field starts with the text Title, so a count of 0 shows that the clearing took its
    // glyphs off the screen as well.
    DavevuVA::ClearFonts(nullptr);
    redraw();
    EXPECT_EQ(lit(), 0);
    Menu->SetText(Menu->Find("LC_menu_TITLE"), "HELLO", false);
    redraw();
    // The exact count depends on how the font is drawn, so the test asks only for clearly more
    // than stray pixels.
    EXPECT_GT(lit(), 20);
}

} // namespace

TEST_F(DavevuVATest, AFinalizeAmongTheExitHandlersFindsThePlayersTablesWhole)
{
    // A process of its own: an owner made before the first movie is read
    // ends the layer from its static destructor, after the statics the
    // reading made.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Static destructors run in the reverse order of construction. The owner is made before load
    // reads a movie, so statics made during the reading are destroyed first, and Finalize runs
    // after them; what it still needs must not be among them. The child leaves through exit, so
    // TearDown does not run there, and the exit code 0 shows that Finalize came through.
    EXPECT_EXIT(
        {
            static struct Owner
            {
                ~Owner() { DavevuVA::Finalize(); }
            } owner;
            load(sampleMenu());
            Menu.reset();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}
