#pragma once

// The sandbox the script fuzz targets run content in: luna's state with a
// memory limit, and an instruction budget and a processor time limit that
// end endless loops.
extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include <cstdlib>
#include <ctime>

#include "game/core/GameLog.h"
#include "game/lua/luna.h"

namespace fuzz
{

const long LuaMemoryLimit = 64 << 20;
inline long LuaMemoryUsed = 0;

inline void* limitedAlloc(void*, void* block, size_t oldSize, size_t newSize)
{
    if (newSize == 0) {
        LuaMemoryUsed -= static_cast<long>(oldSize);
        std::free(block);
        return nullptr;
    }
    if (block)
        LuaMemoryUsed -= static_cast<long>(oldSize);
    if (LuaMemoryUsed + static_cast<long>(newSize) > LuaMemoryLimit) {
        if (block)
            LuaMemoryUsed += static_cast<long>(oldSize);
        return nullptr;
    }
    void* grown = std::realloc(block, newSize);
    LuaMemoryUsed += static_cast<long>(grown ? newSize : (block ? oldSize : 0));
    return grown;
}

// The hook runs every 100 instructions; budgets are given in thousands.
const int HookEvery = 100;
// One instruction can copy or compare megabytes (a concatenation of long
// strings), so a script also ends after this much processor time since its
// budget was refilled.
const std::clock_t ProcessorLimit = 2 * CLOCKS_PER_SEC;
inline std::clock_t Deadline = 0;

inline void countInstructions(lua_State* L, lua_Debug*)
{
    lua_getfield(L, LUA_REGISTRYINDEX, "fuzz.budget");
    const int left = static_cast<int>(lua_tointeger(L, -1)) - 1;
    lua_pop(L, 1);
    lua_pushinteger(L, left);
    lua_setfield(L, LUA_REGISTRYINDEX, "fuzz.budget");
    if (left <= 0)
        luaL_error(L, "instruction limit");
    if (std::clock() > Deadline)
        luaL_error(L, "processor time limit");
}

//! A full instruction budget again, in thousands of instructions, and the
//! processor time limit from now.
inline void refillBudget(lua_State* L, int budget = 20000)
{
    lua_pushinteger(L, budget * (1000 / HookEvery));
    lua_setfield(L, LUA_REGISTRYINDEX, "fuzz.budget");
    Deadline = std::clock() + ProcessorLimit;
}

//! Puts a state made elsewhere (the hub's) under the memory limit and a
//! budget in thousands of instructions.
inline void limitState(lua_State* L, int budget = 20000)
{
    // The state already holds memory, which its frees will take off the count.
    LuaMemoryUsed =
        static_cast<long>(lua_gc(L, LUA_GCCOUNT, 0)) * 1024 + lua_gc(L, LUA_GCCOUNTB, 0);
    lua_setallocf(L, limitedAlloc, nullptr);
    refillBudget(L, budget);
    lua_sethook(L, countInstructions, LUA_MASKCOUNT, HookEvery);
}

//! A new sandboxed state with a budget in thousands of instructions, the
//! game log silenced; null when none can be made.
inline lua_State* openSandbox(int budget = 20000)
{
    static bool quiet = false;
    if (!quiet) {
        setGameLogSink([](const char*, void*) {}, nullptr);
        quiet = true;
    }
    lua_State* L = lunaCreate(nullptr);
    if (!L)
        return nullptr;
    limitState(L, budget);
    lunaSetModulePath(L, "/nonexistent");
    return L;
}

} // namespace fuzz
