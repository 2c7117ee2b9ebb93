#pragma once

#include <array>
#include <limits>
#include <string>

#include "game/objects/GameObject.h"
#include "game/physics/b2Defs.h"

class Saute;

namespace phys2d
{
class b2Body;
}

//! One ingredient of the sautéing game: its object, a body in the pan's
//! world and a cook timer carrying it through six cook states.
class SauteFood
{
public:
    enum CookState
    {
        Raw = 0,
        Hot,
        HalfGood,
        Good,
        HalfBurnt,
        Burnt
    };

    //! A food type's rules, read from the script once at set-up.
    struct Rule
    {
        float timeRawHot = 0.f;
        float timeHotHalfGood = 0.f;
        float timeHotGood = 0.f;
        float timeGoodHalfBurnt = 0.f;
        float timeGoodBurnt = 0.f;
        float sauteHeight = 0.f;
        //! Texture per cook state; Raw keeps the object's own.
        std::array<std::string, 6> textures;
        bool specialfood = false;
        bool shapeIsCircle = false;
        float radius = 0.f;
        float width = 0.f;
        float high = 0.f;
        std::string name;
    };

    SauteFood() = default;
    ~SauteFood();
    SauteFood(const SauteFood&) = delete;
    SauteFood& operator=(const SauteFood&) = delete;

    //! A copy of the type's object with a body at the position; false, with a
    //! log line, when the object cannot be copied.
    bool Init(Saute* owner, int type, const phys2d::b2Vec2& position);
    //! Cooks for dt ms: the progress share grows until good, and the state
    //! moves at most one step.
    void UpdateTime(long dt);
    void ChangeTextureTo(int state);

    float progress = 0.f;
    CookState cookState = Raw;
    int place = 0;
    GameObjectHandle object;
    GameObjectHandle emitter;
    phys2d::b2Body* body = nullptr;
    int type = 0;
    Saute* owner = nullptr;
    int cookTime = 0;
    float timeRawHot = 0.f;
    float timeHotHalfGood = 0.f;
    float timeHotGood = 0.f;
    float timeGoodHalfBurnt = 0.f;
    float timeGoodBurnt = 0.f;
    float sauteHeight = 0.f;
    const std::array<std::string, 6>* textures = nullptr;
    float share = 0.f;
    bool shapeIsCircle = false;
    float radius = 0.f;
    float width = 0.f;
    float high = 0.f;
    bool specialfood = false;
    //! The body's angle the object was last turned to; none yet.
    float shownAngle = std::numeric_limits<float>::quiet_NaN();
};
