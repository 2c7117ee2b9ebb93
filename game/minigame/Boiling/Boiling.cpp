/*
 * Runs a boiling game in which the pot heats while its lid is on and cools while it is off, and
 * the score grows fastest in the middle heat. init loads the objects, startGame puts up the
 * meters, and update takes touches, moves the temperature and lets CBoiler score it in 500 ms
 * steps. PlaySoupByTemperature turns the temperature into remarks, effects, sounds and moving
 * food. Food that sticks stays down until the ladle frees it. Three millisecond clocks are in use:
 * m_playClock for the whole game, m_clock for frames that are not held up, and now() for remarks.
 */
#include "game/minigame/Boiling/Boiling.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/quaternion.h"
#include "engine/os.h"
#include "engine/scene/CColladaMeshSceneNode.h"
#include "engine/scene/IColladaMesh.h"
#include "engine/scene/ISceneNode.h"
#include "engine/video/SMaterial.h"
#include "game/core/Application.h"
#include "game/core/GameLog.h"
#include "game/input/TouchScreenBase.h"
#include "game/lua/luna.h"
#include "game/menus/HUDProgress.h"
#include "game/menus/MenuHUDWidgets.h"
#include "game/menus/MovieRoot.h"
#include "game/minigame/ConfigTable.h"
#include "game/minigame/HeatHelpers.h"
#include "game/minigame/MinigameHelpers.h"
#include "game/minigame/STCompPoints.h"
#include "game/objects/GameObjectManager.h"
#include "game/scene/BlinkAnimator.h"
#include "game/scene/CollectMeshSceneNode.h"
#include "game/sound/SND.h"
#include "game/text/StringManager.h"
#include "swf/script/as_value.h"

namespace
{

using viz::core::vector3df;

const float kTwoPi = 6.2831853f;
//! Pot sizes and speeds stay within these.
const double kLarge = 100000.0;

Application* hub()
{
    return Application::GetInstance();
}

int now()
{
    return static_cast<int>(Application::getTick());
}

// Falls back to the key itself when there is no string table or no entry, so a caller with a
// non-null key gets a printable string.
const char* text(const char* key)
{
    const StringManager* strings = hub()->m_Strings;
    const char* found = strings ? strings->getString(key, StringManager::game) : nullptr;
    return found ? found : key;
}

int randomByte()
{
    return viz::os::Randomizer::rand() % 256;
}

//! The point turned by the angle (radians) about the centre in the x-y plane.
vector3df turned(const vector3df& p, float cx, float cy, float a)
{
    const float dx = p.X - cx;
    const float dy = p.Y - cy;
    // Plane rotation: about (0, 0), the point (1, 0) turned by a quarter turn lands on (0, 1). Z
    // passes through, so heights survive the turn.
    return vector3df(cx + dx * std::cos(a) - dy * std::sin(a),
                     cy + dx * std::sin(a) + dy * std::cos(a), p.Z);
}

void showFirstMesh(const GameObjectHandle& object, bool visible)
{
    if (viz::scene::ISceneNode* mesh = object ? object->getMeshNode(0) : nullptr)
        mesh->setVisible(visible);
}

//! Shows the glow's first mesh node blinking; the blinker is made once.
void blinkOnce(const GameObjectHandle& glow, BlinkAnimator*& blinker)
{
    viz::scene::ISceneNode* mesh = glow ? glow->getMeshNode(0) : nullptr;
    if (!mesh)
        return;
    mesh->setVisible(true);
    if (blinker)
        return;
    blinker = new BlinkAnimator();
    mesh->addAnimator(blinker);
    blinker->start(viz::video::SColor(255, 255, 255, 255), -1, 2.f);
    // The creating reference is given up only after start. From then on the caller's pointer
    // serves here as the sign that a blinker exists, and later calls merely show the mesh again.
    blinker->drop();
}

} // namespace

const viz::core::position2d<viz::s32> Boiling::c_posShowPoint(400, 100);
// Static because the lid's event callback receives no game object; LidOnPortEnt sets it and the
// next update that gets that far consumes it.
bool Boiling::c_bLidIsClosedOk = false;

Minigame* Boiling::create()
{
    return new Boiling();
}

// CBoiler needs the owner for the clock, the food type and StickFood. The lid flag is shared by
// all games, so it is cleared here to keep an event from an earlier game out of this one.
Boiling::Boiling()
{
    m_boiler.m_owner = this;
    m_lidBox = viz::core::aabbox3df(vector3df(-1.f, -1.f, -1.f), vector3df(1.f, 1.f, 1.f));
    c_bLidIsClosedOk = false;
}

// Brings back the kitchen's pot that init hid, also when the game is left early.
Boiling::~Boiling()
{
    showKitchenPot(true);
}

void Boiling::showKitchenPot(bool visible)
{
    if (!m_Scene)
        return;
    if (viz::scene::ISceneNode* pot = m_Scene->getRootNode()->getSceneNodeFromName("Pot"))
        pot->setVisible(visible);
}

// Set-up

int Boiling::init()
{
    Minigame::init();
    if (!hub()->m_GameObjects) {
        gameLog("Boiling: no scene objects\n");
        return -1;
    }
    // Moves the random sequence on by 0 to 31 draws depending on the second: a tick of 45000 gives
    // 45 % 32 = 13 draws. Games begun at different seconds can so start with different food
    // positions.
    for (int i = static_cast<int>(Application::getTick() / 1000 % 32); i > 0; --i)
        viz::os::Randomizer::rand();
    ConfigTable config(m_Info.name.c_str(), "Game.Config");
    const char* type = config.text("Type", false);
    // 1 is rice, 2 is noodle; a missing or different type becomes 0, the game with separate food
    // pieces.
    m_type = !type                              ? 0
             : std::strcmp(type, "rice") == 0   ? 1
             : std::strcmp(type, "noodle") == 0 ? 2
                                                : 0;
    // Needs m_type from above, which decides whether one animated food or a set of pieces is
    // loaded.
    if (!initBoilingObjects() || !initTemperatorAnimotor())
        return -1;

    ConfigTable game(m_Info.name.c_str(), "Game");
    m_pot = game.loadedObject("pot", true);
    m_pot2 = game.loadedObject("pot2", true);
    m_lid = game.loadedObject("lid", true);
    m_ladle = game.loadedObject("ladle", true);
    int limit = 0;
    heat::wholeNumber(game, "TimeLimit", 0, 86400, limit);
    const float seconds = game.number("TimeLimit", false);
    if (m_ladle)
        m_ladleGlow = game.part(m_ladle, "LadleBlink", true);
    if (!game.ok())
        return -1;
    // From here on the lid, the ladle and its glow are used without null checks, so a failed
    // lookup has to end init before this line.
    GameObjectHandle glow = m_lid->getSubObject("glow");
    if (!glow || !glow->getMeshNode(0) || !m_ladleGlow->getMeshNode(0)) {
        gameLog("Boiling: the lid's glow or the ladle's %s has no mesh\n",
                m_ladleGlow->getName().c_str());
        return -1;
    }
    if (MenuHUDWidgets* hud = hub()->m_HUD) {
        if (!hud->findByInstanceName("Temp")) {
            gameLog("Boiling: no HUD movie holds Temp\n");
            return -1;
        }
    }
    // The second pot waits hidden until the first working frame of update swaps it with m_pot.
    heat::show(m_pot2, false);
    m_lid->setEventsCallBack(LidOnPortEnt);
    m_lid->playAnim("lid_idle", false);
    showFirstMesh(glow, false);
    m_ladle->stopAnim();
    showFirstMesh(m_ladleGlow, false);
    // Seconds become milliseconds, the unit of the clocks rankFor compares with: 90 gives 90000.
    m_timeLimit = static_cast<int>(seconds * 1000.f);
    m_lidBox = m_lid->getTransformedBoundingBox(false);
    // Widens the touch area by 40 on the low X side. The box is measured only here, so the grab
    // area stays where the lid rested even while the lid is open.
    m_lidBox.MinEdge.X -= 40.f;
    // The kitchen's pot stands on the burner behind the game's: from the
    // game's camera it would look stacked on it.
    showKitchenPot(false);
    return 0;
}

// Reads the pot's geometry, then loads either one animated food or the list of pieces. Missing
// tables or objects fail the whole set-up, while an overlong name or a piece without a usable mesh
// is only skipped.
bool Boiling::initBoilingObjects()
{
    m_units.clear();
    const char* game = m_Info.name.c_str();
    ConfigTable moving(game, "Game.Config.Moving_Info");
    if (!moving.require())
        return false;
    const struct
    {
        const char* Key;
        float* Value;
    } numbers[] = {{"Top", &m_top},
                   {"Bottom", &m_bottom},
                   {"Raduis", &m_radius},
                   {"Center_X", &m_centerX},
                   {"Center_Y", &m_centerY},
                   {"Rotate_Speed", &m_rotateSpeed},
                   {"Rotate_Des", &m_rotateDes}};
    for (const auto& n : numbers) {
        // The range check writes to whole, which is not used further; the field itself is read
        // again as a float, and only when the check passes.
        int whole = 0;
        if (heat::wholeNumber(moving, n.Key, -kLarge, kLarge, whole))
            *n.Value = moving.number(n.Key, false);
    }
    if (!moving.ok())
        return false;
    ConfigTable config(game, "Game.Config");
    if (m_type == 1 || m_type == 2) {
        m_food = config.loadedObject(m_type == 1 ? "Rice" : "Noodle", true);
        if (!m_food)
            return false;
        m_food->playAnim(m_type == 1 ? "AUTO_SceneAnims_Range" : "rolling", true);
        m_food->setAnimSpeedScale(1.f);
        return true;
    }
    const std::vector<std::string> names = config.texts("Foods_Move");
    char path[160];
    for (const std::string& name : names) {
        if (m_units.size() >= static_cast<size_t>(MaxPieces)) {
            gameLog("Boiling: more than %d food pieces; the rest are left out\n", MaxPieces);
            break;
        }
        // snprintf returns the length it needed, so a result of 160 or more means the path was
        // cut. With the five characters of "_Mode", names of up to 154 characters fit.
        if (std::snprintf(path, sizeof(path), "%s_Mode", name.c_str()) >=
            static_cast<int>(sizeof(path))) {
            gameLog("Boiling: the food name %.32s... is too long; skipped\n", name.c_str());
            continue;
        }
        ConfigTable mode(game, "Game.Resources", path);
        GameObjectHandle object =
            mode.require() ? mode.loadedObject("Name", true) : GameObjectHandle();
        if (!object)
            return false;
        heat::show(object, false);
        STBoilingUnit unit;
        // Entries with the same name get the same collector node, so m_unit is needed to tell
        // their pieces apart.
        unit.m_node = getSceneNodeByName(name, object);
        if (!unit.m_node) {
            gameLog("Boiling: %s has no mesh node; its piece is skipped\n", name.c_str());
            continue;
        }
        // Only starting values; the position is filled in by the placing loop further down and the
        // rotation by updatePiece.
        const CollectMeshSceneNode::STUnitInfo info = {0.f, 0.f, 0.f, 0.f, 0.f,
                                                       0.f, 1.f, 1.f, 1.f, 1.f};
        unit.m_unit = unit.m_node->addUnit(info);
        unit.m_object = object;
        // Numbering starts at 01 and stops at the first gap: with 01, 02 and 04 present, two
        // textures are kept. Their order is the order of the cooking stages.
        for (int i = 1; i <= MaxTextures; ++i) {
            std::snprintf(path, sizeof(path), "Pic_%s_%02d", name.c_str(), i);
            ConfigTable pic(game, "Game.Resources", path);
            const char* file = pic.exists() ? pic.text("Name", false) : nullptr;
            if (!file)
                break;
            // A refused file name ends the whole set-up instead of skipping the piece.
            if (!heat::safeName("Boiling", file))
                return false;
            unit.m_textures.push_back(heat::texture("Boiling", file));
        }
        m_units.push_back(unit);
    }
    // Each piece starts near the bottom at a random place and circulates:
    // up near the middle, out along the top, down by the wall, back along
    // the bottom.
    for (STBoilingUnit& unit : m_units) {
        const viz::core::aabbox3df& local = unit.m_object->getBoundingBox(false);
        const float h = local.getExtent().getLength() / 2.f;
        const float r = static_cast<float>(randomByte()) / 255.f * (m_radius - h - 1.5f);
        const float a = static_cast<float>(randomByte()) / 255.f * kTwoPi;
        unit.m_position =
            turned(vector3df(r, local.getExtent().Y, m_bottom + 0.5f), m_centerX, m_centerY, a);
        viz::os::Randomizer::rand();
        const float u1 =
            (static_cast<float>(viz::os::Randomizer::rand() % 1024) / 1024.f - 0.5f) * 0.1f;
        const float u2 =
            (static_cast<float>(viz::os::Randomizer::rand() % 1024) / 1024.f - 0.5f) * 0.1f;
        // X is 0.1 while the other two stay within 0.05 either way, so pieces tumble mainly about
        // X with some variation. Scaling to length 0.06 gives them all the same turning rate, in
        // radians per updatePiece call.
        vector3df spin(0.1f, u1, u2);
        spin.normalize();
        spin *= 0.06f;
        unit.m_spin[0] = spin.X;
        unit.m_spin[1] = spin.Y;
        unit.m_spin[2] = spin.Z;
        const float cx = m_centerX;
        const float cy = m_centerY;
        // The points are laid out along +X from the centre and then turned by a, so the loop lies
        // in an upright plane through the pot's axis. With a radius of 20 the outermost point is
        // 18 from the centre.
        const vector3df path[] = {{cx + 2.f, cy, m_top - 3.f},
                                  {cx + 4.f, cy, m_top},
                                  {cx + m_radius - 3.f, cy, m_top},
                                  {cx + m_radius - 2.f, cy, m_top - 2.5f},
                                  {cx + m_radius - 3.f, cy, m_bottom + 1.5f},
                                  {cx + 2.5f, cy, m_bottom + 1.5f}};
        unit.m_path.clear();
        for (const vector3df& p : path)
            unit.m_path.push_back(turned(p, cx, cy, a));
        unit.m_pathIndex = 0;
        CollectMeshSceneNode::STUnitInfo& info =
            unit.m_node->units()[static_cast<size_t>(unit.m_unit)];
        info.PosX = unit.m_position.X;
        info.PosY = unit.m_position.Y;
        info.PosZ = unit.m_position.Z;
    }
    return true;
}

// Finds or builds the collector that draws all pieces of one food name. Null means the object
// cannot supply a mesh and material, or there is no world node to hang the collector on.
CollectMeshSceneNode* Boiling::getSceneNodeByName(const std::string& name,
                                                  const GameObjectHandle& object)
{
    for (const auto& entry : m_meshNodes) {
        if (entry.first == name)
            return entry.second;
    }
    viz::scene::ISceneNode* node = object->getMeshNode(0);
    // A null node yields a null meshNode and a null mesh, so the check below returns before node
    // is dereferenced.
    auto* meshNode = dynamic_cast<viz::scene::CColladaMeshSceneNode*>(node);
    auto* mesh = meshNode ? dynamic_cast<viz::scene::IColladaMesh*>(meshNode->getMesh()) : nullptr;
    GameObjectManager* objects = hub()->m_GameObjects;
    if (!mesh || !objects || !objects->getWorldNode() || node->getMaterialCount() == 0)
        return nullptr;
    auto* collector = new CollectMeshSceneNode(mesh, -1, vector3df(0.f, 0.f, 0.f),
                                               viz::core::quaternion(0.f, 0.f, 0.f, 1.f),
                                               vector3df(1.f, 1.f, 1.f));
    collector->setMaterial(*node->getMaterial(0));
    objects->getWorldNode()->addChild(collector);
    // The pointer is still used after this drop, here and in m_meshNodes, so the collector's life
    // depends on the world node holding it.
    collector->drop();
    m_meshNodes.emplace_back(name, collector);
    return collector;
}

// Loads three looks for each configured name, one per heat band: a name "x" reads the tables
// x_Low, x_Mid and x_Hi. One incomplete table fails the set-up.
bool Boiling::initTemperatorAnimotor()
{
    m_temperators.clear();
    const char* game = m_Info.name.c_str();
    ConfigTable config(game, "Game.Config");
    static const char* const suffixes[] = {"Low", "Mid", "Hi"};
    for (const std::string& name : config.texts("Temperator")) {
        if (name.size() > 64) {
            gameLog("Boiling: the animation name %.32s... is too long; skipped\n", name.c_str());
            continue;
        }
        STTemperatorAnimUnit unit;
        GameObjectHandle* objects[] = {&unit.m_objLow, &unit.m_objMid, &unit.m_objHi};
        std::string* clips[] = {&unit.m_clipLow, &unit.m_clipMid, &unit.m_clipHi};
        for (int i = 0; i < 3; ++i) {
            ConfigTable band(game, "Game.Config.Temperator_Animator", name + "_" + suffixes[i]);
            if (!band.require())
                return false;
            *objects[i] = band.loadedObject("Mode", true);
            const char* clip = band.text("Animator", false);
            *clips[i] = clip ? clip : "";
            if (!band.ok())
                return false;
        }
        // High and middle go off before low comes on. The three may share one object, and stopping
        // it last would end the low clip just started.
        STTemperatorAnimUnit::setAnimor(unit.m_clipHi, unit.m_objHi, false);
        STTemperatorAnimUnit::setAnimor(unit.m_clipMid, unit.m_objMid, false);
        STTemperatorAnimUnit::setAnimor(unit.m_clipLow, unit.m_objLow, true);
        m_temperators.push_back(unit);
    }
    return true;
}

void Boiling::startGame()
{
    resetPrompt();
    MenuHUDWidgets* hud = hub()->m_HUD;
    if (hud) {
        hud->useCommonHUD(MenuHUDWidgets::s_feedback, nullptr);
        hud->useCommonHUD(MenuHUDWidgets::s_progress, nullptr);
        m_tempMovie = hud->addWidgetToGame("Temp", nullptr);
    }
    if (HUDProgress* progress = MenuHUDWidgets::s_progress.get())
        progress->reset();
    setTimeLimitation(m_timeLimit);
}

void Boiling::initialInit()
{
    channel(0, "SFX_WATER_BOILING_LOOP");
}

// Channel 0 carries the steady boil, 1 the open lid and 2 the red-hot boil. A null name sends id
// 0, which callers use where a loop has to end; a negative id is dropped and the channel is not
// touched.
void Boiling::channel(long index, const char* name)
{
    const int id = name ? SND::getSoundId(name) : 0;
    if (id >= 0)
        m_sounds.playlSoundInChannel(index, static_cast<unsigned long>(id));
}

// Frame

void Boiling::LidOnPortEnt(const char*)
{
    // Runs from the lid's animation event, so the sound comes when the clip reaches it and not
    // when the lid is touched. The open-lid loop is ended later by update, which can reach the
    // channels.
    heat::play("SFX_LID_CLOSED");
    c_bLidIsClosedOk = true;
}

// Advances one frame; true means the game is over, by time or by a full score. The remarks and
// soup come before the NeedBreakUpdate gate and touches, temperature and scoring after it, so a
// running ladle clip freezes play but not the picture.
bool Boiling::update(long dt)
{
    if (dt < 0)
        dt = 0;
    // Runs on even in frames the gate holds back. The stir timer relies on this, because the
    // ladle's own clip stops m_clock.
    m_playClock += static_cast<int>(dt);
    if (m_timeOver)
        return true;
    if (c_bLidIsClosedOk) {
        c_bLidIsClosedOk = false;
        channel(1, nullptr);
    }
    ShowScore();
    // The stir takes effect 400 ms after the tap. Zeroing m_stickTime makes UpdateScore pick a
    // fresh sticking delay, and the new m_stirSpeed sets the swirl going. Stirring food that is
    // not stuck leaves the running delay alone.
    if (m_stirEnd && m_playClock >= m_stirEnd) {
        if (m_boiler.m_stuck) {
            m_boiler.m_stickTime = 0;
            UnstickFood();
        }
        m_boiler.m_stuck = false;
        m_stirSpeed = m_rotateSpeed;
        m_stirEnd = 0;
        heat::play("SFX_SPOON_STIRRING");
    }
    PlaySoupByTemperature(m_boiler.m_temperature, dt, false);
    if (NeedBreakUpdate())
        return false;
    m_clock += static_cast<int>(dt);
    if (m_state == 4)
        return true;
    // The first frame past the gate swaps the pots and shows the meter at zero; state 2 is play,
    // state 4 is finished.
    if (m_state == 0) {
        m_state = 2;
        heat::show(m_pot, false);
        heat::show(m_pot2, true);
        if (m_tempMovie) {
            const swfplayer::as_value zero(0);
            m_tempMovie->InvokeASCallback("Temp", "setTemp", &zero, 1);
            utils::setRootVisible(*m_tempMovie, true);
            m_tempMovie->Update(0, false);
        }
        return false;
    }
    if (m_state != 2)
        return false;
    if (CheckGrabLid()) {
        GameObjectHandle glow = m_lid->getSubObject("glow");
        // A hint goes from 0, not shown, to 1, showing, to 2, dismissed. The show functions act
        // only on 0, so a dismissed hint does not come back in this game.
        for (int* hint : {&m_lidGlowHot, &m_lidGlowCool}) {
            if (*hint == 1) {
                showFirstMesh(glow, false);
                *hint = 2;
            }
        }
        // While this is zero no scoring step runs. Moving the lid puts the next step 500 ms ahead,
        // so moving it more often than that keeps postponing the score.
        m_boiler.m_nextStep = m_clock + 500;
        if (m_boiler.m_lidOff) {
            m_lid->playAnim("lid_close", false);
            m_lid->setAnimSpeedScale(2.f);
        } else {
            PlayLidOff();
        }
        m_boiler.m_lidOff = !m_boiler.m_lidOff;
    }
    if (CheckGrabLadle()) {
        // Unlike the lid's hints this one returns to 0, so it can blink again the next time food
        // sticks. A tap clears it even with the lid on, when no stir follows.
        if (m_ladleGlowShown) {
            showFirstMesh(m_ladleGlow, false);
            m_ladleGlowShown = 0;
        }
        if (m_boiler.m_lidOff) {
            m_ladle->playAnim("spin", false);
            m_ladle->setAnimSpeedScale(3.f);
            m_stirEnd = m_playClock + 400;
        }
    }
    // One degree of the 0 to 15 scale per second, up with the lid on and down with it off; a
    // closed pot needs 15 seconds from 0 to the top.
    const double change = 0.001 * static_cast<double>(dt);
    const double t = m_boiler.m_temperature + (m_boiler.m_lidOff ? -change : change);
    m_boiler.m_temperature = static_cast<float>(std::max(0.0, std::min(15.0, t)));
    // Adding 500 to the due time rather than to m_clock keeps the rhythm: a step due at 1000 but
    // run at 1020 is followed by one at 1500. At most one step runs per frame.
    if (m_boiler.m_nextStep && m_clock >= m_boiler.m_nextStep) {
        m_boiler.UpdateScore();
        m_boiler.m_nextStep += 500;
    }
    // The bar follows the best score, so it does not fall back when the current score does; 7.5
    // shows as 50.
    if (m_boiler.m_boilScore > m_bestScore) {
        m_bestScore = m_boiler.m_boilScore;
        if (HUDProgress* progress = MenuHUDWidgets::s_progress.get())
            progress->setPercentMesureByHandred(static_cast<int>(m_bestScore * 100.f / 15.f));
    }
    // The game ends on the next frame that passes the gate, where state 4 returns true.
    if (m_boiler.m_boilScore >= 15.f) {
        m_EndState = 0;
        m_state = 4;
    }
    return false;
}

void Boiling::PlayLidOff()
{
    m_lid->playAnim("lid_open", false);
    m_lid->setAnimSpeedScale(2.f);
    heat::play("SFX_LID_OPENED");
    channel(1, "SFX_WATER_BOILING_LID_OPENED_LOOP");
}

// Follows one finger from phase 0, down, through 2, moving, to 1, up, and ignores the others
// meanwhile. m_touchCount numbers the gestures so that CheckGrabLid can tell which it has already
// used.
bool Boiling::onTouchEvent(const TouchScreenBase::TouchInfo& touch,
                           const TouchScreenBase::TouchMap&)
{
    if (m_touchId != -1 && touch.touchId != m_touchId)
        return false;
    m_touchReleased = false;
    m_touchId = static_cast<int>(touch.touchId);
    m_touchPhase = touch.phase;
    switch (touch.phase) {
    case 0:
        ++m_touchCount;
        m_touchStart[0] = touch.x;
        m_touchStart[1] = touch.y;
        break;
    case 2:
        m_touchEnd[0] = touch.x;
        m_touchEnd[1] = touch.y;
        break;
    case 1:
        m_touchEnd[0] = touch.x;
        m_touchEnd[1] = touch.y;
        m_touchId = -1;
        m_touchReleased = true;
        m_touchPhase = -1;
        break;
    default:
        break;
    }
    return false;
}

// A gesture counts once, at its start point as soon as it moves, or at its end point if it was
// released without being seen moving. If gesture 4 moves, m_touchHandled becomes 4 and its release
// is then discarded. The gesture is used up even when the ray misses the lid.
bool Boiling::CheckGrabLid()
{
    if (!m_ladle->isAnimEnd())
        return false;
    int x = 0;
    int y = 0;
    if (m_touchReleased && m_touchCount != m_touchHandled) {
        m_touchReleased = false;
        x = m_touchEnd[0];
        y = m_touchEnd[1];
    } else if (m_touchPhase == 2 && m_touchCount != m_touchHandled) {
        x = m_touchStart[0];
        y = m_touchStart[1];
        m_touchHandled = m_touchCount;
    } else {
        m_touchReleased = false;
        return false;
    }
    return m_lidBox.intersectsWithLine(minigame::cameraRay(x, y));
}

bool Boiling::CheckGrabLadle()
{
    int x = 0;
    int y = 0;
    TouchScreenBase* touches = hub()->m_TouchScreen;
    if (!touches || !touches->isTap(x, y))
        return false;
    // Measured at the moment of the tap, so the touch area follows the ladle, unlike the lid's
    // stored box.
    return m_ladle->getTransformedBoundingBox(false).intersectsWithLine(minigame::cameraRay(x, y));
}

// Holds the game while the ladle's clip or a one-shot food clip runs. Once the food clip has
// ended, the waiting loop is started and the same frame goes on.
bool Boiling::NeedBreakUpdate()
{
    if (!m_ladle->isAnimEnd())
        return true;
    if (m_food && !m_pendingClip.empty()) {
        if (!m_food->isAnimEnd())
            return true;
        m_food->playAnim(m_pendingClip.c_str(), true);
        m_pendingClip.clear();
    }
    return false;
}

// Scoring

void Boiling::CBoiler::UpdateScore()
{
    // With the 0.2 for loose food below, a step is worth 0 up to 4 degrees, 0.3 up to 8, 0.5 up to
    // 12 and 0 above; stuck food takes 0.4 off each. At best, 15 points need about 30 steps, or 15
    // seconds.
    const double t = m_temperature;
    double score = m_boilScore;
    if (t <= 4.0)
        score -= 0.2;
    else if (t <= 8.0)
        score += 0.1;
    else if (t <= 12.0)
        score += 0.3;
    else
        score -= 0.2;
    // Rice never sticks. For other food the first step above 8 degrees sets a time 3000 to 5499 ms
    // ahead, and the food sticks at the first step after it that is again above 8. That same step
    // already counts as stuck.
    if (t > 8.0 && m_owner && m_owner->m_type != 1) {
        if (m_stickTime == 0) {
            std::srand(static_cast<unsigned>(m_owner->m_clock));
            m_stickTime = m_owner->m_clock + 3000 + std::rand() % 2500;
        } else if (m_owner->m_clock >= m_stickTime && !m_stuck) {
            m_owner->StickFood();
            m_stuck = true;
        }
    }
    score += m_stuck ? -0.2 : 0.2;
    m_boilScore = static_cast<float>(std::max(0.0, std::min(15.0, score)));
}

// Reacts only when the temperature crosses into or out of 7.5 to 12.5. Going from 7.6 to 7.4 says
// "too cool" at once and plans a reminder in 4 seconds; coming back cancels it and plans praise in
// 3. A time of 0 means nothing is planned.
void Boiling::STScoreManager::setTemperature(float t, Boiling& game)
{
    const float p = m_lastTemperature;
    if (t < 7.5f && p >= 7.5f) {
        m_goodGiven = false;
        game.showLidOffGlow();
        game.bad(text("INFO_TOO_COOL"), c_posShowPoint);
        m_goodTime = 0;
        m_badTime = now() + 4000;
    } else if (t > 12.5f && p <= 12.5f) {
        m_goodGiven = false;
        game.m_redBubbleTime = now() + 4000;
        game.bad(text("INFO_TOO_HOT"), c_posShowPoint);
        m_goodTime = 0;
        m_badTime = now() + 4000;
    } else if (t >= 7.5f && t <= 12.5f && (p < 7.5f || p > 12.5f)) {
        game.m_redBubbleTime = 0;
        m_badTime = 0;
        m_goodTime = now() + 3000;
    }
    m_lastTemperature = t;
}

// Gives the timed remarks, one kind at a time: stuck food silences those about temperature, and a
// due reminder comes before praise.
void Boiling::ShowScore()
{
    STScoreManager& s = m_scoreManager;
    const int tick = now();
    if (m_boiler.m_stuck) {
        if (s.m_stickReminder && tick >= s.m_stickReminder) {
            bad(text("INFO_STICKING"), c_posShowPoint);
            heat::play("VFX_OOPS");
            s.m_stickReminder = tick + 4000;
        }
        return;
    }
    if (s.m_badTime && tick >= s.m_badTime) {
        const float t = m_boiler.m_temperature;
        if (t >= 12.5f) {
            bad(text("INFO_TOO_HOT"), c_posShowPoint);
            s.m_badTime = tick + 4000;
        } else if (t <= 7.5f) {
            bad(text("INFO_TOO_COOL"), c_posShowPoint);
            s.m_badTime = tick + 4000;
        }
        return;
    }
    if (s.m_goodTime && tick >= s.m_goodTime) {
        // With m_firstJudgement set and m_goodGiven clear, an unbroken stay in the range earns
        // great, good, then great every 3 seconds. Leaving the range clears m_goodGiven, so the
        // next stay opens with good.
        if (s.m_goodGiven || s.m_firstJudgement) {
            great(nullptr, c_posShowPoint);
            s.m_firstJudgement = false;
        } else {
            good(nullptr, c_posShowPoint);
            s.m_goodGiven = true;
        }
        s.m_goodTime = tick + 3000;
    }
}

// Makes the food stick: noodles play "down" once and then loop, while separate pieces are only
// marked and sink later in updatePiece. Noodles return before the timers below, so sticking
// reminders and the praise for freeing are not started for them.
void Boiling::StickFood()
{
    if (m_ladleGlowShown == 0) {
        m_ladleGlowShown = 1;
        blinkOnce(m_ladleGlow, m_ladleBlink);
    }
    if (m_type == 1)
        return;
    if (m_type == 2) {
        if (m_food) {
            m_food->playAnim("down", false);
            m_food->setAnimSpeedScale(3.f);
        }
        m_pendingClip = "down_loop";
        return;
    }
    for (STBoilingUnit& unit : m_units)
        unit.m_sticking = true;
    // Freeing the food within 2 seconds earns great; the first reminder comes after 4.
    m_scoreManager.m_unstickGreatTime = now() + 2000;
    m_scoreManager.m_stickReminder = now() + 4000;
}

void Boiling::UnstickFood()
{
    if (m_type == 1)
        return;
    if (m_type == 2) {
        if (m_food) {
            m_food->playAnim("up", false);
            m_food->setAnimSpeedScale(3.f);
        }
        m_pendingClip = "rolling";
        return;
    }
    // Both flags go together: a piece left sunk would stay at the bottom, and one left sticking
    // would sink again on its next pass there.
    for (STBoilingUnit& unit : m_units)
        unit.m_sunk = unit.m_sticking = false;
    STScoreManager& s = m_scoreManager;
    const int tick = now();
    // ShowScore moves m_stickReminder on with each reminder, so a release after the first 2
    // seconds can still earn good.
    if (s.m_unstickGreatTime && tick < s.m_unstickGreatTime)
        great(nullptr, c_posShowPoint);
    else if (s.m_stickReminder && tick < s.m_stickReminder)
        good(nullptr, c_posShowPoint);
    s.m_unstickGreatTime = 0;
    s.m_stickReminder = 0;
}

void Boiling::showLidGlow()
{
    // PlaySoupByTemperature calls this on every hot frame; the flag lets only the first one
    // through. The cool hint has its own flag but shares the blinker.
    if (m_lidGlowHot != 0)
        return;
    blinkOnce(m_lid ? m_lid->getSubObject("glow") : GameObjectHandle(), m_lidBlink);
    m_lidGlowHot = 1;
}

void Boiling::showLidOffGlow()
{
    if (m_lidGlowCool != 0)
        return;
    blinkOnce(m_lid ? m_lid->getSubObject("glow") : GameObjectHandle(), m_lidBlink);
    m_lidGlowCool = 1;
}

// The pot

float Boiling::swirl(float& speed, float decay, long dt)
{
    // The decay only multiplies, so it would never reach zero by itself; below 0.1 the swirl is
    // stopped outright.
    if (std::fabs(speed) <= 0.1f) {
        speed = 0.f;
        return 0.f;
    }
    // Speed is in degrees per second and dt in milliseconds. At 180, with 50 ms and a decay of 1,
    // the step is 9 degrees and the speed falls to 171.
    const float step = speed / 1000.f * static_cast<float>(dt);
    float f = 1.f - static_cast<float>(dt) * decay / 1000.f;
    // A long frame or strong decay stops the swirl instead of reversing it, and a factor near or
    // above 1 becomes 0.995, so even without configured decay it dies down.
    if (f < 0.01f)
        f = 0.f;
    else if (f >= 0.999f)
        f = 0.995f;
    speed *= f;
    return step;
}

// Shows one frame of the soup at temperature t. With quiet set, as in the epilogue, the meter, the
// remarks and the cooking of the pieces stand still while the food and effects keep moving.
void Boiling::PlaySoupByTemperature(float t, long dt, bool quiet)
{
    if (!quiet) {
        m_shownTemperature = t;
        if (m_tempMovie) {
            const swfplayer::as_value shown(static_cast<int>(t * 100.f / 15.f));
            m_tempMovie->InvokeASCallback("Temp", "setTemp", &shown, 1);
        }
        m_scoreManager.setTemperature(t, *this);
    }
    int band = 0;
    // Exactly 8 is already the middle band and exactly 12 the hot one. These limits are separate
    // from those of UpdateScore and from the 7.5 and 12.5 of the remarks, so changing one leaves
    // the others as they are.
    if (t < 8.f) {
        m_redBubbleTime = 0;
    } else if (t < 12.f) {
        band = 1;
        m_redBubbleTime = 0;
        channel(2, nullptr);
    } else {
        band = 2;
        showLidGlow();
        channel(2, "SFX_WATER_BOILING_RED_LOOP");
        if (m_redBubbleTime && now() >= m_redBubbleTime) {
            heat::play("SFX_WATER_BOILING_RED_BUBBLES");
            m_redBubbleTime = 0;
        }
    }
    // The speed the pieces aim for, as distance per call: 0.2 at 0 degrees, 0.3 at 7.5 and 0.4 at
    // 15.
    const float target = t * 0.2f / 15.f + 0.2f;
    for (STTemperatorAnimUnit& unit : m_temperators) {
        unit.setTemperatorState(band);
        // The look of the band just left stays on for 600 ms beside the new one, so the change has
        // no gap.
        if (unit.m_pending >= 0) {
            unit.m_pendingTime += static_cast<int>(dt);
            if (unit.m_pendingTime >= 600) {
                const int p = unit.m_pending;
                STTemperatorAnimUnit::setAnimor(p == 2   ? unit.m_clipHi
                                                : p == 1 ? unit.m_clipMid
                                                         : unit.m_clipLow,
                                                p == 2   ? unit.m_objHi
                                                : p == 1 ? unit.m_objMid
                                                         : unit.m_objLow,
                                                false);
                unit.m_pending = -1;
            }
        }
    }
    // Called once per frame and shared by all pieces, since each call also slows m_stirSpeed.
    const float step = swirl(m_stirSpeed, m_rotateDes, dt);
    if (m_type == 1) {
        if (m_food)
            m_food->setAnimSpeedScale(t * 3.f / 15.f + 1.f);
    } else if (m_type == 2) {
        if (m_food) {
            if (std::fabs(step) > 0.0001f) {
                m_noodleAngle -= step;
                m_food->setRotationEular(0.f, 0.f, m_noodleAngle * 3.1415926f / 180.f);
            }
            // Stuck noodles keep the speed StickFood gave them; otherwise it runs from 1 when cold
            // to 4 at 15 degrees.
            if (!m_boiler.m_stuck)
                m_food->setAnimSpeedScale(t * 3.f / 15.f + 1.f);
        }
    } else {
        for (STBoilingUnit& unit : m_units)
            updatePiece(unit, t, dt, quiet, step, target);
    }
}

// Moves, turns and cooks one piece. unit.m_position is where the piece is on its path, while info
// is what gets drawn and may be held inside the pot.
void Boiling::updatePiece(STBoilingUnit& unit, float t, long dt, bool quiet, float step,
                          float target)
{
    if (!quiet)
        unit.addBurnCounr(t * static_cast<float>(dt) / 1000.f, now());
    const viz::core::aabbox3df& local = unit.m_object->getBoundingBox(false);
    CollectMeshSceneNode::STUnitInfo& info = unit.m_node->units()[static_cast<size_t>(unit.m_unit)];
    // A marked piece sinks only when its path brings it within 2 of the bottom, so the pieces go
    // down one after another rather than all at once.
    if (unit.m_sticking && unit.m_position.Z < m_bottom + 2.f && !unit.m_sunk) {
        unit.m_sunk = true;
        unit.m_angles[0] = unit.m_angles[1] = unit.m_angles[2] = 0.f;
        unit.m_position.Z = m_bottom + local.getExtent().Z / 2.f;
        info.RotX = info.RotY = info.RotZ = 0.f;
        info.RotW = 1.f;
    }
    if (unit.m_sunk) {
        vector3df shake(static_cast<float>(randomByte()), static_cast<float>(randomByte()),
                        static_cast<float>(randomByte()));
        // Three zero bytes give a vector without direction, which cannot be normalised. The shake
        // is added to a copy, so the piece trembles without drifting.
        if (shake.getLengthSQ() > 0.f)
            shake.normalize();
        const vector3df p = unit.m_position + shake * 0.002f;
        info.PosX = p.X;
        info.PosY = p.Y;
        info.PosZ = p.Z;
        return;
    }
    if (std::fabs(step) > 0.0001f) {
        // Stirring turns the path and not the piece, which then chases its moved points; the turn
        // stays in the path for good.
        const float a = step * 3.1415926f / 180.f;
        for (vector3df& point : unit.m_path)
            point = turned(point, m_centerX, m_centerY, a);
    }
    const int r = viz::os::Randomizer::rand() % 1024;
    // A speed far from the target closes 2 to 22 percent of the gap per call; a near one wobbles
    // by up to 0.2 either way. The floor of 0.01 after it keeps the piece moving towards its
    // point.
    if (std::fabs(unit.m_speed - target) > 0.07f)
        unit.m_speed += (target - unit.m_speed) * (0.02f + static_cast<float>(r) * 0.2f / 1024.f);
    else
        unit.m_speed += static_cast<float>(r - 512) / 512.f * 0.2f;
    if (unit.m_speed <= 0.f)
        unit.m_speed = 0.01f;
    if (!unit.m_path.empty()) {
        const size_t index = static_cast<size_t>(unit.m_pathIndex) % unit.m_path.size();
        const vector3df& point = unit.m_path[index];
        const vector3df d = point - unit.m_position;
        // Lands on the point when a step would pass it. This also catches a piece already there,
        // so normalize never gets a zero vector.
        if (unit.m_speed * unit.m_speed > d.getLengthSQ())
            unit.m_position = point;
        else
            unit.m_position += vector3df(d).normalize() * unit.m_speed;
        if (STCompPoints(unit.m_position, point)) {
            // After the last of the six points the index returns to 0 if the piece loops, and
            // otherwise stays at 5.
            ++unit.m_pathIndex;
            if (unit.m_pathIndex >= static_cast<int>(unit.m_path.size()))
                unit.m_pathIndex = unit.m_loop ? 0 : static_cast<int>(unit.m_path.size()) - 1;
        }
    }
    const float h = local.getExtent().getLength() / 2.f;
    // The limits apply to a copy, so holding the drawing inside the pot does not disturb the path.
    // With a radius of 20 and h of 2, a piece 19 out is drawn at 18; one too big for the pot is
    // drawn at the centre.
    vector3df drawn = unit.m_position;
    const float ox = drawn.X - m_centerX;
    const float oy = drawn.Y - m_centerY;
    const float reach = std::sqrt(ox * ox + oy * oy);
    const float room = m_radius - h;
    if (reach > room && reach > 0.f) {
        const float k = std::max(0.f, room) / reach;
        drawn.X = m_centerX + ox * k;
        drawn.Y = m_centerY + oy * k;
    }
    drawn.Z = std::max(drawn.Z, m_bottom + h);
    const float speedUp = t / 15.f + 1.f;
    for (int i = 0; i < 3; ++i) {
        float& angle = unit.m_angles[i];
        // Wrapped to one turn to keep the angle small over a long game; the tumbling runs up to
        // twice as fast at 15 degrees.
        angle = std::fmod(angle + unit.m_spin[i] * speedUp, kTwoPi);
        if (angle < 0.f)
            angle += kTwoPi;
    }
    viz::core::quaternion turn(unit.m_angles[0], unit.m_angles[1], unit.m_angles[2]);
    turn.normalize();
    info.PosX = drawn.X;
    info.PosY = drawn.Y;
    info.PosZ = drawn.Z;
    info.RotX = turn.X;
    info.RotY = turn.Y;
    info.RotZ = turn.Z;
    info.RotW = turn.W;
}

// Picks the texture for the heat gathered so far, or -1 to keep the present look. With 4 textures,
// 200 gives -1, 250 gives 1 and 600 or more gives 3; index 0 is never returned.
int Boiling::STBoilingUnit::stageFor(float heat, int n)
{
    if (n <= 1)
        return -1;
    const int i = static_cast<int>(heat / 600.f * static_cast<float>(n + 1)) - 1;
    if (i <= 0)
        return -1;
    return std::min(i, n - 1);
}

// Adds temperature times seconds, so 60 seconds at 10 degrees make 600. The texture is touched
// only when the stage changes.
void Boiling::STBoilingUnit::addBurnCounr(float heat, int)
{
    m_heat += heat;
    const int i = stageFor(m_heat, static_cast<int>(m_textures.size()));
    if (i < 0 || i == m_textureIndex)
        return;
    m_textureIndex = i;
    viz::video::ITexture* texture = m_textures[static_cast<size_t>(i)];
    if (m_node && texture)
        m_node->unitMaterial().setTexture(0, texture);
}

// Without a clip the object itself is shown or hidden. With one, the clip is looped or stopped,
// and stopping does not hide the object.
void Boiling::STTemperatorAnimUnit::setAnimor(const std::string& clip,
                                              const GameObjectHandle& object, bool on)
{
    if (!object)
        return;
    if (clip.empty())
        heat::show(object, on);
    else if (on)
        object->playAnim(clip.c_str(), true);
    else
        object->stopAnim();
}

void Boiling::STTemperatorAnimUnit::setTemperatorState(int band)
{
    if (band == m_band)
        return;
    // One object shared by all bands has its old clip stopped at once; the delayed stop used below
    // would end the new clip instead.
    if (m_objHi == m_objMid && m_objMid == m_objLow) {
        setAnimor(m_clipLow, m_objLow, false);
        setAnimor(m_clipMid, m_objMid, false);
        setAnimor(m_clipHi, m_objHi, false);
    } else {
        // Remembers the band being left, which PlaySoupByTemperature switches off after its delay.
        m_pending = m_band;
        m_pendingTime = 0;
    }
    setAnimor(band == 2   ? m_clipHi
              : band == 1 ? m_clipMid
                          : m_clipLow,
              band == 2   ? m_objHi
              : band == 1 ? m_objMid
                          : m_objLow,
              true);
    m_band = band;
}

// Epilogue and scoring

void Boiling::onEpilogueInit()
{
    showFirstMesh(m_lid ? m_lid->getSubObject("glow") : GameObjectHandle(), false);
    showFirstMesh(m_ladleGlow, false);
}

// Keeps the soup moving without scoring; true, once the scene's animation has ended or when there
// is no scene, finishes the epilogue.
bool Boiling::onEpilogueUpdate(long dt)
{
    PlaySoupByTemperature(m_boiler.m_temperature, dt, true);
    return !m_Scene || m_Scene->isAnimEnd();
}

// Anything but full progress ranks 0. With a limit of 60000, a time of 29000 ranks 3, 40000 ranks
// 2 and 50000 ranks 1. Rice and noodles go by playTime and drop to 0 at the limit; separate pieces
// go by costTime and keep at least 1.
int Boiling::rankFor(int progress, int type, int playTime, int costTime, int limit)
{
    if (std::abs(progress - 100) > 0)
        return 0;
    const double l = limit;
    if (type == 1 || type == 2) {
        const double t = playTime;
        return t < 0.5 * l ? 3 : t < 0.7 * l ? 2 : t < l ? 1 : 0;
    }
    const double t = costTime;
    return t < 0.5 * l ? 3 : t < 0.7 * l ? 2 : 1;
}

int Boiling::evaluateProgress()
{
    // The fraction is cut off, so a best score of 14.99 gives 99 and therefore rank 0; only a full
    // 15 gives 100.
    return static_cast<int>(static_cast<double>(m_bestScore) * 100.0 / 15.0);
}

int Boiling::evaluateRank()
{
    return rankFor(evaluateProgress(), m_type, m_playClock, getCostTime(), m_timeLimit);
}
