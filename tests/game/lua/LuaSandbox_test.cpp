/*
 * Runs short scripts in a Lua state restricted by fuzz::limitState and checks which pattern calls
 * are refused and which still give their normal result. A script reports through the global R, and
 * the message in lunaGetError tells a refusal from any other failure.
 */
#include "tests/fuzz/LuaSandbox.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/GameTest.h"

namespace
{

class LuaSandboxTest : public test::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        L = lunaCreate(nullptr);
        ASSERT_NE(L, nullptr);
        fuzz::limitState(L);
    }
    void TearDown() override
    {
        lunaClose(L);
        GameTest::TearDown();
    }

    lua_State* L = nullptr;
};

} // namespace

// A pattern call runs inside one instruction, out of the budgets' reach: one
// whose backtracking could outlast a fuzzing unit fails before it starts,
// by any of the string library's roads; the others run as the library runs
// them.
TEST_F(LuaSandboxTest, APatternCallThatCouldBacktrackForAgesFailsBeforeItRuns)
{
    // Cost comes from repeats that can share the text in many ways. In '^a-a-a-b' over 5000
    // letters without a 'b', the three repeats can end in about 20 billion combinations. The rows
    // that must run look alike but are cheap: the plain flag makes the whole pattern literal, a
    // '-' inside brackets is just a member of the set, and %- is an escaped character.
    const struct
    {
        const char* Script;
        const char* Result; // R's text, or null when the call fails
    } cases[] = {
        {"R = string.find(string.rep('a', 5000), string.rep('a-', 30) .. 'b')", nullptr},
        {"R = (string.rep('a', 5000)):find(string.rep('a-', 30) .. 'b')", nullptr},
        {"local s = string.rep('a', 5000) local find = s.find R = find(s, '%a-%a-%a-%a-b')",
         nullptr},
        {"R = string.match(string.rep('a', 5000), string.rep('(a*)', 30) .. 'b')", nullptr},
        {"for w in string.gmatch(string.rep('a', 5000), string.rep('a?', 40) .. 'b') do end",
         nullptr},
        {"for w in string.gfind(string.rep('a', 5000), '^a-a-a-b') do end", nullptr},
        {"R = string.gsub(string.rep('a', 5000), string.rep('a+', 30) .. 'b', '')", nullptr},
        {"R = string.find(string.rep('a', 500), '(a+)%1%1%1b')", nullptr},
        {"R = tostring(string.find(string.rep('a', 5000), string.rep('a-', 30), 1, true))", "nil"},
        {"R = tostring(string.find(string.rep('a', 5000), '[a-]+b'))", "nil"},
        {"R = tostring(string.find(string.rep('a', 5000), '%a%-%+%*%?b'))", "nil"},
        {"R = string.match('  key = value ', '^%s*(%w+)%s*=%s*(%w+)%s*$')", "key"},
        {"R = (string.gsub('a b  c', '%s+', '-'))", "a-b-c"},
        {"local n = 0 for w in ('one two three'):gmatch('%a+') do n = n + 1 end R = n", "3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Script);
        // Clears the result of the case before, which could otherwise pass for this one's.
        lua_pushnil(L);
        lua_setglobal(L, "R");
        // Each case starts with a full budget, so what earlier scripts spent can't make a later
        // one fail.
        fuzz::refillBudget(L);
        const bool ran = lunaLoads(L, c.Script);
        lua_settop(L, 0);
        EXPECT_EQ(ran, c.Result != nullptr) << lunaGetError();
        if (!c.Result) {
            EXPECT_NE(std::string(lunaGetError()).find("pattern too costly"), std::string::npos)
                << lunaGetError();
            continue;
        }
        lua_getglobal(L, "R");
        // lua_tostring also turns a number into text, so the count of words compares as "3".
        const char* result = lua_tostring(L, -1);
        EXPECT_STREQ(result ? result : "(none)", c.Result);
        lua_pop(L, 1);
    }
}
