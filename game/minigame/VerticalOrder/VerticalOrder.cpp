/*
 * Runs a stacking game in which ingredients named by the script drop one by one onto a base piece,
 * after a demonstration of the right order. Loading clones the pieces and plates from script
 * tables and lists the steps; the same objects then serve both the demonstration and play. A
 * running position, stackPos, rises with each piece, so it must be reset to the base between the
 * two phases. In play, stackRules starts a fall and the callback at its end counts the piece,
 * which finally triggers the top piece or completes the stack.
 */
#include "game/minigame/VerticalOrder/VerticalOrder.h"

#include <cstdlib>
#include <cstring>

#include "engine/scene/ISceneNode.h"
#include "engine/scene/ITimelineController.h"
#include "game/career/ScriptText.h"
#include "game/core/Application.h"
#include "game/core/GameLog.h"
#include "game/lua/luna.h"
#include "game/menus/MenuBase.h"
#include "game/minigame/ConfigTable.h"
#include "game/minigame/OrderedSteps.h"
#include "game/minigame/OrderedStepsHUD.h"
#include "game/minigame/VerticalOrder/VerticalOrderContainer.h"
#include "game/minigame/VerticalOrder/VerticalOrderGameFlow.h"
#include "game/minigame/VerticalOrder/VerticalOrderIngredient.h"
#include "game/minigame/VerticalOrder/VerticalOrderListener.h"
#include "game/objects/GameObjectManager.h"
#include "game/render/RenderPasses.h"
#include "game/text/StringManager.h"

using viz::core::vector3df;

// Lets playSliceDownSound find the game, since that callback is given only an event name. Set
// while loading and cleared by the destructor.
VerticalOrder* VerticalOrder::s_VerticalOrderPtr = nullptr;

namespace
{

const char* const ConfigPath = "Game.Config";

Application* hub()
{
    return Application::GetInstance();
}

//! A number the script gives as text; 0 when absent.
float textNumber(ConfigTable& table, const char* key)
{
    const char* text = table.text(key, false);
    return text ? static_cast<float>(std::atof(text)) : 0.f;
}

// Acts only on a hidden object, so the demonstration can call it on every frame.
void showRoot(VerticalOrderObject* object)
{
    if (object->object && !object->object->getRootNode()->isVisible())
        object->setVisible(true);
}

} // namespace

Minigame* VerticalOrder::create()
{
    return new VerticalOrder();
}

VerticalOrder::VerticalOrder() = default;

VerticalOrder::~VerticalOrder()
{
    // The animation-event sounds must not reach a game that is gone.
    if (s_VerticalOrderPtr == this)
        s_VerticalOrderPtr = nullptr;
    // Listeners and flows are held by plain pointers and deleted here. Ingredients and containers
    // are not, because m_Owned takes those over when they are created.
    for (VerticalOrderListener* listener : listeners)
        delete listener;
    for (VerticalOrderGameFlow* flow : flows)
        delete flow;
}

// Set-up

int VerticalOrder::init()
{
    // Needed before loadResources, because measure uses this matrix to bring each mesh's box into
    // the game's frame.
    worldToLocal = m_InvWorldTransform;
    if (Minigame::init() < 0)
        return -1;
    ConfigTable game(m_Info.name.c_str(), "Game");
    totalTime = static_cast<int>(game.number("TotalTime", true));
    if (!game.ok() || !loadResources())
        return -1;
    // Sets stackPos on the base, from which the later pieces are stacked. loadResources has
    // already made sure that the base exists.
    stackRules(nullptr, base);
    if (base->needHide)
        base->setVisible(false);
    return 0;
}

// The order matters: pieces are created first, because the base and top are then picked from
// basePieces, and the listener's plane is set from the measured heights of the base and its
// container.
bool VerticalOrder::loadResources()
{
    s_VerticalOrderPtr = this;
    listeners.push_back(new VerticalOrderListener(this));
    lua_State* L = hub()->m_Script;
    // The steps of the flow are created before the remaining pieces, and one failure ends the
    // load.
    for (const char* list : {"Game.Config.GameFlow", "Game.Config.Bur_ResourceList"}) {
        for (const std::string& name : scriptTexts(L, list)) {
            if (!createIngredient(name, true))
                return false;
        }
    }
    OrderedStepsHUD::get().preloadFeedback();
    if (!createContainer("snapPlate") || !createContainer("dishCover"))
        return false;
    createGameFlow();
    // The script's order decides: the last base piece is the bottom, and the first is the top if
    // there are at least two. With a single piece there is no top, and the stack completes after
    // the last step.
    base = basePieces.empty() ? nullptr : basePieces.back();
    topPiece = basePieces.size() >= 2 ? basePieces.front() : nullptr;
    stackTop = base;
    if (!base || base->type != 3 || !base->container) {
        gameLog("%s: no bottom piece (Type 3) among the ingredients\n", m_Info.name.c_str());
        return false;
    }
    const std::vector<std::string> fix = scriptTexts(L, "Game.Config.FixPosition");
    if (fix.size() >= 3)
        stackPos = vector3df(static_cast<float>(std::atof(fix[0].c_str())),
                             static_cast<float>(std::atof(fix[1].c_str())),
                             static_cast<float>(std::atof(fix[2].c_str())));
    VerticalOrderListener* listener = listeners.back();
    // Puts the listener's plane at the height of the base plus its container, for instance 3 when
    // they measure 1 and 2, and keeps the same point as its rest position.
    listener->planePoint = vector3df(0.f, 0.f, base->height + base->container->height);
    listener->planeRest = listener->planePoint;
    return true;
}

// Takes the size from the first mesh node and returns false, with the refusal noted on the table,
// if there is none. The object's handle must already be set.
bool VerticalOrder::measure(VerticalOrderObject* object, ConfigTable& table, vector3df& size)
{
    viz::scene::ISceneNode* mesh = object->object->getMeshNode(0);
    if (!mesh) {
        table.refuse("Mesh", "has no mesh");
        return false;
    }
    // Measured in the game's frame, whose z is up whichever way the station
    // turns it in the kitchen.
    viz::core::aabbox3df box = mesh->getTransformedBoundingBox();
    worldToLocal.transformBox(box);
    size = box.getExtent();
    return true;
}

// Builds one piece from its "Ingredients_" table and returns null if something required is
// missing. Type 3 is the bottom piece with its drop zone, a kind other than 3 is an ingredient on
// its own plate, and the rest are base pieces such as the top.
VerticalOrderIngredient* VerticalOrder::createIngredient(const std::string& name, bool inPlay)
{
    auto* ingredient = new VerticalOrderIngredient(this);
    // Ownership is handed over before the first early return, so a piece that fails half way is
    // not leaked. It joins the working lists only at the end.
    m_Owned.emplace_back(ingredient);
    ingredient->name = name;
    ConfigTable table(m_Info.name.c_str(), ConfigPath, "Ingredients_" + name);
    if (!table.require())
        return nullptr;
    ingredient->object = table.cloneOf("Mesh");
    if (!ingredient->object)
        return nullptr;
    ingredient->sceneName = ingredient->object->getName();
    table.point("Position", ingredient->position, true);
    ingredient->setObjectKind(static_cast<int>(table.number("Kind", true)));
    ingredient->setObjectType(static_cast<int>(table.number("Type", true)));
    ingredient->disDownToContainer = textNumber(table, "DisDownToContainer");
    ingredient->idtDistance = textNumber(table, "IdtDistance");
    ingredient->disToPlate = textNumber(table, "DisToPlate");
    vector3df size;
    if (!table.ok() || !measure(ingredient, table, size))
        return nullptr;
    ingredient->height = size.Z;
    ingredient->halfHeight = ingredient->height * 0.5f;

    if (ingredient->type == 3) {
        VerticalOrderContainer* zone = createContainer(name);
        if (!zone)
            return nullptr;
        ingredient->container = zone;
        dropZones.push_back(zone);
        // Centred on the container's own position, which stays at the origin.
        const char* radius = table.text("ContainerBoxRadius", false);
        const double r = radius ? std::atof(radius) : 0.0;
        // A given radius counts for both axes; otherwise each side reaches 0.7 of the container's
        // size. A container 10 wide then accepts drops up to 7 from its centre.
        const float rx = static_cast<float>(radius ? r : 0.7 * zone->size.X);
        const float ry = static_cast<float>(radius ? r : 0.7 * zone->size.Y);
        zone->dropBox = viz::core::aabbox3df(zone->position.X - rx, zone->position.Y - ry, -10.f,
                                             zone->position.X + rx, zone->position.Y + ry, 100.f);
        zone->moveTo(ingredient->position);
        // The container stands at the scripted position and the piece is lifted by the container's
        // height plus its own distance. The container must therefore be moved before this line
        // changes the position.
        ingredient->position.Z += zone->size.Z + ingredient->disDownToContainer;
        ingredient->moveTo(ingredient->position);
        ingredient->needHide = table.flag("NeedHide");
        basePieces.push_back(ingredient);
    } else if (ingredient->kind != 3) {
        ingredient->playGameObjectAnima("idle_down", false);
        VerticalOrderContainer* plate = createContainer("idtPlate");
        if (!plate)
            return nullptr;
        ingredient->container = plate;
        // The plate takes the position as the script gave it, before the ingredient is raised to
        // sit on top.
        plate->position = ingredient->position;
        plate->moveTo(plate->position);
        ingredient->position.Z += plate->size.Z + ingredient->disToPlate;
        ingredient->moveTo(ingredient->position);
        const vector3df p = ingredient->object->getPosition();
        const vector3df s = plate->size;
        // The box starts as the ingredient's own point and grows to the plate's half width on each
        // side, from half a plate height below to 50 above.
        plate->plateBox = viz::core::aabbox3df(p);
        plate->plateBox.addInternalPoint(vector3df(p.X + s.X / 2, p.Y + s.Y / 2, p.Z + 50.f));
        plate->plateBox.addInternalPoint(vector3df(p.X - s.X / 2, p.Y - s.Y / 2, p.Z - s.Z / 2));
        stackHeight += ingredient->height;
    } else {
        // A piece of type 4 stays hidden until stackRules lets it fall at the end.
        if (ingredient->type == 4)
            ingredient->setVisible(false);
        basePieces.push_back(ingredient);
    }
    if (ingredient->type != 3) {
        viz::scene::ITimelineController* timeline = ingredient->object->getTimeline();
        // The demonstration plays a piece until this point. At 0, for a piece with no timeline, it
        // counts as finished at once.
        ingredient->animEnd = timeline ? timeline->getCurrentClipEnd() : 0;
    }
    if (table.flag("IsOneStep"))
        ingredient->isOneStep = true;
    ingredient->soundType = static_cast<int>(table.number("SoundType", false));
    if (ingredient->soundType != 0)
        ingredient->object->setEventsCallBack(playSliceDownSound);
    if (const char* key = table.text("ShowTextName", false)) {
        const StringManager* strings = hub()->m_Strings;
        ingredient->displayText = strings ? strings->getString(key, StringManager::game) : "";
        OrderedStepsHUD::get().appendFeedbackText(ingredient->displayText.c_str(), "Custom.Text");
    }
    // The bottom piece is left out of the ingredients, so it is neither shown as a step nor reset
    // with them, but it is still listed among the objects.
    if (inPlay && ingredient->type != 3)
        ingredients.push_back(ingredient);
    objects.push_back(ingredient);
    return ingredient;
}

// Builds a container from its "Container_" table in the same way: m_Owned holds it from the start,
// while objects and containers receive it only once everything has been read and measured.
VerticalOrderContainer* VerticalOrder::createContainer(const std::string& name)
{
    auto* container = new VerticalOrderContainer(this);
    m_Owned.emplace_back(container);
    ConfigTable table(m_Info.name.c_str(), ConfigPath, "Container_" + name);
    if (!table.require())
        return nullptr;
    container->setObjectKind(static_cast<int>(table.number("Kind", true)));
    container->object = table.cloneOf("Mesh");
    if (!table.ok())
        return nullptr;
    container->sceneName = table.text("Mesh", true);
    // The two fixed containers keep their table names; the others take the name of their scene
    // object.
    container->name =
        name == "snapPlate" || name == "dishCover" ? name : container->object->getName();
    if (table.point("PlatePosition", container->platePosition, false)) {
        const GameObjectHandle plate = table.loadedObject("PlateMesh", false);
        if (!table.ok())
            return nullptr;
        if (plate)
            plate->setPosition(container->platePosition);
    }
    if (!measure(container, table, container->size))
        return nullptr;
    container->height = container->size.Z;
    container->halfHeight = container->height * 0.5f;
    if (container->kind == 5)
        container->setVisible(false);
    objects.push_back(container);
    containers.push_back(container);
    return container;
}

// Copies the script's steps twice. The demonstration and the rank look at the remaining list,
// while the full list gives totalSteps, the figure that completion and progress are measured
// against.
void VerticalOrder::createGameFlow()
{
    auto* flow = new VerticalOrderGameFlow(this);
    for (const std::string& step : scriptTexts(hub()->m_Script, "Game.Config.GameFlow")) {
        flow->remaining.push_back(step);
        flow->steps.push_back(step);
    }
    totalSteps = static_cast<int>(flow->steps.size());
    flows.push_back(flow);
    demoCursor = 0;
}

// Phases

void VerticalOrder::setupScenario(Director* director)
{
    director->useScenarioWithPrologue(this);
}

void VerticalOrder::prologueInit()
{
    OrderedStepsHUD& hud = OrderedStepsHUD::get();
    hud.useFeedback();
    hud.showAll();
}

// The prologue lasts until the demonstration has been shown and, unless it is a one-step game,
// wound back.
bool VerticalOrder::prologueUpdate(long dt)
{
    return showDemo(dt);
}

void VerticalOrder::startGame()
{
    OrderedStepsHUD& hud = OrderedStepsHUD::get();
    hud.useProgress();
    setTimeLimitation(totalTime);
    hud.resetProgress();
    // Asks for the progress and stopwatch to be off for now; the first updateListener call turns
    // them on.
    hud.showProgressAndStopwatch(false);
}

bool VerticalOrder::update(long dt)
{
    updateListener(dt);
    return finished;
}

// The first call starts the great deadline and shows the HUD parts. Later calls set the sound
// handlers again, then let each listener begin the frame before it handles ingredients and props.
void VerticalOrder::updateListener(long dt)
{
    if (!started) {
        started = true;
        greatDeadline = orderedsteps::greatDeadlineFromNow();
        OrderedStepsHUD::get().showProgressAndStopwatch(true);
    } else {
        // The demonstration's rewind took the handlers away.
        for (VerticalOrderObject* object : objects) {
            if (object->soundType != 0 && object->object)
                object->object->setEventsCallBack(playSliceDownSound);
        }
    }
    for (VerticalOrderListener* listener : listeners) {
        listener->beginFrame();
        listener->onIdtStateChange(static_cast<int>(dt));
        listener->onPropStateChnage(static_cast<int>(dt));
    }
}

void VerticalOrder::timeOver()
{
    for (VerticalOrderIngredient* ingredient : ingredients) {
        // An ingredient in state 2 when time runs out is put back at its own position and returned
        // to state 0, so none is left part way.
        if (ingredient->state == 2) {
            ingredient->moveTo(ingredient->position);
            ingredient->state = 0;
        }
    }
    finished = true;
}

void VerticalOrder::onEndingInit()
{
    for (VerticalOrderObject* object : objects)
        object->setVisible(false);
}

int VerticalOrder::evaluateProgress()
{
    if (totalSteps <= 0)
        return 0;
    const float x = static_cast<float>(correctSteps) / static_cast<float>(totalSteps);
    // From 0.99 upwards the result is a full 100, which absorbs rounding in the division. Below
    // that the fraction is cut off: 3 of 4 steps give 75.
    if (x >= 1.f || static_cast<double>(x) >= 0.99)
        return 100;
    if (x <= 0.f)
        return 0;
    return static_cast<int>(x * 100.f);
}

int VerticalOrder::evaluateRank()
{
    const bool stepsLeft = !flows.empty() && !flows.back()->remaining.empty();
    return orderedsteps::evaluateRank(totalTime, getCostTime(), wrongSteps, placementsDone,
                                      correctSteps, totalSteps, stepsLeft);
}

// With mapped set, 1 to 5 pick an entry of the table, so 3 plays sound 65, and other numbers such
// as a missing SoundType of 0 stay silent. Without it the number is played as it is.
void VerticalOrder::playSound(int sound, bool mapped)
{
    if (!mapped) {
        MenuBase::playSound(sound);
        return;
    }
    static const int Mapped[] = {55, 56, 65, 66, 75};
    if (sound >= 1 && sound <= 5)
        MenuBase::playSound(Mapped[sound - 1]);
}

void playSliceDownSound(const char* event)
{
    const VerticalOrder* game = VerticalOrder::s_VerticalOrderPtr;
    // Stays silent until the demonstration is over, because demoDrop plays the sounds itself
    // during it.
    if (!game || !game->demoOver || !event)
        return;
    static const struct
    {
        const char* name;
        int sound;
    } Events[] = {{"SFX_SOUND_BUR_MEAT", 55},
                  {"SFX_SOUND_BUR_VEG", 56},
                  {"SFX_SOUND_KEBAB_MEAT", 65},
                  {"SFX_SOUND_KEBAB_VEG", 66}};
    for (const auto& known : Events) {
        if (std::strcmp(event, known.name) == 0)
            MenuBase::playSound(known.sound);
    }
}

// Stacking

bool VerticalOrder::stackRules(VerticalOrderObject* lower, VerticalOrderIngredient* upper)
{
    // Puts upper on top of lower, or founds the stack when lower is null. It returns false only
    // when there is no piece to place.
    if (!upper)
        return false;
    // The closing piece is tested first because it needs no stacking position: it appears, falls,
    // and completes the stack when its animation ends.
    if (upper->type == 4) {
        upper->setVisible(true);
        upper->playGameObjectAnima("fall", false);
        upper->falling = true;
        pieceFalling = true;
        upper->appendAtEnd("fall", afterBurUpFallCallBack);
        return true;
    }
    if (!lower) {
        const float base = upper->container ? upper->container->height : 0.f;
        // Starts the stack at the container's height: with a height of 2 and a distance of 0.5,
        // stackPos ends at 2.5. The piece itself isn't moved, only its target is set.
        stackPos = vector3df(upper->position.X, 0.f, base);
        if (upper->container)
            upper->below.push_back(upper->container);
        upper->target = vector3df(stackPos.X, stackPos.Y, stackPos.Z + upper->disDownToContainer);
        stackPos.Z = upper->target.Z;
        return true;
    }
    upper->below.push_back(lower);
    lower->above.push_back(upper);
    lower->target = stackPos;
    // Raises the stack by half the new piece's height plus its distance: from 2.5, with a half
    // height of 1.5 and a distance of 0.5, the piece goes to 4.5. The lower piece's target was
    // taken just before this rise.
    stackPos.Z += upper->halfHeight;
    stackPos.Z += upper->idtDistance;
    upper->target = stackPos;
    upper->moveTo(stackPos);
    upper->playGameObjectAnima("fall", false);
    upper->falling = true;
    pieceFalling = true;
    // The count goes up when the fall ends, not when the piece is dropped, so the game can't
    // complete while the last piece is in the air.
    upper->appendAtEnd("fall", afterIdtFallCallBack);
    if (!flows.empty())
        flows.back()->showFeedBack(upper);
    return true;
}

// Undoes a placement: the piece returns to its own position, stops being watched, goes back to
// state 0 and forgets what was below it.
void VerticalOrder::resetObjAttribute(VerticalOrderIngredient* ingredient)
{
    ingredient->moveTo(ingredient->position);
    ingredient->stopWatching();
    ingredient->state = 0;
    ingredient->playGameObjectAnima("idle_down", false);
    ingredient->below.clear();
}

// Sets the flag that makes update return true and hides the plates of the ingredients. Reached
// directly after the last step, or after the top piece has fallen.
void VerticalOrder::completeStack()
{
    finished = true;
    m_EndState = 0;
    for (VerticalOrderIngredient* ingredient : ingredients) {
        if (ingredient->kind != 3 && ingredient->container)
            ingredient->container->setVisible(false);
    }
}

void afterIdtFallCallBack(void* object)
{
    auto* ingredient = static_cast<VerticalOrderIngredient*>(object);
    VerticalOrder* game = ingredient->game;
    ++game->placedCount;
    ++game->placementsDone;
    // With four steps, the fourth landing lets the top piece fall, and that fall completes the
    // stack through its own callback. Without a top piece the stack is complete right here.
    if (game->placedCount == game->totalSteps) {
        if (game->topPiece)
            game->stackRules(ingredient, game->topPiece);
        else
            game->completeStack();
    }
    // The time allowed for a great placement is counted anew from each landing.
    game->greatDeadline = orderedsteps::greatDeadlineFromNow();
    ingredient->falling = false;
}

void afterBurUpFallCallBack(void* object)
{
    static_cast<VerticalOrderIngredient*>(object)->game->completeStack();
}

// The demonstration

VerticalOrderIngredient* VerticalOrder::ingredientNamed(const std::string& name) const
{
    // Finds a piece by the name in the script's lists, not by its scene name. The result is null
    // for an unknown step, which callers have to skip.
    for (VerticalOrderIngredient* ingredient : ingredients) {
        if (ingredient->name == name)
            return ingredient;
    }
    return nullptr;
}

// The first call shows the title, hides the pieces and plates and darkens the scene. Later calls
// play the steps until demoOver is set, then wind them back; true ends the prologue.
bool VerticalOrder::showDemo(long dt)
{
    if (!demoStarted) {
        demoStarted = true;
        const StringManager* strings = hub()->m_Strings;
        OrderedStepsHUD::get().prompt(
            strings ? strings->getString("TITLE_14", StringManager::menu) : "", 240, 160, "OTHER");
        for (VerticalOrderIngredient* ingredient : ingredients) {
            ingredient->setVisible(false);
            if (ingredient->kind != 3 && ingredient->container)
                ingredient->container->setVisible(false);
        }
        effects::darkerScene(0.f, 0.02f, 0.7f, false, true, nullptr, nullptr);
    }
    if (!demoOver) {
        showPlaySteps(dt);
        return false;
    }
    // If the first ingredient is marked as one step, nothing is wound back and play follows at
    // once.
    if (!ingredients.empty() && ingredients.front()->isOneStep)
        return true;
    return moveIngredientsBack(dt);
}

// Works out the resting places of the whole stack in advance, as the demonstration only plays the
// falls. From a height of 2.5, pieces needing 2 and then 2 more come to 4.5 and 6.5. The top piece
// goes last and stays out of demoStack.
void VerticalOrder::arrangeDemo()
{
    auto arrange = [this](VerticalOrderIngredient* ingredient) {
        if (stackTop)
            stackTop->target = stackPos;
        ingredient->target = vector3df(
            stackPos.X, stackPos.Y, stackPos.Z + ingredient->halfHeight + ingredient->idtDistance);
        stackPos.Z = ingredient->target.Z;
        if (stackTop)
            ingredient->moveTo(stackPos);
    };
    for (const std::string& step : flows.back()->remaining) {
        VerticalOrderIngredient* ingredient = ingredientNamed(step);
        if (!ingredient || ingredient->isOneStep)
            continue;
        arrange(ingredient);
        stackTop = ingredient;
        demoStack.push_back(ingredient);
    }
    if (topPiece && !topPiece->isOneStep)
        arrange(topPiece);
    demoArranged = true;
}

void VerticalOrder::demoDrop(VerticalOrderIngredient* ingredient, int advance)
{
    // Plays the landing sound once. The time is tested before it advances, so the sound comes on
    // the frame after 500 has been reached.
    if (!ingredient->demoSoundPlayed && ingredient->demoTime >= 500) {
        ingredient->demoSoundPlayed = true;
        playSound(ingredient->soundType, true);
    }
    ingredient->demoTime += advance;
    if (ingredient->object)
        ingredient->object->jumpToAndStopAnim(ingredient->demoTime);
}

// Handles one step per call and always returns false; showDemo watches demoOver instead. The
// remaining list is only read, so play still finds all of its steps.
bool VerticalOrder::showPlaySteps(long dt)
{
    if (!demoArranged)
        arrangeDemo();
    const std::deque<std::string>& remaining = flows.back()->remaining;
    // Once the steps are done the top piece drops, then demoEndWait runs down, and only then is
    // the normal picture restored.
    if (demoCursor >= remaining.size()) {
        if (topPiece) {
            showRoot(topPiece);
            if (topPiece->demoTime < topPiece->animEnd) {
                demoDrop(topPiece, static_cast<int>(dt));
                return false;
            }
        }
        if (demoEndWait <= 0) {
            effects::normalRender();
            demoOver = true;
        } else {
            demoEndWait -= static_cast<int>(dt);
        }
        return false;
    }
    VerticalOrderIngredient* ingredient = ingredientNamed(remaining[demoCursor]);
    if (!ingredient) {
        // A step naming no ingredient in play has nothing to show.
        ++demoCursor;
        return false;
    }
    // Each piece waits out its own delay while still hidden, then appears and starts to fall.
    if (ingredient->demoDelay > 0) {
        ingredient->demoDelay -= static_cast<int>(dt);
        return false;
    }
    ingredient->demoDelay = 0;
    showRoot(ingredient);
    if (ingredient->demoTime < ingredient->animEnd) {
        // Ingredients fall at 1.3 times normal speed, with fractions cut off: at time 100 a frame
        // of 33 ms adds 42. The top piece falls at plain speed.
        const double advance = static_cast<double>(dt) * 1.3;
        demoDrop(ingredient,
                 static_cast<int>(ingredient->demoTime + advance) - ingredient->demoTime);
    } else {
        ++demoCursor;
    }
    // The name appears once a third of the fall has passed, after 300 for a clip ending at 900,
    // and the flag stops it from being shown again.
    if (ingredient->animEnd / 3 < ingredient->demoTime && !ingredient->textShown) {
        OrderedStepsHUD::get().prompt(ingredient->displayText.c_str(), 350, 150, "OTHER");
        ingredient->textShown = true;
    }
    return false;
}

// Winds the pieces back together, then resets them for play. Returns true once the positions,
// links and stack height are those of a fresh game.
bool VerticalOrder::moveIngredientsBack(long dt)
{
    auto rewind = [dt](VerticalOrderIngredient* ingredient) {
        if (!ingredient->object)
            return;
        // Removing the handler keeps the backward jumps from sounding animation events, which
        // would no longer be muted as demoOver is already set. updateListener puts it back during
        // play.
        ingredient->object->setEventsCallBack(nullptr);
        ingredient->demoTime -= static_cast<int>(dt);
        ingredient->object->jumpToAndStopAnim(ingredient->demoTime > 0 ? ingredient->demoTime : 0);
        if (ingredient->demoTime <= 0)
            ingredient->setVisible(false);
    };
    if (topPiece)
        rewind(topPiece);
    for (VerticalOrderIngredient* ingredient : demoStack)
        rewind(ingredient);
    // The last piece in the stack decides when the rewind is over; the others are reset below
    // whatever their time.
    if (!demoStack.empty() && demoStack.back()->demoTime > 0)
        return false;
    if (topPiece)
        topPiece->setVisible(false);
    if (m_Scene)
        m_Scene->playAnim("move", false);
    for (VerticalOrderIngredient* ingredient : demoStack) {
        ingredient->moveTo(ingredient->position);
        ingredient->setVisible(true);
        if (ingredient->container)
            ingredient->container->setVisible(true);
        ingredient->playGameObjectAnima("idle_down", false);
        ingredient->below.clear();
        ingredient->above.clear();
    }
    // arrangeDemo left stackPos at the top of the shown stack. Founding the stack on the base
    // again brings it down, or the player's first piece would land at that height.
    stackPos.Z = 0.f;
    stackRules(nullptr, base);
    stackTop = base;
    return true;
}
