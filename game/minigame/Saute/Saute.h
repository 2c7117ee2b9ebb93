#pragma once

#include <array>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/IEventReceiver.h"
#include "engine/core/plane3d.h"
#include "engine/core/vector3d.h"
#include "game/minigame/Minigame.h"
#include "game/minigame/Saute/HUDSauteButton.h"
#include "game/minigame/Saute/SauteFood.h"
#include "game/physics/b2Defs.h"

class ConfigTable;

namespace phys2d
{
class b2World;
class b2Body;
class b2Shape;
} // namespace phys2d

//! This frame's touch and shake state, polled once a frame.
struct SauteInput
{
    bool shakePulse = false;
    bool wasDown = false;
    bool held = false;
    bool pressed = false;
    bool released = false;
    int x = 0;
    int y = 0;
};

//! Notes the solved contacts of the turner's shape.
class myContactListener : public phys2d::b2ContactListener
{
public:
    void Result(const phys2d::b2ContactResult* result) override;

    phys2d::b2Shape* watchedShape = nullptr;
    bool touched = false;
    void* otherData = nullptr;
};

//! One bowl of ingredients waiting beside the pan.
struct BowlInfo
{
    GameObjectHandle bowl;
    int foodType = 0;
    int foodCount = 0;
    float timeHotGood = 0.f;
    bool glowing = false;
    std::string foodName;
    int holdTime = 0;
};

//! The sautéing game: bowls dragged onto a hot pan pour their ingredients,
//! a turner dragged through the food stirs it, a jerk of the device tosses
//! the pan; each ingredient cooks raw to burnt, and a neglected pan smokes
//! and finally burns everything. A finish button turns on once every
//! ingredient of the dish is good.
class Saute : public Minigame, public viz::IEventReceiver
{
public:
    static const int FoodTypes = 8;
    static const int EggPieces = 14;

    static Minigame* create();
    Saute();
    ~Saute() override;

    //! 0, or -1 with a log line naming what the scene or script lacks.
    int init() override;
    int uninit() override;
    int evaluateProgress() override;
    int evaluateRank() override;
    void startGame() override;
    bool update(long dt) override;
    void timeOver() override;
    bool OnEvent(const viz::SEvent& /*event*/) override { return false; }
    void initialInit() override;

    // Set-up.
    void InitMemory();
    bool ReadConfig();
    bool LoadRes(int);
    bool InitRule(int);
    void InitUtility(int);
    bool InitFoods(int);
    void InitHud();

    // The frame.
    void advanceStage();
    void UpdateAnimNotify();
    void pollInput();
    void UpdateHud();

    // Foods and physics.
    void AddFood(int type, int count);
    void AddScrambledEgg();
    void UpdatePhysic(long dt);
    void UpdateFoodPos();
    void PlayTurnerSound();
    //! The pan's oil takes the texture (scrambled egg).
    void setPanTexture(const char* file);

    // Bowls, smoke and hints.
    void UpdateBowlGlow(long dt);
    void UpdateOutAndCome();
    void VisbleNextBowl();
    void UpdatePanSmoke(long dt);
    void UpdateScoopGlow();
    void UpdateShakeHint(long dt);
    bool UpdateFoldStep();
    //! Shows the node and starts an endless white blink on it.
    static void startGlow(viz::scene::ISceneNode* node);

    // Touch and toss.
    void UpdateSaute();
    void UpdateTouch(long dt);
    //! The speed carrying the turner's body under the drag point within the
    //! frame, at most 100; false for a frame of no time.
    static bool turnerVelocity(const viz::core::vector3df& drag, const phys2d::b2Vec2& body,
                               long dt, phys2d::b2Vec2& out);
    //! Takes the bowl into the hand: its clip, the request and what it holds.
    void takeBowl(BowlInfo& bowl);

    //! The rules of a food type, read at set-up; null for a type no bowl uses.
    const SauteFood::Rule* rule(int type) const;
    //! Reads and checks a food type's rules once; false, refused, when they
    //! or the type's object are missing.
    bool readRule(int type);
    //! The sound player plays the sound of the name.
    static void playSound(const char* name);

    static const viz::core::vector3df PanPos;
    static const viz::core::vector3df PlatePos;
    static const viz::core::vector3df TurnerPos;
    static const phys2d::b2Vec2 TurnBodyInitPos;
    static const std::array<viz::core::vector3df, 4> BowlPos;
    static const std::array<phys2d::b2Vec2, EggPieces> eggpos;

    std::unique_ptr<HUDSauteButton> sauteButton;
    std::unique_ptr<HUDSauteButtonListener> sauteButtonListener;
    std::unique_ptr<phys2d::b2World> world;
    std::vector<SauteFood*> foods;
    std::vector<BowlInfo> bowls;
    std::unique_ptr<SauteInput> input;
    std::unique_ptr<myContactListener> contactListener;
    GameObjectHandle pan;
    GameObjectHandle plate;
    GameObjectHandle turner;
    GameObjectHandle bubbleEmitter;
    GameObjectHandle panBubble;
    std::vector<GameObjectHandle> foodTypeObjects;
    std::vector<GameObjectHandle> bowlObjects;
    std::vector<GameObjectHandle> smokeObjects;
    viz::core::plane3df turnerPlane;
    viz::core::plane3df dragPlane;
    int stage = 1;
    int smokeLevel = -1;
    int foodNum = 0;
    int typeNo = 0;
    int timeLimit = 0;
    bool timeOverFlag = false;
    bool turnerGrabbed = false;
    bool turnerReset = false;
    bool bowlTaken = false;
    bool tossRequested = false;
    bool tossDone = false;
    bool bowlOverPan = false;
    bool bowlPutBack = false;
    bool pourDone = false;
    bool panHasFood = false;
    bool cookClockOn = false;
    int cookClock = 0;
    bool finishRequested = false;
    int carriedType = -1;
    int carriedCount = -1;
    GameObjectHandle carriedBowl;
    viz::core::vector3df carriedBowlHome;
    int neglectTime = 0;
    int calmTime = 0;
    bool burnAllDone = false;
    bool bowlSwapping = false;
    GameObjectHandle leavingBowl;
    int bowlSwapStep = 0;
    viz::core::vector3df lastAgitatePos;
    std::map<int, bool> burntReported;
    int nextBowl = 0;
    bool hasSpecialFood = false;
    GameObjectHandle specialFood;
    bool specialLevel = false;
    bool specialRes = false;
    GameObjectHandle extraObject;
    bool foldDish = false;
    int foldStep = 0;
    bool eggScramble = false;
    bool finishEnabled = false;
    int scoopGlowState = 0;
    int shakeHintState = 0;
    int shakeHintTime = 0;
    HUDWidget hints;
    std::deque<SauteFood*> foodPool;
    int eggPanStep = 0;
    int prevStage = 0;

    //! The turner's grip node, where it can be grabbed.
    GameObjectHandle turnerGrip;
    phys2d::b2Body* turnerBody = nullptr;
    //! The two fold objects of a folded dish.
    std::array<GameObjectHandle, 2> foldObjects;
    //! The egg pieces of a scrambled-egg dish, in order.
    std::array<GameObjectHandle, EggPieces> eggPieces;
    std::map<int, SauteFood::Rule> foodRules;
    //! The pan's oil mesh (scrambled egg).
    viz::scene::ISceneNode* panOil = nullptr;
    bool disableTurner = false;
    //! The sizzle's sound, looked up once.
    int sizzleId = -1;
};
