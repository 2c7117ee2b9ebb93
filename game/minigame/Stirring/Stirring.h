#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/quaternion.h"
#include "engine/core/vector3d.h"
#include "game/minigame/CChannelSoundCtrl.h"
#include "game/minigame/Minigame.h"

class DavevuVA;

namespace viz::scene
{
class ISceneNode;
}

//! The stirring game: pick up the whisk and stir circles in the bowl. The
//! stroke's angular speed, shown on a slider, must stay in a band; stirring
//! in the band moves the contents through their textures until the last.
class Stirring : public Minigame
{
public:
    //! Pieces of the contents thrown out of the bowl when stirring too fast.
    class CStirringChips
    {
    public:
        virtual ~CStirringChips() = default;
        //! Throws count chips around the centre (game frame), at most ten a
        //! game; with a single template that one serves, with none nothing.
        void makeChips(long count, const viz::core::vector3df& centre, float radius,
                       const char* texture);

        std::vector<GameObjectHandle> templates;
        int made = 0;
    };

    static Minigame* create();
    explicit Stirring(void* unused = nullptr);
    ~Stirring() override;

    //! 0, or -1 with a log line naming what the game lacks.
    int init() override;
    int evaluateProgress() override;
    int evaluateRank() override;
    void startGame() override;
    bool update(long dt) override;
    void onIntroInit() override;
    void timeOver() override;
    void onEpilogueInit() override;
    bool onEpilogueUpdate(long dt) override;
    void setupScenario(Director* director) override;
    virtual int getPercentage();
    bool prologueUpdate(long dt) override;

    void showObject();
    //! The root node of the scene object's part named by the key of "Game".
    viz::scene::ISceneNode* getSceneNode(const char* key);
    void SetContentTexture(int index);
    bool loadResources();
    //! One stirring frame; true when the last texture is reached.
    bool stirStep(long dt);
    void setPercent(float value);
    void setShakeBowl(float x, float y);

    std::shared_ptr<DavevuVA> sliderFx;
    GameObjectHandle sceneObject;
    float speedSlow = 0.3f;
    float speedFast = 0.85f;
    float speedSlowFps = 0.f;
    float speedFastFps = 0.f;
    int shakeSign = 1;
    float elapsed = 0.f;
    bool timeIsOver = false;
    CChannelSoundCtrl soundChannels;
    int timeLimitSec = 60;
    int cursorX = 0, cursorY = 0;
    float stirred = 0.f;
    float maxSpeed = 0.f;
    float changeResistance = 0.f;
    float radiusModifier = 0.f;
    int contentCount = 0;
    float travel = 0.f;
    GameObjectHandle toolObject;
    int toolState = 0;
    GameObjectHandle bowlObject;
    GameObjectHandle contentsObject;
    //! The contents' rotation as loaded, which their turn starts from.
    viz::core::quaternion contentsPose;
    GameObjectHandle cinematicObject;
    GameObjectHandle blinkObject;
    viz::scene::ISceneNode* dummyNode = nullptr;
    bool hasSample = false;
    viz::core::vector3df bowlBoxMin, bowlBoxMax;
    float bowlCentreX = 0.f, bowlCentreY = 0.f;
    float bowlRadius = 0.f;
    float currentPoint[2] = {0.f, 0.f};
    float previousPoint[2] = {0.f, 0.f};
    bool firstSample = true;
    bool firstFrameDone = false;
    float speed = 0.f;
    float sliderValue = 0.f;
    float contentsAngle = 0.f;
    int contentIndex = 0;
    int rampValue = 0, rampTarget = 0, rampStep = 3;
    std::vector<std::string> contentTextures;
    int rewardDeadline = 0;
    std::vector<std::pair<int, float>> samples;
    bool touching = false;
    float shownProgress = 0.f;
    float inertia = 0.f;
    float fadeRate = 0.9f;
    int prologueStep = 0;
    CStirringChips chips;
    std::string waterTexture;
    bool firstReward = true;
    bool inBandStreak = false;
    int sliderShown = 0;
    bool rotateArrowShown = false;
    int slowTime = 0, fastTime = 0;

private:
    void turnContents();
    void placeWhisk();
    void judgeBand(long dt, int now);
    void updateRamp();
    std::string m_tooSlow;
    std::string m_tooFast;
};
