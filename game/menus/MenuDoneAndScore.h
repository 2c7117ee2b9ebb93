#pragma once

#include <string>

#include "game/menus/MenuBase.h"

class Minigame;

//! The score screen after each mini-game: the game's result, its points
//! added to the recipe, the recipe's rank stored after its last game, and
//! the one place where the sixteen achievements are decided and recorded.
class MenuDoneAndScore : public MenuBase
{
public:
    static MenuBase* construct() { return new MenuDoneAndScore; }

    void OnFSCommand(const char* command, const char* arguments) override;
    void onAttach(const OP* op) override;
    void onDetach(const OP* op) override;

    void setTitles(const char* gameTitle, const char* recipeTitle);
    void setTimeUsed(long ms);
    //! The time used as the screen reads it: the next whole second upwards.
    static std::string timeUsedText(long ms);
    void setScores(int progress, int great, int good, int bad);
    void setRank(int rank);
    void processAchievement();
    //! Records the achievement, shows it and tells the online section.
    void unlockAchievement(int achievement);

    //! Whether the finished mini-game is the recipe's last.
    static bool isLastOfRecipe();
    //! Every recipe of the level ranked, and the ranks enough to open the
    //! next level; on the last level, every recipe ranked.
    static bool isLevelComplete();
    //! The save store's play mode (0 instant, 1 career, 2 recipe book);
    //! -1 without a store.
    static int playMode();

    Minigame* m_game = nullptr;
    //! The recipe's average rank after its last mini-game, else 0.
    int m_recipeRank = 0;
};
