#pragma once

#include <array>

#include "game/minigame/Minigame.h"

class BlinkAnimator;

namespace viz
{
namespace collada
{
class CColladaMorphingMesh;
}
namespace video
{
class SMaterial;
}
} // namespace viz

//! The kneading game: strokes of the rolling pin in eight screen directions
//! grow the dough's morph targets towards the script's destination weights;
//! then a finger run round the dough marks the 18 cut sectors, and the cut
//! dough fades into the finished one.
class KneadingAndRollingDough : public Minigame
{
public:
    enum
    {
        KneadStart = 0,
        KneadReady,
        KneadRolling,
        KneadCutting,
        KneadClosing,
        KneadDone
    };
    static const int Sectors = 18;
    static const int Directions = 8;

    static Minigame* create();
    KneadingAndRollingDough() = default;
    ~KneadingAndRollingDough() override = default;

    bool onTouchEvent(const TouchScreenBase::TouchInfo& touch,
                      const TouchScreenBase::TouchMap& touches) override;
    //! 0, or -1 with a log line naming what the game lacks.
    int init() override;
    int evaluateProgress() override;
    int evaluateRank() override;
    void startGame() override;
    bool update(long dt) override;
    void incGameTime(long dt) override;
    void timeOver() override;

    //! The knife's animation events: "cut" sounds the cut.
    static void callback(const char* text);
    void setState(int state);
    //! Chooses the stroke's direction and cap.
    void rollingDough(const viz::core::vector3df& stroke);
    //! Marks the touch's cut sector and moves the particle effects.
    void enableParticlesByTouch(int x, int y);
    //! The rolling of one frame in state 2.
    void rollingStep(long dt);
    //! A touch of the followed finger made a stroke.
    void stroke(int x, int y);

    //! Weight of morph target i (1 to 8).
    float& weight(int i);
    //! The screen angle of v from the axis, in whole degrees 0 to 359.
    static int angleFrom(float vx, float vy, bool fromMinusY);
    //! The cut sector of a touch.
    static int sectorOf(int x, int y);
    //! The stroke direction 1 to 8 of a vector.
    static int directionOf(float vx, float vy);

    GameObjectHandle boardObject;
    GameObjectHandle apertureObject;
    GameObjectHandle doughObject;
    GameObjectHandle finalDoughObject;
    GameObjectHandle stickObject;
    GameObjectHandle arrowObject;
    GameObjectHandle knifeObject;
    std::array<GameObjectHandle, Sectors> knifeParticles;
    GameObjectHandle fingerParticles;
    BlinkAnimator* stickGlowBlinker = nullptr;
    BlinkAnimator* apertureBlinker = nullptr;
    viz::collada::CColladaMorphingMesh* doughMorpher = nullptr;
    viz::video::SMaterial* doughMaterial = nullptr;
    long trackedTouchId = -1;
    int strokeStartX = 0, strokeStartY = 0;
    int lastTouchX = 0, lastTouchY = 0;
    std::array<float, 3> moveDistances{};
    int moveCount = 0;
    int strokeDirection = -1;
    float strokeCap = 0.f;
    float timeLimit = 0.f, maxWeight = 0.f;
    std::array<float, Directions> destWeights{};
    float addWeightMax = 0.f, addWeightMin = 0.f, attenuation = 0.f;
    std::array<float, 3> addWeightSpeeds{};
    float judgeTime = 0.f, judgeGreat = 0.f, judgeGood = 0.f, judgeBad = 0.f;
    float rollingDistMin = 0.f, rollingDistMax = 0.f, rollingSpeedMin = 0.f, rollingSpeedMax = 0.f;
    float speedFactor = 1.f;
    float judgeTimer = 0.f, lastJudgedSum = 0.f;
    float endTimer = 0.f;
    std::array<float, Directions> addAmounts{};
    std::array<bool, Sectors> cutDone{};
    int doughState = KneadStart;

private:
    //! Weights of a morph without its targets land here.
    float m_NoWeight = 0.f;
};
