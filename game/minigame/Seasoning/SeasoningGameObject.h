#pragma once

#include <string>

#include "engine/core/vector3d.h"
#include "game/objects/GameObject.h"

class Seasoning;

//! A pie, condiment, fruit or target shape of the seasoning game: its scene
//! object and the state it shares with its script object.
class SeasoningGameObject
{
public:
    explicit SeasoningGameObject(Seasoning* owner) : owner(owner) {}
    virtual ~SeasoningGameObject() = default;
    SeasoningGameObject(const SeasoningGameObject&) = default;
    SeasoningGameObject& operator=(const SeasoningGameObject&) = default;

    //! Back to idle: not shaken, state 0, "idle" asked and played, unqueued.
    void resetIdle();

    std::string name;
    //! Dotted path of its script object, set when loaded.
    std::string scriptPath;
    int kind = 0;
    int state = 0;
    float rotation = 0.f;
    viz::core::vector3df position;
    std::string requestedTexture;
    std::string mesh;
    std::string requestedAnimation;
    std::string appliedTexture;
    std::string appliedAnimation;
    GameObjectHandle object;
    bool shaken = false;
    bool loop = false;
    bool queued = false;
    int ring = 0;
    Seasoning* owner = nullptr;
};

//! A fruit on the pie.
class SeasoningFruit : public SeasoningGameObject
{
public:
    using SeasoningGameObject::SeasoningGameObject;
    //! Tests the fruit against the game's first target shape.
    void updateFruitState(SeasoningFruit* fruit, int dt);
    //! Gives the first target shape a new type.
    void setTargetShpaeType(int type, int unused);
};

//! The condiment shaken over the pie.
class SeasoningCondiment : public SeasoningGameObject
{
public:
    using SeasoningGameObject::SeasoningGameObject;
    void updateCdtState(int dt);
    void updateCdtAnima(int dt);
};

//! The shape marking where the seasoning falls and which kind is wanted.
class SeasoningTargetShape : public SeasoningGameObject
{
public:
    using SeasoningGameObject::SeasoningGameObject;
    void updateTargetShapeState(int dt);
    void updateTargetShapeTexture(SeasoningTargetShape* target, int unused);

    int type = 0;
};
