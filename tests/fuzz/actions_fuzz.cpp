// Runs the input as a version-1 action buffer in a fresh player, with an
// instruction budget so that loops end, then collects its garbage.
#include "tests/fuzz/FuzzTarget.h"

#include "swf/movie/player.h"
#include "swf/script/action_buffer.h"
#include "tests/support/ActionBuilder.h"
#include "tests/support/ScriptRunner.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    test::ScriptRunner runner;
    swfplayer::action_buffer::set_instruction_budget(5000);
    runner.run(std::vector<uint8_t>(data, data + size));
    // A second run over the same stack and variables.
    runner.run(std::vector<uint8_t>(data, data + size));
    swfplayer::action_buffer::set_instruction_budget(-1);
    runner.player()->set_as_garbage();
    runner.player()->clear_garbage();
    swfplayer::clear_shared_libs();
    return 0;
}

std::vector<std::vector<uint8_t>> fuzzSeeds()
{
    using test::ActionBuilder;
    std::vector<std::vector<uint8_t>> seeds;

    // A counting loop over a register and a global member.
    ActionBuilder loop;
    loop.pushString("_global").op(0x1C).pushString("n").pushInt(0).op(0x4F);
    loop.label("top")
        .pushString("_global")
        .op(0x1C)
        .pushString("n")
        .pushString("_global")
        .op(0x1C)
        .pushString("n")
        .op(0x4E)
        .op(0x50)
        .op(0x4F);
    loop.pushString("_global")
        .op(0x1C)
        .pushString("n")
        .op(0x4E)
        .pushInt(50)
        .op(0x48)
        .branchIf("top")
        .end();
    seeds.push_back(loop.bytes());

    // Functions of both kinds, objects, arrays, strings and built-ins.
    ActionBuilder body;
    body.pushRegister(1).pushRegister(2).op(0x47).op(0x3E);
    ActionBuilder calls;
    calls.constantPool({"f", "g", "x", "split", "a,b,c"})
        .defineFunction2("f", 3, 0x0005, {{3, "a"}}, body)
        .defineFunction("g", {"p"}, ActionBuilder().pushString("p").op(0x1C).op(0x3E))
        .pushInt(2)
        .pushInt(1)
        .pushConstant(0)
        .op(0x3D)
        .op(0x17)
        .pushString("v")
        .pushInt(1)
        .pushConstant(1)
        .op(0x3D)
        .op(0x1D)
        .pushString("x")
        .pushInt(1)
        .pushString("y")
        .pushInt(2)
        .pushInt(2)
        .op(0x43)
        .pushString(",")
        .pushInt(1)
        .pushConstant(4)
        .pushConstant(3)
        .op(0x52)
        .pushInt(3)
        .pushInt(2)
        .pushInt(1)
        .pushInt(3)
        .op(0x42)
        .op(0x55)
        .pushString("hi")
        .pushString("trace")
        .op(0x1C)
        .op(0x17)
        .op(0x26)
        .pushInt(0)
        .pushString("Math")
        .op(0x1C)
        .pushString("random")
        .op(0x52)
        .getUrl("FSCommand:quit", "now")
        .end();
    seeds.push_back(calls.bytes());

    // With blocks, a constant pool twice, jumps and odd records.
    ActionBuilder odd;
    odd.pushInt(1)
        .pushInt(1)
        .op(0x43)
        .with(ActionBuilder().pushString("q").op(0x1C).op(0x17))
        .constantPool({"a"})
        .constantPool({"b"})
        .pushConstant(7)
        .op(0x08)
        .jumpBy(-3)
        .pushRaw({10, 3, 6, 0, 0, 0xF0, 0x3F, 0, 0, 0, 0})
        .op(0x18)
        .op(0x65)
        .end();
    seeds.push_back(odd.bytes());

    // Recursion without end.
    ActionBuilder recurse;
    recurse.defineFunction("r", {}, ActionBuilder().pushInt(0).pushString("r").op(0x3D).op(0x3E))
        .pushInt(0)
        .pushString("r")
        .op(0x3D)
        .end();
    seeds.push_back(recurse.bytes());
    return seeds;
}
