/*
 * Turns accelerometer tilt into pouring. In state 3 checkCdtTilt waits for a jerk, then sets state
 * 5 and plays the stream's opening clip, whose end callback moves the cup to state 6. From then on
 * onCdtTilting fills the current container each frame and leaves the match with the target in
 * game->accuracy, which is judged after the swipe. Tilting back runs endPouring, which returns the
 * cup to state 3, so a later tilt can resume the same fill.
 */
#include "game/minigame/Pouring/PouringCondiment.h"

#include <cmath>
#include <cstdlib>

#include "engine/collada/CColladaMorphingMesh.h"
#include "engine/scene/ISceneNode.h"
#include "game/core/Application.h"
#include "game/input/AccelerometerBase.h"
#include "game/minigame/OrderedSteps.h"
#include "game/minigame/OrderedStepsHUD.h"
#include "game/minigame/OrderedStepsListener.h"
#include "game/minigame/Pouring/Pouring.h"
#include "game/minigame/Pouring/PouringContainer.h"
#include "game/minigame/Pouring/PouringListener.h"
#include "game/scene/BlinkAnimator.h"
#include "game/sound/SoundPlayer.h"

using orderedsteps::show;
using viz::core::vector3df;

namespace
{

const int SwipeArrow = 12;
const int PourSound = 15;

//! The band of the pour angle: the stream's weights, the fill it adds this
//! frame and the angle the cup is turned by.
struct SBand
{
    float level;
    int fill;
    float turn;
};

// The level step is fixed per call while the fill follows dt. An angle of 20 gives 0.0015 of
// level, dt of clip time and a morph weight of 20 / 45 = 0.44.
SBand band(float angle, float ratio, int dt, viz::collada::CColladaMorphingMesh* morph)
{
    // Even an upright cup still trickles: a dt of 33 adds 16 ms of clip.
    if (angle <= 0.f) {
        morph->Targets[0].Weight = 1.f;
        return {0.0001f, dt / 2, 0.f};
    }
    if (angle <= 30.f) {
        morph->Targets[2].Weight = ratio;
        return {0.0015f, dt, angle};
    }
    if (angle <= 45.f) {
        morph->Targets[2].Weight = ratio;
        return {0.0075f, static_cast<int>(dt * 1.5), angle};
    }
    morph->Targets[2].Weight = 1.f;
    return {0.0375f, dt * 2, 45.f};
}

} // namespace

PouringCondiment::PouringCondiment(Pouring* owner)
    : PouringObject(owner), blinkAnimator(new BlinkAnimator())
{}

PouringCondiment::~PouringCondiment()
{
    blinkAnimator->drop();
}

void PouringCondiment::GetMotionAcc(vector3df& out)
{
    const AccelerometerBase* device = Application::GetInstance()->m_Accelerometer;
    const vector3df sample =
        device ? vector3df(device->m_X, device->m_Y, device->m_Z) : vector3df();
    out = OrderedStepsListener::motion(sample, accSamples, accMean);
}

void PouringCondiment::checkCdtTilt()
{
    vector3df m;
    GetMotionAcc(m);
    // Smoothing restarts from zero, so an earlier pour leaves no tilt behind.
    prevTilt = vector3df(0.f, 0.f, 0.f);
    // Written as a negation so that a NaN sample returns too.
    if (!(m.Y > 0.3f))
        return;
    setObjectState(5);
    show(stream->liquidObject, true);
    stream->playGameObjectAnima("water_fall_start", false);
    stream->appendAtEnd("water_fall_start", PouringListener::afterDumpCallBack);
    OrderedStepsHUD::get().stopArrow(SwipeArrow);
}

void PouringCondiment::onCdtTilting(int dt)
{
    PouringContainer* container = game->currentContainer;
    const int containerState = container->state;
    if (container->flying || containerState == 2 || containerState == 3 || containerState == 4 ||
        containerState == 6)
        return;
    game->setRotateTime += dt;
    const AccelerometerBase* device = Application::GetInstance()->m_Accelerometer;
    const float raw = device ? device->m_Y : 0.f;
    // Nine tenths of the old value damp jitter: raw 1 after 0.5 gives 0.55, hence an angle of 27.
    tilt.Y = static_cast<float>(0.1 * raw + 0.9 * prevTilt.Y);
    const float angle = 60.f * tilt.Y - 6.f;
    const SBand pour = band(angle, angle / 45.f, dt, streamMorph);
    const float target = game->targetLevel;
    if (hasUVAnima) {
        if (!uvStarted) {
            stream->liquidObject->playAnim("textureuvoffset", true);
            uvStarted = true;
            container->playGameObjectAnima("textureuvoffset", true);
        }
        container->level += pour.level;
        // A full container goes to state 3, from which the listener starts the overflow; the early
        // return leaves accuracy as it was.
        if (container->level >= 1.f) {
            container->level = 1.f;
            container->setObjectState(3);
            return;
        }
        container->fillMorph->Targets[1].Weight = container->level;
    } else {
        const int length = container->object->getAnimLength("water");
        container->fillTime += pour.fill;
        if (container->fillTime >= length) {
            container->fillTime = length;
            container->setObjectState(3);
            return;
        }
        container->object->jumpToAndStopAnim(container->fillTime);
    }
    // The cup turns once more than 20 ms have gathered, not on each short frame.
    if (game->setRotateTime > 20) {
        // The quaternion takes half the rotation: a turn of 45 gives 11.25 degrees here, so the
        // cup leans 22.5 degrees about y.
        const float half = static_cast<float>(pour.turn * M_PI / 720.0);
        object->setRotation(viz::core::quaternion(0.f, std::sin(half), 0.f, std::cos(half)));
        game->setRotateTime = 0;
    }
    prevTilt = tilt;
    if (hasUVAnima) {
        game->accuracy = 1.f - std::fabs(container->level - target);
    } else {
        // The smaller of fill and target is divided by the larger: 0.4 against 0.8 gives 0.5, and
        // 0.9 against 0.6 gives 0.67.
        const float f = static_cast<float>(container->fillTime) /
                        static_cast<float>(container->object->getAnimLength("water"));
        game->accuracy = f <= target ? f / target : target / f;
    }
    if (static_cast<double>(tilt.Y) <= -0.1)
        endPouring();
}

void PouringCondiment::endPouring()
{
    OrderedStepsHUD::get().showArrow(SwipeArrow, vector3df(-10.f, -50.f, 20.f), true, 0.f, 0.f,
                                     0.f);
    if (SoundPlayer* player = Application::GetInstance()->m_SoundPlayer)
        player->Stop(PourSound);
    playGameObjectAnima("lift_keep", false);
    show(stream->liquidObject, false);
    show(cupObject, true);
    show(blinkObject, false);
    setObjectState(3);
    game->currentContainer->setObjectState(5);
}
