/*
 * Sets up one ingredient of the pan and cooks it over time. Init fills the food from the rule of
 * its type, clones its object and bubble emitter and gives it a body in the game's world.
 * UpdateTime then compares the summed cook time with the rule's thresholds and hands a new state
 * to ChangeTextureTo, which repaints the food and sometimes the pan. The pan step and the burnt
 * warnings live in the owning game, so foods affect one another through it.
 */
#include "game/minigame/Saute/SauteFood.h"

#include <climits>

#include "engine/scene/ISceneNode.h"
#include "engine/video/IVideoDriver.h"
#include "engine/video/SMaterial.h"
#include "game/core/Application.h"
#include "game/core/GameLog.h"
#include "game/minigame/MinigameHelpers.h"
#include "game/minigame/Saute/Saute.h"
#include "game/objects/GameObjectManager.h"
#include "game/physics/b2Body.h"
#include "game/physics/b2World.h"
#include "game/text/StringManager.h"

namespace
{

// Entry i is the pan's picture for cook state i + 1, so Hot (1) takes the first and Burnt (5) the
// last.
const char* const EggPanTextures[] = {"data/gfx/3d/Minigames/saute/texture/eggpan2.tga",
                                      "data/gfx/3d/Minigames/saute/texture/eggpan3.tga",
                                      "data/gfx/3d/Minigames/saute/texture/eggpan4.tga",
                                      "data/gfx/3d/Minigames/saute/texture/eggpan5.tga",
                                      "data/gfx/3d/Minigames/saute/texture/eggpan6.tga"};

} // namespace

SauteFood::~SauteFood() = default;

bool SauteFood::Init(Saute* game, int foodType, const phys2d::b2Vec2& position)
{
    progress = 0.f;
    owner = game;
    cookState = Raw;
    place = 0;
    cookTime = 0;
    type = foodType;
    const SauteFood::Rule* r = game->rule(foodType);
    GameObjectManager* objects = Application::GetInstance()->m_GameObjects;
    const size_t index = static_cast<size_t>(foodType);
    if (!r || !objects || index >= game->foodTypeObjects.size()) {
        gameLog("Saute: no rules or object for food type %d\n", foodType);
        return false;
    }
    object = objects->clone(game->foodTypeObjects[index], nullptr);
    emitter = objects->clone(game->bubbleEmitter, nullptr);
    if (!object || !emitter || !object->getMeshNode(0)) {
        gameLog("Saute: food type %d cannot be copied\n", foodType);
        return false;
    }
    timeRawHot = r->timeRawHot;
    timeHotHalfGood = r->timeHotHalfGood;
    timeHotGood = r->timeHotGood;
    timeGoodHalfBurnt = r->timeGoodHalfBurnt;
    timeGoodBurnt = r->timeGoodBurnt;
    sauteHeight = r->sauteHeight;
    // Only a pointer is kept, so the rule must stay in place for as long as the food uses it.
    textures = &r->textures;
    specialfood = r->specialfood;
    shapeIsCircle = r->shapeIsCircle;
    radius = r->radius;
    width = r->width;
    high = r->high;
    emitter->getRootNode()->setVisible(false);

    phys2d::b2BodyDef bd;
    bd.position = specialfood ? phys2d::b2Vec2(0.f, 0.f) : phys2d::b2Vec2(-20.f, -20.f);
    bd.linearDamping = 20.f;
    bd.angularDamping = 1.f;
    bd.allowSleep = true;
    body = game->world->CreateBody(&bd);
    if (shapeIsCircle) {
        phys2d::b2CircleDef cd;
        cd.radius = radius;
        cd.density = 1.f;
        cd.friction = 0.2f;
        body->CreateShape(&cd);
    } else {
        phys2d::b2PolygonDef pd;
        pd.SetAsBox(width / 2, high / 2);
        pd.density = 1.f;
        pd.friction = 0.2f;
        body->CreateShape(&pd);
    }
    // The mass is worked out from the shapes, so they must be attached first.
    body->SetMassFromShapes();
    body->SetAngularVelocity(0.f);
    body->SetXForm(position, 0.f);

    if (specialfood) {
        game->hasSpecialFood = true;
        game->specialFood = object;
        object->playAnim("fan2", false);
        object->stopAnim();
    }
    // Set last, because UpdateTime ignores a food whose place is not 2; a failed Init leaves 0 and
    // the food does not cook.
    place = 2;
    object->getRootNode()->setVisible(true);
    return true;
}

void SauteFood::UpdateTime(long dt)
{
    if (place != 2)
        return;
    const long long sum = static_cast<long long>(cookTime) + dt;
    cookTime = static_cast<int>(sum > INT_MAX ? INT_MAX : sum < 0 ? 0 : sum);
    const float t = static_cast<float>(cookTime);
    // As t is never negative, passing this test means timeHotGood is above zero and can divide.
    // With share 20 and timeHotGood 4000, a cook time of 1000 gives 5; from 4000 on progress keeps
    // its last value.
    if (t < timeHotGood)
        progress = t * share / timeHotGood;
    const struct
    {
        CookState From;
        float Threshold;
    } steps[] = {{Raw, timeRawHot},
                 {Hot, timeHotHalfGood},
                 {HalfGood, timeHotGood},
                 {Good, timeGoodHalfBurnt},
                 {HalfBurnt, timeGoodBurnt}};
    // Thresholds are total cook times, not lengths of a state. Only the current state's row is
    // tried: with 1000 and 2000 as the first two, a jump from 0 to 2500 gives Hot now and HalfGood
    // on the next call. Burnt has no row and stays.
    for (const auto& step : steps) {
        if (cookState != step.From)
            continue;
        if (t > step.Threshold) {
            cookState = static_cast<CookState>(cookState + 1);
            ChangeTextureTo(cookState);
            if (cookState == Burnt && !owner->burntReported[type]) {
                const StringManager* strings = Application::GetInstance()->m_Strings;
                const char* text =
                    strings ? strings->getString("INFO_BURNT", StringManager::Sheet(0)) : nullptr;
                owner->bad(text, viz::core::position2d<viz::s32>(240, 160));
                owner->burntReported[type] = true;
            }
        }
        break;
    }
}

void SauteFood::ChangeTextureTo(int state)
{
    if (state < 1 || state > 5)
        return;
    // The first food to reach the next state moves the pan on: at step 0 a food turning Hot sets
    // the first picture and step 1, so a second one turning Hot leaves the pan alone.
    if (owner->eggScramble && owner->eggPanStep == state - 1) {
        owner->setPanTexture(EggPanTextures[state - 1]);
        ++owner->eggPanStep;
    }
    if (object && textures)
        minigame::putTexture(object->getRootNode(),
                             (*textures)[static_cast<size_t>(state)].c_str());
}
