/*
 * Checks the table that ties a sound's id, name and file together, the range of ids that counts as
 * music, and the constants that name menu sounds.
 */
#include "game/sound/SND.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "game/sound/SoundPlayer.h"

TEST(SND, NamesAndFilesAreFoundByIdAndName)
{
    EXPECT_EQ(SND::getSoundId("M_TITLE"), 97);
    EXPECT_EQ(SND::getSoundId("SFX_MENU_CONFIRM"), 70);
    EXPECT_EQ(SND::getSoundId("m_title"), -1);
    EXPECT_EQ(SND::getSoundId("NOT_A_SOUND"), -1);
    EXPECT_EQ(SND::getSoundId(nullptr), -1);
    EXPECT_STREQ(SND::getSoundString(20), "data2/sounds/sfx_tool_whisk_wobble_loop.snd");
    EXPECT_EQ(SND::getSoundString(112), nullptr);
    EXPECT_EQ(SND::getSoundString(-1), nullptr);
    // Walks the whole table: a file is its name in lower case, and the search has to return the
    // same id, which a name listed twice would break.
    for (int id = 0; id < SND::Count; ++id) {
        std::string lower = SND::m_kSoundName[id];
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(SND::getSoundString(id), "data2/sounds/" + lower + ".snd");
        EXPECT_EQ(SND::getSoundId(SND::m_kSoundName[id]), id);
    }
}

TEST(SND, MusicIsTheLastSixteenIdsAndNothingBeyond)
{
    EXPECT_FALSE(SoundPlayer::IsMusic(95));
    // The last 16 of 112 ids begin at 112 - 16 = 96.
    EXPECT_TRUE(SoundPlayer::IsMusic(96));
    EXPECT_TRUE(SoundPlayer::IsMusic(111));
    EXPECT_FALSE(SoundPlayer::IsMusic(112));
    EXPECT_FALSE(SoundPlayer::IsMusic(-1));
}

TEST(SND, MenuSoundIdsNameTheirTableEntries)
{
    // Ties the constants to the table's rows, so that a row put in or moved shows up here.
    EXPECT_EQ(SND::getSoundId("SFX_MENU_BACK"), SND::SFX_MENU_BACK);
    EXPECT_EQ(SND::getSoundId("SFX_MENU_BROWSE"), SND::SFX_MENU_BROWSE);
    EXPECT_EQ(SND::getSoundId("SFX_MENU_CONFIRM"), SND::SFX_MENU_CONFIRM);
    EXPECT_EQ(SND::getSoundId("SFX_MENU_RECIPE_BROWSE"), SND::SFX_MENU_RECIPE_BROWSE);
}
