/*
 * Turns a mesh into one octree for its vertex layout and draws from it the triangles the camera
 * may see. createTree copies the usable buffers into chunks, with one material each, and builds
 * the tree. After that OnRegisterSceneNode queues the node by its materials, and render brings the
 * frustum into object space and lets drawTree cull and draw for the current pass. Chunks,
 * Materials and the tree's index data share one index, so they are filled and emptied together. At
 * most one of the three trees exists at a time, and VertexType tells which one render uses.
 */
#include "engine/scene/COctTreeSceneNode.h"

#include <cstdio>

#include "engine/io/IAttributes.h"
#include "engine/os.h"
#include "engine/scene/IAnimatedMesh.h"
#include "engine/scene/ICameraSceneNode.h"
#include "engine/scene/IMesh.h"
#include "engine/scene/IMeshBuffer.h"
#include "engine/scene/ISceneManager.h"
#include "engine/scene/meshNodeUtil.h"
#include "engine/video/IVideoDriver.h"

namespace viz
{
namespace scene
{

namespace
{

/*! The frustum carried by matrix: every plane through its transformed member point and
    transformed (not renormalised) normal, the camera position, and the box of the camera
    and the four far corners. */
SViewFrustum transformedFrustum(const SViewFrustum& frustum, const core::matrix4& matrix)
{
    SViewFrustum out = frustum;
    const core::vector3df origin = matrix.getTranslation();
    for (core::plane3df& plane : out.planes) {
        // The member point is the plane's point nearest the origin. For normal (1,0,0) and D -5 it
        // is (5,0,0); a matrix that moves by (2,0,0) takes it to (7,0,0), and D becomes -7.
        core::vector3df member = plane.Normal * -plane.D;
        matrix.transformVect(member);
        core::vector3df normal = plane.Normal;
        matrix.transformVect(normal);
        // transformVect also adds the translation, which a direction must not carry; taking the
        // origin off leaves only the linear part.
        normal -= origin;
        plane.Normal = normal;
        plane.D = -normal.dotProduct(member);
    }
    matrix.transformVect(out.cameraPosition);
    // The reset discards the box copied from the source frustum. It comes after the planes and the
    // camera position have been replaced, so that the new box is built from transformed values.
    out.boundingBox.reset(out.cameraPosition);
    out.boundingBox.addInternalPoint(out.getFarLeftUp());
    out.boundingBox.addInternalPoint(out.getFarRightUp());
    out.boundingBox.addInternalPoint(out.getFarLeftDown());
    out.boundingBox.addInternalPoint(out.getFarRightDown());
    return out;
}

} // namespace

// A VertexType of -1 means that no tree was ever built, and render returns at once on it. The box
// is a placeholder until createTree takes the mesh's own.
COctTreeSceneNode::COctTreeSceneNode(s32 id, s32 minimalPolysPerNode)
    : ISceneNode(id), Box(core::vector3df(-1, -1, -1), core::vector3df(1, 1, 1)),
      StdOctTree(nullptr), LightMapOctTree(nullptr), TangentsOctTree(nullptr), VertexType(-1),
      MinimalPolysPerNode(minimalPolysPerNode), PassCount(0)
{}

COctTreeSceneNode::~COctTreeSceneNode()
{
    deleteTree();
}

// Empties everything that buildTree appends to. Were Materials or a chunk list left filled, the
// next build would append behind old entries and the shared index would no longer match.
void COctTreeSceneNode::deleteTree()
{
    delete StdOctTree;
    StdOctTree = nullptr;
    StdMeshes.clear();
    delete LightMapOctTree;
    LightMapOctTree = nullptr;
    LightMapMeshes.clear();
    delete TangentsOctTree;
    TangentsOctTree = nullptr;
    TangentsMeshes.clear();
    Materials.clear();
}

u32 COctTreeSceneNode::getTreeNodeCount() const
{
    if (StdOctTree)
        return StdOctTree->getNodeCount();
    if (LightMapOctTree)
        return LightMapOctTree->getNodeCount();
    return TangentsOctTree ? TangentsOctTree->getNodeCount() : 0;
}

// Fills chunks and Materials from the buffers laid out as T, builds the tree over them and returns
// the number of indices kept. Both lists must be empty on entry, which createTree ensures through
// deleteTree.
template <class T>
u32 COctTreeSceneNode::buildTree(IMesh* mesh, OctTree<T>*& tree,
                                 core::array<typename OctTree<T>::SMeshChunk>& chunks)
{
    u32 indexCount = 0;
    for (u32 b = 0; b < mesh->getMeshBufferCount(); ++b) {
        const IMeshBuffer* buffer = mesh->getMeshBuffer(b);
        // Empty buffers are passed over without a warning and get no material, so a material's
        // index can be lower than its buffer's index in the mesh.
        if (!buffer || !buffer->getVertexCount() || !buffer->getIndexCount())
            continue;
        if (buffer->getVertexType() != video::vertexTypeOf<T>() ||
            buffer->getIndexType() != video::EIT_16BIT) {
            os::Printer::log("OctTree: left out a mesh buffer of another vertex layout or with "
                             "32-bit indices",
                             ELL_WARNING);
            continue;
        }
        // Material and chunk are appended as a pair after all the checks, which keeps chunk i and
        // Materials[i] together; drawTree relies on that.
        Materials.push_back(buffer->getMaterial());
        chunks.push_back(typename OctTree<T>::SMeshChunk());
        typename OctTree<T>::SMeshChunk& chunk = chunks.getLast();
        chunk.MaterialId = static_cast<s32>(Materials.size()) - 1;

        const u32 vertexCount = buffer->getVertexCount();
        const T* vertices = static_cast<const T*>(buffer->getVertices());
        chunk.Vertices.reallocate(vertexCount);
        for (u32 v = 0; v < vertexCount; ++v)
            chunk.Vertices.push_back(vertices[v]);

        // Whole triangles only, each naming vertices of the buffer.
        const u16* indices = buffer->getIndices();
        const u32 count = buffer->getIndexCount();
        chunk.Indices.reallocate(count);
        // Stops before an incomplete triangle: with 8 indices, i takes 0 and 3, and the last two
        // indices are dropped.
        for (u32 i = 0; i + 2 < count; i += 3)
            if (indices[i] < vertexCount && indices[i + 1] < vertexCount &&
                indices[i + 2] < vertexCount) {
                chunk.Indices.push_back(indices[i]);
                chunk.Indices.push_back(indices[i + 1]);
                chunk.Indices.push_back(indices[i + 2]);
            }
        indexCount += chunk.Indices.size();
    }
    tree = new OctTree<T>(chunks, MinimalPolysPerNode);
    return indexCount;
}

bool COctTreeSceneNode::createTree(IMesh* mesh)
{
    if (!mesh)
        return false;
    // The name is kept so that serializeAttributes can write it and deserializeAttributes can tell
    // whether another mesh is asked for.
    MeshName = cachedMeshName(SceneManager, mesh);
    deleteTree();
    const u32 start = os::Timer::getRealTime();
    Box = mesh->getBoundingBox();

    u32 indexCount = 0;
    // The first buffer alone decides the layout. Without one, no tree is built and VertexType
    // keeps its former value; drawing then stops at the null tree, and the call still returns
    // true.
    if (mesh->getMeshBufferCount() && mesh->getMeshBuffer(0)) {
        VertexType = mesh->getMeshBuffer(0)->getVertexType();
        switch (VertexType) {
        case video::EVT_STANDARD:
            indexCount = buildTree(mesh, StdOctTree, StdMeshes);
            break;
        case video::EVT_2TCOORDS:
            indexCount = buildTree(mesh, LightMapOctTree, LightMapMeshes);
            break;
        case video::EVT_TANGENTS:
            indexCount = buildTree(mesh, TangentsOctTree, TangentsMeshes);
            break;
        default:
            break;
        }
    }

    c8 line[160];
    std::snprintf(line, sizeof(line),
                  "Needed %ums to create OctTree SceneNode.(%u nodes, %u polys)",
                  os::Timer::getRealTime() - start, getTreeNodeCount(), indexCount / 3);
    os::Printer::log(line, ELL_INFORMATION);
    return true;
}

void COctTreeSceneNode::OnRegisterSceneNode()
{
    if (!IsVisible)
        return;
    // Counts render calls since the last registration, so that debug data is drawn in the first of
    // them only.
    PassCount = 0;
    if (SceneManager && Materials.size())
        registerByMaterials(SceneManager, this, Materials.size(),
                            [this](u32 i) { return &Materials[i]; });
    ISceneNode::OnRegisterSceneNode();
}

template <class T>
void COctTreeSceneNode::drawTree(OctTree<T>* tree,
                                 const core::array<typename OctTree<T>::SMeshChunk>& chunks,
                                 video::IVideoDriver* driver, const SViewFrustum& frustum,
                                 bool transparentPass)
{
    if (!tree)
        return;
    // Collects the visible indices for this frustum, so it must run before the index data is read.
    // It runs again in each pass, since both passes call drawTree.
    tree->calculatePolys(frustum);
    const typename OctTree<T>::SIndexData* data = tree->getIndexData();
    for (u32 i = 0; i < chunks.size(); ++i) {
        // The kind of material is tested at draw time, so a change made through getMaterial counts
        // from the next draw. A chunk with no visible triangle costs no material switch.
        if (!data[i].CurrentSize || isTransparentMaterial(driver, Materials[i]) != transparentPass)
            continue;
        driver->setMaterial(Materials[i]);
        // The chunk's whole vertex array is passed and only the index list is culled: 36 visible
        // indices make 12 triangles.
        driver->drawVertexPrimitiveList(chunks[i].Vertices.const_pointer(), data[i].Indices, 0,
                                        chunks[i].Vertices.size(), data[i].CurrentSize / 3,
                                        video::vertexTypeOf<T>(), EPT_TRIANGLES, video::EIT_16BIT,
                                        nullptr);
    }
}

void COctTreeSceneNode::render(void*)
{
    if (VertexType == -1 || !SceneManager)
        return;
    video::IVideoDriver* driver = SceneManager->getVideoDriver();
    ICameraSceneNode* camera = SceneManager->getActiveCamera();
    if (!driver || !camera)
        return;

    const bool transparentPass = SceneManager->getSceneNodeRenderPass() == ESNRP_TRANSPARENT;
    ++PassCount;
    driver->setTransform(video::ETS_WORLD, AbsoluteTransformation);

    SViewFrustum frustum = *camera->getViewFrustum();
    // The tree holds object-space vertices, so the frustum is moved to them by the inverse world
    // matrix instead of moving each vertex. An identity transformation needs no such work, and a
    // matrix without an inverse leaves the frustum as the camera gave it.
    if (!AbsoluteTransformation.getDefinitelyIdentityMatrix()) {
        core::matrix4 inverse(core::matrix4::EM4CONST_NOTHING);
        if (AbsoluteTransformation.getInverse(inverse))
            frustum = transformedFrustum(frustum, inverse);
    }

    switch (VertexType) {
    case video::EVT_STANDARD:
        drawTree(StdOctTree, StdMeshes, driver, frustum, transparentPass);
        break;
    case video::EVT_2TCOORDS:
        drawTree(LightMapOctTree, LightMapMeshes, driver, frustum, transparentPass);
        break;
    case video::EVT_TANGENTS:
        drawTree(TangentsOctTree, TangentsMeshes, driver, frustum, transparentPass);
        break;
    default:
        break;
    }

    // Drawn under the world transform set above, as these boxes are in object space.
    if (DebugDataVisible && Materials.size() && PassCount == 1) {
        video::SMaterial debug;
        debug.setFlag(video::EMF_LIGHTING, false);
        driver->setMaterial(debug);
        if (DebugDataVisible & EDS_BBOX_BUFFERS) {
            core::array<const core::aabbox3df*> boxes;
            // The transformed frustum's box picks the tree nodes whose boxes are shown.
            if (StdOctTree)
                StdOctTree->getBoundingBoxes(frustum.boundingBox, boxes);
            else if (LightMapOctTree)
                LightMapOctTree->getBoundingBoxes(frustum.boundingBox, boxes);
            else if (TangentsOctTree)
                TangentsOctTree->getBoundingBoxes(frustum.boundingBox, boxes);
            for (u32 i = 0; i < boxes.size(); ++i)
                driver->draw3DBox(*boxes[i], video::SColor(0xFFFFFFFF));
        }
        if (DebugDataVisible & EDS_BBOX)
            driver->draw3DBox(Box, video::SColor(0, 0, 0, 255));
    }
}

video::SMaterial* COctTreeSceneNode::getMaterial(u32 index)
{
    // Points into Materials, so the pointer must not be kept across createTree or deleteTree.
    return index < Materials.size() ? &Materials[index] : nullptr;
}

void COctTreeSceneNode::serializeAttributes(io::IAttributes* out,
                                            io::SAttributeReadWriteOptions* options) const
{
    if (!out)
        return;
    ISceneNode::serializeAttributes(out, options);
    out->addInt("MinimalPolysPerNode", MinimalPolysPerNode);
    out->addString("Mesh", MeshName.c_str());
}

void COctTreeSceneNode::deserializeAttributes(io::IAttributes* in,
                                              io::SAttributeReadWriteOptions* options)
{
    if (!in)
        return;
    // The new threshold is stored before createTree runs, because buildTree reads the member; the
    // old value is kept only for the comparison below.
    const s32 oldMinimal = MinimalPolysPerNode;
    MinimalPolysPerNode = in->getAttributeAsInt("MinimalPolysPerNode");
    core::stringc name = in->getAttributeAsString("Mesh");
    // A missing name means the present mesh, so a changed threshold alone can still rebuild the
    // tree.
    if (name.size() == 0)
        name = MeshName;

    IAnimatedMesh* animated = SceneManager ? SceneManager->getMesh(name.c_str()) : nullptr;
    IMesh* mesh = animated ? animated->getMesh(0, 255, -1, -1) : nullptr;
    // If the mesh can't be found, the present tree stays as it is.
    if (mesh && (name != MeshName || MinimalPolysPerNode != oldMinimal))
        createTree(mesh);
    ISceneNode::deserializeAttributes(in, options);
}

} // namespace scene
} // namespace viz
