/*
 * Reads typed fields from one script table, which it reaches through a text handle. A getter that
 * finds nothing returns null, an empty value or the fallback, and a required one also logs a line
 * and marks the table as refused. A caller can thus read many keys and check once at the end.
 * Handles that a read created are released again, the table's own in the destructor and those of
 * subtables within the getter.
 */
#include "game/minigame/ConfigTable.h"

#include "engine/scene/ISceneNode.h"
#include "engine/scene/ITimelineController.h"
#include "game/career/ScriptText.h"
#include "game/core/Application.h"
#include "game/core/GameLog.h"
#include "game/lua/luna.h"
#include "game/objects/GameObjectManager.h"

namespace
{

// The type codes passed to the script calls, the same numbers as Lua's own type tags.
const int Boolean = 1;
const int Number = 3;
const int Text = 4;
const int Table = 5;

} // namespace

ConfigTable::ConfigTable(const char* game, const std::string& path)
    : L(Application::GetInstance()->m_Script), m_Game(game ? game : ""), m_Path(path)
{
    // Split at the last dot: Game.Config opens the field Config of Game, and a path without a dot
    // opens a global.
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos)
        open(std::string(), path);
    else
        open(path.substr(0, dot), path.substr(dot + 1));
}

ConfigTable::ConfigTable(const char* game, const std::string& path, const std::string& field)
    : L(Application::GetInstance()->m_Script), m_Game(game ? game : ""), m_Path(path + "." + field)
{
    open(path, field);
}

ConfigTable::~ConfigTable()
{
    release(m_Handle, m_Owned);
}

// On failure m_Handle stays empty, which release ignores, so m_Owned may be true without a table.
void ConfigTable::open(const std::string& parent, const std::string& field)
{
    const char* handle = nullptr;
    if (!L)
        return;
    // A recipe's configuration is handed out under the same handle as long
    // as the recipe keeps it: only a handle made here is released here.
    m_Owned = parent.empty() ? !lunaHasHandle(L, field.c_str())
                             : !lunaHasHandle(L, parent.c_str(), field.c_str());
    const bool found = parent.empty()
                           ? lunaGet(L, field.c_str(), Table, &handle)
                           : lunaGetField(L, parent.c_str(), field.c_str(), Table, &handle);
    if (found && handle)
        m_Handle = handle;
}

void ConfigTable::release(const std::string& handle, bool owned)
{
    if (L && owned && !handle.empty())
        lunaClean(L, handle.c_str());
}

// Meant to come first: later reads from a table that does not exist would log a line for each
// required key.
bool ConfigTable::require()
{
    if (!exists())
        refuse(nullptr, "is no table");
    return exists();
}

// A key gives a line such as "Coating: Game.Config.Count makes no piece"; a null key names the
// table itself.
void ConfigTable::refuse(const char* key, const char* what)
{
    gameLog("%s: %s%s%s %s\n", m_Game.c_str(), m_Path.c_str(), key ? "." : "", key ? key : "",
            what);
    m_Refused = true;
}

// Returns the pointer the script call handed out; no copy is kept here.
const char* ConfigTable::text(const char* key, bool required)
{
    const char* value = nullptr;
    if (!exists() || !lunaGetField(L, m_Handle.c_str(), key, Text, &value) || !value) {
        if (required)
            refuse(key, "is no text");
        return nullptr;
    }
    return value;
}

float ConfigTable::number(const char* key, bool required, float fallback)
{
    float value = fallback;
    if (!exists() || !lunaGetField(L, m_Handle.c_str(), key, Number, &value)) {
        if (required)
            refuse(key, "is no number");
        return fallback;
    }
    return value;
}

// A missing flag is not refused; it takes the fallback.
bool ConfigTable::flag(const char* key, bool fallback)
{
    unsigned char value = 0;
    if (!exists() || !lunaGetField(L, m_Handle.c_str(), key, Boolean, &value))
        return fallback;
    return value != 0;
}

// The required argument covers a missing name. A name that is given but matches no object is
// refused even when the key is optional. Without an object manager the result is empty with no
// refusal.
GameObjectHandle ConfigTable::loadedObject(const char* key, bool required)
{
    const char* name = text(key, required);
    GameObjectManager* objects = Application::GetInstance()->m_GameObjects;
    if (!name || !objects)
        return GameObjectHandle();
    GameObjectHandle object = objects->getObject(name);
    if (!object)
        refuse(key, "names no loaded scene object");
    return object;
}

GameObjectHandle ConfigTable::cloneOf(const char* key)
{
    const GameObjectHandle prototype = loadedObject(key, true);
    if (!prototype)
        return GameObjectHandle();
    // The prototype is hidden even if the clone then fails. The manager needs no test here, since
    // loadedObject found an object through it.
    prototype->getRootNode()->setVisible(false);
    GameObjectHandle copy = Application::GetInstance()->m_GameObjects->clone(prototype, nullptr);
    if (!copy)
        refuse(key, "cannot be cloned");
    return copy;
}

// The key is read first, so a missing name is reported even for an empty object. The empty object
// itself is not refused here.
GameObjectHandle ConfigTable::part(const GameObjectHandle& object, const char* key, bool required)
{
    const char* name = text(key, required);
    if (!name || !object)
        return GameObjectHandle();
    GameObjectHandle found = object->getSubObject(name);
    if (!found)
        refuse(key, "names no part of the scene object");
    return found;
}

// An empty object, one without a timeline and one without the clip end in the same refusal.
bool ConfigTable::needClip(const GameObjectHandle& object, const char* key, const char* clip)
{
    viz::scene::ITimelineController* timeline = object ? object->getTimeline() : nullptr;
    if (timeline && timeline->getClipIndex(clip) >= 0)
        return true;
    refuse(key, (std::string("has no clip ") + clip).c_str());
    return false;
}

std::string ConfigTable::subtable(const char* key, bool& owned)
{
    const char* handle = nullptr;
    owned = false;
    if (!exists())
        return std::string();
    // Asked before the read, which may create the handle and would make the answer useless. The
    // caller passes both results to release.
    owned = !lunaHasHandle(L, m_Handle.c_str(), key);
    if (!lunaGetField(L, m_Handle.c_str(), key, Table, &handle) || !handle)
        return std::string();
    return handle;
}

bool ConfigTable::point(const char* key, viz::core::vector3df& out, bool required)
{
    bool owned = false;
    const std::string handle = subtable(key, owned);
    float xyz[3] = {0.f, 0.f, 0.f};
    bool complete = !handle.empty();
    const char* const axes[3] = {"x", "y", "z"};
    for (int i = 0; complete && i < 3; ++i)
        complete = lunaGetField(L, handle.c_str(), axes[i], Number, &xyz[i]);
    // Released before the result is looked at, so a failed read leaves no handle behind. out is
    // written on success alone.
    release(handle, owned);
    if (!complete) {
        if (required)
            refuse(key, "is no table of the numbers x, y and z");
        return false;
    }
    out = viz::core::vector3df(xyz[0], xyz[1], xyz[2]);
    return true;
}

// Appends to out without clearing it and goes on after a wrong entry: a list of 1, a text and 3
// adds 1 and 3 and returns false. An empty table adds nothing and returns true.
bool ConfigTable::numbers(const char* key, std::vector<float>& out, bool required)
{
    bool owned = false;
    const std::string handle = subtable(key, owned);
    bool complete = !handle.empty();
    if (complete) {
        lunaIterate(L, handle.c_str());
        while (lunaItNext(L)) {
            float value = 0.f;
            if (lunaItValue(L, Number, &value))
                out.push_back(value);
            else
                complete = false;
        }
        // The iteration is closed before the handle it runs on is released.
        lunaIterateEnd(L);
        release(handle, owned);
    }
    if (!complete && required)
        refuse(key, "is no list of numbers");
    return complete;
}

// A missing table gives an empty list without a refusal; Coating::init notices it when the count
// drops to 0.
std::vector<std::string> ConfigTable::texts(const char* key)
{
    bool owned = false;
    const std::string handle = subtable(key, owned);
    if (handle.empty())
        return {};
    std::vector<std::string> values = scriptTexts(L, handle.c_str());
    release(handle, owned);
    return values;
}
