#pragma once

#include <string>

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
