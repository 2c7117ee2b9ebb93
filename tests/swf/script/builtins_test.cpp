// The natives of String, Number, Array, Boolean, Math, Key, AsBroadcaster
// and the global functions, called the way scripts reach them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "swf/movie/player.h"
#include "swf/movie/root.h"
#include "swf/script/as_environment.h"
#include "swf/script/as_object.h"
#include "swf/script/as_timer.h"
#include "swf/script/call_method.h"
#include "tests/support/ScriptRunner.h"
#include "tools/swf/ActionAssembler.h"

using namespace swfplayer;
using test::ScriptRunner;
using tools::swf::ActionAssembler;

namespace
{

//! Calls the method name on self with the arguments, as CallMethod does.
as_value callOn(ScriptRunner& r, const as_value& self, const char* name,
                const std::vector<as_value>& args)
{
    return r.call(self, name, args);
}

//! Calls a global function.
as_value callGlobal(ScriptRunner& r, const char* name, const std::vector<as_value>& args)
{
    // Global functions are members of the global object, so that object is the receiver.
    return callOn(r, as_value(r.player()->get_global()), name, args);
}

// Returning std::string makes EXPECT_EQ compare characters; two const char pointers would be
// compared by address.
std::string text(const as_value& v)
{
    return v.to_string();
}

// Results are compared as text, so a case cannot tell the number 5 from the text "5".
struct StringCase
{
    const char* self;
    const char* method;
    std::vector<as_value> args;
    const char* expected;
};

} // namespace

TEST(StringMethods, CountCharactersNotBytes)
{
    ScriptRunner r;
    // The accented letter takes two bytes. Counted in bytes the length would be 6 and the first l
    // would stand at 3, where the cases expect 5 and 2.
    const char* hello = "h\xC3\xA9llo"; // h é l l o
    // The range methods treat odd positions differently. A negative start counts from the end in
    // slice but means 0 in substr, so "abc" from -2 stays whole. substring swaps its ends, so 4
    // and 1 give characters 1 to 3, "bcd", while slice gives empty text. charAt outside the text
    // is undefined, not empty. split drops an empty last piece but keeps an empty one in the
    // middle.
    const std::vector<StringCase> cases = {
        {hello, "length", {}, "5"},
        {hello, "indexOf", {as_value("l")}, "2"},
        {hello, "lastIndexOf", {as_value("l")}, "3"},
        {hello, "indexOf", {as_value("l"), as_value(3)}, "3"},
        {hello, "lastIndexOf", {as_value("l"), as_value(4)}, "-1"},
        {hello, "charAt", {as_value(1)}, "\xC3\xA9"},
        {hello, "charCodeAt", {as_value(1)}, "233"},
        {hello, "toUpperCase", {}, "H\xC3\xA9LLO"}, // the C locale changes ASCII only
        {hello, "substr", {as_value(1), as_value(2)}, "\xC3\xA9l"},
        {hello, "slice", {as_value(-2)}, "lo"},
        {"abc", "charAt", {as_value(3)}, "undefined"},
        {"abc", "charAt", {as_value(-1)}, "undefined"},
        {"abc", "charCodeAt", {as_value(3)}, "NaN"},
        {"abc", "substr", {as_value(-2)}, "abc"},
        {"abc", "substr", {as_value(1), as_value(0)}, "undefined"},
        {"abc", "substr", {as_value(3)}, "undefined"},
        {"abc", "substr", {}, "undefined"},
        {"abcdef", "substring", {as_value(4), as_value(1)}, "bcd"},
        {"abcdef", "slice", {as_value(-2)}, "ef"},
        {"abcdef", "slice", {as_value(4), as_value(1)}, ""},
        {"abcdef", "slice", {as_value(1), as_value(-1)}, "bcde"},
        {"", "fromCharCode", {as_value(72), as_value(105)}, "Hi"},
        {"", "fromCharCode", {as_value(0)}, ""},
        {"", "fromCharCode", {as_value(-5)}, ""},
        {"", "fromCharCode", {as_value(233)}, "\xC3\xA9"},
        {"ab", "concat", {as_value("c"), as_value(1)}, "abc1"},
        {"a,b,", "split", {as_value(",")}, "a,b"},
        {"a,,b", "split", {as_value(",")}, "a,,b"},
        {"a b c", "split", {as_value(" "), as_value(2)}, "a,b"},
        {"abc", "split", {as_value("")}, "a,b,c"},
        {"", "split", {as_value(","), as_value(3)}, ""},
    };
    for (const StringCase& c : cases)
        EXPECT_EQ(c.expected, text(callOn(r, as_value(c.self), c.method, c.args)))
            << c.self << "." << c.method;

    // The empty text split without a limit has no element; with one, one.
    as_value none = callOn(r, as_value(""), "split", {as_value(",")});
    as_value one = callOn(r, as_value(""), "split", {as_value(","), as_value(3)});
    // Both arrays print as empty text, so only their lengths tell them apart.
    EXPECT_EQ("0", text(callOn(r, none, "length", {})));
    EXPECT_EQ("1", text(callOn(r, one, "length", {})));
}

TEST(NumberMethods, PrintInRadixesAndParse)
{
    ScriptRunner r;
    // Radixes 1 and 37 lie just outside the accepted range and give empty text. A radix cuts the
    // fraction first, so 7.9 in base 2 prints 7 as "111". 255 is 15 * 16 + 15, hence "FF" in
    // capitals. NaN prints as "0" with a radix and as "NaN" without one.
    const struct
    {
        double n;
        std::vector<as_value> args;
        const char* expected;
    } radixes[] = {
        {255, {as_value(16)}, "FF"}, {35, {as_value(36)}, "Z"},   {10, {as_value(1)}, ""},
        {10, {as_value(37)}, ""},    {7.9, {as_value(2)}, "111"}, {NAN, {}, "NaN"},
        {NAN, {as_value(16)}, "0"},  {0, {as_value(2)}, "0"},     {0.1, {}, "0.1"},
        {1e21, {}, "1e+21"},
    };
    for (const auto& c : radixes)
        EXPECT_EQ(c.expected, text(callOn(r, as_value(c.n), "toString", c.args))) << c.n;

    // parseInt needs the whole text to be an integer: "42px" and "4.2" give NaN instead of a
    // leading 42 or 4. isNaN of "abc" is false because such text converts to 0, and a count of
    // arguments other than one makes it true. String called with two arguments gives empty text,
    // whereas Boolean looks at the first and ignores the rest.
    const struct
    {
        const char* function;
        std::vector<as_value> args;
        const char* expected;
    } globals[] = {
        {"parseInt", {as_value("42")}, "42"},
        {"parseInt", {as_value("42px")}, "NaN"},
        {"parseInt", {as_value("4.2")}, "NaN"},
        {"parseInt", {as_value("0x1A")}, "NaN"},
        {"parseInt", {as_value("42"), as_value("16")}, "42"},
        {"parseFloat", {as_value(" 1.5")}, "1.5"},
        {"parseFloat", {as_value("1.5 ")}, "NaN"},
        {"parseFloat", {}, "NaN"},
        {"isNaN", {}, "true"},
        {"isNaN", {as_value(1), as_value(2)}, "true"},
        {"isNaN", {as_value()}, "true"},
        {"isNaN", {as_value("abc")}, "false"},
        {"isNaN", {as_value("12")}, "false"},
        {"String", {}, ""},
        {"String", {as_value(1), as_value(2)}, ""},
        {"Number", {}, "0"},
        {"Number", {as_value("12")}, "12"},
        {"Number", {as_value("abc")}, "0"},
        {"Boolean", {as_value(0), as_value(1)}, "false"},
        {"Boolean", {as_value("x")}, "true"},
    };
    // Clears what setting up the runner may have logged, so the count below covers only this
    // table.
    r.clearLog();
    for (const auto& c : globals)
        EXPECT_EQ(c.expected, text(callGlobal(r, c.function, c.args))) << c.function;
    // One row passes a radix; it is reported and otherwise ignored, which is why that row still
    // expects decimal 42.
    EXPECT_EQ(1, r.logged("parseInt: radix is not yet supported\n"));
    EXPECT_EQ("true", text(callOn(r, as_value(true), "toString", {})));
}

TEST(ArrayMethods, SortNamesAndPrint)
{
    ScriptRunner r;
    // Members 0 to 11 print in the order of their names as text.
    as_value arr = callGlobal(r, "Array", {});
    // Twelve members are needed to see the order: with ten or fewer, the names sort the same as
    // text and as numbers.
    for (int i = 0; i < 12; ++i)
        callOn(r, arr, "push", {as_value(i)});
    EXPECT_EQ("0,1,10,11,2,3,4,5,6,7,8,9", text(arr));
    EXPECT_EQ("12", text(callOn(r, arr, "length", {})));

    // A single number is a size and gives that many undefined elements; two arguments become the
    // elements themselves.
    EXPECT_EQ("undefined,undefined,undefined", text(callGlobal(r, "Array", {as_value(3)})));
    EXPECT_EQ("", text(callGlobal(r, "Array", {as_value("two")})));
    EXPECT_EQ("1,2", text(callGlobal(r, "Array", {as_value(1), as_value(2)})));

    as_value a = callGlobal(r, "Array", {});
    // push returns the new length, so 1 shows that the second argument was not stored.
    EXPECT_EQ("1", text(callOn(r, a, "push", {as_value(1), as_value(2)}))); // only the first
    EXPECT_EQ("1", text(callOn(r, a, "pop", {})));
    // Popping an empty array gives undefined and leaves the length at 0.
    EXPECT_EQ("undefined", text(callOn(r, a, "pop", {})));
    EXPECT_EQ("0", text(callOn(r, a, "length", {})));

    // An array that holds itself prints as empty where it holds itself.
    as_value self = callGlobal(r, "Array", {as_value(1)});
    callOn(r, self, "push", {self});
    // The size argument made element 0 undefined and the push put the array at 1, so the text is
    // "undefined", a comma and nothing.
    EXPECT_EQ("undefined,", text(self));

    // length has no setter: assigning it stores an ordinary member.
    a.to_object()->set_member("length", as_value(5));
    a.to_object()->set_member("0", as_value("x"));
    // The array was empty before, and the length is the count of its members: "length" and "0"
    // make 2, whatever value was stored under "length".
    EXPECT_EQ("2", text(callOn(r, a, "length", {})));
}

TEST(MathObject, ConstantsAndFunctions)
{
    ScriptRunner r;
    as_value math = r.get("MATH");
    as_value pi;
    ASSERT_TRUE(math.get_member("PI", &pi));
    EXPECT_EQ(3.141592653589793, pi.to_number());

    // min and max return their second argument when either is NaN, since a comparison with NaN is
    // false; the order of arguments therefore matters, and a third is ignored. round adds a half
    // and takes the floor: -2.5 becomes -2, and 0.49999999999999994 plus 0.5 already rounds to 1
    // as a double, giving 1.
    const struct
    {
        const char* function;
        std::vector<as_value> args;
        const char* expected;
    } cases[] = {
        {"max", {as_value(1), as_value(NAN)}, "NaN"},
        {"min", {as_value(1), as_value(NAN)}, "NaN"},
        {"max", {as_value(NAN), as_value(1)}, "1"},
        {"min", {as_value(NAN), as_value(1)}, "1"},
        {"max", {as_value(1), as_value(2), as_value(3)}, "2"},
        {"round", {as_value(-0.5)}, "0"},
        {"round", {as_value(2.5)}, "3"},
        {"round", {as_value(-2.5)}, "-2"},
        {"round", {as_value(0.49999999999999994)}, "1"},
        {"abs", {as_value(-3)}, "3"},
        {"pow", {as_value(2), as_value(10)}, "1024"},
        {"atan2", {as_value(0), as_value(1)}, "0"},
        {"sqrt", {as_value(-1)}, "NaN"},
        {"sin", {}, "NaN"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, text(callOn(r, math, c.function, c.args))) << c.function;
}

TEST(KeyObject, ReportsTheUntouchedKeyboard)
{
    ScriptRunner r;
    as_value key = r.get("Key");
    EXPECT_EQ("false", text(callOn(r, key, "isDown", {as_value(8)})));
    // Codes such as 300 and -1 answer false like any key that is up, with no error.
    EXPECT_EQ("false", text(callOn(r, key, "isDown", {as_value(300)})));
    EXPECT_EQ("false", text(callOn(r, key, "isDown", {as_value(-1)})));
    // Leaving out the code is different: the result is undefined and one line is logged.
    EXPECT_EQ("undefined", text(callOn(r, key, "isDown", {})));
    EXPECT_EQ(1, r.logged("key_is_down needs one argument (the key code)\n"));
    EXPECT_EQ("0", text(callOn(r, key, "getCode", {})));
    EXPECT_EQ("undefined", text(callOn(r, key, "getAscii", {})));

    // for-in lists the eighteen key codes and no method.
    r.env().set_stack_size(0);
    r.run(ActionAssembler().push("Key").op(ACTION_ENUMERATE).code());
    // Eighteen names plus the value that the enumerate action pushes first to mark the end of the
    // list.
    EXPECT_EQ(19, r.env().get_stack_size());
}

TEST(AsBroadcaster, InitializeAddsEnumerableListenerMembers)
{
    ScriptRunner r;
    smart_ptr<as_object> o = SWF_NEW as_object(r.player());
    smart_ptr<as_object> l = SWF_NEW as_object(r.player());
    callOn(r, r.get("AsBroadcaster"), "initialize", {as_value(o.get_ptr())});
    callOn(r, as_value(o.get_ptr()), "addListener", {as_value(l.get_ptr())});
    // Adding the same listener again must not store it twice; the length stays 1.
    callOn(r, as_value(o.get_ptr()), "addListener", {as_value(l.get_ptr())});
    as_value listeners;
    ASSERT_TRUE(o->get_member("_listeners", &listeners));
    as_value length;
    listeners.get_member("length", &length);
    EXPECT_EQ(1, length.to_number());
    as_value first;
    listeners.get_member("foo", &first); // a name without digits reads index 0
    EXPECT_EQ(l.get_ptr(), first.to_object());

    r.env().set_stack_size(0);
    o->enumerate(&r.env());
    // The object started with no members of its own, so these entries come from what initialize
    // added, with _listeners among them.
    EXPECT_EQ(4, r.env().get_stack_size());
}

TEST(GlobalFunctions, TraceLogsTheFirstArgument)
{
    ScriptRunner r;
    callGlobal(r, "trace", {as_value()});
    callGlobal(r, "trace", {as_value("a"), as_value("b")});
    // The extra parentheses keep the macro from splitting the braced list at its comma. Each line
    // ends in a newline, and the "b" is dropped.
    EXPECT_EQ((std::vector<std::string>{"undefined\n", "a\n"}), r.log());
}

TEST(GlobalFunctions, SetIntervalMakesATimerForAMethod)
{
    ScriptRunner r;
    smart_ptr<as_object> owner = SWF_NEW as_object(r.player());
    // Any callable member will do as the method; trace is borrowed because it already exists.
    owner->set_member("tick", r.get("trace"));
    // Without an interval no timer is made.
    EXPECT_EQ(
        nullptr,
        callGlobal(r, "setInterval", {as_value(owner.get_ptr()), as_value("tick")}).to_object());
    // Nor is one made when the owner has no member of the given name, even with an interval.
    EXPECT_EQ(nullptr, callGlobal(r, "setInterval",
                                  {as_value(owner.get_ptr()), as_value("none"), as_value(10)})
                           .to_object());
    as_value timer =
        callGlobal(r, "setInterval",
                   {as_value(owner.get_ptr()), as_value("tick"), as_value(250), as_value(7)});
    as_object* obj = timer.to_object();
    // The type is checked before the static_cast, and with ASSERT because everything below uses
    // the timer.
    ASSERT_TRUE(obj && obj->is(AS_TIMER));
    as_timer* t = static_cast<as_timer*>(obj);
    // The interval is given in milliseconds and kept in seconds: 250 becomes 0.25. The 7 after it
    // is kept as the argument for the method.
    EXPECT_FLOAT_EQ(0.25f, t->get_interval());
    ASSERT_EQ(1, t->get_arguments().size());
    // A timer runs as a frame listener of the root. One entry here also shows that the two refused
    // calls registered nothing.
    EXPECT_EQ(1, r.movieRoot()->get_frame_listeners().size());

    // A value that is not a timer, or no value at all, leaves the running timer alone.
    callGlobal(r, "clearInterval", {as_value(5)});
    callGlobal(r, "clearInterval", {});
    EXPECT_EQ(1, r.movieRoot()->get_frame_listeners().size());
    callGlobal(r, "clearInterval", {timer});
    EXPECT_EQ(0, r.movieRoot()->get_frame_listeners().size());
}

TEST(GlobalFunctions, AsSetPropFlagsChangesMemberFlags)
{
    ScriptRunner r;
    smart_ptr<as_object> o = SWF_NEW as_object(r.player());
    // Reads the flags straight from the member table, so the result is what is stored and not what
    // a member lookup makes of it.
    const auto flags = [&](const char* name) {
        as_value v;
        o->get_members()->get(name, &v);
        return v.get_flags();
    };
    // Gives each step the same start: "a" with flags 6, which is bits 1 and 2, and "b" with none.
    // The values go directly into the table so that the flags arrive as set.
    const auto reset = [&]() {
        as_value a(1);
        a.set_flags(6);
        o->set_member("a", as_value());
        o->get_members()->set("a", a);
        o->get_members()->set("b", as_value(2));
    };

    reset();
    r.movieRoot()->set_movie_version(5);
    // Undefined in place of the names selects every member, and the third argument holds the bits
    // to turn on.
    callGlobal(r, "ASSetPropFlags", {as_value(o.get_ptr()), as_value(), as_value(1)});
    EXPECT_EQ(1, flags("a")); // version 5 also clears bits 1 and 2
    EXPECT_EQ(1, flags("b"));

    reset();
    r.movieRoot()->set_movie_version(6);
    callGlobal(r, "ASSetPropFlags", {as_value(o.get_ptr()), as_value(), as_value(1)});
    // Version 6 only adds the bit: 6 | 1 is 7.
    EXPECT_EQ(7, flags("a"));

    reset();
    // With undefined names bit 0 is turned on even when both masks are 0, so 6 becomes 7 and 0
    // becomes 1.
    callGlobal(r, "ASSetPropFlags", {as_value(o.get_ptr()), as_value(), as_value(0), as_value(0)});
    EXPECT_EQ(7, flags("a"));
    EXPECT_EQ(1, flags("b"));

    reset();
    as_value names = callGlobal(r, "Array", {as_value("b"), as_value("missing")});
    // With a list only the named members change: "b" goes from 0 to 4, "a" keeps 6, and a name the
    // object lacks is passed over.
    callGlobal(r, "ASSetPropFlags", {as_value(o.get_ptr()), names, as_value(4), as_value(0)});
    EXPECT_EQ(4, flags("b"));
    EXPECT_EQ(6, flags("a"));

    r.clearLog();
    // Undefined holds no object, so the call logs an error and returns.
    callGlobal(r, "ASSetPropFlags", {as_value()});
    EXPECT_EQ(1, r.logged("error: assetpropflags for NULL object\n"));
}

TEST(CallMethodParsed, BuildsArgumentsFromTheFormat)
{
    ScriptRunner r;
    // function f(a, b) { return a + "|" + b; }
    r.run(ActionAssembler()
              .defineFunction("f", {"a", "b"},
                              [](ActionAssembler& b) {
                                  // The left operand is pushed first, so this builds (a + "|") +
                                  // b.
                                  b.push("a").op(ACTION_GET_VARIABLE).push("|").op(ACTION_ADD2);
                                  b.push("b").op(ACTION_GET_VARIABLE).op(ACTION_ADD2);
                                  b.op(ACTION_RETURN);
                              })
              .code());

    // call_method_parsed takes a va_list, so this wrapper collects the arguments. The result is
    // copied into a string before va_end.
    const auto parsed = [&](const char* fmt, ...) {
        va_list args;
        va_start(args, fmt);
        const std::string out = call_method_parsed(&r.env(), r.movie(), "f", fmt, args);
        va_end(args);
        return out;
    };
    EXPECT_EQ("7|x", parsed("%d, %s", 7, "x"));
    // The call must take its arguments and its result off the stack again.
    EXPECT_EQ(0, r.env().get_stack_size());
    r.clearLog();
    // The unknown %x is logged and skipped without consuming an argument, so %f still reads 1.5.
    EXPECT_EQ("1.5|y", parsed("%x%f %s", 1.5, "y"));
    EXPECT_EQ(1, r.logged("call_method_parsed('f','%x%f %s') -- invalid fmt '%x'\n"));
    // Calling a name that does not exist yields the text "undefined" and leaves the stack as it
    // was.
    EXPECT_EQ(
        "undefined",
        std::string(call_method(&r.env(), r.movie(), "missing", array<as_value>(), 0).c_str()));
    EXPECT_EQ(0, r.env().get_stack_size());

    // A name with a path reaches the member of the object it names.
    r.run(ActionAssembler()
              .push("holder")
              .push(0)
              .op(ACTION_INIT_OBJECT)
              .op(ACTION_SET_VARIABLE)
              .push("holder")
              .op(ACTION_GET_VARIABLE)
              .push("f")
              .push("f")
              .op(ACTION_GET_VARIABLE)
              .op(ACTION_SET_MEMBER)
              .code());
    array<as_value> args;
    // The first element becomes the first parameter, so "p" arrives as a.
    args.push_back(as_value("p"));
    args.push_back(as_value("q"));
    EXPECT_EQ("p|q", std::string(call_method(&r.env(), r.movie(), "holder.f", args, 2).c_str()));
}

TEST(CallMethod, ValuesByPointerAreTheArguments)
{
    // function f(a, b) { return a + "|" + b; }
    const std::vector<uint8_t> code =
        ActionAssembler()
            .defineFunction("f", {"a", "b"},
                            [](ActionAssembler& b) {
                                b.push("a").op(ACTION_GET_VARIABLE).push("|").op(ACTION_ADD2);
                                b.push("b").op(ACTION_GET_VARIABLE).op(ACTION_ADD2);
                                b.op(ACTION_RETURN);
                            })
            .code();
    // Takes the runner as a parameter because the blocks below each make their own.
    const auto called = [](ScriptRunner& r, const as_value* args, int count) {
        return std::string(call_method(&r.env(), r.movie(), "f", args, count).c_str());
    };
    {
        ScriptRunner r;
        r.run(code);
        const as_value values[2] = {as_value("a text longer than the inline part"), as_value(2.0)};
        EXPECT_EQ("a text longer than the inline part|2", called(r, values, 2));
        // Only count values are read; the parameter left over is undefined.
        EXPECT_EQ("a text longer than the inline part|undefined", called(r, values, 1));
        // A negative count, or a null pointer with a positive count, is treated as no arguments.
        EXPECT_EQ("undefined|undefined", called(r, values, -1));
        EXPECT_EQ("undefined|undefined", called(r, nullptr, 2));
        EXPECT_EQ(0, r.env().get_stack_size());
    }
    // Values that lie on the stack itself, at every depth of a new stack, so
    // that some push grows the stack under them.
    for (int depth = 2; depth < 40; ++depth) {
        // A new runner for each depth starts from a stack that has not grown yet; a reused one
        // would keep its larger storage and miss the case.
        ScriptRunner r;
        r.run(code);
        for (int i = 0; i < depth; ++i)
            r.env().push(as_value(("value number " + std::to_string(i)).c_str()));
        // The arguments are the top two values: depth 2 expects numbers 0 and 1, depth 39 expects
        // 37 and 38.
        const std::string expected = "value number " + std::to_string(depth - 2) +
                                     "|value number " + std::to_string(depth - 1);
        // bottom counts from the base of the stack, so the pointer leads into the stack's own
        // storage. call_method must not read through it once a push has moved that storage.
        EXPECT_EQ(expected, called(r, &r.env().bottom(depth - 2), 2)) << depth;
        // The caller's own values stay; the call removes only what it pushed.
        EXPECT_EQ(depth, r.env().get_stack_size());
        r.env().set_stack_size(0);
    }
}
