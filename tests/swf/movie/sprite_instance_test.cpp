/*
 * Runs small movies written in memory and checks the timeline, the display list, clip events and
 * the lifetime of clips. play() only loads a movie; its first frame is built and its actions run
 * on the first step() or advance(), so checks on clips come after one. Scripts report through
 * variables on the root, read with var(). The tests on lifetime watch clips through weak pointers
 * and run the player's garbage collection by hand.
 */
#include <gtest/gtest.h>

#include "swf/base/swf_memory.h"
#include "swf/movie/movie_def_impl.h"
#include "swf/movie/player.h"
#include "swf/movie/root.h"
#include "swf/movie/sprite_instance.h"
#include "swf/script/action_code.h"
#include "swf/script/as_environment.h"
#include "swf/script/standard_members.h"
#include "tests/support/MovieRunner.h"
#include "tests/support/RecordingRenderHandler.h"
#include "tools/swf/MovieWriter.h"

using namespace swfplayer;
using tools::swf::ActionAssembler;
using tools::swf::ClipAction;
using tools::swf::Matrix;
using tools::swf::MovieWriter;
using tools::swf::PlaceObject;
using tools::swf::Timeline;

namespace
{

class SpriteInstance : public ::testing::Test, protected test::MovieRunner
{
protected:
    // Hides the runner's play() so that tests can pass the writer itself.
    root* play(const MovieWriter& m) { return MovieRunner::play(m.bytes()); }
    // The cast is unchecked and Movie must be set. The pointer belongs to the current movie, so it
    // is fetched anew after each play().
    sprite_instance* clip() { return static_cast<sprite_instance*>(Movie->get_root_movie()); }
};

//! A sprite of one empty frame.
uint16_t emptyClip(MovieWriter& m)
{
    Timeline clip;
    clip.showFrame();
    return m.defineSprite(clip);
}

} // namespace

TEST_F(SpriteInstance, FrameActionSetsAVariableReadThroughTheRoot)
{
    MovieWriter m(tools::swf::Rect::pixels(480, 320), 30);
    m.doAction(ActionAssembler().setVariable("score", 42)).showFrame();
    play(m);
    // Loading alone runs no frame actions.
    EXPECT_EQ("undefined", var("score"));
    step();
    EXPECT_EQ("42", var("score"));
}

TEST_F(SpriteInstance, LabelledFrameIsReachedAndItsActionsRunOnTheNextAdvance)
{
    MovieWriter m;
    m.showFrame().frameLabel("End").doAction(ActionAssembler().setVariable("at", "end"));
    m.showFrame().showFrame();
    play(m);
    step();
    // Labels match without regard to case: "END" finds "End". The goto moves to the frame and
    // stops there, but leaves the frame's actions to the next step.
    EXPECT_TRUE(Movie->goto_labeled_frame("END"));
    EXPECT_EQ(1, clip()->get_current_frame());
    EXPECT_EQ(character::STOP, clip()->get_play_state());
    EXPECT_EQ("undefined", var("at"));
    step();
    EXPECT_EQ("end", var("at"));
    EXPECT_FALSE(Movie->goto_labeled_frame("nowhere"));
}

TEST_F(SpriteInstance, FramesStepAtTheMovieRateWithCatchUp)
{
    // 8 frames a second: periods of an eighth of a second add up exactly.
    MovieWriter m(tools::swf::Rect::pixels(100, 100), 8);
    // The checks get no further than frame 7, so 40 frames keep the timeline from wrapping.
    for (int i = 0; i < 40; ++i)
        m.showFrame();
    play(m);
    // The remainder starts at a whole second: the first call steps at once
    // (the creating advance, which stays on frame 0).
    Movie->advance(0.05f, false);
    EXPECT_EQ(0, clip()->get_current_frame());
    Movie->advance(0.05f, false);
    Movie->advance(0.05f, false);
    // The three calls add up to 0.15, past one period of 0.125, which leaves 0.025 over.
    EXPECT_EQ(1, clip()->get_current_frame());
    // Without catch-up one frame, the rest dropped; with it every period.
    Movie->advance(0.5f, false);
    EXPECT_EQ(2, clip()->get_current_frame());
    Movie->advance(0.5f, true);
    // 0.025 + 0.5 holds four periods of 0.125, so catch-up goes from frame 2 to 6.
    EXPECT_EQ(6, clip()->get_current_frame());

    play(m);
    Movie->advance(0.0f, true);
    // A fresh movie starts with a whole second, or 8 periods, in hand. The first creates the movie
    // and stays on frame 0; the other 7 lead to frame 7 although no time was added.
    EXPECT_EQ(7, clip()->get_current_frame());
    // Out of range, so the rate of 8 stays.
    Movie->set_frame_rate(121);
    EXPECT_FLOAT_EQ(8.0f, Movie->get_movie_fps());
}

TEST_F(SpriteInstance, BackwardGotoUndoesAMove)
{
    MovieWriter m;
    const uint16_t c = emptyClip(m);
    m.place(c, 1, Matrix::translate(100, 0), "child").showFrame();
    m.move(1, Matrix::translate(400, 60)).showFrame();
    m.move(1, Matrix::translate(800, 60)).showFrame();
    play(m);
    step();
    step();
    step();
    as_value x;
    character* child = clip()->get_display_list().get_character_by_name("child");
    ASSERT_NE(nullptr, child);
    child->get_member("_x", &x);
    // Matrices are in twips, 20 to a pixel: 800 / 20 = 40 here, and 100 / 20 = 5 after going back.
    EXPECT_EQ(40, x.to_number());
    clip()->goto_frame(0);
    child->get_member("_x", &x);
    EXPECT_EQ(5, x.to_number());
    // Going back restores the position on the same instance; the child is not replaced by a new
    // one.
    EXPECT_EQ(child, clip()->get_display_list().get_character_by_name("child"));
}

TEST_F(SpriteInstance, ClipDepthMasksTheDepthsBelowIt)
{
    MovieWriter m;
    const uint16_t c = emptyClip(m);
    Timeline filled;
    filled.place(c, 1).showFrame();
    const uint16_t parent = m.defineSprite(filled);
    PlaceObject mask;
    mask.Depth = 1;
    mask.CharacterId = parent;
    mask.ClipDepth = 2;
    // The mask at depth 1 reaches up to depth 2, so it is disabled before depth 3 is drawn. The
    // sprites hold only an empty clip, so the mask calls are the only ones between begin_display
    // and end_display.
    m.place(mask).place(parent, 2).place(parent, 3).showFrame();
    play(m);
    step();
    test::RecordingRenderHandler handler;
    Movie->display();
    const std::vector<std::string> expected = {"blend 0",           "begin_display 550x400",
                                               "begin_submit_mask", "end_submit_mask",
                                               "disable_mask",      "end_display"};
    EXPECT_EQ(expected, handler.Calls);
}

TEST_F(SpriteInstance, ClipsAreDuplicatedAndAttached)
{
    MovieWriter m;
    const uint16_t c = emptyClip(m);
    Timeline loader;
    loader.doAction(ActionAssembler().setVariable("_root.attached", "yes")).showFrame();
    const uint16_t exported = m.defineSprite(loader);
    m.exportAssets({{exported, "Loader"}});
    m.place(c, 1, Matrix::translate(200, 0), "orig").showFrame();
    play(m);
    step();
    sprite_instance* orig =
        static_cast<sprite_instance*>(clip()->get_display_list().get_character_by_name("orig"));
    orig->set_member("tag", as_value("kept"));
    // The copy goes into the parent of orig, here the root's display list, at the given depth. It
    // takes over the position, 200 / 20 = 10, and the member set by hand.
    character* copy = orig->clone_display_object("copy", 16384 + 5);
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(copy, clip()->get_display_list().get_character_at_depth(16384 + 5));
    as_value v;
    copy->get_member("_x", &v);
    EXPECT_EQ(10, v.to_number());
    copy->get_member("tag", &v);
    EXPECT_STREQ("kept", v.to_string());
    // The root movie itself cannot be duplicated.
    EXPECT_EQ(nullptr, clip()->clone_display_object("root", 1));

    EXPECT_EQ(nullptr, clip()->attach_movie("Nothing", "x", 16390));
    // Export names match without regard to case: "loader" finds "Loader". There is no step before
    // the next check, so the new clip's first-frame actions have to run within this call.
    sprite_instance* attached = clip()->attach_movie("loader", "a", 16390);
    ASSERT_NE(nullptr, attached);
    EXPECT_EQ("yes", var("attached"));
}

TEST_F(SpriteInstance, InitActionsRunOnceAndClipEventsReachTheirHandlers)
{
    MovieWriter m;
    const uint16_t c = emptyClip(m);
    // The name is pushed first and waits on the stack while the old value is read and "I" is
    // added; setVariable() then takes both. A second run would leave "undefinedII".
    m.doInitAction(
        c,
        ActionAssembler().push({"inits"}).getVariable("inits").push("I").stringAdd().setVariable());
    PlaceObject p;
    p.Depth = 1;
    p.CharacterId = c;
    p.ClipActions = {
        ClipAction(tools::swf::ECE_LOAD, ActionAssembler().setVariable("_root.loaded", 1)),
        ClipAction(tools::swf::ECE_ENTER_FRAME, ActionAssembler()
                                                    .push({"_root.frames"})
                                                    .getVariable("_root.frames")
                                                    .push("F")
                                                    .stringAdd()
                                                    .setVariable())};
    m.place(p).showFrame().showFrame();
    play(m);
    // Two frames without a stop() loop, so five steps pass the first frame again without repeating
    // the init actions. The first step creates the clip, and the other four each add an F.
    for (int i = 0; i < 5; ++i)
        step();
    // Strings grown from undefined count the runs.
    EXPECT_EQ("undefinedI", var("inits"));
    EXPECT_EQ("1", var("loaded"));
    EXPECT_EQ("undefinedFFFF", var("frames"));
}

TEST_F(SpriteInstance, ASpriteThatPlacesItselfIsNotNestedInItself)
{
    MovieWriter m;
    // The id is reserved before the sprite is defined, so that its own body can place it.
    const uint16_t self = m.nextId();
    Timeline body;
    body.place(self, 1).showFrame();
    m.defineSprite(body);
    m.place(self, 1, {}, "outer").showFrame();
    play(m);
    step();
    sprite_instance* outer =
        static_cast<sprite_instance*>(clip()->get_display_list().get_character_by_name("outer"));
    ASSERT_NE(nullptr, outer);
    // The inner placement is dropped; following it would nest the sprite without end.
    EXPECT_EQ(0, outer->get_display_list().size());
}

TEST_F(SpriteInstance, TheHostSetsVariablesAndCallsMethodsThroughTheRoot)
{
    MovieWriter m;
    ActionAssembler a;
    a.defineFunction("twice", {"x"}, [](ActionAssembler& body) {
        body.getVariable("x").push(2).multiply().returnValue();
    });
    m.doAction(a).showFrame();
    play(m);
    step();
    Movie->set_variable("w", L"\u00e9t\u00e9");
    // The wide string reaches scripts as UTF-8, where U+00E9 becomes the two bytes C3 A9.
    EXPECT_EQ("\xc3\xa9t\xc3\xa9", var("w"));
    const as_value args[] = {as_value(21)};
    // One overload takes an array of values and its count, the other a format string: 21 * 2 = 42
    // and 4 * 2 = 8.
    EXPECT_STREQ("42", Movie->call_method("twice", args, 1).c_str());
    EXPECT_STREQ("8", Movie->call_method("twice", "%d", 4));
    // A null name is logged and the call returns without setting anything.
    Movie->set_variable(nullptr, "x");
    EXPECT_EQ(1, Files.logged("error: NULL path_to_var passed to set_variable()\n"));
}

TEST_F(SpriteInstance, ClipsThatReferToThemselvesAreCollectedAfterTheirRoot)
{
    MovieWriter m;
    Timeline body;
    body.doAction(ActionAssembler().push({"me"}).getVariable("this").setVariable()).showFrame();
    const uint16_t c = m.defineSprite(body);
    m.place(c, 1, {}, "c");
    m.doAction(ActionAssembler().push({"me", "c"}).getVariable().setVariable()).showFrame();
    play(m);
    step();
    // Weak pointers, so that the test does not keep the clips alive itself.
    weak_ptr<character> child = clip()->get_display_list().get_character_by_name("c");
    weak_ptr<character> top = clip();
    ASSERT_TRUE(child.get_ptr() != nullptr);
    Movie = nullptr;
    // The player's heap lets them go at the next collection.
    Owner->set_as_garbage();
    // Nothing was marked alive since set_as_garbage(), so the clips go even though each is still
    // referred to by a variable inside the group.
    Owner->clear_garbage();
    EXPECT_EQ(nullptr, child.get_ptr());
    EXPECT_EQ(nullptr, top.get_ptr());
}

TEST_F(SpriteInstance, ChildrenUnloadBeforeTheirParent)
{
    auto unload = [](const char* mark) {
        // Appends a mark to _root.order, so the string shows the order in which the handlers ran.
        return ClipAction(tools::swf::ECE_UNLOAD, ActionAssembler()
                                                      .push({"_root.order"})
                                                      .getVariable("_root.order")
                                                      .push(mark)
                                                      .stringAdd()
                                                      .setVariable());
    };
    MovieWriter m;
    const uint16_t c = emptyClip(m);
    PlaceObject child;
    child.Depth = 1;
    child.CharacterId = c;
    child.ClipActions = {unload("c")};
    Timeline body;
    body.place(child).showFrame();
    PlaceObject parent;
    parent.Depth = 1;
    parent.CharacterId = m.defineSprite(body);
    parent.ClipActions = {unload("p")};
    m.place(parent).showFrame();
    // Only the parent is removed by the tag; its child has to be unloaded along with it, and
    // first, to give "cp".
    m.remove(1).doAction(ActionAssembler().stop()).showFrame();
    play(m);
    step();
    step();
    EXPECT_EQ("undefinedcp", var("order"));
}

TEST_F(SpriteInstance, ARemovedClipLivesWhileAScriptReachesItAndIsFreedAfter)
{
    // The clip refers to itself through a member and through its own
    // environment, whose stack its script leaves itself on; the root keeps
    // it in a variable and then takes it off the display list.
    MovieWriter m;
    Timeline body;
    body.doAction(
            ActionAssembler().push({"me"}).getVariable("this").setVariable().getVariable("this"))
        .showFrame();
    const uint16_t c = m.defineSprite(body);
    m.place(c, 1, {}, "c").showFrame();
    m.doAction(ActionAssembler()
                   .push({"keep", "c"})
                   .getVariable()
                   .setVariable()
                   .push("c")
                   .op(ACTION_REMOVE_SPRITE)
                   .stop())
        .showFrame();
    play(m);
    step();
    // Fetched between the two steps: the first creates the clip, the second runs the script that
    // takes it off the display list.
    weak_ptr<character> removed = clip()->get_display_list().get_character_by_name("c");
    ASSERT_NE(nullptr, removed.get_ptr());
    step();
    EXPECT_EQ(nullptr, clip()->get_display_list().get_character_by_name("c"));
    // The order matters: the player's objects are marked as garbage, alive() on the root clears
    // that for what it can reach, and the rest is freed. Without the middle call the root's own
    // clips would go as well.
    auto collect = [this] {
        Owner->set_as_garbage();
        clip()->alive();
        Owner->clear_garbage();
    };
    // Run twice, since a clip that survives one round is marked afresh in the next and has to be
    // reached again through "keep".
    collect();
    collect();
    ASSERT_NE(nullptr, removed.get_ptr());
    EXPECT_EQ(removed.get_ptr(), clip()->get_environment()->get_variable("keep.me", {}).to_object());

    // Cuts the last path from the root. The clip still refers to itself, but that alone must not
    // keep it, and one collection is enough.
    clip()->get_environment()->set_variable("keep", as_value(), {});
    collect();
    EXPECT_EQ(nullptr, removed.get_ptr());
}
