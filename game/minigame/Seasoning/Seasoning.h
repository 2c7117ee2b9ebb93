#pragma once

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "game/minigame/Minigame.h"
#include "game/minigame/Seasoning/SeasoningGameObject.h"

namespace viz::scene
{
class ISceneNode;
}

//! The seasoning game: the pie turns under a target shape; a shake of the
//! device judges the fruit under the target, good when its kind is the
//! target's type. The pie's turn, the condiment's clip and the target's
//! texture come from the script objects of the table "Seasoning".
class Seasoning : public Minigame
{
public:
    static Minigame* create();
    Seasoning() = default;
    ~Seasoning() override = default;

    //! 0, or -1 with a log line naming what the game lacks.
    int init() override;
    int evaluateProgress() override { return 0; }
    int evaluateRank() override { return 0; }
    bool update(long dt) override;
    void timeOver() override { finished = true; }

    bool loadResources();
    //! The shake detector: x at least 0.3 g arms it, y at most -0.3 g
    //! within a second fires it; a shake is judged once.
    void checkIsShaked(long dt);
    void updateGameObjects(long dt);
    void updatePie(SeasoningGameObject* pie);
    void updateCondiments(int dt);
    void judge();

    //! Dotted path of the object's script table in the subtable.
    std::string scriptObject(const char* subtable, const std::string& name) const;
    //! table:method(number); false when the call failed.
    bool callWithNumber(const std::string& table, const char* method, float value) const;

    bool finished = false;
    std::string scriptTableName = "Seasoning";
    std::vector<SeasoningFruit> fruits;
    std::vector<SeasoningCondiment> condiments;
    std::vector<SeasoningGameObject> pies;
    std::vector<SeasoningTargetShape> targetShapes;
    std::vector<std::pair<int, Seasoning*>> judgeList;
    std::deque<SeasoningFruit*> fruitQueue;
    SeasoningFruit* currentFruit = nullptr;
    int fruitsPerRing = 1;
    int currentRing = 0;
    viz::scene::ISceneNode* worldCentreNode = nullptr;
    viz::scene::ISceneNode* pieNode = nullptr;
    //! The first pie's mesh, which the fruits ride on.
    viz::scene::ISceneNode* turntable = nullptr;
    bool match = false;
    //! The shake detector's state, the game's own.
    bool shakeUp = false;
    int currentTime = 0;
    //! The pie's last angle from its script object.
    float pieAngle = 0.f;
};
