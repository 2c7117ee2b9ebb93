/*
 * Runs a timed game in which the player tilts a pan so that a sliding pat of butter coats its
 * floor. While playing, each update turns the accelerometer reading into a pan rotation and a
 * gravity vector, pushes the butter body in a 2D physics world and queues its position as a trace
 * point. preDraw later turns the queued points into ribbon meshes and marked grid cells, then
 * recounts the covered share, which the next update reads for progress, praise and stars. init
 * must succeed before startGame, since the play step uses the physics body and scene objects
 * without checking them. Three frame counters keep trace drawing, resizing and bubble spawning on
 * different frames.
 */
#include "game/minigame/MeltingButter/MeltingButter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/collada/CColladaMorphingMesh.h"
#include "engine/collada/EColladaNodeTypes.h"
#include "engine/collada/IRootSceneNode.h"
#include "engine/os.h"
#include "engine/scene/CDynamicMeshBuffer.h"
#include "engine/scene/ISceneNode.h"
#include "engine/video/IVideoDriver.h"
#include "engine/video/S3DVertex.h"
#include "engine/video/SMaterial.h"
#include "game/core/Application.h"
#include "game/core/GameLog.h"
#include "game/input/AccelerometerBase.h"
#include "game/menus/HUDProgress.h"
#include "game/menus/MenuHUDWidgets.h"
#include "game/minigame/ConfigTable.h"
#include "game/minigame/HeatHelpers.h"
#include "game/minigame/MinigameHelpers.h"
#include "game/objects/GameObjectManager.h"
#include "game/physics/b2Body.h"
#include "game/physics/b2Shape.h"
#include "game/physics/b2World.h"
#include "game/render/S_RenderTarget.h"
#include "game/scene/CSceneAnimatorTCA.h"
#include "game/scene/SceneUtilities.h"
#include "game/sound/SND.h"
#include "game/sound/SoundPlayer.h"

namespace
{

using viz::core::quaternion;
using viz::core::vector3df;

const char* const Name = "MeltingButter";
const viz::core::position2d<viz::s32> kCentre(240, 160);
// Full size of the butter; updateButterSize shrinks X and Y from it and leaves Z alone, so the pat
// gets narrower but not flatter.
const vector3df butterscale(1.f, 1.f, 1.f);
const float Pi = 3.14159265f;

Application* hub()
{
    return Application::GetInstance();
}

// An empty handle gives null instead of a crash, which lets init test the handle and the mesh in
// one go.
viz::scene::ISceneNode* firstMesh(const GameObjectHandle& object)
{
    return object ? minigame::firstMesh(object->getRootNode()) : nullptr;
}

using heat::show;

//! Moves the object's root under another node at the place.
void reparent(const GameObjectHandle& object, viz::scene::ISceneNode* parent,
              const vector3df& place)
{
    // The place is local to the new parent, so anything hung under the pan tilts along with it
    // without further work.
    parent->addChild(object->getRootNode());
    object->setPosition(place);
}

//! A looping texture-coordinate animator over the script table.
void addTCA(viz::scene::ISceneNode* node, const char* table, int keyTime)
{
    if (!node)
        return;
    auto* tca = new CSceneAnimatorTCA(table, keyTime, true);
    node->addAnimator(tca);
    // The node holds its own reference after addAnimator, so the one that came with new is given
    // up here; without this the animator would outlive the node.
    tca->drop();
}

//! Angle and axis of a rotation; a degenerate one has angle 0.
void angleAxis(const quaternion& q, float& angle, vector3df& axis)
{
    // The vector part of a unit quaternion has length sin(angle/2) and W is cos(angle/2), so
    // dividing by s yields a unit axis. Near s = 0 that division would blow up, and W outside
    // -1..1 through rounding would make acos return NaN; both cases leave early.
    const float s = std::sqrt(q.X * q.X + q.Y * q.Y + q.Z * q.Z);
    if (s < 1e-6f || q.W > 1.f || q.W < -1.f) {
        angle = 0.f;
        axis.set(0.f, 0.f, 1.f);
        return;
    }
    angle = 2.f * std::acos(q.W);
    axis.set(q.X / s, q.Y / s, q.Z / s);
}

} // namespace

// LastAcc is the smoothed down direction that follows the target at a limited speed, while
// LastReading holds the last accepted sensor values. Both are static and so outlive the game
// object, which is why init has to reset them.
vector3df MeltingButter::LastAcc(0.f, 0.f, -1.f);
vector3df MeltingButter::LastReading(0.f, 0.f, -1.f);

Minigame* MeltingButter::create()
{
    return new MeltingButter();
}

// The grid gets its size here and keeps it; cells are addressed as x * Grid + y in markCells,
// recountCover and CanProduceBobleHere, so the three must agree on that order.
MeltingButter::MeltingButter() : m_coverGrid(static_cast<size_t>(Grid * Grid), 0)
{}

MeltingButter::~MeltingButter()
{
    // Also covers an init that failed halfway, since what it had built so far is still held by the
    // members.
    uninit();
}

// Set-up

int MeltingButter::init()
{
    // Returns 0 on success and -1 on the first failure. The steps depend on each other: objects
    // are loaded before they are linked, the numbers are read before the physics and the
    // projection use them, and the first trace point comes last because its spacing needs the
    // butter size.
    if (Minigame::init() < 0 || !hub()->m_GameObjects)
        return -1;
    ConfigTable game(Name, "Game");
    m_gas = game.loadedObject("Gas", true);
    m_pan = game.loadedObject("Pan", true);
    m_panTrace = game.loadedObject("PanTrace", true);
    m_butter = game.loadedObject("Butter", true);
    m_thaw = game.loadedObject("Thaw", true);
    m_butterBubble = game.loadedObject("ButterBubble", true);
    m_foam = game.loadedObject("Foam", true);
    m_steam = game.loadedObject("Steam", true);
    m_bubble = game.loadedObject("Bubble", true);
    if (!game.ok())
        return -1;
    auto* thawRoot = dynamic_cast<viz::collada::IRootSceneNode*>(m_thaw->getRootNode());
    m_thawMorph = thawRoot ? thawRoot->findMorphMesh("thaw08-mesh-morpher") : nullptr;
    // The order of the tests matters: the second one dereferences the morph mesh and is reached
    // only when the first has found it. Target 1 must exist because updateWhiteOilNode writes its
    // weight.
    const char* missing = !m_thawMorph                      ? "thaw08-mesh-morpher"
                          : m_thawMorph->Targets.size() < 2 ? "the film's two morph targets"
                          : !firstMesh(m_panTrace)          ? "a mesh of PanTrace"
                          : !firstMesh(m_butterBubble)      ? "a mesh of ButterBubble"
                          : !firstMesh(m_gas)               ? "a mesh of Gas"
                          : !firstMesh(m_steam)             ? "a mesh of Steam"
                                                            : nullptr;
    if (missing) {
        gameLog("MeltingButter: no %s\n", missing);
        return -1;
    }

    // Builds the chain pan, trace disc, butter, butter bubble, with the film as a second child of
    // the pan and the foam below the film. Positions set on these later are therefore in pan
    // space. Steam and gas stay outside the chain, so the steam has to be placed from the pan's
    // position on each play step.
    reparent(m_panTrace, m_pan->getRootNode(), vector3df(0.f, 0.f, 0.5f));
    reparent(m_butter, m_panTrace->getRootNode(), vector3df(0.f, 0.f, 2.f));
    m_pan->getRootNode()->addChild(m_thaw->getRootNode());
    reparent(m_butterBubble, m_butter->getRootNode(), vector3df(0.f, 0.f, 0.f));
    m_butterBubble->setScale(vector3df(1.2f, 1.2f, 1.2f));
    addTCA(firstMesh(m_butterBubble), "butter_bubble_tca", 66);
    m_thaw->getRootNode()->addChild(m_foam->getRootNode());
    // The film starts wholly in its first shape; filmWeight blends the second one in as the butter
    // slides.
    m_thawMorph->Targets[0].Weight = 1.f;
    for (viz::u32 i = 1; i < m_thawMorph->Targets.size(); ++i)
        m_thawMorph->Targets[i].Weight = 0.f;
    m_butter->playAnim(0, false);
    m_gas->setScale(vector3df(1.f, 1.f, 1.f));
    m_gas->setPosition(vector3df(0.f, 0.f, 0.f));
    addTCA(firstMesh(m_gas), "gas_tca", 33);
    m_pan->setPosition(vector3df(0.f, 0.f, 0.f));
    SetNodeToSelfIlluminated(m_pan->getRootNode());
    SetNodeToSelfIlluminated(m_panTrace->getRootNode());
    SetNodeToSelfIlluminated(m_butter->getRootNode());
    m_butter->setScale(butterscale);
    m_butterPos = vector3df(0.f, 0.f, 2.f);
    m_steam->setPosition(m_pan->getPosition() - vector3df(0.f, 30.f, 0.f));
    // A quaternion takes half the angle: 0.6981317 rad is 40 degrees, so the steam is turned 80
    // degrees about X.
    m_steam->setRotation(quaternion(std::sin(0.6981317f), 0.f, 0.f, std::cos(0.6981317f)));
    addTCA(firstMesh(m_steam), "steam_tca", 33);
    m_steam->setScale(vector3df(2.f, 2.f, 2.f));
    // The loaded bubble serves only as a template and stays hidden; UpdateBoble works on the
    // copies.
    show(m_bubble, false);
    for (int i = 0; i < 15; ++i) {
        char name[32];
        std::snprintf(name, sizeof(name), "Boble_%d", i);
        GameObjectHandle copy = hub()->m_GameObjects->clone(m_bubble, name);
        if (!copy) {
            gameLog("MeltingButter: the bubble cannot be copied\n");
            return -1;
        }
        reparent(copy, m_panTrace->getRootNode(), copy->getPosition());
        // Sizes run from 5 to 9.95 in steps of 0.05, so the bubbles do not all look alike.
        const float s = 5.f + static_cast<float>(std::rand() % 100) / 20.f;
        copy->setScale(vector3df(s, s, s));
        show(copy, false);
        m_bubbles.push_back(copy);
        // m_bubblePos runs parallel to m_bubbles and shares its index, so the two must grow
        // together.
        m_bubblePos.push_back(vector3df(0.f, 0.f, 0.f));
    }

    std::fill(m_coverGrid.begin(), m_coverGrid.end(), 0);
    m_subState = static_cast<EMeltingButterState>(0);
    // These three values have to be in place before the table below is read, because each is
    // handed to the reader as the current value of an optional key.
    m_highSpeedCover = 0.1f;
    m_midSpeedCover = 0.05f;
    m_measureDT = 1.f;
    m_cover = 0.f;
    m_stars = 0;
    m_traceDirty = true;
    m_drawCounter = m_bubbleCounter = m_sizeCounter = 0;
    m_measureTime = 0.f;
    // Every game starts with the pan level, whatever the last one ended on.
    LastAcc = LastReading = vector3df(0.f, 0.f, -1.f);

    // One row per script number: where it goes, whether it must be present and whether it must be
    // above zero. The positive ones include those later used as divisors, such as the time limit
    // and the two radii.
    struct Number
    {
        const char* Key;
        float* Value;
        bool Required;
        bool Positive;
    };
    float textureSize = 0.f;
    float traceRadius = 0.f;
    const Number numbers[] = {{"PanRadius", &m_panRadius, true, true},
                              {"PhysicWorldSize", &m_physicWorldSize, true, false},
                              {"ButterSize", &m_butterSize, true, true},
                              {"ButterDensity", &m_butterDensity, true, false},
                              {"ButterFriction", &m_butterFriction, true, false},
                              {"TiltingMaxAngle", &m_tiltingMaxAngle, true, false},
                              {"TimeLimite", &m_timeLimit, true, true},
                              {"HighSpeedCover", &m_highSpeedCover, false, false},
                              {"MidSpeedCover", &m_midSpeedCover, false, false},
                              {"MeasureDT", &m_measureDT, false, false},
                              {"TraceTextureSize", &textureSize, true, true},
                              {"PanTraceRadius", &traceRadius, true, true}};
    for (const Number& n : numbers) {
        const float value = game.number(n.Key, n.Required, *n.Value);
        if (!game.ok())
            return -1;
        // The value is checked before it is stored, so NaN, infinity or a size beyond a million
        // never reaches the member.
        if (!std::isfinite(value) || (n.Positive && value <= 0.f) || std::fabs(value) > 1.0e6f) {
            game.refuse(n.Key, "is out of range");
            return -1;
        }
        *n.Value = value;
    }
    // A texture under 128 pixels would give grid cells of no pixels.
    if (textureSize < 128.f || textureSize > 4096.f) {
        game.refuse("TraceTextureSize", "is out of range");
        return -1;
    }
    m_meltScale = 1.f;
    m_traceTextureSize = static_cast<int>(textureSize);
    m_panTraceRadius = static_cast<int>(traceRadius);
    // The radius was tested as a float, but truncation can still bring it to nothing: 0.5 passes
    // the table and becomes 0, which markCells would then divide by.
    if (m_panTraceRadius < 1) {
        game.refuse("PanTraceRadius", "is out of range");
        return -1;
    }

    viz::video::IVideoDriver* driver = hub()->videoDriver();
    if (driver) {
        m_traceTarget = S_RenderTarget::createRTT(
            "PanTraceTexture", driver,
            viz::core::dimension2d<viz::s32>(m_traceTextureSize, m_traceTextureSize), nullptr);
        if (!m_traceTarget) {
            gameLog("MeltingButter: no trace target\n");
            return -1;
        }
        // The trace starts on a clear target.
        m_traceTarget->bind(3);
        m_traceTarget->unbind();
        viz::scene::ISceneNode* disc = firstMesh(m_panTrace);
        disc->setMaterialFlag(viz::video::EMF_LIGHTING, false);
        disc->setMaterialTexture(0, m_traceTarget->m_Texture);
        // The material type is the index of the renderer, known only at run time, so it is looked
        // up by name. If no renderer bears that name the disc keeps the type it had.
        for (viz::u32 i = 0; i < driver->getMaterialRendererCount(); ++i) {
            const char* renderer = driver->getMaterialRendererName(i);
            if (renderer && std::strcmp(renderer, "custom_renderer") == 0)
                disc->setMaterialType(static_cast<viz::video::E_MATERIAL_TYPE>(i));
        }
    }
    if (!InitPhysic())
        return -1;

    // Half the width of pan space that the trace texture shows, chosen so that the pan radius
    // lands on the trace radius in pixels. With a pan radius of 7.5, a texture of 512 and a trace
    // radius of 240 it is 7.5 * 256 / 240 = 8. markCells derives the same extent; if the two
    // differed, the drawn trace and the counted cells would drift apart.
    const float o = m_panRadius * (textureSize * 0.5f / traceRadius);
    m_traceProjection.makeIdentity();
    m_traceProjection[0] = m_traceProjection[5] = 1.f / o;
    m_traceProjection[10] = 0.0005f;
    m_traceProjection[14] = 0.5f;
    m_traceView.makeIdentity();
    // The view flips Z and shifts it by 1000, so a trace point at height 2 lands at 998, and the
    // projection turns that into 998 * 0.0005 + 0.5 = 0.999, inside the depth range.
    m_traceView[10] = -1.f;
    m_traceView[14] = 1000.f;

    // Seeds the trace with the starting place, so the first ribbon begins under the butter and not
    // at its second position.
    AddTracePoint(m_butterPos);
    m_thaw->setPosition(m_butterPos);
    m_lastButterPos = m_butterPos;
    SetSubState(EMBS_HIDDEN);
    m_freshColor = viz::video::SColor(255, 0, 191, 255);
    m_oldColor = viz::video::SColor(255, 0, 149, 198);
    m_pieceLife = 5000;
    // There is no earlier movement to compare with, so the first film update only records heading
    // and position.
    m_firstOilUpdate = true;
    return 0;
}

bool MeltingButter::InitPhysic()
{
    const float w = m_physicWorldSize;
    const float r = m_panRadius;
    // World gravity is zero because the play step works out the pull along the pan and applies it
    // as a force itself.
    m_world = new phys2d::b2World(phys2d::b2AABB{phys2d::b2Vec2(-w, -w), phys2d::b2Vec2(w, w)},
                                  phys2d::b2Vec2(0.f, 0.f), true);
    m_panEdgeCount = 12;
    for (int k = 0; k < m_panEdgeCount; ++k) {
        // Each wall is a triangle whose inner edge is the chord between two rim points 30 degrees
        // apart, so twelve of them close a ring around the pan floor. The bodies get no mass and
        // so stay fixed in Box2D.
        const float a0 = static_cast<float>(k) * 2.f * Pi / 12.f;
        const float a1 = static_cast<float>(k + 1) * 2.f * Pi / 12.f;
        phys2d::b2BodyDef bd;
        phys2d::b2Body* wall = m_world->CreateBody(&bd);
        phys2d::b2PolygonDef pd;
        pd.vertexCount = 3;
        pd.vertices[0].Set(r * std::cos(a1), r * std::sin(a1));
        pd.vertices[1].Set(r * std::cos(a0), r * std::sin(a0));
        pd.vertices[2].Set(r * std::cos(a0), a0 < Pi ? 15.f : -15.f);
        pd.friction = 0.f;
        wall->CreateShape(&pd);
    }
    phys2d::b2BodyDef bd;
    // Damping slows the slide even where friction is low. The bullet flag asks Box2D for
    // continuous collision, so a fast pat does not pass through a thin wall within one step.
    bd.linearDamping = 5.f;
    bd.angularDamping = 1.f;
    bd.allowSleep = false;
    bd.isBullet = true;
    m_butterBody = m_world->CreateBody(&bd);
    phys2d::b2PolygonDef pd;
    pd.SetAsBox(m_butterSize, m_butterSize);
    // Contact friction is off here and on the walls; butterForce models the friction against the
    // pan floor instead.
    pd.friction = 0.f;
    pd.density = m_butterDensity;
    m_butterShape = m_butterBody->CreateShape(&pd);
    if (!m_butterShape) {
        gameLog("MeltingButter: the butter has no shape\n");
        return false;
    }
    m_butterBody->SetMassFromShapes();
    return true;
}

void MeltingButter::startGame()
{
    if (MenuHUDWidgets* hud = hub()->m_HUD) {
        hud->useCommonHUD(MenuHUDWidgets::s_feedback, nullptr);
        hud->useCommonHUD(MenuHUDWidgets::s_progress, nullptr);
    }
    if (MenuHUDWidgets::s_progress)
        MenuHUDWidgets::s_progress->reset();
    // The script gives the limit in seconds and the timer takes milliseconds.
    setTimeLimitation(static_cast<long>(m_timeLimit * 1000.f));
    SetSubState(EMBS_READY);
}

void MeltingButter::SetSubState(EMeltingButterState state)
{
    // The state is stored first and the switch then does the entry work once. The normal path is
    // hidden after init, ready from startGame, playing from the next update, and done when score
    // ends the game.
    m_subState = state;
    switch (state) {
    case EMBS_HIDDEN:
        for (const GameObjectHandle* o : {&m_butter, &m_butterBubble, &m_steam, &m_thaw})
            show(*o, false);
        break;
    case EMBS_READY:
        if (SoundPlayer* player = hub()->m_SoundPlayer)
            player->Play(SND::getSoundId("SFX_BUTTER_MELTING_LOOP"), -1, 1.f, 0);
        for (const GameObjectHandle* o : {&m_thaw, &m_butter, &m_butterBubble, &m_steam})
            show(*o, true);
        break;
    case EMBS_PLAYING:
        m_stars = 0;
        m_lastMeasuredCover = 0.f;
        m_measureTime = 0.f;
        // Cleared so that the first cover counted is taken as the baseline for the spreading speed
        // and earns no praise.
        m_footprintDown = false;
        break;
    case EMBS_DONE:
        gameDebug("---Gain Star=%d---\n", m_stars);
        if (m_pan) {
            m_pan->setPosition(vector3df(0.f, 0.f, 0.f));
            m_pan->setRotation(quaternion());
        }
        if (SoundPlayer* player = hub()->m_SoundPlayer)
            player->StopAll();
        break;
    }
}

// Returns true once the game is over. The play step that ends it still returns false, so the
// caller learns of the end one update later.
bool MeltingButter::update(long dt)
{
    switch (m_subState) {
    case EMBS_PLAYING:
        return update_MeltingButter(dt);
    case EMBS_DONE:
        return true;
    case EMBS_READY:
        SetSubState(EMBS_PLAYING);
        return false;
    default:
        return false;
    }
}

int MeltingButter::uninit()
{
    S_RenderTarget::destroyRTT(m_traceTarget);
    // Pointers are cleared after release because the destructor calls this again after an explicit
    // uninit. The body and the shape belong to the world and go with it.
    m_traceTarget = nullptr;
    delete m_world;
    m_world = nullptr;
    m_butterBody = nullptr;
    m_butterShape = nullptr;
    // Each piece owns one reference to its mesh, given up here or when the piece expires in
    // DrawTrace.
    for (TempStruct& piece : m_tracePieces)
        piece.mesh->drop();
    m_tracePieces.clear();
    return 0;
}

// The play step

vector3df MeltingButter::tiltTarget(const vector3df& reading, float g)
{
    // Gives a vector of length g along the reading, or straight down when the tilt is under 10
    // degrees (0.17453294 rad). That dead zone keeps the pan level in a hand that is not quite
    // steady. An all-zero reading has no direction and counts as level.
    vector3df n = reading;
    if (n.X == 0.f && n.Y == 0.f && n.Z == 0.f)
        n.Z = -g;
    n.normalize();
    quaternion q;
    q.rotationFromTo(vector3df(0.f, 0.f, -1.f), n);
    // Rounding can push W just past 1, where acos would give NaN.
    const float w = std::min(1.f, std::max(-1.f, q.W));
    return 2.f * std::acos(w) >= 0.17453294f ? n * g : vector3df(0.f, 0.f, -g);
}

// Turns one direction towards another by at most maxStep radians. Once the rest of the way fits in
// the step, the target itself is returned, so the result settles exactly and does not hover around
// it. A partial turn keeps the length of the starting vector.
vector3df MeltingButter::turnToward(const vector3df& from, const vector3df& to, float maxStep)
{
    quaternion q;
    q.rotationFromTo(from, to);
    float angle = 0.f;
    vector3df axis;
    angleAxis(q, angle, axis);
    if (std::fabs(angle) <= maxStep)
        return to;
    const quaternion step = limitTilt(q, maxStep);
    // v + 2w (u × v) + 2 u × (u × v), u the vector part.
    const vector3df u(step.X, step.Y, step.Z);
    const vector3df t = u.crossProduct(from) * 2.f;
    return from + t * step.W + u.crossProduct(t);
}

quaternion MeltingButter::limitTilt(const quaternion& q, float maxAngle)
{
    // A rotation within the limit, or one with no usable axis, comes back unchanged; a larger one
    // keeps its axis and has only its angle cut.
    float angle = 0.f;
    vector3df axis;
    angleAxis(q, angle, axis);
    if (std::fabs(angle) <= maxAngle)
        return q;
    quaternion limited;
    limited.fromAngleAxis(angle < 0.f ? -maxAngle : maxAngle, axis);
    return limited;
}

// The components must be computed in this order, since Y reads X and Z reads both. The result need
// not have unit length, which is why the caller rescales it to g. With no rotation it is (0, 0,
// -1).
vector3df MeltingButter::downInPan(const quaternion& q)
{
    const float x = q.X, y = q.Y, z = q.Z, w = q.W;
    vector3df d;
    d.X = -(2 * x * z + 2 * y * w);
    d.Y = d.X * (2 * x * y + 2 * z * w) - (2 * y * z - 2 * x * w);
    d.Z =
        d.X * (2 * x * z - 2 * y * w) + d.Y * (2 * y * z + 2 * x * w) - (1 - 2 * x * x - 2 * y * y);
    return d;
}

// Works out the net push on the butter and returns false if friction holds it still, in which case
// no force should be applied. Example: mass 2, gravity (30, 0, -100) and friction 0.2 give a pull
// of 60 against 40, so a slow pat is pushed with 20. With friction 0.4 the 80 outweighs the 60 and
// it stays put.
bool MeltingButter::butterForce(float mass, const vector3df& gravity, float vx, float vy,
                                float friction, float& fx, float& fy)
{
    fx = mass * gravity.X;
    fy = mass * gravity.Y;
    float f = -gravity.Z * mass * friction;
    // Gravity pointing out of the pan floor presses nothing against it, and a negative value would
    // turn friction into a push.
    if (f < 0.f)
        f = 0.f;
    const float speed = std::sqrt(vx * vx + vy * vy);
    // Above this speed friction works against the motion; below it, where the velocity gives no
    // steady direction, it works against the pull.
    if (speed > 10.f) {
        fx -= f * vx / speed;
        fy -= f * vy / speed;
        return true;
    }
    const float force = std::sqrt(fx * fx + fy * fy);
    if (force <= 0.f || f > force)
        return false;
    fx -= f * fx / force;
    fy -= f * fy / force;
    return true;
}

float MeltingButter::meltScaleAt(float seconds, float timeLimit)
{
    // Falls in a straight line from 1 and reaches its floor of 0.1 at 60 percent of the time
    // limit. With a limit of 30 seconds it is 0.5 after 10 seconds and 0.1 from 18 on.
    const float s = 1.f - 1.5f * seconds / timeLimit;
    return s <= 0.1f ? 0.1f : s;
}

quaternion MeltingButter::tiltPan(float ax, float ay, float az, float g, long dt)
{
    // Sensor axes are swapped into pan axes, and 0.4 is added so that a device held slightly
    // inclined counts as level. An axis is taken over only when it is finite and differs by more
    // than 0.1 from the kept value, which filters out jitter.
    const float a[3] = {-ay, ax + 0.4f, az};
    float* last[3] = {&LastReading.X, &LastReading.Y, &LastReading.Z};
    for (int i = 0; i < 3; ++i)
        if (std::isfinite(a[i]) && std::fabs(a[i] - *last[i]) > 0.1f)
            *last[i] = a[i];
    const vector3df target = tiltTarget(LastReading, g);
    // The pan follows at 75 degrees a second at most (1.3089967 rad), so a 40 ms frame can turn it
    // by 3 degrees.
    const float step = static_cast<float>(dt) * 1.3089967f / 1000.f;
    LastAcc = turnToward(LastAcc, target, step);
    quaternion q;
    q.rotationFromTo(vector3df(0.f, 0.f, -1.f), LastAcc);
    return limitTilt(q, m_tiltingMaxAngle * Pi / 180.f);
}

bool MeltingButter::update_MeltingButter(long dt)
{
    const float seconds = static_cast<float>(getCostTime()) / 1000.f;
    // The pull grows from 120 to 200 over the first ten seconds and then stays there; at 5 seconds
    // it is 160.
    const float t = std::min(seconds, 10.f);
    const float g = 120.f + 8.f * t;
    if (MenuHUDWidgets::s_progress)
        MenuHUDWidgets::s_progress->setPercentMesureByHandred(evaluateProgress());
    m_measureTime += static_cast<float>(dt) / 1000.f;
    // Resizing comes before the force is worked out, so the push below uses the butter's new mass.
    updateButterSize(dt);

    const AccelerometerBase* tilt = hub()->m_Accelerometer;
    // Without an accelerometer the made-up reading of -0.4 cancels the offset in tiltPan, which
    // leaves the pan level.
    const quaternion q =
        tilt ? tiltPan(tilt->m_X, tilt->m_Y, tilt->m_Z, g, dt) : tiltPan(-0.4f, 0.f, -1.f, g, dt);
    const vector3df d = downInPan(q);
    const float dl = d.getLength();
    const vector3df gravity = dl > 0.f ? d * (g / dl) : vector3df(0.f, 0.f, 0.f);
    // A level pan has no downhill direction, and the division by len below would be by zero.
    if (d.X == 0.f && d.Y == 0.f) {
        m_pan->setPosition(vector3df(0.f, 0.f, 0.f));
    } else {
        const float len = std::sqrt(d.X * d.X + d.Y * d.Y);
        // (px, py) is the rim point on the downhill side. Shifting the pan by the difference
        // between this point and its rotated place makes the pan tip about its rim and not about
        // its centre.
        const float px = m_panRadius * d.X / len, py = m_panRadius * d.Y / len;
        const float x = q.X, y = q.Y, z = q.Z, w = q.W;
        const vector3df turned(px * (1 - 2 * y * y - 2 * z * z) + py * (2 * x * y + 2 * z * w),
                               px * (2 * x * y - 2 * z * w) + py * (1 - 2 * x * x - 2 * z * z),
                               px * (2 * x * z + 2 * y * w) + py * (2 * y * z - 2 * x * w));
        m_pan->setPosition(vector3df(px, py, 0.f) - turned);
    }
    m_pan->setRotation(q);

    const phys2d::b2Vec2 v = m_butterBody->GetLinearVelocity();
    float fx = 0.f, fy = 0.f;
    // The force has to go in before Step, which uses it up. It acts at the body's position, so it
    // adds no spin of its own.
    if (butterForce(m_butterBody->GetMass(), gravity, v.x, v.y, m_butterFriction, fx, fy))
        m_butterBody->ApplyForce(phys2d::b2Vec2(fx, fy), m_butterBody->GetPosition());
    // A frame of zero length has no motion to compute, so the solver is left alone.
    if (dt > 0)
        m_world->Step(static_cast<float>(dt) / 1000.f, 10);

    const phys2d::b2Vec2& p = m_butterBody->GetPosition();
    m_butterPos = vector3df(p.x, p.y, 2.f);
    AddTracePoint(m_butterPos);
    updateWhiteOilNode();
    m_butter->setPosition(m_butterPos);
    const float angle = m_butterBody->GetAngle();
    // A turn about Z alone, built from half the body's angle.
    m_butter->setRotation(quaternion(0.f, 0.f, std::sin(-angle / 2.f), std::cos(-angle / 2.f)));
    m_steam->setPosition(m_pan->getPosition() - vector3df(0.f, 30.f, 0.f));
    show(m_steam, false);

    score(static_cast<float>(getCostTime()) / 1000.f);
    if (!m_footprintDown && m_cover > 0.f) {
        // The first footprint covers the spot the butter started on, which
        // it did not spread: the speed is measured from it on.
        m_footprintDown = true;
        m_lastMeasuredCover = m_cover;
        m_measureTime = 0.f;
    }
    if (m_measureTime > m_measureDT) {
        // Share of the pan gained per second since the last measurement. Going from 0.20 to 0.32
        // in 1.02 seconds gives about 0.118, which is above the default high mark of 0.1 and earns
        // the stronger praise.
        const float rate = (m_cover - m_lastMeasuredCover) / m_measureTime;
        if (rate >= m_highSpeedCover)
            great(nullptr, kCentre);
        else if (rate >= m_midSpeedCover)
            good(nullptr, kCentre);
        m_lastMeasuredCover = m_cover;
        m_measureTime = 0.f;
    }
    UpdateBoble();
    return false;
}

// Ends the game on full cover or on time-out and returns whether it did. Full cover is tested
// first, so a pan finished right at the limit still counts as complete. With a limit of 60
// seconds, finishing by 30 gives three stars, by 45 two and later one; running out of time gives
// one star from 50 percent on.
bool MeltingButter::score(float seconds)
{
    if (evaluateProgress() == 100) {
        m_EndState = 0;
        m_stars = seconds <= 0.5f * m_timeLimit ? 3 : seconds <= 0.75f * m_timeLimit ? 2 : 1;
        SetSubState(EMBS_DONE);
        return true;
    }
    if (seconds >= m_timeLimit) {
        m_stars = evaluateProgress() >= 50 ? 1 : 0;
        SetSubState(EMBS_DONE);
        return true;
    }
    return false;
}

int MeltingButter::evaluateProgress()
{
    // Scaled so that 100 is reached before every cell is covered, at a share of about 0.917. A
    // cover of 0.5 gives 54, as the fraction is cut off.
    const float p = m_cover * 103.09278f / 0.945f;
    return p < 100.f ? static_cast<int>(p) : 100;
}

void MeltingButter::updateButterSize(long)
{
    // Due on the tenth call, but only when neither a trace drawing nor a bubble pass is near. If
    // the tenth and eleventh calls are both blocked, the counter wraps to 0 and the wait starts
    // again.
    m_sizeCounter = m_sizeCounter <= 10 ? m_sizeCounter + 1 : 0;
    if (m_drawCounter > 3 || m_bubbleCounter > 8 || m_sizeCounter < 10)
        return;
    m_sizeCounter = 0;
    const float s = meltScaleAt(static_cast<float>(getCostTime()) / 1000.f, m_timeLimit);
    if (s == m_meltScale)
        return;
    m_meltScale = s;
    m_butter->jumpToAndPlayAnim(
        static_cast<int>(static_cast<float>(m_butter->getCurrentAnimLength()) * (0.8f - s)));
    m_thaw->setScale(m_butter->getRootNode()->getScale());
    // The pat shrinks only halfway with the melt: a scale of 0.5 gives k = 0.75 and the floor of
    // 0.1 gives 0.55. DrawTrace and AddTracePoint use the same formula, so the ribbon stays as
    // wide as the butter.
    const float k = 0.5f + 0.5f * s;
    m_butter->setScale(vector3df(butterscale.X * k, butterscale.Y * k, butterscale.Z));
    // The box is replaced by a smaller one, and the mass must be recomputed afterwards because the
    // body keeps the old value until told. Side and density both scale with k, so the mass falls
    // with its cube: k = 0.75 leaves about 42 percent.
    m_butterBody->DestroyShape(m_butterShape);
    phys2d::b2PolygonDef pd;
    pd.SetAsBox(k * m_butterSize, k * m_butterSize);
    pd.friction = 0.f;
    pd.density = k * m_butterDensity;
    m_butterShape = m_butterBody->CreateShape(&pd);
    m_butterBody->SetMassFromShapes();
}

// The trace

void MeltingButter::AddTracePoint(const vector3df& point)
{
    // A point is kept only if it lies more than half a half-width from the last one. Resting
    // butter therefore adds nothing, and neighbouring ribbon sections overlap enough to leave no
    // gaps in the cells.
    const float h = (0.5f + 0.5f * m_meltScale) * m_butterSize;
    if (m_tracePoints.empty() || point.getDistanceFrom(m_tracePoints.back()) > h * 0.5f)
        m_tracePoints.push_back(point);
}

void MeltingButter::preDraw()
{
    // With at least two points waiting, the trace is drawn on every fifth call. The dirty flag set
    // by init forces the first drawing even though only the starting point exists.
    m_drawCounter = m_drawCounter <= 5 ? m_drawCounter + 1 : 0;
    if (!((m_tracePoints.size() >= 2 && m_drawCounter > 4) || m_traceDirty))
        return;
    m_drawCounter = 0;
    if (m_traceTarget) {
        m_traceTarget->bind(0);
        DrawTrace();
        m_traceTarget->unbind();
    } else {
        DrawTrace();
    }
    m_traceDirty = false;
    // Must follow DrawTrace, which marks the cells counted here.
    recountCover();
}

void MeltingButter::recountCover()
{
    // Counts only cells inside the pan's disc, so marks beyond the rim do not help. With a texture
    // of 512 and a trace radius of 240, a cell is 4 pixels wide and the disc has a radius of 60
    // cells around cell (64, 64).
    const int cell = m_traceTextureSize / Grid;
    const int r = cell > 0 ? m_panTraceRadius / cell : 0;
    int pan = 0, covered = 0;
    for (int i = 0; i < Grid; ++i) {
        for (int j = 0; j < Grid; ++j) {
            if ((i - 64) * (i - 64) + (j - 64) * (j - 64) > r * r)
                continue;
            ++pan;
            covered += m_coverGrid[static_cast<size_t>(i * Grid + j)] != 0;
        }
    }
    m_panCells = pan;
    m_cover = pan > 0 ? static_cast<float>(covered) / static_cast<float>(pan) : 0.f;
}

// Marks the square of cells under a pat of half-width h. With a pan radius of 7.5, a texture of
// 512 and a trace radius of 240, o is 8 and c is 0.125; a pat at 0 with h = 1 then marks cells 56
// to 73 on each axis.
void MeltingButter::markCells(float px, float py, float h)
{
    const float o = m_panRadius * static_cast<float>(m_traceTextureSize) /
                    (2.f * static_cast<float>(m_panTraceRadius));
    const float c = 2.f * o / static_cast<float>(Grid);
    if (!(c > 0.f))
        return;
    auto range = [o, c](float p, float h, int& lo, int& hi) {
        const float a = std::trunc(std::trunc(p - h + o) / c);
        const float b = std::trunc(std::trunc(p + h + o) / c + 1.f);
        // The limits are clamped as floats before the cast, since converting an oversized float to
        // int is undefined. A pat wholly off the grid ends up with lo above hi, so the loops below
        // do not run and no index leaves the grid.
        lo = a < 0.f ? 0 : a > 1e6f ? 1000000 : static_cast<int>(a);
        hi = b > 127.f ? 127 : b < -1e6f ? -1000000 : static_cast<int>(b);
    };
    int x0, x1, y0, y1;
    range(px, h, x0, x1);
    range(py, h, y0, y1);
    for (int x = x0; x <= x1; ++x)
        for (int y = y0; y <= y1; ++y)
            m_coverGrid[static_cast<size_t>(x * Grid + y)] = 1;
}

// Blends from fresh to old as t goes from 0 to 1. The difference is taken in floats because the
// old channel may be the smaller one and unsigned subtraction would wrap. Halfway, green 191 and
// 149 give 170.
viz::video::SColor MeltingButter::pieceColour(float t) const
{
    auto mix = [t](viz::u32 fresh, viz::u32 old) {
        return static_cast<viz::u32>(
                   static_cast<int>(static_cast<float>(fresh) +
                                    (static_cast<float>(old) - static_cast<float>(fresh)) * t)) &
               0xff;
    };
    return viz::video::SColor(255, mix(m_freshColor.getRed(), m_oldColor.getRed()),
                              mix(m_freshColor.getGreen(), m_oldColor.getGreen()),
                              mix(m_freshColor.getBlue(), m_oldColor.getBlue()));
}

// Retires old pieces, recolours the rest, builds new ones from the queued points and then draws
// them all. Cells marked on the grid stay marked when a piece expires, so cover never shrinks
// during a game.
void MeltingButter::DrawTrace()
{
    const viz::u32 now = viz::os::Timer::getRealTime();
    for (auto it = m_tracePieces.begin(); it != m_tracePieces.end();) {
        if (now > it->createdMs + static_cast<viz::u32>(m_pieceLife)) {
            it->mesh->drop();
            // erase returns the next element, so the iterator must not be advanced again on this
            // path.
            it = m_tracePieces.erase(it);
            continue;
        }
        const viz::video::SColor colour =
            pieceColour(static_cast<float>(now - it->createdMs) / static_cast<float>(m_pieceLife));
        viz::scene::IVertexBuffer* vertices = it->mesh->getVertexBuffer();
        for (viz::u32 i = 0; i < vertices->size(); ++i)
            (*vertices)[i].Color = colour;
        it->mesh->setDirty(viz::scene::EBT_VERTEX);
        ++it;
    }
    const size_t n = m_tracePoints.size();
    if (n >= 2) {
        const float h = (0.5f + 0.5f * m_meltScale) * m_butterSize;
        // Copies the vertices and indices into a new mesh buffer and stamps it with the current
        // time; the list takes over the reference that came with new.
        auto piece = [this, now](const std::vector<viz::video::S3DVertex>& vertices,
                                 const std::vector<viz::u16>& indices) {
            auto* mesh =
                new viz::scene::CDynamicMeshBuffer(viz::video::EVT_STANDARD, viz::video::EIT_16BIT);
            mesh->getVertexBuffer()->set_used(static_cast<viz::u32>(vertices.size()));
            mesh->getIndexBuffer()->set_used(static_cast<viz::u32>(indices.size()));
            std::memcpy(mesh->getVertexBuffer()->getData(), vertices.data(),
                        vertices.size() * sizeof(viz::video::S3DVertex));
            std::memcpy(mesh->getIndexBuffer()->getData(), indices.data(),
                        indices.size() * sizeof(viz::u16));
            mesh->setDirty();
            m_tracePieces.push_back(TempStruct{mesh, now});
        };
        auto vertex = [this](const vector3df& p) {
            return viz::video::S3DVertex(p, vector3df(0.f, 0.f, 1.f), m_freshColor,
                                         viz::core::vector2df(0.f, 0.f));
        };
        std::vector<viz::video::S3DVertex> vertices;
        std::vector<viz::u16> indices;
        // A twelve-sided disc of radius 1.5 h around the first point rounds off the start of the
        // ribbon and hides the joint with the previous one. The last triangle returns to vertex 1
        // to close the circle.
        const vector3df& p0 = m_tracePoints[0];
        vertices.push_back(vertex(p0));
        for (int k = 1; k <= 12; ++k) {
            const float a = static_cast<float>(k - 1) * Pi / 6.f;
            vertices.push_back(vertex(p0 + vector3df(std::cos(a), std::sin(a), 0.f) * (1.5f * h)));
        }
        for (viz::u16 k = 1; k <= 11; ++k)
            indices.insert(indices.end(), {0, k, static_cast<viz::u16>(k + 1)});
        indices.insert(indices.end(), {0, 12, 1});
        piece(vertices, indices);

        vertices.clear();
        indices.clear();
        // At most the points a 16-bit strip can hold.
        const size_t count = std::min<size_t>(n, 30000);
        for (size_t i = 0; i < count; ++i) {
            const vector3df& p = m_tracePoints[i];
            // The first point has no predecessor and borrows the direction of the segment after
            // it. Two equal points would have length 0, hence the guard before the division.
            vector3df u = i == 0 ? m_tracePoints[1] - m_tracePoints[0]
                                 : m_tracePoints[i] - m_tracePoints[i - 1];
            const float length = u.getLength();
            u = length > 0.f ? u / length : vector3df(0.f, 0.f, 0.f);
            const vector3df v = u * h;
            // v turned a quarter to either side gives the left and right edge, so the ribbon is 2h
            // wide.
            vertices.push_back(vertex(p + vector3df(-v.Y, v.X, v.Z)));
            vertices.push_back(vertex(p + vector3df(v.Y, -v.X, v.Z)));
            // The first point was already marked as the last of the previous batch; in the very
            // first batch it is the spot the butter started on.
            if (i >= 1)
                markCells(p.X, p.Y, h);
        }
        for (size_t q = 0; q + 1 < count; ++q) {
            // Point q owns vertices 2q and 2q + 1, and two triangles join it to the next point.
            // For q = 1 they are 5, 2, 3 and 5, 4, 2.
            const auto b = static_cast<viz::u16>(2 * q);
            indices.insert(indices.end(),
                           {static_cast<viz::u16>(b + 3), b, static_cast<viz::u16>(b + 1),
                            static_cast<viz::u16>(b + 3), static_cast<viz::u16>(b + 2), b});
        }
        piece(vertices, indices);
        // The last point stays behind as the start of the next ribbon, so the trace has no break
        // between batches.
        m_tracePoints.erase(m_tracePoints.begin(), m_tracePoints.end() - 1);
    }
    viz::video::IVideoDriver* driver = hub()->videoDriver();
    // The cells are marked by now, so cover and scoring work even without a video driver.
    if (!driver)
        return;
    driver->setTransform(viz::video::ETS_PROJECTION, m_traceProjection);
    driver->setTransform(viz::video::ETS_VIEW, m_traceView);
    driver->setTransform(viz::video::ETS_WORLD, viz::core::CMatrix4<float>());
    viz::video::SMaterial material;
    material.setFlag(viz::video::EMF_GOURAUD_SHADING, true);
    material.setFlag(viz::video::EMF_LIGHTING, false);
    // The pieces are flat and lie at one height, so depth is left out and later pieces simply
    // paint over earlier ones. Culling is off because the ribbon's winding should not decide
    // whether it shows.
    material.setFlag(viz::video::EMF_ZBUFFER, false);
    material.setFlag(viz::video::EMF_ZWRITE_ENABLE, false);
    material.setFlag(viz::video::EMF_BACK_FACE_CULLING, false);
    driver->setMaterial(material);
    for (const TempStruct& piece : m_tracePieces)
        driver->drawMeshBuffer(piece.mesh);
}

// Tells whether the butter has covered this place, by going from pan space to texture pixels and
// then to a cell. With a pan radius of 7.5, a trace radius of 240 and a texture of 512, x = 1.5 is
// pixel 304 and cell 76, the same cell markCells finds for it.
bool MeltingButter::CanProduceBobleHere(float x, float y) const
{
    const int cell = m_traceTextureSize / Grid;
    if (cell <= 0 || !(m_panRadius > 0.f))
        return false;
    const float half = static_cast<float>(m_traceTextureSize / 2);
    const float fi = (half + static_cast<float>(m_panTraceRadius) * x / m_panRadius);
    const float fj = (half + static_cast<float>(m_panTraceRadius) * y / m_panRadius);
    // Checked before the casts below, as NaN or a huge value has no defined int result.
    if (!std::isfinite(fi) || !std::isfinite(fj) || fi < 0.f || fj < 0.f || fi > 1e6f || fj > 1e6f)
        return false;
    const int i = static_cast<int>(fi) / cell;
    const int j = static_cast<int>(fj) / cell;
    // Outside the grid is unmarked.
    if (i < 0 || j < 0 || i >= Grid || j >= Grid)
        return false;
    return m_coverGrid[static_cast<size_t>(i * Grid + j)] != 0;
}

void MeltingButter::UpdateBoble()
{
    m_bubbleCounter = m_bubbleCounter <= 10 ? m_bubbleCounter + 1 : 0;
    // Waits for ten calls and steers clear of the frames on which the trace is about to be drawn.
    if (m_drawCounter > 3 || m_bubbleCounter < 10)
        return;
    m_bubbleCounter = 0;
    const int n = m_traceTextureSize;
    const int half = n / 2;
    for (size_t i = 0; i < m_bubbles.size(); ++i) {
        const GameObjectHandle& bubble = m_bubbles[i];
        if (!bubble->getRootNode()->isVisible()) {
            const int a = std::rand() % n;
            const int b = std::rand() % n;
            const float x = m_panRadius * static_cast<float>(a - half) / static_cast<float>(half);
            const float y = m_panRadius * static_cast<float>(b - half) / static_cast<float>(half);
            // The random place may lie anywhere in the square around the pan. If it is not
            // buttered, the bubble stays hidden and tries again on the next pass, so more bubbles
            // appear as cover grows.
            if (!CanProduceBobleHere(x, y))
                continue;
            m_bubblePos[i] = vector3df(x, y, 0.f);
            bubble->playAnim(0, false);
            bubble->jumpToAndPlayAnim(bubble->getCurrentAnimStart());
            bubble->setAnimSpeedScale(1.f);
            show(bubble, true);
            bubble->setPosition(m_bubblePos[i] + vector3df(0.f, 0.f, 1.5f));
        } else if (bubble->isAnimEnd()) {
            show(bubble, false);
        }
    }
}

// Weight of the film's second shape. Sliding straight adds 0.03 per update up to 1, while a turn
// scales it down and 90 degrees or more resets it: 0.57 with a turn of 30 degrees gives 0.6 * 60 /
// 90 = 0.4. At rest it loses 0.1 per update and snaps to 0 below 0.01.
float MeltingButter::filmWeight(float weight, bool moved, int lastHeading, int heading)
{
    if (moved) {
        const int turn = std::min(std::abs(lastHeading - heading), 90);
        return std::min(weight + 0.03f, 1.f) * static_cast<float>(90 - turn) / 90.f;
    }
    const double w = static_cast<double>(weight) - 0.1;
    return w < 0.01 ? 0.f : static_cast<float>(w);
}

void MeltingButter::updateWhiteOilNode()
{
    // Points from the new position back to the old one, so the film is turned to trail behind the
    // butter. A butter at rest leaves the vector at zero, which avoids a division by zero.
    const vector3df m = m_lastButterPos - m_butterPos;
    const float length = m.getLength();
    const vector3df d = length > 0.f ? m / length : m;
    quaternion q;
    q.rotationFromTo(d, vector3df(0.f, 1.f, 0.f));
    int heading = 0;
    const float s = std::sqrt(q.X * q.X + q.Y * q.Y + q.Z * q.Z);
    // Same conditions as in angleAxis; without a usable axis the heading stays 0.
    if (s >= 1e-6f && q.W >= -1.f && q.W <= 1.f) {
        const double h = 2.0 * std::acos(q.W) * (q.Z / s) * 180.0 / 3.141;
        heading = std::isfinite(h) && std::fabs(h) < 1e6 ? static_cast<int>(h) : 0;
    }
    if (m_firstOilUpdate) {
        m_firstOilUpdate = false;
    } else if (m_thawMorph && m_thawMorph->Targets.size() >= 2) {
        float& w = m_thawMorph->Targets[1].Weight;
        // Movement under 0.01 units counts as standing still, so solver noise does not build up
        // the film.
        w = filmWeight(w, m.getLengthSQ() > 0.0001f, m_thawHeading, heading);
        m_thaw->setRotation(q);
    }
    // Stored on every call, including the first, because the next call measures its turn and
    // movement from these values.
    m_thawHeading = heading;
    m_lastButterPos = m_butterPos;
    m_thaw->setPosition(m_butterPos);
}
