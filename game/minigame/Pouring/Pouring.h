#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/minigame/Minigame.h"

class ConfigTable;
class HUDPourHint;
class PouringCondiment;
class PouringContainer;
class PouringListener;

//! The pouring game: the player lifts the cup, tilts the device to pour
//! (the stronger the tilt, the faster), tilts back to stop and swipes the
//! glass away; the next flies in. Each glass is judged by its fill against
//! its line, a glass that ran over is bad.
class Pouring : public Minigame
{
public:
    //! The factory registered as "Creator.Pouring".
    static Minigame* create();

    Pouring();
    ~Pouring() override;

    //! Reads the time limit and builds the objects; -1, with the game and
    //! the key logged, when the script's data will not do.
    int init() override;
    int evaluateProgress() override;
    int evaluateRank() override;
    void startGame() override;
    bool update(long dt) override;
    void timeOver() override;

    bool loadResources();
    bool createCondiment(const std::string& name);
    bool createContainer(const std::string& name);

    //! The judgement's share of the progress: a third for three containers.
    float share() const;

    std::vector<PouringListener*> listeners;
    //! The last one is played with.
    std::vector<PouringCondiment*> condiments;
    //! Not yet judged; played from the back.
    std::vector<PouringContainer*> containers;
    std::vector<PouringContainer*> finished;
    int gameTime = 0;
    bool started = false;
    bool done = false;
    PouringContainer* currentContainer = nullptr;
    bool allJudged = false;
    //! Since the last judgement, ms.
    int finishTime = 0;
    int containerCount = 0;
    int judgedCount = 0;
    //! The fill line, 0 to 1, of the container made last.
    float targetLevel = 0.f;
    //! How close the current fill is to the line, 0 to 1.
    float accuracy = 0.f;
    float progress = 0.f;
    int greatCount = 0;
    int badCount = 0;
    std::shared_ptr<HUDPourHint> pourHint;
    //! Since the cup was last turned, ms.
    int setRotateTime = 0;

private:
    //! Every object made, deleted once with the game.
    std::vector<std::unique_ptr<PouringCondiment>> m_Condiments;
    std::vector<std::unique_ptr<PouringContainer>> m_Containers;
};
