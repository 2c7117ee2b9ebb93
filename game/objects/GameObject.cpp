/*
 * Wraps one scene node, held by one count, as an object the game can place, animate and search.
 * Setting the root comes first: it swaps the counts, sets culling, gathers the mesh nodes and
 * borrows the timeline of the root's first animator. The transform and box methods then go
 * straight to the nodes and need a root, while the animation methods check for a timeline and fall
 * back to a neutral answer. Lookups wrap the nodes they find in new objects with counts of their
 * own. Clip-time callbacks are polled once per update, whereas event texts are pushed in by the
 * animator through a static function.
 */
#include "game/objects/GameObject.h"

#include <cmath>
#include <cstring>

#include "engine/collada/CEventsManager.h"
#include "engine/collada/EColladaNodeTypes.h"
#include "engine/collada/ISceneNodeAnimator.h"
#include "engine/scene/ISceneNode.h"
#include "engine/scene/ISceneNodeAnimator.h"
#include "engine/scene/ITimelineController.h"
#include "game/core/GameLog.h"
#include "game/objects/GameObjectManager.h"
#include "game/scene/SceneUtilities.h"

using namespace viz;

namespace
{

void* _setCull(scene::ISceneNode* node, void* data)
{
    node->setAutomaticCulling(scene::EAC_FRUSTUM_BOX);
    return data;
}

// Carries the search through the untyped data pointer of ForEachNode. Found points at the vector
// of the calling method, so the struct is good for that one walk.
struct PrefixSearch
{
    const char* Prefix;
    size_t Length;
    std::vector<GameObjectHandle>* Found;
};

void* generateSubNodesAsGameObjectsByName(scene::ISceneNode* node, void* data)
{
    auto* search = static_cast<PrefixSearch*>(data);
    const char* name = node->getName();
    // Nodes without a name are skipped. A length of 0, which a null prefix also gives, makes
    // strncmp return 0, so every named node matches.
    if (name && std::strncmp(name, search->Prefix, search->Length) == 0)
        search->Found->push_back(GameObjectManager::convertSceneNodeToGameObject(node));
    return data;
}

} // namespace

GameObject::GameObject(const char* name, const char* file)
    : m_Name(name ? name : ""), m_File(file ? file : "")
{}

GameObject::~GameObject()
{
    if (m_Root)
        m_Root->drop();
}

void GameObject::setup(scene::ISceneNode* node)
{
    if (m_Root)
        m_Root->drop();
    m_Root = node;
    // The timeline belonged to the old root and is not counted here, so it must not outlive the
    // change of root.
    m_Timeline = nullptr;
    if (!m_Root)
        return;
    m_Root->grab();
    ForEachNode(_setCull, nullptr, nullptr, m_Root);
    collectMeshNodes();
    const core::array<scene::ISceneNodeAnimator*>& animators = m_Root->getAnimators();
    if (!animators.empty())
        m_Timeline = animators[0]->getTimelineCtrl();
}

void GameObject::setupAndDrop(scene::ISceneNode* node)
{
    setup(node);
    if (node)
        node->drop();
}

// Transform

void GameObject::setPosition(const core::vector3df& position)
{
    m_Root->setPosition(position);
    m_Root->updateAbsolutePosition(true);
}

core::vector3df GameObject::getPosition() const
{
    return m_Root->getPosition();
}

core::vector3df GameObject::getAbsolutePosition() const
{
    return m_Root->getAbsolutePosition();
}

// Unlike setPosition, this does not refresh the absolute transformation itself.
void GameObject::setRotation(const core::quaternion& rotation)
{
    m_Root->setRotation(rotation);
}

void GameObject::setScale(const core::vector3df& scale)
{
    m_Root->setScale(scale);
}

void GameObject::setRotationEular(float x, float y, float z)
{
    m_Root->setRotation(core::quaternion(x, y, z));
}

// Turns the quaternion into the matrix terms it needs and reads the angles from those. For a
// quarter turn about Z, (0, 0, 0.7071, 0.7071), m2 is 0 and so Y is 0, m1 is 1 and m0 is 0, and Z
// comes out as atan2(1, 0), about 1.5708.
core::vector3df GameObject::getRotationEular() const
{
    const core::quaternion& q = m_Root->getRotation();
    const double x = q.X, y = q.Y, z = q.Z, w = q.W;
    const double m0 = 1 - 2 * y * y - 2 * z * z;
    const double m1 = 2 * x * y + 2 * z * w;
    const double m2 = 2 * x * z - 2 * y * w;
    const double m4 = 2 * x * y - 2 * z * w;
    const double m5 = 1 - 2 * x * x - 2 * z * z;
    const double m6 = 2 * y * z + 2 * x * w;
    const double m10 = 1 - 2 * x * x - 2 * y * y;
    // asin of a value a rounding step past ±1 would be NaN.
    const double Y = -std::asin(m2 > 1 ? 1 : (m2 < -1 ? -1 : m2));
    const double C = std::cos(Y);
    double X, Z;
    // With Y at a quarter turn either way the cosine vanishes, and X and Z turn about the same
    // axis. X is then fixed at 0 and Z takes the whole remaining turn, which also avoids dividing
    // by almost nothing.
    if (std::fabs(C) > 1e-8) {
        X = std::atan2(m6 / C, m10 / C);
        Z = std::atan2(m1 / C, m0 / C);
    } else {
        X = 0;
        Z = std::atan2(-m4, m5);
    }
    // Goes through degrees to bring negative angles up by a full turn, then back to radians: -0.5
    // becomes about -28.65 degrees, then 331.35, then 5.783.
    auto wrap = [](double radians) {
        double degrees = radians * 57.29577951308232;
        if (degrees < 0)
            degrees += 360;
        return static_cast<f32>(degrees * 0.017453292);
    };
    return core::vector3df(wrap(X), wrap(Y), wrap(Z));
}

// Animation

void GameObject::playAnim(int clip, bool loop)
{
    if (!m_Timeline || clip < 0 || clip >= m_Timeline->getClipCount())
        return;
    m_Timeline->setClip(clip);
    m_Timeline->setLoop(loop);
    // Playing a clip sets normal speed again, which undoes an earlier pause, stop or speed change.
    m_Timeline->setScale(1.f);
    m_Paused = false;
}

void GameObject::playAnim(const char* clip, bool loop)
{
    if (!m_Timeline)
        return;
    const s32 index = m_Timeline->getClipIndex(clip);
    if (index < 0) {
        gameLog("%s has no clip %s\n", m_Name.c_str(), clip ? clip : "(null)");
        return;
    }
    playAnim(index, loop);
}

void GameObject::pauseAnim()
{
    // A second pause would read the speed 0 set by the first one and lose the speed to resume
    // with.
    if (!m_Timeline || m_Paused)
        return;
    m_SavedSpeed = m_Timeline->getScale();
    m_Timeline->setScale(0.f);
    m_Paused = true;
}

void GameObject::resumeAnim()
{
    if (!m_Timeline)
        return;
    m_Timeline->setScale(m_SavedSpeed);
    m_Paused = false;
}

void GameObject::stopAnim()
{
    if (!m_Timeline)
        return;
    m_Timeline->jumpTo(m_Timeline->getCurrentClipEnd());
    m_Timeline->setScale(0.f);
    m_Paused = false;
}

// Moves the time and leaves the speed alone, so a timeline standing at speed 0 stays still at the
// new place.
void GameObject::jumpToAndPlayAnim(int ms)
{
    if (m_Timeline)
        m_Timeline->jumpTo(ms);
}

void GameObject::jumpToAndStopAnim(int ms)
{
    if (!m_Timeline)
        return;
    m_Timeline->jumpTo(ms);
    m_Timeline->setScale(0.f);
}

void GameObject::setAnimSpeedScale(float scale)
{
    if (m_Timeline)
        m_Timeline->setScale(scale);
}

bool GameObject::isAnimEnd() const
{
    if (!m_Timeline)
        return true;
    if (m_Timeline->getLoop())
        return false;
    // With a clip end of 1000 the answer is true from 999 on.
    return m_Timeline->CurrentTime >= m_Timeline->getCurrentClipEnd() - 1;
}

bool GameObject::isAnimEnd(const char* clip) const
{
    // Without a timeline the name is not looked at, so code waiting for a clip to finish is not
    // held up.
    if (!m_Timeline)
        return true;
    if (!isAnimEnd())
        return false;
    const char* current = getCurrentAnimName();
    return clip && std::strcmp(clip, current) == 0;
}

const char* GameObject::getCurrentAnimName() const
{
    if (!m_Timeline)
        return "";
    const char* name = m_Timeline->getClipName(m_Timeline->getCurrentClipIndex());
    // Never null, which the strcmp in isAnimEnd relies on.
    return name ? name : "";
}

int GameObject::getCurrentAnimStart() const
{
    return m_Timeline ? m_Timeline->getCurrentClipStart() : 0;
}

int GameObject::getCurrentAnimLength() const
{
    return m_Timeline ? m_Timeline->getCurrentClipLength() : 0;
}

int GameObject::getAnimLength(const char* clip) const
{
    // A missing timeline gives the same -1 as an unknown clip, so the next line touches the
    // timeline only when there is one.
    const s32 index = m_Timeline ? m_Timeline->getClipIndex(clip) : -1;
    return index < 0 ? 0 : m_Timeline->getClipLength(index);
}

int GameObject::getAnimTimlineTick() const
{
    return m_Timeline ? m_Timeline->CurrentTime : 0;
}

// Events

void GameObject::setEventsCallBack(EventsCallback callback)
{
    if (!m_Root || m_Root->getAnimators().empty())
        return;
    m_EventsCallback = callback;
    // The animator passes the callback on to its events table.
    if (auto* animator = dynamic_cast<collada::ISceneNodeAnimator*>(m_Root->getAnimators()[0]))
        animator->setEventsCallback(sFxEventCallBack, this);
}

// The animator knows only a plain function and a pointer; the pointer leads back to the object
// whose callback gets the text. Events at time 0 are not passed on.
void GameObject::sFxEventCallBack(const collada::STriggeredEvent& event, void* userData)
{
    auto* object = static_cast<GameObject*>(userData);
    if (object && object->m_EventsCallback && event.Time > 0)
        object->m_EventsCallback(event.Text);
}

// Parts

GameObjectHandle GameObject::getSubObject(const char* name)
{
    if (!m_Root || !name)
        return GameObjectHandle();
    m_Root->updateAbsolutePosition(true);
    scene::ISceneNode* node = m_Root->getSceneNodeFromName(name);
    if (!node)
        node = m_Root->getSceneNodeFromUID(name);
    return GameObjectManager::convertSceneNodeToGameObject(node);
}

std::vector<GameObjectHandle> GameObject::generateObjectsWithPrefix(const char* prefix)
{
    std::vector<GameObjectHandle> found;
    if (!m_Root)
        return found;
    PrefixSearch search{prefix ? prefix : "", prefix ? std::strlen(prefix) : 0, &found};
    ForEachNode(generateSubNodesAsGameObjectsByName, &search, nullptr, m_Root);
    return found;
}

void GameObject::collectMeshNodes()
{
    if (!m_Root)
        return;
    // The list is filled type by type rather than in tree order, and boxNode takes whatever stands
    // at index 0.
    for (scene::ESCENE_NODE_TYPE type :
         {collada::ESNT_COLLADA_MESH, collada::ESNT_COLLADA_SKIN,
          collada::ESNT_COLLADA_MODULAR_SKIN, scene::ESNT_ANIMATED_MESH, scene::ESNT_MESH})
        m_Root->getSceneNodesFromType(type, m_MeshNodes);
}

scene::ISceneNode* GameObject::getMeshNode(int i) const
{
    if (i < 0 || static_cast<u32>(i) >= m_MeshNodes.size())
        return nullptr;
    return m_MeshNodes[static_cast<u32>(i)];
}

scene::ISceneNode* GameObject::boxNode() const
{
    return !m_MeshNodes.empty() && m_MeshNodes[0] ? m_MeshNodes[0] : m_Root;
}

const core::aabbox3df& GameObject::getBoundingBox(bool) const
{
    return boxNode()->getBoundingBox();
}

const core::aabbox3df& GameObject::getTransformedBoundingBox(bool) const
{
    return boxNode()->getTransformedBoundingBox();
}

// Entries of the current clip fire once its time reaches theirs. One that does not repeat stays
// fired until a poll finds another clip current.
void GameObject::update(long)
{
    // Most objects have no clip-time callbacks: nothing to poll each frame.
    if (!m_Timeline || m_AnimCallbacks.m_Entries.empty())
        return;
    const s32 time = m_Timeline->CurrentTime;
    const s32 clip = m_Timeline->getCurrentClipIndex();
    for (u32 i = 0; i < m_AnimCallbacks.m_Entries.size(); ++i) {
        AnimCallback::Entry& entry = m_AnimCallbacks.m_Entries[i];
        if (entry.m_Clip != clip) {
            // Leaving the clip rearms the entry for the next time the clip is played.
            entry.m_Fired = 0;
            continue;
        }
        if (time < entry.m_Time)
            continue;
        if (!entry.m_Fired) {
            // Marked before the call, and the method returns right after it, so the entry is not
            // touched again should the callback change the array. Other entries that are due wait
            // for the next call.
            entry.m_Fired = 1;
            entry.m_Callback(entry.m_UserData);
            return;
        }
        // Rearmed on a poll after the one that fired, so a repeating entry can fire again on the
        // following poll while the time is still past its own.
        if (entry.m_Repeat)
            entry.m_Fired = 0;
    }
}

viz::scene::ICameraSceneNode* findSubObjectCamera(const GameObjectHandle& object, const char* part)
{
    // A missing object or part both end as an empty handle, and so as a null node for the camera
    // search.
    GameObjectHandle sub = object ? object->getSubObject(part) : GameObjectHandle();
    return findCameraNode(sub ? sub->getRootNode() : nullptr);
}
