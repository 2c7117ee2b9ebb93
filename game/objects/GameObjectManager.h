#pragma once

#include <map>
#include <string>

#include "game/objects/GameObject.h"
#include "game/render/RenderPasses.h"

struct lua_State;

//! Loads ".bdae" files into the scene graph and hands them out as game
//! objects: a table of loaded objects by name, the current kitchen scene
//! (named by the directory it came from) and the world node under which a
//! running mini-game's objects are placed. Scripts clone objects through
//! GameObjectManager:clone(source, newName).
class GameObjectManager : public IKitchenNodes
{
public:
    //! Works in the scene manager's graph (not counted) and binds the
    //! script method in the hub's Lua state, when there is one.
    explicit GameObjectManager(viz::scene::ISceneManager* sceneManager);
    //! removeAll.
    ~GameObjectManager() override;
    GameObjectManager(const GameObjectManager&) = delete;
    GameObjectManager& operator=(const GameObjectManager&) = delete;

    void initialize() {}
    void setupReflection(const GameObjectHandle&) {}

    //! A new object from the file, stored under the name (replacing an
    //! earlier one); not yet in the world. Empty, with a log line, when the
    //! file cannot be read or built.
    GameObjectHandle loadObject(const char* name, const char* path);
    //! loadObject, then the object joins the world. Empty, with a log line,
    //! without a world node.
    GameObjectHandle loadObjectToWorld(const char* name, const char* path);
    //! Loads the source's file again as a new object in the world, named
    //! newName or, without one, "<source>|clone_<n>" by the run's counter.
    GameObjectHandle clone(const GameObjectHandle& source, const char* newName);
    //! The script method: (table, source name, new name or nil) → new name.
    int s_clone(lua_State* L);

    //! The stored object, or an empty handle.
    GameObjectHandle getObject(const char* name) const;
    //! A new object over the node, not stored; empty for a null node.
    static GameObjectHandle convertSceneNodeToGameObject(viz::scene::ISceneNode* node);

    //! Makes dir + "/scene.bdae" the current kitchen scene (read once while
    //! it stays current), its animation frozen at 0 and its static meshes
    //! optimised. Empty, with a log line, when it cannot be loaded.
    GameObjectHandle setupScene(const char* dir);
    GameObjectHandle getScene() const;
    //! A new world node placed where the scene's node of that name is; the
    //! objects of the old world move over, keeping their placement. Empty,
    //! with a log line, when the scene has no such node.
    GameObjectHandle setupWorldCenter(const char* nodeName);
    //! Every stored object joins the world, in name order.
    void addLoadedObjectToWorld();
    //! GameObject::update for every stored object.
    void update(long ms);
    //! Empties the table and the whole scene graph.
    void removeAll();

    viz::scene::ISceneNode* getSceneNode() override { return m_Scene; }
    viz::scene::ISceneNode* getWorldNode() override { return m_World; }
    const std::map<std::string, GameObjectHandle>& getObjects() const { return m_Objects; }

    //! The clone counter of the run back at 0 (tests).
    static void resetCloneCounter();

private:
    //! The file's scene under a new parentless root with its animator; the
    //! caller owns the root's count. Null, with a log line, on failure.
    static viz::scene::ISceneNode* _loadBDAE(const char* path);
    //! Adds the root to the world and brings its subtree up to date.
    void attachToWorld(const GameObjectHandle& object);

    std::map<std::string, GameObjectHandle> m_Objects;
    viz::scene::ISceneNode* m_Scene = nullptr;
    viz::scene::ISceneNode* m_World = nullptr;
    viz::scene::ISceneManager* m_SceneManager;
    //! The state the script method is bound in, or null.
    lua_State* m_Script = nullptr;
};
