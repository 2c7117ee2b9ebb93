// Stand-ins for the dynamic batch until the drawing code supplies
// CBatchBuffer and the batching operations; that code replaces this file
// whole. The stand-in batch only carries the current material and its
// component mask, so material state can be applied; nothing is ever batched.

#include "engine/VizMemory.h"
#include "engine/video/gles/CCommonGLDriver.h"

namespace viz
{
namespace video
{

namespace
{

struct SStandInBatch
{
    SMaterial Material;
    u32 ComponentMask = EVCM_POSITION;
};

SStandInBatch* standIn(scene::CBatchBuffer* batch)
{
    return reinterpret_cast<SStandInBatch*>(batch);
}

} // namespace

void CCommonGLDriver::flush()
{}

SMaterial& CCommonGLDriver::getBatchMaterial()
{
    return standIn(BatchBuffer)->Material;
}

const SMaterial& CCommonGLDriver::getBatchMaterial() const
{
    return standIn(BatchBuffer)->Material;
}

u32 CCommonGLDriver::getBatchComponentMask() const
{
    return standIn(BatchBuffer)->ComponentMask;
}

void CCommonGLDriver::commitBatchComponentMask(u32 mask)
{
    standIn(BatchBuffer)->ComponentMask = mask;
}

void CCommonGLDriver::updateBatchThreshold()
{}

void CCommonGLDriver::createDynamicBatch()
{
    if (!BatchBuffer)
        BatchBuffer = reinterpret_cast<scene::CBatchBuffer*>(VIZ_NEW SStandInBatch);
}

void CCommonGLDriver::destroyDynamicBatch()
{
    delete standIn(BatchBuffer);
    BatchBuffer = nullptr;
}

void CCommonGLDriver::takeFrameBatchStorage()
{}

void CCommonGLDriver::releaseDynamicBatch(u32* vertexSize, u32* indexSize)
{
    if (vertexSize)
        *vertexSize = 0;
    if (indexSize)
        *indexSize = 0;
}

void CCommonGLDriver::initClientArrays()
{
    platform::gl.glEnableClientState(GL_VERTEX_ARRAY);
}

bool CCommonGLDriver::isCompiling() const
{
    return false;
}

} // namespace video
} // namespace viz
