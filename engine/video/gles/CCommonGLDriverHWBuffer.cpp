/*
 * Keeps copies of mesh buffers in GL buffer objects and redirects the dynamic batch into storage
 * that a compile supplies. Creating a link leads straight into the update path, which sends
 * vertices and indices through one shared upload routine. Drawing runs the same update first, so
 * edits to a mesh reach GL just before use. The two binding shadows must agree with GL, so binds
 * and deletions have to go through the methods here. A compile is a bracket: the begin call saves
 * the batching option, storage sizes and threshold, and the end call puts them back.
 */
#include "engine/ProcessBuffer.h"
#include "engine/VizMemory.h"
#include "engine/video/gles/CBatchBuffer.h"
#include "engine/scene/IMeshBuffer.h"
#include "engine/video/ICompileCollector.h"
#include "engine/video/gles/CCommonGLDriver.h"

namespace viz
{
namespace video
{

namespace
{

// GL usage of each hardware mapping hint; the stream hint has none, so GL
// refuses its upload and the buffer is drawn from client memory.
const GLenum HWMappingMap[4] = {0, GL_STATIC_DRAW, GL_DYNAMIC_DRAW, 0};

// Bytes per index, picked by whether the mesh uses 32-bit indices: entry 0 is for 16-bit ones,
// entry 1 for 32-bit ones.
const u32 IndexTypeSize[2] = {2, 4};

GLenum usageOf(scene::E_HARDWARE_MAPPING mapping)
{
    // The cast turns a negative hint into a large number, so one comparison keeps both ends inside
    // the table.
    return static_cast<u32>(mapping) < 4 ? HWMappingMap[mapping] : 0;
}

// Errors left by earlier calls must not be taken for the upload's.
void clearGLErrors()
{
    // glGetError hands back one recorded error per call, hence the loop. It stops after sixteen
    // reads, so a context that keeps reporting errors cannot hang the driver.
    u32 rounds = 0;
    while (platform::gl.glGetError() != GL_NO_ERROR && ++rounds < 16)
        continue;
}

} // namespace

void CCommonGLDriver::bindArrayBuffer(GLuint name)
{
    // The shadow saves a redundant GL call. A bind made directly on GL would leave it stale, and a
    // later bind here could then be skipped wrongly.
    if (BoundArrayBuffer != name) {
        platform::gl.glBindBuffer(GL_ARRAY_BUFFER, name);
        BoundArrayBuffer = name;
    }
}

void CCommonGLDriver::bindElementArrayBuffer(GLuint name)
{
    if (BoundElementArrayBuffer != name) {
        platform::gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, name);
        BoundElementArrayBuffer = name;
    }
}

// Returns null when neither vertices nor indices may be mapped, or when the first upload fails;
// the half-built link is then deleted again.
CNullDriver::SHWBufferLink* CCommonGLDriver::createHardwareBuffer(const scene::IMeshBuffer* mb)
{
    if (!mb || (mb->getHardwareMappingHint_Vertex() == scene::EHM_NEVER &&
                mb->getHardwareMappingHint_Index() == scene::EHM_NEVER))
        return nullptr;

    SHWBufferLink_opengl* link = VIZ_NEW SHWBufferLink_opengl(mb);
    if (!link)
        return nullptr;
    HWBufferMap.insert(std::make_pair(mb, link));

    // With the change counters copied here, the first upload is triggered by the GL names still
    // being zero, not by a counter mismatch.
    link->ChangedID_Vertex = mb->getChangedID_Vertex();
    link->ChangedID_Index = mb->getChangedID_Index();
    link->Mapped_Vertex = mb->getHardwareMappingHint_Vertex();
    link->Mapped_Index = mb->getHardwareMappingHint_Index();
    link->LastUsed = 0;

    if (!updateHardwareBuffer(link)) {
        deleteHardwareBuffer(link);
        return nullptr;
    }
    return link;
}

// Uploads only the halves that are mapped and are either changed or without a GL name. A failed
// vertex upload returns before the indices are looked at.
bool CCommonGLDriver::updateHardwareBuffer(SHWBufferLink* hwBuffer)
{
    if (!hwBuffer)
        return false;
    SHWBufferLink_opengl* link = static_cast<SHWBufferLink_opengl*>(hwBuffer);
    const scene::IMeshBuffer* mb = link->MeshBuffer;

    if (link->Mapped_Vertex != scene::EHM_NEVER &&
        (link->ChangedID_Vertex != mb->getChangedID_Vertex() || !link->vbo_verticesID)) {
        link->ChangedID_Vertex = mb->getChangedID_Vertex();
        if (!updateVertexHardwareBuffer(link))
            return false;
    }
    if (link->Mapped_Index != scene::EHM_NEVER &&
        (link->ChangedID_Index != mb->getChangedID_Index() || !link->vbo_indicesID)) {
        link->ChangedID_Index = mb->getChangedID_Index();
        return updateIndexHardwareBuffer(link);
    }
    return true;
}

// Storage grows but does not shrink. With 1200 bytes stored, an upload of 1600 reallocates through
// glBufferData and records 1600; a following one of 800 overwrites the front through
// glBufferSubData and the record stays 1600. The name and stored size are references into the
// link, so they are updated in place.
bool CCommonGLDriver::uploadBuffer(GLenum target, GLuint& name, u32& storedSize, u32 size,
                                   const void* data, scene::E_HARDWARE_MAPPING mapping)
{
    bool newData = false;
    if (!name) {
        platform::gl.glGenBuffers(1, &name);
        if (!name)
            return false;
        newData = true;
    } else if (size > storedSize) {
        newData = true;
    }

    if (target == GL_ARRAY_BUFFER)
        bindArrayBuffer(name);
    else
        bindElementArrayBuffer(name);
    clearGLErrors();

    if (newData) {
        platform::gl.glBufferData(target, size, data, usageOf(mapping));
        storedSize = size;
    } else {
        platform::gl.glBufferSubData(target, 0, size, data);
    }

    // Unbinding matters because GL reads pointers as offsets while a buffer is bound, which would
    // break later draws from client memory.
    if (target == GL_ARRAY_BUFFER)
        bindArrayBuffer(0);
    else
        bindElementArrayBuffer(0);
    return platform::gl.glGetError() == GL_NO_ERROR;
}

bool CCommonGLDriver::updateVertexHardwareBuffer(SHWBufferLink_opengl* hwBuffer)
{
    if (!hwBuffer)
        return false;
    const scene::IMeshBuffer* mb = hwBuffer->MeshBuffer;
    const S3DVertexComponentArrays* arrays =
        static_cast<const S3DVertexComponentArrays*>(mb->getVertices());
    // Other vertex layouts are first described as component arrays in the shared scratch object,
    // whose contents last only until its next assignment. A stride of 32 with 100 vertices then
    // gives an upload of 3200 bytes.
    if (mb->getVertexType() != EVT_COMPONENT_ARRAYS) {
        ScratchArrays.assign(mb->getVertices(), mb->getVertexType());
        arrays = &ScratchArrays;
    }
    // The whole interleaved block that starts at the positions.
    const u32 size = arrays->Position.Stride * mb->getVertexCount();
    return uploadBuffer(GL_ARRAY_BUFFER, hwBuffer->vbo_verticesID, hwBuffer->vbo_verticesSize, size,
                        arrays->Position.Data, hwBuffer->Mapped_Vertex);
}

bool CCommonGLDriver::updateIndexHardwareBuffer(SHWBufferLink_opengl* hwBuffer)
{
    if (!hwBuffer)
        return false;
    const scene::IMeshBuffer* mb = hwBuffer->MeshBuffer;
    const u32 size = mb->getIndexCount() * IndexTypeSize[mb->getIndexType() == EIT_32BIT ? 1 : 0];
    return uploadBuffer(GL_ELEMENT_ARRAY_BUFFER, hwBuffer->vbo_indicesID, hwBuffer->vbo_indicesSize,
                        size, mb->getIndices(), hwBuffer->Mapped_Index);
}

void CCommonGLDriver::drawHardwareBuffer(SHWBufferLink* hwBuffer)
{
    if (!hwBuffer)
        return;
    SHWBufferLink_opengl* link = static_cast<SHWBufferLink_opengl*>(hwBuffer);
    updateHardwareBuffer(link);
    link->LastUsed = 0;

    const scene::IMeshBuffer* mb = link->MeshBuffer;
    const void* vertices = mb->getVertices();
    const void* indices = mb->getIndices();
    // A mapping whose buffer was never made draws from client memory.
    const bool vertexBuffer = link->Mapped_Vertex != scene::EHM_NEVER && link->vbo_verticesID;
    const bool indexBuffer = link->Mapped_Index != scene::EHM_NEVER && link->vbo_indicesID;
    if (vertexBuffer)
        bindArrayBuffer(link->vbo_verticesID);
    if (indexBuffer) {
        // With an element buffer bound, GL takes the index pointer as a byte offset, so null means
        // the start of the buffer.
        bindElementArrayBuffer(link->vbo_indicesID);
        indices = nullptr;
    }

    // The primitive count assumes three indices each: 36 indices give 12. The last argument tells
    // the drawing code whether the vertices come from the bound buffer.
    drawVertexPrimitiveList(vertices, indices, 0, mb->getVertexCount(), mb->getIndexCount() / 3,
                            mb->getVertexType(), mb->getPrimitiveType(), mb->getIndexType(),
                            vertexBuffer);

    if (vertexBuffer)
        bindArrayBuffer(0);
    if (indexBuffer)
        bindElementArrayBuffer(0);
}

void CCommonGLDriver::deleteHardwareBuffer(SHWBufferLink* hwBuffer)
{
    if (!hwBuffer)
        return;
    SHWBufferLink_opengl* link = static_cast<SHWBufferLink_opengl*>(hwBuffer);
    if (link->vbo_verticesID) {
        // GL drops the binding of a deleted buffer and may hand out the same name again. A stale
        // shadow would make the bind of that new buffer be skipped.
        if (BoundArrayBuffer == link->vbo_verticesID)
            BoundArrayBuffer = 0;
        platform::gl.glDeleteBuffers(1, &link->vbo_verticesID);
        link->vbo_verticesID = 0;
    }
    if (link->vbo_indicesID) {
        if (BoundElementArrayBuffer == link->vbo_indicesID)
            BoundElementArrayBuffer = 0;
        platform::gl.glDeleteBuffers(1, &link->vbo_indicesID);
        link->vbo_indicesID = 0;
    }
    CNullDriver::deleteHardwareBuffer(hwBuffer);
}

// Compiling ---------------------------------------------------------------------------

bool CCommonGLDriver::isCompiling() const
{
    // The data pointer doubles as the flag: beginCompile sets it and endCompile clears it.
    return CompileData != nullptr;
}

void CCommonGLDriver::beginCompile(ICompileData* data)
{
    if (!data)
        return;
    // Geometry already pending is flushed before the storage is exchanged. Calls must not nest,
    // since a second begin would overwrite the saved values.
    flush();
    CompileSavedDynamicBatching = getOption(EVDO_DYNAMIC_BATCHING);
    if (!CompileSavedDynamicBatching)
        CNullDriver::setOption(EVDO_DYNAMIC_BATCHING, true);
    CompileData = data;
    CompileBatchId = -1;
    CompileRangeHandle = -1;

    releaseDynamicBatch(&CompileSavedVertexSize, &CompileSavedIndexSize);
    attachBatchStorage(data->VertexBufferSize, data->IndexBufferSize);

    CompileSavedThresholdCap = BatchThresholdCap;
    // The cap is a twelfth of the attached vertex storage, so a size of 12000 gives 1000; without
    // a batch it is zero.
    BatchThresholdCap = BatchBuffer ? BatchBuffer->getVertexBufferSize() / 12 : 0;
}

void CCommonGLDriver::endCompile()
{
    if (!CompileData)
        return;
    // Flushed while the compile data and its storage are still in place; only then is the caller's
    // earlier batch storage restored.
    flush();
    CompileData = nullptr;
    releaseDynamicBatch(nullptr, nullptr);
    attachBatchStorage(CompileSavedVertexSize, CompileSavedIndexSize);
    BatchThresholdCap = CompileSavedThresholdCap;
    if (!CompileSavedDynamicBatching)
        CNullDriver::setOption(EVDO_DYNAMIC_BATCHING, false);
}

} // namespace video
} // namespace viz
