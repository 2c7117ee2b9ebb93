// A loop of 1,000,000 iterations of simple actions (a member read and
// written, a native method called, a register incremented, compared and
// branched on) run by the version-1 interpreter, beside the same loop in
// Lua 5.1 run through its C API in this program.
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
#include "tests/support/ActionBuilder.h"
#include "tests/support/ScriptRunner.h"

namespace
{

const int Iterations = 1000000;
// Records run by one iteration of the loop below.
const int RecordsPerIteration = 12;

std::vector<uint8_t> item(uint8_t type, std::vector<uint8_t> payload)
{
    payload.insert(payload.begin(), type);
    return payload;
}
std::vector<uint8_t> reg(uint8_t r)
{
    return item(4, {r});
}
//! An entry of the constant pool, where compilers keep every name.
std::vector<uint8_t> name(uint8_t index)
{
    return item(8, {index});
}
std::vector<uint8_t> num(int32_t v)
{
    const uint32_t u = static_cast<uint32_t>(v);
    return item(7, {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8),
                    static_cast<uint8_t>(u >> 16), static_cast<uint8_t>(u >> 24)});
}
std::vector<uint8_t> items(std::initializer_list<std::vector<uint8_t>> list)
{
    std::vector<uint8_t> out;
    for (const auto& i : list)
        out.insert(out.end(), i.begin(), i.end());
    return out;
}

//! function loop() with registers: r1 = i, r2 = obj, r3 = Math.
std::vector<uint8_t> avm1Program()
{
    test::ActionBuilder body;
    body.constantPool({"x", "Math", "abs"});
    body.pushRaw(items({num(0)})).storeRegister(1).op(0x17);
    body.pushRaw(items({name(0), num(0), num(1)})).op(0x43).storeRegister(2).op(0x17);
    body.pushRaw(items({name(1)})).op(0x1C).storeRegister(3).op(0x17);
    body.label("top");
    // obj.x = obj.x + 1
    body.pushRaw(items({reg(2), name(0), reg(2), name(0)})).op(0x4E).op(0x50).op(0x4F);
    // Math.abs(i)
    body.pushRaw(items({reg(1), num(1), reg(3), name(2)})).op(0x52).op(0x17);
    // if (++i < Iterations) goto top
    body.pushRaw(items({reg(1)})).op(0x50).storeRegister(1);
    body.pushRaw(items({num(Iterations)})).op(0x48).branchIf("top");
    body.pushRaw(items({reg(2), name(0)})).op(0x4E).op(0x3E);

    test::ActionBuilder program;
    program.defineFunction2("loop", 4, 0, {}, body);
    program.pushRaw(items({num(0)})).pushString("loop").op(0x3D);
    program.end();
    return program.bytes();
}

//! The counting loop alone: a register incremented, compared and branched on.
std::vector<uint8_t> avm1CountingProgram()
{
    test::ActionBuilder body;
    body.pushRaw(items({num(0)})).storeRegister(1).op(0x17);
    body.label("top").pushRaw(items({reg(1)})).op(0x50).storeRegister(1);
    body.pushRaw(items({num(Iterations)})).op(0x48).branchIf("top");
    body.pushRaw(items({reg(1)})).op(0x3E);
    test::ActionBuilder program;
    program.defineFunction2("loop", 2, 0, {}, body);
    program.pushRaw(items({num(0)})).pushString("loop").op(0x3D);
    program.end();
    return program.bytes();
}
const int CountingRecordsPerIteration = 6;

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

void runAvm1(benchmark::State& state, const std::vector<uint8_t>& code, int records)
{
    test::ScriptRunner runner;
    swfplayer::action_buffer buffer;
    buffer.append(code.data(), static_cast<int>(code.size()));
    for (auto _ : state) {
        runner.env().set_stack_size(0);
        buffer.execute(&runner.env());
        if (runner.env().top(0).to_number() != Iterations)
            std::abort();
    }
    state.counters["records/s"] =
        benchmark::Counter(static_cast<double>(records) * Iterations * state.iterations(),
                           benchmark::Counter::kIsRate);
}

void runLua(benchmark::State& state, const char* program)
{
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    if (luaL_loadstring(L, program) != 0)
        std::abort();
    const int chunk = luaL_ref(L, LUA_REGISTRYINDEX);
    for (auto _ : state) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, chunk);
        if (lua_pcall(L, 0, 1, 0) != 0 || lua_tonumber(L, -1) != Iterations)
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

} // namespace
