/*
 * Turns the live particles into vertices and indices for one draw. A restart measures the
 * prototype mesh, sizes the buffer and points the component arrays into it. getRenderData then
 * fills those arrays and caches the result under the caller's key, until a ranged applyPRenderData
 * or a new layout marks it stale. The buffer is either owned and able to grow, or supplied from
 * outside with a fixed size, in which case surplus particles are left out.
 */
#pragma once

#include <cstring>

#include "engine/VizMemory.h"
#include "engine/ps/IParticleContext.h"
#include "engine/scene/IMeshBuffer.h"
#include "engine/video/SMaterial.h"

namespace viz
{
namespace ps
{

/*! Writes the live particles as camera-facing quads into one vertex buffer with a 16-bit
    index list, shaped by a prototype mesh buffer ("RenderMesh") and turned by the camera's
    axes ("ViewMatrix"). The buffer is laid out at every restart and only grows. */
template <class P> class PRenderDataBillboardModel : public virtual IParticleContext<P>
{
public:
    typedef typename IParticleContext<P>::iterator iterator;

    //! Bits of the prototype's components.
    enum E_COMPONENT
    {
        // Each value is 1 shifted by the component's place in the sizes, data and slots tables
        // below, so the enum and those tables must keep the same order.
        EC_POSITION = 1,
        EC_NORMAL = 2,
        EC_TCOORD0 = 4,
        EC_TCOORD1 = 8,
        EC_COLOR = 16,
        EC_EXTRA = 32
    };

    PRenderDataBillboardModel()
        : RenderMesh(nullptr), Components(0), VertexSize(0), VerticesPerParticle(0),
          BytesPerParticle(0), Interleave(true), AllocateBuffer(true), RenderBuffer(nullptr),
          Capacity(0), RBufferSizeNeeded(0), LastKey(-1)
    {
        video::S3DVertexComponentArrays& a = Data.Arrays;
        a.Position = {video::EVCT_FLOAT, nullptr, 12};
        a.Normal = {video::EVCT_FLOAT, nullptr, 12};
        a.TexCoord[0].Type = a.TexCoord[1].Type = video::EVCT_FLOAT;
        a.TexCoord[0].Stride = a.TexCoord[1].Stride = 8;
        a.Color = {video::EVCT_UNSIGNED_BYTE, nullptr, 4};
        a.Extra = {video::EVCT_UNSIGNED_BYTE, nullptr, 4};
        this->registerPParameter(RenderMesh, "RenderMesh");
        this->registerPParameter(Interleave, "Interleave");
        this->registerPParameter(ViewMatrix, "ViewMatrix");
        this->registerPParameter(AllocateBuffer, "AllocateBuffer");
        this->registerPParameter(RenderBuffer, "RenderBuffer");
        this->registerPParameter(RBufferSizeNeeded, "RBufferSizeNeeded");
    }
    ~PRenderDataBillboardModel() override
    {
        // A buffer passed in through setRenderBuffer belongs to its giver and is left alone.
        if (AllocateBuffer)
            VizFree(RenderBuffer);
    }
    PRenderDataBillboardModel(const PRenderDataBillboardModel&) = delete;
    PRenderDataBillboardModel& operator=(const PRenderDataBillboardModel&) = delete;

    //! Particles the buffer of this many bytes holds, within what one draw
    //! of 16-bit indices reaches.
    u32 particlesFitting(u64 bytes) const
    {
        // Also guards the division below: a non-zero BytesPerParticle implies a non-zero
        // VerticesPerParticle.
        if (BytesPerParticle == 0)
            return 0;
        u64 n = bytes / BytesPerParticle;
        // 16-bit indices reach 65536 vertices. With four vertices of 24 bytes a particle takes 96
        // bytes, so 960 bytes hold 10 particles, and no size holds more than 16384.
        const u64 byIndices = 65536u / VerticesPerParticle;
        if (n > byIndices)
            n = byIndices;
        if (n > static_cast<u64>(IParticleContext<P>::MaxLiveParticles))
            n = IParticleContext<P>::MaxLiveParticles;
        return static_cast<u32>(n);
    }

    void initPRenderDataModel() override
    {
        LastKey = -1;
        Components = 0;
        VertexSize = 0;
        VerticesPerParticle = 0;
        if (RenderMesh) {
            video::S3DVertexComponentArrays proto;
            prototypeArrays(proto);
            const u32 sizes[6] = {12, 12, 8, 8, 4, 4};
            const void* data[6] = {proto.Position.Data,    proto.Normal.Data,
                                   proto.TexCoord[0].Data, proto.TexCoord[1].Data,
                                   proto.Color.Data,       proto.Extra.Data};
            // A component counts as present when the prototype has data for it. Position, first
            // texture coordinates and colour give Components 1 + 4 + 16 = 21 and a VertexSize of
            // 12 + 8 + 4 = 24.
            for (u32 c = 0; c < 6; ++c) {
                if (data[c]) {
                    Components |= 1u << c;
                    VertexSize += sizes[c];
                }
            }
            VerticesPerParticle = RenderMesh->getVertexCount();
        }
        BytesPerParticle = static_cast<u64>(VertexSize) * VerticesPerParticle;
        // The limit belongs to another model and is looked up by name. If it is absent or 0,
        // nothing is reserved here and an owned buffer grows in getRenderData instead.
        const void* max = this->getParameter("MaxParticles");
        s32 limit = max ? *static_cast<const s32*>(max) : 0;
        if (limit < 0)
            limit = 0;
        if (limit > IParticleContext<P>::MaxLiveParticles)
            limit = IParticleContext<P>::MaxLiveParticles;
        const u64 needed = static_cast<u64>(limit) * BytesPerParticle;
        // The size is reported as a signed 32-bit number, so larger needs are capped at its
        // maximum.
        RBufferSizeNeeded = needed > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<s32>(needed);
        // Both branches end in layOut, which needs the component sizes worked out above. An owned
        // buffer that is already large enough is kept.
        if (AllocateBuffer && Capacity < needed)
            grow(needed);
        else
            layOut();
    }

    s32 getRenderBufferSizeNeeded() const override { return RBufferSizeNeeded; }

    void setRenderBuffer(void* buffer, unsigned long size) override
    {
        if (!buffer)
            return;
        // The owned buffer must be freed before AllocateBuffer is cleared, as that flag is what
        // records the ownership.
        if (AllocateBuffer)
            VizFree(RenderBuffer);
        AllocateBuffer = false;
        RenderBuffer = buffer;
        Capacity = size;
        LastKey = -1;
        layOut();
    }

    const SRenderData& getRenderData(int key) override
    {
        // A repeated key returns the earlier result without touching the buffer. LastKey is -1
        // when nothing valid is cached.
        if (key == LastKey)
            return Data;
        Data.Indices.clear();
        Data.VerticesPerParticle = VerticesPerParticle;
        Data.ParticleCount = 0;
        // The elements can be written through the registered parameter, past the matrix's own
        // setters, so the identity flag is cleared before they are read.
        ViewMatrix.setDefinitelyIdentityMatrix(false);
        const u64 live = this->Particles.size();
        // An open limit lets the buffer follow the live count.
        if (AllocateBuffer && BytesPerParticle > 0 && Capacity < live * BytesPerParticle)
            grow(live * BytesPerParticle);
        // Set after grow, because layOut resets LastKey to -1. Set before the early returns, so
        // that an empty result is cached too.
        LastKey = key;
        if (!RenderMesh || BytesPerParticle == 0)
            return Data;
        const u32 fitting = particlesFitting(Capacity);
        // When the buffer is too small, the first particles in order are drawn and the rest are
        // skipped.
        const u32 count = static_cast<u32>(live < fitting ? live : fitting);
        if (!RenderBuffer || count == 0)
            return Data;

        video::S3DVertexComponentArrays proto;
        prototypeArrays(proto);
        const f32* m = ViewMatrix.pointer();
        // The view matrix's first two rows are the camera's right and up axes in world space. They
        // are halved so that a quad is Size wide and high.
        const core::vector3d<f32> r(0.5f * m[0], 0.5f * m[4], 0.5f * m[8]);
        const core::vector3d<f32> u(0.5f * m[1], 0.5f * m[5], 0.5f * m[9]);
        const core::vector3d<f32> n(m[2], m[6], m[10]);
        // Corner order is upper left, lower left, lower right, upper right. With an identity view,
        // a particle of Size 2 at (10, 0, 0) has its first corner at (9, 1, 0).
        const core::vector3d<f32> corners[4] = {u - r, -r - u, r - u, r + u};
        const video::SColor fallback = RenderMesh->getMaterial().DiffuseColor;

        const u32 vpp = VerticesPerParticle;
        const bool hasUV = proto.TexCoord[0].Data && proto.TexCoord[0].Type == video::EVCT_FLOAT;
        const u16* protoIndices = RenderMesh->getIndices();
        const u32 indexCount = protoIndices ? RenderMesh->getIndexCount() : 0;
        Data.Indices.reserve(static_cast<size_t>(indexCount) * count);

        video::S3DVertexComponentArrays& a = Data.Arrays;
        // Pointers are null for components the prototype lacks, and the loop skips those.
        u8* pos = static_cast<u8*>(a.Position.Data);
        u8* nor = static_cast<u8*>(a.Normal.Data);
        u8* tc = static_cast<u8*>(a.TexCoord[0].Data);
        u8* col = static_cast<u8*>(a.Color.Data);
        const u32 ps = a.Position.Stride, ns = a.Normal.Stride, ts = a.TexCoord[0].Stride,
                  cs = a.Color.Stride;

        iterator p = this->begin();
        u32 v = 0;
        for (u32 i = 0; i < count; ++i, ++p) {
            // The particle's own colour is used when either animation value is non-zero, otherwise
            // the diffuse colour of the prototype's material.
            const video::SColor color =
                p->AnimOffset != 0.f || p->AnimLength != 0.f ? p->Color : fallback;
            const f32* t = p->TextureMatrix;
            for (u32 k = 0; k < vpp; ++k, ++v) {
                if (pos) {
                    // The prototype's own positions are not used: vertex k takes corner k modulo
                    // 4, so a fifth vertex falls on the first corner again.
                    const core::vector3d<f32> at = p->Position + corners[k & 3] * p->Size;
                    f32* out = reinterpret_cast<f32*>(pos + static_cast<size_t>(v) * ps);
                    out[0] = at.X;
                    out[1] = at.Y;
                    out[2] = at.Z;
                }
                if (nor) {
                    f32* out = reinterpret_cast<f32*>(nor + static_cast<size_t>(v) * ns);
                    out[0] = n.X;
                    out[1] = n.Y;
                    out[2] = n.Z;
                }
                if (tc) {
                    f32 uv[2] = {0.f, 0.f};
                    // Without float coordinates uv stays (0, 0), and the result is just the offset
                    // t[2], t[5].
                    if (hasUV)
                        std::memcpy(uv,
                                    static_cast<const u8*>(proto.TexCoord[0].Data) +
                                        static_cast<size_t>(k) * proto.TexCoord[0].Stride,
                                    8);
                    f32* out = reinterpret_cast<f32*>(tc + static_cast<size_t>(v) * ts);
                    // TextureMatrix is used as two rows of three. With rows (0.5, 0, 0.5) and (0,
                    // 0.5, 0), uv (1, 1) becomes (1, 0.5).
                    out[0] = t[0] * uv[0] + t[1] * uv[1] + t[2];
                    out[1] = t[3] * uv[0] + t[4] * uv[1] + t[5];
                }
                if (col)
                    std::memcpy(col + static_cast<size_t>(v) * cs, &color.color, 4);
            }
            // Shifts the prototype's indices to this particle's vertices: with four vertices,
            // particle 3 turns 0, 1, 2 into 12, 13, 14. The cast loses nothing, as
            // particlesFitting keeps the vertices within 65536.
            const u16 b = static_cast<u16>(i * vpp);
            for (u32 j = 0; j < indexCount; ++j)
                Data.Indices.push_back(static_cast<u16>(b + protoIndices[j]));
        }
        Data.ParticleCount = count;
        return Data;
    }

    void initPRenderData(iterator) override {}
    void applyPRenderData(iterator) override {}
    void initPRenderData(iterator, iterator) override {}
    // The particles have changed, so the next getRenderData must rebuild even for the same key.
    void applyPRenderData(iterator, iterator) override { LastKey = -1; }

    //! The prototype's components as arrays, whatever its vertex type.
    void prototypeArrays(video::S3DVertexComponentArrays& out) const
    {
        out = video::S3DVertexComponentArrays{};
        if (const void* vertices = RenderMesh ? RenderMesh->getVertices() : nullptr)
            out.assign(vertices, RenderMesh->getVertexType());
    }

    //! Replaces the buffer by one of at least bytes; a failed allocation
    //! keeps the old one.
    void grow(u64 bytes)
    {
        u64 size = bytes;
        const u64 most = static_cast<u64>(IParticleContext<P>::MaxLiveParticles) * BytesPerParticle;
        // Doubling spares repeated allocations while the live count climbs: from 960 bytes, a need
        // of 1000 gives 1920, unless that exceeds what the most live particles could fill.
        if (Capacity * 2 > size && Capacity * 2 <= most)
            size = Capacity * 2;
        void* buffer = size > 0 && size <= 0xFFFFFFFFu
                           ? VizAlloc(static_cast<std::size_t>(size), EMH_DEFAULT)
                           : nullptr;
        if (buffer) {
            VizFree(RenderBuffer);
            RenderBuffer = buffer;
            Capacity = size;
        }
        // Needed even when the allocation failed, since the prototype's components may have
        // changed since the last layout.
        layOut();
    }

    //! Points the component arrays into the buffer: interleaved, or one
    //! block per component for as many particles as the buffer holds.
    void layOut()
    {
        video::S3DVertexComponentArrays& a = Data.Arrays;
        void** slots[6] = {&a.Position.Data,    &a.Normal.Data, &a.TexCoord[0].Data,
                           &a.TexCoord[1].Data, &a.Color.Data,  &a.Extra.Data};
        u32* strides[6] = {&a.Position.Stride,    &a.Normal.Stride, &a.TexCoord[0].Stride,
                           &a.TexCoord[1].Stride, &a.Color.Stride,  &a.Extra.Stride};
        const u32 sizes[6] = {12, 12, 8, 8, 4, 4};
        // Separate blocks are spaced by capacity, not by live count, so they stay put as particles
        // come and go.
        const u64 vertices = static_cast<u64>(particlesFitting(Capacity)) * VerticesPerParticle;
        u8* base = static_cast<u8*>(RenderBuffer);
        u64 offset = 0;
        for (u32 c = 0; c < 6; ++c) {
            if (!base || !(Components & (1u << c))) {
                *slots[c] = nullptr;
                continue;
            }
            *slots[c] = base + offset;
            *strides[c] = Interleave ? VertexSize : sizes[c];
            // For position, texture coordinates and colour, interleaved offsets are 0, 12 and 20
            // with stride 24. As blocks for 40 vertices they are 0, 480 and 800.
            offset += Interleave ? sizes[c] : sizes[c] * vertices;
        }
        LastKey = -1;
    }

    //! The prototype (not owned).
    scene::IMeshBuffer* RenderMesh;
    SRenderData Data;
    u32 Components;
    u32 VertexSize;
    u32 VerticesPerParticle;
    // Zero means there is nothing to draw, either for want of a prototype or because it has no
    // vertices or components.
    u64 BytesPerParticle;
    bool Interleave;
    core::CMatrix4<f32> ViewMatrix;
    // True while this object owns RenderBuffer and may free or replace it.
    bool AllocateBuffer;
    void* RenderBuffer;
    u64 Capacity;
    s32 RBufferSizeNeeded;
    s32 LastKey;
};

} // namespace ps
} // namespace viz
