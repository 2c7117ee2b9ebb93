/*
 * Turns vertex and index lists into GL ES 1.x calls, either at once or by way of the dynamic
 * batch. The public drawVertexPrimitiveList tries appendToBatch for small triangle draws;
 * otherwise it flushes and calls the direct overload. That one applies matrices and states, binds
 * the client arrays through setupArrays, issues the GL calls for the primitive type and undoes the
 * decoding matrices. EnabledArrays mirrors which arrays GL has on and must be kept in step by
 * whatever switches them. While CompileData is set, the public overload records batched draws and
 * sends nothing to GL.
 */
#include <cstdint>

#include "engine/ProcessBuffer.h"
#include "engine/os.h"
#include "engine/scene/IMeshBuffer.h"
#include "engine/video/ICompileCollector.h"
#include "engine/video/IMaterialRenderer.h"
#include "engine/video/gles/CBatchBuffer.h"
#include "engine/video/gles/CCommonGLDriver.h"
#include "platform/gl/UnseenFrames.h"

namespace viz
{
namespace video
{

namespace
{

// GL type of each vertex component type code.
const GLenum VertexComponentTypeMap[7] = {GL_BYTE,  GL_UNSIGNED_BYTE, GL_SHORT, GL_UNSIGNED_SHORT,
                                          GL_FLOAT, GL_FLOAT,         GL_FLOAT};

// GL type and size of each index type.
const GLenum IndexTypeMap[2] = {GL_UNSIGNED_SHORT, GL_UNSIGNED_INT};
// Uses the same positions as IndexTypeMap, so both tables must change together.
const u32 IndexTypeSize[2] = {2, 4};

// A type code outside the table is read as floats rather than past its end.
GLenum glComponentType(u32 type)
{
    return type < 7 ? VertexComponentTypeMap[type] : GL_FLOAT;
}

// Components a point draw never uses: normals and every texture set.
const u32 POINT_UNUSED_COMPONENTS = 0xF2;

// Index i of an index list that may be an offset into a bound index buffer.
const void* indexAt(const void* indices, u32 i, u32 indexSize)
{
    // Done on integers because the base may be null or a buffer offset rather than a real pointer.
    // Index 3 of a 16-bit list at offset 0 gives byte offset 6.
    return reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(indices) +
                                         static_cast<uintptr_t>(i) * indexSize);
}

// Reads through the pointer, so the list must be in client memory and not an offset into a bound
// buffer.
u32 readIndex(const void* indices, u32 i, E_INDEX_TYPE type)
{
    if (type == EIT_32BIT)
        return static_cast<const u32*>(indices)[i];
    return static_cast<const u16*>(indices)[i];
}

// Draws lines or loops through indices picked from a client-memory index list,
// copied in their own type so that 32-bit lists stay 32-bit.
void drawPicked(GLenum mode, const void* indices, E_INDEX_TYPE type, const u32* picks, u32 count)
{
    // Room for eight picks, so count must not exceed 8; the callers here pass 2 or 4.
    u32 wide[8];
    u16 narrow[8];
    for (u32 i = 0; i < count; ++i) {
        wide[i] = readIndex(indices, picks[i], type);
        // Narrowing loses nothing where it matters: this copy is used only when the indices were
        // read as 16-bit values.
        narrow[i] = static_cast<u16>(wide[i]);
    }
    if (type == EIT_32BIT)
        platform::gl.glDrawElements(mode, count, GL_UNSIGNED_INT, wide);
    else
        platform::gl.glDrawElements(mode, count, GL_UNSIGNED_SHORT, narrow);
}

} // namespace

// Client arrays -----------------------------------------------------------------

void CCommonGLDriver::setupArrayEnables(u32 mask)
{
    // The set bits are the arrays whose state must change. Going from position and colour to
    // position and normals gives colour and normals, and GL is called for just those two.
    const u32 changed = mask ^ EnabledArrays;
    if (!changed)
        return;
    if (changed & EVCM_NORMAL) {
        if (mask & EVCM_NORMAL)
            platform::gl.glEnableClientState(GL_NORMAL_ARRAY);
        else
            platform::gl.glDisableClientState(GL_NORMAL_ARRAY);
    }
    if (changed & EVCM_COLOR) {
        if (mask & EVCM_COLOR)
            platform::gl.glEnableClientState(GL_COLOR_ARRAY);
        else
            platform::gl.glDisableClientState(GL_COLOR_ARRAY);
    }
    for (u32 j = 0; j < MATERIAL_MAX_TEXTURES; ++j) {
        const u32 bit = EVCM_TCOORD0 << j;
        if (!(changed & bit))
            continue;
        // The texture coordinate switch belongs to the active client unit, so the unit is selected
        // before the array is enabled or disabled.
        setClientActiveTexture(GL_TEXTURE0 + j);
        // The bit is known to have changed, so an array that was on goes off and one that was off
        // goes on.
        if (EnabledArrays & bit)
            platform::gl.glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        else
            platform::gl.glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    EnabledArrays = mask;
}

void CCommonGLDriver::setClientActiveTexture(GLenum unit)
{
    // ClientActiveTextureUnit caches GL's own setting to save calls. A direct
    // glClientActiveTexture elsewhere would make the cache wrong and send coordinates to another
    // unit.
    if (MultiTextureExtension && unit != ClientActiveTextureUnit) {
        platform::gl.glClientActiveTexture(unit);
        ClientActiveTextureUnit = unit;
    }
}

// Points GL at the vertex components and returns the mask of arrays really left enabled, which can
// be smaller than the one asked for. It does not store that mask: the caller must put it in
// EnabledArrays after the draw. The caller must also pop the matrices pushed here for components
// that are not floats.
u32 CCommonGLDriver::setupArrays(u32 mask, const S3DVertexComponentArrays& source,
                                 bool fromHardwareBuffer, bool* texMatrixPushed)
{
    // Taken before mask loses bits for missing data, so the branches below also consult
    // EnabledArrays to see whether an array is still on.
    const u32 changed = mask ^ EnabledArrays;
    const S3DVertexComponentArrays* arrays = &source;

    if (fromHardwareBuffer) {
        // A vertex buffer is bound: GL reads the pointers as offsets into it,
        // where the upload put the block that starts at the positions.
        if (&source != &ScratchArrays)
            ScratchArrays = source;
        // Read before any pointer is rewritten, because source may be ScratchArrays itself. With
        // positions at 0x1000 and colours at 0x1018, colours end up at offset 0x18.
        const uintptr_t base = reinterpret_cast<uintptr_t>(source.Position.Data);
        auto relative = [base](void*& data) {
            // Null stays null, so the checks further down still recognise a missing component.
            if (data)
                data = reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(data) - base);
        };
        relative(ScratchArrays.Normal.Data);
        relative(ScratchArrays.Color.Data);
        relative(ScratchArrays.Extra.Data);
        for (u32 j = 0; j < 2; ++j)
            if (mask & (EVCM_TCOORD0 << j))
                relative(ScratchArrays.TexCoord[j].Data);
        // Positions start the uploaded block, so their offset is zero.
        ScratchArrays.Position.Data = nullptr;
        arrays = &ScratchArrays;
    }

    // Positions of another type are decoded by the modelview matrix.
    const auto& position = arrays->Position;
    if (position.Type != EVCT_FLOAT) {
        const f32* s = arrays->PositionScale;
        const f32* o = arrays->PositionOffset;
        // Column-major scale and offset: a stored 4 with scale 0.5 and offset 10 becomes 12. Being
        // multiplied on the right, it acts before the modelview matrix already in place.
        const GLfloat decode[16] = {s[0], 0.f, 0.f,  0.f, 0.f,  s[1], 0.f,  0.f,
                                    0.f,  0.f, s[2], 0.f, o[0], o[1], o[2], 1.f};
        // Relies on GL_MODELVIEW being the current matrix mode. The direct draw pops this matrix
        // when its GL calls are done.
        platform::gl.glPushMatrix();
        platform::gl.glMultMatrixf(decode);
    }
    platform::gl.glVertexPointer(3, glComponentType(position.Type), position.Stride, position.Data);

    if (mask & EVCM_NORMAL) {
        const auto& normal = arrays->Normal;
        if (!normal.Data) {
            os::Printer::log("missing normal component", ELL_WARNING);
            if (EnabledArrays & EVCM_NORMAL)
                platform::gl.glDisableClientState(GL_NORMAL_ARRAY);
            // Gives every vertex one constant normal in place of the missing array, and the bit is
            // dropped so the returned mask stays true.
            platform::gl.glNormal3f(0.f, 0.f, 1.f);
            mask &= ~u32(EVCM_NORMAL);
        } else {
            if (changed & EVCM_NORMAL)
                platform::gl.glEnableClientState(GL_NORMAL_ARRAY);
            platform::gl.glNormalPointer(glComponentType(normal.Type), normal.Stride, normal.Data);
        }
    } else if (changed & EVCM_NORMAL) {
        platform::gl.glDisableClientState(GL_NORMAL_ARRAY);
    }

    bool textureMatrixMode = false;
    for (u32 j = 0; j < MATERIAL_MAX_TEXTURES; ++j) {
        const u32 bit = EVCM_TCOORD0 << j;
        // Skips units that are neither wanted now nor left on by an earlier draw.
        if (!((mask | changed) & bit))
            continue;
        setClientActiveTexture(GL_TEXTURE0 + j);
        if (!(mask & bit)) {
            platform::gl.glDisableClientState(GL_TEXTURE_COORD_ARRAY);
            continue;
        }
        // The arrays describe two coordinate sets, so a higher unit counts as missing and is
        // switched off.
        const S3DVertexComponentArrays::STexCoordComponent* set =
            j < 2 ? &arrays->TexCoord[j] : nullptr;
        if (!set || !set->Data) {
            os::Printer::log("missing tex coord component", ELL_WARNING);
            if (EnabledArrays & bit)
                platform::gl.glDisableClientState(GL_TEXTURE_COORD_ARRAY);
            mask &= ~bit;
            continue;
        }
        if (changed & bit)
            platform::gl.glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        if (set->Type != EVCT_FLOAT) {
            // Decoded by the texture matrix of the set's own unit.
            if (!textureMatrixMode) {
                // Switched once, at the first set that needs decoding, and left on GL_TEXTURE at
                // return. texMatrixPushed tells the caller to switch back after its pops.
                platform::gl.glMatrixMode(GL_TEXTURE);
                textureMatrixMode = true;
            }
            // The texture matrix follows the server's active unit, while the coordinate pointer
            // follows the client's, so both have to be set to the same unit.
            setActiveTexture(GL_TEXTURE0 + j);
            // The same decoding in two dimensions: a stored 128 with scale 1/256 and offset 0.25
            // becomes 0.75 before the unit's own texture matrix acts on it.
            const GLfloat decode[16] = {
                set->Scale[0], 0.f, 0.f, 0.f, 0.f, set->Scale[1],  0.f,
                0.f,           0.f, 0.f, 1.f, 0.f, set->Offset[0], set->Offset[1],
                0.f,           1.f};
            platform::gl.glPushMatrix();
            platform::gl.glMultMatrixf(decode);
        }
        platform::gl.glTexCoordPointer(2, glComponentType(set->Type), set->Stride, set->Data);
    }
    if (texMatrixPushed)
        *texMatrixPushed = textureMatrixMode;

    if (mask & EVCM_COLOR) {
        const SMaterial& material = getBatchMaterial();
        const auto& color = arrays->Color;
        // A lit material uses vertex colours only if the low bit of its hash value is set; an
        // unlit one uses them whenever they exist. Otherwise the diffuse colour stands in for all
        // vertices.
        if (color.Data && (!(material.Flags & EMF_LIGHTING) || (material.HashValue & 1))) {
            if (changed & EVCM_COLOR)
                platform::gl.glEnableClientState(GL_COLOR_ARRAY);
            platform::gl.glColor4ub(255, 255, 255, 255);
            platform::gl.glColorPointer(4, glComponentType(color.Type), color.Stride, color.Data);
        } else {
            if (EnabledArrays & EVCM_COLOR)
                platform::gl.glDisableClientState(GL_COLOR_ARRAY);
            const u32 diffuse = material.DiffuseColor.color;
            // Red is the lowest byte and alpha the highest: 0x80402010 gives red 16, green 32,
            // blue 64 and alpha 128.
            platform::gl.glColor4ub(diffuse & 0xFF, (diffuse >> 8) & 0xFF, (diffuse >> 16) & 0xFF,
                                    diffuse >> 24);
            mask &= ~u32(EVCM_COLOR);
        }
    } else if (changed & EVCM_COLOR) {
        platform::gl.glDisableClientState(GL_COLOR_ARRAY);
    }
    return mask;
}

// Drawing -------------------------------------------------------------------------

void CCommonGLDriver::drawVertexPrimitiveList(const void* vertices, const void* indexList,
                                              u32 vertexStart, u32 vertexEnd, u32 primitiveCount,
                                              E_VERTEX_TYPE vType, scene::E_PRIMITIVE_TYPE pType,
                                              E_INDEX_TYPE iType, IDriverBinding** binding)
{
    // Component arrays without positions (storage that was not lent) would
    // have GL read them from address 0.
    if (vType == EVT_COMPONENT_ARRAYS && vertices &&
        !static_cast<const S3DVertexComponentArrays*>(vertices)->Position.Data)
        return;
    const bool batching = getOption(EVDO_DYNAMIC_BATCHING);
    // A reversed range counts as zero here instead of wrapping round to a huge number.
    const u32 vertexCount = vertexEnd > vertexStart ? vertexEnd - vertexStart : 0;
    // The batch stores 16-bit triangle lists, so only triangle strips, fans and lists with 16-bit
    // indices qualify. appendToBatch stands last because it has effects: it may flush, and on
    // success the draw is already taken care of.
    if (batching && vertices && indexList &&
        (pType == scene::EPT_TRIANGLE_STRIP || pType == scene::EPT_TRIANGLE_FAN ||
         pType == scene::EPT_TRIANGLES) &&
        vertexCount < BatchThreshold && iType == EIT_16BIT &&
        appendToBatch(vertices, static_cast<const u16*>(indexList), vertexStart, vertexEnd,
                      primitiveCount, vType, pType, binding))
        return;

    // While compiling, a draw that did not fit the batch is left out and not sent to GL.
    if (CompileData)
        return;
    // What waits was issued earlier, so it is drawn first to keep the order. The option gives up
    // that order to keep the batch together.
    if (batching && !getOption(EVDO_KEEP_BATCH_ON_UNBATCHED_DRAW))
        flush();
    drawVertexPrimitiveList(vertices, indexList, vertexStart, vertexEnd, primitiveCount, vType,
                            pType, iType, false);
}

// Copies a small draw into the batch, flushing once if there is no room. False means that nothing
// was added and the caller must handle the draw, though the older contents may have been flushed
// by then.
bool CCommonGLDriver::appendToBatch(const void* vertices, const u16* indices, u32 vertexStart,
                                    u32 vertexEnd, u32 primitiveCount, E_VERTEX_TYPE vType,
                                    scene::E_PRIMITIVE_TYPE pType, IDriverBinding** binding)
{
    scene::CBatchBuffer* batch = BatchBuffer;
    const u32 vertexCount = vertexEnd - vertexStart;
    // Three indices for each triangle, as strips and fans are stored as separate triangles: a
    // strip of 4 triangles has 6 indices but takes 12 here.
    const u32 indexCount = primitiveCount * 3;
    auto fits = [&] {
        // Besides free space, the total is held to 65,535 vertices so that 16-bit indices can
        // reach them all. With 65,530 stored, 4 more fit and 6 do not.
        return vertexCount <= batch->getFreeVertexCount() &&
               batch->getVertexCount() + vertexCount <= 65535 &&
               indexCount <= batch->getFreeIndexCount();
    };
    // Must precede the first call of fits(), which uses the batch pointer.
    if (!batch || primitiveCount == 0)
        return false;
    if (!fits()) {
        flush();
        // A draw larger than the whole storage is drawn on its own.
        if (!fits())
            return false;
    }

    const S3DVertexComponentArrays* arrays = static_cast<const S3DVertexComponentArrays*>(vertices);
    if (vType != EVT_COMPONENT_ARRAYS) {
        // Describes the fixed vertex type as component arrays, so one append handles both forms.
        ScratchArrays.assign(vertices, vType);
        arrays = &ScratchArrays;
    }

    // Comes after the room check, because a flush while compiling closes the open batch and sets
    // the id back to -1.
    if (CompileData && CompileBatchId == -1 && CompileData->Collector)
        CompileBatchId = CompileData->Collector->newBatch();

    const u32 firstIndex = batch->append(indices, vertexStart, primitiveCount, pType);
    const u16 firstVertex = batch->append(*arrays, vertexStart, vertexEnd);

    if (CompileData && CompileData->Collector) {
        // Ranges are given as first and one past the last: 4 vertices added at 20 are recorded as
        // 20 to 24. The 65,535 limit checked above keeps the end within 16 bits.
        CompileRangeHandle = CompileData->Collector->addRange(
            CompileBatchId, firstVertex, static_cast<u16>(firstVertex + vertexCount), firstIndex,
            firstIndex + indexCount);
        // Tells drawMeshBuffer that the range handle belongs to the draw it just made.
        CompileDrawBatched = true;
        if (binding) {
            if (!*binding)
                *binding = createBinding();
            // The binding may have been made by another kind of driver, so its type is checked
            // before the cast.
            if (*binding && (*binding)->getDriverType() == EDT_COMMON_GL) {
                IBatchBinding* batchBinding = static_cast<SBinding*>(*binding);
                batchBinding->Collector = CompileData->Collector;
                batchBinding->BatchId = CompileBatchId;
                batchBinding->RangeHandle = CompileRangeHandle;
            }
        }
    }
    return true;
}

// Draws at once, without the batch. The last argument says that the vertices lie in a bound GL
// buffer, so their addresses are used only to work out offsets. Empty ranges, zero primitives and
// null vertices draw nothing.
void CCommonGLDriver::drawVertexPrimitiveList(const void* vertices, const void* indexList,
                                              u32 vertexStart, u32 vertexEnd, u32 primitiveCount,
                                              E_VERTEX_TYPE vType, scene::E_PRIMITIVE_TYPE pType,
                                              E_INDEX_TYPE iType, bool fromHardwareBuffer)
{
    if (vertexStart == vertexEnd || primitiveCount == 0 || !vertices)
        return;
    if (!checkPrimitiveCount(primitiveCount))
        return;
    // Points are drawn without indices, so they alone may pass with neither an index list nor a
    // bound index buffer.
    const bool points = pType == scene::EPT_POINTS || pType == scene::EPT_POINT_SPRITES;
    // Without an index list GL would read indices from address 0.
    if (!points && !indexList && !BoundElementArrayBuffer)
        return;
    if (platform::viewDrawsLeftOut())
        return;

    applyMatricesChanges(ForceStateReset);

    CNullDriver::drawVertexPrimitiveList(vertices, indexList, vertexStart, vertexEnd,
                                         primitiveCount, vType, pType, iType, nullptr);
    if (DrawMode == EDM_2D) {
        // Moves this draw from the general count to the 2D count.
        --DrawCalls;
        ++DrawCalls2D;
        setRenderStates2DMode();
    } else {
        setRenderStates3DMode();
    }

    const S3DVertexComponentArrays* arrays = static_cast<const S3DVertexComponentArrays*>(vertices);
    if (vType != EVT_COMPONENT_ARRAYS) {
        ScratchArrays.assign(vertices, vType);
        arrays = &ScratchArrays;
    }

    u32 mask = getBatchComponentMask();
    if (points)
        mask &= ~POINT_UNUSED_COMPONENTS;

    // Coordinates generated in software live until the draw is done.
    SScopedProcessArray<core::vector2d<f32>> generated[MATERIAL_MAX_TEXTURES];
    // Shifting by 4 brings unit 0 to bit 0. If the mask has units 0 and 1 (0x30) and only stage 1
    // generates, the result is 2.
    const u32 generatedUnits = getTextureGenStages() & (mask >> 4) & 0xF;
    if (generatedUnits) {
        // Generation needs to read the vertices on the processor, so a buffer draw logs a warning
        // and goes on with the coordinates it has.
        if (fromHardwareBuffer) {
            os::Printer::log("CCommonGLDriver::drawVertexPrimitiveList",
                             "software texgen from VBO not supported", ELL_WARNING);
        } else {
            // The generated coordinates replace pointers in the arrays, so the caller's
            // description is copied first and left unchanged.
            if (arrays != &ScratchArrays)
                ScratchArrays = *arrays;
            softTexGen(generatedUnits, generated, ScratchArrays, vertexStart, vertexEnd);
            arrays = &ScratchArrays;
        }
    }

    bool texMatrixPushed = false;
    // From here on use bound, not mask: it leaves out components that turned out to be missing.
    const u32 bound = setupArrays(mask, *arrays, fromHardwareBuffer, &texMatrixPushed);

    const SMaterial& material = getBatchMaterial();
    const bool wireframe = material.Flags & EMF_WIREFRAME;
    const bool pointCloud = material.Flags & EMF_POINTCLOUD;
    const u32 typeIndex = iType == EIT_32BIT ? 1 : 0;
    const GLenum indexType = IndexTypeMap[typeIndex];
    const u32 indexSize = IndexTypeSize[typeIndex];
    const u32 count = primitiveCount;
    // Wireframe picks single indices on the processor: possible only while
    // the index list is in client memory.
    const bool clientIndices = indexList && !BoundElementArrayBuffer;
    auto drawElements = [&](GLenum mode, u32 first, u32 n) {
        // Works for both kinds of index list, since GL takes the address as an offset when an
        // index buffer is bound.
        platform::gl.glDrawElements(mode, n, indexType, indexAt(indexList, first, indexSize));
    };

    switch (pType) {
    case scene::EPT_POINTS:
    case scene::EPT_POINT_SPRITES: {
        // Without either sprite extension, sprites are drawn as plain points.
        const bool sprites =
            pType == scene::EPT_POINT_SPRITES && (queryOpenGLFeature(EOGLF_ARB_point_sprite) ||
                                                  queryOpenGLFeature(EOGLF_OES_point_sprite));
        if (sprites) {
            platform::gl.glEnable(GL_POINT_SPRITE_OES);
            platform::gl.glTexEnvf(GL_POINT_SPRITE_OES, GL_COORD_REPLACE_OES, 1.f);
        }
        platform::gl.glPointParameterf(GL_POINT_FADE_THRESHOLD_SIZE, 60.f);
        platform::gl.glPointSize(material.Thickness);
        platform::gl.glDrawArrays(GL_POINTS, 0, count);
        // Sprite state would carry over to later draws, so it is undone here.
        if (sprites) {
            platform::gl.glDisable(GL_POINT_SPRITE_OES);
            platform::gl.glTexEnvf(GL_POINT_SPRITE_OES, GL_COORD_REPLACE_OES, 0.f);
        }
        break;
    }
    case scene::EPT_LINE_STRIP:
        // A strip of 5 lines needs 6 indices; a loop closes itself, so below 5 lines need 5.
        drawElements(GL_LINE_STRIP, 0, count + 1);
        break;
    case scene::EPT_LINE_LOOP:
        drawElements(GL_LINE_LOOP, 0, count);
        break;
    case scene::EPT_LINES:
        drawElements(GL_LINES, 0, count * 2);
        break;
    case scene::EPT_TRIANGLE_STRIP:
        // Triangle k of a strip uses indices k to k + 2, so each outline starts one index further
        // on. A filled strip of 3 triangles takes 5 indices.
        if (wireframe)
            for (u32 k = 0; k < count; ++k)
                drawElements(GL_LINE_LOOP, k, 3);
        else
            drawElements(pointCloud ? GL_POINTS : GL_TRIANGLE_STRIP, 0, count + 2);
        break;
    case scene::EPT_TRIANGLE_FAN:
        if (wireframe) {
            // The rim as one loop through the centre, then the inner spokes.
            drawElements(GL_LINE_LOOP, 0, count + 2);
            if (clientIndices)
                for (u32 k = 2; k <= count; ++k) {
                    const u32 picks[2] = {0, k};
                    drawPicked(GL_LINES, indexList, iType, picks, 2);
                }
        } else {
            drawElements(pointCloud ? GL_POINTS : GL_TRIANGLE_FAN, 0, count + 2);
        }
        break;
    case scene::EPT_TRIANGLES:
        if (wireframe)
            for (u32 k = 0; k < count; ++k)
                drawElements(GL_LINE_LOOP, 3 * k, 3);
        else
            drawElements(pointCloud ? GL_POINTS : GL_TRIANGLES, 0, count * 3);
        break;
    case scene::EPT_QUAD_STRIP:
        if (wireframe) {
            for (u32 k = 0; k < count; ++k) {
                if (clientIndices) {
                    // Swaps the last two corners to walk round the quad: quad 1 of a strip picks
                    // 2, 3, 5, 4, where the plain order would cross over.
                    const u32 picks[4] = {2 * k, 2 * k + 1, 2 * k + 3, 2 * k + 2};
                    drawPicked(GL_LINE_LOOP, indexList, iType, picks, 4);
                } else {
                    // Indices in a bound buffer cannot be picked, so the quad is outlined as its
                    // two triangles, 2, 3, 4 and 3, 4, 5 for quad 1, and the diagonal shows.
                    drawElements(GL_LINE_LOOP, 2 * k, 3);
                    drawElements(GL_LINE_LOOP, 2 * k + 1, 3);
                }
            }
        } else {
            // Each quad adds two indices to the first pair, so 3 quads take 8.
            drawElements(pointCloud ? GL_POINTS : GL_TRIANGLE_STRIP, 0, 2 * (count + 1));
        }
        break;
    // GL ES has no quad primitive, so each filled quad is a separate fan of four indices; quad 2
    // starts at index 8.
    case scene::EPT_QUADS:
        if (wireframe)
            for (u32 k = 0; k < count; ++k)
                drawElements(GL_LINE_LOOP, 4 * k, 4);
        else if (pointCloud)
            drawElements(GL_POINTS, 0, 4 * count);
        else
            for (u32 k = 0; k < count; ++k)
                drawElements(GL_TRIANGLE_FAN, 4 * k, 4);
        break;
    // Here the primitive count is used as the number of corners.
    case scene::EPT_POLYGON:
        if (wireframe)
            drawElements(GL_LINE_LOOP, 0, count);
        else
            drawElements(pointCloud ? GL_POINTS : GL_TRIANGLE_FAN, 0, count);
        break;
    default:
        break;
    }

    // Undo the decoding matrices, texture sets first while GL_TEXTURE is current.
    for (u32 j = 0; j < 2; ++j)
        if ((bound & (EVCM_TCOORD0 << j)) && arrays->TexCoord[j].Type != EVCT_FLOAT) {
            setClientActiveTexture(GL_TEXTURE0 + j);
            // glPopMatrix acts on the active server unit, so each pop must select the unit its
            // push used. Testing bound skips sets that were dropped as missing and pushed nothing.
            setActiveTexture(GL_TEXTURE0 + j);
            platform::gl.glPopMatrix();
        }
    // Must come before the position pop below, which would otherwise take a matrix off the texture
    // stack.
    if (texMatrixPushed)
        platform::gl.glMatrixMode(GL_MODELVIEW);
    if (arrays->Position.Type != EVCT_FLOAT)
        platform::gl.glPopMatrix();

    // Stored last, since setupArrays compares the new mask with the old state. Without it the next
    // draw would switch the wrong arrays.
    EnabledArrays = bound;
}

// Draws a mesh buffer from its hardware buffer if it has one, otherwise from client memory. flush
// also sends the batch through here, with batching switched off. Null is ignored.
void CCommonGLDriver::drawMeshBuffer(const scene::IMeshBuffer* mb)
{
    if (!mb)
        return;
    // While compiling, the hardware copy is passed over, because the mesh has to go through the
    // batch to be recorded.
    if (!CompileData) {
        if (SHWBufferLink* link = getBufferLink(mb)) {
            drawHardwareBuffer(link);
            return;
        }
    }
    // Cleared first so that a flag left by an earlier draw is not taken for this one.
    CompileDrawBatched = false;
    // The primitive count is that of a triangle list: 12 indices make 4 triangles. Passing the
    // address of DriverBinding lets appendToBatch create the binding when it is first needed.
    drawVertexPrimitiveList(mb->getVertices(), mb->getIndices(), mb->getVertexIndexStart(),
                            mb->getVertexIndexEnd(), mb->getIndexCount() / 3, mb->getVertexType(),
                            mb->getPrimitiveType(), mb->getIndexType(), &mb->DriverBinding);
    // Only a draw that went into the compiled batch has a range to record.
    if (CompileData && CompileDrawBatched && CompileData->Collector)
        CompileData->Collector->addMeshBuffer(CompileBatchId, CompileRangeHandle, &mb);
    CompileDrawBatched = false;
}

void CCommonGLDriver::draw3DLine(const core::vector3d<f32>& start, const core::vector3d<f32>& end,
                                 SColor color)
{
    // The line is drawn at once, so waiting draws go first to keep the order.
    flush();
    setRenderStates3DMode();
    ++DrawCalls;
    applyMatricesChanges(false);
    // Turns off arrays left on by the last draw; otherwise GL would read old colour or texture
    // pointers for the two ends of the line.
    setupArrayEnables(EVCM_POSITION);
    platform::gl.glColor4ub(color.getRed(), color.getGreen(), color.getBlue(), color.getAlpha());
    const GLfloat line[6] = {start.X, start.Y, start.Z, end.X, end.Y, end.Z};
    // Six tightly packed floats in a local array, read by glDrawArrays before this method returns.
    platform::gl.glVertexPointer(3, GL_FLOAT, 0, line);
    platform::gl.glDrawArrays(GL_LINES, 0, 2);
}

} // namespace video
} // namespace viz
