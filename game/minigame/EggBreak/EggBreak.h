#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/line3d.h"
#include "engine/core/plane3d.h"
#include "engine/core/vector3d.h"
#include "game/minigame/EggBreak/HUDEggBreak.h"
#include "game/minigame/Minigame.h"

class CSceneAnimatorTCA;
class DavevuVA;

namespace viz::scene
{
class ICameraSceneNode;
class ISceneNode;
} // namespace viz::scene

//! The egg-breaking game: tap the small bowl for an egg, swing it along a
//! circle against the bowl's rim; the backswing sets the force that cracks,
//! opens or smashes the egg. An open egg is pulled apart with two fingers
//! and its yolk drops into the bowl.
class EggBreak : public Minigame
{
public:
    enum State
    {
        EggStart,
        EggInit,
        EggReady,
        EggPutDown,
        EggBreaked,
        EggAboveTheBowl,
        EggSmashed,
        EggFinish,
        EggAllDone,
        EggOver
    };
    enum Evaluation
    {
        EvalGreat = 0,
        EvalGood = 1,
        EvalBad = 2
    };
    struct touchData
    {
        int curX = 0, curY = 0;
        int startX = 0, startY = 0;
        long id = 0;
    };

    static Minigame* create();
    EggBreak();
    ~EggBreak() override;

    bool onTouchEvent(const TouchScreenBase::TouchInfo& touch,
                      const TouchScreenBase::TouchMap& all) override;
    //! 0, or -1 with a log line naming what the game lacks.
    int init() override;
    int uninit() override;
    int evaluateProgress() override;
    int evaluateRank() override;
    void startGame() override;
    bool update(long dt) override;
    void timeOver() override;
    void onEpilogueInit() override;

    viz::core::line3df GetActiveCameraLine(int x, int y) const;
    //! This frame's tap picks the node.
    bool isNodeTouched(viz::scene::ISceneNode* node) const;
    //! The segment crosses the node's box, taken into the game's frame and
    //! raised in z.
    bool lineHitsNode(const viz::core::line3df& line, viz::scene::ISceneNode* node) const;
    void updateEggState(long dt);
    void onStart();
    void onEggInit();
    void onEggReady();
    void onEggDragging();
    void onEggPutDown();
    void onEggBreaked();
    void onEggAboveTheBowl();
    void onEggSmashed();
    void onEggFinish();
    void updatePowerBar(long dt);
    //! Two tracked fingers pulled apart far enough.
    bool isOpeningGesture() const;
    void showFeedback(Evaluation kind, bool a, bool b);

    std::shared_ptr<DavevuVA> powerBarFx;
    float barTarget = 0.f;
    float barShown = 0.f;
    viz::core::vector3df eggOffset;
    int eggState = EggStart;
    GameObjectHandle eggObject;
    GameObjectHandle glowObject;
    viz::scene::ISceneNode* eggPointNode = nullptr;
    viz::scene::ISceneNode* currentEggNode = nullptr;
    viz::scene::ISceneNode* smallBowlNode = nullptr;
    viz::scene::ISceneNode* yolkNode = nullptr;
    viz::scene::ISceneNode* yolkPlaneNode = nullptr;
    viz::scene::ISceneNode* smashNode = nullptr;
    viz::scene::ISceneNode* yolkPlane2Node = nullptr;
    float swingForce = 0.f;
    int eggNumber = 0;
    int eggsLeft = 0;
    int yolksInBowl = 0;
    int crackLevel = 0;
    int prevCrackLevel = 0;
    int hitCount = 0;
    bool dragging = false;
    std::string yolkAnimTexture;
    std::string yolkAnim2Texture;
    std::vector<std::string> yolkTextures;
    std::vector<viz::scene::ISceneNode*> eggNodes;
    viz::core::plane3df dragPlane;
    int step = 0;
    int animStartTick = 0;
    int points = 0;
    float forceSmall = 0.f;
    float forceMedium = 0.f;
    float forcePerfect = 0.f;
    float forceStrong = 0.f;
    float clock = 0.f;
    float timeLimit = 0.f;
    float lastSampleTime = 0.f;
    float lastSampleAngle = 0.f;
    viz::core::vector3df traceCentre;
    float traceRadius = 0.f;
    int brokenEggs = 0;
    bool arrowHintDone = false;
    bool weakSwingReported = false;
    int smashes = 0;
    viz::scene::ICameraSceneNode* savedCamera = nullptr;
    std::string crackedTexture;
    std::shared_ptr<HUDEggBreak> eggHint;
    CSceneAnimatorTCA* tcaAnimator = nullptr;
    bool touching = false;
    std::vector<touchData> touches;

    //! Eggs the small bowl may hold.
    static const int MaxEggNodes = 64;

private:
    void setState(int state);
    //! The egg object's clip progress since animStartTick; 1 without a clip.
    float clipProgress() const;
    void setBarVisible(bool visible) const;
    //! The power bar's fill and read-out at the percent.
    void showPower(int percent) const;
    void callHint(const char* method, const double* number) const;
    std::string m_notHardEnough;
};
