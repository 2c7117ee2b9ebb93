/*
 * Checks what a script function call sets up before its body runs and what it clears away
 * afterwards. A probe function replaces the bytecode body and copies the registers and locals it
 * finds, because they are gone once the call returns. The fixture supplies a player, a root movie
 * and a calling environment, pushes the arguments as a caller would and drops them after the call.
 * The tests vary flags, argument lists, this objects and defining clips, then compare the probe's
 * record with the expected layout.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "swf/movie/character.h"
#include "swf/movie/player.h"
#include "swf/movie/root.h"
#include "swf/script/as_array.h"
#include "swf/script/as_c_function.h"
#include "swf/script/as_s_function.h"
#include "swf/script/fn_call.h"

using namespace swfplayer;

namespace
{

// A movie clip with an environment of its own, as sprites have.
class clip : public character
{
public:
    clip(player* owner, int depth) : character(owner, nullptr, 1), m_env(owner)
    {
        set_depth(depth);
    }
    // Handing out an environment of its own makes it visible, by address, whether a call ran in
    // this clip or in the caller.
    as_environment* get_environment() override { return &m_env; }

private:
    as_environment m_env;
};

// A script function whose body records what the call prepared.
class probe : public as_s_function
{
public:
    // The null action buffer is enough because execute_body is overridden, so no bytecode is read.
    explicit probe(player* owner) : as_s_function(owner, nullptr, 0, array<with_stack_entry>()) {}

    // Kept for comparing addresses; the record below holds copies, since the call's frame does not
    // outlive it.
    as_environment* env = nullptr;
    std::vector<as_value> registers;
    std::map<std::string, as_value> locals;
    // The map sorts by name, so the order in which the locals were created is kept separately.
    std::vector<std::string> local_order;

protected:
    void execute_body(as_environment* e, as_value* result) override
    {
        env = e;
        registers.clear();
        locals.clear();
        local_order.clear();
        for (int i = 0; i < e->get_local_register_count(); ++i)
            registers.push_back(e->get_register(i));
        // Walks down from the newest slot to the nearest one without a name, which separates this
        // call's locals from the caller's. If there is none, barrier ends at -1 and the copy
        // starts at slot 0.
        int barrier = e->get_local_frame_size() - 1;
        while (barrier >= 0 && e->get_local_slot(barrier).name.length() != 0)
            --barrier;
        for (int i = barrier + 1; i < e->get_local_frame_size(); ++i) {
            const as_environment::frame_slot& slot = e->get_local_slot(i);
            locals[slot.name.c_str()] = slot.value;
            local_order.push_back(slot.name.c_str());
        }
        // Deliberately left behind: the call itself has to restore the stack, which the first test
        // checks by expecting a top index of -1.
        e->push(as_value("left on the stack"));
        if (result)
            result->set_string("returned");
    }
};

class AsSFunction : public testing::Test
{
protected:
    AsSFunction() : movie_root(&owner), env(&owner)
    {
        movie = SWF_NEW clip(&owner, 0);
        movie_root.set_root_movie(movie.get_ptr());
        owner.set_root(&movie_root);
        // The target is what a call without a this object falls back on.
        env.set_target(movie.get_ptr());
        this_obj = SWF_NEW as_object(&owner);
        // Gives the object a prototype, which the tests expect to find as super.
        this_obj->create_proto(as_value());
        func = SWF_NEW probe(&owner);
    }

    // Calls the function with this_obj and the arguments, pushed last first.
    as_value call(std::vector<as_value> args, as_object* this_ptr)
    {
        // Pushing backwards leaves the first argument on top, where the top index passed to
        // fn_call points. For (10, "x"), "x" lies at index 0 and 10 at index 1, and the call gets
        // 1 as its first argument's index.
        for (int i = static_cast<int>(args.size()) - 1; i >= 0; --i)
            env.push(args[i]);
        as_value result;
        as_value this_value(this_ptr);
        (*func)(fn_call(&result, this_ptr, &this_value, &env, static_cast<int>(args.size()),
                        env.get_top_index()));
        // The arguments belong to the caller, so they are removed here and not by the function.
        env.drop(static_cast<int>(args.size()));
        return result;
    }

    // Members are destroyed in reverse order, so the player, declared first, outlives the
    // environment, the root and the references below.
    player owner;
    root movie_root;
    as_environment env;
    smart_ptr<clip> movie;
    smart_ptr<as_object> this_obj;
    smart_ptr<probe> func;
};

as_value element(const as_value& arguments, const char* index)
{
    as_value val;
    arguments.to_object()->get_member(index, &val);
    return val;
}

} // namespace

TEST_F(AsSFunction, Function2PreloadsRegistersInOrder)
{
    func->set_is_function2();
    // A count of 4 gives registers 0 to 4, hence the five recorded ones. Preloading starts at 1:
    // this, arguments and the root movie fill 1 to 3, and 4 stays undefined.
    func->set_local_register_count(4);
    func->set_function2_flags(as_s_function::PRELOAD_THIS | as_s_function::PRELOAD_ARGUMENTS |
                              as_s_function::PRELOAD_ROOT);
    call({as_value(10), as_value("x")}, this_obj.get_ptr());

    ASSERT_EQ(5u, func->registers.size());
    EXPECT_EQ(this_obj.get_ptr(), func->registers[1].to_object());
    as_object* arguments = func->registers[2].to_object();
    ASSERT_NE(nullptr, arguments);
    EXPECT_TRUE(arguments->is(AS_ARRAY));
    EXPECT_EQ(10, element(func->registers[2], "0").to_number());
    EXPECT_STREQ("x", element(func->registers[2], "1").to_string());
    EXPECT_EQ(movie.get_ptr(), func->registers[3].to_object());
    EXPECT_TRUE(func->registers[4].is_undefined());
    // Preloading into a register does not replace the local; that takes the matching SUPPRESS
    // flag, and none is set here.
    EXPECT_EQ((std::vector<std::string>{"this", "arguments", "super"}), func->local_order);
    EXPECT_EQ(this_obj->get_proto(), func->locals["super"].to_object());

    // The call's registers, locals and stack are gone afterwards.
    EXPECT_EQ(0, env.get_local_register_count());
    EXPECT_EQ(0, env.get_local_frame_size());
    EXPECT_EQ(-1, env.get_top_index());
}

TEST_F(AsSFunction, Function2PreloadsTakeTheNextFreeRegister)
{
    func->set_is_function2();
    func->set_local_register_count(2);
    // Since this is not preloaded it reserves no register, so arguments moves up to 1 and the
    // global object to 2.
    func->set_function2_flags(as_s_function::PRELOAD_ARGUMENTS | as_s_function::PRELOAD_GLOBAL |
                              as_s_function::SUPPRESS_THIS | as_s_function::SUPPRESS_SUPER);
    call({}, this_obj.get_ptr());
    ASSERT_EQ(3u, func->registers.size());
    EXPECT_TRUE(func->registers[1].to_object()->is(AS_ARRAY));
    EXPECT_EQ(owner.get_global(), func->registers[2].to_object());
    EXPECT_EQ(std::vector<std::string>{"arguments"}, func->local_order);
}

TEST_F(AsSFunction, Function2SuppressedArgumentsBuildNoObject)
{
    func->set_is_function2();
    func->set_local_register_count(1);
    func->set_function2_flags(as_s_function::SUPPRESS_ARGUMENTS | as_s_function::PRELOAD_SUPER);
    // An unchanged heap size shows that the arguments array was not built at all, rather than
    // built and left unnamed.
    const int heap = owner.get_heap_size();
    call({as_value(1)}, this_obj.get_ptr());
    EXPECT_EQ(heap, owner.get_heap_size());
    EXPECT_EQ(0u, func->locals.count("arguments"));
    EXPECT_EQ(this_obj->get_proto(), func->registers[1].to_object());
}

TEST_F(AsSFunction, Function2ArgumentsGoToTheirRegistersOrLocals)
{
    func->set_is_function2();
    func->set_local_register_count(3);
    func->set_function2_flags(as_s_function::SUPPRESS_THIS | as_s_function::SUPPRESS_ARGUMENTS |
                              as_s_function::SUPPRESS_SUPER);
    // The first number is the register, and 0 asks for a named local instead. With registers 0 to
    // 3 present, 5 goes to register 2, 6 becomes the local "named", and the 7 meant for register 9
    // creates no local.
    func->add_arg(2, "inRegister");
    func->add_arg(0, "named");
    func->add_arg(9, "beyondTheBlock");
    call({as_value(5), as_value(6), as_value(7)}, this_obj.get_ptr());
    EXPECT_EQ(5, func->registers[2].to_number());
    EXPECT_EQ(std::vector<std::string>{"named"}, func->local_order);
    EXPECT_EQ(6, func->locals["named"].to_number());
}

TEST_F(AsSFunction, MissingArgumentsAreNoLocalsAndSurplusOnesOnlyInArguments)
{
    func->add_arg(0, "a");
    func->add_arg(0, "b");
    func->add_arg(0, "c");
    // The caller's own c must keep its value, as the missing third argument creates no local of
    // that name.
    env.add_local("c", as_value("caller's"));
    call({as_value(1), as_value(2)}, this_obj.get_ptr());
    // A plain function creates the argument locals first, then this and super, and has no
    // arguments object.
    EXPECT_EQ((std::vector<std::string>{"a", "b", "this", "super"}), func->local_order);
    EXPECT_STREQ("caller's", env.get_variable("c", array<with_stack_entry>()).to_string());

    // The same function and its three parameters are reused. The fourth value has no parameter, so
    // it can be found just at index 3 of arguments.
    func->set_is_function2();
    func->set_local_register_count(0);
    func->set_function2_flags(0);
    call({as_value(1), as_value(2), as_value(3), as_value(4)}, this_obj.get_ptr());
    EXPECT_EQ(3, func->locals["c"].to_number());
    EXPECT_EQ(4, element(func->locals["arguments"], "3").to_number());
}

TEST_F(AsSFunction, ThisIsTheTargetWithoutAThisObject)
{
    EXPECT_STREQ("returned", call({}, nullptr).to_string());
    EXPECT_EQ(movie.get_ptr(), func->locals["this"].to_object());
    // Without a this object there is no prototype to take super from.
    EXPECT_EQ(0u, func->locals.count("super"));

    // An object under construction stands in for its prototype link.
    smart_ptr<as_object> constructed = SWF_NEW as_object(&owner);
    this_obj->set_this_ptr(constructed.get_ptr());
    call({}, this_obj.get_ptr());
    EXPECT_EQ(constructed.get_ptr(), func->locals["this"].to_object());
}

TEST_F(AsSFunction, FunctionOfAPlacedClipRunsInItsEnvironment)
{
    // Outside the player's heap, so that dropping it destroys it.
    smart_ptr<clip> defining = SWF_NEW clip(nullptr, 16385);
    // The function does not keep its defining clip alive: clearing the one reference below
    // destroys the clip, and the next call must notice that.
    func->set_target(defining.get_ptr());
    call({}, this_obj.get_ptr());
    EXPECT_EQ(defining->get_environment(), func->env);
    EXPECT_EQ(this_obj.get_ptr(), func->locals["this"].to_object());

    // A dead defining clip leaves the caller's environment.
    defining = nullptr;
    call({}, this_obj.get_ptr());
    EXPECT_EQ(&env, func->env);

    // A method of a clip runs in the clip's environment.
    smart_ptr<clip> other = SWF_NEW clip(&owner, 16386);
    call({}, other.get_ptr());
    EXPECT_EQ(other->get_environment(), func->env);
}

TEST_F(AsSFunction, CallPassesOneArgumentAtMost)
{
    struct
    {
        std::vector<as_value> args;
        // The first argument becomes this and at most one more is passed on: (this, 1, 2) gives a
        // = 1 and no b.
        size_t locals_a;
    } cases[] = {
        {{as_value(this_obj.get_ptr())}, 0},
        {{as_value(this_obj.get_ptr()), as_value(1), as_value(2)}, 1},
    };
    func->add_arg(0, "a");
    func->add_arg(0, "b");
    for (auto& c : cases) {
        // Cleared so that a call that fails to reach the body cannot pass on the previous case's
        // record.
        func->locals.clear();
        for (int i = static_cast<int>(c.args.size()) - 1; i >= 0; --i)
            env.push(c.args[i]);
        as_value result;
        // The function to run is taken from this value, not from the this pointer; the last call
        // below leaves it null and nothing runs.
        as_value this_value(func.get_ptr());
        as_s_function_call(fn_call(&result, func.get_ptr(), &this_value, &env,
                                   static_cast<int>(c.args.size()), env.get_top_index()));
        env.drop(static_cast<int>(c.args.size()));
        EXPECT_STREQ("returned", result.to_string());
        EXPECT_EQ(this_obj.get_ptr(), func->locals["this"].to_object());
        EXPECT_EQ(c.locals_a, func->locals.count("a"));
        EXPECT_EQ(0u, func->locals.count("b"));
        if (c.locals_a) {
            EXPECT_EQ(1, func->locals["a"].to_number());
        }
    }

    // Reset so that a body run by mistake would show up as a non-null environment.
    func->env = nullptr;
    as_value result;
    as_s_function_call(fn_call(&result, func.get_ptr(), nullptr, &env, 0, 0));
    EXPECT_EQ(nullptr, func->env);
    EXPECT_TRUE(result.is_undefined());
}

TEST_F(AsSFunction, ScriptFunctionsShareOnePrototypeAndNativesHaveTheirOwn)
{
    smart_ptr<probe> other = SWF_NEW probe(&owner);
    as_value a;
    as_value b;
    func->get_member("prototype", &a);
    other->get_member("prototype", &b);
    EXPECT_NE(nullptr, a.to_object());
    EXPECT_EQ(a.to_object(), b.to_object());
    // The flag keeps the prototype out of for-in listings.
    EXPECT_TRUE(a.get_flags() & as_value::DONT_ENUM);

    // The null native function is intended: calling it below has to yield undefined.
    smart_ptr<as_c_function> first = SWF_NEW as_c_function(&owner, nullptr);
    smart_ptr<as_c_function> second = SWF_NEW as_c_function(&owner, nullptr);
    first->get_member("prototype", &a);
    second->get_member("prototype", &b);
    EXPECT_NE(a.to_object(), b.to_object());
    as_value result;
    (*first)(fn_call(&result, nullptr, nullptr, nullptr, 0, 0));
    EXPECT_TRUE(result.is_undefined());

    char text[50];
    // Building the expected text with the same %p conversion keeps it independent of how the
    // platform prints addresses.
    snprintf(text, sizeof(text), "<function 0x%p>", static_cast<void*>(func.get_ptr()));
    EXPECT_STREQ(text, as_value(func.get_ptr()).to_string());
    EXPECT_STREQ("function", as_value(first.get_ptr())._typeof());
}
