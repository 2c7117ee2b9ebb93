/*
 * Exercises the base script object: member lookup, prototypes, watches, properties, enumeration,
 * target paths, events, class registration, dumping and garbage collection. Native callbacks
 * append what they receive to s_calls, and the log callback fills s_errors, so a test compares
 * those lists with the calls it expects. The fixture clears both before each of its tests and
 * gives it a fresh player and object. Natives are reached either through the object's own methods
 * or through the call helper, which lays out the arguments on a stack as the interpreter would.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "swf/base/log.h"
#include "swf/movie/character.h"
#include "swf/movie/character_def.h"
#include "swf/movie/player.h"
#include "swf/movie/root.h"
#include "swf/script/as_c_function.h"
#include "swf/script/as_environment.h"
#include "swf/script/as_object.h"
#include "swf/script/event_id.h"
#include "swf/script/fn_call.h"
#include "swf/script/standard_members.h"

using namespace swfplayer;

namespace
{

// Natives are plain function pointers and can't carry state, so they record into these file-wide
// lists.
std::vector<std::string> s_calls;
std::vector<std::string> s_errors;

void record_error(bool is_error, const char* text)
{
    // Errors and plain messages are kept alike, so an empty list means that nothing at all was
    // logged.
    s_errors.push_back(text);
}

// A watch callback that records its four arguments and returns nothing.
void watch_silent(const fn_call& fn)
{
    // The arguments are the name, the old value, the new value and the user data, as in
    // "hp;1;5;data;".
    std::string line;
    for (int i = 0; i < fn.nargs; ++i)
        line += std::string(fn.arg(i).to_string()) + ";";
    s_calls.push_back(line);
}

// A watch callback that stores its third argument, the new value, doubled.
void watch_double(const fn_call& fn)
{
    fn.result->set_double(fn.arg(2).to_number() * 2);
}

void getter_seven(const fn_call& fn)
{
    s_calls.push_back(std::string("get this=") + (fn.this_ptr ? "object" : "null"));
    fn.result->set_double(7);
}

void setter_record(const fn_call& fn)
{
    // A getter and setter pair can itself arrive as the value, so it is told apart from an
    // ordinary one.
    const as_value& val = fn.arg(0);
    s_calls.push_back(std::string("set ") + (val.is_property() ? "<property>" : val.to_string()));
}

void handler_record(const fn_call& fn)
{
    std::string line = "handler";
    for (int i = 0; i < fn.nargs; ++i)
        line += std::string(" ") + fn.arg(i).to_string();
    s_calls.push_back(line);
}

// Calls a native with arguments pushed last first, as the interpreter does.
as_value call(as_c_function_ptr native, as_object* this_ptr, std::vector<as_value> args)
{
    as_environment env(this_ptr->get_player());
    // Pushing in reverse puts the first argument on top. With {"x", func}, func has index 0 and
    // "x" index 1, and the top index 1 is passed as the place of the first argument.
    for (int i = static_cast<int>(args.size()) - 1; i >= 0; --i)
        env.push(args[i]);
    as_value result;
    as_value this_value(this_ptr);
    native(fn_call(&result, this_ptr, &this_value, &env, static_cast<int>(args.size()),
                   env.get_top_index()));
    return result;
}

std::vector<std::string> enumerated(as_object* obj)
{
    // The stack is new, so all it holds afterwards are the names that enumerate pushed. No player
    // is needed for that.
    as_environment env(nullptr);
    obj->enumerate(&env);
    std::vector<std::string> names;
    for (int i = 0; i < env.get_stack_size(); ++i)
        names.push_back(env.bottom(i).to_string());
    return names;
}

class AsObject : public testing::Test
{
protected:
    void SetUp() override
    {
        s_calls.clear();
        s_errors.clear();
        obj = SWF_NEW as_object(&owner);
    }
    void TearDown() override
    {
        // The log callback and the table of builtin methods outlive the fixture. Left in place,
        // they would affect the tests that run next.
        register_log_callback(nullptr);
        clear_standard_method_map();
    }

    // Returns undefined for a name that isn't found, as the value is then left untouched.
    as_value member(const char* name)
    {
        as_value val;
        obj->get_member(name, &val);
        return val;
    }

    // Declared before obj, so it is destroyed after it and the object's player is still there when
    // the fixture lets go of the object.
    player owner;
    smart_ptr<as_object> obj;
};

} // namespace

TEST_F(AsObject, MemberNamesIgnoreLetterCaseAndKeepTheFirstSpelling)
{
    obj->set_member("Score", as_value(1));
    obj->set_member("SCORE", as_value(2));
    EXPECT_EQ(2, member("score").to_number());
    EXPECT_EQ(std::vector<std::string>{"Score"}, enumerated(obj.get_ptr()));
    as_value missing(1);
    EXPECT_FALSE(obj->get_member("missing", &missing));
    // A failed lookup leaves the caller's value as it was.
    EXPECT_EQ(1, missing.to_number());
}

TEST_F(AsObject, BuiltinMethodsShadowMembers)
{
    add_builtin(BUILTIN_OBJECT, "watch", as_value(as_object_watch));
    obj->set_member("watch", as_value(5));
    // The lookup finds the builtin before the stored 5, in any letter case. The member is stored
    // all the same, as the search in the member table shows.
    as_value val = member("WATCH");
    EXPECT_TRUE(val.is_function());
    EXPECT_TRUE(obj->get_members()->find("watch") >= 0);
}

TEST_F(AsObject, PrototypeIsASlotOfItsOwn)
{
    smart_ptr<as_object> proto = SWF_NEW as_object(&owner);
    obj->set_member("prototype", as_value(proto.get_ptr()));
    EXPECT_EQ(proto.get_ptr(), member("Prototype").to_object());
    // The prototype can be read by name but is not kept among the members, so it doesn't count as
    // an own property.
    EXPECT_FALSE(call(as_object_hasownproperty, obj.get_ptr(), {as_value("prototype")}).to_bool());
    // Only "prototype" is special: other names leave the chain alone.
    obj->set_member("__proto__", as_value(proto.get_ptr()));
    // Both names become ordinary members, so neither the prototype link nor the constructor is set
    // by them.
    obj->set_member("constructor", as_value(3));
    EXPECT_EQ(nullptr, obj->get_proto());
    as_value ctor;
    EXPECT_FALSE(obj->get_ctor(&ctor));
    EXPECT_TRUE(call(as_object_hasownproperty, obj.get_ptr(), {as_value("CONSTRUCTOR")}).to_bool());
}

TEST_F(AsObject, ReadOnlyMembersKeepTheirValue)
{
    as_value locked(1);
    locked.set_flags(as_value::READ_ONLY);
    obj->set_member("locked", locked);
    // The result is true although the write is dropped, so it doesn't tell whether the value
    // changed.
    EXPECT_TRUE(obj->set_member("locked", as_value(2)));
    EXPECT_EQ(1, member("locked").to_number());

    // Flags travel with values into other objects.
    smart_ptr<as_object> other = SWF_NEW as_object(&owner);
    other->set_member("copy", member("locked"));
    // The copied value brought its READ_ONLY flag along, so this write is dropped too and the copy
    // stays 1.
    other->set_member("copy", as_value(3));
    as_value copied;
    other->get_member("copy", &copied);
    EXPECT_EQ(1, copied.to_number());
}

TEST_F(AsObject, WatchCallbackDecidesTheStoredValue)
{
    smart_ptr<as_c_function> silent = SWF_NEW as_c_function(&owner, watch_silent);
    smart_ptr<as_c_function> doubler = SWF_NEW as_c_function(&owner, watch_double);
    obj->set_member("hp", as_value(1));

    // The watch is set under "HP" but the callback is told "hp", the name used in the assignment.
    EXPECT_TRUE(obj->watch("HP", silent.get_ptr(), as_value("data")));
    obj->set_member("hp", as_value(5));
    ASSERT_EQ(1u, s_calls.size());
    EXPECT_EQ("hp;1;5;data;", s_calls[0]);
    // The callback's result is what gets stored. This one returns nothing, so the 5 is lost and
    // the member becomes undefined.
    EXPECT_TRUE(member("hp").is_undefined());

    // A second watch of the same name replaces the first.
    EXPECT_TRUE(obj->watch("hp", doubler.get_ptr(), as_value()));
    obj->set_member("hp", as_value(4));
    EXPECT_EQ(8, member("hp").to_number());
    // Still one recorded call: the replaced callback did not run for the second assignment.
    EXPECT_EQ(1u, s_calls.size());

    EXPECT_TRUE(obj->unwatch("hp"));
    // The first unwatch already removed the watch, so there is nothing left to remove. A watch
    // without a function is refused, and the next assignment stores its 4 unchanged.
    EXPECT_FALSE(obj->unwatch("hp"));
    EXPECT_FALSE(obj->watch("hp", nullptr, as_value()));
    obj->set_member("hp", as_value(4));
    EXPECT_EQ(4, member("hp").to_number());
}

TEST_F(AsObject, WatchNativesCheckTheirArguments)
{
    smart_ptr<as_c_function> silent = SWF_NEW as_c_function(&owner, watch_silent);
    as_value func(silent.get_ptr());
    EXPECT_FALSE(call(as_object_watch, obj.get_ptr(), {as_value("x")}).to_bool());
    EXPECT_TRUE(call(as_object_watch, obj.get_ptr(), {as_value("x"), func}).to_bool());
    obj->set_member("x", as_value(1));
    ASSERT_EQ(1u, s_calls.size());
    // The member did not exist before, so its old value is undefined. The last field is the user
    // data, which was left out of the call.
    EXPECT_EQ("x;undefined;1;undefined;", s_calls[0]);
    EXPECT_FALSE(call(as_object_unwatch, obj.get_ptr(), {}).to_bool());
    EXPECT_TRUE(call(as_object_unwatch, obj.get_ptr(), {as_value("X")}).to_bool());
}

TEST_F(AsObject, WatchedPropertyRunsItsSetterInstead)
{
    smart_ptr<as_c_function> silent = SWF_NEW as_c_function(&owner, watch_silent);
    as_value getter(SWF_NEW as_c_function(&owner, getter_seven));
    as_value setter(SWF_NEW as_c_function(&owner, setter_record));
    EXPECT_TRUE(
        call(as_object_addproperty, obj.get_ptr(), {as_value("p"), getter, setter}).to_bool());
    // The native wants three arguments: a getter without a setter argument is refused.
    EXPECT_FALSE(call(as_object_addproperty, obj.get_ptr(), {as_value("q"), getter}).to_bool());
    obj->watch("p", silent.get_ptr(), as_value());

    obj->set_member("p", as_value(9));
    // Only the setter's line is there, so the watch callback was not called for the property.
    EXPECT_EQ(std::vector<std::string>{"set 9"}, s_calls);
    s_calls.clear();
    EXPECT_EQ(7, member("p").to_number());
    EXPECT_EQ(std::vector<std::string>{"get this=object"}, s_calls);

    // addProperty over an existing property hands the new pair to the setter.
    s_calls.clear();
    // The name already holds a property, so the new pair is treated as an assignment and ends up
    // as the setter's argument.
    call(as_object_addproperty, obj.get_ptr(), {as_value("p"), getter, setter});
    EXPECT_EQ(std::vector<std::string>{"set <property>"}, s_calls);
}

TEST_F(AsObject, PropertyFoundOnThePrototypeRunsWithTheObjectAsked)
{
    smart_ptr<as_object> proto = SWF_NEW as_object(&owner);
    // The property sits on the prototype, with a native getter and an undefined setter.
    proto->set_member("p", as_value(as_value(getter_seven), as_value()));
    smart_ptr<as_object> ctor = SWF_NEW as_c_function(&owner, handler_record);
    ctor->set_member("prototype", as_value(proto.get_ptr()));
    obj->create_proto(as_value(ctor.get_ptr()));
    as_value val;
    ASSERT_TRUE(obj->get_member("p", &val));
    // The value found is bound to the object that was asked, not to the prototype that holds it,
    // so a getter run through it sees obj as this.
    EXPECT_EQ(obj.get_ptr(), val.get_property_target());
}

TEST_F(AsObject, EnumerationSkipsHiddenMembers)
{
    obj->set_member("a", as_value(1));
    // A builtin member is left out of enumeration but can still be read by name, as the last check
    // shows. The property added below is left out too.
    obj->builtin_member("hidden", as_value(2));
    call(as_object_addproperty, obj.get_ptr(),
         {as_value("prop"), as_value(SWF_NEW as_c_function(&owner, getter_seven)), as_value()});
    obj->set_member("b", as_value(3));
    std::vector<std::string> names = enumerated(obj.get_ptr());
    // Sorted so that the test doesn't depend on the order of enumeration.
    std::sort(names.begin(), names.end());
    EXPECT_EQ((std::vector<std::string>{"a", "b"}), names);
    EXPECT_EQ(2, member("hidden").to_number());
}

TEST_F(AsObject, ConstructionCopiesThePrototypeMembers)
{
    smart_ptr<as_c_function> ctor = SWF_NEW as_c_function(&owner, handler_record);
    as_value shared;
    ctor->get_member("prototype", &shared);
    // Set before either object is built, because the members are copied at the moment create_proto
    // runs.
    shared.to_object()->set_member("size", as_value(1));

    smart_ptr<as_object> first = SWF_NEW as_object(&owner);
    smart_ptr<as_object> second = SWF_NEW as_object(&owner);
    as_object* proto = first->create_proto(as_value(ctor.get_ptr()));
    second->create_proto(as_value(ctor.get_ptr()));
    EXPECT_EQ(proto, first->get_proto());
    EXPECT_TRUE(first->get_members()->find("size") >= 0);

    first->set_member("size", as_value(2));
    // Neither change reaches the second object: it keeps its copied size of 1, and "late" was
    // added after the copy.
    shared.to_object()->set_member("size", as_value(3));
    shared.to_object()->set_member("late", as_value(4));
    as_value val;
    second->get_member("size", &val);
    EXPECT_EQ(1, val.to_number());
    EXPECT_FALSE(second->get_member("late", &val));

    EXPECT_TRUE(first->is_instance_of(ctor.get_ptr()));
    smart_ptr<as_c_function> other = SWF_NEW as_c_function(&owner, watch_silent);
    // The other function is a different object with a prototype of its own, so being a function of
    // the same kind is not enough.
    EXPECT_FALSE(first->is_instance_of(other.get_ptr()));
    // Without a constructor function an object is an Object.
    smart_ptr<as_c_function> object_ctor = SWF_NEW as_c_function(&owner, as_global_object_ctor);
    EXPECT_TRUE(obj->is_instance_of(object_ctor.get_ptr()));
    // The chain ends in a prototype without a constructor, an Object too.
    EXPECT_TRUE(first->is_instance_of(object_ctor.get_ptr()));
}

TEST_F(AsObject, FindTargetSplitsAtSlashThenDot)
{
    register_log_callback(record_error);
    smart_ptr<as_object> a = SWF_NEW as_object(&owner);
    smart_ptr<as_object> b = SWF_NEW as_object(&owner);
    smart_ptr<as_object> c = SWF_NEW as_object(&owner);
    smart_ptr<as_object> dots = SWF_NEW as_object(&owner);
    // Builds the chain obj, a, b, c, plus one member whose own name contains two dots.
    obj->set_member("a", as_value(a.get_ptr()));
    a->set_member("b", as_value(b.get_ptr()));
    b->set_member("c", as_value(c.get_ptr()));
    obj->set_member("a..b", as_value(dots.get_ptr()));

    root movie_root(&owner);
    smart_ptr<character> movie = SWF_NEW character(&owner, nullptr, -1);
    // The root movie shares the same a, so "/a/b" and "a/b" lead to one object although they start
    // at different places.
    movie->set_member("a", as_value(a.get_ptr()));
    movie_root.set_root_movie(movie.get_ptr());
    owner.set_root(&movie_root);

    // A slash is split off before a dot: "a/b.c" gives a, then b, then c. The name "a..b" is found
    // whole. An empty path means the object itself, a leading slash starts at the root movie, and
    // a trailing slash changes nothing.
    const struct
    {
        const char* path;
        as_object* expected;
    } cases[] = {
        {"a/b.c", c.get_ptr()}, {"a.b.c", c.get_ptr()},   {"a/b/c", c.get_ptr()},
        {"A/B", b.get_ptr()},   {"a..b", dots.get_ptr()}, {"", obj.get_ptr()},
        {"/", movie.get_ptr()}, {"/a/b", b.get_ptr()},    {"a/", a.get_ptr()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, obj->find_target(as_value(c.path))) << c.path;
    EXPECT_TRUE(s_errors.empty());

    EXPECT_EQ(nullptr, obj->find_target(as_value("a/x")));
    EXPECT_EQ(std::vector<std::string>{"can't find target a/x\n"}, s_errors);
    // An object value is its own target and needs no path, while a number leads nowhere.
    EXPECT_EQ(b.get_ptr(), obj->find_target(as_value(b.get_ptr())));
    EXPECT_EQ(nullptr, obj->find_target(as_value(1)));
    // Without a root an absolute path has no starting point, so the result is null. It also keeps
    // the player from holding on to movie_root, which is local to this test.
    owner.set_root(nullptr);
    EXPECT_EQ(nullptr, obj->find_target(as_value("/a")));
}

TEST_F(AsObject, OnEventCallsTheHandlerWithItsArguments)
{
    obj->set_member("onPress", as_value(SWF_NEW as_c_function(&owner, handler_record)));
    EXPECT_TRUE(obj->on_event(event_id(event_id::PRESS)));
    // The event carries a pointer to this array, so the array has to live until on_event returns.
    // Its elements reach the handler in order, giving "handler first 2".
    array<as_value> args;
    args.push_back(as_value("first"));
    args.push_back(as_value(2));
    obj->set_member("onLoadInit", as_value(SWF_NEW as_c_function(&owner, handler_record)));
    EXPECT_TRUE(obj->on_event(event_id(event_id::ON_LOAD_INIT, &args)));
    // No onRelease member was set, so the event counts as not handled.
    EXPECT_FALSE(obj->on_event(event_id(event_id::RELEASE)));
    EXPECT_EQ((std::vector<std::string>{"handler", "handler first 2"}), s_calls);
    EXPECT_STREQ("onRelease_Outside",
                 event_id(event_id::RELEASE_OUTSIDE).get_function_name().c_str());
    EXPECT_STREQ("onLoadStart", event_id(event_id::ON_LOAD_START).get_function_name().c_str());
    // Names can still be looked up after the table is cleared, so it must be filled again on
    // demand.
    clear_standard_fnames();
    EXPECT_STREQ("onKeyUp", event_id(event_id::KEY_UP).get_function_name().c_str());
    clear_standard_fnames();
}

namespace
{

// A clip whose movie exports one symbol, "Hero".
class exporting_clip : public character
{
public:
    explicit exporting_clip(player* owner) : character(owner, nullptr, 1) {}
    // Hands out a pointer to the clip's own member, which is valid only as long as the clip lives.
    character_def* find_exported_resource(const bq_string& name) override
    {
        return name == "Hero" ? &hero : nullptr;
    }
    character_def hero;
};

} // namespace

TEST_F(AsObject, RegisterClassBindsAnExportedSymbol)
{
    register_log_callback(record_error);
    smart_ptr<exporting_clip> movie = SWF_NEW exporting_clip(&owner);
    smart_ptr<as_c_function> ctor = SWF_NEW as_c_function(&owner, handler_record);
    auto register_class = [&](std::vector<as_value> args, as_environment* env) {
        // Earlier arguments stay on the stack between calls. That does no harm, as the current top
        // index is passed as the place of the first argument.
        for (int i = static_cast<int>(args.size()) - 1; i >= 0; --i)
            env->push(args[i]);
        // Starts as true, so a false result shows that the native really wrote one.
        as_value result(true);
        as_object_registerclass(fn_call(&result, nullptr, nullptr, env,
                                        static_cast<int>(args.size()), env->get_top_index()));
        return result.to_bool();
    };
    as_environment env(&owner);
    // The environment has no target yet, so there is no movie in which to look up the symbol.
    EXPECT_FALSE(register_class({as_value("Hero"), as_value(ctor.get_ptr())}, &env));
    env.set_target(movie.get_ptr());
    EXPECT_FALSE(register_class({as_value("Villain"), as_value(ctor.get_ptr())}, &env));
    EXPECT_EQ(std::vector<std::string>{"can't find exported resource 'Villain'\n"}, s_errors);
    // The symbol exists but a number is not a constructor, so the definition must be left without
    // one.
    EXPECT_FALSE(register_class({as_value("Hero"), as_value(1)}, &env));
    EXPECT_EQ(nullptr, movie->hero.get_registered_class_constructor());
    EXPECT_TRUE(register_class({as_value("Hero"), as_value(ctor.get_ptr())}, &env));
    EXPECT_EQ(ctor.get_ptr(), movie->hero.get_registered_class_constructor());
    movie->hero.set_registered_class_constructor(nullptr);
}

TEST_F(AsObject, DumpListsMembersAndThePrototype)
{
    obj->set_member("n", as_value(1));
    obj->set_member("f", as_value(SWF_NEW as_c_function(&owner, handler_record)));
    // Even an undefined constructor leaves a prototype behind, which the dump then has to list.
    obj->create_proto(as_value());
    testing::internal::CaptureStdout();
    obj->dump();
    const std::string out = testing::internal::GetCapturedStdout();
    // The object's own header comes first with two spaces of indent. The prototype's header is
    // looked for with four, one level deeper.
    EXPECT_EQ(0u, out.find("  *** object 0x"));
    EXPECT_NE(std::string::npos, out.find("  n: 1\n"));
    EXPECT_NE(std::string::npos, out.find("  f: <as_c_function 0x"));
    EXPECT_NE(std::string::npos, out.find("    *** object 0x"));
}

// Builds three kinds of cycle: an object that holds itself, a pair that hold each other, and a
// self-holding object that the global object also refers to. Reference counts alone would free
// none of them. Weak pointers watch the objects without keeping them alive.
TEST(AsObjectCollection, UnreachableCyclesAreCutAndReachableOnesKept)
{
    player owner;
    weak_ptr<as_object> self_loop;
    weak_ptr<as_object> pair_a;
    weak_ptr<as_object> pair_b;
    weak_ptr<as_object> kept;
    {
        as_object* loop = SWF_NEW as_object(&owner);
        loop->set_member("me", as_value(loop));
        self_loop = loop;
        as_object* a = SWF_NEW as_object(&owner);
        as_object* b = SWF_NEW as_object(&owner);
        a->set_member("other", as_value(b));
        b->set_member("other", as_value(a));
        pair_a = a;
        pair_b = b;
        as_object* held = SWF_NEW as_object(&owner);
        held->set_member("me", as_value(held));
        owner.get_global()->set_member("held", as_value(held));
        kept = held;
    }
    // Objects are marked as garbage first and then cleared. What can be reached from the player,
    // such as the object held by the global one, has to survive the second step.
    owner.set_as_garbage();
    owner.clear_garbage();
    EXPECT_EQ(nullptr, self_loop.get_ptr());
    EXPECT_EQ(nullptr, pair_a.get_ptr());
    EXPECT_EQ(nullptr, pair_b.get_ptr());
    ASSERT_NE(nullptr, kept.get_ptr());
    as_value me;
    kept->get_member("me", &me);
    // The surviving object's reference to itself must not be cut along with the unreachable
    // cycles.
    EXPECT_EQ(kept.get_ptr(), me.to_object());
    // The player's own function prototype has to outlive the collection as well.
    EXPECT_NE(nullptr, owner.get_function_prototype().to_object());
}
