/*
 * Runs a pie-filling game in which pieces taken from bowls are dropped on a pie until their summed
 * area covers its filling surface. Set-up builds condiments, pies and bowls from script tables and
 * refuses to start when a required entry is lacking; pieces are created later, one by one.
 * Per-frame work goes to the listeners, while the landing callback scores each piece and raises
 * the shared fill ratio. That ratio feeds the progress bar, the final percentage and the rank.
 * Play ends through one flag, set by the timeout, by a full pie or by the closing clip.
 */
#include "game/minigame/FillingAndSeasoning/FillingAndSeasoning.h"

#include <cmath>

#include "engine/scene/ISceneNode.h"
#include "game/career/ScriptText.h"
#include "game/core/Application.h"
#include "game/core/GameLog.h"
#include "game/menus/MenuBase.h"
#include "game/minigame/ConfigTable.h"
#include "game/minigame/FillingAndSeasoning/BowObject.h"
#include "game/minigame/FillingAndSeasoning/CondimentObject.h"
#include "game/minigame/FillingAndSeasoning/FeedBack.h"
#include "game/minigame/FillingAndSeasoning/FillingAndSeasoningListener.h"
#include "game/minigame/FillingAndSeasoning/IngredientObject.h"
#include "game/minigame/FillingAndSeasoning/PieObject.h"
#include "game/minigame/OrderedSteps.h"
#include "game/minigame/OrderedStepsHUD.h"
#include "game/objects/GameObjectManager.h"

using orderedsteps::show;
using viz::core::aabbox3df;
using viz::core::vector3df;

namespace
{

const char* const ConfigPath = "Game.Config";
//! How far beyond the filled surface a piece still lands.
const float LandingMargin = 3.8f;
const float Pi = 3.14159265f;
const viz::core::position2d<viz::s32> Centre(240, 160);

Application* hub()
{
    return Application::GetInstance();
}

//! Q's box meets i's; touching boxes meet.
bool overlap(const aabbox3df& q, const aabbox3df& i)
{
    // The ranges must meet on all three axes, so a gap along one of them, such as z between a
    // raised piece and one below it, is enough to return false.
    return q.MinEdge.X <= i.MaxEdge.X && q.MaxEdge.X >= i.MinEdge.X && q.MinEdge.Y <= i.MaxEdge.Y &&
           q.MaxEdge.Y >= i.MinEdge.Y && q.MinEdge.Z <= i.MaxEdge.Z && q.MaxEdge.Z >= i.MinEdge.Z;
}

} // namespace

Minigame* FillingAndSeasoning::create()
{
    return new FillingAndSeasoning();
}

FillingAndSeasoning::FillingAndSeasoning() = default;

// The listeners are raw pointers released here, whereas the game objects belong to m_Owned; the
// typed lists such as pies and bowls only refer to them and must not delete.
FillingAndSeasoning::~FillingAndSeasoning()
{
    for (FillingAndSeasoningListener* listener : listeners)
        delete listener;
}

// Set-up

int FillingAndSeasoning::init()
{
    // localBox reads this matrix, so it has to be set before createPie measures a layer.
    worldToLocal = m_InvWorldTransform;
    if (Minigame::init() < 0)
        return -1;
    const char* name = m_Info.name.c_str();
    OrderedStepsHUD::get().useFeedback();
    listeners.push_back(new FillingAndSeasoningListener(this));
    lua_State* L = hub()->m_Script;
    for (const std::string& condiment : scriptTexts(L, "Game.Config.Condiment_ResourceList")) {
        if (!createCondiment(condiment))
            return -1;
    }
    // Every listed pie is built, but landing and shadow height use pies.back(), so the last name
    // in the list is the pie being filled.
    for (const std::string& pie : scriptTexts(L, "Game.Config.Pie_ResourceList")) {
        if (!createPie(pie))
            return -1;
    }
    for (const std::string& bowl : scriptTexts(L, "Game.Config.Bowl_ResourceList")) {
        if (!createBow(bowl))
            return -1;
    }
    GameObjectManager* objects = hub()->m_GameObjects;
    for (const std::string& original : scriptTexts(L, "Game.Config.Original_ResourceList")) {
        GameObjectHandle object = objects ? objects->getObject(original.c_str()) : nullptr;
        if (!object) {
            gameLog("%s: Game.Config.Original_ResourceList names no loaded scene object %s\n", name,
                    original.c_str());
            return -1;
        }
        show(object, false);
    }
    createFeedBack();
    ConfigTable game(name, "Game");
    gameTime = orderedsteps::milliseconds(game.number("GameTime", true));
    ConfigTable config(name, ConfigPath);
    arrowCross = config.loadedObject("Arrow_Cross", true);
    show(arrowCross, false);
    // Optional: without this object pieFull ends the game at once instead of waiting for a closing
    // clip.
    if (GameObjectHandle finish = config.loadedObject("Mayonnaise", false)) {
        mayonnaise = new FillingAndSeasoningObject(this);
        m_Owned.emplace_back(mayonnaise);
        mayonnaise->object = finish;
    }
    // Both tables remember failed reads, so one test here covers the game time and the arrow
    // together.
    if (!game.ok() || !config.ok())
        return -1;
    if (pies.empty()) {
        gameLog("%s: Game.Config.Pie_ResourceList names no pie\n", name);
        return -1;
    }
    // Each bowl's ingredient is checked now, because its piece is only cloned during play, when
    // start-up can no longer be refused.
    for (BowObject* bowl : bowls) {
        if (!checkIngredientTable(bowl->objectInBowl))
            return -1;
    }
    return 0;
}

bool FillingAndSeasoning::createCondiment(const std::string& name)
{
    auto* condiment = new CondimentObject(this);
    m_Owned.emplace_back(condiment);
    condiment->setObjectKind(0);
    ConfigTable table(m_Info.name.c_str(), ConfigPath, "Condiment_" + name);
    if (!table.require())
        return false;
    condiment->object = table.loadedObject("Mesh", true);
    show(condiment->object, false);
    condiment->subObject = table.part(condiment->object, "SubMesh", false);
    if (!table.ok())
        return false;
    condiments.push_back(condiment);
    return true;
}

// Besides loading the pie, this derives the radius that landing and scoring rely on. The pie joins
// the list only after every check has passed, so pies.back() always has a positive, finite
// fillRadius.
bool FillingAndSeasoning::createPie(const std::string& name)
{
    auto* pie = new PieObject(this);
    m_Owned.emplace_back(pie);
    pie->setObjectKind(2);
    pie->name = name;
    ConfigTable table(m_Info.name.c_str(), ConfigPath, "Pie_" + name);
    if (!table.require())
        return false;
    pie->object = table.loadedObject("Mesh", true);
    pie->layer = table.part(pie->object, "LayerMesh", true);
    if (!table.ok())
        return false;
    const aabbox3df box = localBox(pie->layer);
    // Half the layer's extent along y, of which 80 percent counts as filling surface: an extent of
    // 50 gives radius 25 and fillRadius 20.
    pie->radius = (box.MaxEdge.Y - box.MinEdge.Y) / 2.f;
    pie->fillRadius = static_cast<float>(pie->radius * 0.8);
    // The share divides by the filled surface.
    if (!(pie->fillRadius > 0.f) || !std::isfinite(pie->fillRadius)) {
        table.refuse("LayerMesh", "has no depth along y");
        return false;
    }
    if (const char* texture = table.text("PieTex", false)) {
        pie->texture = texture;
        orderedsteps::applyTexture(pie->layer->getMeshNode(0),
                                   orderedsteps::scriptTexture(m_Info.name.c_str(), texture));
    }
    pies.push_back(pie);
    return true;
}

bool FillingAndSeasoning::createBow(const std::string& name)
{
    auto* bowl = new BowObject(this);
    m_Owned.emplace_back(bowl);
    bowl->setObjectKind(5);
    ConfigTable table(m_Info.name.c_str(), ConfigPath, "Bowl_" + name);
    if (!table.require())
        return false;
    bowl->object = table.loadedObject("Mesh", true);
    // The position is optional; a bowl without one stays where its mesh already stands.
    if (table.point("Position", bowl->position, false))
        bowl->moveTo(bowl->position);
    const char* inBowl = table.text("ObjectInBowl", true);
    if (!table.ok())
        return false;
    // Copied only after ok(), since assigning a null character pointer to a std::string is
    // undefined.
    bowl->objectInBowl = inBowl;
    bowls.push_back(bowl);
    return true;
}

void FillingAndSeasoning::createFeedBack()
{
    auto* feedback = new FeedBack(this);
    m_Owned.emplace_back(feedback);
    feedback->setObjectKind(4);
    feedbacks.push_back(feedback);
}

aabbox3df FillingAndSeasoning::localBox(const GameObjectHandle& object) const
{
    // Measured in the game's frame, whose z is up whichever way the station
    // turns it in the kitchen.
    aabbox3df box = object->getTransformedBoundingBox(false);
    worldToLocal.transformBox(box);
    return box;
}

// Tests the same entries createIngredient reads, but on the loaded source object, without making a
// clone.
bool FillingAndSeasoning::checkIngredientTable(const std::string& name)
{
    ConfigTable table(m_Info.name.c_str(), ConfigPath, "Ingredient_" + name);
    if (!table.require())
        return false;
    const GameObjectHandle source = table.loadedObject("Mesh", true);
    table.part(source, "SubMesh", true);
    table.loadedObject("ShadowMesh", true);
    if (source && !source->getMeshNode(0))
        table.refuse("Mesh", "has no mesh");
    return table.ok();
}

// Returns null when the table or the clone is unusable, and then nothing is added to the lists. It
// needs at least one pie, because the shadow's height is taken from pies.back(); init guarantees
// that.
IngredientObject* FillingAndSeasoning::createIngredient(const std::string& name, BowObject* bowl)
{
    ConfigTable table(m_Info.name.c_str(), ConfigPath, "Ingredient_" + name);
    GameObjectHandle object = table.cloneOf("Mesh");
    GameObjectHandle part = table.part(object, "SubMesh", true);
    GameObjectHandle shadow = table.loadedObject("ShadowMesh", true);
    if (!table.ok() || !object->getMeshNode(0))
        return nullptr;
    auto* ingredient = new IngredientObject(this);
    m_Owned.emplace_back(ingredient);
    ingredient->bowl = bowl;
    ingredient->setObjectKind(1);
    ingredient->object = object;
    show(object, true);
    ingredient->subObject = part;
    ingredient->name = object->getName();
    const aabbox3df box = localBox(object);
    // The x and y extents summed over 2.5, which is 0.8 of the side for a square piece: 10 by 10
    // gives 8.
    ingredient->reach = ((box.MaxEdge.X - box.MinEdge.X) + (box.MaxEdge.Y - box.MinEdge.Y)) / 2.5f;
    // Read before moveTo shifts the clone, so startSubPos keeps the part's place ahead of the
    // move, in the game's frame.
    vector3df start = part->getAbsolutePosition();
    worldToLocal.transformVect(start);
    ingredient->startSubPos = start;
    ingredient->moveTo(vector3df(-35.f, 0.f, 0.f));
    // Read back after the move, as the shadow below takes its x and y from it.
    ingredient->position = object->getPosition();
    ingredient->playGameObjectAnima("idle_top", false);
    ingredient->appendAtEnd("idle_top", FillingAndSeasoningListener::afterIdleTopCallBack);
    ingredient->shape.reset(new IdtTargetShape());
    ingredient->shape->shadow = shadow;
    const aabbox3df pieBox = localBox(pies.back()->object);
    const float height = pieBox.MaxEdge.Z - pieBox.MinEdge.Z;
    ingredient->shape->shadowPos =
        vector3df(ingredient->position.X, ingredient->position.Y, height);
    shadow->setPosition(ingredient->shape->shadowPos);
    const float number = table.number("FillNumber", false);
    // A number that isn't positive leaves 0, which makes afterFallCallBack score pieces by their
    // own size rather than by an equal share of the pie.
    fillNumber = number > 0.f ? orderedsteps::milliseconds(number) : 0;
    ingredient->needRotate = table.flag("NeedRotate", true);
    shadow->setRotation(viz::core::quaternion(0.f, 0.f, 0.f, 1.f));
    ingredients.push_back(ingredient);
    return ingredient;
}

// Play

void FillingAndSeasoning::startGame()
{
    OrderedStepsHUD& hud = OrderedStepsHUD::get();
    hud.useProgress();
    hud.resetProgress();
    setTimeLimitation(gameTime);
}

bool FillingAndSeasoning::update(long dt)
{
    for (FillingAndSeasoningListener* listener : listeners)
        listener->updateSelf(static_cast<int>(dt));
    // True tells the caller that play is over; the listeners still run in the frame that reports
    // it.
    return done;
}

void FillingAndSeasoning::timeOver()
{
    OrderedStepsHUD::get().stopArrow(10);
    done = true;
}

int FillingAndSeasoning::evaluateProgress()
{
    // The cast truncates, so 0.999 reports 99 and only a full ratio gives 100.
    return static_cast<int>(fillRatio * 100.f);
}

int FillingAndSeasoning::evaluateRank()
{
    const double ratio = fillRatio;
    // The bands are below 0.3, below 0.6, below 1 and full, so 0.45 ranks 1. Rank 3 is reachable
    // because the ratio is set to exactly 1 once the pie is full.
    rank = ratio < 0.3 ? 0 : ratio < 0.6 ? 1 : fillRatio < 1.f ? 2 : 3;
    return rank;
}

// Scores one landed piece. The pointer must be an IngredientObject, since it is cast back without
// a check. A miss returns before the fill sum is touched, so it costs no progress.
void FillingAndSeasoning::afterFallCallBack(void* object)
{
    auto* ingredient = static_cast<IngredientObject*>(object);
    FillingAndSeasoning* game = ingredient->game;
    PieObject* pie = game->pies.back();
    show(ingredient->shape->shadow, false);
    MenuBase::playSound(27);
    // Distance from the origin plus the piece's own reach. With fillRadius 20 the limit is 23.8: a
    // piece of reach 8 lands at distance 15 (23) but misses at 16 (24).
    const float reach = ingredient->carriedPos.getLength() + ingredient->reach;
    if (reach > pie->fillRadius + LandingMargin) {
        game->missed.push_back(ingredient);
        ingredient->setVisible(false);
        game->bad(nullptr, Centre);
        return;
    }
    // Added before the loop, so the piece meets itself there; the name comparison skips it, along
    // with others of the same name.
    game->placed.push_back(ingredient);
    float damping = 1.f;
    const aabbox3df& own = ingredient->object->getTransformedBoundingBox(false);
    for (IngredientObject* other : game->placed) {
        if (other->name == ingredient->name ||
            !overlap(other->object->getTransformedBoundingBox(false), own))
            continue;
        ++ingredient->overlaps;
        // The exponent grows with each overlap, so the penalties compound: one neighbour leaves
        // 0.85, two leave 0.85 to the third power, about 0.61, and three leave about 0.38.
        damping = damping * static_cast<float>(std::pow(0.85, ingredient->overlaps));
    }
    if (ingredient->overlaps == 0)
        game->great(nullptr, Centre);
    else
        game->good(nullptr, Centre);
    if (game->fillNumber > 0) {
        pie->area = Pi * pie->fillRadius * pie->fillRadius;
        // An equal share of the surface: with fillNumber 8, each piece without overlaps adds 0.125
        // to the ratio.
        ingredient->contribution = pie->area / static_cast<float>(game->fillNumber);
    } else {
        ingredient->contribution = Pi * ingredient->reach * ingredient->reach * 0.8f;
    }
    game->fillSum += damping * ingredient->contribution;
    pie->area = Pi * pie->fillRadius * pie->fillRadius;
    game->fillRatio = std::fabs(game->fillSum) / pie->area;
    // Clamping to exactly 1 is what lets the equality test below and the top rank work on a float.
    if (game->fillRatio >= 1.f)
        game->fillRatio = 1.f;
    OrderedStepsHUD::get().setProgress(static_cast<int>(game->fillRatio * 100.f));
    if (game->fillRatio == 1.f)
        game->pieFull();
}

// Marks the pie complete and puts every bowl in state 2, so none stays free. With a closing clip
// queued, done stays false and afterMayonnaiseCallBack sets it when the clip ends.
void FillingAndSeasoning::pieFull()
{
    m_EndState = 0;
    if (mayonnaise) {
        mayonnaise->playGameObjectAnima("move", false);
        mayonnaise->appendAtEnd("move", afterMayonnaiseCallBack);
        // Without its clip it cannot end play later.
        done = mayonnaise->animator->items().empty();
    } else {
        done = true;
    }
    fillRatio = 1.f;
    for (BowObject* bowl : bowls)
        bowl->setObjectState(2);
    OrderedStepsHUD::get().setProgress(100);
}

void FillingAndSeasoning::afterMayonnaiseCallBack(void* object)
{
    static_cast<FillingAndSeasoningObject*>(object)->game->done = true;
}
