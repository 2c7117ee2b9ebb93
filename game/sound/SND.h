#pragma once

//! The sound table: the name and the file of each of the 112 sound ids.
//! 0-18 are looping effects, 19-95 other effects (90-92 the throttled
//! feedback voices), 96-111 music.
class SND
{
public:
    static constexpr int Count = 112;
    // The menu sounds the code plays by id; their positions in the table.
    static constexpr int SFX_MENU_BACK = 68;
    static constexpr int SFX_MENU_BROWSE = 69;
    static constexpr int SFX_MENU_CONFIRM = 70;
    static constexpr int SFX_MENU_RECIPE_BROWSE = 72;
    static const char* const m_kSoundName[Count];
    static const char* const m_kSoundPath[Count];

    //! The file of an id in 0-111, else null.
    static const char* getSoundString(int id);
    //! The id whose name equals the text exactly, else -1.
    static int getSoundId(const char* name);
};
