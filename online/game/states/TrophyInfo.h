#pragma once

namespace vantor
{
class CGLImage;
}

//! One trophy of a service trophy list.
struct TrophyInfo
{
    TrophyInfo() = default;
    ~TrophyInfo();
    TrophyInfo(const TrophyInfo&) = delete;
    TrophyInfo& operator=(const TrophyInfo&) = delete;

    int id = 0;
    int points = 0;
    vantor::CGLImage* icon = nullptr;
    char* name = nullptr;
    char* description = nullptr;
    char* fifth = nullptr;
};

//! One game of a player's game list with its trophies.
struct VantorGameInfo
{
    static constexpr int kNameSize = 64;

    VantorGameInfo() = default;
    ~VantorGameInfo();
    VantorGameInfo(const VantorGameInfo&) = delete;
    VantorGameInfo& operator=(const VantorGameInfo&) = delete;

    //! Cut on a character boundary to fit; false when it did not fit.
    bool SetName(const char* text);

    char name[kNameSize] = {};
    int id = 0;
    int score = 0;
    vantor::CGLImage* icon = nullptr;
    TrophyInfo* trophies = nullptr;
    int trophyCount = 0;
};

//! The records of a trophy list text ('|' between records, '^' between
//! their fields id, name, description, points and a fifth text) within its
//! first length bytes, as a new[] array; null and a count of 0 for none.
TrophyInfo* processTrophyList(const char* text, int length, int& count);
