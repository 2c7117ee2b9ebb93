/*
 * Runs the memorising game, from building its objects out of the script tables to scoring the
 * result. init has loadResources create the mixing object, condiments, containers, props and step
 * list, and the first refused table entry ends the set-up. startGame then prepares the movies, and
 * update waits in checkIsGameStart until a touch or the memorising time starts play. From then on
 * each update drives the listeners until actionsFinished reaches totalSteps or timeOver sets
 * finished. Progress, rank and end state all come from the shared counters correctSteps,
 * wrongSteps and actionsFinished, so those must be current before actionFinished is called.
 */
#include "game/minigame/Memorize/Memorize.h"

#include <cmath>

#include "engine/collada/EColladaNodeTypes.h"
#include "engine/scene/ISceneNode.h"
#include "engine/scene/ITimelineController.h"
#include "engine/video/IVideoDriver.h"
#include "engine/video/SMaterial.h"
#include "game/career/ScriptText.h"
#include "game/core/Application.h"
#include "game/core/ContentPath.h"
#include "game/core/GameLog.h"
#include "game/input/TouchScreenBase.h"
#include "game/lua/luna.h"
#include "game/menus/MenuBase.h"
#include "game/minigame/ConfigTable.h"
#include "game/minigame/HUDMachineHint.h"
#include "game/minigame/Memorize/HUDMemorize.h"
#include "game/minigame/Memorize/MemorizeCondiment.h"
#include "game/minigame/Memorize/MemorizeContainer.h"
#include "game/minigame/Memorize/MemorizeGameFlow.h"
#include "game/minigame/Memorize/MemorizeListener.h"
#include "game/minigame/Memorize/MemorizeProp.h"
#include "game/minigame/OrderedSteps.h"
#include "game/minigame/OrderedStepsHUD.h"
#include "game/objects/GameObjectManager.h"
#include "game/scene/BlinkAnimator.h"

using viz::core::vector3df;

float SPEED_ALLMIX = 0.f;
float SPEED_RISEOBJ = 0.f;
int Memorize::s_MorphClock = 0;

namespace
{

const char* const ConfigPath = "Game.Config";

Application* hub()
{
    return Application::GetInstance();
}

//! The touch areas of the two buttons at the top right, which do not end
//! the memorising.
bool onButtons(int x, int y)
{
    // The bounds are inclusive and leave a gap between the two areas: at y 20, x 400 is on the
    // first button, while x 420 is on neither and so starts play.
    return y >= 7 && y <= 41 && ((x >= 378 && x <= 417) || (x >= 429 && x <= 471));
}

} // namespace

Minigame* Memorize::create()
{
    return new Memorize();
}

Memorize::Memorize() = default;

Memorize::~Memorize()
{
    destoryAllObjects();
}

// Set-up

int Memorize::init()
{
    localMatrix = m_InvWorldTransform;
    if (Minigame::init() < 0)
        return -1;
    ConfigTable game(m_Info.name.c_str(), "Game");
    // A missing GameTime is caught by the ok() test below, which comes first in the condition, so
    // nothing is built for a game without a time limit.
    gameTime = static_cast<int>(game.number("GameTime", true));
    // Every game morphs its mixing object from the start.
    s_MorphClock = 0;
    if (!game.ok() || !loadResources())
        return -1;
    return 0;
}

// The order matters. The mixing object comes first because createCondiment looks up rising parts
// in it, and the containers come before the check that props need. A refusal returns at once, and
// what was already built stays in the lists for destoryAllObjects to delete.
bool Memorize::loadResources()
{
    listeners.push_back(new MemorizeListener(this));
    if (!createMixObject())
        return false;
    lua_State* L = hub()->m_Script;
    for (const std::string& name : scriptTexts(L, "Game.Config.Cdt_ResourceList")) {
        if (!createCondiment(name))
            return false;
    }
    for (const std::string& name : scriptTexts(L, "Game.Config.Container_ResourceList")) {
        if (!createContainer(name))
            return false;
    }
    for (const std::string& name : scriptTexts(L, "Game.Config.Prop_ResourceList")) {
        if (!createProp(name))
            return false;
    }
    // At least one container must exist, as the prop check below takes containers.back(), which is
    // undefined on an empty list.
    if (containers.empty()) {
        gameLog("%s: Game.Config.Container_ResourceList names no container\n", m_Info.name.c_str());
        return false;
    }
    if (!props.empty()) {
        // A prop stirs the container with it.
        ConfigTable table(m_Info.name.c_str(), ConfigPath, "Container_" + containers.back()->name);
        // The last container listed is the one that must have both stirring clips. With no props
        // in the game the clips are not asked for.
        for (const char* clip : {"mix_round_clock", "mix_round_anticlock"}) {
            if (!needClip(containers.back(), table, clip))
                return false;
        }
    }
    createGameFlow();
    return true;
}

bool Memorize::needClip(MemorizeObject* object, ConfigTable& table, const char* clip)
{
    return table.needClip(object->object, "Mesh", clip);
}

bool Memorize::createMixObject()
{
    // The wrapper exists even when the table has no Mesh; only its scene object stays empty then.
    // Such a game is valid as long as no condiment has a RiseObject or IsMorpher entry.
    mixObject = new MemorizeObject(this);
    ConfigTable table(m_Info.name.c_str(), ConfigPath, "MixObject");
    if (!table.require())
        return false;
    if (const char* mesh = table.text("Mesh", false)) {
        mixObject->object = hub()->m_GameObjects->getObject(mesh);
        if (!mixObject->object) {
            table.refuse("Mesh", "names no loaded scene object");
            return false;
        }
    }
    // SPEED_ALLMIX must be read first, since it is the fallback for SPEED_RISEOBJ: with 2 given
    // for the first and nothing for the second, both are 2. Both are globals that outlive a game,
    // so they are assigned even when the keys are absent.
    SPEED_ALLMIX = table.number("SPEED_ALLMIX", false, 0.f);
    SPEED_RISEOBJ = table.number("SPEED_RISEOBJ", false, SPEED_ALLMIX);
    return true;
}

bool Memorize::setupBlink(MemorizeObject* object, ConfigTable& table)
{
    const char* name = table.text("BlinkMesh", false);
    // Having no blink part is allowed. blinkObject then stays empty, which startPlay tests before
    // showing it.
    if (!name)
        return true;
    object->blinkObject = object->object->getSubObject(name);
    if (!object->blinkObject) {
        table.refuse("BlinkMesh", "names no part of the scene object");
        return false;
    }
    // The animator is started here, but the part stays hidden until startPlay, so nothing glows
    // while the steps are being memorised.
    object->blinkObject->getRootNode()->setVisible(false);
    if (viz::scene::ISceneNode* mesh = object->blinkObject->getMeshNode(0)) {
        mesh->addAnimator(object->blinkAnimator);
        object->blinkAnimator->start(viz::video::SColor(255, 255, 255, 255), -1, 2.0f);
    }
    return true;
}

bool Memorize::readPlacedObject(MemorizeObject* object, ConfigTable& table)
{
    object->object = table.loadedObject("Mesh", true);
    if (!object->object)
        return false;
    object->mesh = table.text("Mesh", true);
    object->flashImgIndex = static_cast<int>(table.number("FlashImgIndex", true));
    return table.ok();
}

bool Memorize::createCondiment(const std::string& name)
{
    auto* condiment = new MemorizeCondiment(this);
    // Listed before anything is checked, so a condiment refused further down is still owned and
    // gets deleted with the rest.
    condiments.push_back(condiment);
    condiment->setObjectKind(0);
    condiment->name = name;
    ConfigTable table(m_Info.name.c_str(), ConfigPath, "Condiments_" + name);
    if (!table.require())
        return false;
    condiment->object = table.cloneOf("Mesh");
    if (!condiment->object)
        return false;
    condiment->mesh = condiment->object->getName();
    condiment->subObject = table.part(condiment->object, "SubMesh", true);
    if (table.point("Position", condiment->startPos, true))
        condiment->moveTo(condiment->startPos);
    std::vector<float> trace;
    table.numbers("MoveTrace", trace, true);
    // Takes whole triples only: seven numbers give points at i = 0 and i = 3, and the seventh is
    // dropped and logged. Writing the test as i + 2 < size keeps it right for an empty list, where
    // size - 2 would wrap around.
    for (size_t i = 0; i + 2 < trace.size(); i += 3)
        condiment->trace.emplace_back(trace[i], trace[i + 1], trace[i + 2]);
    if (trace.size() % 3 != 0)
        gameLog("%s: %s.MoveTrace ends with an incomplete point, left out\n", m_Info.name.c_str(),
                table.path().c_str());
    std::vector<float> fix;
    if (table.numbers("FixPos", fix, true) && fix.size() < 3)
        table.refuse("FixPos", "holds fewer than three numbers");
    // A short FixPos has only been refused so far, not returned on, so the length is tested again
    // before indexing. The ok() test below ends the set-up.
    if (fix.size() >= 3)
        condiment->fixPos = vector3df(fix[0], fix[1], fix[2]);
    condiment->opType = static_cast<int>(table.number("OpType", true));
    condiment->flashImgIndex = static_cast<int>(table.number("FlashImgIndex", true));
    if (!table.ok())
        return false;
    if (condiment->opType != 1 && condiment->opType != 2) {
        table.refuse("OpType", "is neither 1 (shake) nor 2 (tilt)");
        return false;
    }
    // The second clip depends on the operation: type 1 needs "start" and "shake", type 2 needs
    // "start" and "tilt".
    for (const char* clip : {"start", condiment->opType == 1 ? "shake" : "tilt"}) {
        if (!needClip(condiment, table, clip))
            return false;
    }
    if (!setupBlink(condiment, table))
        return false;

    if (const char* emitter = table.text("EmitterMesh", false)) {
        if (const char* texture = table.text("PowderTex", false))
            condiment->powderTex = texture;
        condiment->emitterMesh = emitter;
        // EmitterMesh brings EmitterNodeName with it as a required key. Both parts are used below
        // without a test of their own, so ok() has to come first.
        condiment->emitterObject = table.part(condiment->object, "EmitterMesh", true);
        condiment->emitterNode = table.part(condiment->object, "EmitterNodeName", true);
        if (!table.ok())
            return false;
        if (!condiment->powderTex.empty())
            orderedsteps::applyTexture(
                condiment->emitterObject->getRootNode(),
                orderedsteps::scriptTexture(m_Info.name.c_str(), condiment->powderTex));
        condiment->emitterNode->getRootNode()->setVisible(false);
    }
    if (const char* season = table.text("SeasonMesh", false)) {
        condiment->seasonMesh = season;
        condiment->seasonObject = table.part(condiment->object, "SeasonMesh", true);
        if (!table.ok())
            return false;
    }
    if (const char* texture = table.text("SeasonTex", false)) {
        condiment->seasonTex = texture;
        if (!condiment->seasonObject) {
            table.refuse("SeasonTex", "needs SeasonMesh");
            return false;
        }
        orderedsteps::applyTexture(
            condiment->seasonObject->getMeshNode(0),
            orderedsteps::scriptTexture(m_Info.name.c_str(), condiment->seasonTex));
    }

    // Each named node gets its own clone of a pouring mesh. One mesh serves all nodes; with more,
    // the first two alternate, so four nodes take meshes 0, 1, 0, 1.
    const std::vector<std::string> meshes = table.texts("PouringIdtMesh");
    const std::vector<std::string> nodes = table.texts("PouringNodeName");
    GameObjectManager* objects = hub()->m_GameObjects;
    if (meshes.empty() && !nodes.empty())
        gameLog("%s: %s has PouringNodeName without PouringIdtMesh, no pieces\n",
                m_Info.name.c_str(), table.path().c_str());
    for (size_t i = 0; i < nodes.size() && !meshes.empty(); ++i) {
        const std::string& mesh = meshes[meshes.size() <= 1 ? 0 : i % 2];
        const GameObjectHandle piece = objects->getObject(mesh.c_str());
        GameObjectHandle holder = condiment->object->getSubObject(nodes[i].c_str());
        if (!piece || !holder) {
            // When both the mesh and the node are missing, the mesh is the one reported.
            table.refuse(piece ? "PouringNodeName" : "PouringIdtMesh",
                         ("names no scene object or part: " + (piece ? nodes[i] : mesh)).c_str());
            return false;
        }
        GameObjectHandle clone = objects->clone(piece, nullptr);
        if (!clone) {
            table.refuse("PouringIdtMesh", "cannot be cloned");
            return false;
        }
        // The clone hangs under the holder's node and so moves with the condiment. The source
        // object is hidden, leaving the clones to be seen in its place.
        condiment->pieces.push_back(clone);
        holder->getRootNode()->addChild(clone->getRootNode());
        piece->getRootNode()->setVisible(false);
    }

    const char* rise = table.text("RiseObject", false);
    condiment->isMorpher = table.flag("IsMorpher");
    // The rising part and the morph both belong to the mixing object, not to the condiment, so
    // either key is refused when that object has no scene mesh.
    if ((rise || condiment->isMorpher) && !mixObject->object) {
        table.refuse(rise ? "RiseObject" : "IsMorpher", "needs the mixing object's Mesh");
        return false;
    }
    if (rise) {
        condiment->riseObject = table.part(mixObject->object, "RiseObject", true);
        if (!condiment->riseObject)
            return false;
        if (viz::scene::ISceneNode* mesh =
                condiment->riseObject->getRootNode()->getSceneNodeFromType(
                    viz::collada::ESNT_COLLADA_MESH))
            mesh->setRenderingLayer(1000);
    }
    // Holds the mixing object at the start of its animation, in step with s_MorphClock, which init
    // has set to 0.
    if (condiment->isMorpher)
        mixObject->object->jumpToAndStopAnim(0);
    // Turns culling off so that faces seen from behind are drawn too. A part without a mesh or
    // material is left as it is.
    if (table.flag("NoNeedBackCull") && condiment->subObject) {
        viz::scene::ISceneNode* mesh = condiment->subObject->getMeshNode(0);
        if (viz::video::SMaterial* material = mesh ? mesh->getMaterial(0) : nullptr)
            material->setFlag(viz::video::EMF_BACK_FACE_CULLING, false);
    }

    // allObjects takes condiments and props but no containers: loadTaskFlash finds the step
    // pictures in it, and onEpilogueInit hides whatever it lists. It does not own them.
    allObjects.push_back(condiment);
    condiment->tracePos = condiment->startPos;
    // fixPos becomes the last point of the path, so a MoveTrace of two points gives a trace of
    // three, and the trace is never empty from here on.
    condiment->trace.push_back(condiment->fixPos);
    condiment->traceSpeed = 3.2f;
    condiment->object->setEventsCallBack(playShakeSound);
    traceObjects.push_back(condiment);
    return true;
}

bool Memorize::createContainer(const std::string& name)
{
    auto* container = new MemorizeContainer(this);
    containers.push_back(container);
    container->stirClockwise = false;
    container->stirAnticlockwise = false;
    container->setObjectKind(1);
    container->name = name;
    ConfigTable table(m_Info.name.c_str(), ConfigPath, "Container_" + name);
    if (!table.require())
        return false;
    if (!readPlacedObject(container, table))
        return false;
    // Without a SubMesh the whole object stands in as its own part, so subObject is set either
    // way.
    container->subObject = table.text("SubMesh", false)
                               ? table.part(container->object, "SubMesh", true)
                               : container->object;
    if (!table.ok())
        return false;
    container->startPos = container->object->getPosition();
    if (name == "mealpot")
        container->playGameObjectAnima("soup", true);
    return true;
}

bool Memorize::createProp(const std::string& name)
{
    auto* prop = new MemorizeProp(this);
    // Owned from here on, so a refusal below leaves the prop to destoryAllObjects. It joins
    // allObjects only once every check has passed.
    props.push_back(prop);
    prop->stirClockwise = false;
    prop->stirAnticlockwise = false;
    prop->putUp = false;
    prop->setObjectKind(2);
    prop->name = name;
    ConfigTable table(m_Info.name.c_str(), ConfigPath, "Prop_" + name);
    if (!table.require())
        return false;
    if (!readPlacedObject(prop, table))
        return false;
    prop->opType = static_cast<int>(table.number("OpType", true));
    if (!table.ok())
        return false;
    for (const char* clip : {"putup", "mix_round_clock", "mix_round_anticlock"}) {
        if (!needClip(prop, table, clip))
            return false;
    }
    if (!setupBlink(prop, table))
        return false;
    // Put back, a prop returns where it was built.
    prop->startPos = prop->object->getPosition();
    allObjects.push_back(prop);
    return true;
}

void Memorize::createGameFlow()
{
    auto* flow = new MemorizeGameFlow(this);
    for (const std::string& step : scriptTexts(hub()->m_Script, "Game.Config.GameFlow"))
        flow->steps.push_back(step);
    // totalSteps is fixed here and later decides when play ends. The memorising time is one second
    // a step, so five steps give 5000 ms. With no steps, play ends at the first update after it
    // starts.
    totalSteps = static_cast<int>(flow->steps.size());
    memorizeTime = 1000 * totalSteps;
    flows.push_back(flow);
}

void Memorize::destoryAllObjects()
{
    // Deletes the entries and sets them to null, so a second call deletes nothing. allObjects and
    // traceObjects are left out because they point to the same condiments and props, which would
    // otherwise be deleted twice.
    auto destroy = [](auto& list) {
        for (auto& object : list) {
            delete object;
            object = nullptr;
        }
    };
    destroy(listeners);
    destroy(condiments);
    destroy(ingredients);
    destroy(containers);
    destroy(props);
    destroy(feedbackObjects);
    destroy(flows);
    delete mixObject;
    mixObject = nullptr;
    selectedObject = nullptr;
    selection.clear();
}

// The task and hint movies

DavevuVA* Memorize::taskMovie() const
{
    // Null until loadTaskFlash has made the widget, and also when no movie was found, so callers
    // test the result.
    return taskWidget ? taskWidget->getDavevuVA().get() : nullptr;
}

void Memorize::loadTaskFlash()
{
    OrderedStepsHUD& hud = OrderedStepsHUD::get();
    taskWidget = std::make_shared<HUDMemorize>();
    taskWidget->setDavevuVA(hud.addWidgetToGame("MemorizeHUD"));
    if (DavevuVA* task = taskMovie()) {
        hud.setVisible(*task, false);
        hud.invoke(*task, "MemorizeHUD", "resetAllRecipe", nullptr, 0);
        // Pictures are added in step order, and a step that occurs twice gets two. The first match
        // by name wins, and condiments were listed before props. flows.back() requires that init
        // has succeeded.
        for (const std::string& step : flows.back()->steps) {
            const MemorizeObject* shown = nullptr;
            for (const MemorizeObject* object : allObjects) {
                if (object->name == step) {
                    shown = object;
                    break;
                }
            }
            // A step that names no condiment or prop has no picture.
            if (shown)
                hud.invoke(*task, "MemorizeHUD", "addObject", &shown->flashImgIndex, 1);
        }
        hud.invoke(*task, "MemorizeHUD", "layout", nullptr, 0);
    } else {
        gameLog("%s: no HUD movie holds MemorizeHUD\n", m_Info.name.c_str());
    }
    hintWidget = std::make_shared<HUDMachineHint>();
    hintWidget->setDavevuVA(hud.addWidgetToGame("Hints"));
    if (!hintWidget->getDavevuVA())
        gameLog("%s: no HUD movie holds Hints\n", m_Info.name.c_str());
    // The hint starts hidden. This call comes after the widget is made, because showHint does
    // nothing without its movie.
    showHint(false);
    hud.useFeedback();
    hud.useProgress();
    setTimeLimitation(gameTime);
    hud.resetProgress();
}

void Memorize::showHint(bool visible)
{
    DavevuVA* movie = hintWidget ? hintWidget->getDavevuVA().get() : nullptr;
    if (!movie)
        return;
    OrderedStepsHUD& hud = OrderedStepsHUD::get();
    const int hint = visible ? 2 : 100;
    hud.invoke(*movie, "Hints", "setHint", &hint, 1);
    hud.setVisible(*movie, visible);
}

// Play

void Memorize::startGame()
{
    loadTaskFlash();
}

void Memorize::startPlay()
{
    if (DavevuVA* task = taskMovie())
        OrderedStepsHUD::get().setVisible(*task, false);
    started = true;
    // Every condiment with a blink part glows, but of the props only the last one listed.
    if (!props.empty() && props.back()->blinkObject)
        props.back()->blinkObject->getRootNode()->setVisible(true);
    for (MemorizeCondiment* condiment : condiments) {
        if (condiment->blinkObject)
            condiment->blinkObject->getRootNode()->setVisible(true);
    }
}

// Returns false even in the call that starts play, so the arrow and the listeners' first update
// come one update later.
bool Memorize::checkIsGameStart(long dt)
{
    if (started) {
        if (!arrowShown) {
            OrderedStepsHUD::get().showArrow(1, vector3df(20.f, 0.f, 250.f), true, 0.f, 0.f, 0.f);
            arrowShown = true;
        }
        return true;
    }
    // The memorising time does not run while the scene's opening animation is still playing; the
    // task movie appears once that has ended.
    if (m_Scene && !m_Scene->isAnimEnd())
        return false;
    if (DavevuVA* task = taskMovie())
        OrderedStepsHUD::get().setVisible(*task, true);
    memorizeElapsed += static_cast<int>(dt);
    int x = 0;
    int y = 0;
    TouchScreenBase* touches = hub()->m_TouchScreen;
    if (touches && touches->getCursor(x, y)) {
        // A touch on a button skips the time check below for this update, but its time has already
        // been counted.
        if (onButtons(x, y))
            return false;
        startPlay();
    }
    // With five steps and updates of 33 ms, play starts by itself on the 152nd counted update, at
    // 5016 ms. If a touch has just started play as well, the second call merely repeats the same
    // settings.
    if (memorizeElapsed > memorizeTime)
        startPlay();
    // Renewed on each waiting update, so that the first step's GREAT window is measured from the
    // start of play and not from the start of memorising.
    renewGreatDeadline();
    return false;
}

void Memorize::renewGreatDeadline()
{
    lastStepTick = orderedsteps::now();
    greatDeadline = orderedsteps::greatDeadlineFromNow();
}

void Memorize::actionFinished()
{
    // Right and wrong actions both count here, while the progress shown below uses correctSteps
    // alone. A wrong action therefore brings the end nearer without raising the progress.
    ++actionsFinished;
    renewGreatDeadline();
    OrderedStepsHUD::get().setProgress(evaluateProgress());
}

bool Memorize::update(long dt)
{
    if (!checkIsGameStart(dt))
        return false;
    if (actionsFinished >= totalSteps) {
        if (!ended) {
            // End state 0 needs every finished action to have been right: five finished with four
            // right gives 1. The ended flag makes sure this is settled only once.
            m_EndState = actionsFinished == correctSteps ? 0 : 1;
            ended = true;
            finished = true;
        }
    } else if (!ended) {
        for (MemorizeListener* listener : listeners)
            listener->updateSelf(static_cast<int>(dt));
    }
    return finished;
}

void Memorize::incGameTime(long dt)
{
    if (started)
        Minigame::incGameTime(dt);
}

void Memorize::timeOver()
{
    // Once play has started, update returns this flag, so the game ends with steps still open.
    // Arrow 1 is the one checkIsGameStart put up.
    finished = true;
    OrderedStepsHUD& hud = OrderedStepsHUD::get();
    hud.stopArrow(1);
    hud.stopArrow(0);
}

void Memorize::onEpilogueInit()
{
    for (MemorizeObject* object : allObjects)
        object->setVisible(false);
}

int Memorize::evaluateProgress()
{
    // Guards the division when the flow is empty. The cast below cuts off the fraction, so two
    // right steps of three give 66.
    if (totalSteps <= 0)
        return 0;
    return static_cast<int>(static_cast<float>(correctSteps) / static_cast<float>(totalSteps) *
                            100.f);
}

int Memorize::evaluateRank()
{
    // Looks at the step list as it stands now, whereas totalSteps keeps the count from when the
    // flow was built.
    const bool stepsLeft = !flows.empty() && !flows.back()->steps.empty();
    return orderedsteps::evaluateRank(gameTime, getCostTime(), wrongSteps, actionsPerformed,
                                      correctSteps, totalSteps, stepsLeft);
}

void Memorize::playSound(int sound, bool mapped)
{
    if (!mapped) {
        MenuBase::playSound(sound);
        return;
    }
    static const int Mapped[] = {53, 54, 64};
    // A mapped id outside 1 to 3 plays nothing, which also keeps the index inside the table; id 2
    // plays sound 54.
    if (sound >= 1 && sound <= 3)
        MenuBase::playSound(Mapped[sound - 1]);
}

void Memorize::resetObjAttribute(MemorizeObject* object)
{
    // These two flags belong to the whole game and not to the object, so resetting one object
    // clears them for all.
    tilting = false;
    busy = false;
    object->moveTo(object->startPos);
    object->tapped = false;
    object->dragged = false;
    object->ready = false;
    object->stopWatching();
    object->playGameObjectAnima("idle", false);
    // poured is not cleared above, so the object with picture 19 comes back in state 8 after it
    // has been poured; every other case returns to 0.
    object->state = object->flashImgIndex == 19 && object->poured ? 8 : 0;
}
