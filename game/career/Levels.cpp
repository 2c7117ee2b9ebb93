/*
 * Fills the career's level list from Lua tables and answers questions about order and lock state.
 * One script gives the list, then each listed level's own script adds its scenes and recipes. Lock
 * and finish questions are passed to the settings object, and a missing one makes changes do
 * nothing. The initialisation has to run before the lookups can find scripted levels.
 */
#include "game/career/Levels.h"

#include <string>

#include "game/career/ScriptText.h"
#include "game/core/Application.h"
#include "game/lua/luna.h"
#include "game/save/GameSetting.h"

namespace
{

// One shared record that lives until the program ends, so getLevel can return a reference even
// when nothing matches.
const LevelInformation& emptyLevel()
{
    static const LevelInformation empty;
    return empty;
}

GameSetting* settings()
{
    return Application::GetInstance()->m_Settings;
}

//! Scenes and recipes from the level's own script.
void readLevelScript(lua_State* L, LevelInformation& level)
{
    loadScriptFile(L, "data2/Levels/", level.script);
    level.scene = scriptText(L, "Level.Scene");
    level.bbqScene = scriptText(L, "Level.BBQScene");
    forEachSubTable(L, "Level.Recipes", [&](const char* handle) {
        level.recipes.push_back(scriptText(L, handle, "name"));
    });
    lunaClean(L, "Level");
}

} // namespace

// Appends to the list and numbers from 1 again on each call, so it is meant to run once, on an
// empty list.
void Levels::initLevels(const char* module)
{
    lua_State* L = Application::GetInstance()->m_Script;
    if (!L)
        return;
    lunaRequire(L, module);
    int number = 1;
    forEachSubTable(L, "Levels", [&](const char* handle) {
        LevelInformation level;
        level.number = number++;
        level.name = scriptText(L, handle, "Name");
        level.title = scriptText(L, handle, "Title");
        level.description = scriptText(L, handle, "Description");
        level.script = scriptText(L, handle, "Lv");
        level.music = scriptText(L, handle, "Music");
        level.musicShort = scriptText(L, handle, "MusicShort");
        unsigned char locked = 0;
        // A level without a readable "Locked" field counts as open.
        if (!lunaGetField(L, handle, "Locked", 1, &locked))
            locked = 0;
        if (!locked)
            m_OpenLevels.push_back(level.name);
        m_Levels.push_back(level);
    });
    // Every start opens a level the script leaves unlocked.
    unlockOpenLevels();
    for (LevelInformation& level : m_Levels)
        readLevelScript(L, level);
}

void Levels::appendLevel(const LevelInformation& level)
{
    m_Levels.push_back(level);
}

// The reference points into the list, so adding a level may invalidate it.
const LevelInformation& Levels::getLevel(const char* name) const
{
    if (name) {
        for (const LevelInformation& level : m_Levels) {
            if (level.name == name)
                return level;
        }
    }
    return emptyLevel();
}

// Copies the record, so the current level survives later growth of the list; an unknown name makes
// it the empty record.
void Levels::changeToLevel(const char* name)
{
    m_CurrentLevel = getLevel(name);
}

const LevelInformation* Levels::getNextLevel(const LevelInformation& level) const
{
    // Numbers start at 1 and indexes at 0, so a level's number is the index of its successor. With
    // five levels, number 2 gives index 2, the third level, and number 5 gives null. This holds
    // only while numbers match list positions.
    if (level.number >= 0 && level.number < static_cast<int>(m_Levels.size()))
        return &m_Levels[static_cast<size_t>(level.number)];
    return nullptr;
}

const LevelInformation* Levels::getPrevLevel(const char* name) const
{
    if (!name)
        return nullptr;
    for (size_t p = 0; p < m_Levels.size(); ++p) {
        if (m_Levels[p].name == name)
            return p > 0 ? &m_Levels[p - 1] : nullptr;
    }
    return nullptr;
}

bool Levels::isNextLevelUnlocked() const
{
    const LevelInformation* next = getNextLevel(m_CurrentLevel);
    // After the last level, or without settings, the answer is false.
    return next && settings() && settings()->isLevelUnlocked(next->name.c_str());
}

void Levels::unlockLevel(const char* name)
{
    if (settings())
        settings()->unlockLevel(getLevel(name).name.c_str());
}

void Levels::unlockAllLevels()
{
    for (const LevelInformation& level : m_Levels)
        unlockLevel(level.name.c_str());
}

void Levels::unlockOpenLevels()
{
    // The names were gathered by initLevels, so before that this unlocks nothing.
    for (const std::string& name : m_OpenLevels) {
        if (settings())
            settings()->unlockLevel(name.c_str());
    }
}

bool Levels::haveAllLevelsBeenUnlocked() const
{
    for (const LevelInformation& level : m_Levels) {
        // Without settings a level counts as locked.
        if (!settings() || !settings()->isLevelUnlocked(level.name.c_str()))
            return false;
    }
    return true;
}

void Levels::finishAllLevels()
{
    if (settings())
        settings()->finishAllLevels();
}

bool Levels::hadAllLevelBeenFinishedBefore() const
{
    return settings() && settings()->hadAllLevelBeenFinishedBefore();
}
