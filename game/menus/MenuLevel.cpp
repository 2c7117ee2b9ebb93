/*
 * Runs a strip of level icons that the player drags sideways and that eases to rest with one level
 * in front. onAttach fills the movie from the level list and resets the drag state; onUpdate then
 * goes from idle to dragging to snapping by way of m_dragging and m_snapping. m_currentX mirrors
 * the position in the movie, so a finished move is followed by readCurrentX before the next step
 * builds on it. Commands from the movie arrive in OnFSCommand, which starts levels, supplies
 * titles and swaps pictures.
 */
#include "game/menus/MenuLevel.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "game/career/Levels.h"
#include "game/core/Application.h"
#include "game/core/GameLog.h"
#include "game/input/TouchGesture.h"
#include "game/menus/MenuManager.h"
#include "game/save/GameSetting.h"
#include "swf/base/array.h"
#include "swf/movie/character.h"

namespace
{

const std::vector<LevelInformation>& levelList()
{
    // Static, so the reference returned without a Levels object stays valid; callers then loop
    // over nothing.
    static const std::vector<LevelInformation> none;
    const Levels* levels = Application::GetInstance()->m_Levels;
    return levels ? levels->getLevelList() : none;
}

bool unlocked(const LevelInformation& level, bool testPrevious)
{
    GameSetting* settings = Application::GetInstance()->m_Settings;
    if (!settings)
        return false;
    return settings->isLevelUnlocked(level.name.c_str()) ||
           (testPrevious && settings->isPrevLevelFinish(level.name.c_str()));
}

} // namespace

void MenuLevel::OnFSCommand(const char* command, const char* arguments)
{
    if (!command)
        return;
    const std::string argument = arguments ? arguments : "";
    Application* hub = Application::GetInstance();
    if (std::strcmp(command, "StartLevel") == 0) {
        // The movie keeps a locked level's taps; should one come through
        // all the same, its recipes stay closed.
        if (!hub->m_Settings || !hub->m_Settings->isLevelUnlocked(argument.c_str())) {
            gameLog("LevelMenu: %s is locked, not started\n", argument.c_str());
            return;
        }
        if (hub->m_Levels)
            hub->m_Levels->changeToLevel(argument.c_str());
        if (m_manager)
            m_manager->pushMenu("RecipeMenu");
    } else if (std::strcmp(command, "GetTitle") == 0) {
        const LevelInformation& level =
            hub->m_Levels ? hub->m_Levels->getLevel(argument.c_str()) : LevelInformation();
        const bool open = hub->m_Settings && hub->m_Settings->isLevelUnlocked(argument.c_str());
        const std::string title = localized(level.title);
        const std::string text = localized(open ? level.description : "LC_MENU_LOCK_MESSAGE");
        invokeOnRoot("setTitle", {title.c_str(), text.c_str()});
    } else if (std::strcmp(command, "ChangeTexture") == 0) {
        // An argument of 3,4 puts scene3.tga in place of scene2.tga and scene4.tga in place of
        // scene1.tga; without a comma nothing changes.
        const size_t comma = argument.find(',');
        if (comma == std::string::npos)
            return;
        replaceTexture("scene2.tga", "scene" + argument.substr(0, comma) + ".tga");
        replaceTexture("scene1.tga", "scene" + argument.substr(comma + 1) + ".tga");
    } else if (std::strcmp(command, "Back") == 0) {
        if (m_manager)
            m_manager->popMenu();
    } else {
        if (std::strcmp(command, "lock") == 0)
            m_locked = true;
        else if (std::strcmp(command, "unlock") == 0)
            m_locked = false;
        MenuBase::OnFSCommand(command, arguments);
    }
}

void MenuLevel::lockIcons(bool testPrevious)
{
    const std::vector<LevelInformation>& levels = levelList();
    for (size_t i = 0; i < levels.size(); ++i) {
        if (testPrevious)
            invokeOnRoot("addLevel", {levels[i].name.c_str()});
        invokeOnRoot("lockIcon", {static_cast<int>(i), !unlocked(levels[i], testPrevious)});
    }
}

void MenuLevel::onAttach(const OP*)
{
    DefaultTouchGesture.reset();
    invokeOnRoot("setForRunning");
    invokeOnRoot("clearLevels");
    lockIcons(true);
    playSound("M_MAP");
    m_dragging = false;
    m_reenablePending = false;
    m_snapping = false;
    m_icons = findChild("Icons");
    m_minX = -960.0f;
    m_maxX = 240.0f;
    readCurrentX();
    // moveIconsTo clamps the strip but leaves m_currentX alone, so the position is read, clamped
    // and read again.
    moveIconsTo(m_currentX);
    readCurrentX();
    m_locked = false;
}

void MenuLevel::onResume(const OP* op)
{
    DefaultTouchGesture.reset();
    playSound("M_MAP");
    lockIcons(false);
    // The unlock menu sends 1 when a next level exists: show it.
    moveIconsTo(op && op->value() == 1 ? m_currentX - s_spacing : m_currentX);
    readCurrentX();
    showTitleInFront();
}

void MenuLevel::onSaveReplaced()
{
    lockIcons(false);
    showTitleInFront();
}

void MenuLevel::showTitleInFront()
{
    // The movie names a level only when its icon takes the focus; a strip
    // moved by the game shows the title of the level it brings in front.
    const std::vector<LevelInformation>& levels = levelList();
    // With x at -360 this gives (240 + 360) / 300 = 2, the third level. The check below covers a
    // strip with more rest positions than levels.
    const long front = std::lround((m_maxX - m_currentX) / s_spacing);
    if (front >= 0 && front < static_cast<long>(levels.size()))
        OnFSCommand("GetTitle", levels[static_cast<size_t>(front)].name.c_str());
}

void MenuLevel::readCurrentX()
{
    // SWF matrices hold translations in twips, twenty to a pixel: 4800 reads as 240.
    if (m_icons)
        m_currentX = m_icons->get_matrix().m[0][2] / 20.0f;
}

void MenuLevel::moveIconsTo(float x)
{
    moveIconStrip(x, m_minX, m_maxX);
}

void MenuLevel::activeAllIcons(bool enable)
{
    enableCharacters("btnIcon", enable);
}

void MenuLevel::onUpdate(long)
{
    if (m_locked)
        return;
    // The icons come back in the update after the strip has settled, not in the same one.
    if (m_reenablePending) {
        activeAllIcons(true);
        m_reenablePending = false;
    }
    int dx = 0;
    viz::core::vector2d<int> start;
    const bool swiping = DefaultTouchGesture.isSwipeHorizontal(dx, start);
    if (!m_dragging) {
        // A swipe of more than two units starts a drag. The icons are disabled for its whole
        // length, so the finger that drags the strip does not press one.
        if (swiping && std::abs(dx) > 2) {
            m_dragging = true;
            activeAllIcons(false);
        }
        return;
    }
    if (!m_snapping) {
        if (swiping) {
            // m_currentX is not read again while the finger moves, so dx is added as the whole
            // distance since the drag began, not as a step.
            moveIconsTo(m_currentX + static_cast<float>(dx));
            return;
        }
        readCurrentX();
        m_snapping = true;
        // Adding half a spacing before truncating picks the nearest rest position: from -200, (240
        // + 200 + 150) / 300 = 1.97 becomes 1 and the target is 240 - 300 = -60.
        m_targetX =
            m_maxX - s_spacing * std::trunc((m_maxX - m_currentX + s_spacing / 2) / s_spacing);
        return;
    }
    if (std::fabs(m_targetX - m_currentX) < 1.0f) {
        moveIconsTo(m_targetX);
        readCurrentX();
        showTitleInFront();
        m_reenablePending = true;
        m_dragging = false;
        m_snapping = false;
    } else if (swiping) {
        // A new swipe during the snap makes the strip follow the finger again from the next update
        // on.
        if (std::abs(dx) > 2)
            m_snapping = false;
    } else {
        // Each update covers a fifth of the distance left: from -200 towards -60 the next stop is
        // -172.
        moveIconsTo(0.2f * m_targetX + 0.8f * m_currentX);
        readCurrentX();
    }
}

void MenuLevel::onPreloadAllText()
{
    for (const LevelInformation& level : levelList()) {
        appendTextForPreloading(localized(level.title), "Title.Content");
        appendTextForPreloading(localized(level.description), "Desc.Content");
    }
}

void MenuLevel::onPreloadExternalTextures()
{
    for (const LevelInformation& level : levelList()) {
        char name[64];
        // The same name pattern as in ChangeTexture, so a picture asked for there by its level
        // number has been loaded beforehand.
        std::snprintf(name, sizeof(name), "scene%d.tga", level.number);
        appendTextureForPreloading(name);
    }
}
