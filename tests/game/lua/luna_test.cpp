/*
 * Exercises the luna functions through which C++ works with a Lua state: reading and setting
 * values by dotted path, calling functions, iterating over tables, binding member functions and
 * loading code. Each test gets a fresh state, prepares it with script text through `run`, and
 * often lets a script assert what the C++ side has changed. Failures are checked by the return
 * value and by the message in lunaGetError. Many tests compare lua_gettop before and after,
 * because failing calls too must leave the stack balanced.
 */
#include "game/lua/luna.h"

#include <gtest/gtest.h>

extern "C" {
#include <lua.h>
}

#include <cstring>
#include <string>

#include "game/core/Application.h"
#include "tests/support/GameTest.h"

namespace
{

class LunaTest : public test::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        L = lunaCreate(nullptr);
        ASSERT_NE(L, nullptr);
    }
    void TearDown() override
    {
        lunaClose(L);
        GameTest::TearDown();
    }

    // ASSERT_TRUE returns only from this helper, so a test goes on after a script that failed,
    // with the failure recorded.
    void run(const char* script) { ASSERT_TRUE(lunaLoads(L, script)) << lunaGetError(); }
    std::string error() const { return lunaGetError(); }

    lua_State* L = nullptr;
};

class Counter
{
public:
    // Takes its argument from stack slot 1 and returns how many results it pushed, as a Lua C
    // function does.
    int add(lua_State* L)
    {
        Total += static_cast<int>(lua_tonumber(L, 1));
        lua_pushnumber(L, Total);
        return 1;
    }
    int Total = 0;
};

} // namespace

TEST_F(LunaTest, ReadingAMissingPathMakesItsTablesAndFailsOnNil)
{
    // The 7 shows that a failed read leaves the caller's variable alone.
    float value = 7;
    // Not a pure read: the missing tables on the way, A and A.B, are created even though the call
    // fails.
    EXPECT_FALSE(lunaGet(L, "A.B.c", LUA_TNUMBER, &value));
    EXPECT_EQ(error(), "Luna: A number value expected, but nil found!");
    EXPECT_EQ(value, 7);
    run("assert(type(A) == 'table' and type(A.B) == 'table')");
}

TEST_F(LunaTest, ANonTableComponentFailsAndLeavesTheStackBalanced)
{
    run("A = 3");
    const int top = lua_gettop(L);
    float value = 0;
    // Here A exists but is a number. It isn't replaced by a table, so the path can't be followed.
    EXPECT_FALSE(lunaGet(L, "A.b", LUA_TNUMBER, &value));
    EXPECT_EQ(error(), "Luna: A containts non-table value");
    EXPECT_EQ(lua_gettop(L), top);
    EXPECT_FALSE(lunaGeti(L, "A.x", 1, LUA_TNUMBER, &value));
    EXPECT_EQ(error(), "Luna: A.x contains non-table value in field A.");
    EXPECT_EQ(lua_gettop(L), top);
}

TEST_F(LunaTest, ValuesConvertByTheRequestedType)
{
    // 16777217 is 2^24 + 1, the first whole number a float can't hold, so it is read back as
    // 16777216.
    run("T = {n = 2.5, s = '12', b = true, big = 16777217, t = {x = 1}, word = 'hi'}");
    float number = 0;
    EXPECT_TRUE(lunaGet(L, "T.n", LUA_TNUMBER, &number));
    EXPECT_EQ(number, 2.5f);
    EXPECT_TRUE(lunaGet(L, "T.s", LUA_TNUMBER, &number));
    EXPECT_EQ(number, 12.0f);
    EXPECT_TRUE(lunaGet(L, "T.big", LUA_TNUMBER, &number));
    EXPECT_EQ(number, 16777216.0f);
    // Booleans are written as one unsigned char, which starts at 9 so that the write can be seen.
    unsigned char flag = 9;
    EXPECT_TRUE(lunaGet(L, "T.b", LUA_TBOOLEAN, &flag));
    EXPECT_EQ(flag, 1);
    // Strings and numbers convert into each other, but a number is not accepted as a boolean.
    EXPECT_FALSE(lunaGet(L, "T.n", LUA_TBOOLEAN, &flag));
    EXPECT_EQ(error().substr(0, 25), "Luna: Unexcepted type in ");
    const char* text = nullptr;
    EXPECT_TRUE(lunaGet(L, "T.n", LUA_TSTRING, &text));
    EXPECT_STREQ(text, "2.5");
    EXPECT_FALSE(lunaGet(L, "T.word", LUA_TNUMBER, &number));
    EXPECT_FALSE(lunaGet(L, "T.n", LUA_TFUNCTION, &text));

    // A table can't be copied out, so the caller gets a string handle, which then serves in place
    // of a path.
    const char* handle = nullptr;
    ASSERT_TRUE(lunaGet(L, "T.t", LUA_TTABLE, &handle));
    EXPECT_EQ(std::string(handle).substr(0, 5), "_tbl_");
    EXPECT_TRUE(lunaGetField(L, handle, "x", LUA_TNUMBER, &number));
    EXPECT_EQ(number, 1.0f);
}

TEST_F(LunaTest, ATableHasItsHandleFromItsReadUntilTheHandleIsCleaned)
{
    run("T = {t = {x = 1}, ['a.b'] = {}, n = 3}");
    const int top = lua_gettop(L);
    // Asking doesn't create a handle; only reading the table as LUA_TTABLE does.
    EXPECT_FALSE(lunaHasHandle(L, "T.t"));
    const char* handle = nullptr;
    ASSERT_TRUE(lunaGet(L, "T.t", LUA_TTABLE, &handle));
    EXPECT_TRUE(lunaHasHandle(L, "T.t"));
    EXPECT_TRUE(lunaHasHandle(L, "T", "t"));
    // Reading T.t went through T, but only the table that was asked for gets a handle.
    EXPECT_FALSE(lunaHasHandle(L, "T"));
    // The form with a separate field takes the name literally, so a key with a dot in it can be
    // reached. In a path the dot would split it.
    ASSERT_TRUE(lunaGetField(L, "T", "a.b", LUA_TTABLE, &handle));
    EXPECT_TRUE(lunaHasHandle(L, "T", "a.b"));
    lunaClean(L, handle);
    EXPECT_FALSE(lunaHasHandle(L, "T", "a.b"));
    // No table, no path: no handle, and the stack as it was.
    EXPECT_FALSE(lunaHasHandle(L, "T.n"));
    EXPECT_FALSE(lunaHasHandle(L, "T.n.x"));
    EXPECT_FALSE(lunaHasHandle(L, nullptr));
    EXPECT_FALSE(lunaHasHandle(L, "T.n", "x"));
    EXPECT_EQ(lua_gettop(L), top);
}

TEST_F(LunaTest, GetvReadsOnlyValuesOfExactlyTheType)
{
    run("Five = {1, 2, 3, 4, 5}; Mixed = {'12'}; Names = {'a', 'b'}");
    const int top = lua_gettop(L);
    // Five slots for a request of three: slot 3 must keep its 0, which shows that the count limits
    // the read and not the table's length.
    float numbers[5] = {0, 0, 0, 0, -1};
    EXPECT_TRUE(lunaGetv(L, "Five", 3, LUA_TNUMBER, numbers));
    EXPECT_EQ(numbers[0] + numbers[1] + numbers[2], 6.0f);
    EXPECT_EQ(numbers[3], 0.0f);
    EXPECT_EQ(lua_gettop(L), top);
    // lunaGet would turn '12' into a number; lunaGetv refuses it, as the type has to match
    // exactly.
    EXPECT_FALSE(lunaGetv(L, "Mixed", 1, LUA_TNUMBER, numbers));
    EXPECT_EQ(lua_gettop(L), top);
    // Pointers take pointer-sized slots.
    const char* names[2] = {nullptr, nullptr};
    EXPECT_TRUE(lunaGetv(L, "Names", 2, LUA_TSTRING, names));
    EXPECT_STREQ(names[0], "a");
    EXPECT_STREQ(names[1], "b");
    EXPECT_FALSE(lunaGetv(L, "Five", 1, LUA_TTABLE, names));
    EXPECT_EQ(error(), "Luna: Unexcepted type in lunaGetv! Only LUA_TNUMBER, LUA_TBOOLEAN, "
                       "LUA_TSTRING, LUA_TUSERDATA and LUA_TLIGHTUSERDATA are acceptable.");
    run("Num = 4");
    // Num is a number, so the path leads nowhere, yet the answer is true, unlike lunaGet's for
    // such a path.
    EXPECT_TRUE(lunaGetv(L, "Num.x", 1, LUA_TNUMBER, numbers));
    EXPECT_EQ(lua_gettop(L), top);
}

TEST_F(LunaTest, SetWritesEveryAcceptedTypeAndMakesTables)
{
    float number = 4.5f;
    unsigned char yes = 1;
    EXPECT_TRUE(lunaSet(L, "Game.Speed", LUA_TNUMBER, &number));
    EXPECT_TRUE(lunaSet(L, "Game.On", LUA_TBOOLEAN, &yes));
    // A string is passed as the pointer itself, while numbers and booleans are passed by the
    // address of a variable.
    EXPECT_TRUE(lunaSet(L, "Game.Name", LUA_TSTRING, const_cast<char*>("Pie")));
    // For a table, null makes a new empty one; a name, as in the next call, stores a reference to
    // the existing table, which is why Other.Alias == Game holds.
    EXPECT_TRUE(lunaSet(L, "Game.List", LUA_TTABLE, nullptr));
    EXPECT_TRUE(lunaSet(L, "Other.Alias", LUA_TTABLE, const_cast<char*>("Game")));
    run("assert(Game.Speed == 4.5 and Game.On == true and Game.Name == 'Pie')");
    run("assert(type(Game.List) == 'table' and Other.Alias == Game)");
    run("Bad = 1");
    // A source table that can't be found still answers true. The only signs are the error message
    // and a target that stays nil.
    EXPECT_TRUE(lunaSet(L, "Other.Missing", LUA_TTABLE, const_cast<char*>("Bad.x")));
    EXPECT_EQ(error(), "Luna: Cannot find table Bad.x");
    run("assert(Other.Missing == nil)");
    EXPECT_FALSE(lunaSet(L, "Game.F", LUA_TFUNCTION, nullptr));
    EXPECT_TRUE(lunaClean(L, "Game.Name"));
    run("assert(Game.Name == nil)");
}

TEST_F(LunaTest, CallsStoreTheirResultsUnderTheirName)
{
    // The first result is 3 only if Game itself arrives as self; with anything else the expression
    // would be false.
    run("Game = {}; function Game:update(a, b) return self == Game and a + 1, b .. '!' end");
    lunaParam params[3];
    params[0].type = LUA_TNUMBER;
    params[0].value.number = 2;
    params[1].type = LUA_TSTRING;
    params[1].value.string = "go";
    // A type of -1 ends the parameter list; there is no separate count.
    params[2].type = -1;
    const char* key = nullptr;
    // Returns the number of results. They are stored in a global table whose name, built from the
    // called names, comes back in `key`.
    EXPECT_EQ(lunaCallmfv(L, "Game", "update", params, &key), 2);
    EXPECT_STREQ(key, "_Game_update_result_ch");
    run("assert(_Game_update_result_ch[1] == 3 and _Game_update_result_ch[2] == 'go!')");

    run("Creator = {DeepFry = function(t) return t.x end}");
    run("Arg = {x = 'fried'}");
    params[0].type = LUA_TTABLE;
    // A table argument is passed by its name and looked up in the state.
    params[0].value.string = "Arg";
    params[1].type = -1;
    EXPECT_EQ(lunaCallv(L, "Creator.DeepFry", params, &key), 1);
    EXPECT_STREQ(key, "_Creator_DeepFry_result_ch");
    // In a path the 1 is the string "1", not the number under which the result is stored, so
    // lunaGeti has to be used.
    EXPECT_STREQ(lunaGetString(L, "_Creator_DeepFry_result_ch.1"), nullptr);
    const char* fried = nullptr;
    EXPECT_TRUE(lunaGeti(L, key, 1, LUA_TSTRING, &fried));
    EXPECT_STREQ(fried, "fried");
    // With no key pointer the results aren't kept, and the count is 0 although the function
    // returned a value.
    EXPECT_EQ(lunaCallv(L, "Creator.DeepFry", params, nullptr), 0);
}

TEST_F(LunaTest, CallFailuresAnswerMinusOneWithTheMessage)
{
    run("function Boom() error('kitchen on fire') end; NotAFunction = 'x'");
    const int top = lua_gettop(L);
    EXPECT_EQ(lunaCallv(L, "Boom", nullptr, nullptr), -1);
    EXPECT_NE(error().find("kitchen on fire"), std::string::npos);
    EXPECT_EQ(error().substr(0, 6), "Luna: ");
    // Starts non-null to show that a failed call clears it, so no caller goes on with an old key.
    const char* key = "untouched";
    EXPECT_EQ(lunaCallv(L, "NotAFunction", nullptr, &key), -1);
    EXPECT_EQ(key, nullptr);
    EXPECT_EQ(error(), "Luna: Attempt to call a string value. NotAFunction");
    EXPECT_EQ(lunaCallmfv(L, "NotAFunction", "go", nullptr, nullptr), -1);
    EXPECT_EQ(error(), "Luna: No such function NotAFunction:go");
    // Empty was never defined. It is reported with a message of its own, unlike the string
    // NotAFunction above.
    EXPECT_EQ(lunaCallmfv(L, "Empty", "go", nullptr, &key), -1);
    EXPECT_EQ(error(), "Luna: Empty.go is not function.");
    EXPECT_EQ(lua_gettop(L), top);
}

TEST_F(LunaTest, OverlongPathsAndResultKeysFailWithAMessage)
{
    // One character more than the 511 that are accepted.
    const std::string path(512, 'p');
    float number = 0;
    EXPECT_FALSE(lunaGet(L, path.c_str(), LUA_TNUMBER, &number));
    EXPECT_NE(error().find("name longer than 511 characters"), std::string::npos);
    EXPECT_FALSE(lunaSet(L, path.c_str(), LUA_TNUMBER, &number));
    // The result key adds an underscore in front and "_result_ch" behind: 1 + 120 + 10 makes 131,
    // over the limit of 127.
    const std::string name(120, 'f');
    run(("function " + name + "() return 1 end").c_str());
    const char* key = nullptr;
    EXPECT_EQ(lunaCallv(L, name.c_str(), nullptr, &key), -1);
    EXPECT_NE(error().find("result key longer than 127"), std::string::npos);
    // The same function runs when no key is asked for, since the limit concerns only the key.
    EXPECT_EQ(lunaCallv(L, name.c_str(), nullptr, nullptr), 0);
}

TEST_F(LunaTest, IterationVisitsEveryPairAndStringifiesNumberKeysSafely)
{
    run("List = {10, 20, 30}");
    const int top = lua_gettop(L);
    float sum = 0;
    int pairs = 0;
    ASSERT_TRUE(lunaIterate(L, "List"));
    while (lunaItNext(L)) {
        const char* key = nullptr;
        float value = 0;
        // The keys are numbers. Lua's own lua_tostring would change such a key in place and
        // confuse lua_next, so the string has to come from a copy for the loop to go on.
        ASSERT_TRUE(lunaItKey(L, LUA_TSTRING, &key));
        ASSERT_TRUE(lunaItValue(L, LUA_TNUMBER, &value));
        // Derived from the value, 20 giving "2", so the check doesn't depend on the order of the
        // visit.
        EXPECT_EQ(std::string(key), std::to_string(static_cast<int>(value) / 10));
        sum += value;
        ++pairs;
    }
    lunaIterateEnd(L);
    EXPECT_EQ(pairs, 3);
    EXPECT_EQ(sum, 60);
    EXPECT_EQ(lua_gettop(L), top);

    run("Num = 1");
    EXPECT_FALSE(lunaIterate(L, "Num.x"));
    EXPECT_EQ(error(), "Luna: Num.x contains non-table value in field Num.");
    // After a failed lunaIterate the usual loop still works: lunaItNext ends it at once, and
    // lunaIterateEnd leaves the stack as it was.
    EXPECT_FALSE(lunaItNext(L));
    lunaIterateEnd(L);
    EXPECT_EQ(lua_gettop(L), top);
}

TEST_F(LunaTest, MemberFunctionsAreBoundAsScriptFunctions)
{
    // The bound function works on this local object, so scripts may call it only while the test
    // body runs.
    Counter counter;
    const int top = lua_gettop(L);
    ASSERT_TRUE(lunaSetmf(L, "Application", "add", &counter, &Counter::add));
    EXPECT_EQ(lua_gettop(L), top);
    run("assert(Application.add(2) == 2 and Application.add(5) == 7)");
    EXPECT_EQ(counter.Total, 7);
    // The last name has to be a single field; a dotted one is refused and not split.
    EXPECT_FALSE(lunaSetmf(L, "Application", "a.b", &counter, &Counter::add));
    EXPECT_EQ(error(), "Luna: Application.a.b constains non-table value in , or a.b is not a "
                       "field name.");
    EXPECT_EQ(lua_gettop(L), top);
}

TEST_F(LunaTest, StringRingsAndArraysReadThroughTheHub)
{
    run("Cfg = {title = 'Cook', list = {'a', 3, 'c'}, nums = {1.5, 'x', 2}}");
    EXPECT_STREQ(lunaGetString(L, "Cfg.title"), "Cook");
    EXPECT_STREQ(lunaGetString(L, "Cfg", "title"), "Cook");
    EXPECT_EQ(lunaGetString(L, "Cfg.absent"), nullptr);
    // lunaGetArray takes no state and reads from the Application's, so this has to be set first.
    Application::GetInstance()->m_Script = L;
    viz::core::array<float> numbers;
    lunaGetArray(numbers, "Cfg.nums", LUA_TNUMBER);
    ASSERT_EQ(numbers.size(), 3u);
    EXPECT_EQ(numbers[0], 1.5f);
    EXPECT_EQ(numbers[1], 1.5f); // 'x' does not convert: the last good value
    EXPECT_EQ(numbers[2], 2.0f);
    viz::core::array<char*> texts;
    lunaGetArray(texts, "Cfg.list", LUA_TSTRING);
    ASSERT_EQ(texts.size(), 3u);
    // The number in the list is converted to text, and all three elements keep their places.
    EXPECT_STREQ(texts[1], "3");
    // Cleared before TearDown closes L, or the Application would keep a pointer to a closed state.
    Application::GetInstance()->m_Script = nullptr;
}

TEST_F(LunaTest, ScriptsSeeOnlyTheSandbox)
{
    // The libraries that reach files, processes and the interpreter's insides are absent, while
    // string, table and math work.
    run("assert(io == nil and os == nil and debug == nil)");
    run("assert(dofile == nil and loadfile == nil and package.loadlib == nil)");
    run("assert(string.format('%d', 3) == '3' and table.concat({1, 2}) == '12')");
    run("assert(math.floor(2.5) == 2)");
    // Compiled chunks are refused in every door.
    run("local f = function() return 1 end; "
        "assert(loadstring(string.dump(f)) == nil); "
        "assert(load(function() return nil end) ~= nil)");
    // Lua's signature at the start of the text marks a precompiled chunk, and lunaLoads turns it
    // down with its own message.
    EXPECT_FALSE(lunaLoads(L, "\x1bLua\x51"));
    EXPECT_EQ(error(), "Luna: compiled chunks are not accepted");
}

TEST_F(LunaTest, RequireLoadsTextModulesFromTheModulePathsOnly)
{
    writeFile(AppDir + "modules/Recipes.L", "return {name = 'pie'}");
    writeFile(AppDir + "extra/tca/init.L", "Tca = true");
    // The length is given because the text ends in a zero byte, which a plain C string would drop.
    writeFile(AppDir + "modules/Compiled.L", std::string("\x1bLua\x51\x00", 6));
    // Really exists, so the failed requires below aren't just a missing file.
    writeFile(Dir + "/Outside.L", "Escaped = true");
    ASSERT_TRUE(lunaSetModulePath(L, (AppDir + "modules").c_str()));
    ASSERT_TRUE(lunaAddModulePath(L, (AppDir + "extra").c_str()));
    run("assert(package.path:find('/modules/?.L;', 1, true) and "
        "package.path:find('/extra/?/init.L', 1, true))");
    EXPECT_TRUE(lunaRequire(L, "Recipes"));
    // There is no tca.L; the module is found through the second pattern, ?/init.L.
    EXPECT_TRUE(lunaRequire(L, "tca"));
    run("assert(Tca == true)");
    EXPECT_FALSE(lunaRequire(L, "Compiled"));
    EXPECT_NE(error().find("compiled chunks are not accepted"), std::string::npos);
    EXPECT_FALSE(lunaRequire(L, "..Outside"));
    // A script may not widen the path for itself.
    run(("package.path = '" + Dir + "/?.L'").c_str());
    // The script's path now names the folder that holds Outside.L, yet the module isn't found:
    // only the paths set from C++ count.
    EXPECT_FALSE(lunaRequire(L, "Outside"));
    run("assert(Escaped == nil)");
}

TEST_F(LunaTest, LoadRunsFilesAndReportsTheirErrors)
{
    writeFile(AppDir + "config.L", "function SetPlatform(p) Platform = p end");
    writeFile(AppDir + "broken.L", "this is not lua");
    EXPECT_TRUE(lunaLoad(L, (AppDir + "config.L").c_str()));
    lunaParam params[2];
    params[0].type = LUA_TSTRING;
    params[0].value.string = "IPHONE";
    params[1].type = -1;
    EXPECT_EQ(lunaCallv(L, "SetPlatform", params, nullptr), 0);
    EXPECT_STREQ(lunaGetString(L, "Platform"), "IPHONE");
    const int top = lua_gettop(L);
    EXPECT_FALSE(lunaLoad(L, (AppDir + "broken.L").c_str()));
    // The message names the file, so a syntax error can be traced to its script.
    EXPECT_NE(error().find("broken.L"), std::string::npos);
    EXPECT_EQ(lua_gettop(L), top);
    EXPECT_FALSE(lunaLoad(L, (AppDir + "absent.L").c_str()));
    // Given a path, lunaCreate compiles the file and leaves it on the stack as a function without
    // having run it.
    lua_State* compiled = lunaCreate((AppDir + "config.L").c_str());
    ASSERT_NE(compiled, nullptr);
    EXPECT_EQ(lua_type(compiled, -1), LUA_TFUNCTION);
    lunaClose(compiled);
}
