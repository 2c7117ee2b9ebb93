/*
 * Judges single steps, ranks a run and guards values that come from scripts, keeping no state of
 * its own. The caller holds the deadline that greatDeadlineFromNow yields and judgeInTime uses up,
 * and passes its own counts to evaluateRank. A null from scriptTexture can go straight to
 * applyTexture, which then empties the layer.
 */
#include "game/minigame/OrderedSteps.h"

#include <cstdint>

#include "engine/scene/ISceneNode.h"
#include "engine/video/IVideoDriver.h"
#include "engine/video/SMaterial.h"
#include "game/core/Application.h"
#include "game/core/ContentPath.h"
#include "game/core/GameLog.h"
#include "game/minigame/Minigame.h"

namespace orderedsteps
{

int now()
{
    return static_cast<int>(Application::getTick());
}

int greatDeadlineFromNow()
{
    return now() + 5000;
}

void judgeInTime(Minigame& game, int& greatDeadline)
{
    const viz::core::position2d<viz::s32> centre(240, 160);
    const int64_t now = Application::getTick();
    // Zero means no deadline, so such a step is GREAT however late it comes.
    if (greatDeadline != 0 && greatDeadline < now)
        game.good(nullptr, centre);
    else
        game.great(nullptr, centre);
    greatDeadline = 0;
}

int evaluateRank(int limit, int cost, int wrong, int actions, int correct, int total,
                 bool stepsLeft)
{
    const double half = limit / 2.0;
    const bool allRight = correct == total;
    int rank = cost <= half && allRight ? 3 : 0;
    // Later tests override earlier ones, so order matters. Divisions drop the remainder: with 1
    // wrong of 3 actions, 3 / 4 is 0 and 3 / 2 is 1, giving rank 1.
    if (wrong > 0 && wrong <= actions / 4)
        rank = 2;
    if (cost > half && allRight)
        rank = 2;
    if (wrong > actions / 4)
        rank = wrong <= actions / 2 ? 1 : 0;
    return stepsLeft ? 0 : rank;
}

int milliseconds(float value)
{
    // Negated so that NaN, which fails every comparison, also gives 0.
    if (!(value > 0.f))
        return 0;
    // Bounded before the cast, since converting a float beyond int's range is undefined.
    return value < 86400000.f ? static_cast<int>(value) : 86400000;
}

void show(const GameObjectHandle& object, bool visible)
{
    if (object && object->getRootNode())
        object->getRootNode()->setVisible(visible);
}

viz::video::ITexture* scriptTexture(const char* game, const std::string& name)
{
    viz::video::IVideoDriver* driver = Application::GetInstance()->videoDriver();
    if (!driver || name.empty())
        return nullptr;
    if (!isSafeContentPath(name.c_str())) {
        gameLog("%s: refused texture %s\n", game, name.c_str());
        return nullptr;
    }
    return driver->getTexture(name.c_str());
}

void applyTexture(viz::scene::ISceneNode* node, viz::video::ITexture* texture)
{
    viz::video::SMaterial* material = node ? node->getMaterial(0) : nullptr;
    if (material && material->TextureLayer[0].Texture != texture)
        material->setTexture(0, texture);
}

} // namespace orderedsteps
