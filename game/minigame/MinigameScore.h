#pragma once

#include <vector>

class MinigameScore;

//! Told about every GREAT, GOOD and BAD a score counts. Every operation
//! does nothing by default.
class MinigameScoreListener
{
public:
    virtual ~MinigameScoreListener() {}
    virtual void notifyGood(MinigameScore& /*score*/, void* /*userData*/) {}
    virtual void notifyGreat(MinigameScore& /*score*/, void* /*userData*/) {}
    virtual void notifyBad(MinigameScore& /*score*/, void* /*userData*/) {}
    virtual void gameStart(MinigameScore& /*score*/) {}
};

//! Counts the running mini-game's GREAT, GOOD and BAD events and tells its
//! listeners about each one.
class MinigameScore
{
public:
    MinigameScore() = default;

    //! The counts become 0; the listeners stay.
    void reset();
    void addMinigameScoreListener(MinigameScoreListener& listener);
    //! Removes the first entry of the listener; the others keep their order.
    void removeMinigameScoreListener(MinigameScoreListener& listener);

    void great(void* userData);
    void good(void* userData);
    void bad(void* userData);

    std::vector<MinigameScoreListener*> m_Listeners;
    int m_Great = 0;
    int m_Good = 0;
    int m_Bad = 0;
};

//! Shows each counted event as the HUD feedback widget's prompt at the
//! centre of the screen.
class MinigameVisualFeedback : public MinigameScoreListener
{
public:
    void notifyGood(MinigameScore& score, void* userData) override;
    void notifyGreat(MinigameScore& score, void* userData) override;
    void notifyBad(MinigameScore& score, void* userData) override;
};
