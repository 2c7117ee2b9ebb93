/*
 * Runs the music chooser shown over a paused game. Movie commands arrive in OnFSCommand and become
 * calls on the media player or the song list, while onUpdate polls both and tells the movie only
 * what has changed: the empty notice, the bar beside the selected row, the play or pause button.
 * The list, slist, is not held per menu object, since the static closeList deletes it. It can be
 * null while the menu is open, so the handlers test it first.
 */
#include "game/menus/MenuMusic.h"

#include <cstring>

#include "game/core/Application.h"
#include "game/core/GameLog.h"
#include "game/menus/SwfTextureLoader.h"
#include "game/music/CSongListView.h"
#include "game/music/cMediaPlayer.h"
#include "game/sound/SoundPlayer.h"
#include "swf/movie/character.h"

namespace
{

Application* hub()
{
    return Application::GetInstance();
}

cMediaPlayer* mediaPlayer()
{
    return hub()->m_MediaPlayer;
}

bool libraryPlaying()
{
    cMediaPlayer* player = mediaPlayer();
    return player && player->IsPlaying();
}

// Lists the query of the kind; its entry count.
int query(int kind)
{
    cMediaPlayer* player = mediaPlayer();
    if (!player)
        return 0;
    // The kind is selected before the count is read, because the count is that of the query now in
    // force. The player keeps this selection afterwards.
    player->SetMainQueryType(kind);
    return player->GetNumberOfGroups();
}

} // namespace

MenuMusic::~MenuMusic()
{
    // Covers a menu destroyed while its list is still open. After onDetach slist is already null
    // and the delete does nothing.
    closeList();
}

void MenuMusic::onAttach(const OP*)
{
    pauseGameUnderMenu();
    if (SoundPlayer* sound = hub()->m_SoundPlayer)
        sound->EnterIGM();
    playSound(std::string("SFX_MENU_PAUSE"));
}

void MenuMusic::onDetach(const OP*)
{
    resumeGameUnderMenu();
    // A list the movie did not close would stay over the game.
    closeList();
}

void MenuMusic::closeList()
{
    delete slist;
    slist = nullptr;
}

bool MenuMusic::openList()
{
    // The earlier list goes before the rectangles are looked up, so a failure below leaves no list
    // at all rather than an outdated one.
    closeList();
    float s[4] = {0, 0, 0, 0};
    float t[4] = {0, 0, 0, 0};
    if (!pixelBounds("SongRect", s) || !pixelBounds("TitleRect", t)) {
        gameLog("MusicMenu: no SongRect or TitleRect, no song list\n");
        return false;
    }
    // Bounds come as x min, x max, y min, y max and are turned into position and size. A SongRect
    // of 20, 300, 60, 200 gives x 20, y 56, width 280 and height 161: the list starts 4 pixels
    // above the rectangle and ends 17 below it.
    slist = new CSongListView(static_cast<int>(s[0]), static_cast<int>(s[2] - 4),
                              static_cast<int>(s[1] - s[0]), static_cast<int>((s[3] - s[2]) + 21),
                              28, 16, static_cast<int>(t[0]), static_cast<int>(t[2]),
                              static_cast<int>(t[1] - t[0]), static_cast<int>(t[3] - t[2]));
    slist->SetContent(0, query(3));
    slist->SetVisible(true);
    return true;
}

void MenuMusic::OnFSCommand(const char* command, const char* arguments)
{
    if (!command)
        return;
    cMediaPlayer* player = mediaPlayer();
    if (std::strcmp(command, "GameMusic_Open") == 0) {
        openList();
        if (libraryPlaying()) {
            invokeOnRoot("jumpToPause");
            m_playShown = false;
        } else {
            invokeOnRoot("jumpToPlay");
            m_playShown = true;
        }
    } else if (std::strcmp(command, "GameMusic_AllSongs") == 0) {
        // The player's query numbers run against the list's content numbers: queries 3, 2 and 1
        // fill contents 0, 1 and 2. The query is switched even when there is no list to fill.
        const int count = query(3);
        if (slist)
            slist->SetContent(0, count);
    } else if (std::strcmp(command, "GameMusic_Artist") == 0) {
        const int count = query(2);
        if (slist)
            slist->SetContent(1, count);
    } else if (std::strcmp(command, "GameMusic_Album") == 0) {
        const int count = query(1);
        if (slist)
            slist->SetContent(2, count);
    } else if (std::strcmp(command, "GameMusic_PressButtonOnbar") == 0) {
        if (slist)
            slist->tapEvent();
    } else if (std::strcmp(command, "Back") == 0) {
        // backEvent decides whether the menu is left: on false the list stays open and the movie
        // is not told to exit.
        if (slist && slist->backEvent()) {
            closeList();
            invokeOnRoot("exitMusicMenu");
        }
    } else if (std::strcmp(command, "GameMusic_Play") == 0) {
        // The button is not changed here. The next onUpdate with a list open finds the player
        // playing while m_playShown is still true, and then switches the movie to pause.
        if (player)
            player->Play();
    } else if (std::strcmp(command, "GameMusic_Pause") == 0) {
        if (player && player->IsPlaying())
            player->Pause();
    } else if (std::strcmp(command, "GameMusic_Speed") == 0) {
        if (player)
            player->Skip(1);
    } else if (std::strcmp(command, "GameMusic_Rewinder") == 0) {
        if (player)
            player->Skip(2);
    } else if (std::strcmp(command, "GameMusic_Close") == 0) {
        closePauseMenu();
    } else {
        MenuBase::OnFSCommand(command, arguments);
    }
}

void MenuMusic::setBar(int x, int y, BAR_BUTTON_TYPE type)
{
    invokeOnRoot("setBar", {x, y, static_cast<int>(type)});
}

void MenuMusic::onUpdate(long)
{
    // An empty library is said over its empty list.
    const bool empty = slist && slist->m_itemCount <= 0;
    // Compared before the null test below, so the note is also hidden once the list has gone. The
    // flag changes even if the movie has no such child, which keeps the lookup from being repeated
    // on every update.
    if (empty != m_noSongsShown) {
        if (swfplayer::character* note = findChild("NoSongs"))
            note->set_visible(empty);
        m_noSongsShown = empty;
    }
    if (!slist)
        return;
    slist->Update();
    // A -1 in the row or in either coordinate means there is no place for the bar. m_barRow
    // remembers the row last shown, so the movie is called once per change and not on every
    // update.
    if (slist->m_selectedRow == -1 || slist->m_barX == -1 || slist->m_barY == -1) {
        if (m_barRow != -1) {
            m_barRow = -1;
            setBar(0, 0, BAR_NONE);
        }
    } else if (slist->m_selectedRow != m_barRow) {
        m_barRow = slist->m_selectedRow;
        const int kind = slist->m_contentKind;
        // Contents 1 and 2 get the group bar, anything else the song bar. A list position of 100,
        // 50 puts the bar at 97, 53.
        setBar(slist->m_barX - 3, slist->m_barY + 3, kind == 1 || kind == 2 ? BAR_GROUP : BAR_SONG);
    }
    const bool playing = libraryPlaying();
    if (!m_playShown && !playing) {
        invokeOnRoot("jumpToPlay");
        m_playShown = true;
    } else if (m_playShown && playing) {
        invokeOnRoot("jumpToPause");
        m_playShown = false;
    }
}

void MenuMusic::draw(bool front, MenuEffectRender* frontDefault,
                     MenuEffectRender* backDefault) const
{
    MenuBase::draw(front, frontDefault, backDefault);
    if (slist)
        slist->draw(swfTextureDriver());
}
