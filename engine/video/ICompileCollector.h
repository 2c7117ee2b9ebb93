#pragma once

#include "engine/video/IVideoDriver.h"
#include "engine/vizTypes.h"

namespace viz
{
namespace scene
{
class CBatchBuffer;
class IMeshBuffer;
} // namespace scene

namespace video
{

//! Receives the geometry drawn between beginCompile and endCompile: batch by
//! batch, the range each draw took inside its batch and the mesh buffers
//! drawn into each range. Supplied by the caller of beginCompile; how it
//! keeps batches and ranges is its own business.
class ICompileCollector
{
public:
    virtual ~ICompileCollector() {}

    //! The id of a new batch being filled.
    virtual s32 newBatch() = 0;
    //! Records a draw's vertices [firstVertex, endVertex) and indices
    //! [firstIndex, endIndex) inside the batch; answers a range handle.
    virtual s32 addRange(s32 batchId, u16 firstVertex, u16 endVertex, u32 firstIndex,
                         u32 endIndex) = 0;
    //! Hands over a copy of a filled batch; the collector grabs it to keep it.
    virtual void setBatchBuffer(s32 batchId, scene::CBatchBuffer* batch) = 0;
    //! The mesh buffer holding the batch's geometry.
    virtual scene::IMeshBuffer* getBatchBuffer(s32 batchId) = 0;
    //! Non-zero when the filled batch should be handed over.
    virtual s32 wantsBatchBuffer(s32 batchId) = 0;
    //! Writes the range's first and one-past-last vertex.
    virtual void getRange(s32 batchId, s32 range, u16* firstVertex, u16* endVertex) = 0;
    //! Records that the mesh buffer was drawn into the range.
    virtual void addMeshBuffer(s32 batchId, s32 range, const scene::IMeshBuffer** meshBuffer) = 0;
};

//! A compile request: the collector and the storage sizes, in bytes, of the
//! batches it receives.
struct IVideoDriver::ICompileData
{
    ICompileCollector* Collector;
    u32 VertexBufferSize;
    u32 IndexBufferSize;
};

} // namespace video
} // namespace viz
