#pragma once

#include <string>

#include "game/menus/MenuBase.h"

//! The credits, scrolling by themselves, with the application's version in
//! place of "x.x.x".
class MenuAbout : public MenuBase
{
public:
    static MenuBase* construct() { return new MenuAbout; }

    void OnFSCommand(const char* command, const char* arguments) override;
    void onAttach(const OP* op) override;
    void onUpdate(long frameTime) override;
    const char* localizeFormat(const char* text) override;

    //! Scroll distance in twips, 0 or negative.
    float m_scroll = 0.0f;
    //! Twips per millisecond.
    float m_scrollSpeed = 0.8f;
    //! "TextContent"'s matrix at attach: scale x, shear, translation x,
    //! shear, scale y, translation y.
    float m_textMatrix[6] = {1, 0, 0, 0, 1, 0};
    //! Null when the movie has no "TextContent": nothing scrolls.
    swfplayer::character* m_text = nullptr;
    float m_scrollMax = 62000.0f;
    std::string m_formatted;
};
