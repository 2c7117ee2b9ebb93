/*
 * Moves the condiment, the fruits and the target shape on by one frame, passing states to their
 * script objects and reading animation and texture names back. The condiment and target methods
 * work on the owner's first condiment and first target shape, whichever object they are called on.
 * The fruits share the owner's queue, which holds at most the one fruit now under the target, and
 * they set match, which the game's judging reads.
 */
#include "game/minigame/Seasoning/SeasoningGameObject.h"

#include "engine/os.h"
#include "game/core/Application.h"
#include "game/core/ContentPath.h"
#include "game/lua/luna.h"
#include "game/minigame/MinigameHelpers.h"
#include "game/minigame/Seasoning/Seasoning.h"

namespace
{

lua_State* script()
{
    return Application::GetInstance()->m_Script;
}

} // namespace

void SeasoningGameObject::resetIdle()
{
    shaken = false;
    state = 0;
    // Equal names mean no pending change, so this starts no clip; updateCondiments plays "idle"
    // itself.
    requestedAnimation = appliedAnimation = "idle";
    queued = false;
}

void SeasoningCondiment::updateCdtState(int dt)
{
    SeasoningCondiment& condiment = owner->condiments[0];
    if (!condiment.shaken)
        return;
    // The script hears of the new state before its StateAnimation is read, so it can answer with a
    // fitting clip in the same frame.
    owner->callWithNumber(condiment.scriptPath, "SetState", 1.f);
    condiment.state = 1;
    updateCdtAnima(dt);
}

void SeasoningCondiment::updateCdtAnima(int)
{
    SeasoningCondiment& condiment = owner->condiments[0];
    const std::string path = condiment.scriptPath + ".StateAnimation";
    // A missing or mistyped value keeps the last one.
    const char* name = nullptr;
    float number = 0.f;
    // Lua readily turns numbers into text, so a Name that reads as a number is refused before it
    // is read as a string.
    if (!lunaGetField(script(), path.c_str(), "Name", 3, &number) &&
        lunaGetField(script(), path.c_str(), "Name", 4, &name) && name)
        condiment.requestedAnimation = name;
    unsigned char loop = 0;
    condiment.loop = lunaGetField(script(), path.c_str(), "Loop", 1, &loop) && loop != 0;
    // A clip is started only when the name changes; starting it each frame would hold it at its
    // beginning.
    if (condiment.requestedAnimation != condiment.appliedAnimation) {
        condiment.object->playAnim(condiment.requestedAnimation.c_str(), condiment.loop);
        condiment.appliedAnimation = condiment.requestedAnimation;
    }
}

void SeasoningFruit::updateFruitState(SeasoningFruit* fruit, int)
{
    Seasoning* g = owner;
    SeasoningTargetShape& target = g->targetShapes[0];
    if (fruit->ring != target.ring)
        return;
    const viz::core::aabbox3df& targetBox = target.object->getTransformedBoundingBox(false);
    // Only an empty queue takes a fruit. While one is queued, each fruit's call just checks
    // whether that one has left the target, so a second fruit touching it must wait.
    if (g->fruitQueue.empty()) {
        if (fruit->queued)
            return;
        if (fruit->object->getTransformedBoundingBox(false).intersectsWithBox(targetBox)) {
            fruit->queued = true;
            g->fruitQueue.push_back(fruit);
            g->match = fruit->kind == target.type;
            target.state = g->match ? 1 : 0;
        }
        return;
    }
    g->currentFruit = g->fruitQueue.front();
    if (g->currentFruit->object->getTransformedBoundingBox(false).intersectsWithBox(targetBox))
        return;
    g->currentFruit->resetIdle();
    g->fruitQueue.pop_front();
    // Gives type 1 or 2. It is drawn as the fruit leaves, so the next one is compared with the new
    // type: kind 2 matches only if 2 was drawn.
    setTargetShpaeType(viz::os::Randomizer::rand() % 2 + 1, 0);
    g->match = false;
}

void SeasoningFruit::setTargetShpaeType(int type, int)
{
    SeasoningTargetShape& target = owner->targetShapes[0];
    // The type is kept both here and in the script; match is decided by this copy, so the two must
    // change together.
    target.type = type;
    owner->callWithNumber(target.scriptPath, "SetType", static_cast<float>(type));
}

void SeasoningTargetShape::updateTargetShapeState(int dt)
{
    SeasoningTargetShape& target = owner->targetShapes[0];
    const std::string& self = target.scriptPath;
    // target.state stays 1 after a matching fruit has left, so the queue is tested too; the script
    // gets 1 only while that fruit is under the target.
    owner->callWithNumber(self, "SetState",
                          !owner->fruitQueue.empty() && target.state == 1 ? 1.f : 0.f);
    // The script function receives the target's path and the frame time. It runs before the
    // texture is read, so a texture it picks shows in this frame.
    lunaParam params[3];
    params[0].type = 5;
    params[0].value.string = self.c_str();
    params[1].type = 3;
    params[1].value.number = static_cast<float>(dt);
    params[2].type = -1;
    lunaCallmfv(script(), owner->scriptTableName.c_str(), "updateTargetShape", params, nullptr);
    updateTargetShapeTexture(&target, 0);
}

void SeasoningTargetShape::updateTargetShapeTexture(SeasoningTargetShape* target, int)
{
    const char* texture = nullptr;
    const std::string& self = target->scriptPath;
    // A missing, mistyped or unsafe name keeps the texture shown.
    float number = 0.f;
    if (lunaGetField(script(), self.c_str(), "Texture", 3, &number) ||
        !lunaGetField(script(), self.c_str(), "Texture", 4, &texture) || !texture ||
        !isSafeContentPath(texture))
        return;
    target->requestedTexture = texture;
    if (target->requestedTexture == target->appliedTexture)
        return;
    minigame::putTexture(target->object->getRootNode(), texture);
    target->appliedTexture = target->requestedTexture;
}
