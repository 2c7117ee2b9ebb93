/*
 * Checks and null guards that cooking games put between their scripts and the engine: numbers are
 * range-checked before the cast to int, texture names pass the content path check before the
 * driver sees them, and sounds are looked up by table name. The functions keep no state of their
 * own; they fetch the device and sound player from the application on each call. Failures over
 * numbers and textures are logged or refused on the table, the rest pass silently.
 */
#include "game/minigame/HeatHelpers.h"

#include <cmath>

#include "engine/ViriroreDevice.h"
#include "engine/scene/ISceneNode.h"
#include "engine/video/IVideoDriver.h"
#include "engine/video/SMaterial.h"
#include "game/core/Application.h"
#include "game/core/ContentPath.h"
#include "game/core/GameLog.h"
#include "game/minigame/ConfigTable.h"
#include "game/minigame/MinigameHelpers.h"
#include "game/sound/SND.h"
#include "game/sound/SoundPlayer.h"

namespace heat
{

bool wholeNumber(ConfigTable& table, const char* key, double low, double high, int& out)
{
    if (!table.exists())
        return false;
    // NaN is the default, so a key without a number fails the finite test below and is refused
    // like one out of range.
    const double value = table.number(key, true, std::nanf(""));
    // The range is tested before truncation: with high 5, 4.9 gives 4 but 5.5 is refused.
    if (!std::isfinite(value) || value < low || value > high) {
        table.refuse(key, "is no finite number in range");
        return false;
    }
    out = static_cast<int>(value);
    return true;
}

bool countNumber(ConfigTable& table, const char* key, int low, int high, int& out)
{
    if (!table.exists())
        return false;
    // The 0.1 lifts a count stored just under its whole number: 2.9999 becomes 3.0999 and
    // truncates to 3.
    const double value = table.number(key, true, std::nanf("")) + 0.1;
    // The bound is high + 1 because the fraction is cut off later: with high 5, 5.5 becomes 5.6
    // and gives 5.
    if (!std::isfinite(value) || value < low || value >= high + 1.0) {
        table.refuse(key, "is no finite number in range");
        return false;
    }
    out = static_cast<int>(value);
    return true;
}

bool safeName(const char* game, const char* name)
{
    if (name && isSafeContentPath(name))
        return true;
    gameLog("%s: the texture name %s is no content path\n", game, name ? name : "(none)");
    return false;
}

viz::video::ITexture* texture(const char* game, const char* name)
{
    viz::ViriroreDevice* device = Application::GetInstance()->m_Device;
    viz::video::IVideoDriver* driver = device ? device->getVideoDriver() : nullptr;
    if (!safeName(game, name))
        return nullptr;
    viz::video::ITexture* found = driver ? driver->getTexture(name) : nullptr;
    if (!found)
        gameLog("%s: no texture %s\n", game, name);
    return found;
}

void setFirstTexture(viz::scene::ISceneNode* node, viz::video::ITexture* texture)
{
    viz::scene::ISceneNode* mesh = minigame::firstMesh(node);
    if (mesh && mesh->getMaterialCount() > 0)
        mesh->getMaterial(0)->setTexture(0, texture);
}

void play(const char* name)
{
    const int id = SND::getSoundId(name);
    // A negative id means the table has no such name.
    if (id >= 0)
        minigame::playEffect(id);
}

void stop(const char* name)
{
    SoundPlayer* player = Application::GetInstance()->m_SoundPlayer;
    const int id = SND::getSoundId(name);
    if (player && id >= 0)
        player->Stop(id);
}

bool playing(const char* name)
{
    SoundPlayer* player = Application::GetInstance()->m_SoundPlayer;
    const int id = SND::getSoundId(name);
    return player && id >= 0 && player->IsPlaying(id, true);
}

void show(const GameObjectHandle& object, bool visible)
{
    if (object && object->getRootNode())
        object->getRootNode()->setVisible(visible);
}

} // namespace heat
