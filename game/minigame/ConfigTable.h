#pragma once

#include <string>
#include <vector>

#include "engine/core/vector3d.h"
#include "game/objects/GameObject.h"

struct lua_State;

//! One table of a mini-game's script configuration, read key by key from
//! the hub's script state. A required key that is absent or of another type
//! is logged with the mini-game's name, the table and the key, and the table
//! is marked refused; optional keys answer their default.
class ConfigTable
{
public:
    //! The table at the dotted path.
    ConfigTable(const char* game, const std::string& path);
    //! The table held by the field of the table at the path; the field's
    //! name is taken whole, dots included.
    ConfigTable(const char* game, const std::string& path, const std::string& field);
    ~ConfigTable();
    ConfigTable(const ConfigTable&) = delete;
    ConfigTable& operator=(const ConfigTable&) = delete;

    //! Whether the table is there.
    bool exists() const { return !m_Handle.empty(); }
    //! The same, refused when it is not.
    bool require();
    //! Nothing was refused.
    bool ok() const { return !m_Refused; }
    const std::string& path() const { return m_Path; }

    //! Absent: null (refused when required).
    const char* text(const char* key, bool required);
    //! Absent: the fallback (refused when required).
    float number(const char* key, bool required, float fallback = 0.f);
    //! A boolean; the fallback when absent or of another type.
    bool flag(const char* key, bool fallback = false);
    //! A table of the numbers "x", "y" and "z"; false, out kept, when it or
    //! one of them is absent (refused when required).
    bool point(const char* key, viz::core::vector3df& out, bool required);
    //! The numbers of a list, appended in order; false when the list is
    //! absent or holds another value (refused when required).
    bool numbers(const char* key, std::vector<float>& out, bool required);
    //! The texts of a list, in order; empty when absent.
    std::vector<std::string> texts(const char* key);

    //! The loaded scene object the key names; empty when it is absent
    //! (refused when required) or names none (refused).
    GameObjectHandle loadedObject(const char* key, bool required);
    //! A copy of the loaded scene object the key (required) names, made in
    //! the world; the object itself is hidden. Empty, refused, without one.
    GameObjectHandle cloneOf(const char* key);
    //! The part of the object the key names; empty when it is absent
    //! (refused when required) or names none (refused).
    GameObjectHandle part(const GameObjectHandle& object, const char* key, bool required);

    //! Whether the object's timeline has the clip; refused on the key, which
    //! named the object, when it has not.
    bool needClip(const GameObjectHandle& object, const char* key, const char* clip);

    //! Logs "<game>: <table>.<key> <what>" and marks the table refused.
    void refuse(const char* key, const char* what);

private:
    //! A handle of the subtable under the key, released by the caller;
    //! empty when there is none. Owned when the handle was made by this read.
    std::string subtable(const char* key, bool& owned);
    void open(const std::string& parent, const std::string& field);
    //! Cleans a handle made here; one held before stays for its holder.
    void release(const std::string& handle, bool owned);

    lua_State* L;
    std::string m_Game;
    std::string m_Path;
    std::string m_Handle;
    bool m_Owned = false;
    bool m_Refused = false;
};
