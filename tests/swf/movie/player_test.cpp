/*
 * Checks the player's random draws, its globals, its collection of object cycles and its error
 * reports. A collection is a fixed sequence: set_as_garbage() first, clear_garbage() last, and for
 * a running movie the root's alive() between them. Weak pointers watch which objects went, as a
 * strong one would keep them alive. The clock, the random generator, the log callback and the file
 * opener belong to the process and not to one player, so a test sets them before it creates what
 * uses them and puts callbacks back afterwards.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "swf/base/bq_file.h"
#include "swf/base/bq_random.h"
#include "swf/base/log.h"
#include "swf/base/swf_memory.h"
#include "swf/base/weak_ptr.h"
#include "swf/movie/player.h"
#include "swf/movie/player_context.h"
#include "swf/script/action_code.h"
#include "swf/script/as_environment.h"
#include "swf/script/as_object.h"
#include "tests/support/ScriptRunner.h"
#include "tools/swf/ActionAssembler.h"

using namespace swfplayer;
using test::ScriptRunner;
using tools::swf::ActionAssembler;
using tools::swf::PushValue;

namespace
{

// The clock functions take no arguments, so the chosen time reaches them through this variable.
int64_t s_fixed_seconds = 0;
int64_t fixedSeconds()
{
    return s_fixed_seconds;
}
uint64_t fixedTicks()
{
    return 5000;
}

//! Fixes the players' clock for as long as it lives.
struct FixedClock
{
    explicit FixedClock(int64_t seconds)
    {
        s_fixed_seconds = seconds;
        set_player_clock(fixedTicks, fixedSeconds);
    }
    // Removes the clock whoever set it, so two of these must not overlap: the first to end would
    // take the clock from the other. The random test ends its first before it makes the second.
    ~FixedClock() { set_player_clock(nullptr, nullptr); }
};

as_value member(as_object* obj, const char* name)
{
    as_value v;
    obj->get_member(name, &v);
    return v;
}

} // namespace

TEST(Player, FirstRandomDrawsFollowTheDiscardedCount)
{
    // With the low byte of the clock 0 nothing is discarded.
    {
        FixedClock clock(0x100);
        bq_random::reset();
        ScriptRunner r;
        ActionAssembler a;
        // Each round pushes the argument count 0, the object and the method name, the order a
        // method call takes them in.
        for (int i = 0; i < 3; ++i)
            a.push(0).push("math").op(ACTION_GET_VARIABLE).push("random").op(ACTION_CALL_METHOD);
        r.run(a.code());
        ASSERT_EQ(3, r.env().get_stack_size());
        // top(0) is the latest draw, so top(2) is the first. Dividing by 4294967295, the largest
        // 32-bit value, maps a draw to 0..1.
        EXPECT_DOUBLE_EQ(0xBCDDA782u / 4294967295.0, r.env().top(2).to_number());
        EXPECT_DOUBLE_EQ(0xBD953ACCu / 4294967295.0, r.env().top(1).to_number());
        EXPECT_DOUBLE_EQ(0xEAD75A59u / 4294967295.0, r.env().top(0).to_number());
    }
    // The low byte 0x34 discards 52 draws.
    FixedClock clock(0x1234);
    // Finds the 53rd draw by hand, then resets again so that the player starts from the same
    // generator state and has to arrive at the same number.
    bq_random::reset();
    for (int i = 0; i < 52; ++i)
        bq_random::next_random();
    const uint32_t expected = bq_random::next_random();
    bq_random::reset();
    ScriptRunner r;
    r.run(ActionAssembler()
              .push(0)
              .push("Math")
              .op(ACTION_GET_VARIABLE)
              .push("random")
              .op(ACTION_CALL_METHOD)
              .code());
    EXPECT_DOUBLE_EQ(expected / 4294967295.0, r.env().top(0).to_number());
}

TEST(Player, InstallsItsGlobalsHiddenFromForIn)
{
    ScriptRunner r;
    as_object* global = r.player()->get_global();
    for (const char* name :
         {"trace",           "Object",         "Array",        "String",     "Number",
          "Boolean",         "ASSetPropFlags", "Math",         "Key",        "AsBroadcaster",
          "setInterval",     "clearInterval",  "getVersion",   "parseFloat", "parseInt",
          "isNaN",           "TextFormat",     "Color",        "Date",       "flash",
          "MovieClipLoader", "NetStream",      "NetConnection"})
        EXPECT_FALSE(member(global, name).is_undefined()) << name;
    EXPECT_STREQ("swfPlayer", member(global, "$version").to_string());

    // getVersion() reports the player's own text.
    r.run(ActionAssembler().push(0).push("getVersion").op(ACTION_CALL_FUNCTION).code());
    EXPECT_STREQ("LINUX", r.env().top(0).to_string());

    // for-in over _global lists none of them.
    r.env().set_stack_size(0);
    // The stack was emptied just before, so its size afterwards counts what the enumeration pushed
    // and nothing older.
    r.run(ActionAssembler().push("_global").op(ACTION_ENUMERATE).code());
    EXPECT_EQ(1, r.env().get_stack_size()); // the marker alone
}

TEST(Player, GetTimeCountsFromTheStart)
{
    FixedClock clock(0);
    ScriptRunner r;
    r.run(ActionAssembler().op(ACTION_GET_TIME).code());
    // The ticks stand at 5000 for the whole test, so a result of 0 means that the player subtracts
    // its start time, not that the clock reads 0.
    EXPECT_EQ(0, r.env().top(0).to_number());
}

TEST(Player, CollectsTwoObjectsThatHoldEachOther)
{
    player owner;
    weak_ptr<as_object> a_watch;
    weak_ptr<as_object> b_watch;
    {
        smart_ptr<as_object> a = SWF_NEW as_object(&owner);
        smart_ptr<as_object> b = SWF_NEW as_object(&owner);
        // Each object holds the other, so neither reference count reaches zero when the block
        // ends; the collection has to find them.
        a->set_member("other", as_value(b.get_ptr()));
        b->set_member("other", as_value(a.get_ptr()));
        a_watch = a.get_ptr();
        b_watch = b.get_ptr();
    }
    const int before = owner.get_heap_size();
    owner.set_as_garbage();
    owner.clear_garbage();
    EXPECT_EQ(nullptr, a_watch.get_ptr());
    EXPECT_EQ(nullptr, b_watch.get_ptr());
    EXPECT_LT(owner.get_heap_size(), before);
}

TEST(Player, KeepsWhatTheGlobalObjectReaches)
{
    player owner;
    smart_ptr<as_object> self = SWF_NEW as_object(&owner);
    self->set_member("me", as_value(self.get_ptr()));
    owner.get_global()->set_member("kept", as_value(self.get_ptr()));
    weak_ptr<as_object> watch = self.get_ptr();
    self = nullptr;
    // The second round shows that marks left by the first do not make a reached object look like
    // garbage.
    for (int i = 0; i < 2; ++i) {
        owner.set_as_garbage();
        owner.clear_garbage();
    }
    ASSERT_NE(nullptr, watch.get_ptr());
    EXPECT_EQ(watch.get_ptr(), member(watch.get_ptr(), "me").to_object());
    // The function prototype lives on through the player itself.
    EXPECT_NE(nullptr, owner.get_function_prototype().to_object());
}

TEST(Player, DeepChainsAreMarkedAndFreedWithoutRecursion)
{
    // Long enough that a nested function call for each link, in marking or in freeing, would be
    // likely to use up the call stack.
    const int length = 200000;
    // Forward links only: freeing the head frees every link after it. With
    // back links every link is part of one long cycle.
    for (const bool back_links : {false, true}) {
        player owner;
        weak_ptr<as_object> head_watch;
        weak_ptr<as_object> tail_watch;
        {
            smart_ptr<as_object> head = SWF_NEW as_object(&owner);
            head_watch = head.get_ptr();
            as_object* cur = head.get_ptr();
            for (int i = 0; i < length; ++i) {
                as_object* next = SWF_NEW as_object(&owner);
                // Nothing owns next until this link holds it, so the link is made before anything
                // else is done with the object.
                cur->set_member("next", as_value(next));
                if (back_links)
                    next->set_member("prev", as_value(cur));
                cur = next;
            }
            tail_watch = cur;
            // The global object must hold the head before the block ends, or the chain loses its
            // last outside reference with the smart pointer.
            owner.get_global()->set_member("list", as_value(head.get_ptr()));
        }
        owner.set_as_garbage();
        owner.clear_garbage();
        EXPECT_NE(nullptr, tail_watch.get_ptr());

        owner.get_global()->set_member("list", as_value());
        owner.set_as_garbage();
        owner.clear_garbage();
        EXPECT_EQ(nullptr, head_watch.get_ptr()) << back_links;
        EXPECT_EQ(nullptr, tail_watch.get_ptr()) << back_links;
    }
}

TEST(Player, ContextKeepsTheOrderOfItsPlayers)
{
    // Declared before the players, so it is destroyed after them.
    player_context context;
    smart_ptr<player> a = SWF_NEW player(&context);
    smart_ptr<player> b = SWF_NEW player(&context);
    smart_ptr<player> c = SWF_NEW player(&context);
    // The context's list does not own its players: this releases b, and its entry goes with it.
    b = nullptr;
    ASSERT_EQ(2, context.m_players.size());
    EXPECT_EQ(a.get_ptr(), context.m_players[0]);
    EXPECT_EQ(c.get_ptr(), context.m_players[1]);
}

namespace
{

std::vector<std::string> s_errors;
void recordLog(bool, const char* text)
{
    s_errors.push_back(text);
}
bq_file* openNothing(const char*)
{
    return nullptr;
}

} // namespace

TEST(Player, CreateMovieReportsMissingOpenerAndFile)
{
    s_errors.clear();
    // Registered before the player is made, so the comparison at the end also shows that making
    // one logs nothing.
    register_log_callback(recordLog);
    player owner;
    register_file_opener_callback(nullptr);
    EXPECT_EQ(nullptr, owner.create_movie("menu.swf"));
    register_file_opener_callback(openNothing);
    EXPECT_EQ(nullptr, owner.create_movie("menu.swf"));
    register_file_opener_callback(nullptr);
    register_log_callback(nullptr);
    EXPECT_EQ((std::vector<std::string>{"error: no file opener function; can't create movie.\t"
                                        "See swfplayer::register_file_opener_callback\n",
                                        "failed to open 'menu.swf'; can't create movie.\n"}),
              s_errors);
}

TEST(Player, RootReferenceIsWeak)
{
    player owner;
    smart_ptr<root> r = SWF_NEW root(&owner);
    owner.set_root(r.get_ptr());
    EXPECT_EQ(r.get_ptr(), owner.get_root());
    // The player's reference does not keep the root alive, and reads as null once r lets go.
    r = nullptr;
    EXPECT_EQ(nullptr, owner.get_root());
}

TEST(Player, LoadFileReportsWhatCannotBeLoaded)
{
    register_file_opener_callback(nullptr);
    player owner;
    // With no log callback set, messages go to stderr.
    testing::internal::CaptureStderr();
    EXPECT_EQ(nullptr, owner.load_file("menu.swf").get_ptr());
    EXPECT_EQ("error: can't create a movie from 'menu.swf'\n",
              testing::internal::GetCapturedStderr());
}

namespace
{

//! A collection as the root runs it between frames.
void collect(ScriptRunner& r)
{
    r.player()->set_as_garbage();
    // Has to come between the other two calls: objects reached from the movie alone must be marked
    // before clear_garbage() frees the rest.
    r.movie()->alive();
    r.player()->clear_garbage();
}

as_object* object(ScriptRunner& r, const char* path)
{
    return r.env().get_variable(path, array<with_stack_entry>()).to_object();
}

} // namespace

TEST(Player, KeepsCyclesThroughPrototypesWhileReachedAndFreesThemAfter)
{
    ScriptRunner r;
    ActionAssembler a;
    a.defineFunction("F", {}, [](ActionAssembler&) {});
    // F.prototype.a = {}; F.prototype.a.back = F.prototype
    a.getVariable("F").getMember("prototype").push({"a", 0}).op(ACTION_INIT_OBJECT).setMember();
    // Leaves F.prototype.a and the name on the stack; the next line pushes the value, and
    // setMember() takes all three.
    a.getVariable("F").getMember("prototype").getMember("a").push("back");
    a.getVariable("F").getMember("prototype").setMember();
    // o.prototype = o, held by its prototype slot alone; p's link to o.
    a.push({"o", 0}).op(ACTION_INIT_OBJECT).setVariable();
    a.getVariable("o").push("prototype").getVariable("o").setMember();
    a.push({"p", 0, "o"}).op(ACTION_NEW_OBJECT).setVariable();
    r.run(a.code());
    // A plain pointer does not hold the object, so the comparison further down relies on F still
    // reaching it.
    as_object* proto = object(r, "F.prototype");
    ASSERT_NE(nullptr, proto);
    weak_ptr<as_object> o = object(r, "o");
    ASSERT_NE(nullptr, o.get_ptr());

    for (int i = 0; i < 3; ++i)
        collect(r);
    as_object* kept = object(r, "F.prototype.a");
    ASSERT_NE(nullptr, kept);
    EXPECT_EQ(proto, object(r, "F.prototype.a.back"));
    EXPECT_EQ(o.get_ptr(), object(r, "o.prototype"));

    // After this o is held by its own prototype slot, and nothing left from making p may keep it
    // alive.
    r.run(ActionAssembler().setVariable("o", PushValue::undefined()).code());
    collect(r);
    EXPECT_EQ(nullptr, o.get_ptr());
}

TEST(Player, ClassStyleScriptsLeaveNothingBehind)
{
    weak_ptr<as_object> instance;
    weak_ptr<as_object> prototype;
    {
        ScriptRunner r;
        ActionAssembler a;
        // function A() { this.self = this; } function B() { super(); }
        a.defineFunction("A", {}, [](ActionAssembler& body) {
            body.getVariable("this").push("self").getVariable("this").setMember();
        });
        a.defineFunction("B", {}, [](ActionAssembler& body) {
            // Argument count, object and an undefined method name: this calls super itself, that
            // is A, on the new object.
            body.push(0).getVariable("super").push(PushValue::undefined());
            body.op(ACTION_CALL_METHOD).pop();
        });
        a.getVariable("B").getVariable("A").op(ACTION_EXTENDS);
        // Must follow ACTION_EXTENDS, which gives B a new prototype; a member set earlier would be
        // lost with the old one.
        a.getVariable("B").getMember("prototype").push("kind").push("b").setMember();
        a.push({"b", 0, "B"}).op(ACTION_NEW_OBJECT).setVariable();
        r.run(a.code());
        instance = object(r, "b");
        prototype = object(r, "B.prototype");
        ASSERT_NE(nullptr, instance.get_ptr());
        EXPECT_EQ("b", r.text("b.kind"));
        collect(r);
        // self was set by A, so this shows that super() ran with b as this, and that the
        // self-reference survives a collection while b is reached.
        EXPECT_EQ(instance.get_ptr(), object(r, "b.self"));
    }
    // No collection is called after the block: the end of the runner has to free b although it
    // refers to itself.
    EXPECT_EQ(nullptr, instance.get_ptr());
    EXPECT_EQ(nullptr, prototype.get_ptr());
}
