// Runs the input as a version-1 action buffer in a fresh player, with an
// instruction budget so that loops end, then collects its garbage.
#include "tests/fuzz/FuzzTarget.h"

#include "swf/movie/player.h"
#include "swf/script/action_buffer.h"
#include "tests/support/ScriptRunner.h"
#include "tools/swf/ActionAssembler.h"

// The input has no header of its own: the bytes go to the runner as they are, twice, so the second
// run meets what the first left behind. The budget covers both runs and is lifted before the
// cleanup.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    test::ScriptRunner runner;
    swfplayer::action_buffer::set_instruction_budget(5000);
    runner.run(std::vector<uint8_t>(data, data + size));
    // A second run over the same stack and variables.
    runner.run(std::vector<uint8_t>(data, data + size));
    swfplayer::action_buffer::set_instruction_budget(-1);
    // The player is marked first and then collected, all while runner still holds it.
    runner.player()->set_as_garbage();
    runner.player()->clear_garbage();
    // This takes no player, so what it clears is not tied to this runner; it comes after the
    // player's own garbage is gone.
    swfplayer::clear_shared_libs();
    return 0;
}

// Each seed comes from an assembler of its own, so labels and constant pools don't carry over. The
// order gives the numbers the replay program reports and writes: the loop is seed 0, the push of
// no values seed 5.
std::vector<std::vector<uint8_t>> fuzzSeeds()
{
    using namespace swfplayer;
    using tools::swf::ActionAssembler;
    using tools::swf::PushValue;
    std::vector<std::vector<uint8_t>> seeds;

    // A counting loop over a register and a global member.
    ActionAssembler loop;
    loop.push("_global").op(ACTION_GET_VARIABLE).push("n").push(0).op(ACTION_SET_MEMBER);
    // The object and the name for the final store are pushed first and wait under the read. With n
    // at 0, the read gives 0, the increment 1, and ACTION_SET_MEMBER then finds _global, "n" and 1
    // on the stack.
    loop.label("top")
        .push("_global")
        .op(ACTION_GET_VARIABLE)
        .push("n")
        .push("_global")
        .op(ACTION_GET_VARIABLE)
        .push("n")
        .op(ACTION_GET_MEMBER)
        .op(ACTION_INCREMENT)
        .op(ACTION_SET_MEMBER);
    // Tests n < 50 after the increment: 1 goes back to the top, 50 falls through, so the body runs
    // 50 times.
    loop.push("_global")
        .op(ACTION_GET_VARIABLE)
        .push("n")
        .op(ACTION_GET_MEMBER)
        .push(50)
        .op(ACTION_LESS2)
        .branchIfTrue("top");
    seeds.push_back(loop.code());

    // Functions of both kinds, objects, arrays, strings and built-ins.
    ActionAssembler calls;
    // Pool positions serve as indices below, so reordering the names changes what is called. A
    // call takes its arguments, their count, then the name: 2, 1, constant 0 is f(2). A method
    // call has the object before the name, so ",", 1, constant 4, constant 3 is
    // "a,b,c".split(","). Arrays take the last item pushed as their first: 3, 2, 1 with count 3
    // gives [1, 2, 3]. Near the end, the ACTION_POP drops the looked-up trace, which leaves "hi"
    // for ACTION_TRACE.
    calls.constantPool({"f", "g", "x", "split", "a,b,c"})
        .defineFunction2("f", 3, 0x0005, {{3, "a"}},
                         [](ActionAssembler& b) {
                             // The parameter a is assigned register 3, while the sum is of
                             // registers 1 and 2; the caller pops the result.
                             b.push(PushValue::reg(1)).push(PushValue::reg(2));
                             b.op(ACTION_ADD2).op(ACTION_RETURN);
                         })
        .defineFunction(
            "g", {"p"},
            [](ActionAssembler& b) { b.push("p").op(ACTION_GET_VARIABLE).op(ACTION_RETURN); })
        .push(2)
        .push(1)
        .push(PushValue::constant(0))
        .op(ACTION_CALL_FUNCTION)
        .op(ACTION_POP)
        .push("v")
        .push(1)
        .push(PushValue::constant(1))
        .op(ACTION_CALL_FUNCTION)
        .op(ACTION_SET_VARIABLE)
        .push(PushValue::literal("x"))
        .push(1)
        .push("y")
        .push(2)
        .push(2)
        .op(ACTION_INIT_OBJECT)
        .push(",")
        .push(1)
        .push(PushValue::constant(4))
        .push(PushValue::constant(3))
        .op(ACTION_CALL_METHOD)
        .push(3)
        .push(2)
        .push(1)
        .push(3)
        .op(ACTION_INIT_ARRAY)
        .op(ACTION_ENUMERATE2)
        .push("hi")
        .push("trace")
        .op(ACTION_GET_VARIABLE)
        .op(ACTION_POP)
        .op(ACTION_TRACE)
        .push(0)
        .push("Math")
        .op(ACTION_GET_VARIABLE)
        .push("random")
        .op(ACTION_CALL_METHOD)
        .getUrl("FSCommand:quit", "now");
    seeds.push_back(calls.code());

    // With blocks, a constant pool twice, jumps and odd records.
    ActionAssembler odd;
    // Constant 7 lies beyond both one-entry pools. A jump record is five bytes long and its offset
    // counts from its end, so -3 lands inside the record itself and not on the start of an action.
    odd.push(1)
        .push(1)
        .op(ACTION_INIT_OBJECT)
        .with([](ActionAssembler& b) { b.push("q").op(ACTION_GET_VARIABLE).op(ACTION_POP); })
        .constantPool({"a"})
        .constantPool({"b"})
        .push(PushValue::constant(7))
        .op(ACTION_TOGGLE_QUALITY)
        .jumpBy(-3)
        .record(ACTION_PUSH, {10, 3, 6, 0, 0, 0xF0, 0x3F, 0, 0, 0, 0})
        .op(ACTION_TO_INTEGER)
        .op(ACTION_BIT_URSHIFT);
    seeds.push_back(odd.code());

    // The built-in classes: made, their methods called with few and many
    // arguments, so mutations meet every name.
    ActionAssembler classes;
    // None of the steps below passes a constant index itself; the pool puts the names into the
    // input's bytes.
    classes.constantPool({"Color", "ColorTransform", "Point", "Matrix", "Transform", "Date",
                          "MovieClipLoader", "NetConnection", "NetStream", "TextFormat",
                          "Selection", "flash.geom", "flash.Events.MouseEvent", "CLICK"});
    // The variable's name is pushed first and stays under the value being built, until setVariable
    // takes both. Here that is c = new Color(_root), from the argument, the count 1 and the class
    // name.
    classes.push("c").getVariable("_root").push({1, "Color"}).newObject().setVariable();
    // A method call leaves its result on the stack, so each one that isn't stored is popped.
    classes.callMethod("c", "setRGB", {0x123456}).pop().callMethod("c", "getRGB", {}).pop();
    classes.push("t").callMethod("c", "getTransform", {}).setVariable();
    classes.callMethod("c", "setTransform", {"t"}).pop();
    classes.push("p").newMethod("flash.geom", "Point", {3, 4}).setVariable();
    classes.callMethod("p", "normalize", {2}).pop().callMethod("p", "add", {"p"}).pop();
    classes.push("m").newMethod("flash.geom", "Matrix", {1, 2, 3, 4, 5, 6}).setVariable();
    classes.callMethod("m", "rotate", {1}).pop().callMethod("m", "invert", {}).pop();
    classes.callMethod("m", "concat", {"m"}).pop().callMethod("m", "clone", {}).pop();
    // Spelled out in single steps, with the value of _root as the argument: the argument, the
    // count 1, the package, then the class name for ACTION_NEW_METHOD.
    classes.push("x").getVariable("_root").push(1).getVariable("flash.geom").push("Transform");
    classes.op(ACTION_NEW_METHOD).setVariable();
    classes.push("ct").newMethod("flash.geom", "ColorTransform", {0.5, 1, 1, 1}).setVariable();
    // Needs x and ct stored by the lines above; setMember takes the object, the member's name and
    // the value, in the order pushed.
    classes.getVariable("x").push("colorTransform").getVariable("ct").setMember();
    classes.push("d").newObject("Date", {1}).setVariable().callMethod("d", "getYear", {}).pop();
    classes.push("l").newObject("MovieClipLoader", {}).setVariable();
    classes.callMethod("l", "addListener", {"l"}).pop();
    classes.callMethod("l", "loadClip", {"none.swf", "_root"}).pop();
    classes.callMethod("l", "getProgress", {"_root"}).pop();
    classes.push("n").newObject("NetConnection", {}).setVariable();
    classes.callMethod("n", "connect", {nullptr}).pop().newObject("NetStream", {}).pop();
    classes.newObject("TextFormat", {"Arial", 12, 0xFF0000, true}).pop();
    classes.callMethod("Selection", "setFocus", {"_root"}).pop();
    // ACTION_TRACE takes the member's value, so no pop follows.
    classes.getVariable("flash.Events.MouseEvent").getMember("CLICK").op(ACTION_TRACE);
    seeds.push_back(classes.code());

    // Recursion without end.
    ActionAssembler recurse;
    // The function r calls itself with no arguments before it can reach its ACTION_RETURN, and no
    // condition stops it, so the end has to come from a limit of the player or the budget.
    recurse
        .defineFunction("r", {},
                        [](ActionAssembler& b) {
                            b.push(0).push("r").op(ACTION_CALL_FUNCTION).op(ACTION_RETURN);
                        })
        .push(0)
        .push("r")
        .op(ACTION_CALL_FUNCTION);
    seeds.push_back(recurse.code());

    // A push of no values before any other: its items start past an empty list.
    seeds.push_back(ActionAssembler().record(ACTION_PUSH, {}).push(1).op(ACTION_TRACE).code());
    return seeds;
}
