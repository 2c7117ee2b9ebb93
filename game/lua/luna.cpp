/*
 * Wraps a Lua 5.1 state so that C++ code can load scripts, read and write values by dotted path,
 * call functions and walk tables. Paths are resolved from the globals with raw access, and tables
 * missing on the way are created even by a read. Values travel through untyped storage whose
 * layout follows the Lua type asked for. Tables and call results are handed out as names of
 * globals, which keep them alive. Failures leave their text in one shared message buffer. Most
 * entry points note the stack height first and restore it before returning, so new code must keep
 * pushes and pops balanced.
 */
#include "game/lua/luna.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "game/core/Application.h"
#include "game/core/ContentPath.h"
#include "game/core/GameLog.h"

// One buffer serves all states. Its first six bytes stay fixed, and a new message replaces only
// what follows them.
char lunaErrorMessageBuffer[1024] = "Luna: ";

namespace
{

const size_t PrefixLength = 6; // "Luna: "
const size_t MaxName = 512;
// Counts the terminator, so a key has at most 127 characters.
const size_t MaxResultKey = 128;
// Module files beyond this are not content.
const long MaxModuleSize = 16 * 1024 * 1024;

const char UnexpectedGet[] = "Unexcepted type in lunaGet*! Only LUA_TNUMBER, LUA_TBOOLEAN, "
                             "LUA_TSTRING, LUA_TUSERDATA and LUA_TLIGHTUSERDATA are acceptable.";
const char UnexpectedGetv[] = "Unexcepted type in lunaGetv! Only LUA_TNUMBER, LUA_TBOOLEAN, "
                              "LUA_TSTRING, LUA_TUSERDATA and LUA_TLIGHTUSERDATA are acceptable.";

// Registry keys of luna's own state.
const char ModulePathKey[] = "luna.modulepath";
// The registry table under this key holds the last slot used at index 0 and the texts at 1 to 16.
const char AnchorKey[] = "luna.anchor";
const int AnchorSlots = 16;

void setError(const char* format, ...) __attribute__((format(printf, 1, 2)));
void setError(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // Writing starts behind the prefix. vsnprintf cuts the text to the 1018 bytes left, terminator
    // included, so long script errors lose their end.
    std::vsnprintf(lunaErrorMessageBuffer + PrefixLength,
                   sizeof(lunaErrorMessageBuffer) - PrefixLength, format, args);
    va_end(args);
}

void setErrorFromStack(lua_State* L)
{
    // The error object stays on the stack; each caller removes it. lua_tostring gives null for
    // tables and other objects that are neither strings nor numbers.
    const char* text = lua_tostring(L, -1);
    setError("%s", text ? text : "(error object is not a string)");
}

bool checkName(const char* name)
{
    if (!name) {
        setError("no name given");
        return false;
    }
    // A passing name has at most 511 characters. resolve relies on this when it copies part of the
    // name into a buffer of MaxName bytes.
    if (std::strlen(name) >= MaxName) {
        setError("name longer than %u characters: %.40s...", static_cast<unsigned>(MaxName - 1),
                 name);
        return false;
    }
    return true;
}

//! Pushes the table at the dotted path below the table at idx, making every
//! missing table on the way; raw access only, so no script metamethod runs
//! unprotected. On a non-table component pushes nothing and answers it.
const char* findTable(lua_State* L, int idx, const char* path, size_t length)
{
    // One table is kept on the stack at a time. For "a.b.c" the globals are pushed, then replaced
    // by a, a by b and b by c, so exactly one value more remains at the end.
    lua_pushvalue(L, idx);
    const char* part = path;
    const char* end = path + length;
    for (;;) {
        const char* dot = static_cast<const char*>(std::memchr(part, '.', end - part));
        const char* stop = dot ? dot : end;
        lua_pushlstring(L, part, stop - part);
        lua_rawget(L, -2);
        if (lua_isnil(L, -1)) {
            lua_pop(L, 1);
            // The new table is stored in its parent and also stays on top for the next round. The
            // size hint is 1 when another component will be stored in it.
            lua_createtable(L, 0, dot ? 1 : 0);
            lua_pushlstring(L, part, stop - part);
            lua_pushvalue(L, -2);
            lua_rawset(L, -4);
        } else if (!lua_istable(L, -1)) {
            // Both the offending value and its parent go, which leaves the stack as it was on
            // entry. The answer points into the caller's path, at the part that is not a table.
            lua_pop(L, 2);
            return part;
        }
        // Drops the parent and keeps the child, which is the parent of the next component.
        lua_remove(L, -2);
        if (!dot)
            return nullptr;
        part = dot + 1;
    }
}

//! The key lookup: pushes the table that holds the path's last part and
//! answers where that part begins; null (nothing pushed, message set) when
//! a component is not a table.
const char* resolve(lua_State* L, const char* name, char* buffer)
{
    if (!checkName(name))
        return nullptr;
    // Only the part before the last dot is walked: "ui.menu.title" pushes the table ui.menu and
    // answers "title". A name without a dot belongs to the globals themselves.
    const char* dot = std::strrchr(name, '.');
    if (!dot) {
        lua_pushvalue(L, LUA_GLOBALSINDEX);
        return name;
    }
    const size_t length = static_cast<size_t>(dot - name);
    const char* bad = findTable(L, LUA_GLOBALSINDEX, name, length);
    if (bad) {
        // The copy runs from the offending part to the end of the walked prefix: if b is a number
        // in "a.b.c.d", the message names "b.c".
        const size_t badLength = static_cast<size_t>(name + length - bad);
        std::memcpy(buffer, bad, badLength);
        buffer[badLength] = 0;
        setError("%s containts non-table value", buffer);
        return nullptr;
    }
    return dot + 1;
}

//! Pushes the table at the whole path; on failure answers the offending part.
bool pushTable(lua_State* L, const char* path, std::string* bad)
{
    if (!checkName(path))
        return false;
    const char* part = findTable(L, LUA_GLOBALSINDEX, path, std::strlen(path));
    if (part) {
        if (bad) {
            // Only the first component of the rest is reported, so "b.c" becomes "b". When
            // checkName refuses the path, the string stays untouched and its message is already
            // set.
            const char* dot = std::strchr(part, '.');
            *bad = dot ? std::string(part, dot) : std::string(part);
        }
        return false;
    }
    return true;
}

//! Turns the number at idx into a text kept alive by luna's anchor ring
//! (a number read as text is no value the state otherwise keeps).
const char* anchoredText(lua_State* L, int idx)
{
    // lua_tostring changes a number into a string in place, so it works on a copy and the original
    // keeps its type. That matters for a key in use by lua_next.
    lua_pushvalue(L, idx);
    const char* text = lua_tostring(L, -1);
    lua_getfield(L, LUA_REGISTRYINDEX, AnchorKey);
    lua_rawgeti(L, -1, 0);
    // Slots run from 1 to 16: a missing counter reads as 0 and gives slot 1, and after 16 comes 16
    // % 16 + 1 = 1. A text therefore stays anchored until sixteen later conversions have passed.
    const int slot = (static_cast<int>(lua_tointeger(L, -1)) % AnchorSlots) + 1;
    lua_pop(L, 1);
    lua_pushinteger(L, slot);
    lua_rawseti(L, -2, 0);
    lua_pushvalue(L, -2);
    lua_rawseti(L, -2, slot);
    lua_pop(L, 2);
    return text;
}

//! The name of the global through which the table at idx is handed out.
void handleName(lua_State* L, int idx, char (&name)[64])
{
    // The name holds the table's address. It is unique while the table lives, and the global made
    // by tableHandle keeps the table alive.
    std::snprintf(name, sizeof(name), "_tbl_%p", lua_topointer(L, idx));
}

//! Makes the table at idx reachable as the global "_tbl_%p"; answers that name.
const char* tableHandle(lua_State* L, int idx)
{
    char name[64];
    handleName(L, idx, name);
    lua_pushvalue(L, idx);
    lua_pushstring(L, name);
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_GLOBALSINDEX);
    lua_pop(L, 1);
    // The key now held by the globals is the same interned text.
    lua_pushstring(L, name);
    const char* handle = lua_tostring(L, -1);
    lua_pop(L, 1);
    return handle;
}

//! Reads the value at idx as the type into the storage.
bool convert(lua_State* L, int idx, int type, void* out)
{
    // Turns an index from the top into an absolute one: with five values on the stack, -1 becomes
    // 5. Pseudo-indices are negative as well and must not be passed.
    if (idx < 0)
        idx = lua_gettop(L) + idx + 1;
    const int actual = lua_type(L, idx);
    // lua_typename is asked only for real Lua types; a nil met with another type number falls
    // through to the general message.
    const bool known = type >= LUA_TNIL && type <= LUA_TTHREAD;
    if (actual == LUA_TNIL && known) {
        setError("A %s value expected, but nil found!", lua_typename(L, type));
        return false;
    }
    switch (type) {
    case LUA_TBOOLEAN:
        if (actual != LUA_TBOOLEAN)
            break;
        *static_cast<unsigned char*>(out) = lua_toboolean(L, idx) ? 1 : 0;
        return true;
    case LUA_TLIGHTUSERDATA:
        if (actual != LUA_TLIGHTUSERDATA)
            break;
        *static_cast<void**>(out) = lua_touserdata(L, idx);
        return true;
    // lua_isnumber also accepts text such as "12". The storage is a float, so large whole numbers
    // are rounded: 16777217 arrives as 16777216.
    case LUA_TNUMBER:
        if (!lua_isnumber(L, idx))
            break;
        *static_cast<float*>(out) = static_cast<float>(lua_tonumber(L, idx));
        return true;
    // A string's own pointer is handed out and lasts only while Lua still holds that string;
    // numbers go through the anchor ring.
    case LUA_TSTRING:
        if (actual == LUA_TSTRING)
            *static_cast<const char**>(out) = lua_tostring(L, idx);
        else if (actual == LUA_TNUMBER)
            *static_cast<const char**>(out) = anchoredText(L, idx);
        else
            break;
        return true;
    case LUA_TTABLE:
        if (actual != LUA_TTABLE)
            break;
        *static_cast<const char**>(out) = tableHandle(L, idx);
        return true;
    // Both kinds of userdata are accepted here, whereas LUA_TLIGHTUSERDATA takes only the light
    // one.
    case LUA_TUSERDATA:
        if (actual != LUA_TUSERDATA && actual != LUA_TLIGHTUSERDATA)
            break;
        *static_cast<void**>(out) = lua_touserdata(L, idx);
        return true;
    default:
        break;
    }
    setError("%s", UnexpectedGet);
    return false;
}

//! Compiles a chunk of script text. Compiled chunks are refused
//! everywhere: Lua 5.1 does not check them.
int loadText(lua_State* L, const char* text, size_t size, const char* chunkName)
{
    // Lua 5.1 recognises a compiled chunk by this first byte, so looking at it is enough. The
    // message is pushed as luaL_loadbuffer would push its own, and callers treat both failures
    // alike.
    if (size > 0 && text[0] == LUA_SIGNATURE[0]) {
        lua_pushliteral(L, "compiled chunks are not accepted");
        return LUA_ERRSYNTAX;
    }
    return luaL_loadbuffer(L, text, size, chunkName);
}

//! Reads a whole script file; false with the message left on the stack.
int loadTextFile(lua_State* L, const char* file)
{
    // Answers 0 with the compiled chunk pushed, otherwise an error code with one message pushed,
    // so callers compare with 0.
    FILE* in = std::fopen(file, "rb");
    if (!in) {
        lua_pushfstring(L, "cannot open %s", file);
        return LUA_ERRFILE;
    }
    std::string text;
    char chunk[4096];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof(chunk), in)) > 0) {
        text.append(chunk, got);
        // Stops as soon as the limit is passed, so at most one chunk of 4096 bytes is held beyond
        // it. A file of exactly 16 MiB is still accepted.
        if (static_cast<long>(text.size()) > MaxModuleSize)
            break;
    }
    const bool failed = std::ferror(in) != 0;
    std::fclose(in);
    if (failed || static_cast<long>(text.size()) > MaxModuleSize) {
        lua_pushfstring(L, "cannot read %s", file);
        return LUA_ERRFILE;
    }
    // The leading "@" tells Lua that the chunk name is a file name, which it then shows in error
    // messages.
    const std::string chunkName = std::string("@") + file;
    return loadText(L, text.data(), text.size(), chunkName.c_str());
}

// The sandbox's loadstring and load: text only.
int safeLoadstring(lua_State* L)
{
    size_t size = 0;
    const char* text = luaL_checklstring(L, 1, &size);
    const char* chunkName = luaL_optstring(L, 2, text);
    if (loadText(L, text, size, chunkName) == 0)
        return 1;
    // Follows Lua's convention for a failed load: the nil is moved below the message, so the
    // script receives nil and then the text.
    lua_pushnil(L);
    lua_insert(L, -2);
    return 2;
}

int safeLoad(lua_State* L)
{
    luaL_checktype(L, 1, LUA_TFUNCTION);
    const char* chunkName = luaL_optstring(L, 2, "=(load)");
    // The buffer may keep pieces on the stack, so the reader is fetched by its absolute index and
    // each round must leave just the one value that luaL_addvalue takes.
    luaL_Buffer buffer;
    luaL_buffinit(L, &buffer);
    size_t total = 0;
    for (;;) {
        lua_pushvalue(L, 1);
        lua_call(L, 0, 1);
        if (lua_isnil(L, -1)) {
            lua_pop(L, 1);
            break;
        }
        if (!lua_isstring(L, -1))
            return luaL_error(L, "reader function must return a string");
        size_t size = 0;
        lua_tolstring(L, -1, &size);
        // An empty piece ends the text just as nil does, which is how Lua's own load reads its
        // pieces.
        if (size == 0) {
            lua_pop(L, 1);
            break;
        }
        total += size;
        if (static_cast<long>(total) > MaxModuleSize)
            return luaL_error(L, "chunk too large");
        luaL_addvalue(&buffer);
    }
    luaL_pushresult(&buffer);
    // Rebuilds the frame as if loadstring had been called: the joined text becomes argument 1 and
    // the chunk name argument 2.
    lua_replace(L, 1);
    lua_settop(L, 1);
    lua_pushstring(L, chunkName);
    return safeLoadstring(L);
}

//! Finds and loads a module for the searcher below: 1 with the chunk
//! pushed, 0 with the list of files tried pushed, -1 with the error pushed.
int searchModule(lua_State* L, const char* name)
{
    // The dots of a module name become folders, so "ui.menu" is looked up as "ui/menu".
    std::string file(name);
    for (char& c : file) {
        if (c == '.')
            c = '/';
    }
    if (!isSafeContentPath(file.c_str())) {
        lua_pushfstring(L, "\n\tmodule name '%s' refused", name);
        return 0;
    }
    lua_getfield(L, LUA_REGISTRYINDEX, ModulePathKey);
    const std::string path = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
    lua_pop(L, 1);
    std::string tried;
    size_t start = 0;
    // Visits the templates between semicolons and skips empty ones. For the last one end is set to
    // the path's length, so start moves beyond it and the loop stops.
    while (start <= path.size()) {
        size_t end = path.find(';', start);
        if (end == std::string::npos)
            end = path.size();
        std::string candidate = path.substr(start, end - start);
        start = end + 1;
        if (candidate.empty())
            continue;
        // The search goes on behind the inserted text, so a "?" within the module name itself is
        // not replaced again.
        for (size_t at = candidate.find('?'); at != std::string::npos;
             at = candidate.find('?', at + file.size()))
            candidate.replace(at, 1, file);
        // Opening the file first separates a missing file from a broken one. A missing file lets
        // the search go on, while one that fails to load ends it with an error, so a later
        // template cannot hide the mistake.
        if (FILE* probe = std::fopen(candidate.c_str(), "rb")) {
            std::fclose(probe);
            if (loadTextFile(L, candidate.c_str()) != 0) {
                lua_pushfstring(L, "error loading module '%s' from file '%s':\n\t%s", name,
                                candidate.c_str(), lua_tostring(L, -1));
                return -1;
            }
            return 1;
        }
        tried += "\n\tno file '" + candidate + "'";
    }
    lua_pushstring(L, tried.c_str());
    return 0;
}

//! The searcher of require: "?" of each template of luna's module path
//! (never the script-visible package.path) replaced by the module name.
//! Errors are raised here, where no C++ object would be skipped.
int moduleSearcher(lua_State* L)
{
    const char* name = luaL_checkstring(L, 1);
    // By now searchModule has returned and its strings are destroyed, so the jump made by
    // lua_error skips no destructor. Otherwise the one result is a chunk, which require runs, or a
    // text, which it adds to its own message.
    if (searchModule(L, name) < 0)
        return lua_error(L);
    return 1;
}

void openLibrary(lua_State* L, lua_CFunction open, const char* name)
{
    // Libraries are opened through a Lua call with their name as argument, as Lua's own opener
    // does. lua_call is unprotected, so this must run inside lua_cpcall.
    lua_pushcfunction(L, open);
    lua_pushstring(L, name);
    lua_call(L, 1, 0);
}

//! Opens the libraries content scripts may use; run under lua_cpcall.
int openSandbox(lua_State* L)
{
    openLibrary(L, luaopen_base, "");
    openLibrary(L, luaopen_string, LUA_STRLIBNAME);
    openLibrary(L, luaopen_table, LUA_TABLIBNAME);
    openLibrary(L, luaopen_math, LUA_MATHLIBNAME);
    openLibrary(L, luaopen_package, LUA_LOADLIBNAME);

    // No file access besides require, and only text chunks.
    lua_pushnil(L);
    lua_setglobal(L, "dofile");
    lua_pushnil(L);
    lua_setglobal(L, "loadfile");
    lua_pushcfunction(L, safeLoadstring);
    lua_setglobal(L, "loadstring");
    lua_pushcfunction(L, safeLoad);
    lua_setglobal(L, "load");

    // require finds preloaded modules and text modules of the module path.
    lua_getglobal(L, LUA_LOADLIBNAME);
    lua_pushnil(L);
    lua_setfield(L, -2, "loadlib");
    lua_pushliteral(L, "");
    lua_setfield(L, -2, "cpath");
    lua_pushliteral(L, "");
    lua_setfield(L, -2, "path");
    lua_getfield(L, -1, "loaders");
    // The replacement list keeps the library's first loader, the one for preloaded modules, and
    // puts moduleSearcher second. The stock loaders for script files and native libraries are left
    // out.
    lua_createtable(L, 2, 0);
    lua_rawgeti(L, -2, 1);
    lua_rawseti(L, -2, 1);
    lua_pushcfunction(L, moduleSearcher);
    lua_rawseti(L, -2, 2);
    lua_setfield(L, -3, "loaders");
    lua_pop(L, 2);

    // anchoredText indexes this table without a check, so it has to exist before a number is read
    // as text.
    lua_newtable(L);
    lua_setfield(L, LUA_REGISTRYINDEX, AnchorKey);
    lua_pushliteral(L, "");
    lua_setfield(L, LUA_REGISTRYINDEX, ModulePathKey);
    return 0;
}

int panic(lua_State* L)
{
    const char* text = lua_tostring(L, -1);
    gameLog("Luna: unprotected error: %s\n", text ? text : "?");
    // After a panic function returns, Lua 5.1 ends the process; this only leaves a trace in the
    // log.
    return 0;
}

bool setModulePath(lua_State* L, const std::string& path)
{
    lua_getglobal(L, LUA_LOADLIBNAME);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        setError("package is not a table");
        return false;
    }
    lua_pushliteral(L, "path");
    lua_pushstring(L, path.c_str());
    // Scripts see the path here, but moduleSearcher reads the registry copy stored below. A script
    // that assigns package.path changes nothing about where modules are found.
    lua_rawset(L, -3);
    lua_pop(L, 1);
    lua_pushstring(L, path.c_str());
    lua_setfield(L, LUA_REGISTRYINDEX, ModulePathKey);
    return true;
}

std::string currentModulePath(lua_State* L)
{
    lua_getfield(L, LUA_REGISTRYINDEX, ModulePathKey);
    const std::string path = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
    lua_pop(L, 1);
    return path;
}

//! Pushes one call argument.
void pushParam(lua_State* L, const lunaParam& param)
{
    // Exactly one value is pushed in each case, nil standing in for what cannot be passed. Pushing
    // none would shift the later arguments.
    switch (param.type) {
    case LUA_TBOOLEAN:
        lua_pushboolean(L, param.value.boolean);
        break;
    case LUA_TNUMBER:
        lua_pushnumber(L, param.value.number);
        break;
    case LUA_TSTRING:
        if (param.value.string)
            lua_pushstring(L, param.value.string);
        else
            lua_pushnil(L);
        break;
    case LUA_TTABLE:
        // A table argument is given as a path. Null means a new empty table, and a path blocked by
        // a non-table value becomes nil.
        if (!param.value.string) {
            lua_newtable(L);
        } else if (!pushTable(L, param.value.string, nullptr)) {
            lua_pushnil(L);
        }
        break;
    case LUA_TLIGHTUSERDATA:
        lua_pushlightuserdata(L, param.value.pointer);
        break;
    default:
        lua_pushnil(L);
        break;
    }
}

//! Calls the function below its arguments; stores or drops the results.
int callAndCollect(lua_State* L, int base, const std::string& keyName, void* resultKey)
{
    // base is the stack height before the function was pushed. With base 3, the function at 4 and
    // arguments at 5 and 6, this gives 6 - 3 - 1 = 2.
    const int arguments = lua_gettop(L) - base - 1;
    if (lua_pcall(L, arguments, LUA_MULTRET, 0) != 0) {
        setErrorFromStack(L);
        lua_settop(L, base);
        return -1;
    }
    const int results = lua_gettop(L) - base;
    // Without a key the results are dropped and the answer is 0, however many values the function
    // returned.
    if (!resultKey) {
        lua_settop(L, base);
        return 0;
    }
    // A call of "ui.open" stores its results under "_ui_open_result_ch". The dots are replaced so
    // that the key is a single global name rather than a path.
    std::string key = "_" + keyName + "_result_ch";
    for (char& c : key) {
        if (c == '.')
            c = '_';
    }
    if (key.size() >= MaxResultKey) {
        setError("result key longer than %u characters: %.40s...",
                 static_cast<unsigned>(MaxResultKey - 1), key.c_str());
        *static_cast<const char**>(resultKey) = nullptr;
        lua_settop(L, base);
        return -1;
    }
    lua_createtable(L, results, 0);
    // Results lie at base + 1 onwards, so result i is copied to index i of the new table.
    for (int i = results; i >= 1; --i) {
        lua_pushvalue(L, base + i);
        lua_rawseti(L, -2, i);
    }
    lua_pushstring(L, key.c_str());
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_GLOBALSINDEX);
    // The pointer outlives the pop because the globals hold the same string as a key. The next
    // call of the same function replaces the table under it, so results must be read before then.
    lua_pushstring(L, key.c_str());
    *static_cast<const char**>(resultKey) = lua_tostring(L, -1);
    lua_settop(L, base);
    return results;
}

int pushParams(lua_State* L, const lunaParam* params)
{
    int count = 0;
    // The list ends at the entry whose type is -1, which each caller must supply; a null list
    // means no arguments.
    for (; params && params->type != -1; ++params, ++count)
        pushParam(L, *params);
    return count;
}

//! table[method], metamethods included; run protected.
int getMethod(lua_State* L)
{
    // Takes the table at 1 and the key on top. An __index function of the script may raise an
    // error here, hence the call through lua_pcall.
    lua_gettable(L, 1);
    return 1;
}

//! The next slot of a ring of answers, cleared.
const char*& nextSlot(const char* (&ring)[8], int& index)
{
    // Moves through the positions 0 to 7 and then starts again. The slot is cleared so that a
    // failed read answers null instead of an older text.
    index = (index + 1) % 8;
    ring[index] = nullptr;
    return ring[index];
}

template <typename T> void getArray(viz::core::array<T>& out, const char* table, int type)
{
    lua_State* L = Application::GetInstance()->m_Script;
    if (!L)
        return;
    const int top = lua_gettop(L);
    T last = T();
    if (lunaIterate(L, table)) {
        while (lunaItNext(L)) {
            T value = T();
            // An element of the wrong type repeats the last good value, so the positions keep
            // matching: 1, true, 3 read as numbers gives 1, 1, 3. Before the first good value it
            // is T().
            if (lunaItValue(L, type, &value))
                last = value;
            out.push_back(last);
        }
    } else {
        // After a failed start one step is still needed: it removes two of the three nils, and
        // lunaIterateEnd takes the third.
        lunaItNext(L);
    }
    lunaIterateEnd(L);
    lua_settop(L, top);
}

} // namespace

// State

lua_State* lunaCreate(const char* file)
{
    lua_State* L = luaL_newstate();
    if (!L) {
        setError("cannot create a state");
        return nullptr;
    }
    lua_atpanic(L, panic);
    // Opening the libraries can raise errors, for instance when memory runs out. lua_cpcall turns
    // them into a result, so the half-built state can be closed here.
    if (lua_cpcall(L, openSandbox, nullptr) != 0) {
        setErrorFromStack(L);
        lua_close(L);
        return nullptr;
    }
    // The file is only compiled, not run, and its chunk stays on the stack. A failure here sets
    // the message but still hands out the state, which the caller closes with lunaClose.
    if (file && loadTextFile(L, file) != 0) {
        setErrorFromStack(L);
        lua_pop(L, 1);
    }
    return L;
}

void lunaClose(lua_State* L)
{
    if (L)
        lua_close(L);
}

bool lunaSetModulePath(lua_State* L, const char* directory)
{
    const std::string dir = directory ? directory : "";
    // The directory "mods" gives "mods/?.L;mods/?/init.L", so a module is either a single file or
    // a folder with an init file. Any earlier path is replaced.
    return setModulePath(L, dir + "/?.L;" + dir + "/?/init.L");
}

bool lunaAddModulePath(lua_State* L, const char* directory)
{
    const std::string dir = directory ? directory : "";
    // The new templates go to the end, so directories added earlier win when both hold a module of
    // the same name.
    return setModulePath(L, currentModulePath(L) + ";" + dir + "/?.L;" + dir + "/?/init.L");
}

bool lunaLoad(lua_State* L, const char* file)
{
    if (!file) {
        setError("no file given");
        return false;
    }
    // Compiling and running each leave one message on failure, so a single pop serves both. On
    // success the chunk's results stay on the stack and are the caller's to remove.
    if (loadTextFile(L, file) != 0 || lua_pcall(L, 0, LUA_MULTRET, 0) != 0) {
        setErrorFromStack(L);
        lua_pop(L, 1);
        return false;
    }
    return true;
}

bool lunaLoads(lua_State* L, const char* text)
{
    if (!text) {
        setError("no text given");
        return false;
    }
    if (loadText(L, text, std::strlen(text), text) != 0 || lua_pcall(L, 0, LUA_MULTRET, 0) != 0) {
        setErrorFromStack(L);
        // A failure empties the whole stack, not just the message, so nothing still needed may lie
        // on it when this is called.
        lua_settop(L, 0);
        return false;
    }
    return true;
}

bool lunaRequire(lua_State* L, const char* module)
{
    // Runs the script-side require as an ordinary global function. Its result is dropped, and
    // modules already loaded are not run again.
    lunaParam params[2];
    params[0].type = LUA_TSTRING;
    params[0].value.string = module;
    params[1].type = -1;
    return lunaCallv(L, "require", params, nullptr) != -1;
}

const char* lunaGetError()
{
    // The text is not cleared by a success, so it tells something only right after a call has
    // failed.
    return lunaErrorMessageBuffer;
}

// Reading

bool lunaGet(lua_State* L, const char* name, int type, void* out)
{
    const int top = lua_gettop(L);
    char buffer[MaxName];
    const char* key = resolve(L, name, buffer);
    if (!key)
        return false;
    // The key is read raw, so a value that only a metatable's __index would supply counts as nil.
    lua_pushstring(L, key);
    lua_rawget(L, -2);
    const bool ok = convert(L, -1, type, out);
    lua_settop(L, top);
    return ok;
}

bool lunaGetField(lua_State* L, const char* table, const char* field, int type, void* out)
{
    const int top = lua_gettop(L);
    if (!pushTable(L, table, nullptr) || !field) {
        lua_settop(L, top);
        return false;
    }
    // The field is one literal key: a dot in it does not lead into a further table, unlike in
    // lunaGet.
    lua_pushstring(L, field);
    lua_rawget(L, -2);
    const bool ok = convert(L, -1, type, out);
    lua_settop(L, top);
    return ok;
}

bool lunaHasHandle(lua_State* L, const char* path, const char* field)
{
    const int top = lua_gettop(L);
    bool found = false;
    // With a field, path names the table that holds it; without one, the last part of path is the
    // field. Both ways leave the holding table and the key on the stack for the lookup below.
    if (field) {
        found = pushTable(L, path, nullptr);
        if (found)
            lua_pushstring(L, field);
    } else {
        char buffer[MaxName];
        const char* key = resolve(L, path, buffer);
        found = key != nullptr;
        if (found)
            lua_pushstring(L, key);
    }
    bool held = false;
    if (found) {
        lua_rawget(L, -2);
        if (lua_istable(L, -1)) {
            char name[64];
            handleName(L, -1, name);
            lua_pushstring(L, name);
            lua_rawget(L, LUA_GLOBALSINDEX);
            // Compares by identity: the handle counts only if the global of that name is this very
            // table.
            held = lua_rawequal(L, -1, -2) != 0;
        }
    }
    lua_settop(L, top);
    return held;
}

bool lunaGeti(lua_State* L, const char* table, int index, int type, void* out)
{
    const int top = lua_gettop(L);
    std::string bad;
    if (!pushTable(L, table, &bad)) {
        // For a null or overlong path checkName has already set its own message, which this test
        // keeps from being overwritten.
        if (table && std::strlen(table) < MaxName)
            setError("%s contains non-table value in field %s.", table, bad.c_str());
        lua_settop(L, top);
        return false;
    }
    lua_rawgeti(L, -1, index);
    const bool ok = convert(L, -1, type, out);
    lua_settop(L, top);
    return ok;
}

bool lunaGetv(lua_State* L, const char* table, unsigned int count, int type, void* out)
{
    // Only values that fit directly into packed storage are read here; tables and functions are
    // turned away before the stack is touched.
    if (type == LUA_TTABLE || type == LUA_TFUNCTION) {
        setError("%s", UnexpectedGetv);
        return false;
    }
    const int top = lua_gettop(L);
    unsigned char* slot = static_cast<unsigned char*>(out);
    bool ok = true;
    lunaIterate(L, table);
    // The count is tested first, so no element beyond it is fetched. A table with fewer elements
    // still answers true and leaves the rest of out untouched.
    for (unsigned int read = 0; read < count && lunaItNext(L); ++read) {
        // No conversion takes place: "3" does not pass as a number. Elements written before the
        // mismatch remain in out.
        if (lua_type(L, -1) != type) {
            ok = false;
            break;
        }
        switch (type) {
        case LUA_TBOOLEAN:
            *slot = lua_toboolean(L, -1) ? 1 : 0;
            slot += 1;
            break;
        case LUA_TNUMBER: {
            const float value = static_cast<float>(lua_tonumber(L, -1));
            // Elements are packed without gaps, one byte for a boolean, a float for a number and a
            // pointer for the rest. Copying by memcpy asks no alignment of out.
            std::memcpy(slot, &value, sizeof(value));
            slot += sizeof(float);
            break;
        }
        case LUA_TSTRING: {
            const char* text = lua_tostring(L, -1);
            std::memcpy(slot, &text, sizeof(text));
            slot += sizeof(text);
            break;
        }
        default: {
            void* pointer = lua_touserdata(L, -1);
            std::memcpy(slot, &pointer, sizeof(pointer));
            slot += sizeof(pointer);
            break;
        }
        }
    }
    // Leaving the loop early keeps a key and a value on the stack, so the old height is restored
    // here instead of through lunaIterateEnd.
    lua_settop(L, top);
    return ok;
}

const char* lunaGetString(lua_State* L, const char* name)
{
    static const char* ring[8];
    static int index = 0;
    const char*& slot = nextSlot(ring, index);
    lunaGet(L, name, LUA_TSTRING, &slot);
    // Null after any failure, because nextSlot cleared the slot. The text belongs to Lua and must
    // be copied if it is needed longer than the script value.
    return slot;
}

const char* lunaGetString(lua_State* L, const char* table, const char* field)
{
    static const char* ring[8];
    static int index = 0;
    const char*& slot = nextSlot(ring, index);
    lunaGetField(L, table, field, LUA_TSTRING, &slot);
    return slot;
}

template <> void lunaGetArray<char*>(viz::core::array<char*>& out, const char* table, int type)
{
    getArray(out, table, type);
}

template <> void lunaGetArray<float>(viz::core::array<float>& out, const char* table, int type)
{
    getArray(out, table, type);
}

// Writing

bool lunaSet(lua_State* L, const char* name, int type, void* value)
{
    // Checked before resolve, so a refused type creates no tables along the path.
    if (type != LUA_TNIL && type != LUA_TBOOLEAN && type != LUA_TLIGHTUSERDATA &&
        type != LUA_TNUMBER && type != LUA_TSTRING && type != LUA_TTABLE) {
        setError("Unexcepted type in lunaSet{i} Only LUA_TNUMBER, LUA_TSTRING, LUA_TBOOLEAN, "
                 "LUA_TLIGHTUSERDATA, LUA_TNIL and LUA_TTABLE are acceptable!");
        return false;
    }
    const int top = lua_gettop(L);
    char buffer[MaxName];
    const char* key = resolve(L, name, buffer);
    if (!key)
        return false;
    lua_pushstring(L, key);
    switch (type) {
    case LUA_TNIL:
        lua_pushnil(L);
        break;
    case LUA_TBOOLEAN:
        // The meaning of value depends on the type: booleans and numbers are read through it,
        // while for light userdata, strings and tables the pointer itself is the datum.
        lua_pushboolean(L, *static_cast<unsigned char*>(value) != 0);
        break;
    case LUA_TLIGHTUSERDATA:
        lua_pushlightuserdata(L, value);
        break;
    case LUA_TNUMBER:
        lua_pushnumber(L, *static_cast<float*>(value));
        break;
    case LUA_TSTRING:
        if (value)
            lua_pushstring(L, static_cast<const char*>(value));
        else
            lua_pushnil(L);
        break;
    case LUA_TTABLE:
        // Null makes a new empty table. Otherwise value is a path, and the name then refers to the
        // same table, not to a copy; a blocked path stores nil.
        if (!value) {
            lua_newtable(L);
        } else if (!pushTable(L, static_cast<const char*>(value), nullptr)) {
            if (std::strlen(static_cast<const char*>(value)) < MaxName)
                setError("Cannot find table %s", static_cast<const char*>(value));
            lua_pushnil(L);
        }
        break;
    }
    // The stack holds the table, the key and the value, so the table is at -3. Storing nil removes
    // the entry.
    lua_rawset(L, -3);
    lua_settop(L, top);
    return true;
}

bool lunaClean(lua_State* L, const char* name)
{
    return lunaSet(L, name, LUA_TNIL, nullptr);
}

namespace _luna_internal
{

namespace
{

int dispatch(lua_State* L)
{
    // The upvalue's block is cast straight to LunaMFBase, so that base has to lie at the very
    // start of the userdata.
    LunaMFBase* bound = static_cast<LunaMFBase*>(lua_touserdata(L, lua_upvalueindex(1)));
    return bound->call(L);
}

} // namespace

void* _lunaNewUserdata(lua_State* L, unsigned size)
{
    return lua_newuserdata(L, size);
}

bool _lunaSetmf(lua_State* L, const char* table, const char* field)
{
    // The bound object is expected on top of the stack. Taking one off the height means that it is
    // consumed on success and on failure alike.
    const int top = lua_gettop(L) - 1;
    std::string bad;
    if (!field || std::strchr(field, '.') || !pushTable(L, table, &bad)) {
        if (table && std::strlen(table) < MaxName)
            setError("%s.%s constains non-table value in %s, or %s is not a field name.", table,
                     field ? field : "", bad.c_str(), field ? field : "");
        lua_settop(L, top);
        return false;
    }
    lua_pushstring(L, field);
    lua_pushvalue(L, top + 1);
    // The closure holds the userdata as its upvalue, which keeps the object from being collected
    // while the function is reachable.
    lua_pushcclosure(L, dispatch, 1);
    lua_rawset(L, -3);
    lua_settop(L, top);
    return true;
}

} // namespace _luna_internal

// Calling

int lunaCallv(lua_State* L, const char* name, const lunaParam* params, void* resultKey)
{
    const int base = lua_gettop(L);
    char buffer[MaxName];
    const char* key = resolve(L, name, buffer);
    if (!key)
        return -1;
    lua_pushstring(L, key);
    lua_rawget(L, -2);
    // Removing the holding table puts the function at base + 1, where callAndCollect expects it.
    lua_remove(L, -2);
    // Only real functions pass; a table that is callable through __call is refused.
    if (!lua_isfunction(L, -1)) {
        setError("Attempt to call a string value. %s", name);
        if (resultKey)
            *static_cast<const char**>(resultKey) = nullptr;
        lua_settop(L, base);
        return -1;
    }
    pushParams(L, params);
    return callAndCollect(L, base, name, resultKey);
}

int lunaCallmfv(lua_State* L, const char* table, const char* method, const lunaParam* params,
                void* resultKey)
{
    const int base = lua_gettop(L);
    if (!method || !pushTable(L, table, nullptr)) {
        if (table && std::strlen(table) < MaxName)
            setError("No such function %s:%s", table, method ? method : "");
        lua_settop(L, base);
        return -1;
    }
    // The method may come from the table's metatable, as in a script's t:m().
    lua_pushcfunction(L, getMethod);
    lua_pushvalue(L, -2);
    lua_pushstring(L, method);
    // The stack holds the table, then getMethod with the table and the name as its two arguments.
    // Afterwards either the method or an error message lies above the table.
    if (lua_pcall(L, 2, 1, 0) != 0 || !lua_isfunction(L, -1)) {
        setError("%s.%s is not function.", table, method);
        if (resultKey)
            *static_cast<const char**>(resultKey) = nullptr;
        lua_settop(L, base);
        return -1;
    }
    lua_insert(L, -2); // function, then the table as first argument
    pushParams(L, params);
    // The table counts as an argument, so one parameter makes two. "ui.menu" and "open" store
    // their results under "_ui_menu_open_result_ch".
    return callAndCollect(L, base, std::string(table) + "_" + method, resultKey);
}

// Iteration

bool lunaIterate(lua_State* L, const char* table)
{
    std::string bad;
    if (!pushTable(L, table, &bad)) {
        if (table && std::strlen(table) < MaxName)
            setError("%s contains non-table value in field %s.", table, bad.c_str());
        // Three nils take the place of the table, the key and the value, so the usual sequence of
        // lunaItNext and lunaIterateEnd removes the same number of values.
        lua_pushnil(L);
        lua_pushnil(L);
        lua_pushnil(L);
        return false;
    }
    // The first nil is the key with which lua_next starts; the second stands for a previous value,
    // which lunaItNext pops before each step.
    lua_pushnil(L);
    lua_pushnil(L);
    return true;
}

bool lunaItNext(lua_State* L)
{
    // Drops the last value and keeps its key for lua_next. The loop body must therefore leave key
    // and value on top as it found them.
    lua_pop(L, 1);
    if (!lua_istable(L, -2)) {
        lua_pop(L, 1);
        return false;
    }
    // At the end lua_next pops the key and pushes nothing, so only the table remains. Calling this
    // again after false would upset the stack.
    return lua_next(L, -2) != 0;
}

bool lunaItKey(lua_State* L, int type, void* out)
{
    // The key must stay as it is for lua_next: a number read as text is
    // converted on a copy.
    if (type == LUA_TSTRING && lua_type(L, -2) == LUA_TNUMBER) {
        *static_cast<const char**>(out) = anchoredText(L, -2);
        return true;
    }
    return convert(L, -2, type, out);
}

bool lunaItValue(lua_State* L, int type, void* out)
{
    return convert(L, -1, type, out);
}

void lunaIterateEnd(lua_State* L)
{
    // Removes the table, or the nil in its place, and so fits only after lunaItNext has answered
    // false. A loop left earlier still has a key and a value above it and must restore the height
    // itself.
    lua_pop(L, 1);
}
