#include "game/menus/MenuTutorial.h"

#include <cstring>

void (*MenuTutorial::s_cb)(void*) = nullptr;
void* MenuTutorial::s_ud = nullptr;

void MenuTutorial::OnFSCommand(const char* command, const char* arguments)
{
    if (!command || (std::strcmp(command, "skip") != 0 && std::strcmp(command, "Skip") != 0)) {
        MenuBase::OnFSCommand(command, arguments);
        return;
    }
    // Cleared before the call: the callback removes this menu, and a second
    // "skip" must find nothing to call.
    void (*callback)(void*) = s_cb;
    void* userData = s_ud;
    s_cb = nullptr;
    s_ud = nullptr;
    if (callback)
        callback(userData);
}

void MenuTutorial::onAttach(const OP*)
{
    holdSingleTouch(true);
}

void MenuTutorial::onDetach(const OP*)
{
    holdSingleTouch(false);
}
