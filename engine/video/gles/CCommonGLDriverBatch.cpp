/*
 * Owns the dynamic batch buffer, the scratch memory lent to it and the flush that empties it.
 * createDynamicBatch makes the buffer without storage, takeFrameBatchStorage lends it memory, and
 * releaseDynamicBatch takes that memory back. The buffer's material and component mask also serve
 * as the driver's current ones. flush draws the collected triangles, or hands them to the
 * collector while CompileData is set.
 */
#include "engine/ProcessBuffer.h"
#include "engine/VizMemory.h"
#include "engine/video/gles/CBatchBuffer.h"
#include "engine/video/ICompileCollector.h"
#include "engine/video/gles/CCommonGLDriver.h"

namespace viz
{
namespace video
{

namespace
{

// Vertex storage never exceeds what 65,535 vertices of the widest layout take.
const u32 MAX_BATCH_VERTEX_BYTES = 65535 * 44;

// The draw path compares with less-than, so at this value a draw of 15 vertices may be batched and
// one of 16 is not.
const u32 START_BATCH_THRESHOLD = 16;

} // namespace

void CCommonGLDriver::createDynamicBatch()
{
    // Makes a repeated call replace the old batch instead of leaking it.
    destroyDynamicBatch();
    BatchBuffer = VIZ_NEW scene::CBatchBuffer(this);
    BatchThreshold = START_BATCH_THRESHOLD;
    BatchThresholdCap = START_BATCH_THRESHOLD;
    FrameBatchVertexSize = 0x8000;
    // 4096 bytes hold 2048 indices of 16 bits.
    FrameBatchIndexSize = 0x1000;
    CompileData = nullptr;
    // -1 means no batch is open; the next append asks the collector for one.
    CompileBatchId = -1;
    CompileRangeHandle = -1;
}

void CCommonGLDriver::destroyDynamicBatch()
{
    if (!BatchBuffer)
        return;
    // Storage still attached goes back to the scratch heap it came from.
    releaseDynamicBatch(nullptr, nullptr);
    BatchBuffer->drop();
    BatchBuffer = nullptr;
}

void CCommonGLDriver::initClientArrays()
{
    // Position is the one array the later enable code does not switch, so it must be turned on
    // here before the first draw.
    platform::gl.glEnableClientState(GL_VERTEX_ARRAY);
    EnabledArrays = getBatchComponentMask();
}

// Needs createDynamicBatch to have run. The reference is live: changing it alters the state
// waiting draws will use, so flush first.
SMaterial& CCommonGLDriver::getBatchMaterial()
{
    return BatchBuffer->getMaterial();
}

const SMaterial& CCommonGLDriver::getBatchMaterial() const
{
    return BatchBuffer->getMaterial();
}

u32 CCommonGLDriver::getBatchComponentMask() const
{
    return BatchBuffer ? BatchBuffer->getVertexComponentMask() : u32(EVCM_POSITION);
}

void CCommonGLDriver::commitBatchComponentMask(u32 mask)
{
    if (BatchBuffer)
        BatchBuffer->commitMaterialChanges(mask);
}

void CCommonGLDriver::updateBatchThreshold()
{
    const u32 capacity = BatchBuffer ? BatchBuffer->getVertexCapacity() : 0;
    // Takes the smaller value: a cap of 16 with room for 10 vertices gives 10. Without a buffer it
    // is 0, and no draw counts as small enough to batch.
    BatchThreshold = BatchThresholdCap < capacity ? BatchThresholdCap : capacity;
}

void CCommonGLDriver::attachBatchStorage(u32 vertexSize, u32 indexSize)
{
    if (!BatchBuffer)
        return;
    if (vertexSize) {
        if (vertexSize > MAX_BATCH_VERTEX_BYTES)
            vertexSize = MAX_BATCH_VERTEX_BYTES;
        BatchBuffer->setVertexBuffer(allocProcessBuffer(static_cast<s32>(vertexSize)), vertexSize,
                                     false, false);
    }
    if (indexSize)
        BatchBuffer->setIndexBuffer(allocProcessBuffer(static_cast<s32>(indexSize)), indexSize,
                                    false, false);
}

void CCommonGLDriver::takeFrameBatchStorage()
{
    // Storage left from a frame that did not end would stay in the heap.
    releaseDynamicBatch(nullptr, nullptr);
    attachBatchStorage(FrameBatchVertexSize, FrameBatchIndexSize);
}

void CCommonGLDriver::releaseDynamicBatch(u32* vertexSize, u32* indexSize)
{
    if (vertexSize)
        *vertexSize = BatchBuffer ? BatchBuffer->getVertexBufferSize() : 0;
    if (indexSize)
        *indexSize = BatchBuffer ? BatchBuffer->getIndexBufferSize() & ~1u : 0;
    if (!BatchBuffer)
        return;
    if (u8* vertices = BatchBuffer->getVertexBuffer()) {
        // Detached before it is freed, so the buffer does not keep a pointer to returned memory.
        BatchBuffer->setVertexBuffer(nullptr, 0, false, false);
        viz::releaseProcessBuffer(vertices);
    }
    if (u16* indices = BatchBuffer->getIndexBuffer()) {
        BatchBuffer->setIndexBuffer(nullptr, 0, false, false);
        viz::releaseProcessBuffer(indices);
    }
}

void CCommonGLDriver::flush()
{
    if (!BatchBuffer || BatchBuffer->getIndexCount() == 0)
        return;

    if (CompileData) {
        ICompileCollector* collector = CompileData->Collector;
        if (collector && CompileBatchId != -1 && collector->wantsBatchBuffer(CompileBatchId)) {
            if (scene::CBatchBuffer* copy = VIZ_NEW scene::CBatchBuffer(BatchBuffer)) {
                collector->setBatchBuffer(CompileBatchId, copy);
                // Gives up the reference held by this method.
                copy->drop();
            }
            // Makes the next append open a new batch, since this one is closed.
            CompileBatchId = -1;
        }
        BatchBuffer->clear();
        return;
    }

    // The batch draws as any mesh buffer; with batching off for that moment
    // it is drawn at once instead of appended to itself.
    FlushingBatch = true;
    const bool batching = getOption(EVDO_DYNAMIC_BATCHING);
    if (batching)
        CNullDriver::setOption(EVDO_DYNAMIC_BATCHING, false);
    drawMeshBuffer(BatchBuffer);
    // Cleared only after the draw, which reads vertices and indices straight from the batch
    // storage.
    BatchBuffer->clear();
    if (batching)
        CNullDriver::setOption(EVDO_DYNAMIC_BATCHING, true);
    FlushingBatch = false;
}

IDriverBinding* CCommonGLDriver::createBinding()
{
    return VIZ_NEW SBinding(this);
}

} // namespace video
} // namespace viz
