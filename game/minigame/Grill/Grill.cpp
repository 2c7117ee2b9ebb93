/*
 * Runs the barbecue round: init reads the rules, loads the scene parts and creates the foods, and
 * update then moves them from raw plate to grill to serving plate. Touch events only record one
 * finger in m_touch; update compares that record with m_picked, the food in hand, to decide
 * between grab, flip, lift, carry and drop. A food's m_state tells where it is: 0 on the raw
 * plate, 1 on the grill, 2 served. Positions, planes and boxes are compared in the game's own
 * frame, reached through m_InvWorldTransform. Set-up has a fixed order, because foods are copied
 * from loaded types and placed by the raw plate's parts.
 */
#include "game/minigame/Grill/Grill.h"

#include <cmath>
#include <cstdio>

#include "engine/scene/ISceneNode.h"
#include "game/core/Application.h"
#include "game/core/GameLog.h"
#include "game/menus/MenuHUDWidgets.h"
#include "game/menus/MovieRoot.h"
#include "game/minigame/ConfigTable.h"
#include "game/minigame/HeatHelpers.h"
#include "game/minigame/MinigameHelpers.h"
#include "game/objects/GameObjectManager.h"
#include "game/scene/BlinkAnimator.h"
#include "game/text/StringManager.h"
#include "swf/script/as_value.h"

namespace
{

using viz::core::vector3df;

// Scale of a food at rest. PutToGrillZone also relies on it, since a food is measured for
// collisions at this size.
const vector3df NormalScale(1.f, 1.f, 1.f);
// A carried food is enlarged in X and Y, so it has to go back to NormalScale before it is measured
// or left lying.
const vector3df DragScale(1.25f, 1.25f, 1.f);
const viz::core::position2d<viz::s32> kPrompt(240, 160);

Application* hub()
{
    return Application::GetInstance();
}

//! The object named by the field "Name" of the table under Game.Resources.
GameObjectHandle resource(const char* table)
{
    // A missing table gives an empty handle, which the callers test to make init fail.
    ConfigTable entry("Grill", std::string("Game.Resources.") + table);
    if (!entry.require())
        return GameObjectHandle();
    return entry.loadedObject("Name", true);
}

//! Starts an endless white blink on the node.
void blink(viz::scene::ISceneNode* node)
{
    node->setVisible(true);
    BlinkAnimator* blinker = new BlinkAnimator();
    node->addAnimator(blinker);
    // The animator is started before our own reference from new is dropped, since the pointer is
    // not to be used after that.
    blinker->start(viz::video::SColor(255, 255, 255, 255), -1, 2.f);
    blinker->drop();
}

// The limits themselves count as outside, so a drop exactly on the zone's edge is not a drop on
// the grill.
bool strictlyInside(float v, float low, float high)
{
    return low < v && v < high;
}

} // namespace

Minigame* Grill::create()
{
    return new Grill();
}

Grill::Grill() = default;

Grill::~Grill() = default;

// With 4 foods the best x is 8, which gives 3; from 6 the rank is 2, from 4 it is 1, and below
// that 0. Foods that were not served add nothing to x but still count in foods, so they lower the
// rank.
int Grill::rankFor(int greats, int goods, int foods)
{
    const int x = 2 * greats + goods;
    if (x == 2 * foods)
        return 3;
    if (static_cast<float>(x) >= 1.5f * static_cast<float>(foods))
        return 2;
    return x >= foods ? 1 : 0;
}

// Set-up

int Grill::init()
{
    if (!hub()->m_GameObjects) {
        gameLog("Grill: no scene objects\n");
        return -1;
    }
    // The order matters: LoadRes fills the type lists and plates that InitFoods copies from and
    // places by, and a failed step keeps the later ones from running.
    if (!InitRule() || !LoadRes() || !InitFoods())
        return -1;
    // The movies are only demanded when there is a HUD; without one the round still starts, and
    // the later HUD code tests its handles.
    if (MenuHUDWidgets* hud = hub()->m_HUD) {
        for (const char* instance : {"onionCountController", "GrillHUD"}) {
            if (!hud->findByInstanceName(instance)) {
                gameLog("Grill: no HUD movie holds %s\n", instance);
                return -1;
            }
        }
    }
    InitUtility();
    return 0;
}

bool Grill::InitRule()
{
    ConfigTable config("Grill", "Game.Config");
    if (!config.require())
        return false;
    int limit = 0;
    heat::wholeNumber(config, "timelimit", 0, 86400000.0, limit);
    m_timeLimit = static_cast<float>(limit);
    const char* icon = config.text("CounterICON", true);
    if (!config.ok() || !heat::safeName("Grill", icon))
        return false;
    m_counterIcon = icon;
    const float level = config.number("Level", false, 0.f);
    // Checked before the cast below, because converting a NaN or a value too large for int is
    // undefined.
    if (!std::isfinite(level) || level < 0.f || level > 100.f) {
        config.refuse("Level", "is no level");
        return false;
    }
    // The 0.1 makes up for a value slightly under a whole number: 1.95 becomes 2, while 1.5 still
    // becomes 1.
    m_level = static_cast<int>(level + 0.1);
    return true;
}

bool Grill::LoadRes()
{
    m_grill = resource("KaoJia");
    if (!m_grill)
        return false;
    // The parts are fetched first and tested together below, so one log line covers them all. The
    // glows may be empty handles here, hence the test before getMeshNode.
    GameObjectHandle zone = m_grill->getSubObject("Grill_zone");
    GameObjectHandle plateGlow = m_grill->getSubObject("plates_glow01");
    GameObjectHandle grillGlow = m_grill->getSubObject("bbq_glow");
    GameObjectHandle plates = m_grill->getSubObject("plates_glow");
    m_rawPlateMark = m_grill->getSubObject("t_3_s_plates01");
    m_servePlateMark = m_grill->getSubObject("t_3_s_plates02");
    m_plateGlow = plateGlow ? plateGlow->getMeshNode(0) : nullptr;
    m_grillGlow = grillGlow ? grillGlow->getMeshNode(0) : nullptr;
    if (!zone || !m_plateGlow || !m_grillGlow || !plates || !m_rawPlateMark || !m_servePlateMark) {
        gameLog("Grill: the grill lacks Grill_zone, plates_glow01 or bbq_glow with a mesh, "
                "plates_glow, t_3_s_plates01 or t_3_s_plates02\n");
        return false;
    }
    heat::show(zone, false);
    m_plateGlow->setVisible(false);
    m_grillGlow->setVisible(false);
    heat::show(plates, false);

    m_rawPlate = resource("Staking");
    m_servePlate = resource("StakingB");
    if (!m_rawPlate || !m_servePlate)
        return false;
    // The plates are put at their marks before InitFoods runs, because GrillFood::Init takes each
    // food's starting place from a part of the raw plate.
    m_rawPlate->setPosition(place(m_rawPlateMark));
    heat::show(m_rawPlate, false);
    m_servePlate->setPosition(place(m_servePlateMark));
    heat::show(m_servePlate, false);

    ConfigTable config("Grill", "Game.Config");
    // m_typeNo also bounds the Type that InitFoods accepts, so a food's type is a valid index into
    // both type lists.
    if (!heat::countNumber(config, "TypeNo", 1, MaxTypes, m_typeNo))
        return false;
    char name[32];
    for (int i = 0; i < m_typeNo; ++i) {
        std::snprintf(name, sizeof(name), "FoodType%d", i);
        GameObjectHandle food = resource(name);
        std::snprintf(name, sizeof(name), "ShadowType%d", i);
        GameObjectHandle shadow = resource(name);
        if (!food || !shadow)
            return false;
        heat::show(food, false);
        heat::show(shadow, false);
        m_foodTypes.push_back(food);
        // Foods share the shadow of their type instead of copying it. That works because only one
        // food is in hand at a time, and only that food shows a shadow.
        m_shadowTypes.push_back(shadow);
    }
    // Four smokes, one for each cooking state from 1 to 4; GrillFood copies them by index.
    for (int i = 0; i < 4; ++i) {
        std::snprintf(name, sizeof(name), "Smoke%d", i);
        GameObjectHandle smoke = resource(name);
        if (!smoke)
            return false;
        heat::show(smoke, false);
        m_smokes.push_back(smoke);
    }
    return true;
}

bool Grill::InitFoods()
{
    ConfigTable config("Grill", "Game.Config");
    // The progress divides by the number of foods.
    if (!heat::countNumber(config, "FoodNum", 1, MaxFoods, m_foodNum))
        return false;
    char name[32];
    for (int i = 0; i < m_foodNum; ++i) {
        std::snprintf(name, sizeof(name), "bun0%d", i);
        // Serving slots are checked up front for the whole count, since CheckDrop later looks them
        // up by the number of foods already served.
        if (!m_servePlate->getSubObject(name)) {
            gameLog("Grill: the serving plate has no %s\n", name);
            return false;
        }
        std::snprintf(name, sizeof(name), "Food%d", i);
        ConfigTable food("Grill", "Game.Config", name);
        int type = 0;
        if (!food.require() || !heat::countNumber(food, "Type", 0, m_typeNo - 1, type))
            return false;
        m_foods.push_back(std::make_unique<GrillFood>());
        // Init gets the index for the place on the raw plate and the type for the model and its
        // looks.
        if (!m_foods.back()->Init(this, i, type))
            return false;
    }
    return true;
}

// Needs m_grill, so it runs after LoadRes. It resets the round's state and derives the zone box
// and the two planes from Grill_zone.
void Grill::InitUtility()
{
    m_touch = TrackedTouch();
    m_timeOver = false;
    m_served = 0;
    m_plateTouched = m_droppedOnGrill = m_recipeShown = false;
    m_picked = nullptr;
    m_hintStep = 0;
    m_burnSound = 0;
    GameObjectHandle zone = m_grill->getSubObject("Grill_zone");
    m_grillZone = box(zone);
    const float h = place(zone).Z;
    // Two parallel planes 16 apart: the finger's point on the ground plane decides where a food
    // lands and where its shadow lies, the one on the carry plane where the held food is drawn.
    // Both face along Z, so the layout on the grill is in X and Y.
    m_groundPlane = viz::core::plane3df(vector3df(0.f, 0.f, -1.f), h);
    m_carryPlane = viz::core::plane3df(vector3df(0.f, 0.f, -1.f), h + 16.f);
}

int Grill::uninit()
{
    // m_picked points into m_foods without owning the food, so it is cleared before the foods are
    // destroyed.
    m_picked = nullptr;
    m_foods.clear();
    return 0;
}

// Frame

void Grill::startGame()
{
    InitHud();
}

void Grill::InitHud()
{
    MenuHUDWidgets* hud = hub()->m_HUD;
    if (hud)
        hud->useCommonHUD(MenuHUDWidgets::s_feedback, nullptr);
    setTimeLimitation(static_cast<long>(m_timeLimit));
    if (hud) {
        m_counterHud.setDavevuVA(hud->addWidgetToGame("onionCountController", nullptr));
        m_recipeHud.setDavevuVA(hud->addWidgetToGame("GrillHUD", nullptr));
    }
    // The counter starts at "0/n", and CheckDrop sends the same form after a serving, such as
    // "2/5".
    if (const std::shared_ptr<DavevuVA>& counter = m_counterHud.getDavevuVA()) {
        counter->ReplaceExportedTexture("cutting_food.tga", m_counterIcon.c_str());
        char text[32];
        std::snprintf(text, sizeof(text), "0/%d", m_foodNum);
        const swfplayer::as_value argument(text);
        counter->InvokeASCallback("onionCountController", "setNumber", &argument, 1);
    }
    if (const std::shared_ptr<DavevuVA>& recipe = m_recipeHud.getDavevuVA()) {
        utils::setRootVisible(*recipe, true);
        const swfplayer::as_value argument(m_level);
        recipe->InvokeASCallback("GrillHUD", "gotoRecipe", &argument, 1);
    }
    // Set even when there is no recipe movie: the clock and the first hint wait for this flag to
    // fall, which UpdateHud does on a touch.
    m_recipeShown = true;
}

void Grill::initialInit()
{
    // Both loops run until CheckFinish stops them, on either way of ending the round.
    heat::play("SFX_CHARCOAL_GRILL_LOOP");
    heat::play("SFX_AMB_SUMMER_GARDEN_LOOP");
    if (m_grill)
        m_grill->playAnim("intro", false);
}

// Follows one finger at a time and returns false on every path. Nothing is picked or dropped here;
// update acts on the recorded state in the next frame.
bool Grill::onTouchEvent(const TouchScreenBase::TouchInfo& touch,
                         const TouchScreenBase::TouchMap& touches)
{
    // An event from any finger restarts the idle count, not just one from the followed finger.
    m_touchIdle = 0;
    if (!m_touch.active) {
        // Phase 2 is accepted as well as 0, so a finger that update gave up for idleness is taken
        // on again at its next phase 2 event.
        if (touch.phase == 0 || touch.phase == 2) {
            m_touch.id = touch.touchId;
            m_touch.x = touch.x;
            m_touch.y = touch.y;
            m_touch.active = true;
        }
        return false;
    }
    const TouchScreenBase::TouchInfo* own = nullptr;
    if (touch.touchId == m_touch.id) {
        own = &touch;
    } else {
        // The event belongs to another finger, so the followed one is looked up in the map; its
        // release is noticed this way too.
        auto found = touches.find(m_touch.id);
        if (found != touches.end())
            own = &found->second;
    }
    if (!own)
        return false;
    // Phase 1 ends the touch. x and y keep their last values on purpose of the drop: CheckDrop
    // reads them after active has become false.
    if (own->phase == 1) {
        m_touch.id = -1;
        m_touch.active = false;
    } else {
        m_touch.x = own->x;
        m_touch.y = own->y;
    }
    return false;
}

bool Grill::update(long dt)
{
    m_touchIdle += static_cast<int>(dt);
    // With no event for more than 1000 of dt the touch counts as released, and CheckDrop just
    // below puts down or flips the food in hand in this same frame.
    if (m_touchIdle > 1000) {
        m_touchIdle = 0;
        m_touch.id = -1;
        m_touch.active = false;
    }
    // A release is settled before a new grab is looked for, so a freed hand can grab again in the
    // same frame. Pick time is added before the grab, so a food grabbed now starts counting from 0
    // in the next frame.
    CheckDrop();
    UpdatePickTime(dt);
    CheckGrabOrFlip();
    UpdatePickingPos();
    for (const std::unique_ptr<GrillFood>& food : m_foods)
        food->UpdateCookTime(dt);
    UpdateHud(dt);
    UpdateHintAndGlow();
    UpdateSound();
    return CheckFinish();
}

// The base class gets no time while the recipe is shown, so reading it costs the player nothing
// from the limit.
void Grill::incGameTime(long dt)
{
    if (!m_recipeShown)
        Minigame::incGameTime(dt);
}

void Grill::timeOver()
{
    // Only a flag; CheckFinish ends the round at the end of the next update, once the food in hand
    // has been settled.
    m_timeOver = true;
}

// Picking

viz::core::line3df Grill::ray(int x, int y) const
{
    return minigame::getActiveCameraLine(m_InvWorldTransform, x, y);
}

// The zone, the marks and the foods go through this one conversion, so their boxes can be tested
// against each other and against ray.
viz::core::aabbox3df Grill::box(const GameObjectHandle& object) const
{
    viz::core::aabbox3df b = object->getTransformedBoundingBox(false);
    m_InvWorldTransform.transformBox(b);
    return b;
}

vector3df Grill::place(const GameObjectHandle& object) const
{
    vector3df p = object->getAbsolutePosition();
    m_InvWorldTransform.transformVect(p);
    return p;
}

// The raw plate is tested first and hands out the last waiting food. Only when none is left there
// does the search go on to foods lying on the grill.
void Grill::CheckGrabOrFlip()
{
    if (m_picked || !m_touch.active)
        return;
    const viz::core::line3df line = ray(m_touch.x, m_touch.y);
    if (box(m_rawPlateMark).intersectsWithLine(line)) {
        m_plateTouched = true;
        for (size_t i = m_foods.size(); i-- > 0;) {
            GrillFood& food = *m_foods[i];
            if (food.m_state != 0)
                continue;
            m_picked = &food;
            // A raw food is lifted at once, with no tap stage, since there is nothing to flip on
            // the plate.
            food.m_lifted = true;
            food.m_pickTime = 0;
            // Where the food returns if the drop is refused.
            food.m_homePos = food.m_object->getPosition();
            heat::show(food.m_shadow, true);
            return;
        }
    }
    for (const std::unique_ptr<GrillFood>& food : m_foods) {
        if (food->m_state != 1)
            continue;
        GameObjectHandle pick = food->m_object->getSubObject("picknode");
        if (pick && box(pick).intersectsWithLine(line)) {
            m_picked = food.get();
            // Not lifted yet: how long the finger stays decides between a flip in CheckDrop and a
            // lift in UpdatePickTime.
            food->m_lifted = false;
            food->m_pickTime = 0;
            food->m_homePos = food->m_object->getPosition();
            return;
        }
    }
}

void Grill::UpdatePickTime(long dt)
{
    if (!m_picked || m_picked->m_lifted)
        return;
    m_picked->m_pickTime += static_cast<int>(dt);
    // The limit between tap and hold. With a dt of 50 the count is 200 after four frames, which
    // still flips on release; the fifth makes it 250 and lifts the food.
    if (m_picked->m_pickTime > 200) {
        m_picked->m_lifted = true;
        heat::show(m_picked->m_shadow, true);
        // A food that was smoking has that smoke remembered in m_prevSmoke, from which putDown in
        // CheckDrop brings it back.
        m_picked->SetSmoke(-1);
        if (m_picked->m_orientation == 1)
            m_picked->m_object->playAnim("upside_pick_up", false);
        else if (m_picked->m_orientation == 2)
            m_picked->m_object->playAnim("downside_pick_up", false);
    }
}

void Grill::UpdatePickingPos()
{
    if (!m_picked || !m_picked->m_lifted)
        return;
    const viz::core::line3df line = ray(m_touch.x, m_touch.y);
    vector3df p = minigame::onPlane(m_carryPlane, line) + vector3df(-6.f, 4.f, 0.f);
    vector3df q = minigame::onPlane(m_groundPlane, line);
    const bool narrow = m_level == 2;
    // Caps how far the held food and its shadow go in Y, with tighter caps on level 2. On another
    // level a food at Y 3 is held at 2.08. CheckDrop does not use these caps; it works from the
    // finger's own point.
    p.Y = std::fmin(p.Y, narrow ? -3.33f : 2.08f);
    q.Y = std::fmin(q.Y, narrow ? -1.39f : 5.f);
    m_picked->moveTo(p);
    m_picked->m_object->setScale(DragScale);
    if (m_picked->m_shadow)
        m_picked->m_shadow->setPosition(vector3df(q.X, q.Y, q.Z + 7.5f));
}

// Acts once the finger is gone while a food is still in hand. The outcomes are a flip after a
// short tap, a place on the grill, a serving, or a return to m_homePos.
void Grill::CheckDrop()
{
    if (!m_picked || m_touch.active)
        return;
    GrillFood& food = *m_picked;
    const vector3df q = minigame::onPlane(m_groundPlane, ray(m_touch.x, m_touch.y));
    if (!food.m_lifted) {
        food.Flip();
        food.m_state = 1;
        food.m_pickTime = 0;
        m_picked = nullptr;
        return;
    }
    heat::show(food.m_shadow, false);
    // Clears m_picked last, so it must come after PutToGrillZone, which works on the food in hand.
    const auto putDown = [&]() {
        food.m_lifted = false;
        food.m_object->setScale(NormalScale);
        food.m_pickTime = 0;
        food.SetSmoke(food.m_prevSmoke);
        m_picked = nullptr;
    };
    if (strictlyInside(q.X, m_grillZone.MinEdge.X, m_grillZone.MaxEdge.X) &&
        strictlyInside(q.Y, m_grillZone.MinEdge.Y, m_grillZone.MaxEdge.Y)) {
        // Set before the place is known to be free, so even a refused drop ends the grill hint.
        m_droppedOnGrill = true;
        if (!PutToGrillZone(q, 3)) {
            // PutToGrillZone moves the food while it tries places, so a refusal has to move it
            // back. m_state stays as it was, and a raw food goes on waiting on its plate.
            food.moveTo(food.m_homePos);
        } else {
            if (food.m_state == 0)
                heat::play("SFX_MEAT_FLIP");
            food.m_state = 1;
        }
        // A food that has not been turned yet gets orientation 2, in which m_up is the face that
        // heats.
        if (food.m_orientation == 0)
            food.m_orientation = 2;
        food.m_object->playAnim(food.m_orientation == 1 ? "upside_put_down" : "downside_put_down",
                                false);
        putDown();
        return;
    }
    if (box(m_servePlateMark).intersectsWithLine(ray(m_touch.x, m_touch.y))) {
        // All smokes are hidden outright, as a served food no longer cooks and its smoke would
        // stay on the grill.
        for (const GameObjectHandle& smoke : food.m_smokes)
            heat::show(smoke, false);
        char name[32];
        // Slots fill in order of serving, not by the food's index: the first food served takes
        // bun00.
        std::snprintf(name, sizeof(name), "bun0%d", m_served);
        if (GameObjectHandle bun = m_servePlate->getSubObject(name))
            food.m_object->setPosition(place(bun));
        ++m_served;
        food.m_lifted = false;
        food.m_state = 2;
        food.m_object->setScale(NormalScale);
        food.m_pickTime = 0;
        judge(food);
        if (const std::shared_ptr<DavevuVA>& counter = m_counterHud.getDavevuVA()) {
            std::snprintf(name, sizeof(name), "%d/%d", m_served, m_foodNum);
            const swfplayer::as_value argument(name);
            counter->InvokeASCallback("onionCountController", "setNumber", &argument, 1);
        }
        m_picked = nullptr;
        return;
    }
    food.moveTo(food.m_homePos);
    putDown();
}

// Burnt is tested first, so faces 3 and 4 count as burnt. A face at 0 or 1 is undercooked, 3 and 3
// is great, and what remains, such as 2 and 3, is good.
void Grill::judge(const GrillFood& food)
{
    const int up = food.m_up.state;
    const int down = food.m_down.state;
    if (up == 4 || down == 4) {
        const StringManager* strings = hub()->m_Strings;
        const char* text =
            strings ? strings->getString("INFO_BURNT", StringManager::game) : nullptr;
        bad(text ? text : "INFO_BURNT", kPrompt);
    } else if (up <= 1 || down <= 1) {
        resetPrompt();
        bad(nullptr, kPrompt);
    } else if (up == 3 && down == 3) {
        great(nullptr, kPrompt);
    } else {
        good(nullptr, kPrompt);
    }
}

// Tries to settle the food in hand at pos, moving it clear of foods already on the grill. It calls
// itself for a shifted place with one try less; starting from 3, that allows two shifts in a row.
// On false the food is left at the last place tried, so the caller must reposition it.
bool Grill::PutToGrillZone(vector3df pos, int tries)
{
    if (tries <= 0 || !m_picked)
        return false;
    GrillFood& food = *m_picked;
    food.moveTo(pos);
    food.m_object->setScale(NormalScale);
    // The box below is made from world transforms, so the new position and scale have to reach the
    // nodes first.
    food.m_object->getRootNode()->updateAbsolutePosition();
    const viz::core::aabbox3df b = box(food.m_object);
    const vector3df zh = m_grillZone.getExtent() / 2.f;
    const vector3df zc = m_grillZone.getCenter();
    const vector3df bh = b.getExtent() / 2.f;
    const vector3df bc = b.getCenter();
    // Shift for one axis that brings a box straddling the zone's edge inside by 1. With a zone
    // half of 20, a box half of 5 and d of 18, room is 15 and the shift is 4, leaving d at 14. A
    // box fully inside or fully outside gets none.
    const auto push = [](float d, float zone, float half) {
        const float room = zone - half;
        if (std::fabs(d) <= room || std::fabs(d) >= zone + half)
            return 0.f;
        return d > 0.f ? d - room + 1.f : d + room - 1.f;
    };
    pos.X += push(zc.X - bc.X, zh.X, bh.X);
    pos.Y += push(zc.Y - bc.Y, zh.Y, bh.Y);
    food.moveTo(pos);
    food.m_object->getRootNode()->updateAbsolutePosition();

    std::vector<const GrillFood*> near;
    // On level 2 foods count as long rectangles, about 6.5 by 22.5 between centres, instead of
    // circles.
    if (m_level == 2) {
        for (const std::unique_ptr<GrillFood>& other : m_foods) {
            if (other.get() == m_picked || other->m_state != 1)
                continue;
            const vector3df c = other->m_object->getPosition();
            if (std::fabs(c.X - pos.X) < 6.5f && std::fabs(c.Y - pos.Y) < 22.5f)
                near.push_back(other.get());
        }
        if (near.empty())
            return true;
        if (near.size() > 1)
            return false;
        const vector3df c = near[0]->m_object->getPosition();
        // Moves away on the side where the food already lies. With a neighbour at X 10, a drop at
        // 8 goes to 2.5, just clear of the 6.5 limit. The sideways shift is tried before the one
        // along Y.
        const float x = pos.X <= c.X ? c.X - 7.5f : c.X + 7.5f;
        const float y = pos.Y <= c.Y ? c.Y - 23.5f : c.Y + 23.5f;
        const auto inZone = [&](float px, float py) {
            return strictlyInside(px, m_grillZone.MinEdge.X, m_grillZone.MaxEdge.X) &&
                   strictlyInside(py, m_grillZone.MinEdge.Y, m_grillZone.MaxEdge.Y);
        };
        if (inZone(x, pos.Y) && PutToGrillZone(vector3df(x, pos.Y, pos.Z), tries - 1))
            return true;
        return inZone(pos.X, y) && PutToGrillZone(vector3df(pos.X, y, pos.Z), tries - 1);
    }
    // Here a food counts as a circle whose radius is half its width, so two overlap when their
    // centres are closer than 2r.
    const float r = b.getExtent().X / 2.f;
    for (const std::unique_ptr<GrillFood>& other : m_foods) {
        if (other.get() == m_picked || other->m_state != 1)
            continue;
        if (other->m_object->getPosition().getDistanceFrom(pos) < 2.f * r)
            near.push_back(other.get());
    }
    if (near.empty())
        return true;
    if (near.size() == 1) {
        const vector3df a = near[0]->m_object->getPosition();
        vector3df u = pos - a;
        if (u.getLengthSQ() > 0.f)
            u.normalize();
        else
            u = vector3df(1.f, 0.f, 0.f);
        // Pushed straight away from the neighbour to a gap of 1: with r of 5 the centres end up 11
        // apart.
        return PutToGrillZone(a + u * (2.f * r + 1.f), tries - 1);
    }
    if (near.size() > 2)
        return false;
    const vector3df a = near[0]->m_object->getPosition();
    const vector3df v = (near[1]->m_object->getPosition() - a) / 2.f;
    const vector3df m = a + v;
    // Finds the spot touching both neighbours, at right angles to the line between them. With r of
    // 5 and neighbours 12 apart, v is 6 long and s is 8, so each centre is 10 away. fmax keeps the
    // root's argument from going below zero.
    const float s = std::sqrt(std::fmax(0.f, 4.f * r * r - v.getLengthSQ()));
    vector3df first(-v.Y, v.X, v.Z);
    vector3df second(v.Y, -v.X, v.Z);
    first.normalize();
    second.normalize();
    // The two spots lie on opposite sides of the pair; the second is tried only if the first
    // fails.
    return PutToGrillZone(m + first * s, tries - 1) || PutToGrillZone(m + second * s, tries - 1);
}

// HUD, hints and sound

void Grill::UpdateHud(long)
{
    if (!m_recipeShown || !m_touch.active)
        return;
    // A touch on the corner button leaves the recipe open, and with it the clock stopped.
    if (minigame::onCornerButton(m_touch.x, m_touch.y))
        return;
    if (const std::shared_ptr<DavevuVA>& recipe = m_recipeHud.getDavevuVA())
        utils::setRootVisible(*recipe, false);
    m_recipeShown = false;
}

// Walks the player through the first food in steps that only go forward: the raw plate blinks once
// the recipe is closed, then the grill blinks from the first touch on the plate until the first
// drop there. Step 4 is the end.
void Grill::UpdateHintAndGlow()
{
    switch (m_hintStep) {
    case 0:
        if (!m_recipeShown) {
            blink(m_plateGlow);
            m_hintStep = 1;
        }
        break;
    case 1:
        if (m_plateTouched) {
            m_plateGlow->setVisible(false);
            m_hintStep = 2;
        }
        break;
    case 2:
        blink(m_grillGlow);
        m_hintStep = 3;
        break;
    case 3:
        if (m_droppedOnGrill) {
            m_grillGlow->setVisible(false);
            m_hintStep = 4;
        }
        break;
    default:
        break;
    }
}

void Grill::UpdateSound()
{
    bool burning = false;
    // One loop serves all foods: it sounds while at least one lies on the grill, not lifted, with
    // smoke 3, the smoke of a burnt face.
    for (const std::unique_ptr<GrillFood>& food : m_foods)
        burning = burning || (food->m_state == 1 && !food->m_lifted && food->m_smoke == 3);
    // m_burnSound is 0 when silent and 2 while the loop plays, so play and stop are called only on
    // a change, not in each frame.
    if (burning && m_burnSound == 0) {
        heat::play("SFX_MEAT_BURN_LOOP");
        m_burnSound = 2;
    } else if (!burning && m_burnSound == 2) {
        heat::stop("SFX_MEAT_BURN_LOOP");
        m_burnSound = 0;
    }
}

bool Grill::CheckFinish()
{
    if (m_timeOver) {
        // The finger is forced off so that CheckDrop settles the food in hand; one held over the
        // serving plate is still served and judged.
        m_touch.id = -1;
        m_touch.active = false;
        CheckDrop();
        heat::stop("SFX_CHARCOAL_GRILL_LOOP");
        heat::stop("SFX_AMB_SUMMER_GARDEN_LOOP");
        return true;
    }
    if (m_served == m_foodNum) {
        // Set only when all foods were served; a round ended by the clock leaves m_EndState alone.
        m_EndState = 0;
        heat::stop("SFX_CHARCOAL_GRILL_LOOP");
        heat::stop("SFX_AMB_SUMMER_GARDEN_LOOP");
        return true;
    }
    return false;
}

// Scoring

int Grill::evaluateProgress()
{
    // The share of foods served, however well they were cooked, cut to a whole percent: 1 of 3
    // gives 33.
    return m_foodNum > 0 ? static_cast<int>(static_cast<float>(m_served) /
                                            static_cast<float>(m_foodNum) * 100.f)
                         : 0;
}

int Grill::evaluateRank()
{
    return rankFor(m_Score.m_Great, m_Score.m_Good, m_foodNum);
}
