#pragma once

// The sandbox the script fuzz targets run content in: luna's state with a
// memory limit, an instruction budget and a processor time limit that end
// endless loops, and a bound on the backtracking of one pattern call.
extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include <cstdint>
#include <cstdlib>
#include <cstring>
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

// A pattern call runs inside one instruction, where neither budget reaches:
// a call whose worst case tries more than this many matches of single items
// fails before it starts.
const uint64_t PatternBudget = 100000000;

inline uint64_t saturatingProduct(uint64_t a, uint64_t b)
{
    return b != 0 && a > UINT64_MAX / b ? UINT64_MAX : a * b;
}

//! The most single-item matches a pattern can try on a subject of the
//! length: at each start position (only the first when anchored), every
//! '*', '+' or '-' item may take any length and backtrack through all of
//! them, a '?' item two ways, and a balance (%b) or back-reference (%1)
//! item reads up to the whole subject.
inline uint64_t patternCost(size_t subject, const char* pattern, size_t length, bool anchors)
{
    const uint64_t lengths = uint64_t(subject) + 1;
    size_t i = 0;
    uint64_t cost = lengths;
    if (anchors && length > 0 && pattern[0] == '^') {
        cost = 1;
        i = 1;
    }
    while (i < length) {
        const char c = pattern[i];
        if (c == '(' || c == ')') {
            ++i;
            continue;
        }
        if (c == '%' && i + 1 < length &&
            (pattern[i + 1] == 'b' || (pattern[i + 1] >= '0' && pattern[i + 1] <= '9'))) {
            cost = saturatingProduct(cost, lengths);
            i += pattern[i + 1] == 'b' ? 4 : 2;
            continue;
        }
        if (c == '%' && i + 1 < length && pattern[i + 1] == 'f') {
            i += 2;
            continue; // its set follows as an item of its own, never quantified
        }
        if (c == '%') {
            i += 2;
        } else if (c == '[') {
            // A ']' right after "[" or "[^" belongs to the set.
            ++i;
            if (i < length && pattern[i] == '^')
                ++i;
            if (i < length)
                i += pattern[i] == '%' ? 2 : 1;
            while (i < length && pattern[i] != ']')
                i += pattern[i] == '%' ? 2 : 1;
            ++i;
        } else {
            ++i;
        }
        if (i < length && (pattern[i] == '*' || pattern[i] == '+' || pattern[i] == '-')) {
            cost = saturatingProduct(cost, lengths);
            ++i;
        } else if (i < length && pattern[i] == '?') {
            cost = saturatingProduct(cost, 2);
            ++i;
        }
    }
    return cost;
}

//! The string library's pattern function, whose address upvalue 1 holds in
//! a userdata (a script's debug library finds nothing there it can call), called only
//! when its worst case is within the budget; upvalue 2 is 1 for find (whose
//! fourth argument may ask for a plain search) and 2 for gmatch (where '^'
//! anchors nothing).
inline int guardedPattern(lua_State* L)
{
    const int kind = static_cast<int>(lua_tointeger(L, lua_upvalueindex(2)));
    size_t subject = 0;
    size_t length = 0;
    const char* pattern = nullptr;
    if (lua_isstring(L, 1) && lua_isstring(L, 2) && !(kind == 1 && lua_toboolean(L, 4))) {
        lua_tolstring(L, 1, &subject);
        pattern = lua_tolstring(L, 2, &length);
    }
    if (pattern && patternCost(subject, pattern, length, kind != 2) > PatternBudget)
        return luaL_error(L, "pattern too costly for a subject of %d bytes", int(subject));
    lua_CFunction original = nullptr;
    std::memcpy(&original, lua_touserdata(L, lua_upvalueindex(1)), sizeof(original));
    lua_pushcfunction(L, original);
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

//! Guards the pattern functions of the string table on top of the stack.
inline void guardPatterns(lua_State* L)
{
    const struct
    {
        const char* Name;
        int Kind;
    } functions[] = {{"find", 1}, {"match", 0}, {"gmatch", 2}, {"gfind", 2}, {"gsub", 0}};
    for (const auto& f : functions) {
        lua_getfield(L, -1, f.Name);
        const lua_CFunction original = lua_tocfunction(L, -1);
        lua_pop(L, 1);
        if (!original || original == guardedPattern)
            continue;
        std::memcpy(lua_newuserdata(L, sizeof(original)), &original, sizeof(original));
        lua_pushinteger(L, f.Kind);
        lua_pushcclosure(L, guardedPattern, 2);
        lua_setfield(L, -2, f.Name);
    }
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
    // Strings' methods come from their metatable's __index, the string
    // library's table, which is also the global "string".
    lua_pushliteral(L, "");
    if (lua_getmetatable(L, -1)) {
        lua_getfield(L, -1, "__index");
        if (lua_istable(L, -1))
            guardPatterns(L);
        lua_pop(L, 2);
    }
    lua_pop(L, 1);
    lua_getglobal(L, "string");
    if (lua_istable(L, -1))
        guardPatterns(L);
    lua_pop(L, 1);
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
