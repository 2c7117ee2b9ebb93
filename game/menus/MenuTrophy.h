#pragma once

#include "game/menus/MenuBase.h"

//! The sixteen trophies, the locked ones disabled, in a list dragged
//! vertically.
class MenuTrophy : public MenuBase
{
public:
    static MenuBase* construct() { return new MenuTrophy; }

    void OnFSCommand(const char* command, const char* arguments) override;
    void onAttach(const OP* op) override;
    void onUpdate(long frameTime) override;
    //! The trophies follow the new save; the list stays where it is.
    void onSaveReplaced() override { showWon(); }

    //! The list's limits, top and lowest bottom.
    static constexpr int s_top = 42;
    static constexpr int s_bottom = -998;

    //! Pixel bounds of "ListRect": x min, x max, y min, y max.
    float m_listArea[4] = {0, 0, 0, 0};
    int m_listY = s_top;
    //! The list's bottom limit: where its last row meets the bottom of
    //! "ListRect" (s_top for a list that fits).
    int m_listBottom = s_bottom;
    bool m_scrolling = false;

private:
    bool inList(int x, int y) const;
    //! Enables the trophies the save holds won, disables the others.
    void showWon();
};
