#pragma once

#include <string>
#include <type_traits>
#include <vector>

#include "game/core/ContentPath.h"
#include "game/core/Paths.h"
#include "game/lua/luna.h"

//! A text of the script state copied out at once; empty when absent.
inline std::string scriptText(lua_State* L, const char* path)
{
    const char* text = lunaGetString(L, path);
    return text ? std::string(text) : std::string();
}

//! A text field of the table at the path; empty when absent.
inline std::string scriptText(lua_State* L, const char* table, const char* field)
{
    const char* text = lunaGetString(L, table, field);
    return text ? std::string(text) : std::string();
}

//! The key of the current pair of an iteration as text; empty when it is neither text nor
//! a number.
inline std::string scriptKey(lua_State* L)
{
    const char* key = nullptr;
    if (!lunaItKey(L, 4, &key) || !key)
        return std::string();
    return key;
}

//! The texts among the values of the table at the path, in iteration order; other values
//! are passed over.
inline std::vector<std::string> scriptTexts(lua_State* L, const char* path)
{
    std::vector<std::string> texts;
    lunaIterate(L, path);
    while (lunaItNext(L)) {
        const char* text = nullptr;
        if (lunaItValue(L, 4, &text) && text)
            texts.push_back(text);
    }
    lunaIterateEnd(L);
    return texts;
}

//! Runs the script file "<name>.L" of the content directory, when the joined path is safe
//! and fits the 256 bytes the game's paths are held in.
inline void loadScriptFile(lua_State* L, const char* directory, const std::string& name)
{
    char path[256];
    const std::string file = name + ".L";
    if (joinContentPath(path, sizeof(path), directory, file.c_str()))
        lunaLoad(L, extractPath(path));
}

//! Walks the table at the path. For each entry whose value is a table, fn(handle) is called
//! with a handle to it, cleaned after the call. fn(key, handle) also gets the entry's key,
//! read before the value, and is called with a null handle for an entry of another value.
template <class Fn> void forEachSubTable(lua_State* L, const char* path, Fn fn)
{
    constexpr bool keyed = std::is_invocable_v<Fn&, const std::string&, const char*>;
    lunaIterate(L, path);
    while (lunaItNext(L)) {
        std::string key;
        if constexpr (keyed)
            key = scriptKey(L);
        const char* value = nullptr;
        if (!lunaItValue(L, 5, &value)) {
            if constexpr (keyed)
                fn(key, static_cast<const char*>(nullptr));
            continue;
        }
        // A copy: the handle's text lives in the state, which the callee may change.
        const std::string handle = value;
        if constexpr (keyed)
            fn(key, handle.c_str());
        else
            fn(handle.c_str());
        lunaClean(L, handle.c_str());
    }
    lunaIterateEnd(L);
}
