/*
 * Helpers that walk, search and prepare scene subtrees. ForEachNode carries a visitor and a data
 * pointer down the tree, and the lighting and optimizing functions are thin callers that supply a
 * visitor. OptimizeHierarchy changes the tree while it descends, so it recurses by itself over
 * copied child lists. UseVBO works on a mesh instead of a node and is shared by the static path
 * here and CollectMeshSceneNode.
 */
#include "game/scene/SceneUtilities.h"

#include <cstring>

#include "engine/collada/EColladaNodeTypes.h"
#include "engine/scene/CColladaMeshSceneNode.h"
#include "engine/scene/ICameraSceneNode.h"
#include "engine/scene/IColladaMesh.h"
#include "engine/scene/IMeshBuffer.h"
#include "engine/scene/ISceneManager.h"
#include "engine/scene/ISceneNode.h"
#include "engine/video/S3DVertex.h"
#include "engine/video/SMaterial.h"

using namespace viz;

namespace
{

void turnLightingOff(video::SMaterial& material)
{
    material.setFlag(video::EMF_LIGHTING, false);
}

// Returns data unchanged, as ForEachNode hands the result to the children.
void* _selfIlluminate(scene::ISceneNode* node, void* data)
{
    for (u32 i = 0; i < node->getMaterialCount(); ++i) {
        video::SMaterial* material = node->getMaterial(i);
        if (!material)
            continue;
        turnLightingOff(*material);
        material->setEmissiveColor(video::SColor(0xFFFFFFFF));
    }
    return data;
}

//! Lighting off on the node's first material, when it has one.
void unlightFirstMaterial(scene::ISceneNode* node)
{
    video::SMaterial* material = node->getMaterialCount() ? node->getMaterial(0) : nullptr;
    if (material)
        turnLightingOff(*material);
}

// Lives on the stack of optimize, which is enough because the walk is over before it returns.
struct OptimizeFlags
{
    bool octrees;
    bool buffers;
};

void* _optimize(scene::ISceneNode* node, void* data)
{
    const OptimizeFlags& flags = *static_cast<const OptimizeFlags*>(data);
    const scene::ESCENE_NODE_TYPE type = node->getType();
    if (type == collada::ESNT_COLLADA_MESH || (flags.octrees && type == scene::ESNT_OCT_TREE)) {
        // Only the first material is changed here, while _selfIlluminate goes through all of them.
        unlightFirstMaterial(node);
        // The type is tested again because octree nodes also get this far, and the cast below
        // holds only for Collada mesh nodes.
        if (flags.buffers && type == collada::ESNT_COLLADA_MESH)
            UseVBO(static_cast<scene::IColladaMesh*>(
                static_cast<scene::CColladaMeshSceneNode*>(node)->getMesh()));
    }
    return data;
}

void optimize(scene::ISceneNode* node, bool octrees, bool buffers)
{
    // Only the subtree given is walked: a null node does nothing.
    if (!node)
        return;
    OptimizeFlags flags{octrees, buffers};
    ForEachNode(_optimize, &flags, nullptr, node);
}

} // namespace

// Visits a node before its children. What the visitor returns becomes the data of that node's
// children, so a visitor can pass state down a branch without siblings seeing it. The child list
// is read live, so a visitor must not add or remove children of a node whose list is being walked.
void ForEachNode(NodeVisitor visitor, void* data, scene::ISceneManager* manager,
                 scene::ISceneNode* node)
{
    if (!node)
        node = manager ? manager->getRootSceneNode() : nullptr;
    if (!node || !visitor)
        return;
    void* result = visitor(node, data);
    const core::array<scene::ISceneNode*>& children = node->getChildren();
    for (u32 i = 0; i < children.size(); ++i)
        ForEachNode(visitor, result, manager, children[i]);
}

// The match is exact, case included; nodes without a name are passed over.
scene::ISceneNode* findSceneNodeRef(scene::ISceneNode* node, const char* name)
{
    if (!node || !name)
        return nullptr;
    return node->findFirst([name](scene::ISceneNode* n) {
        const char* own = n->getName();
        return own && std::strcmp(own, name) == 0;
    });
}

scene::ICameraSceneNode* findCameraNode(scene::ISceneNode* node)
{
    if (!node)
        return nullptr;
    // The inner cast is the test and the outer one converts the node found; a null result stays
    // null.
    return dynamic_cast<scene::ICameraSceneNode*>(node->findFirst(
        [](scene::ISceneNode* n) { return dynamic_cast<scene::ICameraSceneNode*>(n) != nullptr; }));
}

void SetNodeToSelfIlluminated(scene::ISceneNode* node)
{
    // Only the subtree given is walked; the game always names one.
    if (node)
        ForEachNode(_selfIlluminate, nullptr, nullptr, node);
}

// Meshes and octrees lose their lighting, and static meshes also go into hardware buffers.
void OptimizeStatic(scene::ISceneNode* node)
{
    optimize(node, true, true);
}

// Only the lighting of Collada mesh nodes is changed; octrees and buffers are left alone.
void OptimizeDynamic(scene::ISceneNode* node)
{
    optimize(node, false, false);
}

// Removes nodes that merely wrap a single Collada mesh and answers how many went. A node with
// bound animators stays, since they would be lost with it. The test comes before the descent, so
// in a chain A > B > mesh only B goes and the answer is 1; A, now holding the mesh directly, would
// go in another call.
int OptimizeHierarchy(scene::ISceneNode* node)
{
    if (!node || node->getChildren().empty())
        return 0;
    const core::array<scene::ISceneNode*>& children = node->getChildren();
    scene::ISceneNode* parent = node->getParent();
    // Without a parent the mesh would have no place to go.
    if (children.size() == 1 && parent && children[0]->getType() == collada::ESNT_COLLADA_MESH &&
        node->getBindedAnimators().empty()) {
        // The mesh takes the wrapper's name and transformation, which replace its own and are not
        // combined with it. They are read, and the mesh is moved up, before the wrapper is
        // removed.
        scene::ISceneNode* mesh = children[0];
        mesh->setName(node->getName());
        mesh->setPosition(node->getPosition());
        mesh->setRotation(node->getRotation());
        mesh->setScale(node->getScale());
        parent->addChild(mesh);
        node->remove();
        return 1;
    }
    // The recursion takes children out of this node and puts their meshes in, so it runs over a
    // copy; walking the live list could skip or repeat entries.
    const core::array<scene::ISceneNode*> copy = children;
    int removed = 0;
    for (u32 i = 0; i < copy.size(); ++i)
        removed += OptimizeHierarchy(copy[i]);
    return removed;
}

// Meshes that are not static are left as they are. A second call on the same mesh does no harm:
// component pointers already filled are kept and the same hint is set again.
void UseVBO(scene::IColladaMesh* mesh)
{
    if (!mesh || mesh->getType() != scene::ECMT_STATIC)
        return;
    for (u32 i = 0; i < mesh->getMeshBufferCount(); ++i) {
        scene::IMeshBuffer* buffer = mesh->getMeshBuffer(i);
        if (!buffer)
            continue;
        if (buffer->getVertexType() == video::EVT_COMPONENT_ARRAYS && buffer->getVertices()) {
            auto* arrays = static_cast<video::S3DVertexComponentArrays*>(buffer->getVertices());
            // Components without data get the address of the positions, so none of these five
            // pointers stays null when there are positions. Nothing is allocated or copied, so
            // they must not be freed as arrays of their own.
            void* base = arrays->Position.Data;
            for (void** data :
                 {&arrays->Normal.Data, &arrays->TexCoord[0].Data, &arrays->TexCoord[1].Data,
                  &arrays->Color.Data, &arrays->Extra.Data})
                if (!*data)
                    *data = base;
        }
        buffer->setHardwareMappingHint(scene::EHM_STATIC, scene::EBT_VERTEX_AND_INDEX);
    }
}
