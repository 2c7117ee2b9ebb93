// 100,000 reads of a number three tables deep by its dotted path through
// luna, beside the same reads as lua_getfield chains.
#include <benchmark/benchmark.h>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "game/lua/luna.h"

namespace
{

// Reads in one benchmark iteration; multiplied into the items processed, so the reported rate
// counts single reads.
const int Reads = 100000;

// Builds a fresh state for each benchmark run; the caller owns it and must hand it to lunaClose.
lua_State* makeState()
{
    lua_State* L = lunaCreate(nullptr);
    lunaLoads(L, "Creator = {DeepFry = {time = 42.5, heat = 3}, Other = {}}");
    return L;
}

void BM_LunaGet(benchmark::State& state)
{
    lua_State* L = makeState();
    float sum = 0;
    for (auto _ : state) {
        for (int i = 0; i < Reads; ++i) {
            float value = 0;
            lunaGet(L, "Creator.DeepFry.time", LUA_TNUMBER, &value);
            sum += value;
        }
    }
    // Keeps the sum observable, so the compiler cannot drop the additions as dead code.
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * Reads);
    lunaClose(L);
}
BENCHMARK(BM_LunaGet)->Unit(benchmark::kMillisecond);

void BM_LuaGetfieldChain(benchmark::State& state)
{
    lua_State* L = makeState();
    float sum = 0;
    for (auto _ : state) {
        for (int i = 0; i < Reads; ++i) {
            // Each call pushes one value, so index -1 is the table just fetched: Creator, then
            // DeepFry, then 42.5 on top.
            lua_getfield(L, LUA_GLOBALSINDEX, "Creator");
            lua_getfield(L, -1, "DeepFry");
            lua_getfield(L, -1, "time");
            sum += static_cast<float>(lua_tonumber(L, -1));
            // Drops both tables and the number; otherwise the stack would grow by three slots per
            // read and overflow.
            lua_pop(L, 3);
        }
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * Reads);
    lunaClose(L);
}
BENCHMARK(BM_LuaGetfieldChain)->Unit(benchmark::kMillisecond);

} // namespace
