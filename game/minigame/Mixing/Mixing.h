#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/quaternion.h"
#include "engine/core/vector3d.h"
#include "game/minigame/Minigame.h"
#include "game/minigame/Mixing/HUDMixingButton.h"
#include "game/minigame/Mixing/HUDMixingButtonListener.h"

class DavevuVA;

namespace viz::scene
{
class ISceneNode;
}

//! The blender game: swipe the ingredients in, then hold the switch to spin
//! the blade. Mixing goes on while the speed stays in a band below the red
//! zone; holding the red zone too long is bad.
class Mixing : public Minigame
{
public:
    struct Settings
    {
        float RotateSpeed = 0.f;
        float RotateAcc = 0.f;
        float RiseSpeed = 0.f;
        int TimeLimit = 0;
        float SpeedSlow = 0.f;
        float SpeedFast = 0.f;
        float PowerLow = 0.f;
        float BaseWater = 0.f;
        float BladeSpeed = 0.f;
        float FullHeight = 0.f;
        float ControlTime = 0.f;
        float CompleteTime = 0.f;
        float YelloHeight = 0.f;
        float GreenHeight = 0.f;
        int LevelSize = 0;
        bool needWater = true;
    };

    //! One ingredient.
    struct MixingFood
    {
        GameObjectHandle object;
        float spin = 0.f;
        viz::core::vector3df axis;
        bool mixed = false;
        float yellowHeight = 0.f;
        float greenHeight = 0.f;
        float curveA = 0.f;
        float curveB = 0.f;
        int level = 0;
    };

    //! A disc's rotation as loaded and the blender's unit height in its
    //! parent's frame.
    struct SwirlPose
    {
        viz::core::quaternion rotation;
        viz::core::vector3df up{0.f, 0.f, 1.f};
    };

    enum State
    {
        SwipeHint,
        WaitSwipe,
        Dropping,
        WaitTouch,
        Ready,
        SpinUp,
        Running,
        Failing,
        SpinDown
    };

    static Minigame* create();
    Mixing() = default;
    ~Mixing() override = default;

    //! 0, or -1 with a log line naming what the game lacks.
    int init() override;
    int uninit() override;
    int evaluateProgress() override;
    int evaluateRank() override;
    void startGame() override;
    bool update(long dt) override;
    void incGameTime(long dt) override;
    void timeOver() override;
    void onEpilogueInit() override;

    bool loadResources();
    bool loadSettings();
    bool loadMixer();
    bool loadFood();
    bool loadSediment();
    bool initMixer();
    void initFood();
    void initSediment();
    void updatePower();
    void updateMixer(long dt);
    void updateWater(long dt);
    void updateBubble(long dt);
    void rotateFood(long dt);
    void liftFood(long dt);
    void setFoodToAnchor();
    void modifyFoodRadius(MixingFood* food);
    void modifyFoodHeight(MixingFood* food);
    void updateSpeedBar();
    void updateProgress(long dt);
    void showFeedBack();
    void checkSoundStatus();
    void reduceWaterAlpha();
    static void sfxCallback(const char* event);

    //! Wishes for the two blender loops by sound id.
    static std::map<int, bool> s_soundStatus;

    Settings settings;
    std::string putFoodDescription;
    std::string pressButtonDescription;
    int mixerState = SwipeHint;
    int overTime = 0;
    int redLimit = 500;
    float power = 0.f;
    bool pressed = false;
    int holdTime = 0;
    float completion = 0.f;
    float chunkProgress = 0.f;
    int foodCount = 0;
    float speed = 0.f;
    float feedbackCompletion = 0.f;
    int nextFeedbackTime = 0;
    bool finished = false;
    int endTime = 0;
    std::shared_ptr<DavevuVA> speedBarMovie;
    std::shared_ptr<HUDMixingButton> mixingButton;
    HUDMixingButtonListener buttonListener;

    GameObjectHandle mixer;
    GameObjectHandle bubbleSmall, bubbleMedium, bubbleBig;
    std::string bubbleTexture;
    std::string foodAnim, startAnim, stopAnim, runAnim, failureAnim;
    std::vector<viz::scene::ISceneNode*> foodPoints;
    viz::scene::ISceneNode* anchor = nullptr;
    viz::scene::ISceneNode* topAnchor = nullptr;
    viz::scene::ISceneNode* bottomAnchor = nullptr;
    viz::scene::ISceneNode* bottomMesh = nullptr;
    viz::scene::ISceneNode* topMesh = nullptr;
    viz::scene::ISceneNode* waterMesh = nullptr;
    std::string waterTexture;
    viz::scene::ISceneNode* lid = nullptr;
    float swirlAngle = 0.f;
    viz::scene::ISceneNode* blade = nullptr;
    float topRadius = 0.f;
    float bottomRadius = 0.f;
    float span = 0.f;
    std::vector<MixingFood> foods;
    GameObjectHandle sediment;
    viz::core::vector3df sedimentStart;
    float sedimentRise = 0.f;
    viz::core::vector3df waterStart;
    //! The liquid's and the sediment's poses as loaded; they rise along the
    //! blender's axis and swirl about it from there.
    SwirlPose waterPose;
    SwirlPose sedimentPose;
    std::string sedimentTexture;

private:
    void playClip(const std::string& clip, bool loop);
    void setSwitchEnabled(bool enabled);
};
