#pragma once

#include "game/menus/MenuBase.h"

//! The music chooser of a running mini-game: the game asleep, the HUD
//! hidden, the library's songs, artists and albums in a song list over the
//! movie, and the player's play, pause and skip buttons.
class MenuMusic : public MenuBase
{
public:
    enum BAR_BUTTON_TYPE
    {
        BAR_NONE = 0,
        BAR_GROUP = 1,
        BAR_SONG = 2
    };

    static MenuBase* construct() { return new MenuMusic; }
    ~MenuMusic() override;

    void OnFSCommand(const char* command, const char* arguments) override;
    void onAttach(const OP* op) override;
    //! Also lets go of a song list still open.
    void onDetach(const OP* op) override;
    void onUpdate(long frameTime) override;
    //! The movie, then the song list over it.
    void draw(bool front, MenuEffectRender* frontDefault,
              MenuEffectRender* backDefault) const override;

    void setBar(int x, int y, BAR_BUTTON_TYPE type);

    bool m_playShown = true;
    int m_barRow = -1;
    //! The movie's "NoSongs" shows: the list has nothing to list.
    bool m_noSongsShown = false;

private:
    //! Builds the song list on the movie's "SongRect" and "TitleRect",
    //! replacing one still open; false without both rectangles.
    bool openList();
    static void closeList();
};
