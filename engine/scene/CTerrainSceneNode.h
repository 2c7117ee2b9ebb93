#pragma once

#include "engine/core/vizArray.h"
#include "engine/core/vizString.h"
#include "engine/scene/ISceneManager.h"
#include "engine/scene/ITerrainSceneNode.h"
#include "engine/scene/SMesh.h"

namespace viz
{
namespace io
{
class IFileSystem;
}

namespace scene
{

class CDynamicMeshBuffer;

/*! The terrain node. It keeps its own position, rotation and scale and bakes them into the
    vertices of its render buffer, which it draws with the identity world transform; patches
    out of the camera frustum's box are left out of the index set instead of culling the
    node. */
class CTerrainSceneNode : public ITerrainSceneNode
{
public:
    //! One patch of the grid with its four neighbours, null at the grid's edge.
    struct STerrainPatch
    {
        s32 LOD = -1;
        core::aabbox3df Box;
        core::vector3df Center;
        STerrainPatch* PrevRow = nullptr;
        STerrainPatch* NextRow = nullptr;
        STerrainPatch* NextColumn = nullptr;
        STerrainPatch* PrevColumn = nullptr;
    };

    /*! Detached and empty until a height map is loaded. A patch size other than 9, 17, 33,
        65 or 129 becomes 17 (with a warning); the LOD count is at least 1. */
    CTerrainSceneNode(io::IFileSystem* fs, s32 id, s32 maxLOD = 5,
                      E_TERRAIN_PATCH_SIZE patchSize = ETPS_17,
                      const core::vector3df& position = core::vector3df(0.0f, 0.0f, 0.0f),
                      const core::quaternion& rotation = core::quaternion(),
                      const core::vector3df& scale = core::vector3df(1.0f, 1.0f, 1.0f));
    ~CTerrainSceneNode() override;

    //! Writes the terrain's own position, rotation and scale in the base attributes.
    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options = nullptr) const override;
    //! Reloads only a changed height map; a missing one keeps the old terrain.
    void deserializeAttributes(io::IAttributes* in,
                               io::SAttributeReadWriteOptions* options = nullptr) override;
    void OnRegisterSceneNode() override;
    void render(void* renderData) override;
    const core::aabbox3df& getBoundingBox() const override { return TerrainBox; }
    const core::aabbox3df& getBoundingBox(s32 patchX, s32 patchZ) const override;
    video::SMaterial* getMaterial(u32 i) override;
    u32 getMaterialCount() const override { return Mesh.getMeshBufferCount(); }

    using ISceneNode::setPosition;
    core::vector3df& getScale() override { return TerrainScale; }
    void setScale(const core::vector3df& scale) override;
    core::quaternion& getRotation() override { return TerrainRotation; }
    void setRotation(const core::quaternion& rotation) override;
    core::vector3df& getPosition() override { return TerrainPosition; }
    void setPosition(const core::vector3df& newpos) override;
    ESCENE_NODE_TYPE getType() const override { return ESNT_TERRAIN; }
    //! A detached copy, one reference for the caller.
    ISceneNode* clone() override;

    u32 getIndexCount() const override { return IndicesToDraw; }
    IMesh* getMesh() override { return &Mesh; }
    IMeshBuffer* getRenderBuffer() override;
    void getMeshBufferForLOD(IDynamicMeshBuffer& mb, s32 LOD = 0) const override;
    s32 getIndicesForPatch(core::array<u32>& indices, s32 patchX, s32 patchZ, s32 LOD = 0) override;
    s32 getCurrentLODOfPatches(core::array<s32>& LODs) const override;
    void setLODOfPatch(s32 patchX, s32 patchZ, s32 LOD = 0) override;
    const core::vector3df& getTerrainCenter() const override { return TerrainCenter; }
    //! −999999.9 as well for a zero X or Z scale or a coordinate that is not a number.
    f32 getHeight(f32 x, f32 z) const override;
    void setCameraMovementDelta(f32 delta) override { CameraMoveDelta = delta; }
    void setCameraRotationDelta(f32 delta) override { CameraTurnDelta = delta; }
    void setDynamicSelectorUpdate(bool bVal) override { SelectorUpdate = bVal; }
    bool overrideLODDistance(s32 LOD, f64 newDistance) override;
    //! Does nothing before a height map is loaded.
    void scaleTexture(f32 scale = 1.0f, f32 scale2 = 0.0f) override;
    /*! A map under 2 pixels wide, or one whose vertex or index counts would pass 32 bits,
        is refused (logged) and the old terrain kept; one that cannot be decoded empties
        the mesh. */
    bool loadHeightMap(io::IReadFile* file,
                       video::SColor vertexColor = video::SColor(255, 255, 255, 255),
                       s32 smoothFactor = 0) override;
    /*! Samples of 8 bits (unsigned), 16 bits (unsigned little-endian, divided by 256 into
        the range of image heights) or 32 bits (little-endian floats, a sample that is not
        a finite number reading 0); other sample sizes are refused as too small maps are. */
    bool loadHeightMapRAW(io::IReadFile* file, s32 bitsPerPixel = 16,
                          video::SColor vertexColor = video::SColor(255, 255, 255, 255),
                          s32 smoothFactor = 0) override;
    s32 getPatchCount() const override { return PatchesPerSide; }

    //! Turns about point instead of the terrain's centre from the next transformation.
    virtual void setRotationPivot(const core::vector3df& pivot);
    /*! A copy under newParent (this node's parent when null) with newManager (this node's
        when null), its height map reloaded by name. The parent holds the copy; the caller
        gets one more reference. */
    virtual ITerrainSceneNode* clone(ISceneNode* newParent, ISceneManager* newManager);
    //! Registers the node and chooses each patch's LOD when the camera moved enough.
    virtual void preRenderLODCalculations();
    //! Rebuilds the index set for the current LODs.
    virtual void preRenderIndicesCalculations();

    s32 getLODCount() const { return LODCount; }
    s32 getGridSize() const { return GridSize; }
    const core::array<f64>& getLODDistances() const { return LODDistances; }

private:
    //! Checks the map's size and builds the terrain from its heights; false keeps all.
    template <class ReadHeights>
    bool buildTerrain(s32 gridSize, video::SColor vertexColor, s32 smoothFactor,
                      ReadHeights readHeights, bool realTime);
    //! Empties the mesh: nothing is drawn and heights read 0 until the next load.
    void clearMesh();
    void smoothTerrain(IDynamicMeshBuffer* mb, s32 smoothFactor);
    void calculateNormals(IDynamicMeshBuffer* mb);
    void applyTransformation();
    void calculateDistanceThresholds();
    void calculatePatchData();
    //! Vertex index of row offset z and column offset x in patch (pr, pc), snapped to the
    //! coarser neighbour on the borders.
    u32 getIndex(s32 pr, s32 pc, u32 z, u32 x) const;
    //! Calls write(index) six per quad for the patch walked at its LOD's step.
    template <class Write> void walkPatch(s32 pr, s32 pc, s32 LOD, Write write) const;
    template <class Index> void preRenderIndicesCalculationsDirect(Index* indices);
    //! The copy for clone: under parent when one is given, else with manager.
    CTerrainSceneNode* cloneUnder(ISceneNode* parent, ISceneManager* manager);

    s32 GridSize;
    core::vector3df TerrainPosition;
    core::quaternion TerrainRotation;
    core::vector3df RotationPivot;
    core::vector3df TerrainScale;
    core::vector3df TerrainCenter;
    s32 PatchSize;
    s32 PatchCells;
    s32 PatchesPerSide;
    s32 LODCount;
    core::aabbox3df TerrainBox;
    core::array<f64> LODDistances;
    STerrainPatch* Patches;
    SMesh Mesh;
    CDynamicMeshBuffer* RenderBuffer;
    u32 IndicesToDraw;
    bool SelectorUpdate;
    bool DistancesOverridden;
    bool PivotIsCenter;
    bool ForceLODUpdate;
    core::vector3df LastCameraPosition;
    core::vector3df LastCameraRotation;
    f32 LastCameraFOV;
    f32 CameraMoveDelta;
    f32 CameraTurnDelta;
    f32 CameraFOVDelta;
    f32 TextureScale1;
    f32 TextureScale2;
    core::stringc HeightmapName;
    io::IFileSystem* FileSystem;
};

} // namespace scene
} // namespace viz
