/*
 * Deforms a source mesh's vertices by the joints of a skeleton and hands the result out through
 * proxies for the source's buffers. Construction builds the source, checks the skin's arrays
 * against the file and only then makes the proxies, so the drawing code can index those arrays
 * without further checks. attach finds the joint nodes, while onAnimate merely marks the skeleton
 * as changed; matrices are rebuilt at the next request for the box or the next skinning. For a
 * draw the source is prepared first, storage is lent to the proxy, skin writes into it, and
 * releaseProcessBuffer ends the loan.
 */
#include "engine/scene/CColladaSkinnedMesh.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/VizMemory.h"
#include "engine/collada/CColladaDatabase.h"
#include "engine/collada/CMeshBufferProxy.h"
#include "engine/os.h"
#include "engine/scene/IMeshBuffer.h"
#include "engine/scene/ISceneNode.h"

namespace viz
{
namespace scene
{

namespace
{

// Largest difference per element at which the bind shape still counts as the identity.
const f32 IdentityTolerance = 0.000001f;

// The skin's arrays are read in place through casts to f32 and u16, so a block must start on a
// multiple of its element size.
bool aligned(const void* p, u32 size)
{
    return reinterpret_cast<uintptr_t>(p) % size == 0;
}

// Gives null for a missing buffer or another vertex layout, because the cast of getVertices holds
// only for component arrays.
const video::S3DVertexComponentArrays* arraysOf(const IMeshBuffer* buffer)
{
    return buffer && buffer->getVertexType() == video::EVT_COMPONENT_ARRAYS
               ? static_cast<const video::S3DVertexComponentArrays*>(buffer->getVertices())
               : nullptr;
}

// What one buffer's skinning reads and writes.
struct SSkinJob
{
    // Strides are in bytes. Vertex v lies at base + v * stride in source and target alike, with v
    // counted from vertex 0 and not from the buffer's first vertex.
    const u8* SourcePositions;
    u32 SourcePositionStride;
    const u8* SourceNormals;
    u32 SourceNormalStride;
    u8* Positions;
    u32 PositionStride;
    u8* Normals;
    u32 NormalStride;
    // The number of pairs of each vertex, one byte per vertex.
    const u8* Counts;
    // A joint index, then a weight index, per influence. The pairs of successive vertices follow
    // without gaps, so a vertex's place is found only by summing the counts before it.
    const u16* Pairs;
    const f32* Weights;
    const void* Matrices;
    u32 MatrixStride;
};

// Vertices [first, end) of the job: each the weighted sum of its joints'
// matrices applied to the source vertex, scaled to a weight sum of 1; a
// sum of 0 keeps the source vertex.
template <bool Normals> void skinRange(const SSkinJob& job, u32 first, u32 end, u64 pair)
{
    const u16* pairs = job.Pairs + pair;
    for (u32 v = first; v < end; ++v) {
        const f32* p = reinterpret_cast<const f32*>(
            job.SourcePositions + static_cast<size_t>(v) * job.SourcePositionStride);
        const f32* n =
            Normals ? reinterpret_cast<const f32*>(job.SourceNormals +
                                                   static_cast<size_t>(v) * job.SourceNormalStride)
                    : nullptr;
        f32 px = 0.f, py = 0.f, pz = 0.f, nx = 0.f, ny = 0.f, nz = 0.f, sum = 0.f;
        const u32 count = job.Counts[v];
        for (u32 k = 0; k < count; ++k) {
            const f32 weight = job.Weights[pairs[2 * k + 1]];
            // A zero weight adds nothing, so the matrix is not read; the pair is still stepped
            // over below, where the whole count is added.
            if (weight == 0.f)
                continue;
            const f32* m =
                reinterpret_cast<const f32*>(static_cast<const u8*>(job.Matrices) +
                                             static_cast<size_t>(pairs[2 * k]) * job.MatrixStride);
            // Matrices are column-major, with the translation in m[12] to m[14]. The bottom row is
            // not read, so they must be affine.
            px += weight * (m[0] * p[0] + m[4] * p[1] + m[8] * p[2] + m[12]);
            py += weight * (m[1] * p[0] + m[5] * p[1] + m[9] * p[2] + m[13]);
            pz += weight * (m[2] * p[0] + m[6] * p[1] + m[10] * p[2] + m[14]);
            if (Normals) {
                // Only the 3x3 part applies, since a direction must not move with the joint's
                // position. The result is not brought back to unit length.
                nx += weight * (m[0] * n[0] + m[4] * n[1] + m[8] * n[2]);
                ny += weight * (m[1] * n[0] + m[5] * n[1] + m[9] * n[2]);
                nz += weight * (m[2] * n[0] + m[6] * n[1] + m[10] * n[2]);
            }
            sum += weight;
        }
        // This has to come before the zero-sum branch leaves the iteration, or the next vertex
        // would read this one's pairs.
        pairs += 2 * count;
        f32* outP =
            reinterpret_cast<f32*>(job.Positions + static_cast<size_t>(v) * job.PositionStride);
        f32* outN =
            Normals
                ? reinterpret_cast<f32*>(job.Normals + static_cast<size_t>(v) * job.NormalStride)
                : nullptr;
        // Reached by a vertex with no influences as well as by one whose weights cancel out; it
        // also keeps the division below from dividing by zero.
        if (sum == 0.f) {
            outP[0] = p[0];
            outP[1] = p[1];
            outP[2] = p[2];
            if (Normals) {
                outN[0] = n[0];
                outN[1] = n[1];
                outN[2] = n[2];
            }
            continue;
        }
        // Weights of 0.5 and 0.25 sum to 0.75, so the result is multiplied by 1.333; without this
        // the vertex would be pulled towards the origin.
        if (sum != 1.f) {
            const f32 scale = 1.f / sum;
            px *= scale;
            py *= scale;
            pz *= scale;
            nx *= scale;
            ny *= scale;
            nz *= scale;
        }
        outP[0] = px;
        outP[1] = py;
        outP[2] = pz;
        if (Normals) {
            outN[0] = nx;
            outN[1] = ny;
            outN[2] = nz;
        }
    }
}

// The box's two corners through the matrix, ordered again per axis.
core::aabbox3d<f32> cornersThrough(const core::matrix4& m, const f32* box)
{
    core::vector3df a(box[0], box[1], box[2]);
    core::vector3df b(box[3], box[4], box[5]);
    m.transformVect(a);
    m.transformVect(b);
    core::aabbox3d<f32> out(a);
    out.addInternalPoint(b);
    return out;
}

} // namespace

// A failed step returns early with Valid still false and no proxies made. A source that was built
// by then stays held until the destructor.
CColladaSkinnedMesh::CColladaSkinnedMesh(const collada::CColladaDatabase& database,
                                         const collada::SController& controller,
                                         const res::vector<res::Word>& skeleton,
                                         collada::IRootSceneNode* root, bool perDrawStorage,
                                         video::IVideoDriver* driver)
    : IColladaSkinnedMesh(database), BindShapeIdentity(true), SkeletonChanged(false),
      PointerCacheStale(true), SourceReleased(false),
      Box(core::vector3df(-1.f, -1.f, -1.f), core::vector3df(1.f, 1.f, 1.f)), Source(nullptr),
      Skin(controller.getSkin()), Skeleton(skeleton), SkeletonRoot(nullptr), JointCount(0),
      InfluenceCounts(nullptr), Influences(nullptr), Weights(nullptr), InverseBind(nullptr),
      JointBoxes(nullptr), Valid(false)
{
    // Set first, because the warnings below print the id.
    setId(controller.getName());
    f32 bindShape[16];
    for (u32 i = 0; i < 16; ++i) {
        bindShape[i] = Skin.getBindShape(i);
        // Elements 0, 5, 10 and 15 are the diagonal of a 4x4 matrix.
        const f32 expected = i % 5 == 0 ? 1.f : 0.f;
        // Written as a negated comparison so that a NaN element also counts as not the identity.
        if (!(std::fabs(bindShape[i] - expected) <= IdentityTolerance))
            BindShapeIdentity = false;
    }
    BindShape.setM(bindShape);

    if (!instanciateMesh(root)) {
        os::Printer::log("Skin not built: its source cannot be built", getId(), ELL_WARNING);
        return;
    }
    if (!checkSkin()) {
        os::Printer::log("Skin not built: it does not fit its file", getId(), ELL_WARNING);
        return;
    }
    prepareSkinBuffers(perDrawStorage, driver);
    Valid = true;
}

CColladaSkinnedMesh::~CColladaSkinnedMesh()
{
    for (u32 i = 0; i < Buffers.size(); ++i)
        Buffers[i].Proxy->drop();
    if (Source)
        Source->drop();
}

bool CColladaSkinnedMesh::instanciateMesh(collada::IRootSceneNode* root)
{
    const c8* url = Skin.getSourceUrl();
    if (!url || !*url)
        return false;
    // The first character of the URL, the # of a local reference, is skipped. Trying a controller
    // second lets a skin deform the result of another controller.
    Source = Database.constructGeometry(url + 1, root);
    if (!Source)
        Source = Database.constructController(url + 1, root);
    if (!Source)
        return false;
    // One cleared record per source buffer, so that both share the same index.
    MaterialRecords.set_used(Source->getMeshBufferCount());
    for (u32 i = 0; i < MaterialRecords.size(); ++i)
        MaterialRecords[i] = collada::SMaterial();
    // Stands until computeBoundingBox has a joint to take a box from.
    Box = Source->getBoundingBox();
    return true;
}

// Walks the counts and pairs once for the whole source, so skinRange can follow them without
// bounds tests. Member pointers are set as blocks pass; a failure part way leaves some set, but
// the constructor then makes no proxies.
bool CColladaSkinnedMesh::checkSkin()
{
    if (!Skin)
        return false;
    // The vertices the source's buffers use, from vertex 0.
    u32 end = 0;
    for (u32 i = 0; i < Source->getMeshBufferCount(); ++i) {
        const IMeshBuffer* buffer = Source->getMeshBuffer(i);
        const video::S3DVertexComponentArrays* arrays = arraysOf(buffer);
        if (!arrays || arrays->Position.Type != video::EVCT_FLOAT ||
            (arrays->Normal.Data && arrays->Normal.Type != video::EVCT_FLOAT))
            return false;
        // Buffers may use different vertex ranges; the influence arrays must reach the highest end
        // among them.
        if (buffer->getVertexIndexEnd() > end)
            end = buffer->getVertexIndexEnd();
    }

    const s32 joints = Skin.getJointCount();
    // A negative count is treated as none. With no joints, the index test below rejects the first
    // pair it meets.
    JointCount = joints > 0 ? static_cast<u32>(joints) : 0;
    if (JointCount) {
        // 64 bytes are 16 floats per joint, and 24 bytes further down are the six floats of a
        // box's two corners.
        const u8* matrices = Skin.getInverseBindMatrices(static_cast<u64>(JointCount) * 64);
        if (!Skin.getJointNames(static_cast<u64>(JointCount) * 4) || !matrices ||
            !aligned(matrices, 4))
            return false;
        InverseBind = reinterpret_cast<const f32*>(matrices);
        if (Skin.getJointBoxCount() != 0) {
            const u8* boxes = Skin.getJointBoxes(static_cast<u64>(JointCount) * 24);
            if (!boxes || !aligned(boxes, 4))
                return false;
            JointBoxes = reinterpret_cast<const f32*>(boxes);
        }
    }
    // No vertex is used, so there is nothing to influence; InfluenceCounts stays null, which
    // prepareSkinBuffers tests for.
    if (end == 0)
        return true;

    InfluenceCounts = Skin.getInfluenceCounts(end);
    if (!InfluenceCounts)
        return false;
    u64 pairs = 0;
    for (u32 v = 0; v < end; ++v)
        pairs += InfluenceCounts[v];
    // Vertices without influences are valid: Influences and Weights stay null and skinRange copies
    // the source vertices.
    if (pairs == 0)
        return true;
    // Four bytes per pair, two 16-bit indices.
    const u8* influences = Skin.getInfluences(pairs * 4);
    if (!influences || !aligned(influences, 2))
        return false;
    Influences = reinterpret_cast<const u16*>(influences);
    u32 weights = 0;
    for (u64 k = 0; k < pairs; ++k) {
        if (Influences[2 * k] >= JointCount)
            return false;
        // The weight count is derived from the highest index used: indices 0, 5 and 2 give 6
        // weights, 24 bytes. The sum is made in unsigned int, so index 65535 gives 65536 and does
        // not wrap.
        if (Influences[2 * k + 1] >= weights)
            weights = Influences[2 * k + 1] + 1u;
    }
    const u8* values = Skin.getWeights(static_cast<u64>(weights) * 4);
    if (!values || !aligned(values, 4))
        return false;
    Weights = reinterpret_cast<const f32*>(values);
    return true;
}

void CColladaSkinnedMesh::prepareSkinBuffers(bool perDrawStorage, video::IVideoDriver* driver)
{
    const u32 count = Source->getMeshBufferCount();
    Buffers.reallocate(count);
    for (u32 i = 0; i < count; ++i) {
        IMeshBuffer* source = Source->getMeshBuffer(i);
        collada::CMeshBufferProxy* proxy = VIZ_NEW collada::CMeshBufferProxy(source, &Box);
        if (!proxy)
            continue;
        // Sums the pairs of the vertices before this buffer's first, two units per pair. With
        // counts 2, 1, 3 and a buffer starting at vertex 2, the offset is 2 * (2 + 1) = 6, where
        // vertex 2's first joint index lies.
        u64 offset = 0;
        for (u32 v = 0; InfluenceCounts && v < source->getVertexIndexStart(); ++v)
            offset += 2u * InfluenceCounts[v];
        prepareStorage(proxy, proxy->Arrays, perDrawStorage, driver);
        Buffers.push_back(SBufferEntry{proxy, offset});
    }
}

// The lookup does nothing while skinning is off; the stale mark then remains, and the joints are
// found at the first matrix rebuild after it is on again.
void CColladaSkinnedMesh::attach(ISceneNode* skeletonRoot)
{
    SkeletonRoot = skeletonRoot;
    SkeletonChanged = true;
    PointerCacheStale = true;
    prepareSkeletonMtxPtrCache();
}

void CColladaSkinnedMesh::onAnimate(u32 timeMs)
{
    if (Source)
        Source->onAnimate(timeMs);
    // Only a mark, so several calls before a draw cost one matrix rebuild.
    SkeletonChanged = true;
}

IMeshBuffer* CColladaSkinnedMesh::getMeshBuffer(u32 nr) const
{
    return nr < Buffers.size() ? Buffers[nr].Proxy : nullptr;
}

const core::aabbox3d<f32>& CColladaSkinnedMesh::getBoundingBox() const
{
    if (SkeletonChanged) {
        computeBoundingBox();
        // prepareSkeletonMtxCache clears the mark only while skinning is on; clearing it here too
        // avoids repeating the work on each call while it is off.
        SkeletonChanged = false;
    }
    return Box;
}

// Stores pointers to the nodes' own matrices, so later movement is seen without another search by
// name. The nodes must therefore outlive the cache or be replaced through attach.
void CColladaSkinnedMesh::prepareSkeletonMtxPtrCache() const
{
    if (!SkinningEnabled || !PointerCacheStale)
        return;
    MatrixCache.set_used(JointCount);
    // The array could not grow. It is emptied so that skin sees the wrong size and returns, and
    // the stale mark stays set for another try.
    if (MatrixCache.size() != JointCount) {
        MatrixCache.clear();
        return;
    }
    for (u32 k = 0; k < JointCount; ++k) {
        const c8* name = Skin.getJointName(static_cast<s32>(k));
        ISceneNode* joint =
            SkeletonRoot && name ? SkeletonRoot->getSceneNodeFromScopeID(name) : nullptr;
        // A joint not found stays null until the next attach, since nothing else marks the
        // pointers stale.
        MatrixCache[k].Joint = joint ? &joint->getAbsoluteTransformation() : nullptr;
    }
    PointerCacheStale = false;
}

void CColladaSkinnedMesh::prepareSkeletonMtxCache() const
{
    if (!SkinningEnabled)
        return;
    prepareSkeletonMtxPtrCache();
    for (u32 k = 0; k < MatrixCache.size(); ++k) {
        SMatrixCacheEntry& entry = MatrixCache[k];
        entry.Matrix.setM(InverseBind + static_cast<size_t>(k) * 16);
        // The factors are applied from the inside out: the inverse bind matrix is loaded first,
        // the joint goes on its left, and the bind shape on its right. Identity factors are
        // skipped.
        if (entry.Joint && !entry.Joint->getDefinitelyIdentityMatrix())
            core::multiplyAffine(entry.Matrix, *entry.Joint, entry.Matrix);
        if (!BindShapeIdentity)
            core::multiplyAffine(entry.Matrix, entry.Matrix, BindShape);
    }
    SkeletonChanged = false;
}

// Joint boxes go through the joint's absolute matrix and not the skinning matrix, so they are
// relative to the joint. Without boxes each joint adds just its position: joints at (0,0,0) and
// (0,2,0) give a box two units high with no width.
void CColladaSkinnedMesh::computeBoundingBox() const
{
    prepareSkeletonMtxCache();
    // The joints are counted in a byte.
    const u32 joints = MatrixCache.size() & 0xFF;
    for (u32 k = 0; k < joints; ++k) {
        const core::matrix4& absolute =
            MatrixCache[k].Joint ? *MatrixCache[k].Joint : core::IdentityMatrix;
        core::aabbox3d<f32> part(absolute.getTranslation());
        if (JointBoxes)
            part = absolute.getDefinitelyIdentityMatrix()
                       ? core::aabbox3d<f32>(
                             core::vector3df(JointBoxes[k * 6], JointBoxes[k * 6 + 1],
                                             JointBoxes[k * 6 + 2]),
                             core::vector3df(JointBoxes[k * 6 + 3], JointBoxes[k * 6 + 4],
                                             JointBoxes[k * 6 + 5]))
                       : cornersThrough(absolute, JointBoxes + k * 6);
        // The first joint replaces the old box, which would otherwise only ever grow; with no
        // joints the old box stays.
        if (k == 0)
            Box = part;
        else
            Box.addInternalBox(part);
    }
}

s32 CColladaSkinnedMesh::onPrepareBufferForRendering(E_PREPARE_BUFFER_STEP step,
                                                     video::IVideoDriver* driver, u32 buffer)
{
    if (!driver || buffer >= Buffers.size())
        return EPBR_NOTHING;
    // The source goes first, because skin reads the vertices this call may put in place.
    const s32 source = Source->onPrepareBufferForRendering(step, driver, buffer);
    // Despite its name, true means that the source was filled for this draw and still has to be
    // released.
    SourceReleased = step == EPBS_DRAW && (source & EPBR_FILLED) != 0;
    if (!SkinningEnabled)
        return source;
    collada::CMeshBufferProxy* proxy = Buffers[buffer].Proxy;
    const s32 result = static_cast<s32>(lendStorage(driver, step, proxy, proxy->Arrays));
    if (result & EPBR_FILLED) {
        // Set while the proxy points at lent storage, so that setIsSkinningEnabled leaves its
        // pointers alone.
        ProcessBufferInUse = true;
        skin(buffer);
    } else if (SourceReleased) {
        // Without storage of its own nothing is drawn or given back after
        // the draw, so the source's storage goes back at once.
        Source->releaseProcessBuffer(driver, buffer);
        SourceReleased = false;
    }
    return result;
}

void CColladaSkinnedMesh::releaseProcessBuffer(video::IVideoDriver* driver, u32 buffer)
{
    // Clearing the mark keeps the source from being released twice for one draw.
    if (SourceReleased) {
        Source->releaseProcessBuffer(driver, buffer);
        SourceReleased = false;
    }
    IColladaSkinnedMesh::releaseProcessBuffer(driver, buffer);
}

void CColladaSkinnedMesh::skin(u32 buffer)
{
    // Must come before the size test, since this call may be the one that fills the cache.
    if (SkeletonChanged)
        prepareSkeletonMtxCache();
    if (buffer >= Buffers.size() || MatrixCache.size() != JointCount)
        return;
    const IMeshBuffer* source = Source->getMeshBuffer(buffer);
    const video::S3DVertexComponentArrays* from = arraysOf(source);
    const video::S3DVertexComponentArrays& to = Buffers[buffer].Proxy->Arrays;
    if (!from || !from->Position.Data || !to.Position.Data)
        return;
    const u32 first = source->getVertexIndexStart();
    const u32 end = source->getVertexIndexEnd();
    if (first >= end)
        return;

    SSkinJob job;
    job.SourcePositions = static_cast<const u8*>(from->Position.Data);
    job.SourcePositionStride = from->Position.Stride;
    job.SourceNormals = static_cast<const u8*>(from->Normal.Data);
    job.SourceNormalStride = from->Normal.Stride;
    job.Positions = static_cast<u8*>(to.Position.Data);
    job.PositionStride = to.Position.Stride;
    job.Normals = static_cast<u8*>(to.Normal.Data);
    job.NormalStride = to.Normal.Stride;
    job.Counts = InfluenceCounts;
    job.Pairs = Influences;
    job.Weights = Weights;
    const core::array<SMatrixCacheEntry>& cache = MatrixCache;
    // Null only when there are no joints, in which case checkSkin has let no pairs through and the
    // matrices are not read.
    job.Matrices = cache.empty() ? nullptr : cache[0].Matrix.pointer();
    // The matrices sit inside cache entries, so the step from one to the next also covers the
    // joint pointer.
    job.MatrixStride = sizeof(SMatrixCacheEntry);
    const u64 pair = Buffers[buffer].InfluenceOffset;
    // Normals need both a source and a target; if either is missing, only positions are written.
    if (job.Normals && job.SourceNormals)
        skinRange<true>(job, first, end, pair);
    else
        skinRange<false>(job, first, end, pair);
}

void CColladaSkinnedMesh::setIsSkinningEnabled(bool on)
{
    // Turning skinning on from off forces a rebuild, because the matrices were not kept up to date
    // while it was off.
    SkeletonChanged = SkinningEnabled ? false : on;
    if (!ProcessBufferInUse) {
        for (u32 i = 0; i < Buffers.size(); ++i) {
            video::S3DVertexComponentArrays& to = Buffers[i].Proxy->Arrays;
            // With skinning off the proxies point straight at the source's arrays, so the mesh is
            // drawn undeformed; turning it on clears them so that skinned data cannot be written
            // over the source.
            const video::S3DVertexComponentArrays* from =
                on ? nullptr : arraysOf(Buffers[i].Proxy->getSource());
            to.Position.Data = from ? from->Position.Data : nullptr;
            to.Normal.Data = from ? from->Normal.Data : nullptr;
            if (from) {
                to.Position.Stride = from->Position.Stride;
                to.Normal.Stride = from->Normal.Stride;
            }
        }
    }
    SkinningEnabled = on;
}

} // namespace scene
} // namespace viz
