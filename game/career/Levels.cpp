#include "game/career/Levels.h"

void Levels::appendLevel(const LevelInformation& level)
{
    m_Levels.push_back(level);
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

const LevelInformation& Levels::getLevel(const char* name) const
{
    static const LevelInformation empty;
    if (name) {
        for (const LevelInformation& level : m_Levels) {
            if (level.name == name)
                return level;
        }
    }
    return empty;
}
