// A loop of 1,000,000 iterations of simple actions (a member read and
// written, a native method called, a register incremented, compared and
// branched on) run by the version-1 interpreter, beside the same loop in
// Lua 5.1 run through its C API in this program; and an array filled by
// 100,000 pushes beside a Lua table filled by table.insert.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include "swf/script/action_buffer.h"
#include "swf/script/action_code.h"
#include "tests/support/ScriptRunner.h"
#include "tools/swf/ActionAssembler.h"

namespace
{

using namespace swfplayer;
using tools::swf::ActionAssembler;
using tools::swf::PushValue;

const int Iterations = 1000000;
// Records run by one iteration of the loop below.
const int RecordsPerIteration = 12;

//! function loop() with registers: r1 = i, r2 = obj, r3 = Math. Names come
//! from the constant pool, where compilers keep every name.
std::vector<uint8_t> avm1Program()
{
    ActionAssembler program;
    program.defineFunction2("loop", 4, 0, {}, [](ActionAssembler& body) {
        body.constantPool({"x", "Math", "abs"});
        body.push(0).storeRegister(1).op(ACTION_POP);
        body.push({"x", 0, 1}).op(ACTION_INIT_OBJECT).storeRegister(2).op(ACTION_POP);
        body.push("Math").op(ACTION_GET_VARIABLE).storeRegister(3).op(ACTION_POP);
        body.label("top");
        // obj.x = obj.x + 1
        body.push({PushValue::reg(2), "x", PushValue::reg(2), "x"});
        body.op(ACTION_GET_MEMBER).op(ACTION_INCREMENT).op(ACTION_SET_MEMBER);
        // Math.abs(i)
        body.push({PushValue::reg(1), 1, PushValue::reg(3), "abs"});
        body.op(ACTION_CALL_METHOD).op(ACTION_POP);
        // if (++i < Iterations) goto top
        body.push(PushValue::reg(1)).op(ACTION_INCREMENT).storeRegister(1);
        body.push(Iterations).op(ACTION_LESS2).branchIfTrue("top");
        body.push({PushValue::reg(2), "x"}).op(ACTION_GET_MEMBER).op(ACTION_RETURN);
    });
    program.push(0).push("loop").op(ACTION_CALL_FUNCTION);
    return program.code();
}

//! The counting loop alone: a register incremented, compared and branched on.
std::vector<uint8_t> avm1CountingProgram()
{
    ActionAssembler program;
    program.defineFunction2("loop", 2, 0, {}, [](ActionAssembler& body) {
        body.push(0).storeRegister(1).op(ACTION_POP);
        body.label("top").push(PushValue::reg(1)).op(ACTION_INCREMENT).storeRegister(1);
        body.push(Iterations).op(ACTION_LESS2).branchIfTrue("top");
        body.push(PushValue::reg(1)).op(ACTION_RETURN);
    });
    program.push(0).push("loop").op(ACTION_CALL_FUNCTION);
    return program.code();
}
const int CountingRecordsPerIteration = 6;

const int Pushes = 100000;

//! a = []; for (i = 0; i < Pushes; ++i) a.push(i); return a.length
std::vector<uint8_t> avm1PushProgram()
{
    ActionAssembler program;
    program.defineFunction2("fill", 3, 0, {}, [](ActionAssembler& body) {
        body.constantPool({"push", "length"});
        body.push(0).storeRegister(1).op(ACTION_POP);
        body.push(0).op(ACTION_INIT_ARRAY).storeRegister(2).op(ACTION_POP);
        body.label("top");
        body.push({PushValue::reg(1), 1, PushValue::reg(2), "push"});
        body.op(ACTION_CALL_METHOD).op(ACTION_POP);
        body.push(PushValue::reg(1)).op(ACTION_INCREMENT).storeRegister(1);
        body.push(Pushes).op(ACTION_LESS2).branchIfTrue("top");
        body.push({PushValue::reg(2), "length"}).op(ACTION_GET_MEMBER).op(ACTION_RETURN);
    });
    program.push(0).push("fill").op(ACTION_CALL_FUNCTION);
    return program.code();
}
const int PushRecordsPerIteration = 10;

const char* const LuaPushProgram = "local t = {}\n"
                                   "for i = 0, 99999 do table.insert(t, i) end\n"
                                   "return #t\n";

const char* const LuaCountingProgram = "local i = 0\n"
                                       "while true do\n"
                                       "  i = i + 1\n"
                                       "  if not (i < 1000000) then break end\n"
                                       "end\n"
                                       "return i\n";

const char* const LuaProgram = "local obj = { x = 0 }\n"
                               "local m = math\n"
                               "local i = 0\n"
                               "while true do\n"
                               "  obj.x = obj.x + 1\n"
                               "  m.abs(i)\n"
                               "  i = i + 1\n"
                               "  if not (i < 1000000) then break end\n"
                               "end\n"
                               "return obj.x\n";

void runAvm1(benchmark::State& state, const std::vector<uint8_t>& code, int records,
             int iterations = Iterations)
{
    test::ScriptRunner runner;
    // One entry runs the whole loop, more actions than a frame's default.
    swfplayer::action_buffer::set_entry_budget(-1);
    swfplayer::action_buffer buffer;
    buffer.append(code.data(), static_cast<int>(code.size()));
    for (auto _ : state) {
        runner.env().set_stack_size(0);
        buffer.execute(&runner.env());
        if (runner.env().top(0).to_number() != iterations)
            std::abort();
    }
    swfplayer::action_buffer::set_entry_budget(swfplayer::action_buffer::s_default_entry_budget);
    state.counters["records/s"] =
        benchmark::Counter(static_cast<double>(records) * iterations * state.iterations(),
                           benchmark::Counter::kIsRate);
}

void runLua(benchmark::State& state, const char* program, int iterations = Iterations)
{
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    if (luaL_loadstring(L, program) != 0)
        std::abort();
    const int chunk = luaL_ref(L, LUA_REGISTRYINDEX);
    for (auto _ : state) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, chunk);
        if (lua_pcall(L, 0, 1, 0) != 0 || lua_tonumber(L, -1) != iterations)
            std::abort();
        lua_pop(L, 1);
    }
    lua_close(L);
}

void Avm1Loop(benchmark::State& state)
{
    runAvm1(state, avm1Program(), RecordsPerIteration);
}
BENCHMARK(Avm1Loop)->Unit(benchmark::kMillisecond);

void Lua51Loop(benchmark::State& state)
{
    runLua(state, LuaProgram);
}
BENCHMARK(Lua51Loop)->Unit(benchmark::kMillisecond);

void Avm1CountingLoop(benchmark::State& state)
{
    runAvm1(state, avm1CountingProgram(), CountingRecordsPerIteration);
}
BENCHMARK(Avm1CountingLoop)->Unit(benchmark::kMillisecond);

void Lua51CountingLoop(benchmark::State& state)
{
    runLua(state, LuaCountingProgram);
}
BENCHMARK(Lua51CountingLoop)->Unit(benchmark::kMillisecond);

void Avm1ArrayPush(benchmark::State& state)
{
    runAvm1(state, avm1PushProgram(), PushRecordsPerIteration, Pushes);
}
BENCHMARK(Avm1ArrayPush)->Unit(benchmark::kMillisecond);

void Lua51TableInsert(benchmark::State& state)
{
    runLua(state, LuaPushProgram, Pushes);
}
BENCHMARK(Lua51TableInsert)->Unit(benchmark::kMillisecond);

} // namespace
