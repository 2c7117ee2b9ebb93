/*
 * Turns a square height map into terrain that is drawn patch by patch at changing levels of
 * detail. Two copies of the vertices exist: the buffer in Mesh keeps the grid in its own units,
 * and RenderBuffer holds the same vertices scaled, moved and rotated for drawing. A load fills
 * both, then derives distance thresholds, patch boxes and neighbour links from them; a change of
 * transform rebuilds the second copy from the first. When the scene registers the node, patch LODs
 * are chosen from the camera first, then written out as indices, which render draws afterwards.
 * Patch LODs are shared state: border indices depend on the neighbours' values too.
 */
#include "engine/scene/CTerrainSceneNode.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/io/IAttributes.h"
#include "engine/io/IFileSystem.h"
#include "engine/io/IReadFile.h"
#include "engine/os.h"
#include "engine/scene/CDynamicMeshBuffer.h"
#include "engine/scene/CTerrainTriangleSelector.h"
#include "engine/scene/ICameraSceneNode.h"
#include "engine/scene/cameraUtil.h"
#include "engine/video/IImage.h"
#include "engine/video/IVideoDriver.h"

namespace viz
{
namespace scene
{

namespace
{

// What getHeight returns for a point off the grid. A node with no mesh answers 0 instead.
const f32 OutsideHeight = -999999.9f;

//! v turned by the unit quaternion q (x, y, z, w), or by its inverse.
core::vector3df rotatedBy(const core::quaternion& q, const core::vector3df& v, bool inverse)
{
    const f32 x = q.X, y = q.Y, z = q.Z, w = q.W;
    // The usual matrix of a unit quaternion; another length would scale the vector as well. For q
    // = (0, 0.7071, 0, 0.7071), a quarter turn about Y, (1, 0, 0) becomes (0, 0, -1).
    const f32 m[3][3] = {{1 - 2 * y * y - 2 * z * z, 2 * x * y - 2 * z * w, 2 * x * z + 2 * y * w},
                         {2 * x * y + 2 * z * w, 1 - 2 * x * x - 2 * z * z, 2 * y * z - 2 * x * w},
                         {2 * x * z - 2 * y * w, 2 * y * z + 2 * x * w, 1 - 2 * x * x - 2 * y * y}};
    const f32 in[3] = {v.X, v.Y, v.Z};
    f32 out[3];
    // A rotation matrix's inverse is its transpose, so the inverse case only swaps rows and
    // columns. In the quarter turn above it takes (1, 0, 0) to (0, 0, 1).
    for (u32 r = 0; r < 3; ++r)
        out[r] = inverse ? m[0][r] * in[0] + m[1][r] * in[1] + m[2][r] * in[2]
                         : m[r][0] * in[0] + m[r][1] * in[1] + m[r][2] * in[2];
    return core::vector3df(out[0], out[1], out[2]);
}

// The cast holds only for buffers made with EVT_2TCOORDS, as both buffers of this node are.
video::S3DVertex2TCoords* verticesOf(IDynamicMeshBuffer* mb)
{
    return static_cast<video::S3DVertex2TCoords*>(mb->getVertexBuffer()->getData());
}

const video::S3DVertex2TCoords* verticesOf(const IDynamicMeshBuffer* mb)
{
    return static_cast<const video::S3DVertex2TCoords*>(mb->getVertexBuffer()->getData());
}

bool isPatchSize(s32 size)
{
    return size == ETPS_9 || size == ETPS_17 || size == ETPS_33 || size == ETPS_65 ||
           size == ETPS_129;
}

//! The most LODs a patch of the size can step through.
s32 lodLimitOf(s32 patchSize)
{
    // LOD n steps over 2^n cells, and the coarsest one allowed still splits a patch in two along
    // each side. Size 17 has 16 cells, so steps 1, 2, 4 and 8 give four LODs.
    switch (patchSize) {
    case ETPS_9:
        return 3;
    case ETPS_17:
        return 4;
    case ETPS_33:
        return 5;
    case ETPS_65:
        return 6;
    case ETPS_129:
        return 7;
    default:
        return 0x7FFFFFFF;
    }
}

} // namespace

// Builds no terrain: with PatchesPerSide at 0, loops over the patches do nothing until a load
// succeeds. The far-off LastCamera values make an ordinary camera count as moved the first time
// LODs are calculated.
CTerrainSceneNode::CTerrainSceneNode(io::IFileSystem* fs, s32 id, s32 maxLOD,
                                     E_TERRAIN_PATCH_SIZE patchSize,
                                     const core::vector3df& position,
                                     const core::quaternion& rotation, const core::vector3df& scale)
    : ITerrainSceneNode(id, position, rotation, scale), GridSize(0), TerrainPosition(position),
      TerrainRotation(rotation), RotationPivot(0, 0, 0), TerrainScale(scale),
      TerrainCenter(0, 0, 0), PatchSize(patchSize), PatchCells(0), PatchesPerSide(0),
      LODCount(maxLOD > 0 ? maxLOD : 1),
      TerrainBox(core::vector3df(99999.9f), core::vector3df(-99999.9f)), Patches(nullptr),
      RenderBuffer(new CDynamicMeshBuffer(video::EVT_2TCOORDS, video::EIT_16BIT)), IndicesToDraw(0),
      SelectorUpdate(false), DistancesOverridden(false), PivotIsCenter(true), ForceLODUpdate(false),
      LastCameraPosition(-99999.9f), LastCameraRotation(-99999.9f), LastCameraFOV(0.0f),
      CameraMoveDelta(10.0f), CameraTurnDelta(1.0f), CameraFOVDelta(0.1f), TextureScale1(1.0f),
      TextureScale2(1.0f), FileSystem(fs)
{
    // Each accepted size is a power of two plus one, so the cell count can be divided evenly by
    // the step of any permitted LOD.
    if (!isPatchSize(PatchSize)) {
        os::Printer::log("Terrain patch sizes are 9, 17, 33, 65 or 129; using 17", ELL_WARNING);
        PatchSize = ETPS_17;
    }
    // Neighbouring patches share their border vertices, so 17 vertices a side span 16 cells.
    PatchCells = PatchSize - 1;
    // Paired with the drop in the destructor, because loading by name and cloning use the file
    // system long after construction.
    if (FileSystem)
        FileSystem->grab();
    // Culling is done per patch in preRenderLODCalculations, not for the node as a whole.
    setAutomaticCulling(EAC_OFF);
}

CTerrainSceneNode::~CTerrainSceneNode()
{
    delete[] Patches;
    if (FileSystem)
        FileSystem->drop();
    RenderBuffer->drop();
}

// Leaves the buffer count at 0, which render, getHeight and applyTransformation take as "no
// terrain". GridSize, Patches and RenderBuffer keep their contents, so test the buffer count and
// not those.
void CTerrainSceneNode::clearMesh()
{
    for (u32 i = 0; i < Mesh.MeshBuffers.size(); ++i)
        Mesh.MeshBuffers[i]->drop();
    Mesh.MeshBuffers.set_used(0);
}

IMeshBuffer* CTerrainSceneNode::getRenderBuffer()
{
    return RenderBuffer;
}

// Loading --------------------------------------------------------------------

template <class ReadHeights>
bool CTerrainSceneNode::buildTerrain(s32 gridSize, video::SColor vertexColor, s32 smoothFactor,
                                     ReadHeights readHeights, bool realTime)
{
    // Every count below stays within 32 bits, the vertex storage's bytes included.
    const u64 side = gridSize > 0 ? static_cast<u64>(gridSize) : 0;
    const u64 n = side * side;
    // Integer division: only whole patches are counted. A grid of 300 with 16-cell patches has 299
    // / 16 = 18 patches a side, so the last 11 cells belong to no patch and get no indices,
    // although getHeight still covers them.
    const u64 patches = side > 1 ? (side - 1) / static_cast<u64>(PatchCells) : 0;
    const u64 indices = patches * patches * static_cast<u64>(PatchCells * PatchCells) * 6;
    // A side below 2 has no cell and would make the texture step below divide by zero. Refusing
    // here, before anything is touched, keeps a terrain that is already loaded.
    if (side < 2 || n * sizeof(video::S3DVertex2TCoords) > 0xFFFFFFFFull ||
        indices > 0xFFFFFFFFull) {
        os::Printer::log("Height map refused: its size is out of range", ELL_ERROR);
        return false;
    }
    const u32 start = realTime ? os::Timer::getRealTime() : os::Timer::getTime();
    const u32 count = static_cast<u32>(n);
    // A 255 by 255 grid has 65025 vertices and fits 16-bit indices; 256 by 256 has 65536 and needs
    // 32-bit ones.
    const video::E_INDEX_TYPE indexType = count > 65534 ? video::EIT_32BIT : video::EIT_16BIT;

    CDynamicMeshBuffer* mb = new CDynamicMeshBuffer(video::EVT_2TCOORDS, indexType);
    mb->getVertexBuffer()->set_used(count);
    video::S3DVertex2TCoords* grid = verticesOf(mb);
    const f32 t = 1.0f / static_cast<f32>(gridSize - 1);
    for (s32 r = 0, i = 0; r < gridSize; ++r) {
        for (s32 c = 0; c < gridSize; ++c, ++i) {
            video::S3DVertex2TCoords& v = grid[i];
            v.Pos.set(static_cast<f32>(r), 0.0f, static_cast<f32>(c));
            v.Normal.set(0.0f, 1.0f, 0.0f);
            v.Color = vertexColor;
            // Rows run along X and columns along Z. U falls from 1 to 0 over the rows while V
            // rises from 0 to 1 over the columns: in a grid of 5, t is 0.25 and row 1, column 2
            // gets (0.75, 0.5).
            v.TCoords.set(1.0f - static_cast<f32>(r) * t, static_cast<f32>(c) * t);
            v.TCoords2 = v.TCoords;
        }
    }
    // The reader has to fill only Pos.Y, since the rest of each vertex is set by now. If it fails,
    // the new buffer goes and so does the previous terrain.
    if (!readHeights(grid)) {
        mb->drop();
        clearMesh();
        return false;
    }

    clearMesh();
    // Must be set before smoothTerrain and calculateNormals, which take the grid's side from it.
    GridSize = gridSize;
    // A larger LOD would step past the patch in walkPatch. The cap has to come before
    // calculateDistanceThresholds, which makes one threshold per LOD.
    if (LODCount > lodLimitOf(PatchSize))
        LODCount = lodLimitOf(PatchSize);
    RenderBuffer->getIndexBuffer()->setType(indexType);

    // Smoothing comes before the normals, so that they follow the final heights.
    smoothTerrain(mb, smoothFactor);
    calculateNormals(mb);
    Mesh.addMeshBuffer(mb);
    // Gives up the creation reference, leaving the buffer to Mesh.
    mb->drop();

    IVertexBuffer* out = RenderBuffer->getVertexBuffer();
    out->set_used(count);
    video::S3DVertex2TCoords* vertices = verticesOf(RenderBuffer);
    for (u32 i = 0; i < count; ++i) {
        vertices[i] = grid[i];
        // Rotation is left out on purpose at this point: calculatePatchData below then finds the
        // centre of the unrotated terrain, which becomes the pivot that setRotation turns it
        // about.
        vertices[i].Pos = grid[i].Pos * TerrainScale + TerrainPosition;
    }

    calculateDistanceThresholds();
    PatchesPerSide = static_cast<s32>(patches);
    // The patches link to each other by pointer, so a new array needs calculatePatchData to set
    // the links again before they are used.
    delete[] Patches;
    Patches = new STerrainPatch[PatchesPerSide * PatchesPerSide];
    calculatePatchData();

    RotationPivot = TerrainCenter;
    setRotation(TerrainRotation);

    // Room for each patch at LOD 0, the largest case, so the per-frame writing never has to grow
    // it. A 257 grid with 16-cell patches has 16 * 16 patches of 1536 indices, 393216 in all.
    RenderBuffer->getIndexBuffer()->set_used(static_cast<u32>(indices));
    RenderBuffer->setDirty(EBT_VERTEX_AND_INDEX);
    IndicesToDraw = 0;

    const u32 end = realTime ? os::Timer::getRealTime() : os::Timer::getTime();
    c8 line[128];
    std::snprintf(line, sizeof(line), "Generated terrain data (%dx%d) in %.4f seconds", GridSize,
                  GridSize, static_cast<f64>(end - start) / 1000.0);
    os::Printer::log(line, ELL_INFORMATION);
    return true;
}

bool CTerrainSceneNode::loadHeightMap(io::IReadFile* file, video::SColor vertexColor,
                                      s32 smoothFactor)
{
    if (!file)
        return false;
    // Decoding the image needs the scene manager's video driver, so the node must belong to a
    // scene before this is called.
    video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
    video::IImage* image = driver ? driver->createImageFromFile(file) : nullptr;
    if (!image) {
        // An image that cannot be decoded also removes the terrain loaded before, while a null
        // file leaves it alone.
        clearMesh();
        os::Printer::log("Unable to load heightmap.", ELL_INFORMATION);
        return false;
    }
    const s32 width = image->getDimension().Width;
    const bool built = buildTerrain(
        width, vertexColor, smoothFactor,
        [image, width](video::S3DVertex2TCoords* grid) {
            // The image is mirrored along X: row r reads column width − 1 − r.
            for (s32 r = 0, i = 0; r < width; ++r)
                for (s32 c = 0; c < width; ++c, ++i)
                    grid[i].Pos.Y =
                        image->getPixel(static_cast<u32>(width - 1 - r), static_cast<u32>(c))
                            .getLuminance();
            return true;
        },
        true);
    image->drop();
    // Remembered only after success, since serializing writes this name and cloning opens the file
    // again by it.
    if (built)
        HeightmapName = file->getFileName() ? file->getFileName() : "";
    return built;
}

bool CTerrainSceneNode::loadHeightMapRAW(io::IReadFile* file, s32 bitsPerPixel,
                                         video::SColor vertexColor, s32 smoothFactor)
{
    if (!file)
        return false;
    if (bitsPerPixel != 8 && bitsPerPixel != 16 && bitsPerPixel != 32) {
        os::Printer::log("Height map refused: RAW samples are 8, 16 or 32 bits", ELL_ERROR);
        return false;
    }
    const u32 bytes = static_cast<u32>(bitsPerPixel / 8);
    const s32 size = file->getSize();
    const u32 samples = size > 0 ? static_cast<u32>(size) / bytes : 0;
    // The side is the square root rounded down, and samples left over are not read. An 8-bit file
    // of 70000 bytes gives 264, using 69696 of them.
    const s32 gridSize = static_cast<s32>(std::sqrt(static_cast<f32>(samples)));
    // A float cannot hold all counts above 2^24 exactly, so the root may come out one too large.
    // 24999999 samples round to 25000000 and give 5000, whose grid needs one sample more than
    // there is.
    if (gridSize > 0 && static_cast<u64>(gridSize) * static_cast<u64>(gridSize) > samples) {
        os::Printer::log("Height map refused: RAW samples are fewer than its grid", ELL_ERROR);
        return false;
    }
    return buildTerrain(
        gridSize, vertexColor, smoothFactor,
        [file, bytes, gridSize](video::S3DVertex2TCoords* grid) {
            const u32 count = static_cast<u32>(gridSize) * static_cast<u32>(gridSize);
            core::array<u8> data;
            // The product fits 32 bits: buildTerrain has already refused grids whose vertices,
            // larger than any sample, would take more bytes than that.
            data.set_used(count * bytes);
            if (file->read(data.pointer(), data.size()) != static_cast<s32>(data.size())) {
                os::Printer::log("Error reading heightmap RAW file.", ELL_INFORMATION);
                return false;
            }
            const u8* p = data.const_pointer();
            for (u32 i = 0; i < count; ++i, p += bytes) {
                f32 height = 0.0f;
                if (bytes == 1) {
                    height = p[0];
                } else if (bytes == 2) {
                    // Little-endian, scaled to the range of 8-bit samples but with finer steps:
                    // bytes 0x80, 0x40 make 0x4080 = 16512, a height of 64.5.
                    height = static_cast<f32>(p[0] | (p[1] << 8)) / 256.0f;
                } else {
                    const u32 word = static_cast<u32>(p[0]) | (static_cast<u32>(p[1]) << 8) |
                                     (static_cast<u32>(p[2]) << 16) |
                                     (static_cast<u32>(p[3]) << 24);
                    // The four little-endian bytes are the bits of a float. Copying them avoids a
                    // misaligned read and a cast between unrelated pointer types.
                    std::memcpy(&height, &word, sizeof(height));
                    // One NaN or infinity would spread through smoothing, normals and patch boxes,
                    // so such a sample becomes flat ground at 0.
                    if (!std::isfinite(height))
                        height = 0.0f;
                }
                grid[i].Pos.Y = height;
            }
            return true;
        },
        false);
}

// Replaces each inner height by the mean of its four neighbours, ignoring its own: neighbours 0,
// 0, 4 and 4 give 2. It works in place, so the left and previous-row neighbours already hold this
// pass's values, and changing the loop order changes the result. Border vertices stay as loaded. A
// factor of 0 or less does nothing.
void CTerrainSceneNode::smoothTerrain(IDynamicMeshBuffer* mb, s32 smoothFactor)
{
    video::S3DVertex2TCoords* v = verticesOf(mb);
    const s32 n = GridSize;
    for (s32 pass = 0; pass < smoothFactor; ++pass)
        for (s32 r = 1; r < n - 1; ++r)
            for (s32 c = 1; c < n - 1; ++c)
                v[r * n + c].Pos.Y = 0.25f * (v[r * n + c - 1].Pos.Y + v[r * n + c + 1].Pos.Y +
                                              v[(r - 1) * n + c].Pos.Y + v[(r + 1) * n + c].Pos.Y);
}

// Sums the unit normals of two faces from each cell that touches the vertex: two at a corner of
// the grid, four along an edge, eight inside. The faces count equally, whatever their area.
void CTerrainSceneNode::calculateNormals(IDynamicMeshBuffer* mb)
{
    video::S3DVertex2TCoords* v = verticesOf(mb);
    const s32 n = GridSize;
    const auto at = [v, n](s32 r, s32 c) -> const core::vector3df& { return v[r * n + c].Pos; };
    const auto face = [](const core::vector3df& a, const core::vector3df& b,
                         const core::vector3df& c) {
        core::vector3df normal = (b - a).crossProduct(c - a);
        // Points the normal upwards whichever way the three points wind. Cells are one unit wide
        // in X and Z, so Y is never zero before normalizing and the sum cannot cancel out.
        if (normal.Y < 0.0f)
            normal = -normal;
        return normal.normalize();
    };
    for (s32 r = 0; r < n; ++r) {
        for (s32 c = 0; c < n; ++c) {
            core::vector3df sum(0, 0, 0);
            bool touched = false;
            if (r > 0 && c > 0) {
                sum += face(at(r - 1, c - 1), at(r - 1, c), at(r, c));
                sum += face(at(r - 1, c - 1), at(r, c - 1), at(r, c));
                touched = true;
            }
            if (r > 0 && c < n - 1) {
                sum += face(at(r - 1, c), at(r - 1, c + 1), at(r, c + 1));
                sum += face(at(r - 1, c), at(r, c + 1), at(r, c));
                touched = true;
            }
            if (r < n - 1 && c < n - 1) {
                sum += face(at(r, c + 1), at(r, c), at(r + 1, c + 1));
                sum += face(at(r, c + 1), at(r + 1, c + 1), at(r + 1, c));
                touched = true;
            }
            if (r < n - 1 && c > 0) {
                sum += face(at(r, c - 1), at(r, c), at(r + 1, c));
                sum += face(at(r, c - 1), at(r + 1, c), at(r + 1, c - 1));
                touched = true;
            }
            v[r * n + c].Normal = touched ? sum.normalize() : core::vector3df(0, 1, 0);
        }
    }
}

// Transformation -------------------------------------------------------------

void CTerrainSceneNode::setPosition(const core::vector3df& newpos)
{
    // Without a mesh the value is only stored, and the next load applies it. The same goes for
    // rotation and scale.
    TerrainPosition = newpos;
    applyTransformation();
    // applyTransformation resets each patch to LOD 0. Without this flag a camera at rest would
    // skip the LOD calculation, and the whole terrain would stay at full detail with nothing
    // culled.
    ForceLODUpdate = true;
}

void CTerrainSceneNode::setRotation(const core::quaternion& rotation)
{
    TerrainRotation = rotation;
    applyTransformation();
    ForceLODUpdate = true;
}

void CTerrainSceneNode::setScale(const core::vector3df& scale)
{
    TerrainScale = scale;
    applyTransformation();
    ForceLODUpdate = true;
}

// Moves no vertex by itself; the pivot counts from the next transform on. Clearing PivotIsCenter
// stops calculatePatchData from putting the pivot back at the centre.
void CTerrainSceneNode::setRotationPivot(const core::vector3df& pivot)
{
    RotationPivot = pivot;
    PivotIsCenter = false;
}

// Starts from the untouched grid each time, so rounding errors do not add up over many moves.
void CTerrainSceneNode::applyTransformation()
{
    if (!Mesh.getMeshBufferCount())
        return;
    const IDynamicMeshBuffer* grid = static_cast<const IDynamicMeshBuffer*>(Mesh.getMeshBuffer(0));
    const video::S3DVertex2TCoords* in = verticesOf(grid);
    video::S3DVertex2TCoords* out = verticesOf(RenderBuffer);
    const u32 count = grid->getVertexCount();
    for (u32 i = 0; i < count; ++i) {
        // Scale and position come before rotation, so the pivot is a point in the scaled and moved
        // space. Grid point (2, 0, 0) with scale 10 and position (5, 0, 0) lands at (25, 0, 0); a
        // quarter turn about Y around (20, 0, 0) then takes it to (20, 0, -5).
        const core::vector3df p = in[i].Pos * TerrainScale + TerrainPosition;
        out[i].Pos = rotatedBy(TerrainRotation, p - RotationPivot, false) + RotationPivot;
    }
    // The thresholds depend on the scale and the patch boxes on the vertices just written, so both
    // are redone after the loop.
    calculateDistanceThresholds();
    calculatePatchData();
    RenderBuffer->setDirty(EBT_VERTEX);
}

void CTerrainSceneNode::calculateDistanceThresholds()
{
    // Distances set by overrideLODDistance survive later changes of scale.
    if (DistancesOverridden)
        return;
    LODDistances.set_used(0);
    LODDistances.reallocate(static_cast<u32>(LODCount));
    const f64 size =
        static_cast<f64>(static_cast<f32>(PatchSize * PatchSize) * TerrainScale.X * TerrainScale.Z);
    for (s32 i = 0; i < LODCount; ++i) {
        // Thresholds are squared distances, and k runs 1, 2, 4, 5, 7. For patch size 17 and scale
        // 1 the base is 289, giving 289, 1156, 4624 and 7225: distances of 17, 34, 68 and 85.
        const f64 k = static_cast<f64>(i + 1 + i / 2);
        LODDistances.push_back(size * k * k);
    }
}

// Reads the vertices of RenderBuffer, so it must run after they are written.
void CTerrainSceneNode::calculatePatchData()
{
    // Starts inside out, so that the first box added sets both edges. The patch boxes below do the
    // same with points.
    TerrainBox.reset(core::vector3df(999999.9f));
    TerrainBox.MaxEdge.set(-999999.9f, -999999.9f, -999999.9f);
    const video::S3DVertex2TCoords* vertices = verticesOf(RenderBuffer);
    for (s32 pr = 0; pr < PatchesPerSide; ++pr) {
        for (s32 pc = 0; pc < PatchesPerSide; ++pc) {
            STerrainPatch& patch = Patches[pr * PatchesPerSide + pc];
            patch.LOD = 0;
            patch.Box.reset(core::vector3df(999999.9f));
            patch.Box.MaxEdge.set(-999999.9f, -999999.9f, -999999.9f);
            // The upper bounds are inclusive because the last row and column are shared with the
            // next patch.
            for (s32 r = pr * PatchCells; r <= (pr + 1) * PatchCells; ++r)
                for (s32 c = pc * PatchCells; c <= (pc + 1) * PatchCells; ++c)
                    patch.Box.addInternalPoint(vertices[r * GridSize + c].Pos);
            TerrainBox.addInternalBox(patch.Box);
            patch.Center = patch.Box.getCenter();
            // A null link marks the terrain's edge, where getIndex has no neighbour to match.
            patch.PrevRow = pr > 0 ? &Patches[(pr - 1) * PatchesPerSide + pc] : nullptr;
            patch.NextRow =
                pr < PatchesPerSide - 1 ? &Patches[(pr + 1) * PatchesPerSide + pc] : nullptr;
            patch.PrevColumn = pc > 0 ? &Patches[pr * PatchesPerSide + pc - 1] : nullptr;
            patch.NextColumn =
                pc < PatchesPerSide - 1 ? &Patches[pr * PatchesPerSide + pc + 1] : nullptr;
        }
    }
    TerrainCenter = TerrainBox.getCenter();
    if (PivotIsCenter)
        RotationPivot = TerrainCenter;
}

// Level of detail ------------------------------------------------------------

void CTerrainSceneNode::OnRegisterSceneNode()
{
    if (!IsVisible || !SceneManager || !SceneManager->getActiveCamera())
        return;
    // The order matters: the indices are written from the LODs chosen just before.
    preRenderLODCalculations();
    preRenderIndicesCalculations();
    ISceneNode::OnRegisterSceneNode();
    // Cleared only after a full pass, so a change made while the node is hidden or has no camera
    // still forces an update later.
    ForceLODUpdate = false;
}

void CTerrainSceneNode::preRenderLODCalculations()
{
    if (!Mesh.getMeshBufferCount())
        return;
    // Comes before the camera test because the node must be registered even when its LODs stay as
    // they are. The pointer value 1 is just a non-null mark that tells render to draw; it is never
    // dereferenced.
    SceneManager->registerNodeForRendering(this, &Mesh.getMeshBuffer(0)->getMaterial(),
                                           reinterpret_cast<void*>(1), ESNRP_AUTOMATIC, nullptr,
                                           0x7FFFFFFF);

    ICameraSceneNode* camera = SceneManager->getActiveCamera();
    const core::vector3df position = camera->getAbsolutePosition();
    const core::vector3df angles = pitchYawOf(camera->getTarget() - position);
    const f32 fov = camera->getFOV();
    // Compares with the camera of the last recalculation, not of the last frame, so slow movement
    // adds up. At 4 units a frame and a delta of 10, the third frame (12 units) triggers the
    // update.
    if (!ForceLODUpdate && std::fabs(angles.X - LastCameraRotation.X) < CameraTurnDelta &&
        std::fabs(angles.Y - LastCameraRotation.Y) < CameraTurnDelta &&
        std::fabs(position.X - LastCameraPosition.X) < CameraMoveDelta &&
        std::fabs(position.Y - LastCameraPosition.Y) < CameraMoveDelta &&
        std::fabs(position.Z - LastCameraPosition.Z) < CameraMoveDelta &&
        std::fabs(fov - LastCameraFOV) < CameraFOVDelta)
        return;

    LastCameraPosition = position;
    LastCameraRotation = angles;
    LastCameraFOV = fov;
    const core::aabbox3df& view = camera->getViewFrustum()->boundingBox;
    for (s32 i = 0; i < PatchesPerSide * PatchesPerSide; ++i) {
        STerrainPatch& patch = Patches[i];
        // Tests against the box around the view frustum, so some patches just outside the view are
        // kept. LOD -1 marks a patch that gets no indices.
        if (!patch.Box.intersectsWithBox(view)) {
            patch.LOD = -1;
            continue;
        }
        if (LODCount <= 0)
            continue;
        const f64 distance = static_cast<f64>(patch.Center.getDistanceFromSQ(position));
        patch.LOD = 0;
        // Searches from the coarsest LOD down and takes the first threshold reached; nearer than
        // all of them means LOD 0. With the thresholds 289, 1156, 4624 and 7225, a distance of 40
        // (1600 squared) gives LOD 1.
        for (s32 lod = LODCount - 1; lod >= 0; --lod) {
            if (distance >= LODDistances[static_cast<u32>(lod)]) {
                patch.LOD = lod;
                break;
            }
        }
    }
}

u32 CTerrainSceneNode::getIndex(s32 pr, s32 pc, u32 z, u32 x) const
{
    const STerrainPatch& patch = Patches[pr * PatchesPerSide + pc];
    const u32 cells = static_cast<u32>(PatchCells);
    // Closes cracks between patches: on a border with a coarser neighbour, the offset is rounded
    // down to a vertex that neighbour also uses. Beside LOD 2, with step 4, offset 6 becomes 4.
    // Only the finer side adapts, and a culled neighbour, at -1, never counts as coarser.
    const auto snap = [&patch](u32& offset, const STerrainPatch* neighbour) {
        if (neighbour && neighbour->LOD > patch.LOD)
            offset -= offset % (1u << neighbour->LOD);
    };
    if (z == 0)
        snap(x, patch.PrevRow);
    else if (z == cells)
        snap(x, patch.NextRow);
    if (x == 0)
        snap(z, patch.PrevColumn);
    else if (x == cells)
        snap(z, patch.NextColumn);
    // Keeps an offset past the patch on its last row or column, so the index stays inside the
    // grid.
    if (x >= static_cast<u32>(PatchSize))
        x = cells;
    if (z >= static_cast<u32>(PatchSize))
        z = cells;
    // Patches start PatchCells apart. With 16 cells and a grid of 257, patch (1, 2) at z 3, x 4
    // gives (3 + 16) * 257 + 4 + 32 = 4919.
    return (z + cells * static_cast<u32>(pr)) * static_cast<u32>(GridSize) +
           (x + cells * static_cast<u32>(pc));
}

template <class Write> void CTerrainSceneNode::walkPatch(s32 pr, s32 pc, s32 LOD, Write write) const
{
    // A patch of 16 cells at LOD 2 has step 4 and writes 4 * 4 * 6 = 96 indices.
    const u32 step = 1u << LOD;
    const u32 cells = static_cast<u32>(PatchCells);
    for (u32 z = 0; z < cells; z += step) {
        for (u32 x = 0; x < cells; x += step) {
            const u32 a = getIndex(pr, pc, z, x);
            const u32 b = getIndex(pr, pc, z, x + step);
            const u32 c = getIndex(pr, pc, z + step, x);
            const u32 d = getIndex(pr, pc, z + step, x + step);
            // Two triangles, c-a-d and d-a-b, share the diagonal from a to d, and getHeight relies
            // on that same split. Snapped borders may flatten some triangles to no area; they are
            // still written, so the count depends on the LOD alone.
            write(c);
            write(a);
            write(d);
            write(d);
            write(a);
            write(b);
        }
    }
}

template <class Index> void CTerrainSceneNode::preRenderIndicesCalculationsDirect(Index* indices)
{
    // One counter runs on across the patches, packing the visible ones without gaps. The cast to
    // 16 bits loses nothing, as buildTerrain picks that type only when the vertex count fits.
    u32 n = 0;
    for (s32 pr = 0; pr < PatchesPerSide; ++pr)
        for (s32 pc = 0; pc < PatchesPerSide; ++pc) {
            const s32 lod = Patches[pr * PatchesPerSide + pc].LOD;
            if (lod >= 0)
                walkPatch(pr, pc, lod,
                          [indices, &n](u32 index) { indices[n++] = static_cast<Index>(index); });
        }
    IndicesToDraw = n;
}

// Runs at each registration, even if the LODs were not recalculated, so a value from setLODOfPatch
// shows up in the next frame.
void CTerrainSceneNode::preRenderIndicesCalculations()
{
    IIndexBuffer* indices = RenderBuffer->getIndexBuffer();
    IndicesToDraw = 0;
    if (!Mesh.getMeshBufferCount() || !indices->size())
        return;
    if (indices->getType() == video::EIT_32BIT)
        preRenderIndicesCalculationsDirect(static_cast<u32*>(indices->pointer()));
    else
        preRenderIndicesCalculationsDirect(static_cast<u16*>(indices->pointer()));
    RenderBuffer->setDirty(EBT_INDEX);
    // Keeps collision in step with the drawn LODs when SelectorUpdate is set; the cast passes over
    // other kinds of selector.
    if (SelectorUpdate && TriangleSelector)
        if (CTerrainTriangleSelector* selector =
                dynamic_cast<CTerrainTriangleSelector*>(TriangleSelector))
            selector->setTriangleData(this, -1);
}

void CTerrainSceneNode::render(void* renderData)
{
    if (!IsVisible || !SceneManager || !SceneManager->getActiveCamera() ||
        !Mesh.getMeshBufferCount())
        return;
    video::IVideoDriver* driver = SceneManager->getVideoDriver();
    if (!driver)
        return;
    // The vertices already carry scale, rotation and position, so the world transform must be the
    // identity or they would be applied twice.
    driver->setTransform(video::ETS_WORLD, core::matrix4());
    if (!renderData)
        return;
    // The material comes from the grid's buffer, the one getMaterial hands out, and not from
    // RenderBuffer.
    driver->setMaterial(Mesh.getMeshBuffer(0)->getMaterial());
    // Only the indices of this frame's LODs are drawn; the storage keeps its full size.
    driver->drawVertexPrimitiveList(RenderBuffer->getVertices(), RenderBuffer->getIndices(), 0,
                                    RenderBuffer->getVertexCount(), IndicesToDraw / 3,
                                    video::EVT_2TCOORDS, EPT_TRIANGLES,
                                    RenderBuffer->getIndexType(), nullptr);
}

// Queries --------------------------------------------------------------------

const core::aabbox3df& CTerrainSceneNode::getBoundingBox(s32 patchX, s32 patchZ) const
{
    if (patchX < 0 || patchZ < 0 || patchX >= PatchesPerSide || patchZ >= PatchesPerSide)
        return TerrainBox;
    // patchX selects the patch row, because grid rows run along X. Arguments out of range got the
    // whole terrain's box above.
    return Patches[patchX * PatchesPerSide + patchZ].Box;
}

video::SMaterial* CTerrainSceneNode::getMaterial(u32 i)
{
    IMeshBuffer* buffer = Mesh.getMeshBuffer(i);
    return buffer ? &buffer->getMaterial() : nullptr;
}

// Lists the patches row by row, in the order of patchX * PatchesPerSide + patchZ, with -1 for
// culled ones.
s32 CTerrainSceneNode::getCurrentLODOfPatches(core::array<s32>& LODs) const
{
    LODs.set_used(0);
    for (s32 i = 0; i < PatchesPerSide * PatchesPerSide; ++i)
        LODs.push_back(Patches[i].LOD);
    return static_cast<s32>(LODs.size());
}

// Ignores arguments out of range; -1 hides the patch. The value lasts until the camera or a
// transform change causes the LODs to be chosen again.
void CTerrainSceneNode::setLODOfPatch(s32 patchX, s32 patchZ, s32 LOD)
{
    if (patchX < 0 || patchZ < 0 || patchX >= PatchesPerSide || patchZ >= PatchesPerSide ||
        LOD < -1 || LOD >= LODCount)
        return;
    Patches[patchX * PatchesPerSide + patchZ].LOD = LOD;
}

bool CTerrainSceneNode::overrideLODDistance(s32 LOD, f64 newDistance)
{
    DistancesOverridden = true;
    if (LOD < 0 || LOD >= LODCount || static_cast<u32>(LOD) >= LODDistances.size())
        return false;
    // Stored squared, to match the comparison in preRenderLODCalculations: 100 becomes 10000.
    // Thresholds should rise with the LOD, since the search there starts at the coarsest and stops
    // at the first one reached.
    LODDistances[static_cast<u32>(LOD)] = newDistance * newDistance;
    return true;
}

// Returns the number of indices written, -1 for arguments out of range, or -2 when the current LOD
// is asked for and the patch is culled. An LOD of -1 means the patch's current one.
s32 CTerrainSceneNode::getIndicesForPatch(core::array<u32>& indices, s32 patchX, s32 patchZ,
                                          s32 LOD)
{
    if (patchX < 0 || patchZ < 0 || patchX >= PatchesPerSide || patchZ >= PatchesPerSide ||
        LOD < -1 || LOD >= LODCount)
        return -1;
    const s32 index = patchX * PatchesPerSide + patchZ;
    if (LOD == -1 && Patches[index].LOD < 0)
        return -2;

    core::array<s32> saved;
    // For an explicit LOD, all patches take it for the moment, so getIndex sees no coarser
    // neighbour and snaps nothing. The saved values must be put back before returning, or the next
    // frame would draw with them.
    if (LOD != -1) {
        getCurrentLODOfPatches(saved);
        for (s32 i = 0; i < PatchesPerSide * PatchesPerSide; ++i)
            Patches[i].LOD = LOD;
    }
    const u32 room = static_cast<u32>(6 * PatchSize * PatchSize);
    if (indices.allocated_size() < room)
        indices.reallocate(room);
    // The array stays at this size, which is more than is written: for size 17 it holds 1734
    // entries while LOD 0 fills 1536. Callers must go by the returned count.
    indices.set_used(room);
    u32 n = 0;
    walkPatch(patchX, patchZ, Patches[index].LOD, [&indices, &n](u32 i) { indices[n++] = i; });
    for (u32 i = 0; i < saved.size(); ++i)
        Patches[i].LOD = saved[i];
    return static_cast<s32>(n);
}

void CTerrainSceneNode::getMeshBufferForLOD(IDynamicMeshBuffer& mb, s32 LOD) const
{
    if (!Mesh.getMeshBufferCount())
        return;
    // LODs out of range are clamped, not refused: with four LODs, 9 becomes 3.
    if (LOD < 0)
        LOD = 0;
    if (LOD > LODCount - 1)
        LOD = LODCount - 1;
    const IMeshBuffer* grid = Mesh.getMeshBuffer(0);
    const video::S3DVertex2TCoords* vertices =
        static_cast<const video::S3DVertex2TCoords*>(grid->getVertices());
    // The vertices come from the grid, in grid units and without the node's transform, and are
    // added after those already in the buffer.
    IVertexBuffer* out = mb.getVertexBuffer();
    out->reallocate(out->size() + grid->getVertexCount());
    for (u32 i = 0; i < grid->getVertexCount(); ++i)
        out->push_back(vertices[i]);
    IIndexBuffer* indices = mb.getIndexBuffer();
    // Same index type as RenderBuffer, chosen at load to fit the vertex count; it is set before
    // the first index is added.
    indices->setType(RenderBuffer->getIndexType());
    for (s32 pr = 0; pr < PatchesPerSide; ++pr)
        for (s32 pc = 0; pc < PatchesPerSide; ++pc)
            walkPatch(pr, pc, LOD, [indices](u32 i) { indices->push_back(i); });
}

f32 CTerrainSceneNode::getHeight(f32 x, f32 z) const
{
    if (!Mesh.getMeshBufferCount())
        return 0.0f;
    const core::vector3df p = rotatedBy(TerrainRotation, core::vector3df(x, 0.0f, z), true);
    // Undoes position and scale to get grid units: the whole part picks the cell and the fraction
    // the place within it.
    const f32 gx = (p.X - TerrainPosition.X) / TerrainScale.X;
    const f32 gz = (p.Z - TerrainPosition.Z) / TerrainScale.Z;
    const f32 last = static_cast<f32>(GridSize - 1);
    // Also refuses a zero scale and a coordinate that is not a number.
    if (!(gx >= 0.0f && gx < last && gz >= 0.0f && gz < last))
        return OutsideHeight;
    const s32 r = static_cast<s32>(std::floor(gx));
    const s32 c = static_cast<s32>(std::floor(gz));
    if (r > GridSize - 2 || c > GridSize - 2)
        return OutsideHeight;
    const video::S3DVertex2TCoords* v =
        static_cast<const video::S3DVertex2TCoords*>(Mesh.getMeshBuffer(0)->getVertices());
    const f32 a = v[r * GridSize + c].Pos.Y;
    const f32 b = v[(r + 1) * GridSize + c].Pos.Y;
    const f32 cc = v[r * GridSize + c + 1].Pos.Y;
    const f32 d = v[(r + 1) * GridSize + c + 1].Pos.Y;
    const f32 dx = gx - static_cast<f32>(r);
    const f32 dz = gz - static_cast<f32>(c);
    // Interpolates over the triangle under the point, split along the diagonal from a to d as in
    // walkPatch. With a = 0, b = 4, d = 6, dx = 0.5 and dz = 0.25 this gives 2 * 0.25 + 4 * 0.5 =
    // 2.5. On the diagonal both formulas agree. The heights are those of the full grid, whatever
    // LOD is drawn.
    const f32 h = dx > dz ? a + (d - b) * dz + (b - a) * dx : a + (d - cc) * dx + (cc - a) * dz;
    return TerrainPosition.Y + h * TerrainScale.Y;
}

void CTerrainSceneNode::scaleTexture(f32 scale, f32 scale2)
{
    // Stored even without a mesh, because serializing and cloning read the scales from here.
    TextureScale1 = scale;
    TextureScale2 = scale2;
    if (!Mesh.getMeshBufferCount() || GridSize < 2)
        return;
    const f32 t1 = scale / static_cast<f32>(GridSize - 1);
    const f32 t2 = scale2 / static_cast<f32>(GridSize - 1);
    video::S3DVertex2TCoords* v = verticesOf(RenderBuffer);
    for (s32 r = 0, i = 0; r < GridSize; ++r) {
        for (s32 c = 0; c < GridSize; ++c, ++i) {
            const f32 fr = static_cast<f32>(r), fc = static_cast<f32>(c);
            // Worked out from row and column, not from the old coordinates, so repeated calls do
            // not multiply. In a grid of 5 with scale 8, t1 is 2 and row 1, column 1 gets (-1, 2).
            v[i].TCoords.set(1.0f - fr * t1, fc * t1);
            // A second scale of 0 makes both coordinate sets the same.
            if (scale2 == 0.0f)
                v[i].TCoords2 = v[i].TCoords;
            else
                v[i].TCoords2.set(1.0f - fr * t2, fc * t2);
        }
    }
    RenderBuffer->setDirty(EBT_VERTEX);
}

// Attributes and cloning -----------------------------------------------------

void CTerrainSceneNode::serializeAttributes(io::IAttributes* out,
                                            io::SAttributeReadWriteOptions* options) const
{
    if (!out)
        return;
    ISceneNode::serializeAttributes(out, options);
    // The terrain moves by its own transform, which the base node's attributes must carry.
    out->setAttribute("Position", TerrainPosition);
    out->setAttribute("Rotation", TerrainRotation);
    out->setAttribute("Scale", TerrainScale);
    // Only the file's name is stored, not the heights, so reading the attributes back depends on
    // that file being there.
    out->addString("Heightmap", HeightmapName.c_str());
    out->addFloat("TextureScale1", TextureScale1);
    out->addFloat("TextureScale2", TextureScale2);
}

void CTerrainSceneNode::deserializeAttributes(io::IAttributes* in,
                                              io::SAttributeReadWriteOptions* options)
{
    if (!in)
        return;
    const core::stringc name = in->getAttributeAsString("Heightmap");
    f32 scale1 = in->getAttributeAsFloat("TextureScale1");
    f32 scale2 = in->getAttributeAsFloat("TextureScale2");

    // An empty name or the one already loaded keeps the present terrain and avoids a costly
    // rebuild.
    if (name.size() && name != HeightmapName) {
        io::IReadFile* file = FileSystem ? FileSystem->createAndOpenFile(name.c_str()) : nullptr;
        if (file) {
            loadHeightMap(file, video::SColor(255, 255, 255, 255), 0);
            file->drop();
        } else {
            os::Printer::log("could not open heightmap", name.c_str(), ELL_INFORMATION);
        }
    }
    // A scale of 0 would give all vertices the same texture coordinate, so it is taken as 1.
    if (core::equals(scale1, 0.0f))
        scale1 = 1.0f;
    if (core::equals(scale2, 0.0f))
        scale2 = 1.0f;
    if (!core::equals(scale1, TextureScale1) || !core::equals(scale2, TextureScale2))
        scaleTexture(scale1, scale2);
    ISceneNode::deserializeAttributes(in, options);
}

CTerrainSceneNode* CTerrainSceneNode::cloneUnder(ISceneNode* parent, ISceneManager* manager)
{
    CTerrainSceneNode* node = new CTerrainSceneNode(FileSystem, ID, 4, ETPS_17, TerrainPosition,
                                                    TerrainRotation, TerrainScale);
    // The new node needs its scene manager before loadHeightMap below, which gets the video driver
    // from it.
    if (parent)
        parent->addChild(node);
    else if (manager)
        node->setSceneManager(manager);
    node->cloneMembers(this);

    io::IReadFile* file = FileSystem && HeightmapName.size()
                              ? FileSystem->createAndOpenFile(HeightmapName.c_str())
                              : nullptr;
    // The clone builds its own mesh from the file. If that cannot be opened, the node is still
    // returned, but without terrain.
    if (file) {
        node->loadHeightMap(file, video::SColor(255, 255, 255, 255), 0);
        file->drop();
    }
    // Must follow the load, which writes unscaled texture coordinates into the new render buffer.
    node->scaleTexture(TextureScale1, TextureScale2);
    // Materials are copied last because the buffers that hold them exist only after the load; the
    // double bound covers a clone whose load failed.
    for (u32 i = 0; i < Mesh.getMeshBufferCount() && i < node->Mesh.getMeshBufferCount(); ++i)
        node->Mesh.getMeshBuffer(i)->getMaterial() = Mesh.getMeshBuffer(i)->getMaterial();
    node->RenderBuffer->getMaterial() = RenderBuffer->getMaterial();
    return node;
}

ITerrainSceneNode* CTerrainSceneNode::clone(ISceneNode* newParent, ISceneManager* newManager)
{
    // Null arguments fall back to this node's own parent and manager, so by default the clone
    // becomes a sibling.
    return cloneUnder(newParent ? newParent : Parent, newManager ? newManager : SceneManager);
}

ISceneNode* CTerrainSceneNode::clone()
{
    // The clone gets the manager but no parent, so it is up to the caller to place it in the
    // scene.
    return cloneUnder(nullptr, SceneManager);
}

} // namespace scene
} // namespace viz
