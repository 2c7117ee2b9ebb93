/*
 * Runs the pouring game from loading to rank. init() reads the time limit and has loadResources()
 * build the condiments and then the containers from the script's lists; startGame() hands the
 * limit on and sets up the HUD. From then on update() passes each frame's time to the listeners
 * and watches for the end, while evaluateProgress() and evaluateRank() turn the counters kept on
 * the game into results. The private unique_ptr vectors own what was made, and the public vectors
 * only point into them, with the back element being the one in play.
 */
#include "game/minigame/Pouring/Pouring.h"

#include <cmath>
#include <string>

#include "engine/collada/CColladaMorphingMesh.h"
#include "engine/collada/IRootSceneNode.h"
#include "engine/scene/ISceneNode.h"
#include "engine/video/SMaterial.h"
#include "game/career/ScriptText.h"
#include "game/core/Application.h"
#include "game/core/GameLog.h"
#include "game/minigame/ConfigTable.h"
#include "game/minigame/OrderedSteps.h"
#include "game/minigame/OrderedStepsHUD.h"
#include "game/minigame/Pouring/HUDPourHint.h"
#include "game/minigame/Pouring/PouringCondiment.h"
#include "game/minigame/Pouring/PouringContainer.h"
#include "game/minigame/Pouring/PouringListener.h"
#include "game/objects/GameObjectManager.h"
#include "game/scene/BlinkAnimator.h"

using orderedsteps::show;
using viz::collada::CColladaMorphingMesh;
using viz::core::vector3df;

namespace
{

const char* const ConfigPath = "Game.Config";
//! The swipe arrow.
const int SwipeArrow = 12;

Application* hub()
{
    return Application::GetInstance();
}

//! The morph of that name in the object's scene with at least count
//! weights; null, refused on the key, without one.
CColladaMorphingMesh* morphOf(const GameObjectHandle& object, ConfigTable& table, const char* key,
                              unsigned count)
{
    const char* name = table.text(key, true);
    auto* root =
        object ? dynamic_cast<viz::collada::IRootSceneNode*>(object->getRootNode()) : nullptr;
    if (!name || !root)
        return nullptr;
    CColladaMorphingMesh* morph = root->findMorphMesh(name);
    // The count asked for here is what allows later code to index the weights directly, as
    // createContainer() does with Targets[0].
    if (!morph || morph->Targets.size() < count) {
        table.refuse(key, ("names no morph of " + std::to_string(count) + " weights").c_str());
        return nullptr;
    }
    return morph;
}

//! The object's first mesh node takes the texture the key names, if any.
void textureFrom(ConfigTable& table, const char* game, const char* key,
                 const GameObjectHandle& object, std::string* kept = nullptr)
{
    // The key is optional: without it the mesh keeps the look it was loaded with, and kept is left
    // unchanged.
    const char* name = table.text(key, false);
    if (!name || !object)
        return;
    if (kept)
        *kept = name;
    orderedsteps::applyTexture(object->getMeshNode(0), orderedsteps::scriptTexture(game, name));
}

// With culling off, the faces turned away from the camera are drawn too, so the inner side of the
// cup or glass shows.
void noBackFaceCulling(const GameObjectHandle& object)
{
    viz::scene::ISceneNode* mesh = object ? object->getMeshNode(0) : nullptr;
    if (viz::video::SMaterial* material = mesh ? mesh->getMaterial(0) : nullptr)
        material->setFlag(viz::video::EMF_BACK_FACE_CULLING, false);
}

} // namespace

Minigame* Pouring::create()
{
    return new Pouring();
}

Pouring::Pouring() = default;

Pouring::~Pouring()
{
    // This body runs before the member vectors are destroyed, so the condiments and containers
    // still exist while the listeners go and the animators are taken off the meshes. The null
    // tests matter because a creation that failed half way leaves an entry without a blinkObject.
    for (PouringListener* listener : listeners)
        delete listener;
    for (const auto& condiment : m_Condiments) {
        if (condiment->blinkObject && condiment->blinkObject->getMeshNode(0))
            condiment->blinkObject->getMeshNode(0)->removeAnimators();
    }
    for (const auto& container : m_Containers) {
        if (container->blinkObject && container->blinkObject->getMeshNode(0))
            container->blinkObject->getMeshNode(0)->removeAnimators();
    }
}

// Set-up

int Pouring::init()
{
    if (Minigame::init() < 0)
        return -1;
    ConfigTable game(m_Info.name.c_str(), "Game");
    // gameTime is held in milliseconds, the unit evaluateRank() relies on. If the number is
    // missing, the test below returns before any object is loaded.
    gameTime = orderedsteps::milliseconds(game.number("GameTime", true));
    if (!game.ok() || !loadResources())
        return -1;
    return 0;
}

// Condiments come before containers, and the checks across both lists come last, since they need
// the finished back elements. On failure the objects made so far stay with their owning vectors
// until the game is deleted.
bool Pouring::loadResources()
{
    const char* name = m_Info.name.c_str();
    listeners.push_back(new PouringListener(this));
    lua_State* L = hub()->m_Script;
    for (const std::string& condiment : scriptTexts(L, "Game.Config.Cdt_ResourceList")) {
        if (!createCondiment(condiment))
            return false;
    }
    for (const std::string& container : scriptTexts(L, "Game.Config.Container_ResourceList")) {
        if (!createContainer(container))
            return false;
    }
    if (condiments.empty() || containers.empty()) {
        gameLog("%s: Game.Config.%s names none\n", name,
                condiments.empty() ? "Cdt_ResourceList" : "Container_ResourceList");
        return false;
    }
    // The closeness divides by the line.
    if (!(targetLevel > 0.f && targetLevel <= 1.f)) {
        // Each createContainer() call overwrites targetLevel, so the value tested belongs to the
        // container made last, the one named here. The test is written as a negated range so that
        // a NaN is refused as well.
        gameLog("%s: Game.Config.Container_%s.LiquidLine is not within (0, 1]\n", name,
                containers.back()->name.c_str());
        return false;
    }
    // Without texture clips the glasses fill by their "water" clip.
    if (!condiments.back()->hasUVAnima) {
        // This has to wait until both lists are built: hasUVAnima comes from the condiment in
        // play, while the clip and the emitter are demanded of every container.
        for (PouringContainer* container : containers) {
            ConfigTable table(name, ConfigPath, "Container_" + container->name);
            if (!table.needClip(container->object, "Mesh", "water"))
                return false;
            if (!container->emitterNode) {
                // The overflow shows the emitter.
                table.refuse("EmitterMesh", "is no text");
                return false;
            }
        }
    }
    // Taken once, while the list is still full; share() and evaluateRank() need the starting
    // number of glasses, not how many are left.
    containerCount = static_cast<int>(containers.size());
    currentContainer = containers.back();
    show(currentContainer->object, true);
    resetPrompt();
    return true;
}

bool Pouring::createCondiment(const std::string& name)
{
    const char* game = m_Info.name.c_str();
    auto* condiment = new PouringCondiment(this);
    // Ownership is taken before the first check, so the early returns below leak nothing. The
    // condiment joins the condiments list only at the end, once it is complete.
    m_Condiments.emplace_back(condiment);
    condiment->setObjectKind(0);
    condiment->setObjectState(0);
    condiment->name = name;
    ConfigTable table(game, ConfigPath, "Condiment_" + name);
    if (!table.require())
        return false;
    condiment->object = table.loadedObject("Mesh", true);
    if (!condiment->object)
        return false;
    condiment->mesh = table.text("Mesh", true);
    for (const char* clip : {"idle", "lift", "lift_keep"}) {
        if (!table.needClip(condiment->object, "Mesh", clip))
            return false;
    }
    condiment->playGameObjectAnima("idle", false);
    condiment->cupObject = table.part(condiment->object, "CupSubMesh", true);
    // The falling liquid is a second PouringCondiment owned by the first and pointing back to it
    // through owner. Its object and liquidObject are the same handle.
    condiment->stream.reset(new PouringCondiment(this));
    PouringCondiment* stream = condiment->stream.get();
    stream->setObjectKind(0);
    stream->owner = condiment;
    stream->liquidObject = table.loadedObject("CupLiquidMesh", true);
    stream->object = stream->liquidObject;
    if (!table.ok() || !table.needClip(stream->object, "CupLiquidMesh", "water_fall_start"))
        return false;
    show(stream->liquidObject, false);
    condiment->streamMorph = morphOf(stream->liquidObject, table, "LiquidMorpherMeshName", 3);
    // The optional read only asks whether the key is there; once it is, loading becomes required,
    // so a wrong name fails instead of being passed over.
    if (table.text("CupInMesh", false)) {
        condiment->cupInObject = table.loadedObject("CupInMesh", true);
        show(condiment->cupInObject, false);
        textureFrom(table, game, "CupInMeshTex", condiment->cupInObject, &condiment->cupInTexture);
    }
    if (table.point("Position", condiment->position, true))
        condiment->moveTo(condiment->position);
    textureFrom(table, game, "CupLiquidMeshTex", stream->liquidObject, &condiment->liquidTexture);
    condiment->hasUVAnima = table.flag("HasUVAnima");
    condiment->blinkObject = table.part(condiment->object, "BlinkMesh", true);
    // Failures of the reads above are gathered in the table and tested once here, before
    // blinkObject is used without a null test.
    if (!table.ok())
        return false;
    if (viz::scene::ISceneNode* mesh = condiment->blinkObject->getMeshNode(0))
        mesh->addAnimator(condiment->blinkAnimator);
    noBackFaceCulling(condiment->cupObject);
    condiments.push_back(condiment);
    return true;
}

bool Pouring::createContainer(const std::string& name)
{
    const char* game = m_Info.name.c_str();
    auto* container = new PouringContainer(this);
    m_Containers.emplace_back(container);
    container->setObjectKind(1);
    container->setObjectState(0);
    container->name = name;
    ConfigTable table(game, ConfigPath, "Container_" + name);
    if (!table.require())
        return false;
    container->object = table.cloneOf("Mesh");
    if (!container->object || !table.needClip(container->object, "Mesh", "overflow"))
        return false;
    container->mesh = table.text("Mesh", true);
    show(container->object, true);
    container->subObject = table.part(container->object, "ContainerSubMesh", true);
    if (!table.point("Position", container->position, true) || !table.ok())
        return false;
    container->moveTo(container->position);
    // The glass goes on layer 1000 and the liquid's morph mesh on 1001 further down; keep the
    // liquid's number the higher one.
    if (viz::scene::ISceneNode* mesh = container->subObject->getMeshNode(0))
        mesh->setRenderingLayer(1000);
    container->fillMorph = morphOf(container->object, table, "MorpherMeshName", 2);
    container->morphObject = table.part(container->object, "MorpherMesh", true);
    if (!table.ok())
        return false;
    // The glass starts wholly in its first morph shape: with three targets the weights become 1,
    // 0, 0. morphOf() asked for at least two, and the loop clears however many there are.
    container->fillMorph->Targets[0].Weight = 1.f;
    for (viz::u32 i = 1; i < container->fillMorph->Targets.size(); ++i)
        container->fillMorph->Targets[i].Weight = 0.f;
    show(container->morphObject, false);
    if (viz::scene::ISceneNode* mesh = container->morphObject->getMeshNode(0))
        mesh->setRenderingLayer(1001);
    textureFrom(table, game, "MorpherMeshTex", container->morphObject);
    container->blinkObject = table.part(container->object, "BlinkMesh", true);
    targetLevel = table.number("LiquidLine", true);
    if (table.text("LiquidLineMesh", false))
        container->lineObject = table.part(container->object, "LiquidLineMesh", true);
    if (table.text("MorpherMeshFillOut", false))
        container->fillOutObject = table.part(container->object, "MorpherMeshFillOut", true);
    if (container->fillOutObject && table.text("MorpherMeshFillOutTex", false)) {
        textureFrom(table, game, "MorpherMeshFillOutTex", container->fillOutObject);
        show(container->fillOutObject, false);
    }
    // A container may do without an emitter, but one that names EmitterMesh must also have the
    // node and the "bubble" clip.
    if (table.text("EmitterMesh", false)) {
        container->emitterObject = table.part(container->object, "EmitterMesh", true);
        container->emitterNode = table.part(container->object, "EmitterNodeName", true);
        if (!table.ok() || !table.needClip(container->object, "Mesh", "bubble"))
            return false;
        // A quaternion holds the sine and cosine of half the angle, so 45 degrees here gives a
        // quarter turn about the x axis, roughly (0.707, 0, 0, 0.707).
        const float s = std::sin(static_cast<float>(M_PI) / 4.f);
        const float c = std::cos(static_cast<float>(M_PI) / 4.f);
        viz::core::quaternion turn(s, 0.f, 0.f, c);
        turn.normalize();
        container->emitterNode->setRotation(turn);
        show(container->emitterNode, false);
        if (const char* texture = table.text("EmitterMeshFillOutTex", false)) {
            // The texture goes on the emitter's root node, not on its first mesh node as
            // textureFrom() would do.
            orderedsteps::applyTexture(container->emitterObject->getRootNode(),
                                       orderedsteps::scriptTexture(game, texture));
            show(container->emitterObject, false);
        }
    }
    if (!table.ok())
        return false;
    if (viz::scene::ISceneNode* mesh = container->blinkObject->getMeshNode(0))
        mesh->addAnimator(container->blinkAnimator);
    noBackFaceCulling(container->subObject);
    containers.push_back(container);
    return true;
}

// Play

void Pouring::startGame()
{
    OrderedStepsHUD& hud = OrderedStepsHUD::get();
    setTimeLimitation(gameTime);
    hud.resetProgress();
    hud.useFeedback();
    pourHint = std::make_shared<HUDPourHint>(hud.addWidgetToGame("pourHint"));
    ConfigTable config(m_Info.name.c_str(), ConfigPath);
    const int glass = config.flag("HUD_ISGLASS", true) ? 1 : 0;
    // A missing hint movie is only logged, and the game goes on without it.
    if (DavevuVA* movie = pourHint->getDavevuVA().get())
        hud.invoke(*movie, "pourHint", "init", &glass, 1);
    else
        gameLog("%s: no HUD movie holds pourHint\n", m_Info.name.c_str());
}

bool Pouring::update(long dt)
{
    // The blink of the condiment in play starts with the first frame rather than in startGame(),
    // and the flag keeps it from restarting.
    if (!started) {
        started = true;
        condiments.back()->blinkAnimator->start(viz::video::SColor(255, 255, 255, 255), -1, 2.f);
    }
    // After the last judgement the game runs on for a little over a second. With frames of 16 ms,
    // 62 of them make 992 and the 63rd makes 1008, which ends it; that last frame no longer
    // reaches the listeners.
    if (allJudged) {
        finishTime += static_cast<int>(dt);
        if (finishTime > 1000) {
            done = true;
            return true;
        }
    }
    // Within a listener the condiment's step comes before the container's, both with the same
    // frame time.
    for (PouringListener* listener : listeners) {
        listener->onCdtStateChange(static_cast<int>(dt));
        listener->onContainerStateChange(static_cast<int>(dt));
    }
    return done;
}

void Pouring::timeOver()
{
    // Ends the game without the closing delay: the next update() returns true.
    done = true;
    show(condiments.back()->object, false);
    OrderedStepsHUD::get().stopArrow(SwipeArrow);
}

float Pouring::share() const
{
    // loadResources() refuses an empty container list, so the divisor is at least 1 once loading
    // has succeeded. Four glasses give 0.25 each.
    return containerCount == 3 ? 1.f / 3.f : 1.f / static_cast<float>(containerCount);
}

int Pouring::evaluateProgress()
{
    // The cast drops the fraction, so a progress of 0.999 gives 99.
    return static_cast<int>(progress * 100.f);
}

int Pouring::evaluateRank()
{
    if (finished.empty() || badCount >= 2)
        return 0;
    if (badCount == 1)
        return 1;
    // Reached only with no bad glass. With a gameTime of 60000, a cost of up to 45000 counts as
    // fast; rank 3 also needs every glass to be great, and anything less gives 2.
    const bool fast = static_cast<double>(getCostTime()) <= 0.75 * gameTime;
    return fast && greatCount == containerCount ? 3 : 2;
}
