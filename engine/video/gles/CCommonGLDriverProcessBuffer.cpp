// Process buffers: vertex storage that callers fill before a draw, from the
// scratch heap (temporary) or kept in the mesh buffer's binding (bound), and
// texture coordinates generated in software for sphere maps.
#include <cstdint>

#include "engine/ProcessBuffer.h"
#include "engine/VizMemory.h"
#include "engine/os.h"
#include "engine/scene/IMeshBuffer.h"
#include "engine/video/ICompileCollector.h"
#include "engine/video/ProcessBufferLayout.h"
#include "engine/video/SphereMapTexCoords.h"
#include "engine/video/gles/CCommonGLDriver.h"

namespace viz
{
namespace video
{

namespace
{

// The largest block a process buffer may take: scratch requests are ints.
constexpr u64 MaxBytes = 0x7FFFFFFF;

// The driver's own binding, or null for none or another driver's.
CCommonGLDriver::SBinding* ownBinding(IDriverBinding* binding)
{
    // The cast is valid only after this check, because a binding's driver type is the sole
    // evidence of its concrete class.
    if (!binding || binding->getDriverType() != EDT_COMMON_GL)
        return nullptr;
    return static_cast<CCommonGLDriver::SBinding*>(binding);
}

// The block's address less start × stride, in 64 bits: the pointer through
// which the caller indexes with its own vertex numbers.
u8* biased(void* block, u32 start, u32 stride)
{
    // With start 100 and stride 32 the result lies 3200 bytes before the block, so vertex 100
    // falls on the block's first byte. The sum is done on integers because a pointer outside its
    // allocation may not be formed by pointer arithmetic.
    return reinterpret_cast<u8*>(reinterpret_cast<uintptr_t>(block) -
                                 static_cast<uintptr_t>(static_cast<u64>(start) * stride));
}

// Undoes biased. It must get the same start and stride, or the address handed to the heap is not
// the one that was allocated.
void* unbiased(void* base, u32 start, u32 stride)
{
    return reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(base) +
                                   static_cast<uintptr_t>(static_cast<u64>(start) * stride));
}

// Frees the binding's own vertex block and forgets its layout. Start and Stride must still be the
// values Buffer was made with, so they are cleared only after the delete. Collector and the batch
// handles stay as they are.
void freeBound(CCommonGLDriver::SBinding* binding)
{
    if (binding->Buffer)
        delete[] static_cast<u8*>(unbiased(binding->Buffer, binding->Start, binding->Stride));
    binding->Buffer = nullptr;
    binding->Start = binding->End = binding->Components = binding->Stride = 0;
}

// Points the arrays into the compiled batch that holds the binding's draw.
void pointIntoBatch(CCommonGLDriver::SBinding* binding, u32 start, u32 components,
                    S3DVertexComponentArrays& arrays)
{
    scene::IMeshBuffer* batch = binding->Collector->getBatchBuffer(binding->BatchId);
    u16 first = 0, end = 0;
    binding->Collector->getRange(binding->BatchId, binding->RangeHandle, &first, &end);
    if (!batch)
        return;
    S3DVertexComponentArrays src;
    src.assign(batch->getVertices(), batch->getVertexType());
    // Makes the caller's vertex number start land on the batch's vertex first. With first 40,
    // start 100 and stride 32 the offset is -1920, so index 100 reaches byte 3200 - 1920 = 1280,
    // which is vertex 40. The arithmetic is signed because first is often below start.
    const s64 offset =
        (static_cast<s64>(first) - static_cast<s64>(start)) * static_cast<s64>(src.Position.Stride);
    // A component the batch lacks must stay null; adding the offset would turn it into a pointer
    // that looks usable.
    const auto shift = [offset](void* p) {
        return p ? reinterpret_cast<void*>(reinterpret_cast<intptr_t>(p) +
                                           static_cast<intptr_t>(offset))
                 : nullptr;
    };
    const auto copy = [&shift](S3DVertexComponentArrays::SComponent& to,
                               const S3DVertexComponentArrays::SComponent& from) {
        to.Data = shift(from.Data);
        to.Stride = from.Stride;
    };
    copy(arrays.Position, src.Position);
    // The position is always wanted, so the value 1 means nothing else is, and 3 below means
    // position and normal only.
    if (components == 1)
        return;
    if (components & 0x2)
        copy(arrays.Normal, src.Normal);
    if (components == 3)
        return;
    if (components & 0x4)
        copy(arrays.Color, src.Color);
    for (u32 j = 0; j < 2; ++j) {
        // Bit 0x10 asks for the first coordinate set and 0x20 for the second.
        if (components & (0x10u << j)) {
            arrays.TexCoord[j].Data = shift(src.TexCoord[j].Data);
            arrays.TexCoord[j].Stride = src.TexCoord[j].Stride;
        }
    }
}

} // namespace

// Points arrays at storage for vertices start to end - 1, indexed by the caller's own vertex
// numbers. Temporary storage passes to the caller, who gives it back through releaseProcessBuffer
// with the same start and stride. Bound storage stays with the binding, which is created on demand
// and can be reused by later calls.
u32 CCommonGLDriver::getProcessBuffer(u32 start, u32 end, u32 components,
                                      E_PROCESS_BUFFER_TYPE type, S3DVertexComponentArrays& arrays,
                                      IDriverBinding** binding, bool create)
{
    if (type == EPBT_TEMPORARY) {
        if (binding && *binding) {
            SBinding* own = ownBinding(*binding);
            // Temporary storage is refused while this driver's binding already holds vertices,
            // either its own or those in a compiled batch.
            if (own && (own->Buffer || own->Collector))
                return EPBR_REFUSED;
        }
        if (start >= end || components == 0)
            return EPBR_NOTHING;
        const u32 stride = detail::getStrides(components, arrays);
        // The product is taken in 64 bits so that it cannot wrap before the limit is tested:
        // 70,000,000 vertices of 32 bytes need 2,240,000,000 bytes, which is over MaxBytes.
        const u64 bytes = static_cast<u64>(end - start) * stride;
        if (bytes > MaxBytes)
            return EPBR_NOTHING;
        void* block = viz::allocProcessBuffer(static_cast<s32>(bytes));
        u8* base = block ? biased(block, start, stride) : nullptr;
        // The bias can bring a valid block to address zero, which could not be told from no
        // buffer. That counts as a failure too, so the block is released here.
        if (!base) {
            viz::releaseProcessBuffer(block);
            return EPBR_NOTHING;
        }
        detail::assignPointers(base, stride, components, arrays);
        return EPBR_PROVIDED;
    }

    if (type != EPBT_BOUND || !binding)
        return EPBR_REFUSED;
    // The new binding is stored through the caller's pointer, so the next call finds it.
    if (!*binding)
        *binding = createBinding();
    SBinding* own = ownBinding(*binding);
    if (!own)
        return EPBR_REFUSED;

    // Once the draw is compiled its vertices live in the batch, so the binding's own copy is
    // dropped and create plays no part.
    if (own->Collector) {
        freeBound(own);
        pointIntoBatch(own, start, components, arrays);
        return EPBR_COMPILED;
    }

    // The same range and components reuse the block with its contents untouched; only the pointers
    // in arrays are set again.
    if (own->Buffer && own->Start == start && own->End == end && own->Components == components) {
        if (start >= end || components == 0)
            return EPBR_PROVIDED;
        own->Stride = detail::getStrides(components, arrays);
        detail::assignPointers(own->Buffer, own->Stride, components, arrays);
        return EPBR_PROVIDED;
    }
    // Without permission to create, the result tells the caller whether vertices exist in another
    // layout or not at all.
    if (!create)
        return own->Buffer ? EPBR_OTHER_LAYOUT : EPBR_REFUSED;

    // The old block must go before Start changes, since freeBound derives the block's address from
    // it.
    freeBound(own);
    own->Start = start;
    own->End = end;
    own->Components = components;
    if (start >= end || components == 0)
        return EPBR_NOTHING;
    const u32 stride = detail::getStrides(components, arrays);
    own->Stride = stride;
    const u64 bytes = static_cast<u64>(end - start) * stride;
    // Bound storage comes from new[] and not from the scratch heap, to match the delete[] in
    // freeBound. If this fails, Buffer stays null, so a later call with the same layout does not
    // match above and can try again.
    u8* block = bytes <= MaxBytes ? new (EMH_DEFAULT) u8[static_cast<size_t>(bytes)] : nullptr;
    u8* base = block ? biased(block, start, stride) : nullptr;
    if (!base) {
        delete[] block;
        return EPBR_NOTHING;
    }
    detail::assignPointers(base, stride, components, arrays);
    // Buffer keeps the biased pointer, not the block's address, so it must pass through unbiased
    // before it is freed.
    own->Buffer = base;
    return EPBR_PROVIDED;
}

// The meaning of buffer depends on type. For temporary storage it is the biased pointer, with the
// start and stride it was made with; for bound storage it is the SBinding itself, which knows its
// own layout, and start and stride are ignored.
void CCommonGLDriver::releaseProcessBuffer(E_PROCESS_BUFFER_TYPE type, void* buffer, u32 start,
                                           u32 stride)
{
    if (!buffer)
        return;
    if (type == EPBT_TEMPORARY)
        viz::releaseProcessBuffer(unbiased(buffer, start, stride));
    else if (type == EPBT_BOUND)
        freeBound(static_cast<SBinding*>(buffer));
}

// Handles each unit whose bit is set in units. The blocks are held by out while arrays merely
// points into them, so out must outlive the draw.
void CCommonGLDriver::softTexGen(u32 units, SScopedProcessArray<core::vector2d<f32>>* out,
                                 S3DVertexComponentArrays& arrays, u32 start, u32 end)
{
    // The modelview, with the affine product when neither part is the identity.
    const core::CMatrix4<f32>& view = TransformMatrices[ETS_VIEW];
    const core::CMatrix4<f32>& world = TransformMatrices[ETS_WORLD];
    core::CMatrix4<f32> m;
    if (view.isIdentity()) {
        m = world;
    } else if (world.isIdentity()) {
        m = view;
    } else {
        core::multiplyAffine(m, view, world);
    }

    for (u32 unit = 0; unit < MATERIAL_MAX_TEXTURES; ++unit) {
        if (!(units & (1u << unit)))
            continue;
        // Eight bytes hold one pair of floats. The block is sized by end and not by end - start,
        // so it is indexed by vertex number without a bias: start 100 and end 200 take 1600 bytes.
        const u64 bytes = static_cast<u64>(end) * 8;
        out[unit] = bytes <= MaxBytes ? static_cast<core::vector2d<f32>*>(
                                            viz::allocProcessBuffer(static_cast<s32>(bytes)))
                                      : nullptr;
        core::vector2d<f32>* block = out[unit].get();
        if (!block) {
            os::Printer::log("CCommonGLDriver::softTexGen",
                             "failed to allocate process buffer for tex gen", ELL_ERROR);
            continue;
        }

        const u32 mode = TextureGenMode[unit];
        if (mode != ETGM_SPHERE_MAP && mode != ETGM_SIMPLE_SPHERE_MAP)
            continue;
        // Only the full sphere map reads positions; the simple one works from normals alone, so it
        // is not held to this test.
        if (mode == ETGM_SPHERE_MAP &&
            (arrays.Position.Type != EVCT_FLOAT || !arrays.Position.Data)) {
            os::Printer::log("CCommonGLDriver::softTexGen",
                             "software texgen from non float position not supported", ELL_ERROR);
            continue;
        }
        // A failed check gives up this unit only: its entry in arrays stays as it was and the loop
        // goes on to the next.
        if (!arrays.Normal.Data) {
            os::Printer::log("COpenGLESDriver::softTexGen",
                             "requesting sphere map tex gen with no normals", ELL_ERROR);
            continue;
        }
        if (arrays.Normal.Type != EVCT_FLOAT) {
            os::Printer::log("CCommonGLDriver::softTexGen",
                             "software texgen from non float normals not supported", ELL_ERROR);
            continue;
        }

        const auto* normals = static_cast<const core::vector3d<f32>*>(arrays.Normal.Data);
        if (mode == ETGM_SPHERE_MAP)
            computeSphereMapTexCoords(m, nullptr, start, end,
                                      static_cast<const core::vector3d<f32>*>(arrays.Position.Data),
                                      arrays.Position.Stride, normals, arrays.Normal.Stride, block,
                                      8, Orientation3D);
        else
            computeSimpleSphereMapTexCoords(m, start, end, normals, arrays.Normal.Stride, block, 8,
                                            false, Orientation3D);

        // Only two coordinate sets are described by the arrays.
        if (unit < 2) {
            arrays.TexCoord[unit].Type = EVCT_FLOAT;
            arrays.TexCoord[unit].Data = block;
            arrays.TexCoord[unit].Stride = 8;
        }
    }
}

} // namespace video
} // namespace viz
