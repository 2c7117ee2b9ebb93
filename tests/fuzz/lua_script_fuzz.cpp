// Runs the input as a content script in the sandbox, within an instruction
// and a memory limit, then reads what it left through luna.
#include "tests/fuzz/FuzzTarget.h"

#include <string>

#include "tests/fuzz/LuaSandbox.h"

namespace
{

// Each path is asked for as four types whatever the script stored there, so missing and mistyped
// values are met as well as good ones. The locals only receive results and are not checked.
void readBack(lua_State* L)
{
    float number = 0;
    const char* text = nullptr;
    unsigned char flag = 0;
    const char* paths[] = {"A", "A.B", "A.B.c", "Game.Name", "Levels", "x.y.z", "_G"};
    for (const char* path : paths) {
        lunaGet(L, path, LUA_TNUMBER, &number);
        lunaGet(L, path, LUA_TSTRING, &text);
        lunaGet(L, path, LUA_TBOOLEAN, &flag);
        lunaGet(L, path, LUA_TTABLE, &text);
        lunaGeti(L, path, 1, LUA_TSTRING, &text);
        float values[8];
        lunaGetv(L, path, 8, LUA_TNUMBER, values);
        const char* names[8];
        lunaGetv(L, path, 8, LUA_TSTRING, names);
        if (lunaIterate(L, path)) {
            int pairs = 0;
            // Reads at most 64 pairs, since the script decides how big the table is. With 65 or
            // more, the 65th is fetched, the test fails and the counter ends at 65, so its key and
            // value must be popped below. A table of exactly 64 ends with the counter at 64 and
            // nothing to pop.
            while (lunaItNext(L) && pairs++ < 64) {
                lunaItKey(L, LUA_TSTRING, &text);
                lunaItValue(L, LUA_TNUMBER, &number);
            }
            if (pairs > 64)
                lua_pop(L, 2);
        } else {
            lunaItNext(L);
        }
        lunaIterateEnd(L);
    }
    lunaParam params[3];
    params[0].type = LUA_TNUMBER;
    params[0].value.number = 1;
    params[1].type = LUA_TTABLE;
    params[1].value.string = nullptr;
    // No count is passed to the calls below, so this type of -1 marks the end of the list.
    params[2].type = -1;
    const char* key = nullptr;
    lunaCallv(L, "f", params, &key);
    lunaCallmfv(L, "Game", "update", params, &key);
    lunaRequire(L, "module");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The raw input has no terminator, and the copy gives c_str() one. A zero byte inside the
    // input ends the script there.
    const std::string text(reinterpret_cast<const char*>(data), size);
    lua_State* L = fuzz::openSandbox();
    if (!L)
        return 0;
    lunaLoads(L, text.c_str());
    // Drops whatever the script returned or left as an error, so the reads start from an empty
    // stack.
    lua_settop(L, 0);
    // A script such as the endless loop among the seeds spends its whole allowance, and the reads
    // need one of their own.
    fuzz::refillBudget(L);
    readBack(L);
    lunaClose(L);
    return 0;
}

std::vector<std::vector<uint8_t>> fuzzSeeds()
{
    const char* scripts[] = {
        "A = {B = {c = 3}}; Game = {Name = 'pie'}",
        "Levels = {{Name = 'Level_1', Locked = false}, {Name = 'Level_2'}}",
        "function f(n, t) return n + 1, t end; Game = {}; function Game:update(a) return a end",
        "while true do end",
        "local t = {} setmetatable(_G, {__index = function() error('x') end}) A = 1",
        "x = {y = setmetatable({}, {__newindex = function() error('no') end})}",
        "s = string.rep('x', 1000) for i = 1, 10 do s = s .. s end",
        "A = {1, 2, '3', true, {}} B = A",
        "return loadstring(string.dump(function() end))",
        // One call that would backtrack for ages, and one that runs.
        "A = string.find(string.rep('a', 5000), string.rep('a-', 30) .. 'b')",
        "A = {('k = v'):match('^(%w+)%s*=%s*(%w+)$')}",
    };
    std::vector<std::vector<uint8_t>> seeds;
    for (const char* s : scripts)
        seeds.emplace_back(s, s + std::char_traits<char>::length(s));
    return seeds;
}
