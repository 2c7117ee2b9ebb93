#pragma once

namespace viz::scene
{
class ICameraSceneNode;
class IColladaMesh;
class ISceneManager;
class ISceneNode;
} // namespace viz::scene

//! A visitor of ForEachNode: what it returns is the data its node's
//! children are visited with.
typedef void* (*NodeVisitor)(viz::scene::ISceneNode* node, void* data);

//! Visits the subtree depth-first, the node before its children, children in
//! child order; a null node starts at the manager's root (nothing without a
//! manager). The walk reads the child lists as it goes, so a visitor must
//! not add or remove children of the node it visits.
void ForEachNode(NodeVisitor visitor, void* data, viz::scene::ISceneManager* manager,
                 viz::scene::ISceneNode* node);

//! The first node of the subtree whose name equals the text exactly (the
//! engine's own search ignores case), or null.
viz::scene::ISceneNode* findSceneNodeRef(viz::scene::ISceneNode* node, const char* name);

//! The camera a scene part stands for: the node itself when it is a camera,
//! else the first camera of its subtree (a camera instance hangs under the
//! node that places it); null when there is none.
viz::scene::ICameraSceneNode* findCameraNode(viz::scene::ISceneNode* node);

//! Every material of the subtree unlit and emitting opaque white, so that
//! scene lights no longer change its colours.
void SetNodeToSelfIlluminated(viz::scene::ISceneNode* node);

//! Lighting off on the first material of every octree and static Collada
//! mesh node of the subtree; the static meshes also move into hardware
//! buffers.
void OptimizeStatic(viz::scene::ISceneNode* node);

//! Lighting off on the first material of every static Collada mesh node of
//! the subtree.
void OptimizeDynamic(viz::scene::ISceneNode* node);

//! Collapses every node of the subtree that only carries one static Collada
//! mesh node and no bound animator: the mesh node takes its name, its
//! transform and its place. Answers the number of nodes removed; the node
//! given may be one of them.
int OptimizeHierarchy(viz::scene::ISceneNode* node);

//! Moves a static mesh into hardware buffers: every absent vertex component
//! of its buffers points at the position data, the base the driver counts
//! offsets from, and the buffers are marked static for vertices and indices.
//! Morphing, skinned and modular meshes are left alone.
void UseVBO(viz::scene::IColladaMesh* mesh);
