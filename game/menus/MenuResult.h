#pragma once

#include "game/menus/MenuBase.h"

//! The final result of a recipe: the finished dish, every mini-game's rank,
//! the recipe's rank and score and its jingle; a retry when it failed, and
//! in the career the judgement of the level, leading to the unlock menu or
//! back to where the recipe was chosen.
class MenuResult : public MenuBase
{
public:
    static MenuBase* construct() { return new MenuResult; }

    void OnFSCommand(const char* command, const char* arguments) override;
    void onAttach(const OP* op) override;
    void onDetach(const OP* op) override;

    //! On "end": the unlock menu, the try-again prompt or straight back.
    static void processUnlock(void* userData);
    //! Retry: the menus rebuilt and the stack rolled back to the game menu.
    static void confirmYes(void* userData);
    //! Leave: the menus rebuilt and the stack rolled back to the menu the
    //! play mode came from.
    static void confirmNo(void* userData);
    //! The loader's end step: the stack rolled back to the named menu.
    static void RollBackToMenuFromResult(void* userData, const char* name);

private:
    //! The loading-group-1 steps, the end step to the menu (none for null),
    //! and the result popped.
    static void leaveTo(const char* menu);
};
