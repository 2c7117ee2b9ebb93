#pragma once

//! The sound table: the name and the file of each of the 112 sound ids.
//! 0-18 are looping effects, 19-95 other effects (90-92 the throttled
//! feedback voices), 96-111 music.
class SND
{
public:
    static constexpr int Count = 112;
    static const char* const m_kSoundName[Count];
    static const char* const m_kSoundPath[Count];

    //! The file of an id in 0-111, else null.
    static const char* getSoundString(int id);
    //! The id whose name equals the text exactly, else -1.
    static int getSoundId(const char* name);
};
