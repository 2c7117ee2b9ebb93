#pragma once

#include <new>

#include "engine/core/vizArray.h"

struct lua_State;

// luna: the layer through which the game reads script data and calls
// script functions. Every global, table field and function is named by a
// dotted path from the globals ("Creator.DeepFry"); values cross as a Lua
// type code and a pointer to the caller's storage:
//
//   code            read into the storage        given to lunaSet
//   0 nil           nothing                      nothing
//   1 boolean       one byte, 0 or 1             pointer to one byte
//   2 light udata   the pointer                  the pointer itself
//   3 number        a 32-bit float               pointer to a 32-bit float
//   4 string        pointer to the state's text  pointer to a text
//   5 table         name of a global now holding pointer to a table's path,
//                   the table ("_tbl_%p")        or null for a new table
//   7 userdata      its address                  not accepted
//
// Nothing raises: failures answer false, 0 or -1 and leave a message that
// lunaGetError returns. Paths hold fewer than 512 characters.

//! One argument of a script call; a list ends with type -1.
struct lunaParam
{
    int type;
    union
    {
        bool boolean;
        float number;
        const char* string; // a text, or a table's dotted path (null: a new table)
        void* pointer;
    } value;
};

//! Opens a state for content scripts: the base, string, table and math
//! libraries and require, which loads text modules from the module paths
//! only (no C modules, no compiled chunks, no file access besides). With a
//! file name, the file is compiled and its chunk left on the stack. Null
//! when the state cannot be made.
lua_State* lunaCreate(const char* file);
void lunaClose(lua_State* L);
//! Module path "<dir>/?.L;<dir>/?/init.L".
bool lunaSetModulePath(lua_State* L, const char* directory);
//! Appends "<dir>/?.L;<dir>/?/init.L" to the module path.
bool lunaAddModulePath(lua_State* L, const char* directory);
//! Loads and runs a script file (or text); the chunk's results stay on the stack.
bool lunaLoad(lua_State* L, const char* file);
bool lunaLoads(lua_State* L, const char* text);
bool lunaRequire(lua_State* L, const char* module);
//! "Luna: " and the last failure's message.
const char* lunaGetError();

bool lunaGet(lua_State* L, const char* name, int type, void* out);
//! The field (taken whole, dots included) of the table at the path.
bool lunaGetField(lua_State* L, const char* table, const char* field, int type, void* out);
//! Whether the table at the path (the field of the table at the path, taken
//! whole, when a field is given) already has its handle: one read as a table
//! and not cleaned since, which another reader may still hold.
bool lunaHasHandle(lua_State* L, const char* path, const char* field = nullptr);
//! The element at the integer index of the table at the path (raw access).
bool lunaGeti(lua_State* L, const char* table, int index, int type, void* out);
//! Up to count values of exactly that type, in traversal order, into
//! consecutive storage: bytes for booleans, floats for numbers, pointers
//! for texts and userdata.
bool lunaGetv(lua_State* L, const char* table, unsigned int count, int type, void* out);
//! A text by path, or a text field of a table; null when absent. Each form
//! keeps its answers in a ring of eight slots of its own.
const char* lunaGetString(lua_State* L, const char* name);
const char* lunaGetString(lua_State* L, const char* table, const char* field);
//! Appends every value of the table at the path, read as the type, to the
//! array (with the hub's state); a value that does not convert appends the
//! last one that did.
template <typename T> void lunaGetArray(viz::core::array<T>& out, const char* table, int type);
template <> void lunaGetArray<char*>(viz::core::array<char*>& out, const char* table, int type);
template <> void lunaGetArray<float>(viz::core::array<float>& out, const char* table, int type);

bool lunaSet(lua_State* L, const char* name, int type, void* value);
bool lunaClean(lua_State* L, const char* name);

//! Calls the function at the path with the arguments (null: none). With a
//! result key (a const char**), the results go to the global table
//! "_<name>_result_ch" (dots as "_"), whose name the key receives, and
//! their count is answered; otherwise they are dropped and 0 answered.
//! -1 on failure.
int lunaCallv(lua_State* L, const char* name, const lunaParam* params, void* resultKey);
//! The same for table:method(...), results under "_<table>_<method>_result_ch".
int lunaCallmfv(lua_State* L, const char* table, const char* method, const lunaParam* params,
                void* resultKey);

//! Iteration: lunaIterate pushes the table and two nils; lunaItNext drops
//! the value and moves to the next pair, false at the end; lunaItKey and
//! lunaItValue read the current pair; lunaIterateEnd removes the table once
//! lunaItNext has answered false (a loop left early first pops two).
bool lunaIterate(lua_State* L, const char* table);
bool lunaItNext(lua_State* L);
bool lunaItKey(lua_State* L, int type, void* out);
bool lunaItValue(lua_State* L, int type, void* out);
void lunaIterateEnd(lua_State* L);

namespace _luna_internal
{

//! A member function bound as a script function: a userdata holding the
//! dispatch entry, the object and the member.
struct LunaMFBase
{
    virtual int call(lua_State* L) = 0;
};

template <class T> struct LunaMF : LunaMFBase
{
    typedef int (T::*Member)(lua_State*);
    LunaMF(T* object, Member member) : m_Object(object), m_Member(member) {}
    int call(lua_State* L) override { return (m_Object->*m_Member)(L); }

    T* m_Object;
    Member m_Member;
};

//! Allocates userdata of the size on the stack top.
void* _lunaNewUserdata(lua_State* L, unsigned size);
//! Stores the LunaMF userdata on the stack top, wrapped as a script
//! function, under the field of the table at the path; pops it in every case.
bool _lunaSetmf(lua_State* L, const char* table, const char* field);

} // namespace _luna_internal

//! Binds object->member as the script function table.field.
template <class T>
bool lunaSetmf(lua_State* L, const char* table, const char* field, T* object,
               int (T::*member)(lua_State*))
{
    void* memory = _luna_internal::_lunaNewUserdata(L, sizeof(_luna_internal::LunaMF<T>));
    if (!memory)
        return false;
    new (memory) _luna_internal::LunaMF<T>(object, member);
    return _luna_internal::_lunaSetmf(L, table, field);
}
