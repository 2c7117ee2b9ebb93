#pragma once

#include <memory>
#include <string>

#include "game/minigame/Pouring/PouringObject.h"

class BlinkAnimator;

namespace viz::collada
{
class CColladaMorphingMesh;
}

//! The cup the player lifts and tilts to pour (kind 0), and, as its stream,
//! the falling liquid. States: 0 standing, 1 lifting, 3 held, 5 tilt seen,
//! 6 pouring, 7 resting.
class PouringCondiment : public PouringObject
{
public:
    explicit PouringCondiment(Pouring* owner);
    ~PouringCondiment() override;

    //! The accelerometer sample less this cup's running mean of the earlier
    //! ones.
    void GetMotionAcc(viz::core::vector3df& out);
    //! Held: a sudden tilt (y over 0.3 above the mean) starts the stream.
    void checkCdtTilt();
    //! One frame of pouring into the current container.
    void onCdtTilting(int dt);
    //! Tilted back: the stream stops, the container waits for its swipe.
    void endPouring();

    float accSamples = 0.f;
    viz::core::vector3df accMean;
    //! The smoothed tilt of the previous and of this pouring frame (y).
    viz::core::vector3df prevTilt;
    viz::core::vector3df tilt;
    //! Stream: the falling liquid (also its object).
    GameObjectHandle liquidObject;
    //! The liquid's morph, weighted by the pour angle.
    viz::collada::CColladaMorphingMesh* streamMorph = nullptr;
    GameObjectHandle cupInObject;
    //! The cup a touch must hit.
    GameObjectHandle cupObject;
    bool uvStarted = false;
    std::string cupInTexture;
    std::string liquidTexture;
    std::unique_ptr<PouringCondiment> stream;
    //! Stream: the cup it falls from.
    PouringCondiment* owner = nullptr;
    //! The fill is shown by morph weights and scrolling textures rather than
    //! the container's "water" clip.
    bool hasUVAnima = false;
    GameObjectHandle blinkObject;
    BlinkAnimator* blinkAnimator;
};
