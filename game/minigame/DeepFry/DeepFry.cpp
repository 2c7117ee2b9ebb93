/*
 * Sets up, runs and scores the frying game. Set-up goes from scene objects to rules to foods,
 * because the foods are built from the sizes the rules read. Each frame polls the touch, updates
 * the foods, steps a flat physics world and copies the body positions onto the food objects. Then
 * m_phase moves on: 0 shows the recipe card, 1 waits for a touch, 2 is play, 3 a short pause and 4
 * the end. The foods' own states decide when play is over and how far it got.
 */
#include "game/minigame/DeepFry/DeepFry.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/os.h"
#include "engine/scene/ISceneNode.h"
#include "engine/video/IVideoDriver.h"
#include "game/core/Application.h"
#include "game/core/ContentPath.h"
#include "game/core/GameLog.h"
#include "game/input/TouchScreenBase.h"
#include "game/menus/HUDStopWatch.h"
#include "game/menus/MenuBase.h"
#include "game/menus/MenuHUDWidgets.h"
#include "game/menus/MovieRoot.h"
#include "game/minigame/ConfigTable.h"
#include "game/minigame/MinigameHelpers.h"
#include "game/physics/b2Body.h"
#include "game/physics/b2World.h"
#include "game/scene/BlinkAnimator.h"

namespace
{

using viz::core::vector3df;

const char* const Name = "DeepFry";
const viz::core::position2d<viz::s32> kCentre(240, 160);
const int MaxPieces = 64;

Application* hub()
{
    return Application::GetInstance();
}

// Accepts an empty movie, so callers need no check when the HUD gave them none.
void showRoot(const std::shared_ptr<DavevuVA>& movie, bool visible)
{
    if (movie)
        utils::setRootVisible(*movie, visible);
}

} // namespace

const vector3df DeepFry::PanPos(0.f, 0.f, 2.f);
const vector3df DeepFry::PlatePos(20.f, 0.f, -1.f);
// Measured from the pan's centre, which is the origin of the physics world; 5 stays well inside
// that world's bounds of -10 to 10.
const float DeepFry::OilRadius = 5.f;
int DeepFry::FreezeTime = 0;

Minigame* DeepFry::create()
{
    return new DeepFry();
}

// The world is the pan seen from above: its x and y are offsets across the oil, so it has no
// gravity.
DeepFry::DeepFry()
    : m_world(std::make_unique<phys2d::b2World>(
          phys2d::b2AABB{phys2d::b2Vec2(-10.f, -10.f), phys2d::b2Vec2(10.f, 10.f)},
          phys2d::b2Vec2(0.f, 0.f), false))
{
    std::srand(static_cast<unsigned>(viz::os::Timer::getRealTime()));
}

// The foods go first; m_world is a member and is destroyed only after this body has run.
DeepFry::~DeepFry()
{
    for (DeepFryFood* food : m_foods)
        delete food;
}

// Set-up

int DeepFry::init()
{
    if (Minigame::init() < 0)
        return -1;
    if (!hub()->m_GameObjects) {
        gameLog("DeepFry: no scene objects\n");
        return -1;
    }
    if (!LoadRes() || !InitRule())
        return -1;
    m_inOil = 0;
    m_touch = Touch();
    m_holding = m_timeOver = m_glowStarted = m_plateTaken = false;
    m_phase = 0;
    if (!InitFood())
        return -1;
    // Running without any HUD is accepted, but a HUD that lacks the recipe card fails the set-up.
    MenuHUDWidgets* hud = hub()->m_HUD;
    if (hud && !hud->findByInstanceName("Cook")) {
        gameLog("DeepFry: no HUD movie holds Cook\n");
        return -1;
    }
    return 0;
}

bool DeepFry::LoadRes()
{
    auto object = [](const char* key) {
        ConfigTable table(Name, "Game.Resources", key);
        return table.require() ? table.loadedObject("Name", true) : GameObjectHandle();
    };
    m_pan = object("Pan");
    m_plate = object("Plate");
    m_foodTemplate = object("type1");
    if (!m_pan || !m_plate || !m_foodTemplate)
        return false;
    // Checked here because UpdateGlow uses the glow and its mesh node without testing them.
    GameObjectHandle glow = m_plate->getSubObject("plates_glow");
    if (!glow || !glow->getMeshNode(0)) {
        gameLog("DeepFry: the plate has no plates_glow\n");
        return false;
    }
    m_pan->setPosition(PanPos);
    m_pan->playAnim("oil_anim", true);
    m_plate->setPosition(PlatePos);
    glow->getRootNode()->setVisible(false);
    m_foodTemplate->getRootNode()->setVisible(false);
    // In the station's frame (z up), which may be turned in the kitchen.
    m_movePlane.setPlane(vector3df(0.f, 0.f, -1.f), 13.5f);
    // Stays -1 when there is no driver or no renderer of that name.
    m_alphaScaleType = -1;
    if (viz::video::IVideoDriver* driver = hub()->videoDriver()) {
        for (viz::u32 i = 0; i < driver->getMaterialRendererCount(); ++i) {
            const char* renderer = driver->getMaterialRendererName(i);
            if (renderer && std::strcmp(renderer, "R_Alpha_Scale") == 0)
                m_alphaScaleType = static_cast<int>(i);
        }
    }
    return true;
}

bool DeepFry::InitRule()
{
    ConfigTable game(Name, "Game");
    m_levelTime = game.number("levelTimeInMS", true);
    m_foodNum = game.number("FoodNum", true);
    m_foodWidth = game.number("FoodWidth", true);
    m_foodHigh = game.number("FoodHigh", true);
    if (!game.ok())
        return false;
    // The upper limit keeps the value below 2147483647, so the cast to long in InitHud fits even
    // where long has 32 bits.
    if (!std::isfinite(m_levelTime) || m_levelTime < 0.f || m_levelTime > 2.0e9f)
        game.refuse("levelTimeInMS", "is out of range");
    // No pieces would end play at once with the best rank.
    if (!(m_foodNum >= 1.f && m_foodNum <= static_cast<float>(MaxPieces)) ||
        m_foodNum != std::floor(m_foodNum))
        game.refuse("FoodNum", "is no whole number from 1");
    // Written as a negated range so that NaN, for which every comparison is false, is refused too.
    if (!(m_foodWidth > 0.f && m_foodWidth <= 10.f))
        game.refuse("FoodWidth", "is out of range");
    if (!(m_foodHigh > 0.f && m_foodHigh <= 10.f))
        game.refuse("FoodHigh", "is out of range");
    // The textures are stored in the order of the keys, so the position in the list identifies the
    // stage; reordering the keys changes what an index means.
    m_stageTextures.clear();
    for (const char* key :
         {"firstmove", "secondmove", "thirdmove", "inter1", "inter2", "inter3", "parched"}) {
        ConfigTable table(Name, "Game.Resources", key);
        const char* file = table.require() ? table.text("Name", true) : nullptr;
        if (!file || !isSafeContentPath(file)) {
            if (file)
                table.refuse("Name", "is no content path");
            return false;
        }
        m_stageTextures.push_back(file);
    }
    // The range checks above do not return by themselves; their outcome is collected here.
    return game.ok();
}

bool DeepFry::InitFood()
{
    // The bound is a float comparison with some slack: for 6 pieces i must be below 5.1, which
    // gives 0 to 5.
    for (int i = 0; static_cast<float>(i) < m_foodNum - 1.f + 0.1f; ++i) {
        auto* food = new DeepFryFood();
        // Stored before its init, so the destructor also frees a piece whose init fails.
        m_foods.push_back(food);
        if (!food->init(i, m_foodWidth, m_foodHigh, this))
            return false;
    }
    return true;
}

viz::scene::ISceneNode* DeepFry::slot(int index) const
{
    char name[32];
    std::snprintf(name, sizeof(name), "Dummy%d", index);
    GameObjectHandle node = m_plate ? m_plate->getSubObject(name) : GameObjectHandle();
    return node ? node->getRootNode() : nullptr;
}

void DeepFry::InitHud()
{
    MenuHUDWidgets* hud = hub()->m_HUD;
    if (hud)
        hud->useCommonHUD(MenuHUDWidgets::s_feedback, nullptr);
    setTimeLimitation(static_cast<long>(m_levelTime));
    ConfigTable config(Name, "Game.Config");
    // Values that are not finite, negative or from 1000 up become recipe 0. The added 0.1 keeps a
    // level stored slightly low, such as 2.9999, from being cut down to 2.
    const float level = config.number("Level", false, 0.f);
    const int whole =
        std::isfinite(level) && level >= 0.f && level < 1000.f ? static_cast<int>(level + 0.1f) : 0;
    if (hud)
        m_cookHud.setDavevuVA(hud->addWidgetToGame("Cook", nullptr));
    if (const std::shared_ptr<DavevuVA>& movie = m_cookHud.getDavevuVA()) {
        showRoot(movie, false);
        const swfplayer::as_value argument(static_cast<double>(whole));
        movie->InvokeASCallback("Cook", "gotoRecipe", &argument, 1);
    }
    // The stopwatch stays hidden until UpdateHud puts the recipe card away.
    if (MenuHUDWidgets::s_stopwatch)
        showRoot(MenuHUDWidgets::s_stopwatch->getDavevuVA(), false);
}

void DeepFry::startGame()
{
    InitHud();
}

void DeepFry::initialInit()
{
    MenuBase::playSound("SFX_OIL_SIZZLE_MEDIUM_LOOP");
}

// Only raises a flag; CheckFinish acts on it during play, where it can also settle a piece still
// in the hand.
void DeepFry::timeOver()
{
    m_timeOver = true;
}

// Time counts only during play, so reading the recipe card and the closing pause cost the player
// nothing.
void DeepFry::incGameTime(long dt)
{
    if (m_phase == 2)
        Minigame::incGameTime(dt);
}

// These are static and outlive this object; without the reset the next game would start from
// leftover values.
int DeepFry::uninit()
{
    DeepFryFood::FinishPosId = 0;
    DeepFryFood::BrownClock = 0;
    FreezeTime = 0;
    return 0;
}

// The frame

void DeepFry::pollTouch()
{
    minigame::pollCursor(m_touch.wasDown, m_touch.down, m_touch.pressed, m_touch.released,
                         m_touch.x, m_touch.y);
    // Must follow the poll, since it uses the coordinates just written.
    m_ray = minigame::cameraRay(m_touch.x, m_touch.y);
}

vector3df DeepFry::fingerPoint() const
{
    // Works on a copy, so m_ray stays in world space while the copy is brought into the station's
    // frame, where the plane is defined.
    viz::core::line3df local = m_ray;
    m_InvWorldTransform.transformVect(local.start);
    m_InvWorldTransform.transformVect(local.end);
    return minigame::onPlane(m_movePlane, local);
}

bool DeepFry::update(long dt)
{
    pollTouch();
    for (DeepFryFood* food : m_foods)
        food->Update(dt);
    // The frame time is in milliseconds and the world wants seconds: 33 becomes 0.033.
    if (dt > 0)
        m_world->Step(static_cast<float>(dt) / 1000.f, 10);
    SetFoodPos();
    UpdateHud(dt);
    UpdateGlow();
    if (m_inOil > 0)
        MenuBase::playSound("SFX_OIL_SIZZLE_STRONG_LOOP");
    else
        MenuBase::stopSound("SFX_OIL_SIZZLE_STRONG_LOOP");
    return CheckFinish(dt);
}

void DeepFry::SetFoodPos()
{
    const vector3df pan = m_pan->getPosition();
    for (DeepFryFood* food : m_foods) {
        // Relies on the order of the state enum: any state placed between these two has its
        // position driven by its body.
        if (food->m_state < DeepFryFood::Sinking || food->m_state > DeepFryFood::BurntFloating)
            continue;
        phys2d::b2Vec2 p = food->m_body->GetPosition();
        const float distance = p.Length();
        // Pulls a piece back to the rim along its own direction: at (6, 8) the distance is 10, the
        // factor 0.5 and the result (3, 4). The division is safe from zero because the distance is
        // at least the radius here.
        if (distance >= OilRadius) {
            p *= OilRadius / distance;
            food->m_body->SetXForm(p, 0.f);
        }
        // The physics supplies only X and Y; the height is kept as it was.
        const vector3df own = food->m_object->getPosition();
        food->m_object->setPosition(vector3df(pan.X + p.x, pan.Y + p.y, own.Z));
    }
}

void DeepFry::UpdateHud(long)
{
    if (m_phase == 0) {
        showRoot(m_cookHud.getDavevuVA(), true);
        // Moving on only in the next frame guarantees that the card is shown before a touch can
        // dismiss it. A touch on a corner button leaves it up.
        m_phase = 1;
    } else if (m_phase == 1 && m_touch.down && !minigame::onCornerButton(m_touch.x, m_touch.y)) {
        showRoot(m_cookHud.getDavevuVA(), false);
        if (MenuHUDWidgets::s_stopwatch)
            showRoot(MenuHUDWidgets::s_stopwatch->getDavevuVA(), true);
        m_phase = 2;
    }
}

void DeepFry::UpdateGlow()
{
    if (m_phase != 2)
        return;
    GameObjectHandle glow = m_plate->getSubObject("plates_glow");
    if (!m_glowStarted) {
        glow->getRootNode()->setVisible(true);
        auto* blink = new BlinkAnimator();
        glow->getMeshNode(0)->addAnimator(blink);
        blink->start(viz::video::SColor(255, 255, 255, 255), -1, 2.f);
        // The node holds its own reference to the animator, so the one from new is released here.
        blink->drop();
        m_glowStarted = true;
    }
    // A one-shot signal: it is cleared once the glow has been hidden.
    if (m_plateTaken) {
        glow->getMeshNode(0)->setVisible(false);
        m_plateTaken = false;
    }
}

bool DeepFry::CheckFinish(long dt)
{
    switch (m_phase) {
    case 2: {
        // Play ends when every piece is served or lost, or when the time is up.
        bool allFinished = true;
        for (const DeepFryFood* food : m_foods)
            allFinished = allFinished && (food->m_state == DeepFryFood::Served ||
                                          food->m_state == DeepFryFood::Lost);
        if (!m_timeOver && !allFinished)
            return false;
        if (allFinished)
            m_EndState = 0;
        // A piece still held at the end is marked bad, hidden and counted as lost, so it adds
        // nothing to the progress.
        if (m_holding && m_held) {
            bad(nullptr, kCentre);
            m_held->m_object->getRootNode()->setVisible(false);
            m_holding = false;
            m_held->m_state = DeepFryFood::Lost;
        }
        m_phase = 3;
        return false;
    }
    case 3:
        // Adds up frame times until they pass 2000 ms; at 33 ms a frame that is the 61st, at 2013.
        FreezeTime += static_cast<int>(dt);
        if (FreezeTime > 2000) {
            m_phase = 4;
            FreezeTime = 0;
        }
        return false;
    case 4:
        // Runs after update has chosen the sizzle for this frame, so a loop it just started is
        // stopped as well.
        MenuBase::stopSound("SFX_OIL_SIZZLE_MEDIUM_LOOP");
        MenuBase::stopSound("SFX_OIL_SIZZLE_STRONG_LOOP");
        return true;
    default:
        return false;
    }
}

int DeepFry::evaluateProgress()
{
    if (m_foods.empty())
        return 0;
    int served = 0;
    for (const DeepFryFood* food : m_foods)
        served += food->m_state == DeepFryFood::Served;
    // The fraction is cut off: 5 served out of 6 give 83.
    return static_cast<int>(static_cast<float>(served) * 100.f /
                            static_cast<float>(m_foods.size()));
}

int DeepFry::evaluateRank()
{
    // A great piece earns 2 points and a good one 1. With 6 pieces, rank 3 needs all 12 points,
    // rank 2 at least 9 and rank 1 at least 6; four great and one good make 9, hence rank 2.
    const float x = static_cast<float>(2 * m_Score.m_Great + m_Score.m_Good);
    const float n = m_foodNum;
    if (x == 2.f * n)
        return 3;
    if (x >= 1.5f * n)
        return 2;
    if (x >= n)
        return 1;
    return 0;
}
