/*
 * Creates scene nodes with preset arguments by forwarding to the scene manager's add operations.
 * The constructor fills a table that pairs type codes with names, and the lookups by index, name
 * and type read it. Creation by name finds the code in that table and then goes through creation
 * by type, whose switch picks the add operation and its arguments. The table is filled once and
 * not changed afterwards, so the name pointers handed out stay usable while the factory lives.
 */
#include "engine/scene/CDefaultSceneNodeFactory.h"

#include "engine/scene/IAnimatedMeshSceneNode.h"
#include "engine/scene/IBillboardSceneNode.h"
#include "engine/scene/ICameraSceneNode.h"
#include "engine/scene/IDummyTransformationSceneNode.h"
#include "engine/scene/ILightSceneNode.h"
#include "engine/scene/IMeshSceneNode.h"
#include "engine/scene/IParticleSystemSceneNode.h"
#include "engine/scene/ISceneManager.h"
#include "engine/scene/ITerrainSceneNode.h"
#include "engine/scene/ITextSceneNode.h"

namespace viz
{
namespace scene
{

CDefaultSceneNodeFactory::CDefaultSceneNodeFactory(ISceneManager* manager) : Manager(manager)
{
    // The order of the rows is the order callers see when they go through the types by index: 0
    // gives the cube, 2 the text and 17 the last row, cameraFPS. A new type needs a row here to be
    // found by name and a case in addSceneNode to be created.
    const SSceneNodeTypePair rows[] = {{ESNT_CUBE, "cube"},
                                       {ESNT_SPHERE, "sphere"},
                                       {ESNT_TEXT, "text"},
                                       {ESNT_WATER_SURFACE, "waterSurface"},
                                       {ESNT_TERRAIN, "terrain"},
                                       {ESNT_SKY_BOX, "skyBox"},
                                       {ESNT_SHADOW_VOLUME, "shadowVolume"},
                                       {ESNT_OCT_TREE, "octTree"},
                                       {ESNT_MESH, "mesh"},
                                       {ESNT_LIGHT, "light"},
                                       {ESNT_EMPTY, "empty"},
                                       {ESNT_DUMMY_TRANSFORMATION, "dummyTransformation"},
                                       {ESNT_CAMERA, "camera"},
                                       {ESNT_BILLBOARD, "billBoard"},
                                       {ESNT_ANIMATED_MESH, "animatedMesh"},
                                       {ESNT_PARTICLE_SYSTEM, "particleSystem"},
                                       {ESNT_CAMERA_MAYA, "cameraMaya"},
                                       {ESNT_CAMERA_FPS, "cameraFPS"}};
    // The rows are a local array, so they are copied into the member, where each name becomes a
    // string owned by the factory.
    for (const SSceneNodeTypePair& row : rows)
        SupportedSceneNodeTypes.push_back(row);
}

// Nodes are added under the given parent with the id -1, and those that take a placement start at
// the zero position. Meshes, textures and fonts are passed as null, so the caller has to supply
// them on the node afterwards.
ISceneNode* CDefaultSceneNodeFactory::addSceneNode(ESCENE_NODE_TYPE type, ISceneNode* parent)
{
    const core::vector3df zero(0, 0, 0);
    const core::vector3df one(1, 1, 1);
    const video::SColor white(0xFFFFFFFF);
    switch (type) {
    case ESNT_CUBE:
        return Manager->addCubeSceneNode(10.0f, parent, -1, zero, zero, one);
    case ESNT_SPHERE:
        return Manager->addSphereSceneNode(5.0f, 16, parent, -1, zero, zero, one);
    case ESNT_TEXT:
        return Manager->addTextSceneNode(nullptr, L"example", video::SColor(100, 255, 255, 255),
                                         parent, zero, -1);
    case ESNT_WATER_SURFACE:
        return Manager->addWaterSurfaceSceneNode(nullptr, 2.0f, 300.0f, 10.0f, parent, -1, zero,
                                                 zero, one);
    case ESNT_TERRAIN:
        // The cast gives the null a type, so that overload resolution picks the form taking a
        // const c8* and not one taking some other pointer.
        return Manager->addTerrainSceneNode(static_cast<const c8*>(nullptr), parent, -1, zero, zero,
                                            one, white, 4, ETPS_17, 0, true);
    case ESNT_SKY_BOX:
        return Manager->addSkyBoxSceneNode(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                           parent, -1);
    case ESNT_OCT_TREE:
        // Typed null again, this time to select the form that takes a mesh.
        return Manager->addOctTreeSceneNode(static_cast<IMesh*>(nullptr), parent, -1, 128, true);
    case ESNT_MESH:
        return Manager->addMeshSceneNode(nullptr, parent, -1, zero, zero, one, true);
    case ESNT_LIGHT:
        return Manager->addLightSceneNode(parent, zero, video::SColorf(1.0f, 1.0f, 1.0f, 1.0f),
                                          100.0f, -1);
    case ESNT_EMPTY:
        return Manager->addEmptySceneNode(parent, -1);
    case ESNT_DUMMY_TRANSFORMATION:
        return Manager->addDummyTransformationSceneNode(parent, -1);
    case ESNT_CAMERA:
        return Manager->addCameraSceneNode(parent, zero, core::vector3df(0, 0, 100), -1);
    case ESNT_BILLBOARD:
        return Manager->addBillboardSceneNode(parent, core::dimension2d<f32>(10.0f, 10.0f), zero,
                                              -1, white, white);
    case ESNT_ANIMATED_MESH:
        return Manager->addAnimatedMeshSceneNode(nullptr, parent, -1, zero, zero, one, true);
    case ESNT_PARTICLE_SYSTEM:
        return Manager->addParticleSystemSceneNode(true, parent, -1, zero, zero, one);
    case ESNT_CAMERA_MAYA:
        return Manager->addCameraSceneNodeMaya(parent, -1500.0f, 200.0f, 1500.0f, -1);
    case ESNT_CAMERA_FPS:
        return Manager->addCameraSceneNodeFPS(parent, 100.0f, 500.0f, -1, nullptr, 0, false, 0.0f);
    default:
        return nullptr;
    }
}

ISceneNode* CDefaultSceneNodeFactory::addSceneNode(const c8* typeName, ISceneNode* parent)
{
    ESCENE_NODE_TYPE type = ESNT_UNKNOWN;
    // Testing the name in the loop condition keeps a null from reaching the string comparison. A
    // null or unmatched name leaves ESNT_UNKNOWN, which has no case in the switch and so yields
    // null.
    for (u32 i = 0; typeName && i < SupportedSceneNodeTypes.size(); ++i) {
        if (SupportedSceneNodeTypes[i].TypeName == typeName) {
            type = SupportedSceneNodeTypes[i].Type;
            break;
        }
    }
    return addSceneNode(type, parent);
}

ESCENE_NODE_TYPE CDefaultSceneNodeFactory::getCreateableSceneNodeType(u32 idx) const
{
    // The index is a row number of the table, not a type code, and one past the end gives
    // ESNT_UNKNOWN.
    return idx < SupportedSceneNodeTypes.size() ? SupportedSceneNodeTypes[idx].Type : ESNT_UNKNOWN;
}

const c8* CDefaultSceneNodeFactory::getCreateableSceneNodeTypeName(u32 idx) const
{
    // Points into the string stored in the table, so the caller must not free it or use it after
    // the factory is gone.
    return idx < SupportedSceneNodeTypes.size() ? SupportedSceneNodeTypes[idx].TypeName.c_str()
                                                : nullptr;
}

const c8* CDefaultSceneNodeFactory::getCreateableSceneNodeTypeName(ESCENE_NODE_TYPE type) const
{
    // Searches row by row because the table's order need not follow the type codes; the first
    // match wins, and a type without a row gives null.
    for (u32 i = 0; i < SupportedSceneNodeTypes.size(); ++i)
        if (SupportedSceneNodeTypes[i].Type == type)
            return SupportedSceneNodeTypes[i].TypeName.c_str();
    return nullptr;
}

} // namespace scene
} // namespace viz
