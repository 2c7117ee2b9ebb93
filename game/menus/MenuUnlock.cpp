/*
 * Presents the next level and unlocks it in the career's list, or shows the closing texts when
 * there is none. nextLevel() is asked anew on attach and on "skip", and both choose their branch
 * by whether it returns a record. The sound started on attach is stopped on detach.
 */
#include "game/menus/MenuUnlock.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "game/career/Levels.h"
#include "game/core/Application.h"
#include "game/menus/MenuManager.h"

namespace
{

const LevelInformation* nextLevel()
{
    const Levels* levels = Application::GetInstance()->m_Levels;
    return levels ? levels->getNextLevel(levels->getCurrentLevel()) : nullptr;
}

} // namespace

void MenuUnlock::onAttach(const OP*)
{
    invokeOnRoot("unlockWhat", {1});
    if (const LevelInformation* next = nextLevel()) {
        char name[64];
        std::snprintf(name, sizeof(name), "scene%d.tga", next->number);
        replaceTexture("scene1.tga", name);
        std::snprintf(name, sizeof(name), "scene_icon_%d.tga", next->number);
        replaceTexture("scene_icon_1.tga", name);
        // The strings stay in locals so that the c_str() pointers passed on remain valid through
        // the call.
        const std::string title = localized(next->title);
        const std::string message = localized("LC_MENU_INFO_UNLOCK");
        invokeOnRoot("setTitles", {title.c_str(), message.c_str()});
        // The record is copied: unlocking goes through the list by name.
        const std::string level = next->name;
        // m_Levels needs no null check here: nextLevel() returns a record only when it exists.
        Application::GetInstance()->m_Levels->unlockLevel(level.c_str());
    } else {
        invokeOnRoot("setCongratulation");
        const std::string title = localized("LC_MENU_LOCK_ALL_TITLE");
        const std::string message = localized("LC_MENU_LOCK_ALL_MESSAGE");
        invokeOnRoot("setTitles", {title.c_str(), message.c_str()});
    }
    playOnce("M_UNLOCK");
}

void MenuUnlock::onDetach(const OP*)
{
    stopSound("M_UNLOCK");
}

void MenuUnlock::onUpdate(long)
{
    invokeOnRoot("updatePapers", {std::rand()});
}

void MenuUnlock::OnFSCommand(const char* command, const char* arguments)
{
    if (!command)
        return;
    if (std::strcmp(command, "skip") == 0) {
        if (!m_manager)
            return;
        // The 1 travels as the pointer itself with size 0, so OP copies nothing and its value()
        // reads 1 back.
        if (nextLevel())
            m_manager->rollbackTo("LevelMenu", reinterpret_cast<void*>(1), 0);
        else
            m_manager->rollbackTo("MainMenu");
    } else {
        MenuBase::OnFSCommand(command, arguments);
    }
}
