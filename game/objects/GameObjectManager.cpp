/*
 * Loads scene files into the engine's graph and keeps the resulting objects in a table by name,
 * beside two special nodes: the current scene and the world. The graph owns those two nodes and
 * the manager keeps plain pointers, so they are cleared or replaced whenever the nodes are
 * removed. The usual order is to set up the scene, then a world centre found inside it, and then
 * to load or clone objects into that world. Scripts reach cloning through a method bound for the
 * manager's lifetime.
 */
#include "game/objects/GameObjectManager.h"

#include <cstdio>
#include <cstring>

#include <lauxlib.h>
#include <lua.h>

#include "engine/collada/CColladaDatabase.h"
#include "engine/scene/IDummyTransformationSceneNode.h"
#include "engine/scene/ISceneManager.h"
#include "engine/scene/ISceneNode.h"
#include "game/core/Application.h"
#include "game/core/ContentPath.h"
#include "game/core/GameLog.h"
#include "game/lua/luna.h"
#include "game/scene/SceneUtilities.h"

using namespace viz;

namespace
{

//! Numbers the clones made without a name, for the whole run.
unsigned s_CloneCounter = 0;

const char SceneFile[] = "/scene.bdae";

} // namespace

GameObjectManager::GameObjectManager(scene::ISceneManager* sceneManager)
    : m_SceneManager(sceneManager)
{
    lua_State* L = Application::GetInstance()->m_Script;
    // The state is remembered only when the binding succeeded, so the destructor unbinds nothing
    // it did not bind.
    if (L && lunaSetmf(L, "GameObjectManager", "clone", this, &GameObjectManager::s_clone))
        m_Script = L;
}

// The remembered state is compared with the application's current one, so a state that has since
// been replaced is left alone.
GameObjectManager::~GameObjectManager()
{
    removeAll();
    // A script must not reach a manager that is gone.
    if (m_Script && Application::GetInstance()->m_Script == m_Script)
        lunaClean(m_Script, "GameObjectManager.clone");
}

void GameObjectManager::resetCloneCounter()
{
    s_CloneCounter = 0;
}

scene::ISceneNode* GameObjectManager::_loadBDAE(const char* path)
{
    collada::CColladaDatabase database(path, &collada::CColladaDatabase::DefaultFactory);
    scene::ISceneNode* root = database.constructScene(true);
    if (!root)
        gameLog("cannot load %s\n", path ? path : "(null)");
    return root;
}

GameObjectHandle GameObjectManager::loadObject(const char* name, const char* path)
{
    scene::ISceneNode* root = _loadBDAE(path);
    if (!root)
        return GameObjectHandle();
    // The path is kept in the object because cloning loads that file again.
    GameObjectHandle object(new GameObject(name, path));
    // The loader's count passes to the object here; the root needs no further drop.
    object->setupAndDrop(root);
    // An object stored earlier under this name leaves the table but lives on while other handles
    // hold it.
    m_Objects[name ? name : ""] = object;
    return object;
}

// Callers make sure beforehand that there is a world and that the handle is not empty.
void GameObjectManager::attachToWorld(const GameObjectHandle& object)
{
    m_World->addChild(object->getRootNode());
    object->getRootNode()->updateAbsolutePosition(true);
}

GameObjectHandle GameObjectManager::loadObjectToWorld(const char* name, const char* path)
{
    // Checked before loading, so without a world nothing is read or stored either.
    if (!m_World) {
        gameLog("no world for %s\n", name ? name : "(null)");
        return GameObjectHandle();
    }
    GameObjectHandle object = loadObject(name, path);
    if (Loki::GetImpl(object))
        attachToWorld(object);
    return object;
}

// The copy starts from the file, so changes made to the source since it was loaded are not carried
// over.
GameObjectHandle GameObjectManager::clone(const GameObjectHandle& source, const char* newName)
{
    if (!Loki::GetImpl(source))
        return GameObjectHandle();
    char name[256];
    if (newName) {
        std::snprintf(name, sizeof(name), "%s", newName);
    } else {
        // The counter is shared by all sources: from 0, cloning "pan" and then "pot" gives
        // "pan|clone_0" and "pot|clone_1". It advances even if the load then fails.
        std::snprintf(name, sizeof(name), "%s|clone_%u", source->getName().c_str(), s_CloneCounter);
        ++s_CloneCounter;
    }
    return loadObjectToWorld(name, source->getFile().c_str());
}

int GameObjectManager::s_clone(lua_State* L)
{
    // The checks may raise script errors, which unwind past this frame: no
    // object with a destructor lives here until they have passed.
    const char* sourceName = luaL_checkstring(L, 2);
    // Index 1 is the table the method was called on. A nil third argument becomes a null name,
    // which makes clone invent one.
    const char* newName = luaL_optstring(L, 3, nullptr);
    if (m_Objects.find(sourceName) == m_Objects.end())
        return luaL_error(L, "Error, object %s is not found!", sourceName);
    // Points into the string on the Lua stack, not into the object, so it outlasts the handle in
    // the block below. Still null afterwards, it means the clone failed and the script gets nil.
    const char* made = nullptr;
    {
        GameObjectHandle copy = clone(getObject(sourceName), newName);
        if (Loki::GetImpl(copy)) {
            lua_pushstring(L, copy->getName().c_str());
            made = lua_tostring(L, -1);
        }
    }
    if (!made)
        lua_pushnil(L);
    return 1;
}

GameObjectHandle GameObjectManager::getObject(const char* name) const
{
    auto found = m_Objects.find(name ? name : "");
    return found == m_Objects.end() ? GameObjectHandle() : found->second;
}

GameObjectHandle GameObjectManager::convertSceneNodeToGameObject(scene::ISceneNode* node)
{
    if (!node)
        return GameObjectHandle();
    // The new object takes its own count of the node, so the handle keeps the node alive even if
    // it leaves the graph. It has no file.
    GameObjectHandle object(new GameObject(node->getName(), nullptr));
    object->setup(node);
    return object;
}

GameObjectHandle GameObjectManager::setupScene(const char* dir)
{
    // The root bears its directory as its name, set after loading below, and that is how a
    // repeated request for the same scene is recognised.
    if (m_Scene && (!dir || std::strcmp(m_Scene->getName(), dir) != 0)) {
        m_Scene->remove();
        m_Scene = nullptr;
    }
    if (!m_Scene) {
        // An empty folder would name "/scene.bdae", outside the content.
        if (dir && !*dir) {
            gameLog("refused path /scene.bdae\n");
            return GameObjectHandle();
        }
        char path[256];
        // Holds back the 11 characters of the file name: the directory gets 245 of the 256 bytes
        // with its terminator, so the strcat below just fits.
        if (!m_SceneManager ||
            !joinContentPath(path, sizeof(path) - (sizeof(SceneFile) - 1), nullptr, dir))
            return GameObjectHandle();
        std::strcat(path, SceneFile);
        scene::ISceneNode* root = _loadBDAE(path);
        if (!root)
            return GameObjectHandle();
        m_SceneManager->getRootSceneNode()->addChild(root);
        root->setName(dir);
        // The graph now holds the root, so the loader's count can go while m_Scene still points at
        // it.
        root->drop();
        m_Scene = root;
        // The root itself stays: the manager keeps it as the scene.
        const core::array<scene::ISceneNode*> children = root->getChildren();
        // Walks a copy of the child list, so changes to the real one cannot upset the loop.
        for (u32 i = 0; i < children.size(); ++i)
            OptimizeHierarchy(children[i]);
    }
    GameObjectHandle scene = convertSceneNodeToGameObject(m_Scene);
    // Also reached for a scene already loaded, whose animation thus goes back to 0. The pose is
    // fixed before the static meshes are optimised.
    scene->jumpToAndStopAnim(0);
    OptimizeStatic(m_Scene);
    return scene;
}

GameObjectHandle GameObjectManager::getScene() const
{
    return convertSceneNodeToGameObject(m_Scene);
}

GameObjectHandle GameObjectManager::setupWorldCenter(const char* nodeName)
{
    scene::ISceneNode* centre =
        m_Scene && nodeName ? m_Scene->getSceneNodeFromName(nodeName) : nullptr;
    // Tested before anything changes, so a failure leaves the old world in place.
    if (!centre || !m_SceneManager) {
        gameLog("no world centre %s in the scene\n", nodeName ? nodeName : "(null)");
        return GameObjectHandle();
    }
    // The scene may not have been drawn since it was loaded.
    m_Scene->updateAbsolutePosition(true);
    scene::ISceneNode* world = m_SceneManager->addDummyTransformationSceneNode(nullptr, -1);
    // The world does not hang under the centre node, so it takes over the centre's absolute
    // placement as its own.
    world->setRelativeTransformation(centre->getAbsoluteTransformation());
    world->updateAbsolutePosition(false);
    world->setName("<dynamic scene>");
    if (m_World) {
        // Adding a child to the new world takes it from the old one, so the loop needs a copy of
        // the list. The children must move before the old world is removed, or they would go with
        // it.
        const core::array<scene::ISceneNode*> children = m_World->getChildren();
        for (u32 i = 0; i < children.size(); ++i)
            world->addChild(children[i]);
        m_World->remove();
    }
    m_World = world;
    m_World->updateAbsolutePosition(true);
    return convertSceneNodeToGameObject(m_World);
}

void GameObjectManager::addLoadedObjectToWorld()
{
    if (!m_World) {
        gameLog("no world for the loaded objects\n");
        return;
    }
    for (const auto& entry : m_Objects)
        attachToWorld(entry.second);
    m_World->updateAbsolutePosition(true);
}

// A clip-time callback may add objects under new names during this loop, since inserting into a
// map keeps its iterators valid, but it must not empty the table.
void GameObjectManager::update(long ms)
{
    for (const auto& entry : m_Objects)
        entry.second->update(ms);
}

void GameObjectManager::removeAll()
{
    if (m_World)
        m_World->remove();
    m_Objects.clear();
    if (m_SceneManager)
        m_SceneManager->getRootSceneNode()->removeAll();
    // Both nodes went with the graph; null pointers make the next setupScene load afresh and the
    // world methods refuse until there is a new centre.
    m_Scene = nullptr;
    m_World = nullptr;
}
